#include "ui/application.h"
#include "ui/errorbox.h"
#include "ui/startup.h"
#include "ui/tform1.h"

#include <exception>

int main(int argc, char *argv[])
{
    quillgrid::Application app(argc, argv);
    try {
        const std::unique_ptr<TForm1> form = quillgrid::createMainWindow();
        form->show();
        app.exec();
    } catch (...) {
        quillgrid::showErrorBox(std::current_exception());
    }
    // The program always ends with status 0.
    return 0;
}
