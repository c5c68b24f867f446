#pragma once

class QWidget;

namespace quillgrid {

/// Gives screen readers what the main window's look tells: each grid cell is a check box
/// named "Column c, row r" that is checked while lit, and the readouts, the description
/// field and the buttons carry names that say what they are.
void makeMainWindowAccessible(QWidget *window);

} // namespace quillgrid
