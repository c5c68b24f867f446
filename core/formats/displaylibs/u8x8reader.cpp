/*
 * Turns u8x8 font data, either raw bytes or the C text declaring them, into a font model. For C
 * text, the array's bytes are extracted first and then decoded, and an error from either step
 * reaches the caller unchanged. Decoding checks the header before touching a tile, and one glyph
 * that does not fit refuses the whole font.
 */
#include "core/formats/displaylibs/u8x8reader.h"

#include "core/formats/displaylibs/u8gsource.h"
#include "core/formats/fontfiles/glyphplacer.h"

namespace quillgrid {

namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr int kTileColumns = 8;

} // namespace

Result<FontModel> u8x8FontOf(const std::vector<std::uint8_t> &data)
{
    if (data.size() < kHeaderSize)
        return failure("A u8x8 font starts with a header of 4 bytes: this one has " +
                       std::to_string(data.size()) + (data.size() == 1 ? " byte" : " bytes"));
    const int first = data[0];
    const int last = data[1];
    const int across = data[2];
    const int down = data[3];
    const std::string tiles = std::to_string(across) + " x " + std::to_string(down);
    if (across == 0 || down == 0)
        return failure("the font's glyphs are " + tiles + " tiles: none has a pixel");
    if (down > 1)
        return failure("the font's glyphs are " + tiles + " tiles, " +
                       std::to_string(down * kGlyphRows) + " rows tall: a glyph has 8");
    // Must come before the size is worked out: a negative glyph count would turn into a huge
    // unsigned number there.
    if (last < first)
        return failure("the font's last code " + std::to_string(last) + " is below its first " +
                       std::to_string(first));
    const std::size_t glyphSize = std::size_t(across) * kTileColumns;
    const std::size_t needed = kHeaderSize + std::size_t(last - first + 1) * glyphSize;
    // Only too few bytes are refused; extra ones, such as the terminating zero of a string
    // literal, are ignored. Codes 65 .. 66 of 1 x 1 tiles need 4 + 2 * 8 = 20.
    if (needed > data.size())
        return failure("codes " + std::to_string(first) + " .. " + std::to_string(last) + " of " +
                       tiles + " tiles need " + std::to_string(needed) + " bytes, the font has " +
                       std::to_string(data.size()));
    FontModel font;
    for (int code = first; code <= last; ++code) {
        const std::size_t at = kHeaderSize + std::size_t(code - first) * glyphSize;
        // Covers the rest of the glyph, not just of its first tile: two tiles across make columns
        // 5 .. 15. The message counts columns from 1.
        for (std::size_t column = kGlyphColumns; column < glyphSize; ++column) {
            if (data[at + column] != 0)
                return failure(doesNotFitReason(code, "column " + std::to_string(column + 1) +
                                                          " of its " + std::to_string(glyphSize) +
                                                          " is lit"));
        }
        Glyph glyph{};
        for (std::size_t column = 0; column < glyph.size(); ++column)
            glyph[column] = data[at + column];
        font.setGlyph(code, glyph);
        // The code came from a single byte, so it cannot pass the last of the 256 descriptions.
        font.Descriptions[std::size_t(code)] = describePosition(code);
    }
    return font;
}

bool recognisesU8x8Font(std::string_view text)
{
    return declaresU8gFont(text, U8gFamily::U8x8);
}

Result<FontModel> readU8x8Font(const std::string &bytes, const OptionValues &options)
{
    const Result<std::vector<std::uint8_t>> data =
        u8gFontBytes(bytes, U8gFamily::U8x8, options);
    if (!data)
        return failure(data.error());
    return u8x8FontOf(data.value());
}

} // namespace quillgrid
