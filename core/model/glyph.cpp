/*
 * Converts glyphs between column bytes and a grid of booleans, row r being bit r in both
 * directions, and measures the rectangle that the lit pixels fill.
 */
#include "core/model/glyph.h"

#include <algorithm>

namespace quillgrid {

LitBox litBox(const Glyph &glyph)
{
    // A column's byte holds its rows, bit 0 the top: the lit rows of all columns are their OR.
    unsigned rows = 0;
    int left = kGlyphColumns;
    int right = -1;
    for (int c = 0; c < kGlyphColumns; ++c) {
        if (glyph[std::size_t(c)] == 0)
            continue;
        rows |= glyph[std::size_t(c)];
        left = std::min(left, c);
        right = c;
    }
    // A blank glyph must leave here: the two scans below stop only at a set bit.
    if (rows == 0)
        return {};
    int top = 0;
    while (!((rows >> top) & 1U))
        ++top;
    int bottom = kGlyphRows - 1;
    while (!((rows >> bottom) & 1U))
        --bottom;
    // Both edges are inclusive, hence the + 1: lit columns 1 to 3 give a width of 3.
    return {left, top, right - left + 1, bottom - top + 1};
}

Glyph pack(const Grid &grid)
{
    Glyph glyph{};
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            if (grid[c][r])
                glyph[c] |= static_cast<std::uint8_t>(1U << r);
        }
    }
    return glyph;
}

Grid unpack(const Glyph &glyph)
{
    Grid grid{};
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r)
            grid[c][r] = isLit(glyph, c, r);
    }
    return grid;
}

} // namespace quillgrid
