#include "ui/application.h"

#include "model/maker.h"
#include "ui/errorbox.h"

#include <QIcon>
#include <QSettings>

#include <exception>

namespace quillgrid {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(kProgramName));
    setApplicationDisplayName(QString::fromLatin1(kProgramName));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillgrid-32.png")));
    keepNoSettings();
}

void Application::keepNoSettings()
{
    // The program keeps no settings, but Qt's file dialog stores its history, view and last
    // folder in the user's configuration and starts the next run there. A folder under a
    // file can never be made, not even by root, so nothing is read from or written there.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // An error of unknown kind has no message to show.
        showErrorBox(QString());
    }
    return false;
}

} // namespace quillgrid
