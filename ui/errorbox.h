#pragma once

#include <QString>

#include <exception>

namespace quillgrid {

/// The program's one error box: an error icon, one OK button, captioned with the program name.
/// It is transient for the open modal window, else for the main window.
void showErrorBox(const QString &message);
/// The error box for a caught error: its message, or no text for an error of unknown kind.
void showErrorBox(std::exception_ptr error);

} // namespace quillgrid
