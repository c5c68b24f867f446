// The LCD module picture, pixel by pixel: margin, cells, the gaps between them, line wrap.
#include "core/formats/pictures/lcdpanel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace quillgrid;

namespace quillgrid {
void PrintTo(const Rgb &colour, std::ostream *out)
{
    *out << '(' << int(colour.red) << ", " << int(colour.green) << ", " << int(colour.blue) << ')';
}
} // namespace quillgrid

namespace {

// Positions 1 and 255, the last, light every dot; position 2 only its top-left dot.
FontModel twoGlyphs()
{
    FontModel font;
    font.setGlyph(1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    font.setGlyph(2, {0x01, 0x00, 0x00, 0x00, 0x00});
    font.setGlyph(255, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    return font;
}

const Rgb kGlass{150, 180, 40};
const Rgb kUnlit{138, 168, 34};
const Rgb kLit{36, 52, 18};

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

struct Probe
{
    int x;
    int y;
    Rgb colour;
};

void expectPixels(const RgbImage &image, const std::vector<Probe> &probes)
{
    for (const Probe &probe : probes)
        EXPECT_EQ(image.at(probe.x, probe.y), probe.colour)
            << "pixel " << probe.x << ", " << probe.y;
}

TEST(LcdPanel, ModulesAndTheirSizes)
{
    const struct
    {
        const char *name;
        int columns;
        int lines;
        int width;
        int height;
    } cases[] = {
        {"8x1", 8, 1, 51, 12},
        {"16x2", 16, 2, 99, 21},
        {"20x4", 20, 4, 123, 39},
        {"40x2", 40, 2, 243, 21},
    };
    ASSERT_EQ(lcdModules().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(lcdModules()[i].name, cases[i].name);
        EXPECT_EQ(lcdModules()[i].columns, cases[i].columns);
        EXPECT_EQ(lcdModules()[i].lines, cases[i].lines);
        const RgbImage one = renderLcd(twoGlyphs(), {1}, lcdModules()[i], green(), 1);
        EXPECT_EQ(one.width, cases[i].width);
        EXPECT_EQ(one.height, cases[i].height);
        const RgbImage three = renderLcd(twoGlyphs(), {1}, lcdModules()[i], green(), 3);
        EXPECT_EQ(three.width, 3 * cases[i].width);
        EXPECT_EQ(three.height, 3 * cases[i].height);
    }
    EXPECT_EQ(findLcdModule("16x3"), nullptr);
}

TEST(LcdPanel, CellsSitInTheMarginWithAGlassPixelBetween)
{
    // Positions 300 and -1 have no glyph, nor has 4, blank with no description: their cells
    // show a box in the colour of a missing glyph. Position 3, blank and described, is a blank
    // that is meant.
    FontModel font = twoGlyphs();
    font.Descriptions[3] = "space";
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

} // namespace
