// The LCD module picture, pixel by pixel: margin, cells, the gaps between them, line wrap;
// the graphic displays' text, six pixels a character and eight a line.
#include "core/formats/pictures/lcdpanel.h"

#include "core/formats/pictures/graphicpanel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace quillgrid;

namespace quillgrid {
// GoogleTest finds this printer by argument-dependent lookup, so it stands in the named namespace
// and not in the anonymous one below. The casts to int print each channel as a number; a
// byte-sized type would come out as a character.
void PrintTo(const Rgb &colour, std::ostream *out)
{
    *out << '(' << int(colour.red) << ", " << int(colour.green) << ", " << int(colour.blue) << ')';
}
} // namespace quillgrid

namespace {

// Positions 1 and 255, the last, light every dot; position 2 only its top-left dot.
FontModel twoGlyphs()
{
    // Each glyph is five bytes, one per column from the left, with bit 0 as the top dot. So {0x01,
    // 0, 0, 0, 0} is the top-left dot alone, and 0xFF is a column of eight lit dots.
    FontModel font;
    font.setGlyph(1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    font.setGlyph(2, {0x01, 0x00, 0x00, 0x00, 0x00});
    font.setGlyph(255, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    return font;
}

// The colours of the green look, which most pixel tests draw with. They must agree with the
// "green" row in LooksColourGlassAndDots.
const Rgb kGlass{150, 180, 40};
const Rgb kUnlit{138, 168, 34};
const Rgb kLit{36, 52, 18};

// ASSERT_NE cannot be used here because it returns void. An unknown name is therefore reported as
// a failure, and the first module stands in so that the reference is still valid.
const LcdModule &module(const char *name)
{
    const LcdModule *found = findLcdModule(name);
    EXPECT_NE(found, nullptr) << name;
    return found ? *found : lcdModules().front();
}

const LcdLook &green()
{
    return *findLcdLook("green");
}

// One expected pixel, in picture pixels counted from 0 at the top left. The coordinates already
// include the margin and the scale.
struct Probe
{
    int x;
    int y;
    Rgb colour;
};

// EXPECT and not ASSERT, so that one run lists every wrong pixel; the streamed coordinates tell
// which probe failed.
void expectPixels(const RgbImage &image, const std::vector<Probe> &probes)
{
    for (const Probe &probe : probes)
        EXPECT_EQ(image.at(probe.x, probe.y), probe.colour)
            << "pixel " << probe.x << ", " << probe.y;
}

// A character module is 6 columns + 3 pixels wide and 9 lines + 3 high: cells of 5 x 8 dots, one
// pixel between them and a margin of 2 all round. For 16x2 that is 99 x 21. A graphic display adds
// only the margin: 128 x 64 becomes 132 x 68.
TEST(LcdPanel, ModulesAndTheirSizes)
{
    // For the first four modules, columns and lines count characters; for the last two they count
    // pixels.
    const struct
    {
        const char *name;
        int columns;
        int lines;
        int width;
        int height;
    } cases[] = {
        {"8x1", 8, 1, 51, 12},    {"16x2", 16, 2, 99, 21},      {"20x4", 20, 4, 123, 39},
        {"40x2", 40, 2, 243, 21}, {"128x64", 128, 64, 132, 68}, {"128x32", 128, 32, 132, 36},
    };
    // The loop indexes lcdModules() by the table's row, so a different count has to stop the test
    // here. The order of the list is checked too.
    ASSERT_EQ(lcdModules().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(lcdModules()[i].name, cases[i].name);
        EXPECT_EQ(lcdModules()[i].columns, cases[i].columns);
        EXPECT_EQ(lcdModules()[i].lines, cases[i].lines);
        // A single character is enough: the module decides the size of the picture, not the length
        // of the text.
        const RgbImage one = renderLcd(twoGlyphs(), {1}, lcdModules()[i], green(), 1);
        EXPECT_EQ(one.width, cases[i].width);
        EXPECT_EQ(one.height, cases[i].height);
        // The scale multiplies margin and gaps as well as dots, so both sides grow exactly
        // threefold.
        const RgbImage three = renderLcd(twoGlyphs(), {1}, lcdModules()[i], green(), 3);
        EXPECT_EQ(three.width, 3 * cases[i].width);
        EXPECT_EQ(three.height, 3 * cases[i].height);
    }
    EXPECT_EQ(findLcdModule("16x3"), nullptr);
}

// Cell n covers x from 2 + 6 n to 6 + 6 n, and y from 2 to 9. Cell 2 thus begins at 14 and cell 7,
// the last, ends at 48, which leaves 49 and 50 as the right margin.
TEST(LcdPanel, CellsSitInTheMarginWithAGlassPixelBetween)
{
    // Positions 300 and -1 have no glyph, nor has 4, blank with no description: their cells
    // show a box in the colour of a missing glyph. Position 3, blank and described, is a blank
    // that is meant.
    FontModel font = twoGlyphs();
    // The description alone tells position 3 from position 4: both are blank, but only the one
    // without a description is drawn as missing.
    font.Descriptions[3] = "space";
    // Seven characters for eight cells: the last cell gets no text and must show unlit dots, not a
    // box.
    const RgbImage image = renderLcd(font, {1, 2, 300, -1, 255, 3, 4}, module("8x1"), green(), 1);
    const Rgb missing{230, 40, 40};
    expectPixels(image, {
                            {0, 0, kGlass},   {1, 1, kGlass},   {1, 2, kGlass}, // margin
                            {2, 2, kLit},     {6, 2, kLit},     {2, 9, kLit}, // cell 0: 2..6, 2..9
                            {6, 9, kLit},     {7, 2, kGlass},   {7, 9, kGlass},   // gap at 7
                            {8, 2, kLit},     {9, 2, kUnlit},   {8, 3, kUnlit},   // cell 1 at 8
                            {12, 9, kUnlit},  {13, 5, kGlass},  {14, 2, missing}, // cell 2 at 14
                            {16, 2, missing}, {14, 5, missing}, {18, 9, missing}, // its outline
                            {15, 3, kUnlit},  {16, 5, kUnlit},  {17, 8, kUnlit},  // inside it
                            {20, 2, missing}, {22, 9, missing}, {22, 5, kUnlit},  // cell 3
                            {26, 2, kLit},    {30, 9, kLit},                      // cell 4
                            {32, 2, kUnlit},  {36, 9, kUnlit},                    // cell 5
                            {38, 2, missing}, {42, 9, missing}, {40, 5, kUnlit},  // cell 6
                            {44, 2, kUnlit},  {48, 9, kUnlit},                    // cell 7, no text
                            {49, 9, kGlass},  {50, 0, kGlass},  {44, 10, kGlass}, {48, 11, kGlass},
                        });
}

TEST(LcdPanel, TextWrapsToTheNextLineAndStopsAtTheLast)
{
    // 16 cells of position 2, then 1: the 17th character begins the second line; the 33rd
    // does not fit.
    std::vector<int> text(16, 2);
    text.push_back(1);
    text.insert(text.end(), 15, 2);
    // The character that does not fit lights every dot, so it would show if it were drawn over
    // cell 31: pixel 93, 11 would be lit.
    text.push_back(1);
    const RgbImage image = renderLcd(twoGlyphs(), text, module("16x2"), green(), 1);
    ASSERT_EQ(image.width, 99);
    ASSERT_EQ(image.height, 21);
    expectPixels(image, {
                            {92, 2, kLit},
                            {93, 2, kUnlit}, // line 0, cell 15 at 92
                            {97, 2, kGlass},
                            {2, 10, kGlass}, // margin; gap between lines
                            {2, 11, kLit},
                            {6, 18, kLit}, // line 1, cell 0 at 2, 11
                            {8, 11, kLit},
                            {9, 11, kUnlit}, // line 1, cell 1
                            {92, 11, kLit},
                            {93, 11, kUnlit},
                            {96, 18, kUnlit}, // cell 31
                            {92, 19, kGlass},
                        });
}

// Everything is three times its size at scale 1: the margin is 6, a dot 3 x 3, the gap 3. Cell 0
// covers x 6 to 20 and y 6 to 29, so the next cell begins at 24.
TEST(LcdPanel, ScaleMakesEveryDotAndGapASquare)
{
    const RgbImage image = renderLcd(twoGlyphs(), {2}, module("8x1"), green(), 3);
    ASSERT_EQ(image.width, 153);
    ASSERT_EQ(image.height, 36);
    expectPixels(image, {
                            {5, 6, kGlass},
                            {6, 5, kGlass}, // margin of 6
                            {6, 6, kLit},
                            {8, 8, kLit}, // the top-left dot: 6..8
                            {9, 6, kUnlit},
                            {6, 9, kUnlit}, // its neighbours
                            {20, 29, kUnlit},
                            {21, 6, kGlass}, // last dot; the gap: 21..23
                            {23, 29, kGlass},
                            {24, 6, kUnlit}, // cell 1 at 24
                        });
}

// Four probes tell the three colours apart: the margin and the gap are glass, the dot at 3, 2 is
// unlit and the one at 2, 2 is lit. On "oled" glass and unlit dots are the same black, so only lit
// dots stand out there.
TEST(LcdPanel, LooksColourGlassAndDots)
{
    const struct
    {
        const char *name;
        Rgb glass;
        Rgb unlit;
        Rgb lit;
    } cases[] = {
        {"green", {150, 180, 40}, {138, 168, 34}, {36, 52, 18}},
        {"blue", {20, 52, 190}, {32, 68, 208}, {230, 238, 255}},
        {"oled", {0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
    };
    // Guards the indexing of lcdLooks() below, whose order must match the table.
    ASSERT_EQ(lcdLooks().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(lcdLooks()[i].name, cases[i].name);
        const RgbImage image = renderLcd(twoGlyphs(), {2}, module("8x1"), lcdLooks()[i], 1);
        expectPixels(image, {{0, 0, cases[i].glass},
                             {7, 2, cases[i].glass},
                             {3, 2, cases[i].unlit},
                             {2, 2, cases[i].lit}});
    }
}

TEST(GraphicPanel, CharactersSixPixelsApartLinesEightDownNoGlassBetween)
{
    // The second line's second character at 2 + 6, 2 + 8; its third lacks a glyph.
    const RgbImage image =
        renderGraphicLcd(twoGlyphs(), {{2}, {2, 1, 4}}, module("128x32"), green(), 1);
    ASSERT_EQ(image.width, 132);
    ASSERT_EQ(image.height, 36);
    const Rgb missing{230, 40, 40};
    expectPixels(image, {
                            {0, 0, kGlass},    {1, 1, kGlass},    {2, 1, kGlass},   // margin
                            {2, 2, kLit},      {3, 2, kUnlit},    {2, 3, kUnlit},   // line 0
                            {7, 2, kUnlit},    {2, 9, kUnlit},    {2, 10, kLit},    // line 1 at 10
                            {7, 10, kUnlit},   {8, 10, kLit},     {12, 10, kLit},   // char 1 at 8
                            {8, 17, kLit},     {12, 17, kLit},    {13, 10, kUnlit}, // its blank
                            {14, 10, missing}, {18, 17, missing}, {16, 13, kUnlit}, // char 2 box
                            {2, 18, kUnlit},   {129, 2, kUnlit},  {130, 2, kGlass}, // dark rest
                            {129, 33, kUnlit}, {2, 34, kGlass},   {131, 35, kGlass},
                        });
}

// 128 / 6 gives 21 characters and two spare columns; the 21st begins at 2 + 20 * 6 = 122. The four
// lines begin at y = 2, 10, 18 and 26.
TEST(GraphicPanel, LongLinesWrapAndWhatIsBelowTheLastLineIsLeftOut)
{
    // 128 x 32: 21 characters a line, 4 lines. Position 2 lights only its top-left pixel,
    // position 1 all of them.
    const std::vector<int> full(21, 2);
    // One character more than a line holds. The extra one is position 1, so wherever it lands it
    // lights a whole 5 x 8 block, unlike the single dots before it.
    std::vector<int> wrapped = full;
    wrapped.push_back(1);
    // The unlit and glass probes catch text in the wrong place. If the fifth line {1, 1} went back
    // to the top, it would light 3, 2 and 8, 2; a 22nd character drawn below the last line would
    // reach into the margin at 2, 34.
    const struct
    {
        const char *name;
        std::vector<std::vector<int>> lines;
        std::vector<Probe> probes;
    } cases[] = {
        {"the 22nd character begins the next line",
         {wrapped, {2}},
         {{122, 2, kLit}, {123, 2, kUnlit}, {2, 10, kLit}, {6, 17, kLit}, {2, 18, kLit}}},
        {"a line of exactly 21 leaves no blank line after it",
         {full, {1}},
         {{122, 2, kLit}, {2, 10, kLit}, {6, 17, kLit}, {2, 18, kUnlit}}},
        {"an empty line takes its line",
         {{2}, {}, {1}},
         {{2, 2, kLit}, {2, 10, kUnlit}, {2, 18, kLit}}},
        {"a fifth line is left out, not drawn over the first",
         {{2}, {}, {}, {2}, {1, 1}},
         {{2, 2, kLit}, {3, 2, kUnlit}, {8, 2, kUnlit}, {2, 26, kLit}, {3, 33, kUnlit}}},
        {"wrapped past the last line, left out",
         {{2}, {}, {}, wrapped},
         {{2, 2, kLit}, {3, 3, kUnlit}, {2, 26, kLit}, {122, 26, kLit}, {2, 34, kGlass}}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const RgbImage image =
            renderGraphicLcd(twoGlyphs(), testCase.lines, module("128x32"), green(), 1);
        // The height belongs to the module: surplus lines must not make the picture taller.
        ASSERT_EQ(image.height, 36);
        expectPixels(image, testCase.probes);
    }
}

// This goes through renderLcd() with a plain list of positions, and a graphic module still sets
// its characters six pixels apart: the second starts at (2 + 6) * 2 = 16. The size is 132 * 2 by
// 68 * 2.
TEST(GraphicPanel, ScaleAndTheOledLookByDefault)
{
    const RgbImage image =
        renderLcd(twoGlyphs(), {2, 2}, module("128x64"), *findLcdLook("oled"), 2);
    ASSERT_EQ(image.width, 264);
    ASSERT_EQ(image.height, 136);
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    expectPixels(image, {{3, 3, black},
                         {4, 4, white},
                         {5, 5, white},
                         {6, 4, black},
                         {16, 4, white},
                         {17, 5, white},
                         {18, 4, black}});
    // With no look chosen, graphic displays get "oled" and character modules "green".
    EXPECT_STREQ(defaultLcdLook(module("128x64")).name, "oled");
    EXPECT_STREQ(defaultLcdLook(module("128x32")).name, "oled");
    EXPECT_STREQ(defaultLcdLook(module("16x2")).name, "green");
}

// A line ends at a real line feed or at a backslash followed by n, as typed on a command line.
// Empty lines are kept, also at the start and the end: "\nA\n" gives three lines.
TEST(GraphicPanel, TextLinesThroughTheCharset)
{
    const Charset latin1 = Charset::named("latin1").value();
    const struct
    {
        const char *text;
        std::vector<std::vector<int>> lines;
    } cases[] = {
        {"AB", {{65, 66}}},
        {"AB\\nC", {{65, 66}, {67}}},
        {"A\n\nB\xC3\xA9", {{65}, {}, {66, 233}}},
        {"\nA\n", {{}, {65}, {}}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const Result<std::vector<std::vector<int>>> lines =
            textLinePositions(testCase.text, latin1);
        ASSERT_TRUE(lines) << lines.error();
        EXPECT_EQ(lines.value(), testCase.lines);
    }
    // Text of nothing but line breaks counts as empty. The byte in the UTF-8 message is counted
    // from 1 over the whole text, line feeds included: A, line feed, then 0xFF is byte 3.
    const struct
    {
        const char *text;
        const char *error;
    } errors[] = {
        {"", "the text is empty"},
        {"\n\\n", "the text is empty"},
        {"A\xE2\x98\xBA", "character U+263A is beyond U+00FF and has no position"},
        {"A\n\xFF", "the text is not valid UTF-8 (byte 3)"},
    };
    for (const auto &error : errors) {
        SCOPED_TRACE(error.text);
        const Result<std::vector<std::vector<int>>> lines = textLinePositions(error.text, latin1);
        ASSERT_FALSE(lines);
        EXPECT_EQ(lines.error(), error.error);
    }
}

} // namespace
