#pragma once

#include <array>
#include <cstdint>

namespace quillgrid {

constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 8;

/**
 * One character cell of the display: five column bytes, leftmost column first.
 *
 *            col 0  col 1  col 2  col 3  col 4
 *   row 0    bit 0  bit 0  bit 0  bit 0  bit 0    (top)
 *   ...
 *   row 7    bit 7  bit 7  bit 7  bit 7  bit 7    (bottom)
 *
 * A set bit is a lit pixel.
 */
using Glyph = std::array<std::uint8_t, kGlyphColumns>;

/// The 40 pixel states of the drawing grid, addressed as grid[column][row]; true is lit.
using Grid = std::array<std::array<bool, kGlyphRows>, kGlyphColumns>;

/// True when pixel (column, row) of the glyph is lit.
inline bool isLit(const Glyph &glyph, int column, int row)
{
    return (glyph[std::size_t(column)] >> row) & 1U;
}

/// The smallest rectangle of a glyph that holds all its lit pixels; 0 x 0 for a blank glyph.
struct LitBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width == 0; }
};

LitBox litBox(const Glyph &glyph);

/// Grid to glyph: every one of the 40 bits is written from the grid.
Glyph pack(const Grid &grid);

/// Glyph to grid.
Grid unpack(const Glyph &glyph);

} // namespace quillgrid
