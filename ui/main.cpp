#include "ui/application.h"
#include "ui/commandline.h"
#include "ui/drafts/draftjournal.h"
#include "ui/drafts/recoverwindow.h"
#include "ui/drafts/replacedfontkeeper.h"
#include "ui/errorbox.h"
#include "ui/mainwindow/fontfiledrop.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"

#include <csignal>
#include <exception>
#include <optional>

int main(int argc, char *argv[])
{
    // Under a file-size limit, or into a named pipe whose reader has gone, a write must fail
    // with an error box, not end the program and lose the drawing.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    if (const std::optional<int> status = quillgrid::exitStatusBeforeApplication(argc, argv))
        return *status;
    quillgrid::Application app(argc, argv);
    // The application object has taken its own options out of argv.
    const quillgrid::CommandLine commandLine = quillgrid::readCommandLine(argc, argv);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    try {
        const std::unique_ptr<TForm1> form = quillgrid::createMainWindow();
        quillgrid::DraftJournal journal(*form);
        const quillgrid::ReplacedFontKeeper keeper(*form, journal);
        form->show();
        if (!commandLine.fontFile.empty()) {
            // From the event loop, so that the window is up before an error box shows.
            QMetaObject::invokeMethod(
                form.get(),
                [&form, &commandLine] {
                    quillgrid::openFontFromOutside(*form, commandLine.fontFile);
                },
                Qt::QueuedConnection);
        }
        quillgrid::offerDrafts(*form, journal);
        app.exec();
    } catch (...) {
        quillgrid::showErrorBox(std::current_exception());
    }
    // Once the window has been shown, the program always ends with status 0.
    return 0;
}
