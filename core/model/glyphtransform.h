#pragma once

#include "core/model/glyph.h"

namespace quillgrid {

/// The glyph moved one pixel up; the top row comes back in at the bottom.
Glyph shiftUp(const Glyph &glyph);
/// The glyph moved one pixel down; the bottom row comes back in at the top.
Glyph shiftDown(const Glyph &glyph);
/// The glyph moved one pixel left; the leftmost column comes back in at the right.
Glyph shiftLeft(const Glyph &glyph);
/// The glyph moved one pixel right; the rightmost column comes back in at the left.
Glyph shiftRight(const Glyph &glyph);

/// Mirrored left to right: column c becomes column 4 - c.
Glyph flipHorizontally(const Glyph &glyph);
/// Mirrored top to bottom: row r becomes row 7 - r.
Glyph flipVertically(const Glyph &glyph);

} // namespace quillgrid
