#include "ui/application.h"
#include "ui/drafts/draftjournal.h"
#include "ui/drafts/recoverwindow.h"
#include "ui/errorbox.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"

#include <csignal>
#include <exception>

int main(int argc, char *argv[])
{
    // Under a file-size limit, or into a named pipe whose reader has gone, a write must fail
    // with an error box, not end the program and lose the drawing.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    quillgrid::Application app(argc, argv);
    try {
        const std::unique_ptr<TForm1> form = quillgrid::createMainWindow();
        quillgrid::DraftJournal journal(*form);
        form->show();
        quillgrid::offerDrafts(*form, journal);
        app.exec();
    } catch (...) {
        quillgrid::showErrorBox(std::current_exception());
    }
    // The program always ends with status 0.
    return 0;
}
