#include "ui/application.h"

#include "model/maker.h"
#include "ui/errorbox.h"

namespace quillgrid {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: Qt would append it to every window's caption.
    setApplicationName(QString::fromLatin1(kProgramName));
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
