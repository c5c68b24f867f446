// The first glyph's code from what the file says: fixtures in the shapes real font tables take,
// drawn by hand (handfonts.h), read without --first.
#include "core/formats/firstcode/firstcode.h"
#include "core/formats/firstcode/glyphcomment.h"
#include "core/formats/firstcode/shapematch.h"
#include "core/formats/fontimport.h"
#include "core/formats/importnotes.h"

#include "handfonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

// Each byte is one column and bit 0 is the top row. 0x7E lights rows 1 to 6 for the legs, and 0x11
// lights rows 0 and 4 for the roof and the bar.
const Glyph kSquareA = {0x7E, 0x11, 0x11, 0x11, 0x7E};
const Glyph kSquareSmallA = {0x20, 0x54, 0x54, 0x54, 0x78};
// Three columns wide and five rows tall: 0x1E lights rows 1 to 4, 0x05 lights rows 0 and 2, and
// the last two columns stay blank.
const Glyph kTinyA = {0x1E, 0x05, 0x1E, 0x00, 0x00};
// This wording appears in the notes of the three fixtures that run from 32 to 126.
// block-comments.c spells out its own, since its 58 glyphs run from 65 to 122 and hold no digits
// to count.
const std::string kSquareShapes =
    "13 of 26 capitals, 19 of 26 small letters and 6 of 10 digits look right";

// Reads the whole file in binary, so line ends reach the importer unchanged. A name that cannot be
// opened gives an empty string rather than a failure here, so a wrong path shows only in the
// checks that follow.
std::string fixture(const std::string &name)
{
    std::ifstream in(std::string(FIRSTCODE_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(FirstCode, TakesTheCodeTheFileGivesAndSaysWhy)
{
    const struct
    {
        const char *file;
        // The code at which to look, not the index in the file's table. In block-comments.c, 97 is
        // reached by the glyph at index 32, as 65 + 32 = 97. Where the table is kept at 0,
        // position 0 holds its first glyph.
        int position;
        Glyph glyph;
        std::string description;
        // The full list of notes in order, so an extra note fails too. An empty list does not mean
        // that the table stayed at 0: tiny-capitals.asm is placed at 65 without a note.
        std::vector<std::string> notes;
    } cases[] = {
        {"arduino-font5x7.h",
         65,
         kSquareA,
         "A",
         {"glyphs from 32: FONT_FIRST is 0x20; the comments name 95 glyphs' characters; " +
          kSquareShapes + "; 95 glyphs, as many as from 32 to 126"}},
        {"shapes-only.c",
         65,
         kSquareA,
         "",
         {"glyphs from 32: " + kSquareShapes + "; 95 glyphs, as many as from 32 to 126"}},
        {"block-comments.c",
         97,
         kSquareSmallA,
         "a",
         {"glyphs from 65: the comments name 58 glyphs' characters; 13 of 26 capitals and 19 of "
          "26 small letters look right"}},
        {"decimal-comments.c",
         65,
         kSquareA,
         "65",
         {"glyphs from 48: the comments number the glyphs from 48"}},
        {"tiny-capitals.asm", 65, kTinyA, "0x41", {}},
        {"badge_font.py",
         65,
         kSquareA,
         "A",
         {"glyphs from 32: the comments name 95 glyphs' characters; " + kSquareShapes +
          "; 95 glyphs, as many as from 32 to 126"}},
        // Kept at 0, as today: evidence that disagrees, and tables that are no letters.
        {"conflicting.h",
         0,
         kSquareA,
         "A",
         {"glyphs left from 0, as the evidence disagrees: FONT_FIRST is 0x20 (from 32); the "
          "comments name 26 glyphs' characters (from 65)"}},
        {"random.c", 0, {220, 4, 101, 170, 31}, "", {}},
        {"one-column-off.c", 0, {0x00, 0x00, 0x00, 0x00, 0x00}, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The notes are not passed to importFont, so the object must exist before the call and is
        // read after it. A new one for each case keeps the notes of earlier files out of the
        // comparison.
        const ImportNotes notes;
        const Result<FontModel> font = importFont(fixture(c.file), c.file);
        // A failed ASSERT leaves the whole test, not just this case, so value() below is reached
        // only with a font, and the later files are then not tried.
        ASSERT_TRUE(font) << font.error();
        EXPECT_EQ(font.value().glyph(c.position), c.glyph);
        EXPECT_EQ(font.value().Descriptions[std::size_t(c.position)], c.description);
        EXPECT_EQ(notes.lines(), c.notes);
    }
}

TEST(FirstCode, FirstGivenWinsOverTheEvidence)
{
    const ImportNotes notes;
    const Result<FontModel> font =
        importFont(fixture("arduino-font5x7.h"), "arduino-font5x7.h", {{"first", "0"}});
    ASSERT_TRUE(font) << font.error();
    // The same file is placed from 32 when nothing is given. From 0, the 'A' lands at its index in
    // the table, 65 - 32 = 33.
    EXPECT_EQ(font.value().glyph(33), kSquareA);
    EXPECT_TRUE(notes.lines().empty());
}

// One table to generate and one glyph to find in it. The font is held by pointer, so the vector it
// points to must outlive the parameters.
struct DrawnTable
{
    const char *title;
    const std::vector<DrawnGlyph> *font;
    const char *extension;
    int first;
    int last;
    /// A glyph the table must place, drawn at `position`.
    int position;
    // The glyph as it should be imported, that is, after the move by `right` and `down`, which is
    // why the moved case cannot reuse kTinyA.
    Glyph glyph;
    /// Pixels the whole font is moved right and down in the cell.
    int right = 0;
    int down = 0;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of DrawnTable. Without it the parameter would be printed as raw bytes.
void PrintTo(const DrawnTable &table, std::ostream *out)
{
    *out << table.title;
}

// Adds nothing to its base: it ties the TEST_P body to the parameters of the suite instantiated
// under the same name.
class DrawnTables : public testing::TestWithParam<DrawnTable>
{
};

/// The table of `font` from `first` to `last` as a file of `extension` writes it: one glyph a
/// line, no comment, no constant.
std::string tableText(const DrawnTable &table)
{
    const std::string extension = table.extension;
    // Any extension other than .c and .py is written as assembler, with a label in place of an
    // opening bracket.
    std::string text = extension == ".c"    ? "const unsigned char font[] = {\n"
                       : extension == ".py" ? "FONT = bytes([\n"
                                            : "font:\n";
    for (int code = table.first; code <= table.last; ++code) {
        Glyph glyph{};
        const Glyph drawn = drawnGlyph(*table.font, code);
        // Moving right stops at the cell's edge, so columns pushed past it are dropped. Moving
        // down is a left shift, as bit 0 is the top row, and the cast to a byte drops rows pushed
        // past the bottom.
        for (int c = 0; c + table.right < kGlyphColumns; ++c)
            glyph[std::size_t(c + table.right)] = std::uint8_t(drawn[std::size_t(c)] << table.down);
        text += extension == ".asm" ? "    .db " : "    ";
        for (std::size_t c = 0; c < glyph.size(); ++c) {
            char number[8];
            std::snprintf(number, sizeof number, "0x%02X", glyph[c]);
            // In .c and .py the list runs on over the lines, so each number takes a comma, the
            // last one included. In assembler each .db line stands alone and must not end in one.
            text += std::string(number) + (c + 1 < glyph.size() || extension != ".asm" ? ", " : "");
        }
        text += "\n";
    }
    // Assembler has nothing to close, so its text ends after the last glyph.
    return text + (extension == ".c" ? "};\n" : extension == ".py" ? "])\n" : "");
}

// With no comments, constants or `first` option in the text, only the shapes and the number of
// glyphs can tell where the table starts.
TEST_P(DrawnTables, ShapesAlonePlaceTheGlyphsAtTheirCodes)
{
    const DrawnTable &table = GetParam();
    const std::string file = std::string("font") + table.extension;
    const Result<FontModel> font = importFont(tableText(table), file);
    ASSERT_TRUE(font) << font.error();
    EXPECT_EQ(font.value().glyph(table.position), table.glyph);
    // Each table here starts at 32 or later, so position 0 must stay blank. A table left from 0
    // would put its first glyph there.
    EXPECT_EQ(font.value().glyph(0), Glyph{});
}

// The titles become part of the test names, so they must be unique and hold only letters, digits
// and underscores. In the moved case each column of kTinyA shifts by two rows, 0x1E to 0x78 and
// 0x05 to 0x14, and starts at column 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnTables,
    testing::Values(
        DrawnTable{"SquareFrom32", &kSquareFont, ".c", 32, 126, 65, kSquareA},
        DrawnTable{"SquareFrom33", &kSquareFont, ".c", 33, 126, 65, kSquareA},
        DrawnTable{"SquareFrom48", &kSquareFont, ".asm", 48, 122, 65, kSquareA},
        DrawnTable{"SquareFrom65", &kSquareFont, ".py", 65, 122, 97, kSquareSmallA},
        DrawnTable{"SquareFrom97", &kSquareFont, ".c", 97, 122, 97, kSquareSmallA},
        DrawnTable{"TinyFrom65", &kTinyFont, ".asm", 65, 90, 65, kTinyA},
        DrawnTable{"TinyFrom48", &kTinyFont, ".c", 48, 90, 65, kTinyA},
        // At the far corner of the cell that the 4 x 6 letters can take.
        DrawnTable{
            "TinyMovedFrom65", &kTinyFont, ".c", 65, 90, 65, {0x00, 0x78, 0x14, 0x78, 0x00}, 1, 2}),
    [](const testing::TestParamInfo<DrawnTable> &info) { return std::string(info.param.title); });

TEST(ShapeMatch, ATableOneColumnOffOrOfNoLettersIsNoEvidence)
{
    std::vector<Glyph> square;
    for (int code = 32; code <= 126; ++code)
        square.push_back(drawnGlyph(kSquareFont, code));
    // These are all the ways to misalign glyphs of five columns; an offset of 5 would be a whole
    // glyph and line up again.
    for (const int offset : {1, 2, 3, 4}) {
        SCOPED_TRACE(offset);
        std::vector<std::uint8_t> columns;
        for (const Glyph &glyph : square)
            columns.insert(columns.end(), glyph.begin(), glyph.end());
        std::vector<Glyph> shifted(square.size());
        // Treats the font as one run of columns and starts reading `offset` columns late. With
        // offset 1, the first glyph gets columns 1 to 4 of the space and column 0 of '!'. The last
        // `offset` columns of the final glyph have no source and stay 0.
        for (std::size_t k = 0; k + std::size_t(offset) < columns.size(); ++k)
            shifted[k / 5][k % 5] = columns[k + std::size_t(offset)];
        const std::optional<ShapeEvidence> evidence = shapeEvidence(shifted);
        // Weak evidence is as acceptable as none. The message is evaluated only when the check
        // fails, and then `evidence` holds a value, so the dereference is valid.
        EXPECT_FALSE(evidence && evidence->strong()) << evidence->text();
    }
    // Sixteen icons, and a sine table's numbers as glyphs.
    std::vector<Glyph> sine;
    // The first column stays within 128 to 254, since k * 7 % 127 is below 127. The products k *
    // 13 and k * k outgrow a byte and wrap, for example 20 * 13 = 260 to 4.
    for (int k = 0; k < 95; ++k)
        sine.push_back({std::uint8_t(128 + k * 7 % 127), std::uint8_t(k * 13), std::uint8_t(k),
                        std::uint8_t(255 - k), std::uint8_t(k * k)});
    const std::optional<ShapeEvidence> evidence = shapeEvidence(sine);
    EXPECT_FALSE(evidence && evidence->strong());
    // Stricter than the checks above: blank glyphs must give no evidence object at all, not merely
    // a weak one.
    EXPECT_FALSE(shapeEvidence(std::vector<Glyph>(96, Glyph{})));
}

TEST(ShapeMatch, StrongEvidenceNeedsEnoughLettersAndAClearWin)
{
    // Small letters are not set here, so they keep the struct's defaults, and the cases turn on
    // capitals and digits alone.
    const auto evidence = [](int votes, int runnerUp, int capitals, int capitalsRecognised,
                             int digits, int digitsRecognised) {
        ShapeEvidence e;
        e.votes = votes;
        e.runnerUp = runnerUp;
        e.capitals = capitals;
        e.capitalsRecognised = capitalsRecognised;
        e.digits = digits;
        e.digitsRecognised = digitsRecognised;
        return e;
    };
    // The votes are exactly twice the runner-up's here, which is still enough; with 11 against 20
    // below it is not. One capital fewer gives 15 of 26, about 58 %, and fails.
    EXPECT_TRUE(evidence(20, 10, 26, 16, 0, 0).strong()); // 16 of 26 is 60 %
    EXPECT_FALSE(evidence(20, 10, 26, 15, 0, 0).strong());
    EXPECT_FALSE(evidence(20, 11, 26, 20, 0, 0).strong()); // not twice the next
    EXPECT_TRUE(evidence(8, 0, 0, 0, 10, 8).strong());     // digits only: 8 of 10
    EXPECT_FALSE(evidence(7, 0, 0, 0, 10, 7).strong());
    EXPECT_FALSE(evidence(7, 0, 10, 7, 0, 0).strong());   // 7 of 10, though 70 %
    // Twenty recognised characters are enough even at a low share: 20 of the 36 set here is about
    // 56 %. The next line takes one away and fails.
    EXPECT_TRUE(evidence(20, 0, 26, 20, 10, 0).strong()); // 20 of 62, not 60 %
    EXPECT_FALSE(evidence(20, 0, 26, 19, 10, 0).strong());
    // Only the kinds that the table holds are named, so small letters do not appear in the text.
    EXPECT_EQ(evidence(20, 0, 26, 20, 10, 9).text(),
              "20 of 26 capitals and 9 of 10 digits look right");
}

TEST(GlyphComment, NamesTheCharacterOrTheNumberAndDropsTheQuotes)
{
    const struct
    {
        std::string comment;
        // The character's code as an int. A bare digit such as "7" counts as a number and not as a
        // character, while "0x41 'A' capital" gives both.
        std::optional<int> character;
        std::optional<int> number;
        // Quotes are dropped, with any spaces around them, only when the quoted character is the
        // whole comment. Otherwise the text is kept exactly, so " A " keeps its spaces.
        std::string description;
    } cases[] = {
        {" 'A'", 'A', std::nullopt, "A"},
        {"\"A\" ", 'A', std::nullopt, "A"},
        {"'\\''", '\'', std::nullopt, "'"},
        {"'\\\\'", '\\', std::nullopt, "\\"},
        {"' '", ' ', std::nullopt, " "},
        {"0x41 'A' capital", 'A', 0x41, "0x41 'A' capital"},
        {" A ", 'A', std::nullopt, " A "},
        {"7", std::nullopt, 7, "7"},
        {"65", std::nullopt, 65, "65"},
        {"41h", std::nullopt, 0x41, "41h"},
        {"$41: A", std::nullopt, 0x41, "$41: A"},
        {"it's a 5x7 font", std::nullopt, std::nullopt, "it's a 5x7 font"},
        {"code 300", std::nullopt, std::nullopt, "code 300"},
        {"''", std::nullopt, std::nullopt, "''"},
        {"rock'n'roll", std::nullopt, std::nullopt, "rock'n'roll"},
        {"'AB'", std::nullopt, std::nullopt, "'AB'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(commentCharacter(c.comment), c.character);
        EXPECT_EQ(commentNumber(c.comment), c.number);
        EXPECT_EQ(unquotedDescription(c.comment), c.description);
    }
}

TEST(NamedFirstCodes, TakesConstantsThatNameTheFirstCodeOnly)
{
    const struct
    {
        std::string text;
        // In the order found. The written form keeps the quotes of a character but loses enclosing
        // brackets, so `(0x21)` is listed as 0x21. An empty list means that every line of the text
        // must be passed over.
        std::vector<std::string> named; // "NAME written value"
    } cases[] = {
        {"#define FONT_FIRST 0x20\n#define FONT_LAST 0x7E\n", {"FONT_FIRST 0x20 32"}},
        {"#define FIRST_CHAR ' ' // space\n", {"FIRST_CHAR ' ' 32"}},
        {"static const uint8_t first = 32;\n", {"first 32 32"}},
        {"enum { kFirstGlyph = (0x21), kCount = 94 };\n", {"kFirstGlyph 0x21 33"}},
        {"FIRST_CHAR equ 20h ; space\n", {"FIRST_CHAR 20h 32"}},
        {"    .equ ASCII_OFFSET, 32\n", {"ASCII_OFFSET 32 32"}},
        {"#define CHAR_START 48\n", {"CHAR_START 48 48"}},
        // Not a first code: rows, sizes, other words, expressions, comparisons and calls.
        {"#define FIRST_ROW 2\n#define FONT_FIRST_LINE 1\nint lastChar = 126;\n", {}},
        {"#define START 1\n#define OFFSET_X 3\n", {}},
        {"#define FONT_FIRST (0x20 + 1)\nif (first == 32) {}\nfirst = 300;\n", {}},
        {"uint8_t first = getFirst(32);\nFIRST_CHAR 32\n", {}},
        {"#define FONT_FIRST 0x20 + 1\n#define FIRST_CHAR ((32)\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> named;
        for (const NamedFirstCode &name : namedFirstCodes(c.text))
            named.push_back(name.name + " " + name.written + " " + std::to_string(name.value));
        EXPECT_EQ(named, c.named);
    }
}

TEST(FirstCode, CommentsAndConstantsDecideOnlyWhenTheyAgree)
{
    // The views point into string literals, which live as long as the program, so they stay valid
    // after the initializer list is gone.
    const auto comments = [](std::initializer_list<const char *> texts) {
        return std::vector<std::string_view>(texts.begin(), texts.end());
    };
    const struct
    {
        const char *title;
        std::vector<std::string_view> comments;
        std::vector<NamedFirstCode> names;
        // The number of glyphs in the table, which may exceed the number of comments. It is
        // evidence itself: 95 glyphs from 32 end at 126, but from 33 they would end at 127, so
        // that note leaves the count out.
        std::size_t count;
        // Each comment votes for its character minus its index. A 'Z' at index 5 votes for 90 - 5
        // = 85 against 65 from the others: one such stray in ten is tolerated, two are not.
        // Numbers rising by one in 6 of 7 steps are too few as well.
        std::optional<int> first;
        // Empty when there is too little evidence. When sources contradict each other, no code is
        // chosen but the note still names both sides. A constant of 200 is ignored for 95 glyphs,
        // as 200 + 95 runs past 256.
        std::string note;
    } cases[] = {
        {"three characters",
         comments({"'A'", "'B'", "'C'"}),
         {},
         3,
         65,
         "glyphs from 65: the comments name 3 glyphs' characters"},
        {"two are too few", comments({"'A'", "'B'"}), {}, 2, std::nullopt, ""},
        {"9 of 10 agree",
         comments({"'A'", "'B'", "'C'", "'D'", "'E'", "'Z'", "'G'", "'H'", "'I'", "'J'"}),
         {},
         10,
         65,
         "glyphs from 65: the comments name 9 glyphs' characters"},
        {"8 of 10 agree",
         comments({"'A'", "'B'", "'C'", "'D'", "'E'", "'Z'", "'Z'", "'H'", "'I'", "'J'"}),
         {},
         10,
         std::nullopt,
         ""},
        {"numbers rising by one",
         comments({"10", "11", "12", "13", "14"}),
         {},
         5,
         10,
         "glyphs from 10: the comments number the glyphs from 10"},
        {"numbers rising by one 6 times in 7",
         comments({"10", "11", "12", "13", "20", "21", "22", "23"}),
         {},
         8,
         std::nullopt,
         ""},
        {"a constant that does not fit is no evidence",
         comments({"' '", "'!'", "'\"'"}),
         {{"FONT_FIRST", "200", 200}},
         95,
         32,
         "glyphs from 32: the comments name 3 glyphs' characters; 95 glyphs, as many as from 32 "
         "to 126"},
        {"95 glyphs from 33",
         comments({"'!'", "'\"'", "'#'"}),
         {},
         95,
         33,
         "glyphs from 33: the comments name 3 glyphs' characters"},
        {"a constant against the comments",
         comments({"'A'", "'B'", "'C'"}),
         {{"FIRST_CHAR", "' '", 32}},
         3,
         std::nullopt,
         "glyphs left from 0, as the evidence disagrees: FIRST_CHAR is ' ' (from 32); the "
         "comments name 3 glyphs' characters (from 65)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string_view> all = c.comments;
        // Pads with empty comments up to one for each glyph. A count below the number of comments
        // would cut some off instead.
        all.resize(c.count);
        // Blank glyphs offer no shapes to recognise, so the decision rests on the comments, the
        // constants and the count.
        const FirstCodeDecision decision =
            decideFirstCode(std::vector<Glyph>(c.count, Glyph{}), all, c.names, 0);
        EXPECT_EQ(decision.first, c.first);
        EXPECT_EQ(decision.note, c.note);
    }
}

} // namespace
