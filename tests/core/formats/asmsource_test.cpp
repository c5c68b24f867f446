/*
 * Checks the text that writeAsmSource() makes of a font: three opening lines, a label, then one
 * data line per counted glyph with its description as a comment. asmText() runs the writer into a
 * string, with defaults for name, directive and number format, and the tests compare either the
 * whole text or single lines cut by splitLines(). The indexes in the checks rest on that fixed
 * opening: glyph g stands at 4 + g. The number style and the file name are also tested on their
 * own.
 */
#include "core/formats/asmsource.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillgrid;
using quillgrid::test::splitLines;

namespace {

std::string asmText(const FontModel &font, const std::string &name = "fonts",
                    const std::string &directive = ".db", const std::string &format = "00h")
{
    std::ostringstream out;
    EXPECT_TRUE(writeAsmSource(out, font, name, directive, format));
    return out.str();
}

TEST(AsmSource, WritesTheTwoGlyphExampleByteForByte)
{
    EXPECT_EQ(asmText(test::twoGlyphFont()), test::expectedText("example.asm"));
}

TEST(AsmSource, DirectiveAndNumberStyleShapeEveryDataLine)
{
    const FontModel font = test::twoGlyphFont();
    struct Case
    {
        std::string directive, format, line5, line6;
    };
    const Case cases[] = {
        {".db", "00h", ".db 00h, 00h, 00h, 00h, 00h  ; A", ".db 7Eh, 11h, 11h, 11h, 7Eh  ; "},
        {".db", "0x00", ".db 0x00, 0x00, 0x00, 0x00, 0x00  ; A",
         ".db 0x7E, 0x11, 0x11, 0x11, 0x7E  ; "},
        {".data", "00h", ".data 00h, 00h, 00h, 00h, 00h  ; A", ".data 7Eh, 11h, 11h, 11h, 7Eh  ; "},
        {".data", "0x00", ".data 0x00, 0x00, 0x00, 0x00, 0x00  ; A",
         ".data 0x7E, 0x11, 0x11, 0x11, 0x7E  ; "},
        {"DB", "00h", "DB 00h, 00h, 00h, 00h, 00h  ; A", "DB 7Eh, 11h, 11h, 11h, 7Eh  ; "},
        {"DB", "0x00", "DB 0x00, 0x00, 0x00, 0x00, 0x00  ; A",
         "DB 0x7E, 0x11, 0x11, 0x11, 0x7E  ; "},
        // Any other format text gives bare digits; the match is exact.
        {"DB", "", "DB 00, 00, 00, 00, 00  ; A", "DB 7E, 11, 11, 11, 7E  ; "},
        {"DB", "0X00", "DB 00, 00, 00, 00, 00  ; A", "DB 7E, 11, 11, 11, 7E  ; "},
        {"", "00H", " 00, 00, 00, 00, 00  ; A", " 7E, 11, 11, 11, 7E  ; "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directive + " " + c.format);
        const std::vector<std::string> lines =
            splitLines(asmText(font, "fonts", c.directive, c.format));
        // Three opening lines, the label and two glyphs. line5 and line6 count from 1, so they are
        // indexes 4 and 5.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[3], "fonts:");
        EXPECT_EQ(lines[4], c.line5);
        EXPECT_EQ(lines[5], c.line6);
    }
}

TEST(AsmSource, FileNameIsFontsWithTheExtension)
{
    for (const char *extension : {".asm", ".inc", ".def"})
        EXPECT_EQ(asmSourceFileName(extension), std::string("fonts") + extension);
}

TEST(AsmSource, HStyleNumbersStartingWithALetterGetALeadingZero)
{
    struct Case
    {
        std::uint8_t byte;
        const char *hStyle, *cStyle;
    };
    const Case cases[] = {
        {0x00, "00h", "0x00"},  {0x09, "09h", "0x09"},  {0x7E, "7Eh", "0x7E"},
        {0x9F, "9Fh", "0x9F"},  {0xA0, "0A0h", "0xA0"}, {0xAB, "0ABh", "0xAB"},
        {0xFF, "0FFh", "0xFF"},
    };
    // 0x9F stays 9Fh, while 0xA0 becomes 0A0h: an assembler would take a number that begins with a
    // letter for a name. The 0x style needs no such zero.
    for (const Case &c : cases) {
        EXPECT_EQ(asmNumber(c.byte, "00h"), c.hStyle);
        EXPECT_EQ(asmNumber(c.byte, "0x00"), c.cStyle);
    }
}

TEST(AsmSource, WritesOnlyTheCountedGlyphsAndNoFinalLineFeed)
{
    FontModel font;
    for (int k = 0; k < int(font.GlyphTable.size()); ++k)
        font.GlyphTable[std::size_t(k)] = std::uint8_t(k);
    for (int g = 0; g < kGlyphPositions; ++g)
        font.Descriptions[std::size_t(g)] = "glyph " + std::to_string(g);

    std::string text = asmText(font, "fonts", "DB", "0x00");
    std::vector<std::string> lines = splitLines(text);
    // A fresh FontModel counts one glyph, though every position is filled here: four lines and
    // one.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "DB 0x00, 0x01, 0x02, 0x03, 0x04  ; glyph 0");

    font.GlyphCount = 256;
    text = asmText(font, "fonts", "DB", "0x00");
    lines = splitLines(text);
    ASSERT_EQ(lines.size(), 4u + 256u);
    // Glyph 51 starts at table index 51 * 5 = 255, so its bytes begin with 0xFF and wrap to 0x00.
    // Glyph 255 starts at 1275, and 1275 % 256 is 251, or 0xFB.
    EXPECT_EQ(lines[4 + 51], "DB 0xFF, 0x00, 0x01, 0x02, 0x03  ; glyph 51");
    EXPECT_EQ(lines.back(), "DB 0xFB, 0xFC, 0xFD, 0xFE, 0xFF  ; glyph 255");
}

TEST(AsmSource, EmptyNameAndDescriptionsStayEmptyAndOnlyABackslashIsGuarded)
{
    FontModel font;
    font.GlyphCount = 3;
    // A backslash ending a line would join the next line to the comment where a C preprocessor
    // runs first, so the writer puts a full stop after it.
    font.Descriptions[1] = "*/\\";
    font.Descriptions[2] = "?\?/"; // a trigraph only in C
    const std::vector<std::string> lines = splitLines(asmText(font, ""));
    EXPECT_EQ(lines[3], ":");
    EXPECT_EQ(lines[4], ".db 00h, 00h, 00h, 00h, 00h  ; ");
    EXPECT_EQ(lines[5], ".db 00h, 00h, 00h, 00h, 00h  ; */\\.");
    EXPECT_EQ(lines[6], ".db 00h, 00h, 00h, 00h, 00h  ; ?\?/");
}

} // namespace
