// The HD44780 character ROMs: every code against python3-luma.lcd's tables, read by luma's
// own font loader (luma_tables.py), and a few glyphs by hand.
#include "core/formats/characterlcd/lcdrom.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace quillgrid;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;

namespace {

// Two lowercase digits a byte, high half first, so the yen sign's bytes C2 A5 become "c2a5"; the
// search in the table's character list needs this exact form.
std::string hexOf(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Taken as unsigned char, because a plain char may be negative from 0x80 up and would index
    // before the start of the digits.
    for (const unsigned char byte : bytes)
        hex += {digits[byte >> 4], digits[byte & 15]};
    return hex;
}

TEST(LcdRom, EveryCodeIsLumasGlyphDescribedByACharacterLumaDrawsWithIt)
{
    quillgrid::test::TemporaryFolder folder;
    const std::string log = folder / "tables.txt";
    // -B keeps Python from writing bytecode files beside the script. The redirections put its
    // error output into the same log as the tables, so a failed run can show its reason.
    const std::string command = shellQuoted(PYTHON_PATH) + " -B " +
                                shellQuoted(LCD_ROM_TABLES_SCRIPT) + " >" + shellQuoted(log) +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);

    std::istringstream tables(readFile(log));
    std::string name, code, pixels, characters;
    int lines = 0;
    // The four fields are split at white space, so none can be empty: "-" stands for no
    // characters. The loop ends quietly at the first incomplete record, which is why the lines are
    // counted.
    while (tables >> name >> code >> pixels >> characters) {
        ++lines;
        const int position = std::stoi(code, nullptr, 16);
        const FontModel font = lcdRomFont(name == "A00" ? LcdRom::A00 : LcdRom::A02);
        const Glyph glyph = font.glyph(position);
        std::string ours;
        // Rows outside, columns inside: the picture is the glyph's rows from the top, each left to
        // right, joined without separators as in the table.
        for (int row = 0; row < kGlyphRows; ++row) {
            for (int column = 0; column < kGlyphColumns; ++column)
                ours += isLit(glyph, column, row) ? '#' : '.';
        }
        EXPECT_EQ(ours, pixels) << name << ' ' << code;

        // A character for every drawn code luma knows one for (space too), none otherwise.
        const std::string &description = font.Descriptions[position];
        // The space has no lit pixel, yet it has a character, hence the exception for 0x20. Other
        // blank codes must have an empty description even if luma lists characters for them.
        const bool describable =
            characters != "-" && (pixels.find('#') != std::string::npos || position == 0x20);
        EXPECT_EQ(!description.empty(), describable) << name << ' ' << code;
        if (!description.empty()) {
            // Both sides are wrapped in commas so that only a whole entry matches: "c2" is not
            // found in ",c2a5,".
            EXPECT_NE((',' + characters + ',').find(',' + hexOf(description) + ','),
                      std::string::npos)
                << name << ' ' << code << ": " << description;
        }
    }
    // Two ROMs of 256 codes each. Without this count an empty or truncated table would pass.
    EXPECT_EQ(lines, 512) << readFile(log);
}

TEST(LcdRom, GlyphsAndCharactersAsTheRomsHoldThem)
{
    // Glyphs are five column bytes from the left, bit 0 the top row. The "H" shows the offset
    // between the ROMs: 0x7F lights rows 0 to 6 on A00, 0xFE rows 1 to 7 on A02.
    const struct
    {
        LcdRom rom;
        int code;
        Glyph glyph;
        std::string description;
    } cases[] = {
        {LcdRom::A00, 0x41, {0x7E, 0x11, 0x11, 0x11, 0x7E}, "A"},
        {LcdRom::A00, 0x48, {0x7F, 0x08, 0x08, 0x08, 0x7F}, "H"},
        {LcdRom::A02, 0x48, {0xFE, 0x10, 0x10, 0x10, 0xFE}, "H"},        // one row lower
        {LcdRom::A00, 0x5C, {0x15, 0x16, 0x7C, 0x16, 0x15}, "\xC2\xA5"}, // yen, not '\'
        {LcdRom::A02, 0x5C, {0x04, 0x08, 0x10, 0x20, 0x40}, "\\"},
        {LcdRom::A00, 0x7E, {0x08, 0x08, 0x2A, 0x1C, 0x08}, "\xE2\x86\x92"}, // arrow, not '~'
        {LcdRom::A00, 0x20, {0, 0, 0, 0, 0}, " "},
        {LcdRom::A00, 0xC4, {0x00, 0x7F, 0x08, 0x10, 0x00}, "\xE3\x83\x88"}, // katakana TO
        {LcdRom::A02, 0xC4, {0xF0, 0x29, 0x24, 0x29, 0xF0}, "\xC3\x84"},     // A diaeresis
        {LcdRom::A02, 0x10, {0x00, 0xFE, 0x7C, 0x38, 0x10}, "\xE2\x96\xB6"},
        {LcdRom::A00, 0x10, {0, 0, 0, 0, 0}, ""}, // no glyph in A00
        {LcdRom::A02, 0x0F, {0, 0, 0, 0, 0}, ""}, // a CGRAM code
        {LcdRom::A00, 0x00, {0, 0, 0, 0, 0}, ""},
    };
    for (const auto &c : cases) {
        const FontModel font = lcdRomFont(c.rom);
        EXPECT_EQ(font.glyph(c.code), c.glyph) << lcdRomName(c.rom) << ' ' << c.code;
        EXPECT_EQ(font.Descriptions[c.code], c.description) << lcdRomName(c.rom) << ' ' << c.code;
    }
    // Beyond glyphs and descriptions, the model must cover all 256 positions and start at position
    // 0 with its saved flag at 0.
    const FontModel font = lcdRomFont(LcdRom::A02);
    EXPECT_EQ(font.GlyphCount, 256);
    EXPECT_EQ(font.CurrentPosition, 0);
    EXPECT_EQ(font.SavedFlag, 0);
}

TEST(LcdRom, InputNamesAreRomAndTheRomsName)
{
    EXPECT_TRUE(isLcdRomInput("rom:a00"));
    // The prefix alone makes an input a ROM name, so "rom:" is taken as one here and refused only
    // by lcdRomOfInput below, with an empty name in the error.
    EXPECT_TRUE(isLcdRomInput("rom:"));
    // A path in front means the prefix no longer opens the name.
    EXPECT_FALSE(isLcdRomInput("./rom:a00"));
    EXPECT_FALSE(isLcdRomInput("ro"));
    EXPECT_EQ(lcdRomOfInput("rom:a00").value(), LcdRom::A00);
    EXPECT_EQ(lcdRomOfInput("rom:a02").value(), LcdRom::A02);
    // Names are matched by case, and the error quotes the name as it was typed.
    EXPECT_EQ(lcdRomOfInput("rom:A02").error(), "no LCD ROM is called \"A02\" (a00 or a02)");
    EXPECT_EQ(lcdRomOfInput("rom:").error(), "no LCD ROM is called \"\" (a00 or a02)");
}

} // namespace
