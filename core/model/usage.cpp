/*
 * Decides from lit pixels and descriptions which positions of a font are used, and derives the
 * missing-glyph test and the table length from that.
 */
#include "core/model/usage.h"

namespace quillgrid {

bool isUsed(const FontModel &font, int position)
{
    const Glyph glyph = font.glyph(position);
    for (std::uint8_t column : glyph) {
        if (column != 0)
            return true;
    }
    return !font.Descriptions[std::size_t(position)].empty();
}

bool lacksGlyph(const FontModel &font, int position)
{
    // The range is tested first, so that isUsed() is not asked about a position outside it.
    return position < 0 || position > kLastPosition || !isUsed(font, position);
}

int usedGlyphCount(const FontModel &font)
{
    // Searching from the end makes gaps before the last used position count too. Position 0 needs
    // no look, as the result is 1 either way.
    for (int position = kLastPosition; position > 0; --position) {
        if (isUsed(font, position))
            return position + 1;
    }
    return 1;
}

std::string usedPositionsText(int count)
{
    return std::to_string(count) + (count == 1 ? " used position" : " used positions");
}

} // namespace quillgrid
