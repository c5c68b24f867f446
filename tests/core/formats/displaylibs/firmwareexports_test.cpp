// The Zephyr, QMK and LVGL exports: their text, and gcc building each into the bytes the
// firmware draws from, against stand-ins of the firmware's headers.
#include "core/formats/displaylibs/lvglfont.h"
#include "core/formats/displaylibs/qmkfont.h"
#include "core/formats/displaylibs/zephyrfont.h"
#include "core/formats/fontimport.h"
#include "core/model/usage.h"

#include "hostilefonts.h"
#include "lvglstandin.h"
#include "spacedglyphs.h"
#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace quillgrid;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;

namespace {

/// 'A', and 'B' of the two corners whose description ends in a line splice.
FontModel twoGlyphFont()
{
    FontModel font;
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.Descriptions['A'] = "A";
    font.setGlyph('B', {0x01, 0x00, 0x00, 0x00, 0x80});
    // A backslash at the end of a // comment would join the next line to it and swallow the next
    // table row or the closing brace. The expected texts below therefore have a full stop after
    // it.
    font.Descriptions['B'] = "corners \\";
    return font;
}

// The lines every exported file opens with, kept apart so that each expected text below holds only
// what is particular to its format.
const char kBanner[] = "// Fonts designed with \n"
                       "// Tolvek! Quillgrid\n"
                       "// https://tolvek.example/quillgrid\n";

Charset latin1()
{
    // In Latin-1 a character's position equals its code point, so the LVGL text below shows U+0041
    // beside 0x41.
    return Charset::named("latin1").value();
}

TEST(FirmwareExports, WriteTheirFilesByteForByte)
{
    std::ostringstream zephyr;
    EXPECT_TRUE(writeZephyrFont(zephyr, twoGlyphFont(), {'A', 'B'}, "lcd"));
    EXPECT_EQ(zephyr.str(),
              std::string(kBanner) +
                  "#include <stdint.h>\n"
                  "#include <zephyr/display/cfb.h>\n"
                  "\n"
                  "static const uint8_t lcd_data[] = {\n"
                  "  0x7E, 0x11, 0x11, 0x11, 0x7E, // 0x41 A\n"
                  "  0x01, 0x00, 0x00, 0x00, 0x80, // 0x42 corners \\.\n"
                  "};\n"
                  "\n"
                  "FONT_ENTRY_DEFINE(lcd, 5, 8, CFB_FONT_MONO_VPACKED, lcd_data, 65, 66);\n");

    std::ostringstream qmk;
    EXPECT_TRUE(writeQmkFont(qmk, twoGlyphFont(), {'A', 'B'}));
    EXPECT_EQ(qmk.str(), std::string(kBanner) +
                             "#include \"progmem.h\"\n"
                             "\n"
                             "static const unsigned char font[] PROGMEM = {\n"
                             "  0x7E, 0x11, 0x11, 0x11, 0x7E, 0x00, // 0x41 A\n"
                             "  0x01, 0x00, 0x00, 0x00, 0x80, 0x00, // 0x42 corners \\.\n"
                             "};\n");

    std::ostringstream lvgl;
    EXPECT_TRUE(writeLvglFont(lvgl, twoGlyphFont(), latin1(), {'A', 'B'}, "lcd"));
    EXPECT_EQ(
        lvgl.str(),
        std::string(kBanner) +
            "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n"
            "#include \"lvgl.h\"\n"
            "#else\n"
            "#include \"lvgl/lvgl.h\"\n"
            "#endif\n"
            "\n"
            "static LV_ATTRIBUTE_LARGE_CONST const uint8_t lcd_bitmap[] = {\n"
            "    0x74, 0x63, 0x1F, 0xC6, 0x20, // U+0041 0x41 A\n"
            "    0x80, 0x00, 0x00, 0x00, 0x01, // U+0042 0x42 corners \\.\n"
            "};\n"
            "\n"
            "static const lv_font_fmt_txt_glyph_dsc_t lcd_glyph_dsc[] = {\n"
            "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0}, "
            "// id 0: no glyph\n"
            "    {.bitmap_index = 0, .adv_w = 96, .box_w = 5, .box_h = 7, .ofs_x = 0, .ofs_y = 0}, "
            "// U+0041 0x41 A\n"
            "    {.bitmap_index = 5, .adv_w = 96, .box_w = 5, .box_h = 8, .ofs_x = 0, .ofs_y = "
            "-1}, "
            "// U+0042 0x42 corners \\.\n"
            "};\n"
            "\n"
            "static const uint16_t lcd_unicode_list_0[] = {\n"
            "    0, 1,\n"
            "};\n"
            "\n"
            "static const lv_font_fmt_txt_cmap_t lcd_cmaps[] = {\n"
            "    {.range_start = 65, .range_length = 2, .glyph_id_start = 1,\n"
            "     .unicode_list = lcd_unicode_list_0, .glyph_id_ofs_list = NULL,\n"
            "     .list_length = 2, .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},\n"
            "};\n"
            "\n"
            "#if LVGL_VERSION_MAJOR == 8\n"
            "static lv_font_fmt_txt_glyph_cache_t lcd_cache;\n"
            "#endif\n"
            "\n"
            "static const lv_font_fmt_txt_dsc_t lcd_dsc = {\n"
            "    .glyph_bitmap = lcd_bitmap,\n"
            "    .glyph_dsc = lcd_glyph_dsc,\n"
            "    .cmaps = lcd_cmaps,\n"
            "    .kern_dsc = NULL,\n"
            "    .kern_scale = 0,\n"
            "    .cmap_num = 1,\n"
            "    .bpp = 1,\n"
            "    .kern_classes = 0,\n"
            "    .bitmap_format = 0,\n"
            "#if LVGL_VERSION_MAJOR == 8\n"
            "    .cache = &lcd_cache,\n"
            "#endif\n"
            "};\n"
            "\n"
            "const lv_font_t lcd = {\n"
            "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n"
            "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n"
            "    .line_height = 8,\n"
            "    .base_line = 1,\n"
            "    .subpx = LV_FONT_SUBPX_NONE,\n"
            "    .underline_position = -1,\n"
            "    .underline_thickness = 1,\n"
            "    .dsc = &lcd_dsc,\n"
            "};\n");
}

TEST(LvglFont, GlyphsGoInTheOrderOfTheirCharacters)
{
    // KOI8-R puts Cyrillic small letters (U+04xx) at 0xC0 .. 0xDF, capitals at 0xE0 .. 0xFF,
    // and the square root (U+221A) at 0x96.
    FontModel font;
    font.setGlyph(0xC1, {0x01, 0x00, 0x00, 0x00, 0x00}); // а U+0430
    font.setGlyph(0xC2, {0x00, 0x80, 0x00, 0x00, 0x00}); // б U+0431
    font.Descriptions[0xE1] = "blank";                   // А U+0410
    font.setGlyph(0x96, {0x00, 0x00, 0x18, 0x00, 0x00}); // √ U+221A
    const Result<Charset> koi8 = Charset::named("koi8-r");
    ASSERT_TRUE(koi8.ok());

    const LvglFont lvgl = lvglFontOf(font, koi8.value(), {0x96, 0xE1});
    struct Expected
    {
        char32_t codePoint;
        int position, bitmapIndex, boxWidth, boxHeight, offsetX, offsetY;
    };
    const Expected expected[] = {
        {0x410, 0xE1, 0, 0, 0, 0, 0},  // blank: no box, no bytes
        {0x430, 0xC1, 0, 1, 1, 0, 6},  // row 0
        {0x431, 0xC2, 1, 1, 1, 1, -1}, // column 1, row 7
        {0x221A, 0x96, 2, 1, 2, 2, 2}, // column 2, rows 3 and 4
    };
    ASSERT_EQ(lvgl.glyphs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const LvglGlyph &glyph = lvgl.glyphs[i];
        const Expected &e = expected[i];
        EXPECT_EQ(glyph.codePoint, e.codePoint);
        EXPECT_EQ(glyph.position, e.position);
        EXPECT_EQ(glyph.bitmapIndex, e.bitmapIndex);
        EXPECT_EQ(glyph.advance, 96);
        EXPECT_EQ(glyph.boxWidth, e.boxWidth);
        EXPECT_EQ(glyph.boxHeight, e.boxHeight);
        EXPECT_EQ(glyph.offsetX, e.offsetX);
        EXPECT_EQ(glyph.offsetY, e.offsetY);
    }
    EXPECT_EQ(lvgl.bitmap, (std::vector<std::uint8_t>{0x80, 0x80, 0xC0}));
    // One sparse cmap: each character as its distance from the first.
    ASSERT_EQ(lvgl.cmaps.size(), 1u);
    EXPECT_EQ(lvgl.cmaps[0].start, 0x410u);
    EXPECT_EQ(lvgl.cmaps[0].offsets, (std::vector<std::uint16_t>{0, 0x20, 0x21, 0x1E0A}));
    EXPECT_EQ(lvgl.cmaps[0].firstGlyphId, 1);
}

TEST(LvglFont, GlyphsGoToTheCharacterTheirDescriptionNames)
{
    FontModel font;
    font.setGlyph(2, {0x7F, 0x7F, 0x7F, 0x7F, 0x00});
    font.Descriptions[2] = "\xE2\x96\xAE"; // ▮ U+25AE
    font.setGlyph(3, {0x01, 0, 0, 0, 0});
    font.Descriptions[3] = "A"; // takes U+0041 from position 65
    font.setGlyph('A', {0x02, 0, 0, 0, 0});
    font.setGlyph(5, {0x04, 0, 0, 0, 0});
    font.Descriptions[5] = "ab"; // two characters: U+0005, its position's
    font.setGlyph(6, {0x08, 0, 0, 0, 0});
    font.Descriptions[6] = "\x7F"; // no character a description shows: U+0006
    font.setGlyph(7, {0x10, 0, 0, 0, 0});
    font.Descriptions[7] = "A"; // the second "A": no character left
    font.setGlyph(0xE9, {0x20, 0, 0, 0, 0});
    font.Descriptions[0xE9] = "\xC3\xA9";         // é, its own
    font.Descriptions[0x10] = "\xF0\x9F\x98\x80"; // 😀 U+1F600, blank
    font.setGlyph('B', {0x40, 0, 0, 0, 0});
    font.setGlyph(0xC0, {0x80, 0, 0, 0, 0});
    font.Descriptions[0xC0] = "B"; // takes U+0042 from the position before it
    const LvglFont lvgl = lvglFontOf(font, latin1(), {0, 255});

    const std::pair<char32_t, int> expected[] = {
        {0x05, 5}, {0x06, 6}, {0x41, 3}, {0x42, 0xC0}, {0xE9, 0xE9}, {0x25AE, 2}, {0x1F600, 0x10}};
    ASSERT_EQ(lvgl.glyphs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(lvgl.glyphs[i].codePoint, expected[i].first) << i;
        EXPECT_EQ(lvgl.glyphs[i].position, expected[i].second) << i;
    }
}

TEST(LvglFont, CmapsReachAsFarAsTheir16BitDistances)
{
    // Described by U+0020, U+FF1F (0xFEFF on: as far as a cmap takes a character that does not
    // follow), U+FF20 (following it, further still), U+FF22 (no longer following: a new cmap)
    // and U+2F800.
    FontModel font;
    const char *const descriptions[] = {" ", "\xEF\xBC\x9F", "\xEF\xBC\xA0", "\xEF\xBC\xA2",
                                        "\xF0\xAF\xA0\x80"};
    for (int p = 0; p < int(std::size(descriptions)); ++p)
        font.Descriptions[std::size_t(p)] = descriptions[p];
    const LvglFont lvgl = lvglFontOf(font, latin1(), {0, 255});
    ASSERT_EQ(lvgl.cmaps.size(), 3u);
    EXPECT_EQ(lvgl.cmaps[0].start, 0x20u);
    EXPECT_EQ(lvgl.cmaps[0].offsets, (std::vector<std::uint16_t>{0, 0xFEFF, 0xFF00}));
    EXPECT_EQ(lvgl.cmaps[0].firstGlyphId, 1);
    EXPECT_EQ(lvgl.cmaps[1].start, 0xFF22u);
    EXPECT_EQ(lvgl.cmaps[1].offsets, (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(lvgl.cmaps[1].firstGlyphId, 4);
    EXPECT_EQ(lvgl.cmaps[2].start, 0x2F800u);
    EXPECT_EQ(lvgl.cmaps[2].firstGlyphId, 5);
}

TEST(LvglFont, ImportRefusesAFileThatDeclaresOneAndReadsOtherFilesThatNameIt)
{
    // The glyph descriptions and the font as LVGL's converter writes them, with the numbers
    // of a C table before them.
    const std::string converted =
        "static LV_ATTRIBUTE_LARGE_CONST const uint8_t glyph_bitmap[] = {\n"
        "    /* U+0021 \"!\" */\n    0xfa,\n\n    /* U+0022 \"\\\"\" */\n    0xb4\n};\n"
        "static const lv_font_fmt_txt_glyph_dsc_t glyph_dsc[] = {\n"
        "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} "
        "/* id = 0 reserved */,\n"
        "    {.bitmap_index = 0, .adv_w = 96, .box_w = 1, .box_h = 7, .ofs_x = 2, .ofs_y = 0},\n"
        "    {.bitmap_index = 1, .adv_w = 96, .box_w = 3, .box_h = 2, .ofs_x = 1, .ofs_y = 5}\n"
        "};\n";
    const std::string font = "#if LVGL_VERSION_MAJOR >= 8\nconst lv_font_t font_5x8 = {\n#else\n"
                             "lv_font_t font_5x8 = {\n#endif\n    .line_height = 8,\n};\n";
    for (const std::string &text : {converted + font, converted, font}) {
        SCOPED_TRACE(text);
        const Result<FontModel> read = importFont(text, "font_5x8.c");
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), "an LVGL font: not read");
        // No format reads it, which the Import dialog says before it is imported.
        EXPECT_EQ(importFormat(text, "font_5x8.c"), nullptr);
    }
    // A table beside a mention of the types, a pointer to a font or a type of the name.
    const std::string table = "const uint8_t smiley[8] = {0, 10, 10, 0, 17, 14, 0, 0};\n";
    for (const std::string &text : {
             "// a font: lv_font_t font_5x8 = {\n" + table,
             "const char *s = \"lv_font_t font_5x8\";\n" + table,
             "extern const lv_font_t *font;\n" + table,
             "typedef struct { int line_height; } lv_font_t;\n" + table,
             // Only a file's first MiB is searched: an LVGL font of 5 x 8 is far smaller.
             table + std::string(1 << 20, '\n') + font,
         }) {
        SCOPED_TRACE(text.substr(0, 100));
        const Result<FontModel> read = importFont(text, "sketch.c");
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read.value().glyph(0), (Glyph{0x10, 0x26, 0x20, 0x26, 0x10}));
    }
}

// Gives each test its own folder to write headers, a reading program and the exported font into.
// run() compiles whatever lies there at that moment, so a test must write its files first; later
// cases overwrite the files of earlier ones.
class FirmwareToolchain : public testing::Test
{
protected:
    /// Builds the C files with gcc in `mode` and runs the program; what it printed.
    std::string run(const std::string &files, const std::string &mode)
    {
        // The log lies in the same folder, and its text goes into the failure message when the
        // build fails.
        const std::string log = mFolder / "build.log";
        const std::string build = "cd " + shellQuoted(mFolder.path()) + " && " +
                                  shellQuoted(GCC_PATH) + " " + mode +
                                  " -I. -Wall -Wextra -Werror -Werror=bidi-chars " + files +
                                  " -o read >" + shellQuoted(log) + " 2>&1";
        // An empty compiler path fails the test instead of skipping it, and no command is run for
        // it.
        if (std::string(GCC_PATH).empty() || std::system(build.c_str()) != 0) {
            ADD_FAILURE() << "gcc " << mode << " failed:\n" << readFile(log);
            // Nothing printed is what the caller then compares, so its own expectation fails too,
            // as each expected output has at least one byte.
            return {};
        }
        // The program's output holds arbitrary bytes, NUL among them, so it goes through a file
        // and is compared as a whole.
        const std::string command = "cd " + shellQuoted(mFolder.path()) + " && ./read >out.bin";
        // The programs return 1 when the font's format fields are not as expected, which fails
        // here.
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(mFolder / "out.bin");
        return readFile(mFolder / "out.bin");
    }

    quillgrid::test::TemporaryFolder mFolder;
};

/// The glyph bytes of positions first .. last, each followed by `blankColumns` zero bytes.
std::string glyphBytes(const FontModel &font, PositionRange range, int blankColumns)
{
    std::string bytes;
    for (int p = range.first; p <= range.last; ++p) {
        // Five bytes a glyph, from the leftmost column, in the order the exported tables have.
        for (const std::uint8_t column : font.glyph(p))
            bytes += char(column);
        // Zephyr's check passes 0 and gets the glyphs unchanged; QMK's passes 1 for its sixth
        // byte.
        bytes.append(std::size_t(blankColumns), '\0');
    }
    return bytes;
}

TEST_F(FirmwareToolchain, ZephyrDrawsEveryGlyphFromItsFontEntry)
{
    // FONT_ENTRY_DEFINE as a plain struct of the fields Zephyr's cfb_font has.
    std::filesystem::create_directories(mFolder / "zephyr/display");
    // The macro has no semicolon of its own, so the one in the exported file must end the
    // definition. The fields are set by name, which ties each value to its meaning and not to its
    // place in the struct.
    writeFile(
        mFolder / "zephyr/display/cfb.h",
        "#include <stdint.h>\n"
        "enum cfb_font_caps { CFB_FONT_MONO_VPACKED = 1, CFB_FONT_MONO_HPACKED = 2,\n"
        "                     CFB_FONT_MSB_FIRST = 4 };\n"
        "struct cfb_font {\n"
        "    const void *data;\n"
        "    enum cfb_font_caps caps;\n"
        "    uint8_t width, height, first_char, last_char;\n"
        "};\n"
        "#define FONT_ENTRY_DEFINE(_name, _width, _height, _caps, _data, _fc, _lc) \\\n"
        "    const struct cfb_font _name = { .data = _data, .caps = _caps, \\\n"
        "        .width = _width, .height = _height, .first_char = _fc, .last_char = _lc }\n");
    // Prints first, last, width and height, then each glyph's columns as the frame buffer
    // reads its pixels: glyph c at (c - first) * width * ceil(height / 8) bytes, one byte of
    // eight rows per column and band, bit 0 at the top unless CFB_FONT_MSB_FIRST.
    writeFile(mFolder / "read.c",
              "#include <stdio.h>\n"
              "#include <zephyr/display/cfb.h>\n"
              "extern const struct cfb_font font5x8;\n"
              "int main(void)\n"
              "{\n"
              "    const struct cfb_font *f = &font5x8;\n"
              "    const uint8_t *data = f->data;\n"
              "    unsigned bands = (f->height + 7u) / 8u, c, x, y;\n"
              "    if (f->caps != CFB_FONT_MONO_VPACKED)\n"
              "        return 1;\n"
              "    printf(\"%c%c%c%c\", f->first_char, f->last_char, f->width, f->height);\n"
              "    for (c = f->first_char; c <= f->last_char; c++) {\n"
              "        const uint8_t *glyph = data + (c - f->first_char) * f->width * bands;\n"
              "        for (x = 0; x < f->width; x++) {\n"
              "            unsigned column = 0;\n"
              "            for (y = 0; y < f->height; y++)\n"
              "                column |= ((glyph[x * bands + y / 8] >> (y % 8)) & 1u) << y;\n"
              "            putchar((int)column);\n"
              "        }\n"
              "    }\n"
              "    return 0;\n"
              "}\n");
    struct Case
    {
        const char *name;
        FontModel font;
        PositionRange range;
    };
    // The full range matters for more than its glyphs: first_char and last_char are bytes, so 255
    // is the highest last position an entry can name. The reader counts in an unsigned int and so
    // gets past 255 and stops.
    const Case cases[] = {
        {"every byte, hostile descriptions", test::hostileFont(), {0, 255}},
        {"two glyphs", twoGlyphFont(), {'A', 'B'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream text;
        // The name must be font5x8, which the reader declares as extern; with any other the
        // program would not link.
        writeZephyrFont(text, c.font, c.range, "font5x8");
        writeFile(mFolder / "font.c", text.str());
        // Four raw bytes, not digits, to match the reader's %c, then the glyphs. For the full
        // range that is 4 + 256 * 5 = 1284 bytes.
        const std::string expected = std::string{char(c.range.first), char(c.range.last), 5, 8} +
                                     glyphBytes(c.font, c.range, 0);
        // Once in gcc's default dialect and once as strict C99, where extensions are errors.
        for (const std::string mode : {"-x c", "-x c -std=c99 -pedantic"}) {
            SCOPED_TRACE(mode);
            // Compared inside EXPECT_TRUE so that a mismatch does not print the binary output into
            // the test log.
            EXPECT_TRUE(run("font.c read.c", mode) == expected);
        }
    }
}

TEST_F(FirmwareToolchain, QmkBuildsEveryFontIntoSixBytesAPosition)
{
    // On the host PROGMEM can expand to nothing, which leaves the table a plain array that fwrite
    // can read.
    writeFile(mFolder / "progmem.h", "#define PROGMEM\n");
    // The OLED driver takes the font in by #include; the table is all it reads.
    writeFile(mFolder / "read.c", "#include <stdio.h>\n"
                                  "#include \"glcdfont.c\"\n"
                                  "int main(void)\n"
                                  "{\n"
                                  "    fwrite(font, 1, sizeof font, stdout);\n"
                                  "    return 0;\n"
                                  "}\n");
    // Each font is tried over the range QMK uses by default and over all 256 positions, and each
    // of these in three language modes.
    for (const FontModel &font : test::fontsToProve()) {
        for (const PositionRange range : {kQmkPositions, PositionRange{0, 255}}) {
            std::ostringstream text;
            writeQmkFont(text, font, range);
            // Only read.c is compiled, and it includes this file. sizeof then covers the whole
            // table, so a missing or extra byte shows as a difference.
            writeFile(mFolder / "glcdfont.c", text.str());
            // The same table must also build as C++, with the same warnings as errors.
            for (const std::string mode : {"-x c", "-x c -std=c99 -pedantic", "-x c++"}) {
                SCOPED_TRACE(mode + " to " + std::to_string(range.last));
                // One blank column after each glyph makes six bytes a position, 1536 for the full
                // range.
                EXPECT_TRUE(run("read.c", mode) == glyphBytes(font, range, 1));
            }
        }
    }
}

TEST_F(FirmwareToolchain, LvglDrawsEveryGlyphBackToTheFontsPixels)
{
    // A few glyphs with gaps between them, a blank one (the space) among them.
    FontModel sparse;
    sparse.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    sparse.setGlyph('B', {0x01, 0x00, 0x00, 0x00, 0x80});
    sparse.Descriptions[' '] = "space";
    sparse.setGlyph('~', {0x00, 0x00, 0x08, 0x00, 0x00});
    FontModel blank;
    blank.Descriptions[' '] = "space";
    blank.Descriptions['_'] = "blank too";
    // Glyphs at the characters their descriptions name, beyond the positions' own too.
    FontModel described;
    described.setGlyph(2, {0x7F, 0x7F, 0x7F, 0x7F, 0x00});
    described.Descriptions[2] = "\xE2\x96\xAE"; // ▮
    described.setGlyph(3, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    described.Descriptions[3] = "A";
    described.setGlyph('A', {0x01, 0x02, 0x04, 0x08, 0x10});
    described.setGlyph(0x10, {0x14, 0x3E, 0x55, 0x41, 0x22});
    described.Descriptions[0x10] = "\xE2\x82\xAC"; // €
    described.setGlyph('~', {0x00, 0x0A, 0x00, 0x11, 0x0E});
    described.Descriptions['~'] = "\xF0\x9F\x98\x80"; // 😀, a cmap of its own
    described.Descriptions[' '] = " ";
    described.setGlyph(0xE9, {0x38, 0x54, 0x56, 0x55, 0x18});
    described.Descriptions[0xE9] = "\xC3\xA9"; // é, its own
    // The hostile font's descriptions "\\" (at 1, 92 and 254) and "'" (at 12) are one
    // character: the first of each takes it, and 1, 12, 39, 92 and 254 keep no character of
    // their positions.
    const std::map<char32_t, int> hostileNamed = {{U'\\', 1}, {U'\'', 12}};
    const std::set<int> hostileMoved = {1, 12, 39, 92, 254};
    struct Case
    {
        const char *name;
        FontModel font;
        const char *charset;
        Spacing spacing = Spacing::Fixed;
        /// The characters descriptions name, and the positions whose glyphs they draw.
        std::map<char32_t, int> named = {};
        /// The positions no longer at their own characters.
        std::set<int> moved = {};
    };
    const Case cases[] = {
        {"every byte, hostile descriptions", test::hostileFont(), "latin1", Spacing::Fixed,
         hostileNamed, hostileMoved},
        {"in KOI8-R, out of position order", test::hostileFont(), "koi8-r", Spacing::Fixed,
         hostileNamed, hostileMoved},
        {"gaps and a blank glyph", sparse, "latin1"},
        {"blank glyphs only", blank, "latin1"},
        {"described glyphs",
         described,
         "latin1",
         Spacing::Fixed,
         {{0x25AE, 2}, {'A', 3}, {0x20AC, 0x10}, {0x1F600, '~'}, {' ', ' '}, {0xE9, 0xE9}},
         {2, 3, 0x10, 'A', '~'}},
        // Drawn from the first lit column, advancing its lit width and a blank column.
        {"every byte, proportional", test::hostileFont(), "latin1", Spacing::Proportional,
         hostileNamed, hostileMoved},
        {"gaps and a blank glyph, proportional", sparse, "latin1", Spacing::Proportional},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Charset charset = Charset::named(c.charset).value();
        std::ostringstream text;
        writeLvglFont(text, c.font, charset, {0, 255}, "font5x8", c.spacing);
        // Every character of the set and every one a description names, each followed by the
        // one after it (past the end of its run, where it ends one), and a few more.
        std::vector<char32_t> letters;
        for (int p = 0; p < kGlyphPositions; ++p) {
            if (const std::optional<char32_t> codePoint = charset.codePoint(p))
                letters.insert(letters.end(), {*codePoint, *codePoint + 1});
        }
        for (const auto &[codePoint, position] : c.named)
            letters.insert(letters.end(), {codePoint, codePoint + 1});
        letters.insert(letters.end(), {0x1F, 0x43, 0x7F, 0x100});
        std::string expected;
        for (const char32_t letter : letters) {
            const auto named = c.named.find(letter);
            std::optional<int> p = named != c.named.end() ? std::optional<int>(named->second)
                                                          : charset.position(letter);
            if (named == c.named.end() && p && c.moved.count(*p))
                p.reset();
            // LVGL looks up no glyph for 0.
            if (letter == 0 || !p || !isUsed(c.font, *p)) {
                expected += 'N';
                continue;
            }
            const Glyph glyph = c.font.glyph(*p);
            const bool proportional = c.spacing == Spacing::Proportional;
            expected += 'Y';
            expected += char(proportional ? test::proportionalAdvance(glyph) : 6);
            for (const std::uint8_t column : proportional ? test::leftAligned(glyph) : glyph)
                expected += char(column);
        }
        // LVGL 8.3's lookup in ISO C99, LVGL 9's in C11.
        for (const int version : test::kLvglVersions) {
            SCOPED_TRACE("LVGL " + std::to_string(version));
            const std::string mode = version == 8 ? "-x c -std=c99 -pedantic" : "-x c -std=c11";
            EXPECT_TRUE(test::lvglDrawn(mFolder, text.str(), letters, version, mode) == expected);
        }
    }
}

} // namespace
