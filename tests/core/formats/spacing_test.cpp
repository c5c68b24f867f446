// --spacing on every writer that takes it: the advances of narrow, wide and blank glyphs read
// out of each writer's own output, in that format's units.
#include "core/formats/displaylibs/u8gsource.h"
#include "core/formats/formatregistry.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

using namespace quillgrid;

namespace {

/// i, l, W, the space and '.': the characters whose advances the table holds, in that order.
const std::array<int, 5> kCharacters = {'i', 'l', 'W', ' ', '.'};
using Advances = std::array<int, 5>;

FontModel narrowAndWideFont()
{
    FontModel font;
    font.setGlyph('i', {0x00, 0x00, 0x7D, 0x00, 0x00}); // column 2
    font.setGlyph('l', {0x00, 0x41, 0x7F, 0x00, 0x00}); // columns 1 .. 2, the last glyph
    font.setGlyph('W', {0x3F, 0x40, 0x38, 0x40, 0x3F}); // all five
    font.Descriptions[' '] = "space";                   // blank
    font.setGlyph('.', {0x00, 0x00, 0x00, 0x60, 0x60}); // columns 3 .. 4
    return font;
}

/// The line of a C text that ends in a comment starting with `comment`.
std::string lineWith(const std::string &text, const std::string &comment)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(comment) != std::string::npos)
            return line;
    }
    ADD_FAILURE() << "no line with " << comment;
    return {};
}

std::string hexCode(int code)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", unsigned(code));
    return text;
}

int gfxAdvance(const std::string &text, int code)
{
    const std::string line = lineWith(text, "// " + hexCode(code) + ' ');
    long offset = 0;
    int width = 0, height = 0, advance = -1;
    std::sscanf(line.c_str(), " { %ld, %d, %d, %d", &offset, &width, &height, &advance);
    return advance;
}

int lvglAdvance(const std::string &text, int code)
{
    char comment[32];
    std::snprintf(comment, sizeof comment, "}, // U+%04X", unsigned(code));
    const std::string line = lineWith(text, comment);
    int index = 0, advance = -1;
    std::sscanf(line.c_str(), " {.bitmap_index = %d, .adv_w = %d", &index, &advance);
    return advance;
}

/// The advance field of a glyph of a u8g2 font, found by its code from byte 23 on.
int u8g2Advance(const std::string &text, int code)
{
    const Result<std::vector<std::uint8_t>> bytes = u8gFontBytes(text, U8gFamily::U8g2, {});
    if (!bytes) {
        ADD_FAILURE() << bytes.error();
        return -1;
    }
    const std::vector<std::uint8_t> &data = bytes.value();
    const int skipped = data[4] + data[5] + data[6] + data[7];
    const int bits = data[8];
    for (std::size_t at = 23; at + 1 < data.size() && data[at + 1] != 0; at += data[at + 1]) {
        if (data[at] != code)
            continue;
        // Bit fields from the least significant bit of byte at + 2 on.
        unsigned value = 0;
        for (int i = 0; i < bits; ++i) {
            const int bit = skipped + i;
            value |= unsigned((data[at + 2 + std::size_t(bit / 8)] >> (bit % 8)) & 1) << i;
        }
        return int(value) - (1 << (bits - 1));
    }
    ADD_FAILURE() << "no glyph " << code;
    return -1;
}

/// The advance FreeType gives, in font units.
int ttfAdvance(const std::string &bytes, int code)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int advance = -1;
    if (FT_Init_FreeType(&library) == 0 &&
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(bytes.data()),
                           FT_Long(bytes.size()), 0, &face) == 0 &&
        FT_Load_Char(face, FT_ULong(code), FT_LOAD_NO_SCALE) == 0)
        advance = int(face->glyph->metrics.horiAdvance);
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advance;
}

/// DWIDTH, with SWIDTH checked against it (1000 a point, 8 pixels an em).
int bdfAdvance(const std::string &text, int code)
{
    const std::size_t at = text.find("ENCODING " + std::to_string(code) + '\n');
    if (at == std::string::npos) {
        ADD_FAILURE() << "no glyph " << code;
        return -1;
    }
    int scalable = 0, advance = -1;
    std::sscanf(text.c_str() + at, "ENCODING %*d SWIDTH %d 0 DWIDTH %d 0", &scalable, &advance);
    EXPECT_EQ(scalable * 8, advance * 1000) << code;
    return advance;
}

TEST(Spacing, EveryWriterGivesNarrowGlyphsTheirLitWidthAndASpaceThreeColumns)
{
    const struct
    {
        const char *format;
        const char *spacing;
        int (*advance)(const std::string &, int);
        Advances expected; ///< i, l, W, space, '.' in the format's units
    } cases[] = {
        {"gfx", "fixed", gfxAdvance, {6, 6, 6, 6, 6}},
        {"gfx", "proportional", gfxAdvance, {2, 3, 6, 3, 3}},
        {"u8g2", "fixed", u8g2Advance, {6, 6, 6, 6, 6}},
        {"u8g2", "proportional", u8g2Advance, {2, 3, 6, 3, 3}},
        {"lvgl", "fixed", lvglAdvance, {96, 96, 96, 96, 96}},
        {"lvgl", "proportional", lvglAdvance, {32, 48, 96, 48, 48}},
        {"ttf", "fixed", ttfAdvance, {768, 768, 768, 768, 768}},
        {"ttf", "proportional", ttfAdvance, {256, 384, 768, 384, 384}},
        {"bdf", "fixed", bdfAdvance, {6, 6, 6, 6, 6}},
        {"bdf", "proportional", bdfAdvance, {2, 3, 6, 3, 3}},
    };
    const FontModel font = narrowAndWideFont();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.spacing);
        const Result<std::string> written =
            findFormat(c.format)->write(font, {{"spacing", c.spacing}});
        ASSERT_TRUE(written) << written.error();
        for (std::size_t k = 0; k < kCharacters.size(); ++k)
            EXPECT_EQ(c.advance(written.value(), kCharacters[k]), c.expected[k])
                << char(kCharacters[k]);
    }
}

// The command line refuses it first; the writers refuse it too, as one value of the core.
TEST(Spacing, EveryWriterRefusesAnUnknownSpacing)
{
    for (const char *format : {"gfx", "u8g2", "lvgl", "ttf", "bdf", "picture"}) {
        SCOPED_TRACE(format);
        const Result<std::string> refused =
            findFormat(format)->write(narrowAndWideFont(), {{"text", "il"}, {"spacing", "wide"}});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), "--spacing: wide is not fixed or proportional");
    }
}

} // namespace
