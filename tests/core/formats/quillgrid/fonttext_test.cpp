/*
 * Tests the text form of a font: for each used glyph a header with position and description, then
 * 8 rows of 5 characters, and at the end a line with the count of glyphs. Fonts are written and
 * compared with literal text, then read back, and hand-edited or damaged texts are read directly.
 * The reader forgives line ends, blank lines between blocks, block order and a missing count line,
 * but refuses a text whose blocks or count do not add up, naming the line.
 */
#include "core/formats/quillgrid/fonttext.h"

#include "core/formats/fontimport.h"
#include "core/formats/importnotes.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

using namespace quillgrid;
using namespace std::string_literals;

namespace {

TEST(FontText, WritesTheTwoGlyphExampleByteForByte)
{
    EXPECT_EQ(fontText(test::twoGlyphFont()), test::expectedText("example.txt"));
}

TEST(FontText, EscapesWhatTheTerminalOrAnEditorWouldTakeAndReadsItBack)
{
    // Each escaped byte becomes its own \xHH. A backslash is escaped only where it would read as
    // an escape itself: \x41 in a description becomes \x5Cx41, while a lone backslash stays.
    // Controls come back as spaces, a two-byte C1 control as one (\xC2\x85), but a lone \x9B
    // returns as it was.
    const struct
    {
        std::string description;
        std::string header;
        /// What the header reads back as, where it is not the description.
        std::string read = "";
    } cases[] = {
        {"a\x1B[2J\r\x7F \\x41 \\ \\"s, "7 a\\x1B[2J\\x0D\\x7F \\x5Cx41 \\ \\",
         "a [2J   \\x41 \\ \\"},
        // C1 controls in UTF-8 and alone, bidirectional controls, bytes that are not UTF-8.
        {"\xC2\x9B[2J \xC2\x85 \x9B \xC2\x9F\xC2\xA0",
         "7 \\xC2\\x9B[2J \\xC2\\x85 \\x9B \\xC2\\x9F\\xC2\\xA0", " [2J   \x9B  \xC2\xA0"},
        {"\xE2\x80\xAExyz\xE2\x80\xAC \xE2\x81\xA6\xE2\x81\xA9 \xD8\x9C\xE2\x80\x8F",
         "7 \\xE2\\x80\\xAExyz\\xE2\\x80\\xAC \\xE2\\x81\\xA6\\xE2\\x81\\xA9 "
         "\\xD8\\x9C\\xE2\\x80\\x8F"},
        {"caf\xC3\xA9 \xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xC3",
         "7 caf\xC3\xA9 \\xE2\\x80\\xA8\\xE2\\x80\\xA9\xE2\x80\xAF\\xC3",
         "caf\xC3\xA9   \xE2\x80\xAF\xC3"},
        // Blanks at the end, which an editor would trim: the space glyph's " " first.
        {" ", "7 \\x20"},
        {"a b  ", "7 a b\\x20\\x20"},
        {"no-break\xC2\xA0", "7 no-break\\xC2\\xA0"},
        {" \xE3\x80\x80\xE2\x80\x82", "7 \\x20\\xE3\\x80\\x80\\xE2\\x80\\x82"},
        {"\xC2\xA0x ", "7 \xC2\xA0x\\x20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        FontModel font;
        // The glyph stays blank; its description alone makes position 7 used, so its header is the
        // first line of the text.
        font.Descriptions[7] = c.description;
        const std::string text = fontText(font);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.header);
        // Trimmed as an editor trims a line, the text reads back the same.
        std::string trimmed = text;
        // Removes one space per pass until no line ends in one, keeping the line feeds. Blanks
        // that end a description survive because they are written as escapes: "a b" and two spaces
        // becomes 7 a b\x20\x20.
        for (std::size_t end; (end = trimmed.find(" \n")) != std::string::npos;)
            trimmed.erase(end, 1);
        const Result<FontModel> read = readFontText(trimmed, {});
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read.value().Descriptions[7], c.read.empty() ? c.description : c.read);
    }
}

TEST(FontText, ReadsAnEditedTextBack)
{
    // As show prints it, then edited: a glyph moved before another, CR LF line ends, blank
    // lines, a header without its space, escapes.
    const std::string text = "200 \\x5Cx41 caf\xC3\xA9 \\x09\\x7f\\x20\r\n"
                             "#....\r\n.#...\r\n..#..\r\n...#.\r\n....#\r\n.....\r\n.....\r\n"
                             "#####\r\n"
                             "\r\n\r\n"
                             "0\n"
                             ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n"
                             "\n"
                             "65 A\n"
                             ".###.\n#...#\n#...#\n#...#\n#####\n#...#\n#...#\n.....\n";
    // No file name is given, so the format is chosen from the bytes alone.
    EXPECT_EQ(importFormat(text)->name, "text");
    const Result<FontModel> font = importFont(text);
    ASSERT_TRUE(font) << font.error();
    // Each byte is a column, with the top row in bit 0. Column 0 is lit in rows 0 and 7, 0x01 +
    // 0x80 = 0x81; column 4 in rows 4 and 7, 0x10 + 0x80 = 0x90.
    EXPECT_EQ(font.value().glyph(200), (Glyph{0x81, 0x82, 0x84, 0x88, 0x90}));
    // Controls become spaces: a description is one line of a font file.
    EXPECT_EQ(font.value().Descriptions[200], "\\x41 caf\xC3\xA9    ");
    // Column 0 is lit in rows 1 to 6, which is 0x7E; column 1 in rows 0 and 4, which is 0x11.
    EXPECT_EQ(font.value().glyph('A'), (Glyph{0x7E, 0x11, 0x11, 0x11, 0x7E}));
    EXPECT_EQ(font.value().Descriptions['A'], "A");
    // The header "0" has neither space nor description and is still accepted.
    EXPECT_EQ(font.value().glyph(0), Glyph{});
    EXPECT_EQ(font.value().Descriptions[0], "");
    // A position the text does not mention stays blank.
    EXPECT_EQ(font.value().glyph(1), Glyph{});
}

TEST(FontText, ATextWithoutItsCountLineIsReadWithANote)
{
    // The header with its line feed is five characters long, so substr(5) below leaves just the
    // rows, ready for a second header.
    const std::string block = "65 A\n.###.\n#...#\n#...#\n#...#\n#####\n#...#\n#...#\n.....\n";
    const struct
    {
        std::string text;
        std::vector<std::string> notes;
    } cases[] = {
        {block + "\n# 1 glyph\n", {}},
        {block + "\r\n# 1 glyph\r\n\r\n", {}},
        // As older texts are, or one cut between blocks.
        {block, {"the text has no count line (# 1 glyph) at its end: it may have been cut short"}},
        {block + "\n66 B\n" + block.substr(5),
         {"the text has no count line (# 2 glyphs) at its end: it may have been cut short"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const ImportNotes notes;
        const Result<FontModel> font = readFontText(c.text, {});
        // A missing count line costs only a note, and the font is still read. The note names the
        // line that was expected, with "glyph" for one and "glyphs" for more.
        ASSERT_TRUE(font) << font.error();
        EXPECT_EQ(font.value().glyph('A'), (Glyph{0x7E, 0x11, 0x11, 0x11, 0x7E}));
        EXPECT_EQ(notes.lines(), c.notes);
    }
}

TEST(FontText, RefusesABrokenBlockWithItsLine)
{
    // Eight lines, which gives the line numbers below: header on 1, rows on 2 to 9, a blank on 10,
    // and the next header or count line on 11. A second block moves the count line to 21.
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
        // A count line that disagrees: glyphs lost (a cut between blocks), or one added.
        {"1 a\n" + rows + "\n# 2 glyphs\n",
         "line 11: the text counts 2 glyphs but holds 1: a part of it is lost or was added"},
        {"1 a\n" + rows + "\n2 b\n" + rows + "\n# 1 glyph\n",
         "line 21: the text counts 1 glyph but holds 2: a part of it is lost or was added"},
        {"# 0 glyphs\n", "No glyph in the text: a position and a description, then 8 lines of 5 "
                         "characters # (lit) and . (unlit)"},
        {"1 a\n" + rows + "\n# 1 glyph\n\n2 b\n" + rows,
         "line 13: the text goes on after its count line (# 1 glyph), which ends it"},
        // Not a count line: it takes the form show writes.
        {"1 a\n" + rows + "\n# 1 glyphs\n",
         "line 11: # 1 glyphs is not a glyph's first line: its position 0 .. 255, a space and "
         "its description"},
        {"1 a\n" + rows + "\n#1 glyph\n",
         "line 11: #1 glyph is not a glyph's first line: its position 0 .. 255, a space and "
         "its description"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Result<FontModel> font = readFontText(c.text, {});
        // Fatal, so the reason is compared only for a text that was really refused.
        ASSERT_FALSE(font);
        EXPECT_EQ(font.error(), c.reason);
    }
}

} // namespace
