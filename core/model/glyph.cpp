#include "core/model/glyph.h"

namespace quillgrid {

bool isLit(const Glyph &glyph, int column, int row)
{
    return (glyph[column] >> row) & 1U;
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
