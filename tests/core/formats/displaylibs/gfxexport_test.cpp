// The GFX export as Adafruit GFX sees it: gcc builds the header against the library's font
// structures, and a renderer that follows Adafruit_GFX::drawChar for custom fonts draws each
// glyph back into its cell.
#include "core/formats/displaylibs/gfxreader.h"

#include "hostilefonts.h"
#include "spacedglyphs.h"
#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace quillgrid;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;

namespace {

// A failed write is recorded but does not stop the test, so the returned text may then be
// incomplete. The default name `fonts` is the one render.c refers to, and a header meant for the
// renderer has to keep it.
std::string gfxText(const FontModel &font, PositionRange range, const std::string &name = "fonts",
                    Spacing spacing = Spacing::Fixed)
{
    std::ostringstream out;
    EXPECT_TRUE(writeGfxFont(out, font, range, name, spacing));
    return out.str();
}

TEST(GfxExport, WritesTheConvertersLayoutByteForByte)
{
    FontModel font;
    // Each byte is a column, bit 0 at the top. Read by rows, 'A' is 01110 10001 10001 10001 11111
    // 10001 10001: 35 bits packed without padding into 0x74, 0x63, 0x1F, 0xC6, 0x20. Its top row 0
    // gives yOffset 0 - 7 = -7.
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.Descriptions['A'] = "A";
    // The description ends in a backslash. At the end of a // comment it would join the next line
    // to the comment and swallow the glyph row of 'C', so the expected text has a full stop after
    // it.
    font.Descriptions['B'] = "blank \\";
    // One pixel in column 4, row 7: a 1 x 1 box with xOffset 4, yOffset 7 - 7 = 0 and the single
    // byte 0x80. The blank 'B' before it adds no bitmap bytes, so both rows show offset 5.
    font.setGlyph('C', {0x00, 0x00, 0x00, 0x00, 0x80});
    EXPECT_EQ(gfxText(font, {'A', 'C'}, "Lcd5x8"),
              "// Fonts designed with \n"
              "// Tolvek! Quillgrid\n"
              "// https://tolvek.example/quillgrid\n"
              "const uint8_t Lcd5x8Bitmaps[] PROGMEM = {\n"
              "  0x74, 0x63, 0x1F, 0xC6, 0x20, 0x80 };\n"
              "\n"
              "const GFXglyph Lcd5x8Glyphs[] PROGMEM = {\n"
              "  {     0,   5,   7,   6,    0,   -7 },   // 0x41 'A' A\n"
              "  {     5,   0,   0,   6,    0,    0 },   // 0x42 'B' blank \\.\n"
              "  {     5,   1,   1,   6,    4,    0 } }; // 0x43 'C'\n"
              "\n"
              "const GFXfont Lcd5x8 PROGMEM = {\n"
              "  (uint8_t  *)Lcd5x8Bitmaps,\n"
              "  (GFXglyph *)Lcd5x8Glyphs,\n"
              "  0x41, 0x43, 8 };\n"
              "\n"
              "// Approx. 34 bytes\n");
}

TEST(GfxExport, BreaksTheBitmapAfterTwelveBytesAndGivesBlankGlyphsOneByte)
{
    FontModel font;
    // A full cell is 40 bits, 5 bytes, so three of them give 15 bytes: one line of twelve and one
    // of three.
    for (int p = 0; p < 3; ++p)
        font.setGlyph(p, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const std::string full = gfxText(font, {0, 2});
    EXPECT_NE(
        full.find("const uint8_t fontsBitmaps[] PROGMEM = {\n"
                  "  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,\n"
                  "  0xFF, 0xFF, 0xFF };\n"),
        std::string::npos)
        << full;
    // A font of blank glyphs has no bitmap bytes at all, but C99 does not allow an initialiser
    // without a value, hence the single 0x00. The glyph still has width and height 0 and never
    // reads it.
    const std::string blank = gfxText(FontModel(), {7, 7});
    EXPECT_NE(blank.find("= {\n  0x00 };\n"), std::string::npos) << blank;
    // Code 7 is a control character, so the comment gives just the hexadecimal code and quotes no
    // character.
    EXPECT_NE(blank.find("  {     0,   0,   0,   6,    0,    0 } }; // 0x07\n"), std::string::npos);
}

/// Glyphs that reach every edge of the cell, a blank one and a one-pixel one.
FontModel edgeFont()
{
    // Trimming to the lit box is what these shapes test: a wrong edge shifts the glyph or loses a
    // row or column. The codes run from 0x20 to 0x2A without a gap, the range the renderer cases
    // ask for; a glyph added at the end needs those ranges widened.
    FontModel font;
    font.setGlyph(0x20, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}); // the whole cell
    font.setGlyph(0x21, {0x01, 0x00, 0x00, 0x00, 0x80}); // top left, bottom right corners
    font.setGlyph(0x22, {0x80, 0x00, 0x00, 0x00, 0x01}); // bottom left, top right
    font.setGlyph(0x23, {0x00, 0x00, 0x00, 0x00, 0x00}); // blank
    font.Descriptions[0x23] = "blank";
    font.setGlyph(0x24, {0x00, 0x00, 0x10, 0x00, 0x00}); // one pixel
    font.setGlyph(0x25, {0x01, 0x01, 0x01, 0x01, 0x01}); // top row
    font.setGlyph(0x26, {0x80, 0x80, 0x80, 0x80, 0x80}); // bottom row
    font.setGlyph(0x27, {0xFF, 0x00, 0x00, 0x00, 0x00}); // left column
    font.setGlyph(0x28, {0x00, 0x00, 0x00, 0x00, 0xFF}); // right column
    // Neighbouring pixels differ in both directions, so a slip of one bit in the packing, or rows
    // and columns swapped, changes the result.
    font.setGlyph(0x29, {0x55, 0xAA, 0x55, 0xAA, 0x55}); // a checkerboard
    font.setGlyph(0x2A, {0x00, 0x00, 0x00, 0x00, 0x80}); // one pixel in the corner
    return font;
}

// Compiles an exported header with a real compiler and runs it. SetUp lays down the library
// structures and the renderer, then render() adds font.h, builds and returns the bytes printed,
// which the test compares with expectedCells().
class GfxToolchain : public testing::Test
{
protected:
    /// Builds `header` into the renderer in `mode` and runs it; what it printed.
    std::string render(const std::string &header, const std::string &mode)
    {
        writeFile(mFolder / "font.h", header);
        const std::string log = mFolder / "build.log";
        // The mode comes before render.c because -x applies to the input files after it. With
        // -Wall and -Werror a backslash that continues a // comment fails the build, and
        // bidi-chars does the same for bidirectional control characters that a description could
        // carry into the header.
        const std::string build =
            "cd " + shellQuoted(mFolder.path()) + " && " + shellQuoted(GCC_PATH) + " " + mode +
            " -Wall -Werror -Werror=bidi-chars render.c -o render >" + shellQuoted(log) + " 2>&1";
        // The empty path is tested first, so no command runs without a compiler. A missing gcc
        // fails the test instead of skipping it, and the empty string returned cannot equal the
        // expected cells, which start with two code bytes.
        if (std::string(GCC_PATH).empty() || std::system(build.c_str()) != 0) {
            ADD_FAILURE() << "gcc " << mode << " failed:\n" << readFile(log);
            return {};
        }
        const std::string run = "cd " + shellQuoted(mFolder.path()) + " && ./render >cells.bin";
        // The renderer returns 1 after printing "!" and the code of the glyph at fault, so its
        // output doubles as the failure message.
        EXPECT_EQ(std::system(run.c_str()), 0) << readFile(mFolder / "cells.bin");
        return readFile(mFolder / "cells.bin");
    }

    // Runs before each test of the fixture. PROGMEM is defined as nothing so that the header
    // builds on the host. render.c has to stay valid as both C and C++, since the test compiles it
    // in both languages.
    void SetUp() override
    {
        // The structures as Adafruit documents them in gfxfont.h.
        writeFile(mFolder / "gfxfont.h", "#include <stdint.h>\n"
                                         "#define PROGMEM\n"
                                         "typedef struct {\n"
                                         "    uint16_t bitmapOffset;\n"
                                         "    uint8_t width;\n"
                                         "    uint8_t height;\n"
                                         "    uint8_t xAdvance;\n"
                                         "    int8_t xOffset;\n"
                                         "    int8_t yOffset;\n"
                                         "} GFXglyph;\n"
                                         "typedef struct {\n"
                                         "    uint8_t *bitmap;\n"
                                         "    GFXglyph *glyph;\n"
                                         "    uint16_t first;\n"
                                         "    uint16_t last;\n"
                                         "    uint8_t yAdvance;\n"
                                         "} GFXfont;\n");
        // drawChar's loop for a custom font, the cursor at (0, 7): the glyph's bits run on
        // from row to row, most significant first, a new byte every 8 bits. Prints first,
        // last, then each glyph's five column bytes (bit r is row r) and its xAdvance; "!" and
        // the code when a pixel leaves the 5 x 8 cell or yAdvance is not 8.
        writeFile(
            mFolder / "render.c",
            "#include <stdio.h>\n"
            "#include \"gfxfont.h\"\n"
            "#include \"font.h\"\n"
            "int main(void)\n"
            "{\n"
            "    unsigned c;\n"
            "    putchar(fonts.first);\n"
            "    putchar(fonts.last);\n"
            "    for (c = fonts.first; c <= fonts.last; c++) {\n"
            "        const GFXglyph *glyph = &fonts.glyph[c - fonts.first];\n"
            "        const uint8_t *bitmap = fonts.bitmap;\n"
            "        uint16_t bo = glyph->bitmapOffset;\n"
            "        uint8_t w = glyph->width, h = glyph->height, xx, yy, bits = 0, bit = 0;\n"
            "        int8_t xo = glyph->xOffset, yo = glyph->yOffset;\n"
            "        unsigned char cell[5] = {0, 0, 0, 0, 0};\n"
            "        for (yy = 0; yy < h; yy++) {\n"
            "            for (xx = 0; xx < w; xx++) {\n"
            "                if (!(bit++ & 7))\n"
            "                    bits = bitmap[bo++];\n"
            "                if (bits & 0x80) {\n"
            "                    int x = 0 + xo + xx, y = 7 + yo + yy;\n"
            "                    if (x < 0 || x > 4 || y < 0 || y > 7) {\n"
            "                        printf(\"!%u\", c);\n"
            "                        return 1;\n"
            "                    }\n"
            "                    cell[x] |= (unsigned char)(1u << y);\n"
            "                }\n"
            "                bits <<= 1;\n"
            "            }\n"
            "        }\n"
            "        if (fonts.yAdvance != 8) {\n"
            "            printf(\"!%u\", c);\n"
            "            return 1;\n"
            "        }\n"
            "        fwrite(cell, 1, 5, stdout);\n"
            "        putchar(glyph->xAdvance);\n"
            "    }\n"
            "    return 0;\n"
            "}\n");
    }

    // Reused by successive render() calls, which overwrite font.h, the log and the output; a build
    // that fails returns before an older cells.bin could be read.
    quillgrid::test::TemporaryFolder mFolder;
};

/// Proportional glyphs are drawn from their first lit column.
std::string expectedCells(const FontModel &font, PositionRange range, Spacing spacing)
{
    const bool proportional = spacing == Spacing::Proportional;
    // Same layout as render.c prints: first and last code, then six bytes a glyph, five columns
    // and the advance. The eleven edge glyphs make 2 + 11 * 6 = 68 bytes.
    std::string cells{char(range.first), char(range.last)};
    for (int p = range.first; p <= range.last; ++p) {
        const Glyph glyph = font.glyph(p);
        for (const std::uint8_t column : proportional ? test::leftAligned(glyph) : glyph)
            cells += char(column);
        // Fixed spacing advances by 6 whatever the glyph, blank ones included.
        cells += char(proportional ? test::proportionalAdvance(glyph) : 6);
    }
    return cells;
}

TEST_F(GfxToolchain, DrawsEveryGlyphExactlyAsTheFontHasIt)
{
    struct Case
    {
        const char *name;
        FontModel font;
        PositionRange range;
        Spacing spacing;
    };
    // The 0 .. 255 cases also reach the last value a uint8_t or a single output byte can hold for
    // a code. The pair at 100 and 101 covers a bitmap array with no glyph data in it.
    const Case cases[] = {
        {"edges, blank and one pixel", edgeFont(), {0x20, 0x2A}, Spacing::Fixed},
        {"every byte, hostile descriptions", test::hostileFont(), {0, 255}, Spacing::Fixed},
        {"only blank glyphs", FontModel(), {100, 101}, Spacing::Fixed},
        {"edges, proportional", edgeFont(), {0x20, 0x2A}, Spacing::Proportional},
        {"every byte, proportional", test::hostileFont(), {0, 255}, Spacing::Proportional},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string header = gfxText(c.font, c.range, "fonts", c.spacing);
        // Plain C, strict C99 and C++ differ in what they accept, for example in pointer casts and
        // extensions, and one header has to build in all three.
        for (const std::string mode : {"-x c", "-x c -std=c99 -pedantic", "-x c++"}) {
            SCOPED_TRACE(mode);
            // Compared inside EXPECT_TRUE so that a mismatch does not dump binary strings into the
            // log; the two traces name the case and the mode.
            EXPECT_TRUE(render(header, mode) == expectedCells(c.font, c.range, c.spacing));
        }
    }
}

TEST(GfxExport, ReadsBackThroughTheGfxReader)
{
    for (const FontModel &font : {edgeFont(), test::hostileFont()}) {
        // Empty options: the export falls back to the name `fonts`, which is checked below. The
        // reader is then called in its two steps, parse and model, so a failure shows which of
        // them refused the header.
        const Result<std::string> header = gfxFormat().write(font, {});
        ASSERT_TRUE(header) << header.error();
        const Result<GfxFont> parsed = parseGfxFont(header.value());
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(parsed.value().name, "fonts");
        const Result<FontModel> read = gfxFontModel(parsed.value());
        ASSERT_TRUE(read) << read.error();
        // Position 255 is not read back: no font file holds it.
        for (int p = 0; p < kLastPosition; ++p)
            EXPECT_TRUE(read.value().glyph(p) == font.glyph(p)) << "position " << p;
    }
}

} // namespace
