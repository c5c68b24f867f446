/*
 * Checks the draft writer, the reader and the summary reader against each other and against a
 * draft spelled out by hand. smallDraftText() is the fixed point: the writer must produce it byte
 * for byte, both readers must take it, and the refusal cases are that text with one stretch
 * replaced. hostileDraft() covers the other side, contents that would upset a format split at line
 * ends. A refused text must give the same reason from both readers.
 */
#include "core/formats/quillgrid/draftfile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace quillgrid;
using namespace std::string_literals;

namespace {

/// A draft with a byte of every value in the glyphs, and in the descriptions every byte but
/// the line feed, which ends a description in a font file too.
Draft hostileDraft()
{
    Draft draft;
    // 37 is odd, so any 256 consecutive values of i give 256 different bytes: i = 0 gives 10, and
    // i = 7 gives 269, stored as 13. The 1280 bytes hold each value five times.
    for (std::size_t i = 0; i < draft.font.GlyphTable.size(); ++i)
        draft.font.GlyphTable[i] = std::uint8_t(i * 37 + 10);
    // These hold bytes that a reader splitting text into lines could drop or take for an end. A
    // description is stored behind its length, so they must come back untouched.
    draft.font.Descriptions[0] = "carriage\rreturn";
    draft.font.Descriptions[1] = "nul\0byte"s;
    draft.font.Descriptions[2] = "cr\r";
    draft.font.Descriptions[3] = "\r\r";
    // Looks like a length line followed by the closing "end" line, if a CR were taken for a line
    // end.
    draft.font.Descriptions[4] = "12\rend\r";
    // An int counter, since an 8-bit one could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        if (b != '\n')
            draft.font.Descriptions[200] += char(b);
    }
    draft.font.Descriptions[255] = "last position";
    draft.font.CurrentPosition = 254;
    draft.font.GlyphCount = 256;
    // A draft reads back with SavedFlag 0, so the font it is compared with has 0 too.
    draft.font.SavedFlag = 0;
    // The largest signed 32-bit value, and below it the largest signed 64-bit one, so that a
    // narrower type on the way would show.
    draft.pid = 2147483647;
    draft.processStart = 9223372036854775807;
    draft.writtenAt = 1765823400;
    return draft;
}

/// A small draft with descriptions at 0 and 255, written out by hand.
std::string smallDraftText()
{
    std::string text = "QUILLGRID DRAFT 1\neditor 42 7\nwritten 100\nposition 1\ncount 3\nglyphs\n";
    // 1280 raw bytes are 256 positions of 5 bytes, with no length before them. Each description
    // then has a line with its byte count, its bytes and a line feed, so "AB" is stored as
    // "2\nAB\n".
    text += std::string(1280, '\x7E') + "\ndescriptions\n2\nAB\n";
    // Positions 1 to 254 are empty: a count of 0, then the line feed that closes zero bytes.
    for (int p = 1; p < 255; ++p)
        text += "0\n\n";
    text += "1\nZ\nend\n";
    return text;
}

TEST(DraftFile, HostileBytesRoundTripExactly)
{
    const Draft draft = hostileDraft();
    const std::string bytes = writeDraft(draft);
    const Result<Draft> read = readDraft(bytes);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().font, draft.font);
    // The s suffix keeps the NUL inside the expected string; a plain literal would be compared
    // only up to "nul".
    EXPECT_EQ(read.value().font.Descriptions[1], "nul\0byte"s);
    // 256 byte values less the line feed.
    EXPECT_EQ(read.value().font.Descriptions[200].size(), 255u);
    EXPECT_EQ(read.value().pid, 2147483647);
    EXPECT_EQ(read.value().processStart, 9223372036854775807);
    EXPECT_EQ(read.value().writtenAt, 1765823400);
    EXPECT_EQ(writeDraft(read.value()), bytes);
}

// Compares with text not made by the writer. A mistake that writer and reader share would pass a
// round trip but fail here.
TEST(DraftFile, WritesTheDocumentedLayout)
{
    Draft draft;
    draft.font.GlyphTable.fill(0x7E);
    draft.font.Descriptions[0] = "AB";
    draft.font.Descriptions[255] = "Z";
    draft.font.CurrentPosition = 1;
    draft.font.GlyphCount = 3;
    draft.pid = 42;
    draft.processStart = 7;
    draft.writtenAt = 100;
    EXPECT_EQ(writeDraft(draft), smallDraftText());
}

TEST(DraftFile, ASummaryHoldsAllButTheDescriptions)
{
    std::istringstream in(smallDraftText());
    const Result<DraftSummary> summary = readDraftSummary(in);
    ASSERT_TRUE(summary.ok()) << summary.error();
    EXPECT_EQ(summary.value().pid, 42);
    EXPECT_EQ(summary.value().processStart, 7);
    EXPECT_EQ(summary.value().writtenAt, 100);
    EXPECT_EQ(summary.value().glyphCount, 3);
    // The last glyph byte, 255 * 5 + 4, shows that the whole table was read.
    EXPECT_EQ(summary.value().glyphs[1279], 0x7E);
    EXPECT_TRUE(summary.value().described[0]);
    EXPECT_FALSE(summary.value().described[1]);
    EXPECT_TRUE(summary.value().described[255]);

    Draft blank;
    // A pid of 0 is refused, so the otherwise blank draft needs one.
    blank.pid = 1;
    // Position 9 has a glyph and no description, position 30 a description and no glyph. Either
    // alone makes a position used, hence a count of 2.
    blank.font.setGlyph(9, {0, 0, 4, 0, 0});
    blank.font.Descriptions[30] = "x";
    std::istringstream few(writeDraft(blank));
    const Result<DraftSummary> two = readDraftSummary(few);
    ASSERT_TRUE(two.ok()) << two.error();
    EXPECT_EQ(two.value().usedCount(), 2);
    EXPECT_TRUE(two.value().isUsed(9));
    EXPECT_TRUE(two.value().isUsed(30));
    EXPECT_FALSE(two.value().isUsed(10));
}

TEST(DraftFile, ReadsAHandWrittenDraft)
{
    const Result<Draft> read = readDraft(smallDraftText());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().font.Descriptions[0], "AB");
    EXPECT_EQ(read.value().font.Descriptions[255], "Z");
    EXPECT_EQ(read.value().font.GlyphTable[1279], 0x7E);
    EXPECT_EQ(read.value().font.CurrentPosition, 1);
    EXPECT_EQ(read.value().font.GlyphCount, 3);
    EXPECT_EQ(read.value().font.SavedFlag, 0);
}

// The mark alone decides the version: the same draft without one is written as version 1.
TEST(DraftFile, AReplacedFontsDraftIsVersion2WithItsMark)
{
    Draft draft;
    draft.font.GlyphTable.fill(0x7E);
    draft.font.Descriptions[0] = "AB";
    draft.font.Descriptions[255] = "Z";
    draft.font.CurrentPosition = 1;
    draft.font.GlyphCount = 3;
    draft.pid = 42;
    draft.processStart = 7;
    draft.writtenAt = 100;
    draft.replacedBy = "Import of fonts.h";
    draft.font.SavedFlag = 0;
    std::string marked = smallDraftText();
    // 17 is the length of "QUILLGRID DRAFT 1"; the line feed after it stays.
    marked.replace(0, 17, "QUILLGRID DRAFT 2");
    // The mark's line goes between "written" and "position", the one place where the reader takes
    // it.
    marked.insert(marked.find("position"), "replaced by Import of fonts.h\n");
    EXPECT_EQ(writeDraft(draft), marked);

    const Result<Draft> read = readDraft(marked);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().replacedBy, "Import of fonts.h");
    EXPECT_EQ(read.value().font, draft.font);
    std::istringstream in(marked);
    const Result<DraftSummary> summary = readDraftSummary(in);
    ASSERT_TRUE(summary.ok()) << summary.error();
    EXPECT_EQ(summary.value().replacedBy, "Import of fonts.h");
    // A draft without a mark reads with none.
    EXPECT_EQ(readDraft(smallDraftText()).value().replacedBy, "");
}

// The reader refuses a mark with a control character such as ESC or one of 201 bytes, so the
// writer must escape and cut: a line feed becomes the four characters \x0A, and at most 200 bytes
// remain. A cut falls between characters: 199 + 2 bytes is over the limit and leaves 199, while
// 198 + 2 fits.
TEST(DraftFile, AMarkIsWrittenOnOneLineThatReadsBack)
{
    const struct
    {
        const char *name;
        // `mark` is what the writer is given, `written` what the reader must then return.
        std::string mark;
        std::string written;
    } cases[] = {
        {"controls", "Open of a\nb\x1B\x7F.qgx", "Open of a\\x0Ab\\x1B\\x7F.qgx"},
        // Kept as the reader takes them, so that a draft reads and writes back the same; the
        // listing quotes them.
        {"C1 and bidirectional controls", "Open of \xC2\x9B\xE2\x80\xAE\x9B.qgx",
         "Open of \xC2\x9B\xE2\x80\xAE\x9B.qgx"},
        {"too long", std::string(210, 'x'), std::string(200, 'x')},
        // 199 bytes, then a two-byte character across the limit: cut before it.
        {"a character across the cut", std::string(199, 'x') + "\xC3\xA9", std::string(199, 'x')},
        {"a character at the cut", std::string(198, 'x') + "\xC3\xA9",
         std::string(198, 'x') + "\xC3\xA9"},
    };
    for (const auto &row : cases) {
        const Result<Draft> read = readDraft(writeDraft(FontModel{}, 1, 0, 5, row.mark));
        ASSERT_TRUE(read.ok()) << row.name << ": " << read.error();
        EXPECT_EQ(read.value().replacedBy, row.written) << row.name;
    }
}

// One edit of smallDraftText() and the complete reason it must be refused with. Only the first
// `from` is replaced, so it has to be long enough to hit the intended place.
struct RefusedCase
{
    const char *name;
    std::string from;
    std::string to;
    const char *reason;
};

/// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    // A missing `from` fails the test at once, rather than leaving a case that quietly tests the
    // unchanged draft.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(DraftFile, RefusesWhatIsNotAWholeDraftWithAReason)
{
    // Spans several lines because a marked draft differs in two places, the version and the extra
    // line, and a case makes one replacement. The marked form stops before the mark, so each case
    // adds its own text and line feed.
    const std::string kHeader = "DRAFT 1\neditor 42 7\nwritten 100\n";
    const std::string kMarkedHeader = "DRAFT 2\neditor 42 7\nwritten 100\nreplaced by ";
    const std::string good = smallDraftText();
    // Reasons follow from where reading first goes wrong. With 1279 glyph bytes, the line feed
    // counts as the 1280th and the "d" of "descriptions" stands where a line feed is due. With a
    // length of 1 for "AB", the "B" does.
    const RefusedCase cases[] = {
        {"another file", "QUILLGRID DRAFT 1", "QUILLGRID FONT 1", "Not a Quillgrid draft"},
        {"another version", "DRAFT 1\n", "DRAFT 3\n", "A draft of an unknown version"},
        {"version 2 without its mark", "DRAFT 1\n", "DRAFT 2\n", "Expected \"replaced by\""},
        {"a mark in version 1", "written 100\n", "written 100\nreplaced by Open of a.qgx\n",
         "Expected \"position\""},
        {"an empty mark", kHeader, kMarkedHeader + "\n", "Expected \"replaced by\""},
        {"a mark with an escape", kHeader, kMarkedHeader + "Open of \x1B[2J\n",
         "A control character in \"replaced by\""},
        {"a mark with DEL", kHeader, kMarkedHeader + "Open of \x7F\n",
         "A control character in \"replaced by\""},
        {"a mark too long", kHeader, kMarkedHeader + std::string(201, 'x') + "\n",
         "A line too long"},
        {"no start time", "editor 42 7", "editor 42", "Expected \"editor\""},
        {"pid zero", "editor 42", "editor 0", "\"editor\" out of range"},
        {"signed number", "written 100", "written +100", "Bad number in \"written\""},
        {"leading zero", "written 100", "written 0100", "Bad number in \"written\""},
        {"huge number", "written 100", "written 99999999999999999999", "Bad number in \"written\""},
        {"position 256", "position 1", "position 256", "\"position\" out of range"},
        {"count 0", "count 3", "count 0", "\"count\" out of range"},
        {"count 257", "count 3", "count 257", "\"count\" out of range"},
        {"position past count", "count 3", "count 1", "The position is beyond the glyph count"},
        {"fields swapped", "position 1\ncount 3", "count 3\nposition 1", "Expected \"position\""},
        {"glyphs short", std::string(1280, '\x7E') + "\n", std::string(1279, '\x7E') + "\n",
         "No line feed after the glyphs"},
        {"description longer than the draft", "1\nZ\nend\n", "99\nZ\nend\n",
         "The draft ends in description 255"},
        {"description shorter than said", "2\nAB\n", "1\nAB\n", "No line feed after description 0"},
        {"description length with a sign", "2\nAB\n", "-2\nAB\n",
         "Bad number in \"description 0\""},
        {"no end", "end\n", "", "The draft ends early"},
        {"end without a line feed", "end\n", "end", "The draft ends early"},
        {"bytes after the end", "end\n", "end\nmore", "Bytes after the end of the draft"},
        {"a CR line end", "count 3\n", "count 3\r\n", "Bad number in \"count\""},
        {"a long header line", "written 100", "written 1" + std::string(80, '0'),
         "A line too long"},
        // It would end the description in a font file and shift every one after it.
        {"a line feed in a description", "2\nAB\n", "2\nA\n\n", "A line feed in description 0"},
        {"a line feed last", "1\nZ\nend\n", "2\nZ\n\nend\n", "A line feed in description 255"},
        {"a line feed early in a long description", "2\nAB\n",
         "40000\n\n" + std::string(39999, 'x') + "\n", "A line feed in description 0"},
        {"a description longer than a font file holds", "1\nZ\nend\n", "67107336\nZ\nend\n",
         "Description 255 is too long"},
    };
    for (const RefusedCase &refused : cases) {
        const std::string bytes = replaced(good, refused.from, refused.to);
        const Result<Draft> read = readDraft(bytes);
        EXPECT_FALSE(read.ok()) << refused.name;
        EXPECT_EQ(read.error(), refused.reason) << refused.name;
        // A list refuses it for the same reason without keeping a description.
        std::istringstream in(bytes);
        // error() is compared without a check of ok(), since an accepted draft has no such reason
        // and fails here as well.
        EXPECT_EQ(readDraftSummary(in).error(), refused.reason) << refused.name;
    }
    EXPECT_EQ(readDraft("").error(), "Not a Quillgrid draft");
    // The header up to "glyphs\n" takes 68 bytes, so the cut at 100 leaves 32 of the 1280 glyph
    // bytes.
    EXPECT_EQ(readDraft(good.substr(0, 100)).error(), "The draft ends in the glyphs");
}

} // namespace
