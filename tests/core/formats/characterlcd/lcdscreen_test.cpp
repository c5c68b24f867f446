// What a module with a ROM shows for a screen's text: its cells, checked against the HD44780
// model of the lcd command's tests where a line runs past the module, and its summary line.
#include "core/formats/characterlcd/lcdscreen.h"

#include "core/model/usage.h"
#include "hd44780model.h"
#include "lcdtestfonts.h"
#include "tests/support/glyphpicture.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quillgrid;

namespace {

using test::latin1;
using test::userFont;

struct SummaryCase
{
    LcdRom rom;
    const char *text;
    const char *summary;
};

std::ostream &operator<<(std::ostream &out, const SummaryCase &summaryCase)
{
    return out << lcdRomName(summaryCase.rom) << " \"" << summaryCase.text << '"';
}

class LcdScreenSummary : public testing::TestWithParam<SummaryCase>
{
};

TEST_P(LcdScreenSummary, SaysHowManyCustomCharactersAndWhichAreBoxes)
{
    const Result<LcdScreen> screen = showLcdScreen(GetParam().rom, *findLcdModule("16x2"),
                                                   userFont(), latin1(), GetParam().text);
    ASSERT_TRUE(screen) << screen.error();
    EXPECT_EQ(lcdScreenSummary(screen.value()), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LcdScreenSummary,
    testing::Values(
        SummaryCase{LcdRom::A00, "Hello\\n¥→", "0 of 8 custom characters"},
        SummaryCase{LcdRom::A00, "Grüße ßß\\nÄ", "2 of 8 custom characters"},
        SummaryCase{LcdRom::A00, "ßÄ°€",
                    "3 of 8 custom characters; € is in neither ROM A00 nor the font"},
        SummaryCase{LcdRom::A02, "€ ✓€",
                    "0 of 8 custom characters; € and ✓ are in neither ROM A02 nor the font"},
        SummaryCase{LcdRom::A02, "€✓\\n✗",
                    "0 of 8 custom characters; €, ✓ and ✗ are in neither ROM A02 nor the font"},
        SummaryCase{
            LcdRom::A02, "€✓✗一二",
            "0 of 8 custom characters; €, ✓, ✗, 一 and 二 are in neither ROM A02 nor the font"},
        SummaryCase{LcdRom::A02, "€✓✗一二\\n三四",
                    "0 of 8 custom characters; €, ✓, ✗, 一, 二 and 2 more are in neither ROM A02 "
                    "nor the font"},
        SummaryCase{LcdRom::A00, "a\tb",
                    "0 of 8 custom characters; U+0009 is in neither ROM A00 nor the font"},
        SummaryCase{LcdRom::A00, "ÀÁÂÃÅÆÇÈ", "8 of 8 custom characters"},
        SummaryCase{LcdRom::A00, "ÀÁÂÃ\\nÅÆÇÈÉÀ",
                    "9 custom characters, 8 fit: É is drawn as a box"},
        SummaryCase{LcdRom::A00, "ÀÁÂÃÅÆÇÈÉÊ€",
                    "10 custom characters, 8 fit: É and Ê are drawn as boxes; € is in neither ROM "
                    "A00 nor the font"}));

TEST(LcdScreen, CellsShowRomGlyphsFontGlyphsAndBoxes)
{
    // On A00: "A" from the ROM, "ß" and "É" from the font through slots, "€" found nowhere, and
    // the ninth custom character "Ê" beyond the slots.
    const Result<LcdScreen> shown =
        showLcdScreen(LcdRom::A00, *findLcdModule("16x2"), userFont(), latin1(), "Aß€\\nÀÁÂÃÅÆÉÊÉ");
    ASSERT_TRUE(shown) << shown.error();
    const LcdScreen &screen = shown.value();
    ASSERT_EQ(screen.cells.size(), 32u);
    const FontModel a00 = lcdRomFont(LcdRom::A00);
    const struct
    {
        int line;
        int column;
        Glyph glyph;
        bool missing;
    } expected[] = {
        {0, 0, a00.glyph('A'), false},         {0, 1, userFont().glyph(0xDF), false},
        {0, 2, kMissingGlyphBox, true},        {0, 3, a00.glyph(' '), false},
        {1, 0, userFont().glyph(0xC0), false}, {1, 6, userFont().glyph(0xC9), false},
        {1, 7, kMissingGlyphBox, true},        {1, 8, userFont().glyph(0xC9), false},
        {1, 9, a00.glyph(' '), false},
    };
    for (const auto &cell : expected) {
        SCOPED_TRACE(testing::Message() << "line " << cell.line << " column " << cell.column);
        EXPECT_EQ(test::picture(screen.cell(cell.line, cell.column).glyph),
                  test::picture(cell.glyph));
        EXPECT_EQ(screen.cell(cell.line, cell.column).missing, cell.missing);
    }

    // The box in the red of a missing glyph, whatever the look; the glyphs in the look's colour.
    const RgbImage image = renderLcdScreen(screen, *findLcdLook("blue"), 1);
    EXPECT_EQ(image.at(2 + 2 * 6, 2), (Rgb{230, 40, 40}));
    EXPECT_EQ(image.at(2 + 2 * 6 + 1, 3), (Rgb{32, 68, 208}));
    EXPECT_EQ(image.at(2 + 1, 2), (Rgb{230, 238, 255})); // "A": .###. on top
    EXPECT_EQ(image.at(2, 2), (Rgb{32, 68, 208}));
}

TEST(LcdScreen, LongLinesGoWhereTheModuleWritesThem)
{
    // Lines of printable ASCII are their own codes on both ROMs, so the model gets them as they
    // are: each line from its start address, as the lcd command's code writes it.
    const struct
    {
        const char *module;
        std::vector<std::string> lines;
    } cases[] = {
        {"16x2", {"ABCDEFGHIJKLMNOPQRST", "ab"}},               // 16 .. 19 hidden
        {"20x4", {"ABCDEFGHIJKLMNOPQRSTU", "ab"}},              // U on the third line
        {"20x4", {"ABCDEFGHIJKLMNOPQRSTUVW", "ab", "xy", "z"}}, // and written over
        {"16x2", {std::string(40, '-') + "ABCDE", "ab"}},       // 0x27 runs on to 0x40
        {"40x2", {"0123456789", std::string(40, '=') + "ABC"}}, // 0x67 runs on to 0x00
        {"8x1", {"ABCDEFGHIJ", "hidden"}},
        {"40x2", {"a", "b", "no third line"}},
    };
    const int starts[] = {0x00, 0x40, 0x14, 0x54};
    for (const auto &c : cases) {
        std::string text;
        for (const std::string &line : c.lines)
            text += (text.empty() ? "" : "\n") + line;
        SCOPED_TRACE(c.module + std::string(" ") + text);
        const LcdModule &module = *findLcdModule(c.module);
        const Result<LcdScreen> screen =
            showLcdScreen(LcdRom::A02, module, userFont(), latin1(), text);
        ASSERT_TRUE(screen) << screen.error();
        test::Hd44780Model model(LcdRom::A02);
        model.instruction(0x01);
        for (int line = 0; line < int(c.lines.size()) && line < module.lines; ++line) {
            model.instruction(std::uint8_t(0x80 | starts[line]));
            for (const char character : c.lines[std::size_t(line)])
                model.data(std::uint8_t(character));
        }
        for (int line = 0; line < module.lines; ++line) {
            for (int column = 0; column < module.columns; ++column) {
                EXPECT_EQ(test::picture(screen.value().cell(line, column).glyph),
                          test::picture(model.glyphAt(line, column)))
                    << "line " << line << " column " << column;
            }
        }
    }
    // The cases' point, spelled out: the "U" of 21 characters on a 20x4 opens its third line.
    const Result<LcdScreen> wrapped = showLcdScreen(LcdRom::A02, *findLcdModule("20x4"), userFont(),
                                                    latin1(), "ABCDEFGHIJKLMNOPQRSTU");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(test::picture(wrapped.value().cell(2, 0).glyph),
              test::picture(lcdRomFont(LcdRom::A02).glyph('U')));
}

TEST(LcdScreen, TextThatIsNotUtf8AndDisplaysWithoutARomFail)
{
    EXPECT_FALSE(showLcdScreen(LcdRom::A00, *findLcdModule("16x2"), userFont(), latin1(), "\xC3"));
    for (const char *oled : {"128x64", "128x32"}) {
        const Result<LcdScreen> screen =
            showLcdScreen(LcdRom::A02, *findLcdModule(oled), userFont(), latin1(), "A");
        ASSERT_FALSE(screen);
        EXPECT_EQ(screen.error(), "The " + std::string(oled) +
                                      " display has no character ROM: it draws every character "
                                      "from the font");
    }
}

} // namespace
