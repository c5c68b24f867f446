/*
 * Lays a glyph out as table bytes: Columns copies the stored bytes, Rows turns them pixel by
 * pixel.
 */
#include "core/formats/bytelayout.h"

namespace quillgrid {

std::vector<std::uint8_t> glyphBytes(const Glyph &glyph, ByteLayout layout)
{
    if (layout == ByteLayout::Columns)
        return {glyph.begin(), glyph.end()};

    std::vector<std::uint8_t> rows(kGlyphRows, 0);
    for (int r = 0; r < kGlyphRows; ++r) {
        for (int c = 0; c < kGlyphColumns; ++c) {
            // Column 0 sets bit 4 and column 4 sets bit 0.
            if (isLit(glyph, c, r))
                rows[std::size_t(r)] |= std::uint8_t(1U << (kGlyphColumns - 1 - c));
        }
    }
    return rows;
}

} // namespace quillgrid
