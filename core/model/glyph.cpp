#include "core/model/glyph.h"

#include <algorithm>

namespace quillgrid {

bool isLit(const Glyph &glyph, int column, int row)
{
    return (glyph[column] >> row) & 1U;
}

LitBox litBox(const Glyph &glyph)
{
    int left = kGlyphColumns;
    int right = -1;
    int top = kGlyphRows;
    int bottom = -1;
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            if (!isLit(glyph, c, r))
                continue;
            left = std::min(left, c);
            right = std::max(right, c);
            top = std::min(top, r);
            bottom = std::max(bottom, r);
        }
    }
    if (right < 0)
        return {};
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
