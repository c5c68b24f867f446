// Pictures decoded with libpng, pixel by pixel.
#include "clirun.h"
#include "pngfile.h"

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

FontModel twoLetters()
{
    FontModel font;
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.setGlyph(0xE9, {0x80, 0x01, 0x80, 0x01, 0x80}); // é: a chequered edge
    return font;
}

class CliRender : public CliTest
{
protected:
    /// Every unscaled pixel of `glyph` at (left, top) in a picture scaled by `scale`.
    void expectGlyph(const Decoded &image, const Glyph &glyph, int left, int top, int scale)
    {
        for (int c = 0; c < kGlyphColumns; ++c) {
            for (int r = 0; r < kGlyphRows; ++r) {
                for (int d = 0; d < scale * scale; ++d) {
                    const int x = (left + c) * scale + d % scale;
                    const int y = (top + r) * scale + d / scale;
                    ASSERT_EQ(image.lit(x, y), isLit(glyph, c, r)) << "pixel " << x << ", " << y;
                }
            }
        }
    }
};

TEST_F(CliRender, TextDrawsGlyphsWithABlankColumnBetween)
{
    const FontModel font = twoLetters();
    ASSERT_EQ(run({"render", saveFont(font), "--text", "A\xC3\xA9", "--scale", "3", "-o",
                   path("text.png")})
                  .status,
              0);
    const Decoded image = decodePng(path("text.png"));
    ASSERT_EQ(image.width, 11u * 3u);
    ASSERT_EQ(image.height, 8u * 3u);
    EXPECT_EQ(image.bitDepth, 8);
    EXPECT_EQ(image.colorType, PNG_COLOR_TYPE_GRAY);
    expectGlyph(image, font.glyph('A'), 0, 0, 3);
    expectGlyph(image, font.glyph(0xE9), 6, 0, 3);
    for (png_uint_32 y = 0; y < image.height; ++y) {
        for (int x = 15; x < 18; ++x)
            EXPECT_EQ(image.rows[y][std::size_t(x)], 255) << "gap pixel " << x << ", " << y;
    }
}

TEST_F(CliRender, TextSpacingMovesTheCursorAsTheExportsDo)
{
    // "i" in column 2, a described blank, "W" five columns wide; "z" has no glyph, and its box
    // advances as a glyph of five columns.
    FontModel font;
    font.setGlyph('i', {0x00, 0x00, 0x7D, 0x00, 0x00});
    font.Descriptions[' '] = "space";
    font.setGlyph('W', {0x3F, 0x40, 0x38, 0x40, 0x3F});
    const std::string saved = saveFont(font);
    const struct
    {
        const char *spacing;
        const char *text;
        png_uint_32 width;
        std::string row2; ///< 'X' a lit pixel, 'o' the box of a missing glyph
    } cases[] = {
        {"fixed", "i iW", 23, "..X...........X...X...X"},
        {"proportional", "i iW", 12, "X....X.X...X"},
        {"proportional", "zi", 7, "o...o.X"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.spacing) + " " + c.text);
        ASSERT_EQ(run({"render", saved, "--text", c.text, "--scale", "1", "--spacing", c.spacing,
                       "-o", path("text.png")})
                      .status,
                  0);
        const Decoded image = decodePng(path("text.png"));
        ASSERT_EQ(image.width, c.width);
        std::string row2;
        for (png_uint_32 x = 0; x < image.width; ++x) {
            const png_byte gray = image.rows[2][x];
            row2 += gray == 0 ? 'X' : gray == 128 ? 'o' : '.';
        }
        EXPECT_EQ(row2, c.row2);
    }
}

TEST_F(CliRender, CharacterWithoutAGlyphIsAGrayBox)
{
    // "z" is blank and has no description: its cell is outlined in gray, its inside blank.
    ASSERT_EQ(run({"render", saveFont(twoLetters()), "--text", "zA", "--scale", "1", "-o",
                   path("text.png")})
                  .status,
              0);
    const Decoded image = decodePng(path("text.png"));
    ASSERT_EQ(image.width, 11u);
    const struct
    {
        int x;
        int y;
        int gray;
    } probes[] = {
        {0, 0, 128}, {2, 0, 128}, {4, 0, 128}, {0, 4, 128}, {4, 4, 128}, {2, 7, 128},
        {4, 7, 128}, {1, 1, 255}, {2, 4, 255}, {3, 6, 255}, {5, 0, 255}, // the gap
        {6, 0, 255}, {6, 1, 0},   {10, 3, 0},                            // "A" as it is
    };
    for (const auto &probe : probes) {
        EXPECT_EQ(image.rows[std::size_t(probe.y)][std::size_t(probe.x)], probe.gray)
            << "pixel " << probe.x << ", " << probe.y;
    }
}

TEST_F(CliRender, SheetPutsPositionsInASixteenBySixteenTable)
{
    const FontModel font = twoLetters();
    ASSERT_EQ(run({"render", saveFont(font), "--sheet", "-o", path("sheet.png")}).status, 0);
    const Decoded image = decodePng(path("sheet.png"));
    ASSERT_EQ(image.width, 95u * 4u); // 16 cells 6 wide, no blank column after the last
    ASSERT_EQ(image.height, 143u * 4u);
    expectGlyph(image, font.glyph('A'), 1 * 6, 4 * 9, 4);    // 65: column 1, row 4
    expectGlyph(image, font.glyph(0xE9), 9 * 6, 14 * 9, 4);  // 233: column 9, row 14
    expectGlyph(image, font.glyph(0xEA), 10 * 6, 14 * 9, 4); // a blank neighbour
}

TEST_F(CliRender, LcdModuleInColourWithTextWrappedToItsLines)
{
    // Sixteen "A" fill the first line of a 16 x 2 module; the "é" after them begins the second.
    const FontModel font = twoLetters();
    ASSERT_EQ(run({"render", saveFont(font), "--lcd", "16x2", "--look", "blue", "--text",
                   std::string(16, 'A') + "\xC3\xA9", "--scale", "2", "-o", path("lcd.png")})
                  .status,
              0);
    const Decoded image = decodePng(path("lcd.png"));
    ASSERT_EQ(image.width, 198u); // (2 + 16 * 6 - 1 + 2) * 2
    ASSERT_EQ(image.height, 42u); // (2 + 2 * 9 - 1 + 2) * 2
    ASSERT_EQ(image.colorType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(image.bitDepth, 8);
    const auto rgb = [&](int x, int y) {
        const std::vector<png_byte> &row = image.rows[std::size_t(y)];
        const std::size_t i = std::size_t(x) * 3;
        return std::vector<int>{row[i], row[i + 1], row[i + 2]};
    };
    const std::vector<int> glass{20, 52, 190};
    const std::vector<int> unlit{32, 68, 208};
    const std::vector<int> lit{230, 238, 255};
    const struct
    {
        int x;
        int y;
        const std::vector<int> &colour;
    } probes[] = {
        {0, 0, glass},   {3, 4, glass},    // the margin, two dots wide
        {4, 4, unlit},   {5, 5, unlit},    // "A": column 0, row 0 off
        {4, 6, lit},     {5, 17, lit},     // rows 1 .. 6 on
        {4, 18, unlit},  {14, 6, glass},   // row 7 off; the gap after the cell
        {16, 6, lit},    {184, 6, lit},    // the next "A", the sixteenth
        {4, 20, glass},  {4, 22, unlit},   // the gap between the lines; "é" column 0 row 0
        {4, 36, lit},    {6, 22, lit},     // "é" column 0 row 7; column 1 row 0
        {16, 22, unlit}, {197, 41, glass}, // a blank cell after it; the far corner
    };
    for (const auto &probe : probes)
        EXPECT_EQ(rgb(probe.x, probe.y), probe.colour) << "pixel " << probe.x << ", " << probe.y;
}

TEST_F(CliRender, PictureBeyondWhatPngAllowsIsRefusedInOneLine)
{
    // Within our own picture limit, but wider than libpng writes: our reason, none of libpng's.
    const CliRun result = run({"render", saveFont(twoLetters()), "--text", std::string(130000, 'A'),
                               "--scale", "2", "-o", path("wide.png")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "quillgrid-cli: " + path("wide.png") +
                  ": Picture too large for PNG: 1559998 pixels wide, at most 1000000\n");
    EXPECT_FALSE(fs::exists(path("wide.png")));
}

} // namespace
