#pragma once

#include <QString>

namespace quillgrid {

/// The program's one error box: an error icon, one OK button, captioned with the program name.
void showErrorBox(const QString &message);

} // namespace quillgrid
