#include "ui/application.h"

#include "model/maker.h"
#include "ui/errorbox.h"

#include <QIcon>

#include <exception>

namespace quillgrid {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(kProgramName));
    setApplicationDisplayName(QString::fromLatin1(kProgramName));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillgrid-32.png")));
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
