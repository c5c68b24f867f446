#pragma once

namespace quillgrid {

/// What replaces the font being edited: the main window's Open, the font sheet's Import or
/// New from LCD ROM, a file dropped on the editor, Restore in the Recover window.
enum class FontSource { Open, Import, Drop, LcdRom, Restore };

} // namespace quillgrid
