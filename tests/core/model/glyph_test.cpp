/*
 * Checks the packing of a grid of 5 columns by 8 rows into five bytes, one per column with row 0
 * in the lowest bit, and what is read from those bytes: number lists, the lit box and short texts.
 * A parameterised case gives a picture as lit pixels; gridWith builds the grid, which is then
 * compared with fixed bytes in both directions. The round-trip and lit-box tests start from bytes
 * instead.
 */
#include "core/model/glyph.h"
#include "core/model/texts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillgrid;

namespace {

struct Pixel
{
    // Column comes before row, the same order in which the grid is indexed.
    int column;
    int row;
};

struct GlyphCase
{
    // Becomes part of the test's name, so GoogleTest accepts only letters, digits and underscores,
    // and no two cases may share one.
    const char *name;
    std::vector<Pixel> litPixels;
    Glyph bytes;
    const char *decimal;
    const char *hex;
};

Grid gridWith(const std::vector<Pixel> &pixels)
{
    // The empty braces clear the grid, so pixels not listed are unlit.
    Grid grid{};
    for (const Pixel &pixel : pixels)
        grid[pixel.column][pixel.row] = true;
    return grid;
}

std::vector<Pixel> allPixels()
{
    std::vector<Pixel> pixels;
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r)
            pixels.push_back({c, r});
    }
    return pixels;
}

// The letter A as a display font draws it: 126, 17, 17, 17, 126.
std::vector<Pixel> letterA()
{
    std::vector<Pixel> pixels;
    // Rows 1 to 6 of the outer columns set bits 1 to 6: 2+4+8+16+32+64 = 126.
    for (int r = 1; r <= 6; ++r) {
        pixels.push_back({0, r});
        pixels.push_back({4, r});
    }
    // Rows 0 and 4 of the inner columns give 1+16 = 17.
    for (int c = 1; c <= 3; ++c) {
        pixels.push_back({c, 0});
        pixels.push_back({c, 4});
    }
    return pixels;
}

class GlyphCases : public testing::TestWithParam<GlyphCase>
{
};

// pack and unpack are each held to fixed bytes, since a mistake shared by both, such as a reversed
// row order, would pass a round trip.
TEST_P(GlyphCases, PacksUnpacksAndReadsOut)
{
    const GlyphCase &glyphCase = GetParam();
    const Grid grid = gridWith(glyphCase.litPixels);

    EXPECT_EQ(pack(grid), glyphCase.bytes);
    EXPECT_EQ(unpack(glyphCase.bytes), grid);
    EXPECT_EQ(decimalList(glyphCase.bytes), glyphCase.decimal);
    EXPECT_EQ(hexList(glyphCase.bytes), glyphCase.hex);
}

INSTANTIATE_TEST_SUITE_P(
    Model, GlyphCases,
    testing::Values(
        GlyphCase{"blank", {}, {0, 0, 0, 0, 0}, "0, 0, 0, 0, 0", "0x00, 0x00, 0x00, 0x00, 0x00"},
        GlyphCase{
            "topLeft", {{0, 0}}, {1, 0, 0, 0, 0}, "1, 0, 0, 0, 0", "0x01, 0x00, 0x00, 0x00, 0x00"},
        GlyphCase{"bottomRight",
                  {{4, 7}},
                  {0, 0, 0, 0, 128},
                  "0, 0, 0, 0, 128",
                  "0x00, 0x00, 0x00, 0x00, 0x80"},
        GlyphCase{"allLit",
                  allPixels(),
                  {255, 255, 255, 255, 255},
                  "255, 255, 255, 255, 255",
                  "0xFF, 0xFF, 0xFF, 0xFF, 0xFF"},
        GlyphCase{"rowsZeroToThree",
                  {{2, 0}, {2, 1}, {2, 2}, {2, 3}},
                  {0, 0, 15, 0, 0},
                  "0, 0, 15, 0, 0",
                  "0x00, 0x00, 0x0F, 0x00, 0x00"},
        GlyphCase{"letterA",
                  letterA(),
                  {126, 17, 17, 17, 126},
                  "126, 17, 17, 17, 126",
                  "0x7E, 0x11, 0x11, 0x11, 0x7E"}),
    [](const testing::TestParamInfo<GlyphCase> &info) { return info.param.name; });

TEST(Glyph, PackAndUnpackRoundTripEveryColumnValue)
{
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        // The columns get different values so that swapped ones show: 2 gives 2, 253, 2, 0, 254.
        // The complement is computed as an int, and the cast keeps its low eight bits.
        const Glyph glyph{byte, std::uint8_t(~byte), byte, 0, std::uint8_t(255 - value / 2)};
        EXPECT_EQ(pack(unpack(glyph)), glyph) << value;
    }
}

TEST(Glyph, LitBoxIsTheSmallestRectangleAroundTheLitPixels)
{
    struct Case
    {
        Glyph glyph;
        // left and top count from 0, while width and height are numbers of pixels, so a blank
        // glyph gives four zeros.
        int left, top, width, height;
    };
    // The rows of all columns count together: 0x44, 0x7D and 0x40 combine to 0x7D, rows 0 to 6,
    // hence height 7. In the last case 0x02 is row 1 and 0x10 is row 4, hence top 1 and height 4.
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 0, 0, 0, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 0, 5, 8},
        {{0, 0, 0, 0, 0x80}, 4, 7, 1, 1},      // the bottom right pixel alone
        {{0, 0x44, 0x7D, 0x40, 0}, 1, 0, 3, 7}, // an "i": its dot on row 0
        {{0x02, 0, 0, 0, 0x10}, 0, 1, 5, 4},    // two pixels at opposite corners
    };
    for (const Case &c : cases) {
        const LitBox box = litBox(c.glyph);
        EXPECT_EQ(box.left, c.left) << hexList(c.glyph);
        EXPECT_EQ(box.top, c.top) << hexList(c.glyph);
        EXPECT_EQ(box.width, c.width) << hexList(c.glyph);
        EXPECT_EQ(box.height, c.height) << hexList(c.glyph);
    }
}

TEST(Texts, ReadoutsAndCounters)
{
    EXPECT_EQ(decimalReadout(0), "0");
    EXPECT_EQ(decimalReadout(128), "128");
    EXPECT_EQ(decimalReadout(255), "255");
    // Padded to two upper-case digits without a prefix; codePointName pads to four and grows
    // beyond that when needed.
    EXPECT_EQ(hexDigits(5), "05");
    EXPECT_EQ(hexDigits(0xAB), "AB");
    EXPECT_EQ(codePointName(0x41), "U+0041");
    EXPECT_EQ(codePointName(0), "U+0000");
    EXPECT_EQ(codePointName(0x20AC), "U+20AC");
    EXPECT_EQ(codePointName(0x1F600), "U+1F600");
    EXPECT_EQ(positionText(0), "Position : 0");
    EXPECT_EQ(positionText(255), "Position : 255");
    EXPECT_EQ(glyphCountText(1), "Number of fonts : 1");
    EXPECT_EQ(glyphCountText(256), "Number of fonts : 256");
}

} // namespace
