// The glyph forms and boxes chosen by hand: a hand-drawn font encoded in every form, box and
// word size by the layouts' own definitions, and the numbers no box holds.
#include "core/formats/formatregistry.h"
#include "core/formats/sourcetables/sourcetable.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace quillgrid;

namespace {

// Drawn in the whole 5 x 8 cell; a box takes its top left. Lit corners and lopsided shapes
// show a mirrored bit order or a shifted bit.
const char *const kDrawn[][8] = {
    {"#...#", ".#.#.", "..#..", ".#.#.", "#...#", "##..#", "#.#.#", "#..##"},
    {"##...", "#.#..", "#..#.", "#...#", "###..", ".....", "#.#.#", ".#.#."},
    {"....#", ".....", ".....", ".....", ".....", ".....", ".....", "#...."},
};

// Rows and columns count from the drawing's top left corner, so a box stays inside kDrawn only up
// to width 5 and height 8.
struct Box
{
    int width;
    int height;
};

// Takes the column before the row, but kDrawn is indexed by row first. Nothing checks the range:
// callers keep column below 5 and row below 8.
bool lit(std::size_t g, int column, int row)
{
    return kDrawn[g][row][column] == '#';
}

/// The numbers of glyph `g` in `form`, as the form is defined: a number a column or a row, or
/// the pixels row by row across numbers, each glyph from a number of its own.
std::vector<unsigned> encode(std::size_t g, const std::string &form, Box box, int word)
{
    std::vector<unsigned> numbers;
    if (form == "columns" || form == "columns-msb") {
        for (int c = 0; c < box.width; ++c) {
            unsigned v = 0;
            for (int r = 0; r < box.height; ++r) {
                // In "columns" the top row is bit 0; in "columns-msb" it is the highest bit of the
                // word, so a short column leaves the low bits clear. Column 0 of the first glyph
                // is lit in rows 0 and 4 to 7: with height 8 and word 8 that is 241 in "columns"
                // and 143 in "columns-msb".
                if (lit(g, c, r))
                    v |= 1U << (form == "columns" ? r : word - 1 - r);
            }
            numbers.push_back(v);
        }
    } else if (form.rfind("rows", 0) == 0) {
        for (int r = 0; r < box.height; ++r) {
            unsigned v = 0;
            for (int c = 0; c < box.width; ++c) {
                // "rows" puts the box's last column in bit 0, "rows-msb" puts column 0 in the
                // word's highest bit, and "rows-lsb" puts column 0 in bit 0. The top row "##..."
                // of the second glyph at width 5 and word 8 becomes 24, 192 and 3. Only "rows-msb"
                // depends on the word size.
                const int bit = form == "rows"       ? box.width - 1 - c
                                : form == "rows-msb" ? word - 1 - c
                                                     : c;
                if (lit(g, c, r))
                    v |= 1U << bit;
            }
            numbers.push_back(v);
        }
    } else {
        // Starting as if a number were full makes the first pixel open one. As the counter is
        // local to the call, a glyph never shares a number with the one before it: 5 x 7 pixels in
        // bytes take five numbers, the last holding three pixels.
        int used = word;
        for (int r = 0; r < box.height; ++r) {
            for (int c = 0; c < box.width; ++c) {
                if (used == word) {
                    numbers.push_back(0);
                    used = 0;
                }
                // Pixels fill a number from its highest bit down in "stream-msb" and from bit 0 up
                // in the other form. Bits left after the last pixel stay 0.
                if (lit(g, c, r))
                    numbers.back() |= 1U << (form == "stream-msb" ? word - 1 - used : used);
                ++used;
            }
        }
    }
    return numbers;
}

using FormCase = std::tuple<const char *, Box, int>;

class EveryForm : public testing::TestWithParam<FormCase>
{};

// Builds the expected font straight from the drawing and the source text through encode(), so the
// reader is checked against a second, independent path to the same pixels.
TEST_P(EveryForm, ReadsBackToTheDrawnGlyphsAtTheirPositions)
{
    const auto [form, box, word] = GetParam();
    FontModel expected;
    std::string source = "const uint" + std::to_string(word) + "_t font[] = {\n";
    std::string bytes;
    for (std::size_t g = 0; g < std::size(kDrawn); ++g) {
        // The model keeps a byte a column with the top row in bit 0, whatever the form. Pixels
        // outside the box stay 0, so a reader that lets neighbouring bits in fails.
        Glyph glyph{};
        for (int c = 0; c < box.width; ++c) {
            for (int r = 0; r < box.height; ++r) {
                if (lit(g, c, r))
                    glyph[std::size_t(c)] |= std::uint8_t(1U << r);
            }
        }
        // Codes start at 40 to match the "first" option below; the three glyphs must land on 40,
        // 41 and 42.
        expected.setGlyph(40 + int(g), glyph);
        for (const unsigned v : encode(g, form, box, word)) {
            source += "  " + std::to_string(v) + ",";
            // The cast keeps only the low eight bits, which loses nothing at word 8, the one size
            // for which these bytes are read.
            bytes += char(v);
        }
        source += "\n";
    }
    source += "};\n";
    SCOPED_TRACE(source);
    OptionValues options = {{"layout", form},
                            {"width", std::to_string(box.width)},
                            {"height", std::to_string(box.height)},
                            {"first", "40"}};
    // Word 8 is left unsaid, so those cases also prove that it is the default.
    if (word == 16)
        options["word"] = "16";
    const Result<FontModel> read = readSourceTable(source, options, SourceLanguage::C);
    ASSERT_TRUE(read) << read.error();
    // Whole tables are compared, so a glyph written to a wrong position fails as well as a wrong
    // pixel.
    EXPECT_EQ(read.value().GlyphTable, expected.GlyphTable);
    // The raw format takes the same numbers as plain bytes, and must give the same font as the C
    // text did.
    if (word == 8) {
        options.erase("word");
        const Result<FontModel> raw = findFormat("raw")->read(bytes, options);
        ASSERT_TRUE(raw) << raw.error();
        EXPECT_EQ(raw.value().GlyphTable, expected.GlyphTable);
    }
}

// Seven forms, five boxes and two word sizes make 70 cases. The boxes differ in how a stream ends:
// 4 x 6 is 24 bits, exactly three bytes but one and a half 16-bit words, while 3 x 5 leaves one
// spare bit at either size.
INSTANTIATE_TEST_SUITE_P(Layouts, EveryForm,
                         testing::Combine(testing::Values("columns", "columns-msb", "rows",
                                                          "rows-msb", "rows-lsb", "stream-msb",
                                                          "stream-lsb"),
                                          testing::Values(Box{5, 8}, Box{5, 7}, Box{4, 6},
                                                          Box{3, 5}, Box{3, 8}),
                                          testing::Values(8, 16)));

// Each entry must fail with exactly its message, so rewording an error in the reader means
// changing it here too.
TEST(TableLayout, RefusesNumbersNoBoxHolds)
{
    struct Refusal
    {
        OptionValues options;
        std::string source;
        std::string reason;
    };
    // Options left out take their defaults, width 5, height 8 and word 8, which is why 300 is
    // refused even in a short array. The limits follow from the box: a row of 4 pixels holds at
    // most 15, or bits 15 to 12 when it hangs from the top of a 16-bit word, so 0x0800, bit 11, is
    // outside. A 4 x 5 stream has 20 pixels, so its second word may use bits 0 to 3 and 0x0010 is
    // one too far.
    const Refusal refusals[] = {
        {{{"layout", "rows"}, {"width", "4"}},
         "char f[] = {0, 1, 2, 3, 4,\n 5, 16, 0};",
         "line 2: 16 is above 15, wider than a row of 4 pixels"},
        {{{"layout", "rows-lsb"}, {"width", "3"}, {"height", "5"}},
         "char f[] = {1, 2, 4, 8, 1};",
         "line 1: 8 is above 7, wider than a row of 3 pixels"},
        {{{"layout", "rows-msb"}, {"width", "4"}, {"word", "16"}},
         "short f[] = {0x8000, 0x1000, 0, 0, 0, 0, 0, 0x0800};",
         "line 1: 2048 has bits below bit 12, outside a row of 4 pixels from bit 15"},
        {{{"layout", "columns"}, {"height", "7"}},
         "char f[] = {1, 2, 128, 4, 5};",
         "line 1: 128 is above 127, taller than a column of 7 pixels"},
        {{{"layout", "columns"}, {"word", "16"}},
         "short f[] = {1, 2, 256, 4, 5};",
         "line 1: 256 is above 255, taller than a column of 8 pixels"},
        {{{"layout", "columns-msb"}, {"width", "4"}, {"height", "6"}},
         "char f[] = {0x80, 0x02, 0, 0};",
         "line 1: 2 has bits below bit 2, outside a column of 6 pixels from bit 7"},
        // 5 x 7 is 35 bits: the last five of five bytes are no pixels.
        {{{"layout", "stream-msb"}, {"height", "7"}},
         "char f[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xE1};",
         "line 1: 225 has bits past the 5 x 7 pixels of its glyph"},
        {{{"layout", "stream-lsb"}, {"width", "4"}, {"height", "5"}, {"word", "16"}},
         "short f[] = {0xFFFF, 0x0010};",
         "line 1: 16 has bits past the 4 x 5 pixels of its glyph"},
        {{{"layout", "stream-msb"}, {"width", "4"}, {"height", "6"}},
         "char f[] = {0x4A, 0xEA, 0xA0, 0xCA};",
         "line 1: 4 numbers are not whole glyphs of 3 numbers of 4 x 6 pixels"},
        {{{"layout", "rows-lsb"}, {"height", "6"}},
         "char f[] = {1, 2, 3, 4, 5, 6, 7};",
         "line 1: 7 numbers are not whole glyphs of 6 rows"},
        {{{"layout", "rows"}}, "short f[] = {0, 1, 2, 300, 0, 0, 0, 0};",
         "line 1: 300 is above 255"},
        {{{"layout", "rows"}, {"width", "6"}}, "char f[] = {1, 2, 3, 4, 5};",
         "--width: Value 6 not in range 3 to 5"},
        {{{"layout", "rows"}, {"height", "4"}}, "char f[] = {1, 2, 3, 4, 5};",
         "--height: Value 4 not in range 5 to 8"},
        {{{"layout", "rows"}, {"word", "12"}}, "char f[] = {1, 2, 3, 4, 5};",
         "--word: not one of its choices"},
        {{{"width", "4"}}, "char f[] = {1, 2, 3, 4, 5};",
         "--width, --height and --word choose the box of a --layout other than auto"},
        {{{"layout", "columns6"}, {"height", "7"}}, "char f[] = {1, 2, 3, 4, 5, 0};",
         "--width, --height and --word choose the box of a --layout other than columns6"},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.source);
        const Result<FontModel> read =
            readSourceTable(refusal.source, refusal.options, SourceLanguage::C);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), refusal.reason);
    }
    // The length is passed because the data holds zero bytes, at which a plain C string would end.
    // The bytes are those of the "columns-msb" refusal above, but raw input has no lines, so the
    // message names the byte's offset, counted from 0.
    const Result<FontModel> raw = findFormat("raw")->read(
        std::string("\x80\x02\x00\x00", 4),
        {{"layout", "columns-msb"}, {"width", "4"}, {"height", "6"}});
    ASSERT_FALSE(raw);
    EXPECT_EQ(raw.error(), "byte 1: 2 has bits below bit 2, outside a column of 6 pixels from bit 7");
}

} // namespace
