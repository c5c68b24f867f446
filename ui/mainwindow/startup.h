#pragma once

#include <memory>

class TForm1;

namespace quillgrid {

/// Builds the main window, then runs its create handler. An error in the handler is shown in
/// the error box and start-up goes on with the window as it stands.
std::unique_ptr<TForm1> createMainWindow();

} // namespace quillgrid
