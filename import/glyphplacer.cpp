/*
 * Copies foreign glyphs pixel by pixel into the model's column bytes and describes each position
 * by its Latin-1 character.
 */
#include "import/glyphplacer.h"

#include <cstdio>

namespace quillgrid {

GlyphPlacer::GlyphPlacer(FontModel &font, std::string cellSize)
    : mFont(font), mCellSize(std::move(cellSize))
{
}

bool GlyphPlacer::place(int position, int width, int height, int left, int top,
                        const PixelTest &isLit)
{
    // Built apart from the model, so a glyph that does not fit leaves the font unchanged.
    Glyph glyph{};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!isLit(x, y))
                continue;
            const int column = left + x;
            const int row = top + y;
            // Only lit pixels get this far, so blank margins outside the cell do no harm.
            if (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(position));
                mError = "Glyph " + std::string(code) + " does not fit a 5 x 8 cell (the font's " +
                         "cell is " + mCellSize + ")";
                return false;
            }
            // One byte per column, with bit 0 as the top row: a lit pixel in row 3 sets 0x08.
            glyph[std::size_t(column)] |= std::uint8_t(1U << row);
        }
    }
    mFont.setGlyph(position, glyph);
    mFont.Descriptions[std::size_t(position)] = describePosition(position);
    return true;
}

std::string describePosition(int position)
{
    // C0 and C1 controls, DEL and the soft hyphen show nothing.
    if (position < 0x20 || (position >= 0x7F && position < 0xA0) || position == 0xAD ||
        position > 0xFF)
        return {};
    if (position < 0x80)
        return std::string(1, char(position));
    // From 0xA0 to 0xFF UTF-8 needs two bytes, the top two bits going into the first: 0xE9 becomes
    // C3 A9.
    return {char(0xC0 | (position >> 6)), char(0x80 | (position & 0x3F))};
}

} // namespace quillgrid
