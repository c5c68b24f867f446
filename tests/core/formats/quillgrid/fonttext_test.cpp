/*
 * Checks the text form of a font in both directions. A block is a line with a position and a
 * description, then 8 rows of 5 characters; each column becomes one glyph byte, with the top row
 * as bit 0. Edited text goes in through importFont(), which has to find the format by itself,
 * while broken blocks go straight to readFontText() so that its reasons are compared word for
 * word.
 */
#include "core/formats/quillgrid/fonttext.h"

#include "core/formats/fontimport.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

using namespace quillgrid;
using namespace std::string_literals;

namespace {

// The expected text is stored outside this test, so a change in the layout shows as a difference
// from it.
TEST(FontText, WritesTheTwoGlyphExampleByteForByte)
{
    EXPECT_EQ(fontText(test::twoGlyphFont()), test::expectedText("example.txt"));
}

// A backslash is escaped where it would otherwise read back as an escape: \x41 in the description
// is written as \x5Cx41, while one before a space or at the end stays as it is.
TEST(FontText, EscapesControlsAndABackslashBeforeAnX)
{
    FontModel font;
    font.Descriptions[7] = "a\x1B[2J\r\x7F \\x41 \\ \\"s;
    const std::string text = fontText(font);
    EXPECT_EQ(text.substr(0, text.find('\n')), "7 a\\x1B[2J\\x0D\\x7F \\x5Cx41 \\ \\");
}

TEST(FontText, ReadsAnEditedTextBack)
{
    // As show prints it, then edited: a glyph moved before another, CR LF line ends, blank
    // lines, a header without its space, escapes.
    const std::string text = "200 \\x5Cx41 caf\xC3\xA9 \\x09\\x7f\r\n"
                             "#....\r\n.#...\r\n..#..\r\n...#.\r\n....#\r\n.....\r\n.....\r\n"
                             "#####\r\n"
                             "\r\n\r\n"
                             "0\n"
                             ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n"
                             "\n"
                             "65 A\n"
                             ".###.\n#...#\n#...#\n#...#\n#####\n#...#\n#...#\n.....\n";
    // The format is found from the content alone, even though the first line ends in CR LF.
    EXPECT_EQ(importFormat(text)->name, "text");
    const Result<FontModel> font = importFont(text);
    ASSERT_TRUE(font) << font.error();
    // The diagonal lights row 0 in column 0 down to row 4 in column 4, and the last row lights all
    // columns: 0x01 + 0x80 = 0x81, up to 0x10 + 0x80 = 0x90.
    EXPECT_EQ(font.value().glyph(200), (Glyph{0x81, 0x82, 0x84, 0x88, 0x90}));
    // Escapes are undone once: \x5C gives a backslash, and the x41 after it stays text instead of
    // turning into A.
    EXPECT_EQ(font.value().Descriptions[200], "\\x41 caf\xC3\xA9 \t\x7F");
    EXPECT_EQ(font.value().glyph('A'), (Glyph{0x7E, 0x11, 0x11, 0x11, 0x7E}));
    EXPECT_EQ(font.value().Descriptions['A'], "A");
    EXPECT_EQ(font.value().glyph(0), Glyph{});
    EXPECT_EQ(font.value().Descriptions[0], "");
    // Position 1 has no block in the text, so its glyph stays blank.
    EXPECT_EQ(font.value().glyph(1), Glyph{});
}

TEST(FontText, RefusesABrokenBlockWithItsLine)
{
    const std::string rows = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";
    const struct
    {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "No glyph in the text: a position and a description, then 8 lines of 5 characters "
             "# (lit) and . (unlit)"},
        {"\n\n", "No glyph in the text: a position and a description, then 8 lines of 5 "
                 "characters # (lit) and . (unlit)"},
        {"256 x\n" + rows,
         "line 1: 256 x is not a glyph's first line: its position 0 .. 255, a space and its "
         "description"},
        {"A\n" + rows,
         "line 1: A is not a glyph's first line: its position 0 .. 255, a space and its "
         "description"},
        {"65A\n" + rows,
         "line 1: 65A is not a glyph's first line: its position 0 .. 255, a space and its "
         "description"},
        {"1 a\n" + rows + "\n1 b\n" + rows, "line 11: position 1 comes twice"},
        {"1 a\n.....\n..#..\n..x..\n",
         "line 4: ..x.. is not a row of 5 characters # (lit) and . (unlit)"},
        {"1 a\n.....\n......\n",
         "line 3: ...... is not a row of 5 characters # (lit) and . (unlit)"},
        {"1 a\n.....\n\n", "line 3:  is not a row of 5 characters # (lit) and . (unlit)"},
        {"1 a\n.....\n.....\n", "line 4: the text ends before 8 lines of 5 characters # (lit) "
                                "and . (unlit) of position 1"},
        {"1 a\n" + rows + ".....\n",
         "line 10: ..... is not a glyph's first line: its position 0 .. 255, a space and its "
         "description"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Result<FontModel> font = readFontText(c.text, {});
        ASSERT_FALSE(font);
        EXPECT_EQ(font.error(), c.reason);
    }
}

} // namespace
