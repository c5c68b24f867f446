#include "ui/application.h"

#include "core/model/maker.h"
#include "ui/errorbox.h"

#include <QIcon>
#include <QSettings>

namespace quillgrid {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: Qt would append it to every window's caption.
    setApplicationName(QString::fromLatin1(kProgramName));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillgrid-32.png")));
    keepNoSettings();
}

void Application::keepNoSettings()
{
    // The program keeps no settings through Qt (the font sheet's last export has a file of its
    // own), but Qt's file dialog stores its history, view and last folder in the user's
    // configuration and starts the next run there. A folder under a file can never be made,
    // not even by root, so nothing is read from or written there.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showErrorBox(std::current_exception());
    }
    return false;
}

} // namespace quillgrid
