#pragma once

#include "core/model/glyph.h"

#include <cstdint>
#include <vector>

namespace quillgrid {

/// How a glyph is laid out as bytes in an exported table.
enum class ByteLayout {
    /// Five bytes, one per column from the left; bit r is row r (bit 0 the top row).
    Columns,
    /**
     * Eight bytes, one per row from the top; bit 4 is the leftmost pixel and bit 0 the
     * rightmost, as HD44780-style character-generator RAM takes them:
     *
     *            bit 4  bit 3  bit 2  bit 1  bit 0
     *   byte 0   col 0  col 1  col 2  col 3  col 4    (row 0, top)
     *   ...
     *   byte 7   col 0  col 1  col 2  col 3  col 4    (row 7, bottom)
     */
    Rows,
};

/// The glyph's bytes in `layout`, in the order they are written.
std::vector<std::uint8_t> glyphBytes(const Glyph &glyph, ByteLayout layout);

} // namespace quillgrid
