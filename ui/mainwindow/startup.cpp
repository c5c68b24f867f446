/*
 * Constructs the main window and runs FormCreate(), keeping the window if that throws; an error
 * from the constructor itself reaches the caller.
 */
#include "ui/mainwindow/startup.h"

#include "ui/errorbox.h"
#include "ui/mainwindow/tform1.h"

namespace quillgrid {

std::unique_ptr<TForm1> createMainWindow()
{
    auto window = std::make_unique<TForm1>();
    try {
        window->FormCreate();
    } catch (...) {
        showErrorBox(std::current_exception());
    }
    return window;
}

} // namespace quillgrid
