// The Zephyr and QMK exports: their text, and gcc building each into the bytes the firmware
// draws from, against stand-ins of the firmware's headers.
#include "core/formats/displaylibs/qmkfont.h"
#include "core/formats/displaylibs/zephyrfont.h"

#include "hostilefonts.h"
#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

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
    font.Descriptions['B'] = "corners \\";
    return font;
}

const char kBanner[] = "// Fonts designed with \n"
                       "// Tolvek! Quillgrid\n"
                       "// https://tolvek.example/quillgrid\n";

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
}

class FirmwareToolchain : public testing::Test
{
protected:
    /// Builds the C files with gcc in `mode` and runs the program; what it printed.
    std::string run(const std::string &files, const std::string &mode)
    {
        const std::string log = mFolder / "build.log";
        const std::string build = "cd " + shellQuoted(mFolder.path()) + " && " +
                                  shellQuoted(GCC_PATH) + " " + mode +
                                  " -I. -Wall -Wextra -Werror -Werror=bidi-chars " + files +
                                  " -o read >" + shellQuoted(log) + " 2>&1";
        if (std::string(GCC_PATH).empty() || std::system(build.c_str()) != 0) {
            ADD_FAILURE() << "gcc " << mode << " failed:\n" << readFile(log);
            return {};
        }
        const std::string command = "cd " + shellQuoted(mFolder.path()) + " && ./read >out.bin";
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
        for (const std::uint8_t column : font.glyph(p))
            bytes += char(column);
        bytes.append(std::size_t(blankColumns), '\0');
    }
    return bytes;
}

TEST_F(FirmwareToolchain, ZephyrDrawsEveryGlyphFromItsFontEntry)
{
    // FONT_ENTRY_DEFINE as a plain struct of the fields Zephyr's cfb_font has.
    std::filesystem::create_directories(mFolder / "zephyr/display");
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
    const Case cases[] = {
        {"every byte, hostile descriptions", test::hostileFont(), {0, 255}},
        {"two glyphs", twoGlyphFont(), {'A', 'B'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream text;
        writeZephyrFont(text, c.font, c.range, "font5x8");
        writeFile(mFolder / "font.c", text.str());
        const std::string expected = std::string{char(c.range.first), char(c.range.last), 5, 8} +
                                     glyphBytes(c.font, c.range, 0);
        for (const std::string mode : {"-x c", "-x c -std=c99 -pedantic"}) {
            SCOPED_TRACE(mode);
            EXPECT_TRUE(run("font.c read.c", mode) == expected);
        }
    }
}

TEST_F(FirmwareToolchain, QmkBuildsEveryFontIntoSixBytesAPosition)
{
    writeFile(mFolder / "progmem.h", "#define PROGMEM\n");
    // The OLED driver takes the font in by #include; the table is all it reads.
    writeFile(mFolder / "read.c", "#include <stdio.h>\n"
                                  "#include \"glcdfont.c\"\n"
                                  "int main(void)\n"
                                  "{\n"
                                  "    fwrite(font, 1, sizeof font, stdout);\n"
                                  "    return 0;\n"
                                  "}\n");
    for (const FontModel &font : test::fontsToProve()) {
        for (const PositionRange range : {kQmkPositions, PositionRange{0, 255}}) {
            std::ostringstream text;
            writeQmkFont(text, font, range);
            writeFile(mFolder / "glcdfont.c", text.str());
            for (const std::string mode : {"-x c", "-x c -std=c99 -pedantic", "-x c++"}) {
                SCOPED_TRACE(mode + " to " + std::to_string(range.last));
                EXPECT_TRUE(run("read.c", mode) == glyphBytes(font, range, 1));
            }
        }
    }
}

} // namespace
