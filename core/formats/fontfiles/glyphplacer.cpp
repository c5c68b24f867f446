/*
 * Turns one source glyph at a time into the column bytes of a cell and stores it in the caller's
 * font with a description of its character. A glyph must pass the size check and the check of its
 * buffer before its rows are walked, copying lit pixels inside the cell and refusing lit ones
 * outside. The font is written after the whole glyph has passed, so a refused one leaves its
 * position as it was. Font and character set are held by reference and must outlive the placer.
 */
#include "core/formats/fontfiles/glyphplacer.h"

#include "core/model/texts.h"

#include <algorithm>
#include <cstdlib>

namespace quillgrid {

namespace {

bool pixel(const GlyphBitmap &bitmap, const unsigned char *row, int x)
{
    if (bitmap.gray)
        return row[x] >= 128;
    // Pixel x = 10 is bit 5 of byte 1.
    return (row[x / 8] >> (7 - x % 8)) & 1U;
}

/// True when pixels from .. to - 1 of the row are all blank; whole bytes are tested at once.
bool blank(const GlyphBitmap &bitmap, const unsigned char *row, int from, int to)
{
    if (bitmap.gray) {
        return std::all_of(row + from, row + std::max(from, to),
                           [](unsigned char value) { return value < 128; });
    }
    // Pixels up to a byte border are tested singly: for 3 up to 21, that is 3 to 7, then 8 to 15
    // as one byte, then 16 to 20 singly, which keeps padding bits out of the test.
    int x = from;
    for (; x < to && x % 8 != 0; ++x) {
        if (pixel(bitmap, row, x))
            return false;
    }
    for (; x + 8 <= to; x += 8) {
        if (row[x / 8] != 0)
            return false;
    }
    for (; x < to; ++x) {
        if (pixel(bitmap, row, x))
            return false;
    }
    return true;
}

} // namespace

GlyphPlacer::GlyphPlacer(FontModel &font, const Charset &charset, int cellWidth, int cellHeight)
    : mFont(font), mCharset(charset),
      mCellSize(std::to_string(cellWidth) + " x " + std::to_string(cellHeight))
{
}

Failure GlyphPlacer::refuse(int position, const std::string &what) const
{
    return failure("Glyph " +
                   codePointName(mCharset.codePoint(position).value_or(char32_t(position))) + ' ' +
                   what);
}

Failure GlyphPlacer::doesNotFit(int position) const
{
    return failure(doesNotFitReason(position, "the font's cell is " + mCellSize));
}

Result<void> GlyphPlacer::checkSize(int position, int width, int height) const
{
    if (width < 0 || height < 0 || width > kLargestGlyphSide || height > kLargestGlyphSide)
        return doesNotFit(position);
    return {};
}

Result<void> GlyphPlacer::place(int position, const GlyphBitmap &bitmap, int left, int top)
{
    if (Result<void> size = checkSize(position, bitmap.width, bitmap.height); !size)
        return size;
    // An empty glyph needs no buffer and becomes a blank cell. Otherwise a row must hold all its
    // pixels: a mono glyph 9 wide needs a pitch of at least 2 bytes, up or down.
    if (bitmap.width > 0 && bitmap.height > 0 &&
        (!bitmap.top ||
         std::abs(bitmap.pitch) < (bitmap.gray ? bitmap.width : (bitmap.width + 7) / 8)))
        return refuse(position, "has no bitmap");

    // Only the columns that land in the cell are looked at pixel by pixel; the rest of each
    // row, and every row outside the cell, must be blank.
    const int first = std::clamp(-left, 0, bitmap.width);
    // With left = -2 and width 8, first is 2 and last is 7, so source columns 2 to 6 land on cell
    // columns 0 to 4. With left = 6 both are 0, and the whole row must be blank.
    const int last = std::clamp(kGlyphColumns - left, first, bitmap.width);
    Glyph glyph{};
    for (int y = 0; y < bitmap.height; ++y) {
        const unsigned char *row = bitmap.top + std::ptrdiff_t(y) * bitmap.pitch;
        const int cellRow = top + y;
        if (cellRow < 0 || cellRow >= kGlyphRows) {
            if (!blank(bitmap, row, 0, bitmap.width))
                return doesNotFit(position);
            continue;
        }
        if (!blank(bitmap, row, 0, first) || !blank(bitmap, row, last, bitmap.width))
            return doesNotFit(position);
        for (int x = first; x < last; ++x) {
            // A column is one byte with row 0 in bit 0: a pixel landing on column 2, row 3 sets
            // 0x08 in glyph[2].
            if (pixel(bitmap, row, x))
                glyph[std::size_t(left + x)] |= std::uint8_t(1U << cellRow);
        }
    }
    mFont.setGlyph(position, glyph);
    const std::optional<char32_t> codePoint = mCharset.codePoint(position);
    mFont.Descriptions[std::size_t(position)] = codePoint ? describeCharacter(*codePoint) : "";
    return {};
}

std::string doesNotFitReason(int position, const std::string &why)
{
    return "Glyph " + codePointName(char32_t(position)) + " does not fit a 5 x 8 cell (" + why +
           ")";
}

} // namespace quillgrid
