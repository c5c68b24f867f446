/*
 * Copies glyphs in and out of the flat table and steps the current position; positions are not
 * checked, so callers must pass 0 to kLastPosition.
 */
#include "core/model/fontmodel.h"

#include <algorithm>

namespace quillgrid {

Glyph FontModel::glyph(int position) const
{
    Glyph result;
    std::copy_n(GlyphTable.begin() + position * kGlyphColumns, kGlyphColumns, result.begin());
    return result;
}

void FontModel::setGlyph(int position, const Glyph &glyph)
{
    std::copy(glyph.begin(), glyph.end(), GlyphTable.begin() + position * kGlyphColumns);
}

void FontModel::stepDown()
{
    if (CurrentPosition > 0)
        --CurrentPosition;
}

void FontModel::stepUp()
{
    if (CurrentPosition < kLastPosition) {
        ++CurrentPosition;
        // From position 0 with GlyphCount 1, this makes it 2.
        if (GlyphCount - 1 < CurrentPosition)
            ++GlyphCount;
    }
}

} // namespace quillgrid
