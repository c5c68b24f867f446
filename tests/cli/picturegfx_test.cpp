// Imports of sheet pictures drawn by `render --sheet` and of Adafruit GFX font headers, chosen
// by their bytes or by --format whatever the file is called.
#include "clirun.h"

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

/// Glyphs in the corners of the sheet and in its middle, each lighting its cell's edges
/// somewhere; described as an import describes them.
FontModel scattered()
{
    FontModel font;
    // The high digit of a position is its row in the sheet's 16 x 16 table, the low digit its
    // column: 0x00 is the top left cell, 0x0F the top right, 0xF0 the bottom left. The bottom row
    // stops at 0xFE because a font file holds no position 255. A glyph byte is one column, its
    // lowest bit the top pixel, so 0x80 lights only the bottom row.
    const struct
    {
        int position;
        Glyph glyph;
        const char *description;
    } glyphs[] = {
        {0x00, {0xFF, 0x00, 0x00, 0x00, 0x01}, ""},
        {0x0F, {0x80, 0x40, 0x20, 0x10, 0xFF}, ""},
        {0x41, {0x7E, 0x11, 0x11, 0x11, 0x7E}, "A"},
        {0x7F, {0x01, 0x02, 0x04, 0x08, 0x80}, ""},
        {0xA9, {0x3C, 0x42, 0x5A, 0x42, 0x3C}, "\xC2\xA9"},
        {0xF0, {0x81, 0x81, 0x81, 0x81, 0x81}, "\xC3\xB0"},
        {0xFE, {0xAA, 0x55, 0xAA, 0x55, 0xAA}, "\xC3\xBE"},
    };
    for (const auto &glyph : glyphs) {
        font.setGlyph(glyph.position, glyph.glyph);
        font.Descriptions[std::size_t(glyph.position)] = glyph.description;
    }
    return font;
}

using CliPictureImport = CliTest;

TEST_F(CliPictureImport, SheetAtAnyScaleImportsBackToTheSameFontFile)
{
    const std::string font = saveFont(scattered());
    const struct
    {
        const char *scale;
        const char *picture;
        std::vector<std::string> format;
    } cases[] = {
        {"1", "sheet.png", {}},
        {"3", "sheet.data", {"--format", "png"}},
        {"8", "sheet.h", {}}, // the bytes decide before the name
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.scale);
        ASSERT_EQ(
            run({"render", font, "--sheet", "--scale", test.scale, "-o", test.picture}).status, 0);
        std::vector<std::string> import = {"import", test.picture, "-o", "back.qgx"};
        import.insert(import.end(), test.format.begin(), test.format.end());
        const CliRun result = run(import);
        ASSERT_EQ(result.status, 0) << result.err;
        // Comparing whole files checks the descriptions as well as the pixels, so the ones
        // scattered() sets must be exactly those that an import gives.
        EXPECT_EQ(readFile(path("back.qgx")), readFile(font));
    }
}

TEST_F(CliPictureImport, PictureOfAnotherSizeIsRefusedNamingTheSheetSizes)
{
    // One glyph of 5 x 8 at the default scale of 4 makes the 20 x 32 picture that the message
    // below names.
    ASSERT_EQ(run({"render", saveFont(scattered()), "--text", "A", "-o", "text.png"}).status, 0);
    const CliRun result = run({"import", "text.png", "-o", "out.qgx"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quillgrid-cli: text.png: Not a sheet: the picture is 20 x 32 pixels, "
                          "a sheet 95 x 143, 190 x 286, 285 x 429, ... 3040 x 4576: "
                          "95 s x 143 s for a scale s of 1 to 32\n");
    EXPECT_FALSE(fs::exists(path("out.qgx")));
}

// 'K' has a width and height of 0, so it owns no bits; 'L' is 2 x 5 and starts at the same offset
// 0. Its ten bits are the whole of 0xAA and the top two of 0xC0.
const char kGfxHeader[] = "#include <Adafruit_GFX.h>\n"
                          "const uint8_t LBitmaps[] PROGMEM = { 0xAA, 0xC0 };\n"
                          "const GFXglyph LGlyphs[] PROGMEM = {\n"
                          "  { 0, 0, 0, 6, 0, 1 },    // 0x4B 'K'\n"
                          "  { 0, 2, 5, 6, 0, -5 } }; // 0x4C 'L'\n"
                          "const GFXfont L PROGMEM = {\n"
                          "  (uint8_t *)LBitmaps, (GFXglyph *)LGlyphs, 0x4B, 0x4C, 8 };\n";

TEST_F(CliPictureImport, GfxHeaderIsReadByItsTextOrByFormat)
{
    // 'L': bits 10 10 10 10 11 from row 2 down, leaving row 7 below the baseline blank.
    FontModel expected;
    expected.setGlyph('L', {0x7C, 0x40, 0x00, 0x00, 0x00});
    // 'K' draws nothing, so its description is the only trace that its code was read.
    expected.Descriptions['K'] = "K";
    expected.Descriptions['L'] = "L";
    for (const std::vector<std::string> &import : std::vector<std::vector<std::string>>{
             {"import", "font.h", "-o", "out.qgx"},
             {"import", "font.txt", "--format", "gfx", "-o", "out.qgx"},
         }) {
        writeFile(path(import[1]), kGfxHeader);
        const CliRun result = run(import);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(loadFont(path("out.qgx")) == expected);
        // Removed so that the second pass cannot compare the first pass's output.
        fs::remove(path("out.qgx"));
    }

    std::string bad = kGfxHeader;
    // The search text includes ", 8" to reach the last code in the GFXfont, not the 0x4C in the
    // comment beside 'L'. Only the four characters of the code are replaced, which makes the range
    // one longer than the two glyphs in the array.
    bad.replace(bad.find("0x4C, 8"), 4, "0x4D");
    writeFile(path("bad.h"), bad);
    const CliRun refused = run({"import", "bad.h", "-o", "out.qgx"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quillgrid-cli: bad.h: line 3: the GFXglyph array holds 2 glyphs, "
                           "the GFXfont's codes 0x4B .. 0x4D are 3\n");
    EXPECT_FALSE(fs::exists(path("out.qgx")));
}

} // namespace
