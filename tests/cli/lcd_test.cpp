// The lcd command, proved on an HD44780 model: the Arduino code built with g++ against a
// stand-in LiquidCrystal, the RPLCD code run by python3 against a stand-in CharLCD, the
// ESPHome entry's user characters and lambda read by python3's yaml, and the JSON's codes
// and rows, each sending its bytes to the model, whose screen must show the ROM's
// glyphs and the font's glyphs where the case says.
#include "clirun.h"
#include "hd44780model.h"
#include "pngfile.h"

#include "core/formats/characterlcd/lcdrom.h"

#include <functional>
#include <initializer_list>

namespace quillgrid::test {
namespace {

/// A cell the font's glyph at `position` must fill (a ROM code otherwise).
constexpr int F(int position)
{
    // The offset lies above every one-byte ROM code, so one int can hold either kind: 0xDF is ROM
    // code 0xDF, while F(0xDF) is 0x10DF, the font's glyph 0xDF. expectScreens tells them apart by
    // comparing with F(0).
    return 0x1000 + position;
}

/// The ROM codes of printable ASCII text: the same bytes on both ROMs but for A00's 0x5C, 0x7E.
std::vector<int> ascii(const std::string &text)
{
    // Each char widens to an int, so a byte of 0x80 or more could turn negative where char is
    // signed. Codes beyond ASCII are therefore written as numbers in the cases.
    return std::vector<int>(text.begin(), text.end());
}

// Joins runs of cells into one line, so that plain text can stand beside single codes:
// ascii("Gr"), {0xF5, F(0xDF)} and ascii("e") give the five cells of "Grüße".
std::vector<int> cells(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const std::vector<int> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

using Screen = std::vector<std::vector<int>>;

// One run of the command and what it must show. texts[n] and screens[n] belong together, so both
// lists need the same length: the render test walks the texts, expectScreens the screens. A Screen
// is a list of lines of cells, and whatever it leaves out is expected blank.
struct LcdCase
{
    // Also the suffix of the generated test's name, so it must be unique and hold nothing but
    // letters, digits and underscores. The ESPHome test picks out the case it skips by this name.
    const char *name;
    LcdRom rom;
    std::vector<std::string> texts;
    std::vector<Screen> screens;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of dumping its bytes.
std::ostream &operator<<(std::ostream &out, const LcdCase &lcdCase)
{
    return out << lcdCase.name;
}

/// The user's font: ROM A02's glyphs with their descriptions, but for é (0xE9), which is
/// found by its place in Latin-1.
FontModel userFont()
{
    FontModel font = lcdRomFont(LcdRom::A02);
    font.Descriptions[0xE9].clear();
    return font;
}

// Each test has the command write one kind of output for the case, turns that into the bytes a
// module would receive and compares the dots shown. The slot a character lands in is not checked,
// so the allocation may change as long as the picture stays right.
class LcdModel : public CliTest, public testing::WithParamInterface<LcdCase>
{
protected:
    std::vector<std::string> arguments(const std::string &emit, const std::string &output)
    {
        const LcdCase &lcdCase = GetParam();
        std::vector<std::string> args = {
            "lcd", saveFont(userFont()), "--rom", lcdRomName(lcdCase.rom), "--emit", emit, "-o",
            output};
        // One --text for each screen, in order, so that the index passed to the show programs
        // later selects the same entry of texts and screens.
        for (const std::string &text : lcdCase.texts) {
            args.push_back("--text");
            args.push_back(text);
        }
        return args;
    }

    /// Shows every screen in turn on one module, each by `show` (the bytes of screen n).
    void expectScreens(const std::string &kind, const std::function<std::string(int screen)> &show)
    {
        const LcdCase &lcdCase = GetParam();
        const FontModel font = userFont();
        const FontModel rom = lcdRomFont(lcdCase.rom);
        // Declared outside the loop so that each screen is replayed over what the earlier ones
        // left behind. Text that is not cleared, or a slot that is not redefined when its
        // character changes, then shows up as a wrong glyph.
        Hd44780Model model(lcdCase.rom);
        for (std::size_t s = 0; s < lcdCase.screens.size(); ++s) {
            // An ASSERT leaves just this function, not the test that called it, so the tests call
            // expectScreens as their last step.
            ASSERT_TRUE(model.replay(show(int(s)))) << kind;
            const Screen &screen = lcdCase.screens[s];
            // The whole 16 x 2 area is compared, not just the cells listed. In the two-line case
            // "Grüße" fills five columns and the next screen's "ß°" two, so columns 2 to 4 must
            // have gone back to spaces.
            for (int line = 0; line < 2; ++line) {
                for (int column = 0; column < 16; ++column) {
                    // The line test comes first because screen[line] may not exist for a screen of
                    // one line.
                    const bool filled =
                        line < int(screen.size()) && column < int(screen[line].size());
                    const int cell = filled ? screen[line][column] : 0x20;
                    // F(0xDF) is 0x10DF, at least 0x1000, so it is looked up as glyph 0xDF of the
                    // user's font. A cell such as 0xF5 is looked up in the ROM the case names.
                    const Glyph expected = cell >= F(0) ? font.glyph(cell - F(0)) : rom.glyph(cell);
                    EXPECT_EQ(picture(model.glyphAt(line, column)), picture(expected))
                        << kind << " screen " << s << " line " << line << " column " << column;
                }
            }
        }
    }

    // Runs `command` in the test's folder and returns what it printed. Standard error goes into
    // the same log, so a stray warning from a show program would reach the model among the bytes.
    // The log is overwritten by each call.
    std::string shell(const std::string &command)
    {
        const std::string log = path("shell.log");
        const int status = std::system(("cd " + shellQuoted(mDir.string()) + " && " + command +
                                        " >" + shellQuoted(log) + " 2>&1")
                                           .c_str());
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
        // caller goes on with whatever output there was.
        EXPECT_EQ(status, 0) << command << "\n" << readFile(log);
        return readFile(log);
    }
};

TEST_P(LcdModel, ArduinoCodeBuiltAgainstLiquidCrystalShowsTheScreens)
{
    ASSERT_EQ(run(arguments("arduino", "quillgrid.h")).status, 0);
    shell(shellQuoted(GXX_PATH) + " -std=c++17 -Wall -Werror -I " + shellQuoted(LCD_STANDINS_DIR) +
          " -I . " + shellQuoted(LCD_STANDINS_DIR "/show.cpp") + " -o show");
    // Built once, but started anew for each screen, so the generated code keeps no variables from
    // one screen to the next; what carries over is the model's state.
    expectScreens("arduino", [&](int screen) { return shell("./show " + std::to_string(screen)); });
}

TEST_P(LcdModel, RenderWithTheRomDrawsWhatTheModuleShows)
{
    // Each screen as the Arduino code shows it on a 20 x 4 model, and as render draws it at
    // scale 1 in the green look: a cell every 6 x 9 pixels from the margin of 2.
    const LcdCase &lcdCase = GetParam();
    ASSERT_EQ(run(arguments("arduino", "quillgrid.h")).status, 0);
    shell(shellQuoted(GXX_PATH) + " -std=c++17 -Wall -Werror -I " + shellQuoted(LCD_STANDINS_DIR) +
          " -I . " + shellQuoted(LCD_STANDINS_DIR "/show.cpp") + " -o show");
    const std::string font = saveFont(userFont());
    const std::vector<int> lit{36, 52, 18};
    const std::vector<int> unlit{138, 168, 34};
    for (std::size_t s = 0; s < lcdCase.texts.size(); ++s) {
        // A new model for each text, unlike in expectScreens, because render draws each text by
        // itself with no screen before it.
        Hd44780Model model(lcdCase.rom);
        ASSERT_TRUE(model.replay(shell("./show " + std::to_string(s))));
        const CliRun render =
            run({"render", font, "--lcd", "20x4", "--rom", lcdRomName(lcdCase.rom), "--text",
                 lcdCase.texts[s], "--scale", "1", "-o", path("screen.png")});
        ASSERT_EQ(render.status, 0) << render.err;
        const Decoded image = decodePng(path("screen.png"));
        // 20 cells of 5 dots with 19 gaps make 119, and a margin of 2 on both sides gives 123.
        // Likewise 4 rows of 8 with 3 gaps and the margins give 39.
        ASSERT_EQ(image.width, 123u);
        ASSERT_EQ(image.height, 39u);
        for (int line = 0; line < Hd44780Model::kLines; ++line) {
            for (int column = 0; column < Hd44780Model::kColumns; ++column) {
                const Glyph shown = model.glyphAt(line, column);
                for (int dot = 0; dot < kGlyphColumns * kGlyphRows; ++dot) {
                    const int c = dot % kGlyphColumns;
                    const int r = dot / kGlyphColumns;
                    ASSERT_EQ(image.rgb(2 + column * 6 + c, 2 + line * 9 + r),
                              isLit(shown, c, r) ? lit : unlit)
                        << "screen " << s << " line " << line << " column " << column << " dot "
                        << c << ", " << r;
                }
            }
        }
    }
}

TEST_P(LcdModel, RplcdCodeRunOnACharLcdShowsTheScreens)
{
    ASSERT_EQ(run(arguments("python", "quillgrid_lcd.py")).status, 0);
    expectScreens("python", [&](int screen) {
        // -B keeps Python from leaving compiled bytecode beside the modules it imports.
        return shell(shellQuoted(PYTHON_PATH) + " -B " + shellQuoted(LCD_STANDINS_DIR "/show.py") +
                     " quillgrid_lcd.py " + std::to_string(screen));
    });
}

TEST_P(LcdModel, JsonCodesAndRowsShowTheScreens)
{
    ASSERT_EQ(run(arguments("json", "plan.json")).status, 0);
    expectScreens("json", [&](int screen) {
        return shell(shellQuoted(PYTHON_PATH) + " -B " +
                     shellQuoted(LCD_STANDINS_DIR "/show_json.py") + " plan.json " +
                     std::to_string(screen));
    });
}

TEST_P(LcdModel, EsphomeUserCharactersAndLambdaShowTheScreens)
{
    // This case fills all eight slots and then needs É as well, which the command refuses for
    // ESPHome, so there would be no file to show. Renaming the case means changing this string
    // too.
    if (std::string(GetParam().name) == "ScreensRedefiningSlots")
        GTEST_SKIP() << "ESPHome refuses screens that redefine slots (LcdCommand tests it)";
    ASSERT_EQ(run(arguments("esphome", "lcd.yaml")).status, 0);
    expectScreens("esphome", [&](int screen) {
        return shell(shellQuoted(PYTHON_PATH) + " -B " +
                     shellQuoted(LCD_STANDINS_DIR "/show_esphome.py") + " lcd.yaml " +
                     std::to_string(screen));
    });
}

// In the texts "\\n" is a backslash and an n, which the command must take as a line break, while
// "\n" is a real line feed; one case uses both. In SlotZeroBeforeHexDigits a custom character
// stands before B, e, 0 and f, which a hex escape in a C++ string literal would swallow as further
// digits. F(0x82) is Ж, found in A02's layout but not in A00.
INSTANTIATE_TEST_SUITE_P(
    Cases, LcdModel,
    testing::Values(
        LcdCase{"AsciiNeedsNoSlots", LcdRom::A00, {"Hello, World!"}, {{ascii("Hello, World!")}}},
        LcdCase{"A00YenArrowsAndSymbols",
                LcdRom::A00,
                {"¥→←µΩä√"},
                {{{0x5C, 0x7E, 0x7F, 0xE4, 0xF4, 0xE1, 0xE8}}}},
        LcdCase{"A00BackslashAndTildeFromTheFont",
                LcdRom::A00,
                {"a\\b~"},
                {{{'a', F(0x5C), 'b', F(0x7E)}}}},
        LcdCase{"A02DegreeHeartAndSymbols",
                LcdRom::A02,
                {"20°C♥µΩ\\~"},
                {{{'2', '0', 0xB0, 'C', 0x9D, 0xB5, 0x9A, 0x5C, 0x7E}}}},
        LcdCase{"EightCustomCharacters",
                LcdRom::A00,
                {"ÀÁÂÃÅÆÇÈ"},
                {{{F(0xC0), F(0xC1), F(0xC2), F(0xC3), F(0xC5), F(0xC6), F(0xC7), F(0xC8)}}}},
        LcdCase{"TwoLinesSharingSlotsWithTheNextScreen",
                LcdRom::A00,
                {"Grüße\\n5°C", "ß°\nÄ"},
                {{cells({ascii("Gr"), {0xF5, F(0xDF)}, ascii("e")}), {'5', F(0xB0), 'C'}},
                 {{F(0xDF), F(0xB0)}, {F(0xC4)}}}},
        LcdCase{"ScreensRedefiningSlots",
                LcdRom::A00,
                {"ÀÁÂÃÅÆÇÈ", "ÉÈ\\nЖ"},
                {{{F(0xC0), F(0xC1), F(0xC2), F(0xC3), F(0xC5), F(0xC6), F(0xC7), F(0xC8)}},
                 {{F(0xC9), F(0xC8)}, {F(0x82)}}}},
        LcdCase{"SlotZeroBeforeHexDigits",
                LcdRom::A00,
                {"ßBe\\nÄ0ßf"},
                {{{F(0xDF), 'B', 'e'}, {F(0xC4), '0', F(0xDF), 'f'}}}},
        LcdCase{"GlyphFoundByItsCharsetPosition", LcdRom::A00, {"é!"}, {{{F(0xE9), '!'}}}},
        // NEL, which YAML takes as a line break, in the comments that quote the text and the
        // user character.
        LcdCase{"NextLineInTheComments",
                LcdRom::A00,
                {"Hi\u0085there"},
                {{cells({ascii("Hi"), {F(0x85)}, ascii("there")})}}}),
    [](const testing::TestParamInfo<LcdCase> &info) { return std::string(info.param.name); });

class LcdCommand : public CliTest
{
};

TEST_F(LcdCommand, FailsNamingCharactersFoundNowhereAndScreensOverEightSlots)
{
    const std::string font = saveFont(userFont());
    // An earlier output is put in place to show that a failing run does not replace it.
    writeFile(path("code.h"), "kept");
    const CliRun result = run({"lcd", font, "--rom", "a00", "--emit", "arduino", "-o", "code.h",
                               "--text", "€ ÀÁÂÃÅÆÇÈÉ", "--text", "ok\\nx€"});
    EXPECT_EQ(result.status, 1);
    // Both kinds of problem come in one message. € is listed once with its two places, and is not
    // counted among the custom characters: the nine are À to É, of which five are named and "4
    // more" stands for the rest.
    EXPECT_EQ(result.err,
              "quillgrid-cli: " + font +
                  ": U+20AC € is in neither ROM A00 nor the font (screen 1 line 1 column 1 and "
                  "screen 2 line 2 column 2); screen 1 needs 9 custom characters, 8 fit: "
                  "U+00C0 À, U+00C1 Á, U+00C2 Â, U+00C3 Ã, U+00C5 Å and 4 more\n");
    EXPECT_EQ(readFile(path("code.h")), "kept");
}

TEST_F(LcdCommand, SummarisesCharactersFoundNowhereOnOneShortLine)
{
    // A combining acute accent in 2 000 columns of each of 14 screens, six other marks after it
    // in the first; a right-to-left override, which would turn the line round, by its code
    // point alone.
    const std::string font = saveFont(userFont());
    std::string acutes;
    for (int i = 0; i < 2000; ++i)
        acutes += "\u0301";
    const std::string marks = acutes + "\u0300\u0302\u0303\u0304\u0305\u0306";
    std::vector<std::string> args = {"lcd",    font,   "--rom",  "a00",
                                     "--emit", "json", "--text", marks};
    for (int screen = 2; screen <= 14; ++screen) {
        args.push_back("--text");
        args.push_back(acutes);
    }
    const CliRun many = run(args);
    EXPECT_EQ(many.status, 1);
    // 14 screens of 2 000 accents make 28 000 places; five are listed, leaving 27 995. Seven
    // different marks are missing; five are named, leaving 2. Columns count characters, not bytes:
    // U+0300 follows 2 000 two-byte accents and is at column 2001.
    EXPECT_EQ(many.err, "quillgrid-cli: " + font +
                            ": U+0301 \u0301 is in neither ROM A00 nor the font (screen 1 line 1 "
                            "column 1, screen 1 line 1 column 2, screen 1 line 1 column 3, screen "
                            "1 line 1 column 4, screen 1 line 1 column 5 and 27995 more); U+0300 "
                            "\u0300 is in neither ROM A00 nor the font (screen 1 line 1 column "
                            "2001); U+0302 \u0302 is in neither ROM A00 nor the font (screen 1 "
                            "line 1 column 2002); U+0303 \u0303 is in neither ROM A00 nor the font "
                            "(screen 1 line 1 column 2003); U+0304 \u0304 is in neither ROM A00 "
                            "nor the font (screen 1 line 1 column 2004); 2 more characters are in "
                            "neither ROM A00 nor the font\n");
    EXPECT_EQ(many.out, "");

    const CliRun reversed =
        run({"lcd", font, "--rom", "a00", "--emit", "json", "--text", "a\u202Eb"});
    EXPECT_EQ(reversed.status, 1);
    EXPECT_EQ(reversed.err, "quillgrid-cli: " + font +
                                ": U+202E is in neither ROM A00 nor the font (screen 1 line 1 "
                                "column 2)\n");
}

TEST_F(LcdCommand, RenderWithTheRomDrawsCharactersFoundNowhereAndSaysWhatItNeeds)
{
    // Unlike lcd, render draws what the module would show, boxes and all, and succeeds; it
    // says nothing when the ROM has every character.
    const std::string font = saveFont(userFont());
    const struct
    {
        const char *rom;
        const char *text;
        // The message expected after the font's name, or empty when standard error must stay
        // empty. A character drawn as a box for want of a glyph takes no slot: "Ж€" needs 1 for Ж.
        // "Grüße" needs 1 as well, for ß, since A00 has ü.
        std::string said;
    } cases[] = {
        {"a00", "Hello\\n¥→", ""},
        {"a00", "Grüße", "1 of 8 custom characters"},
        {"a00", "Ж€", "1 of 8 custom characters; € is in neither ROM A00 nor the font"},
        {"a00", "€ÀÁÂÃÅÆÇÈÉ",
         "9 custom characters, 8 fit: É is drawn as a box; € is in neither ROM A00 nor the font"},
        // A right-to-left override by its code point, so that it turns no line round.
        {"a00", "a\u202Eb", "0 of 8 custom characters; U+202E is in neither ROM A00 nor the font"},
    };
    for (const auto &c : cases) {
        // The picture of the previous case is removed first, so that the check for the file below
        // proves this run wrote it.
        fs::remove(path("lcd.png"));
        const CliRun result = run({"render", font, "--lcd", "16x2", "--rom", c.rom, "--text",
                                   c.text, "-o", path("lcd.png")});
        EXPECT_EQ(result.status, 0) << c.text;
        EXPECT_EQ(result.err,
                  c.said.empty() ? "" : "quillgrid-cli: " + font + ": " + c.said + "\n");
        EXPECT_TRUE(fs::exists(path("lcd.png"))) << c.text;
    }
}

TEST_F(LcdCommand, EsphomeRefusesScreensThatRedefineSlots)
{
    const CliRun result = run({"lcd", saveFont(userFont()), "--rom", "a00", "--emit", "esphome",
                               "--text", "ÀÁÂÃÅÆÇÈ", "--text", "É"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("ESPHome defines its user characters once"), std::string::npos)
        << result.err;
    // Without -o the output would go to standard output, so this shows that nothing was written
    // before the refusal.
    EXPECT_EQ(result.out, "");
}

TEST_F(LcdCommand, EsphomeCommentsHoldNoCharacterYamlRefuses)
{
    // A glyph described by the noncharacter U+FFFF, which YAML refuses even in a comment.
    FontModel font = userFont();
    // These three bytes are U+FFFF in UTF-8. Describing glyph 1 by them makes the same character
    // in the text resolve to that glyph, so it becomes a user character and the run succeeds.
    font.Descriptions[1] = "\xEF\xBF\xBF";
    const CliRun result = run({"lcd", saveFont(font), "--rom", "a00", "--emit", "esphome", "--text",
                               "a\xEF\xBF\xBFz", "-o", path("lcd.yaml")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string load = shellQuoted(PYTHON_PATH) +
                             " -c 'import sys, yaml; yaml.safe_load(open(sys.argv[1], "
                             "encoding=\"utf-8\"))' " +
                             shellQuoted(path("lcd.yaml"));
    // The status is 0 if Python parsed the whole file; a character YAML refuses raises an
    // exception and gives another status.
    EXPECT_EQ(std::system(load.c_str()), 0) << readFile(path("lcd.yaml"));
}

TEST_F(LcdCommand, WritesToStandardOutputAndRefusesUnknownChoices)
{
    const std::string font = saveFont(userFont());
    const CliRun json = run({"lcd", font, "--rom", "a02", "--emit", "json", "--text", "Ж"});
    EXPECT_EQ(json.status, 0) << json.err;
    // A02 has Ж in its ROM at 0x82, which is 130, so no slot is used and the list of slots is
    // empty.
    EXPECT_EQ(json.out, "{\"rom\": \"a02\", \"slots\": [], \"screens\": [{\"text\": \"Ж\", "
                        "\"lines\": [[130]]}]}\n");
    // The first element spells out its type so that the braced list can be deduced; the others
    // convert to it. Each needs at least four entries, because the failure message reads wrong[1]
    // and wrong[3].
    for (const std::vector<std::string> &wrong :
         {std::vector<std::string>{"--rom", "a01", "--emit", "json", "--text", "x"},
          {"--rom", "a00", "--emit", "basic", "--text", "x"},
          {"--rom", "a00", "--emit", "json"},
          {"--rom", "a00", "--emit", "json", "--text", "x", "--charset", "nowhere"},
          {"--rom", "a00", "--emit", "json", "--text", "\xFF"}}) {
        std::vector<std::string> args = {"lcd", font};
        args.insert(args.end(), wrong.begin(), wrong.end());
        // Status 2 marks a mistake in the command line, here an unknown ROM, format or charset, a
        // missing text or invalid UTF-8. Characters that cannot be shown give 1 in the tests
        // above.
        EXPECT_EQ(run(args).status, 2) << wrong[1] << ' ' << wrong[3];
    }
    // A text that is not UTF-8 is the command line's fault, as render has it.
    const CliRun notUtf8 =
        run({"lcd", font, "--rom", "a00", "--emit", "json", "--text", "ok", "--text", "caf\xE9"});
    EXPECT_EQ(notUtf8.status, 2);
    // Screens and bytes are counted from 1: the second --text is screen 2, and 0xE9 is the fourth
    // byte, after "caf".
    EXPECT_EQ(notUtf8.err, "quillgrid-cli: --text: screen 2: the text is not valid UTF-8 (byte "
                           "4)\nRun with --help for more information.\n");
}

} // namespace
} // namespace quillgrid::test
