/*
 * Tests the binary font file against literal bytes and against itself: 255 glyphs of 5 bytes, 1275
 * in all, then one description per position, each ended by a line feed. The helpers write a model
 * to a string, make a glyph section and fill a model with stale values, so that a test can tell
 * what a read replaced from what it left. The model also holds position 255 and some editing
 * fields, which the file does not carry. Two hand-made stream buffers, one endless and one that
 * throws, check that a failed read changes nothing.
 */
#include "core/formats/quillgrid/fontfile.h"

#include "core/formats/importnotes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <vector>

using namespace quillgrid;

namespace {

// The check is non-fatal, so after a failed write the caller goes on with whatever bytes reached
// the stream.
std::string written(const FontModel &model)
{
    std::ostringstream out;
    EXPECT_TRUE(writeFontFile(out, model).ok());
    return out.str();
}

std::string glyphSection(char fill = 'g')
{
    return std::string(kGlyphSectionSize, fill);
}

/// A model that differs from a fresh one everywhere a read could touch.
FontModel usedModel()
{
    FontModel model;
    model.GlyphTable.fill(0xA5);
    model.Descriptions.fill("old");
    model.CurrentPosition = 7;
    model.GlyphCount = 9;
    model.SavedFlag = 0;
    return model;
}

// Compares the editing fields as well, so it suits reads that must change nothing. A failure is
// reported at the lines in here, so a caller that loops needs a SCOPED_TRACE to show which case
// broke.
void expectSameFont(const FontModel &a, const FontModel &b)
{
    EXPECT_EQ(a.GlyphTable, b.GlyphTable);
    EXPECT_EQ(a.Descriptions, b.Descriptions);
    EXPECT_EQ(a.CurrentPosition, b.CurrentPosition);
    EXPECT_EQ(a.GlyphCount, b.GlyphCount);
    EXPECT_EQ(a.SavedFlag, b.SavedFlag);
}

TEST(FontFileWrite, AllEmptyDescriptionsGiveGlyphsThen255LineFeeds)
{
    FontModel model;
    // The product wraps at 256 (i = 37 gives 259, stored as 3). As 7 is odd, 256 neighbouring
    // bytes all differ, so a shifted or swapped byte shows up.
    for (std::size_t i = 0; i < model.GlyphTable.size(); ++i)
        model.GlyphTable[i] = std::uint8_t(i * 7);
    const std::string bytes = written(model);
    // 255 * 5 glyph bytes and 255 line feeds make 1530. The assertion must be fatal: the loop
    // below indexes the string, and substr throws if it starts past the end.
    ASSERT_EQ(bytes.size(), 1530u);
    for (std::size_t i = 0; i < kGlyphSectionSize; ++i)
        ASSERT_EQ(std::uint8_t(bytes[i]), model.GlyphTable[i]) << "offset " << i;
    EXPECT_EQ(bytes.substr(1275), std::string(255, '\n'));
}

TEST(FontFileWrite, DescriptionAbcAtPositionZero)
{
    FontModel model;
    model.Descriptions[0] = "ABC";
    const std::string bytes = written(model);
    ASSERT_EQ(bytes.size(), 1533u);
    // The second line feed belongs to position 1, whose description is empty. Three characters
    // more than the blank font's 1530 bytes give 1533.
    EXPECT_EQ(bytes.substr(1275, 5), "\x41\x42\x43\x0A\x0A");
}

TEST(FontFileWrite, PositionTwoHundredFiftyFiveStaysInMemory)
{
    FontModel model;
    // Both the glyph and the description of position 255 are set, yet the bytes must equal those
    // of a blank font.
    model.setGlyph(255, {1, 2, 3, 4, 5});
    model.Descriptions[255] = "last";
    EXPECT_EQ(written(model), written(FontModel()));

    FontModel target = usedModel();
    std::istringstream in(written(FontModel()));
    ASSERT_TRUE(readFontFile(in, target).ok());
    // The file has no bytes for position 255, so a read may neither clear it nor overwrite it.
    EXPECT_EQ(target.glyph(255), (Glyph{0xA5, 0xA5, 0xA5, 0xA5, 0xA5}));
    EXPECT_EQ(target.Descriptions[255], "old");
}

TEST(FontFileWrite, FailingStreamIsReported)
{
    std::ostringstream out;
    // With badbit set beforehand each output operation fails, so the writer has to look at the
    // stream's state to report anything.
    out.setstate(std::ios::badbit);
    const Result<void> result = writeFontFile(out, FontModel());
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
}

TEST(FontFileRoundTrip, EveryByteValueAndHostileDescriptionsComeBackExactly)
{
    FontModel model;
    for (std::size_t i = 0; i < model.GlyphTable.size(); ++i)
        model.GlyphTable[i] = std::uint8_t(i); // every value 0 .. 255, five times over
    // The line feed is left out because it ends a description in the file and so cannot be part of
    // one. The counter is an int, as a char could not reach 256 to end the loop.
    const std::string everyByteButLineFeed = [] {
        std::string all;
        for (int b = 0; b < 256; ++b) {
            if (b != '\n')
                all.push_back(char(b));
        }
        return all;
    }();
    model.Descriptions[0] = "carriage return\r";
    // The explicit length, 3 + 1 + 6 = 10, keeps the NUL and what follows it; without it the
    // string would end at "nul".
    model.Descriptions[1] = std::string("nul\0inside", 10);
    model.Descriptions[2] = "\xE9t\xE9 (Windows-1252)";
    model.Descriptions[3] = "\xC3\x28 \xFF\xFE invalid UTF-8";
    model.Descriptions[4] = std::string(10 * 1024, 'w');
    // The literal is split because a hex escape takes every hex digit that follows: joined to
    // "BOM", \xBF would swallow the B.
    model.Descriptions[5] = std::string("\xEF\xBB\xBF") + "BOM and \xC3\xBC";
    model.Descriptions[6] = everyByteButLineFeed;
    model.Descriptions[254] = "last in the file";

    const std::string bytes = written(model);
    // Positions 7 to 253 are empty in the file but "old" in this target, so the comparison also
    // proves that empty lines clear old descriptions.
    FontModel read = usedModel();
    std::istringstream in(bytes);
    ASSERT_TRUE(readFontFile(in, read).ok());
    // Stops at 1275 bytes, not at the table's end: the last five belong to position 255, where the
    // target keeps its 0xA5.
    for (std::size_t i = 0; i < kGlyphSectionSize; ++i)
        ASSERT_EQ(read.GlyphTable[i], model.GlyphTable[i]) << "offset " << i;
    for (int p = 0; p < kFilePositions; ++p)
        EXPECT_EQ(read.Descriptions[std::size_t(p)], model.Descriptions[std::size_t(p)])
            << "position " << p;
    // The editing state is the caller's business.
    EXPECT_EQ(read.CurrentPosition, 7);
    EXPECT_EQ(read.GlyphCount, 9);
    EXPECT_EQ(read.SavedFlag, 0);
    // The two models still differ at position 255 and in the editing fields, but nothing of that
    // reaches the bytes.
    EXPECT_EQ(written(read), bytes);
}

struct ReadCase
{
    const char *name;
    std::string bytes;
    /// Descriptions 0, 1, ... expected; the rest must be empty.
    std::vector<std::string> descriptions;
};

TEST(FontFileRead, ShortAndOddEndings)
{
    std::string tenLines;
    for (int l = 0; l < 10; ++l)
        tenLines += "line " + std::to_string(l) + "\n";
    std::string all255;
    for (int l = 0; l < kFilePositions; ++l)
        all255 += "d\n";

    // Only a line feed ends a line, so a CR stays in the description, before a line feed or alone.
    // Text after the last line feed still counts as a description ("a\nb" gives "a" and "b"), and
    // an empty line reads the same as a missing one.
    const std::vector<ReadCase> cases = {
        {"glyphs only", glyphSection(), {}},
        {"ten lines",
         glyphSection() + tenLines,
         {"line 0", "line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8",
          "line 9"}},
        {"no final line feed", glyphSection() + "a\nb", {"a", "b"}},
        {"empty last line", glyphSection() + "a\n\n", {"a"}},
        {"CR LF", glyphSection() + "one\r\ntwo\r\n\r\n", {"one\r", "two\r", "\r"}},
        {"lone CR", glyphSection() + "a\rb\n", {"a\rb"}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from "old" everywhere makes the check for empty descriptions prove that
        // positions beyond the end of the text are cleared.
        FontModel model = usedModel();
        std::istringstream in(c.bytes);
        ASSERT_TRUE(readFontFile(in, model).ok());
        EXPECT_EQ(model.glyph(0), (Glyph{'g', 'g', 'g', 'g', 'g'}));
        EXPECT_EQ(model.glyph(254), (Glyph{'g', 'g', 'g', 'g', 'g'}));
        for (int p = 0; p < kFilePositions; ++p) {
            const std::size_t i = std::size_t(p);
            EXPECT_EQ(model.Descriptions[i], i < c.descriptions.size() ? c.descriptions[i] : "")
                << "position " << p;
        }
        EXPECT_EQ(model.Descriptions[255], "old");
    }
}

TEST(FontFileRead, DescriptionsThatEndEarlyAreNoted)
{
    std::string all255;
    for (int l = 0; l < kFilePositions; ++l)
        all255 += "d\n";
    // A line is counted by its line feed: 255 lines of "d\n" are 510 bytes, and cutting the last
    // one leaves 254 counted lines. The read succeeds all the same and only leaves a note.
    const struct
    {
        const char *name;
        std::string bytes;
        std::vector<std::string> notes;
    } cases[] = {
        {"whole", glyphSection() + all255, {}},
        {"glyphs only",
         glyphSection(),
         {"the file ends after 0 of its 255 description lines: the later descriptions are "
          "empty"}},
        {"no final line feed",
         glyphSection() + all255.substr(0, all255.size() - 1),
         {"the file ends after 254 of its 255 description lines: the later descriptions are "
          "empty"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The notes object is not passed to the reader, yet holds what the read noted, so it must
        // exist before the call. One per pass keeps the notes of one case out of the next.
        const ImportNotes notes;
        FontModel model;
        ASSERT_TRUE(readFontFile(std::string_view(c.bytes), model));
        EXPECT_EQ(notes.lines(), c.notes);
    }
}

TEST(FontFileRead, BytesAfterTheLastLineAreNeitherStoredNorTaken)
{
    std::string lines;
    for (int l = 0; l < kFilePositions; ++l)
        lines += std::to_string(l) + "\n";
    std::istringstream in(glyphSection() + lines + "trailing\nbytes");
    FontModel model = usedModel();
    ASSERT_TRUE(readFontFile(in, model).ok());
    EXPECT_EQ(model.Descriptions[254], "254");
    EXPECT_EQ(model.Descriptions[255], "old");
    std::string rest;
    // The next line taken from the stream must start right after the 255th line feed, so the
    // reader may not consume anything beyond it.
    std::getline(in, rest);
    EXPECT_EQ(rest, "trailing");
}

TEST(FontFileRead, FilesShorterThanTheGlyphsLeaveTheModelAlone)
{
    // Covers nothing, one byte and one byte too few (1274). The casts give the braced list a
    // single element type, which the range-based for needs.
    for (std::size_t size : {std::size_t(0), std::size_t(1), kGlyphSectionSize - 1}) {
        SCOPED_TRACE(size);
        FontModel model = usedModel();
        std::istringstream in(std::string(size, '\n'));
        const Result<void> result = readFontFile(in, model);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error(), "");
        expectSameFont(model, usedModel());
    }
}

TEST(FontFileRead, StopsAtTheByteLimit)
{
    const std::string lines(kFilePositions, '\n');
    // 1275 + 255 = 1530, the smallest complete file. Bytes after the last line do not count
    // against the limit, as reading ends before them. The text without a line feed has 23
    // characters, so a limit of 22 beyond the glyphs is one short and refuses the whole file
    // instead of cutting the description.
    const std::size_t fit = kGlyphSectionSize + lines.size();
    struct Case
    {
        std::string bytes;
        std::size_t limit;
        bool ok;
    } cases[] = {
        {glyphSection() + lines, fit, true},
        {glyphSection() + lines + "after the end", fit, true},
        {glyphSection() + "x" + lines, fit, false}, // the last line feed is one byte too far
        {glyphSection() + "no line feed at the end", kGlyphSectionSize + 23, true},
        {glyphSection() + "no line feed at the end", kGlyphSectionSize + 22, false},
        {glyphSection(), 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.size());
        SCOPED_TRACE(c.limit);
        FontModel model = usedModel();
        std::istringstream in(c.bytes);
        const Result<void> result = readFontFile(in, model, c.limit);
        EXPECT_EQ(result.ok(), c.ok) << result.error();
        if (!c.ok)
            expectSameFont(model, usedModel());
    }
}

TEST(FontFileShape, OnlyWhatTheWriterMakesIsTakenForAFontFileByTheOtherCommands)
{
    // The editor's Open takes a file that ends early or goes on; every other reading takes a
    // font file by this shape only, so that no other file passes for one.
    FontModel font;
    font.setGlyph(65, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.Descriptions[65] = "A\r";
    const std::string file = written(font);
    std::string shortLine = file;
    shortLine.pop_back();
    // A source text of exactly 255 lines after its first 1275 bytes, with tabs, CRs and escapes.
    std::string text = "/* \t\x1B[1m */\r\n";
    // The loop overshoots and the resize cuts back to exactly 1275, so size and line count both
    // match a font file and only the glyph bytes can give the text away.
    while (text.size() < kGlyphSectionSize)
        text += "const char f[] = {1, 2, 3}; \t\r\n";
    text.resize(kGlyphSectionSize);
    text += std::string(kFilePositions, '\n');
    const struct
    {
        const char *name;
        std::string bytes;
        std::string reason; ///< empty: the shape of one
    } cases[] = {
        {"written", file, ""},
        {"blank", written(FontModel()), ""},
        {"a byte more", file + "\n", "Not a font file: bytes follow its 255 description lines"},
        {"the last line feed left out", shortLine,
         "Not a font file: it ends after 254 of its 255 description lines"},
        {"glyphs alone", file.substr(0, kGlyphSectionSize),
         "Not a font file: it ends after 0 of its 255 description lines"},
        {"text", text, "Not a font file: its 1275 bytes of glyphs are text"},
        {"short", std::string(100, '\0'),
         "Too short for a font file: 100 bytes, where the glyphs alone take 1275"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> shape = checkFontFileShape(c.bytes);
        EXPECT_EQ(shape.error(), c.reason);
        // The registered format must refuse with the same reason as the shape check; an accepted
        // file has an empty error.
        const Result<FontModel> read = fontFileFormat().read(c.bytes, {});
        EXPECT_EQ(read.error(), c.reason);
        if (c.reason.empty())
            EXPECT_TRUE(read.value().Descriptions ==
                        (c.bytes == file ? font : FontModel()).Descriptions);
    }
}

/// An endless source of one byte, as a FIFO or /dev/zero would be.
class EndlessBuffer : public std::streambuf
{
public:
    explicit EndlessBuffer(char byte) : mChunk(64 * 1024, byte) {}

protected:
    int_type underflow() override
    {
        // Hands out the same chunk again each time it is used up, so the source never reports its
        // end and memory use stays constant.
        setg(mChunk.data(), mChunk.data(), mChunk.data() + mChunk.size());
        // The conversion keeps a byte of 0xFF from being mistaken for end of file, which a
        // negative char could be.
        return traits_type::to_int_type(mChunk.front());
    }

private:
    std::string mChunk;
};

TEST(FontFileRead, EndlessInputEndsWithAnErrorAtTheDefaultBound)
{
    // Without a line feed, everything after the glyphs is one description that never ends, so only
    // the byte limit can stop the read. The buffer is declared before the stream, which keeps a
    // pointer to it.
    EndlessBuffer endless('x');
    std::istream in(&endless);
    FontModel model = usedModel();
    const Result<void> result = readFontFile(in, model);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find(std::to_string(kInputByteLimit)), std::string::npos)
        << result.error();
    expectSameFont(model, usedModel());
}

/// A source that fails after the glyph section, as a file on a vanishing drive would.
class FailingBuffer : public std::streambuf
{
public:
    FailingBuffer() : mGlyphs(glyphSection() + "half a li")
    {
        // Makes all 1284 bytes readable at once; underflow is called only when they are used up,
        // in the middle of the first description.
        setg(mGlyphs.data(), mGlyphs.data(), mGlyphs.data() + mGlyphs.size());
    }

protected:
    // The input functions of an istream catch this and set badbit. A reader that took it for the
    // end of the file would accept the text, since a file may end without a line feed.
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string mGlyphs;
};

TEST(FontFileRead, ReadErrorLeavesTheModelAlone)
{
    FailingBuffer failing;
    std::istream in(&failing);
    FontModel model = usedModel();
    EXPECT_FALSE(readFontFile(in, model).ok());
    expectSameFont(model, usedModel());
}

} // namespace
