// Text to module codes, the CGRAM planner's slots and the code it writes, without a module;
// tests/cli/lcd_test.cpp shows the code on an HD44780 model.
#include "core/formats/characterlcd/cgramplan.h"
#include "core/formats/characterlcd/lcdcode.h"
#include "core/formats/characterlcd/lcdtext.h"
#include "lcdtestfonts.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillgrid;

namespace {

using test::latin1;
using test::userFont;

// Plans texts into module codes and custom character slots, then checks the C strings and the
// ESPHome entry written from them. Most tests go through planCgram() with latin1 and ROM A02's
// glyphs as the font, so on ROM A00 a character the ROM lacks can still take a slot, while on A02
// the font adds nothing. A struct of this type holds one text per screen and the expected plan;
// its vectors run in parallel, screen by screen. The later tests check the steps on their own:
// cutting a text into lines, finding a character in font or ROM, and escaping codes for C.
struct PlanCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    // One text per screen. The two characters backslash and n, written "\\n" here, end a line.
    std::vector<std::string> texts;
    // True when the custom characters of all screens together fit the eight slots, so that no slot
    // is ever redefined between screens.
    bool shared;
    /// Per definition: slot, font position.
    std::vector<std::pair<int, int>> definitions;
    /// Per screen: its definitions, and its lines' codes.
    std::vector<std::vector<int>> screenDefinitions;
    // Indexed by screen, line and column. A custom character's code is its slot number, not its
    // index in the definitions.
    std::vector<std::vector<std::vector<int>>> lines;
};

class CgramPlanner : public testing::TestWithParam<PlanCase>
{
};

TEST_P(CgramPlanner, SlotsAndCodes)
{
    const PlanCase &expected = GetParam();
    // The slots depend on the order of the texts and of the characters in them, so reordering a
    // case's texts changes its expected numbers.
    const Result<CgramPlan> plan = planCgram(LcdRom::A00, userFont(), latin1(), expected.texts);
    ASSERT_TRUE(plan) << plan.error();
    EXPECT_EQ(plan.value().sharedSlots, expected.shared);
    std::vector<std::pair<int, int>> definitions;
    for (const CgramDefinition &definition : plan.value().definitions)
        definitions.emplace_back(definition.slot, definition.position);
    // Order counts here, because the screens refer to definitions by their index in this list.
    EXPECT_EQ(definitions, expected.definitions);
    // Must stop the test on a mismatch, since the loop below indexes the plan's screens by the
    // expected count.
    ASSERT_EQ(plan.value().screens.size(), expected.lines.size());
    for (std::size_t s = 0; s < expected.lines.size(); ++s) {
        EXPECT_EQ(plan.value().screens[s].text, expected.texts[s]);
        // These are indexes, which part from slots once a slot is reused: {8, 7} in the last case
        // means definitions 8 and 7, shown by codes 0 and 7.
        EXPECT_EQ(plan.value().screens[s].definitions, expected.screenDefinitions[s]) << s;
        EXPECT_EQ(plan.value().screens[s].lines, expected.lines[s]) << s;
    }
}

// The last case has ten different characters, so slots are reused. Screen 1 fills slots 0 to 7. In
// "ÉÈ", È keeps slot 7 and É takes slot 0, the lowest that this screen leaves free. In "ÈÉÊ", È
// and É stay at 7 and 0, and Ê takes 1. In the second case the closing "\\n" yields an empty third
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CgramPlanner,
    testing::Values(PlanCase{"AsciiAndRomOnly", {"a→¥"}, true, {}, {{}}, {{{0x61, 0x7E, 0x5C}}}},
                    PlanCase{"DuplicatesTakeOneSlotInOrderOfFirstUse",
                             {"ßÄß\\nÄ\\n"},
                             true,
                             {{0, 0xDF}, {1, 0xC4}},
                             {{0, 1}},
                             {{{0, 1, 0}, {1}, {}}}},
                    PlanCase{"ScreensShareSlotsWhileEightFit",
                             {"°ß", "Äß"},
                             true,
                             {{0, 0xB0}, {1, 0xDF}, {2, 0xC4}},
                             {{0, 1}, {1, 2}},
                             {{{0, 1}}, {{2, 1}}}},
                    PlanCase{"EightOverSeveralScreensStillShared",
                             {"ÀÁÂÃ", "ÅÆÇÈ"},
                             true,
                             {{0, 0xC0},
                              {1, 0xC1},
                              {2, 0xC2},
                              {3, 0xC3},
                              {4, 0xC5},
                              {5, 0xC6},
                              {6, 0xC7},
                              {7, 0xC8}},
                             {{0, 1, 2, 3}, {4, 5, 6, 7}},
                             {{{0, 1, 2, 3}}, {{4, 5, 6, 7}}}},
                    PlanCase{"ScreensOverEightKeepACharactersSlotAndTakeTheLowestFree",
                             {"ÀÁÂÃÅÆÇÈ", "ÉÈ", "ÈÉÊ"},
                             false,
                             {{0, 0xC0},
                              {1, 0xC1},
                              {2, 0xC2},
                              {3, 0xC3},
                              {4, 0xC5},
                              {5, 0xC6},
                              {6, 0xC7},
                              {7, 0xC8},
                              {0, 0xC9},
                              {1, 0xCA}},
                             {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 7}, {8, 9, 7}},
                             {{{0, 1, 2, 3, 4, 5, 6, 7}}, {{0, 7}}, {{7, 0, 1}}}}),
    [](const testing::TestParamInfo<PlanCase> &info) { return std::string(info.param.name); });

TEST(CgramPlanner, FailuresNameFiveCharactersPlacesAndScreensAndCountTheRest)
{
    // The first screen's € has no glyph either, but invalid UTF-8 is reported alone. The byte is
    // counted from 1: "x" is byte 1, 0xFF byte 2.
    const Result<CgramPlan> plan =
        planCgram(LcdRom::A02, userFont(), latin1(), {"€\\n €", "ok", "x\xff"});
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.error(), "screen 3: the text is not valid UTF-8 (byte 2)");

    // One character's places are gathered over all screens into one message. The tab is named by
    // its number only, as printing it would disturb the line.
    const Result<CgramPlan> missing =
        planCgram(LcdRom::A02, userFont(), latin1(), {"€\\n €", "ok€\t"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "U+20AC € is in neither ROM A02 nor the font (screen 1 line 1 "
                               "column 1, screen 1 line 2 column 2 and screen 2 line 1 column 3); "
                               "U+0009 is in neither ROM A02 nor the font (screen 2 line 1 "
                               "column 4)");

    // Six screens that need nine custom characters each, and six characters found nowhere:
    // five of each named, the rest counted.
    const std::vector<std::string> nine(6, "ÀÁÂÃÅÆÇÈÉ");
    // The limit of five applies twice: to the characters named for a screen (9 - 5 = "4 more") and
    // to the screens named (6 - 5 = "1 more screen").
    const Result<CgramPlan> overfull = planCgram(LcdRom::A00, userFont(), latin1(), nine);
    ASSERT_FALSE(overfull);
    const std::string screen = " needs 9 custom characters, 8 fit: U+00C0 À, U+00C1 Á, "
                               "U+00C2 Â, U+00C3 Ã, U+00C5 Å and 4 more; ";
    EXPECT_EQ(overfull.error(), "screen 1" + screen + "screen 2" + screen + "screen 3" + screen +
                                    "screen 4" + screen + "screen 5" + screen +
                                    "1 more screen needs more than 8 custom characters");
    // Six different characters, one place each: five get a message and the sixth, U+4E09, is only
    // counted.
    const Result<CgramPlan> six =
        planCgram(LcdRom::A02, userFont(), latin1(), {"\u20AC\u2713\u2717\u4E00\u4E8C\u4E09"});
    ASSERT_FALSE(six);
    EXPECT_EQ(six.error(),
              "U+20AC € is in neither ROM A02 nor the font (screen 1 line 1 column 1); U+2713 ✓ "
              "is in neither ROM A02 nor the font (screen 1 line 1 column 2); U+2717 ✗ is in "
              "neither ROM A02 nor the font (screen 1 line 1 column 3); U+4E00 一 is in neither "
              "ROM A02 nor the font (screen 1 line 1 column 4); U+4E8C 二 is in neither ROM A02 "
              "nor the font (screen 1 line 1 column 5); 1 more character is in neither ROM A02 "
              "nor the font");
}

TEST(LcdText, LinesEndAtBackslashNAndNewlines)
{
    // The text holds a, backslash, n, b, a real line feed, c, backslash, x, backslash. A backslash
    // before another character, or at the very end, stays in the text.
    const auto lines = lcdTextLines("a\\nb\nc\\x\\");
    ASSERT_TRUE(lines);
    std::vector<std::string> texts;
    for (const auto &line : lines.value()) {
        std::string text;
        // The cast loses nothing, as the text is ASCII.
        for (const LcdTextCharacter &character : line)
            text += char(character.codePoint);
        texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c\\x\\"}));
    // Lines and columns count from 1: index 3 of the third line, its closing backslash, is column
    // 4.
    EXPECT_EQ(lines.value()[2][3].column, 4);
    EXPECT_EQ(lines.value()[2][3].line, 3);
}

TEST(LcdText, FontGlyphByDescriptionBeforeCharsetPosition)
{
    FontModel font;
    font.setGlyph(0xE9, {1, 2, 3, 4, 5});
    EXPECT_EQ(lcdFontPosition(font, latin1(), U'é'), 0xE9);
    // Position 0x10 has no pixels, yet its description alone makes it the glyph for é, ahead of
    // the drawn 0xE9.
    font.Descriptions[0x10] = "é";
    EXPECT_EQ(lcdFontPosition(font, latin1(), U'é'), 0x10);
    // A blank position without a description is not a glyph of the font.
    EXPECT_EQ(lcdFontPosition(font, latin1(), U'è'), std::nullopt);
    // The description decides before the charset is asked, so another charset gives the same
    // position.
    EXPECT_EQ(lcdFontPosition(font, Charset::named("cp437").value(), U'é'), 0x10);
    // A00 has the yen sign at 0x5C, so a backslash needs a custom character there.
    EXPECT_EQ(lcdRomCode(LcdRom::A00, U'\\'), std::nullopt);
    EXPECT_EQ(lcdRomCode(LcdRom::A02, U'\\'), 0x5C);
}

TEST(LcdCode, CStringsEscapeWithoutRunningIntoHexDigits)
{
    const std::vector<std::pair<std::vector<int>, std::string>> cases = {
        {{'a', 'b'}, "\"ab\""},
        {{0x08, 'B', 'e'}, "\"\\x08\" \"Be\""},
        {{0x0F, 'g', '0'}, "\"\\x0Fg0\""},
        {{0xE4, 0x09, '9'}, "\"\\xE4\\x09\" \"9\""},
        {{'"', '\\', '?', '?', '='}, "\"\\\"\\\\\\?\\?=\""},
        {{0x7F, 0x80, ' '}, "\"\\x7F\\x80 \""},
    };
    for (const auto &[codes, literal] : cases)
        EXPECT_EQ(lcdCString(codes), literal);
}

TEST(LcdCode, EsphomeEntryWithUserCharactersAndAScreenSwitch)
{
    // A00 lacks both ° and the backslash, so they take slots 0 and 1, and both screens share one
    // set of user characters.
    const Result<CgramPlan> plan = planCgram(LcdRom::A00, userFont(), latin1(), {"5°C\\nok", "\\"});
    ASSERT_TRUE(plan);
    std::ostringstream out;
    ASSERT_TRUE(writeLcdCode(out, plan.value(), LcdCodeKind::Esphome));
    // Slot 0 is printed as \x08 and slot 1 as \x09, since codes 8 to 15 show the same slots and a
    // zero byte would end the C string. The C after \x08 is a hex digit, hence the split literal.
    // In the comment for the second screen, the closing quote keeps the backslash from ending the
    // line and splicing the next one into it.
    EXPECT_EQ(out.str(),
              R"(# Made by quillgrid-cli lcd for a module with ROM A00: a display entry of ESPHome's
# character LCD component. Set its platform, dimensions and address to your module's.
# The lambda shows the screen that the global quillgrid_screen holds (0 to 1).
globals:
  - id: quillgrid_screen
    type: int
    initial_value: '0'
display:
  - platform: lcd_pcf8574
    dimensions: 16x2
    address: 0x27
    user_characters:
      - position: 0  # "°"
        data:
          - 0b01100
          - 0b10010
          - 0b10010
          - 0b10010
          - 0b01100
          - 0b00000
          - 0b00000
          - 0b00000
      - position: 1  # "\"
        data:
          - 0b00000
          - 0b00000
          - 0b10000
          - 0b01000
          - 0b00100
          - 0b00010
          - 0b00001
          - 0b00000
    lambda: |-
      switch (id(quillgrid_screen)) {
      case 0:
          // "5°C\nok"
          it.print(0, 0, "5\x08" "C");
          it.print(0, 1, "ok");
          break;
      case 1:
          // "\"
          it.print(0, 0, "\x09");
          break;
      }
)");
}

} // namespace
