/*
 * Checks the assembler table writer by writing small fonts to a string, splitting it into lines
 * and comparing these with literal text. The tests rely on one shape: three lines, the label at
 * index 3, then the glyph lines from index 4, so glyph g is at index 4 + g unless an earlier
 * description runs over several lines. No line feed ends the text, so the last element is the last
 * glyph's line, not an empty one.
 */
#include "core/formats/sourcetables/asmsource.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillgrid;
using quillgrid::test::splitLines;

namespace {

// A failed write is recorded with EXPECT_TRUE and the text so far is still returned, because the
// ASSERT macros cannot be used in a function that returns a value.
std::string asmText(const FontModel &font, const std::string &name = "fonts",
                    AsmDirective directive = AsmDirective::DotDb,
                    AsmNumbers numbers = AsmNumbers::HexSuffix)
{
    std::ostringstream out;
    EXPECT_TRUE(writeAsmSource(out, font, {name, directive, numbers}));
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
        AsmDirective directive;
        AsmNumbers numbers;
        std::string line5, line6;
    };
    using D = AsmDirective;
    using N = AsmNumbers;
    const Case cases[] = {
        {D::DotDb, N::HexSuffix, ".db 00h, 00h, 00h, 00h, 00h  ; A",
         ".db 7Eh, 11h, 11h, 11h, 7Eh  ; "},
        {D::DotDb, N::HexPrefix, ".db 0x00, 0x00, 0x00, 0x00, 0x00  ; A",
         ".db 0x7E, 0x11, 0x11, 0x11, 0x7E  ; "},
        {D::DotData, N::HexSuffix, ".data 00h, 00h, 00h, 00h, 00h  ; A",
         ".data 7Eh, 11h, 11h, 11h, 7Eh  ; "},
        {D::DotData, N::HexPrefix, ".data 0x00, 0x00, 0x00, 0x00, 0x00  ; A",
         ".data 0x7E, 0x11, 0x11, 0x11, 0x7E  ; "},
        {D::Db, N::HexSuffix, "DB 00h, 00h, 00h, 00h, 00h  ; A", "DB 7Eh, 11h, 11h, 11h, 7Eh  ; "},
        {D::Db, N::HexPrefix, "DB 0x00, 0x00, 0x00, 0x00, 0x00  ; A",
         "DB 0x7E, 0x11, 0x11, 0x11, 0x7E  ; "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line5);
        const std::vector<std::string> lines =
            splitLines(asmText(font, "fonts", c.directive, c.numbers));
        // Three lines, the label and two glyphs. This must be an ASSERT, as the lines below index
        // up to 5.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[3], "fonts:");
        EXPECT_EQ(lines[4], c.line5);
        // The second glyph has no description, but its line keeps the separator and the space
        // after the semicolon.
        EXPECT_EQ(lines[5], c.line6);
    }
}

TEST(AsmSource, FileNameIsFontsWithTheSuffix)
{
    EXPECT_EQ(tableFileName(".asm"), "fonts.asm");
    EXPECT_EQ(tableFileName(".inc"), "fonts.inc");
    EXPECT_EQ(tableFileName(".def"), "fonts.def");
}

TEST(AsmSource, HStyleNumbersStartingWithALetterGetALeadingZero)
{
    struct Case
    {
        std::uint8_t byte;
        const char *hStyle, *cStyle;
    };
    // With the h suffix, a number that starts with a letter would be read as a symbol, so 9Fh
    // stands as it is and 0A0h is the first to need the zero. The 0x prefix starts with a digit
    // and needs none.
    const Case cases[] = {
        {0x00, "00h", "0x00"},  {0x09, "09h", "0x09"},  {0x7E, "7Eh", "0x7E"},
        {0x9F, "9Fh", "0x9F"},  {0xA0, "0A0h", "0xA0"}, {0xAB, "0ABh", "0xAB"},
        {0xFF, "0FFh", "0xFF"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(asmNumber(c.byte, AsmNumbers::HexSuffix), c.hStyle);
        EXPECT_EQ(asmNumber(c.byte, AsmNumbers::HexPrefix), c.cStyle);
    }
}

TEST(AsmSource, WritesOnlyTheCountedGlyphsAndNoFinalLineFeed)
{
    FontModel font;
    // Byte k holds k modulo 256 and glyph g starts at byte 5 * g, so glyph 51 starts at 255 (0xFF)
    // and wraps to 0x00 within its line, and glyph 255 starts at 1275, which is 0xFB.
    for (int k = 0; k < int(font.GlyphTable.size()); ++k)
        font.GlyphTable[std::size_t(k)] = std::uint8_t(k);
    for (int g = 0; g < kGlyphPositions; ++g)
        font.Descriptions[std::size_t(g)] = "glyph " + std::to_string(g);

    // GlyphCount is still that of a new font, so one glyph is written although every position is
    // filled.
    std::string text = asmText(font, "fonts", AsmDirective::Db, AsmNumbers::HexPrefix);
    std::vector<std::string> lines = splitLines(text);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "DB 0x00, 0x01, 0x02, 0x03, 0x04  ; glyph 0");

    font.GlyphCount = 256;
    text = asmText(font, "fonts", AsmDirective::Db, AsmNumbers::HexPrefix);
    lines = splitLines(text);
    ASSERT_EQ(lines.size(), 4u + 256u);
    EXPECT_EQ(lines[4 + 51], "DB 0xFF, 0x00, 0x01, 0x02, 0x03  ; glyph 51");
    EXPECT_EQ(lines.back(), "DB 0xFB, 0xFC, 0xFD, 0xFE, 0xFF  ; glyph 255");
}

TEST(AsmSource, EmptyNameAndDescriptionsStayEmptyAndOnlyABackslashIsGuarded)
{
    FontModel font;
    font.GlyphCount = 3;
    font.Descriptions[1] = "*/\\";
    // The escaped question mark keeps a compiler that replaces trigraphs from changing this
    // literal itself.
    font.Descriptions[2] = "?\?/"; // a trigraph only in C
    const std::vector<std::string> lines = splitLines(asmText(font, ""));
    EXPECT_EQ(lines[3], ":");
    EXPECT_EQ(lines[4], ".db 00h, 00h, 00h, 00h, 00h  ; ");
    // The dot keeps the backslash from being the last character of the line, where it could join
    // the next line to the comment.
    EXPECT_EQ(lines[5], ".db 00h, 00h, 00h, 00h, 00h  ; */\\.");
    EXPECT_EQ(lines[6], ".db 00h, 00h, 00h, 00h, 00h  ; ?\?/");
}

TEST(AsmSource, ADescriptionLongerThanALineAvraTakesGoesOnInCommentLines)
{
    const auto times = [](int count, const std::string &text) {
        std::string repeated;
        for (int i = 0; i < count; ++i)
            repeated += text;
        return repeated;
    };
    FontModel font;
    font.GlyphCount = 2;
    // 4 063 bytes fit after the 31 of ".db ...  ; " (one is kept for a guard): the line ends
    // before the 2 032nd "é", not inside it.
    font.Descriptions[0] = times(4100, "\xC3\xA9");
    // A backslash at the end of a line is guarded; a line feed after it is a space.
    font.Descriptions[1] = std::string(4062, 'x') + "\\\ny";
    const std::vector<std::string> lines = splitLines(asmText(font));
    // Four lines before the glyphs, three for the first description and two for the second.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], ".db 00h, 00h, 00h, 00h, 00h  ; " + times(2031, "\xC3\xA9"));
    // A continuation line spends only 2 bytes on its "; ", so 2046 characters fit where the data
    // line took 2031. The other 23 of the 4100 go on the third line.
    EXPECT_EQ(lines[5], "; " + times(2046, "\xC3\xA9"));
    EXPECT_EQ(lines[6], "; " + times(23, "\xC3\xA9"));
    EXPECT_EQ(lines[7], ".db 00h, 00h, 00h, 00h, 00h  ; " + std::string(4062, 'x') + "\\.");
    EXPECT_EQ(lines[8], ";  y");
    EXPECT_EQ(lines[5].size(), 4094u);
    // 31 + 4062 + 1 for the backslash + 1 for the dot: the guard uses the byte kept for it. The
    // continuation line above needs no guard and stops at 2 + 2 * 2046 = 4094.
    EXPECT_EQ(lines[7].size(), 4095u);
}

} // namespace
