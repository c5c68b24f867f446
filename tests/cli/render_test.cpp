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

TEST_F(CliRender, OledTextSixPixelsACharacterEightALineWhiteOnBlack)
{
    // 128 x 32, 21 characters a line and 4 lines: "é", then "AAB" ("B" has no glyph), then 22
    // "A" wrapping to the last line; the "é" after them is left out.
    const std::string text = "\xC3\xA9\\nAAB\n" + std::string(22, 'A') + "\\n\xC3\xA9";
    ASSERT_EQ(run({"render", saveFont(twoLetters()), "--lcd", "128x32", "--text", text, "--scale",
                   "1", "-o", path("oled.png")})
                  .status,
              0);
    const Decoded image = decodePng(path("oled.png"));
    ASSERT_EQ(image.width, 132u); // 2 + 128 + 2
    ASSERT_EQ(image.height, 36u); // 2 + 32 + 2
    ASSERT_EQ(image.colorType, PNG_COLOR_TYPE_RGB);
    const auto rgb = [&](int x, int y) {
        const std::vector<png_byte> &row = image.rows[std::size_t(y)];
        const std::size_t i = std::size_t(x) * 3;
        return std::vector<int>{row[i], row[i + 1], row[i + 2]};
    };
    const std::vector<int> black{0, 0, 0};
    const std::vector<int> white{255, 255, 255};
    const std::vector<int> red{230, 40, 40};
    const struct
    {
        int x;
        int y;
        const std::vector<int> &colour;
    } probes[] = {
        {1, 1, black},   {2, 2, black},    {2, 9, white},    {3, 2, white},   // "é" at 2, 2
        {2, 10, black},  {2, 11, white},   {2, 16, white},   {2, 17, black},  // "A" at 2, 10
        {3, 10, white},  {3, 14, white},   {7, 11, black},                    // its blank column
        {8, 10, black},  {8, 11, white},   {9, 10, white},   {12, 16, white}, // "A" at 2 + 6, 10
        {13, 11, black}, {14, 10, red},    {18, 17, red},    {16, 13, black}, // no "B": a box
        {2, 19, white},  {122, 19, white}, {126, 24, white},                  // 21 "A" at 18
        {2, 27, white},  {8, 27, black},   {128, 19, black}, {2, 34, black},  // the 22nd at 26
    };
    for (const auto &probe : probes)
        EXPECT_EQ(rgb(probe.x, probe.y), probe.colour) << "pixel " << probe.x << ", " << probe.y;
}

TEST_F(CliRender, OledSizesAndLooks)
{
    const struct
    {
        const char *display;
        const char *scale;
        const char *look;
        png_uint_32 width;
        png_uint_32 height;
        std::vector<int> glass;
    } cases[] = {
        {"128x64", "1", "blue", 132, 68, {20, 52, 190}},
        {"128x32", "3", "green", 396, 108, {150, 180, 40}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.display);
        ASSERT_EQ(
            run({"render", saveFont(twoLetters()), "--lcd", testCase.display, "--look",
                 testCase.look, "--text", "A", "--scale", testCase.scale, "-o", path("oled.png")})
                .status,
            0);
        const Decoded image = decodePng(path("oled.png"));
        EXPECT_EQ(image.width, testCase.width);
        EXPECT_EQ(image.height, testCase.height);
        const std::vector<png_byte> &corner = image.rows.at(0);
        EXPECT_EQ((std::vector<int>{corner[0], corner[1], corner[2]}), testCase.glass);
    }
}

TEST_F(CliRender, OledShowsWhatLumaSendsAnSsd1306)
{
    // The A00 ROM font through our BDF export and PIL, drawn by luma's terminal on its ssd1306
    // driver: the frame it sends equals our picture pixel for pixel. Luma's terminal scrolls
    // rather than use the bottom line, so the texts stay above it.
    ASSERT_EQ(run({"import", "rom:a00", "-o", path("a00.qgx")}).status, 0);
    ASSERT_EQ(run({"export", "bdf", path("a00.qgx"), "-o", path("a00.bdf")}).status, 0);
    const struct
    {
        const char *display;
        int height;
        std::string text;
    } cases[] = {
        {"128x64", 64, "Hello, world!\nQuillgrid OLED 128x64 wraps long lines\n\n[x] = {1, 2}"},
        {"128x32", 32, "Temp 21.5 C, hum 40% RH"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.display);
        const std::string log = path("luma.txt");
        const int status = std::system(
            (shellQuoted(PYTHON_PATH) + " -B " + shellQuoted(LUMA_SSD1306_SCRIPT) + " " +
             shellQuoted(path("a00.bdf")) + " " + std::to_string(testCase.height) + " " +
             shellQuoted(testCase.text) + " >" + shellQuoted(log) + " 2>&1")
                .c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "PIL or luma.oled is missing: " << readFile(log);
        ASSERT_EQ(status, 0) << readFile(log);
        ASSERT_EQ(run({"render", path("a00.qgx"), "--lcd", testCase.display, "--text",
                       testCase.text, "--scale", "1", "-o", path("oled.png")})
                      .status,
                  0);
        const Decoded image = decodePng(path("oled.png"));
        ASSERT_EQ(image.height, png_uint_32(testCase.height + 4));
        std::string ours;
        for (int y = 2; y < testCase.height + 2; ++y) {
            for (int x = 2; x < 130; ++x)
                ours += image.rows[std::size_t(y)][std::size_t(x) * 3] == 255 ? '#' : '.';
            ours += '\n';
        }
        EXPECT_EQ(ours, readFile(log));
        EXPECT_NE(ours.find('#'), std::string::npos);
    }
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
