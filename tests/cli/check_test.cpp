// The check command: a font against what a firmware needs of it, and --werror.
#include "clirun.h"

namespace quillgrid::test {

namespace {

/// A font as `show` writes it and a user edits it: a drawn glyph at position 1 described in
/// words, a described space, A, an undescribed B, é, a euro sign drawn at 250 (ú in Latin-1),
/// ÿ at 255, which a font file cannot hold, and, added last, a box at 0. Each glyph begins on
/// line 1 + 10 n; the count line ends it.
const char kFontText[] = "1 smiley\n"
                         ".....\n.#.#.\n.....\n#...#\n.###.\n.....\n.....\n.....\n\n"
                         "32 \\x20\n"
                         ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n\n"
                         "65 A\n"
                         ".###.\n#...#\n#...#\n#####\n#...#\n#...#\n#...#\n.....\n\n"
                         "66\n"
                         "####.\n#...#\n#...#\n####.\n#...#\n#...#\n####.\n.....\n\n"
                         "233 é\n"
                         "...#.\n..#..\n.###.\n#...#\n#####\n#....\n.###.\n.....\n\n"
                         "250 €\n"
                         "..###\n.#...\n####.\n.#...\n####.\n.#...\n..###\n.....\n\n"
                         "255 ÿ\n"
                         ".#.#.\n.....\n#...#\n#...#\n.####\n....#\n.###.\n.....\n\n"
                         "0 box\n"
                         "#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#####\n.....\n"
                         "\n# 8 glyphs\n";

// Fixture that adds the shared sample font to CliTest. The tests quote positions and line numbers
// of kFontText in their expected messages, so a glyph added, moved or described differently there
// changes what they must expect.
class CliCheck : public CliTest
{
protected:
    // Writes the sample font into the test's folder and returns its path, which serves both as the
    // command's argument and as the prefix expected in messages. The name can be chosen because
    // one test needs a file name that is awkward to print.
    std::string saveText(const std::string &name = "font.txt")
    {
        writeFile(mDir / name, kFontText);
        return path(name);
    }
};

} // namespace

// Runs `check` once per table row on the same font and compares status, standard output and
// standard error in full, so an extra problem fails a row just as a missing one does.
TEST_F(CliCheck, ReportsEachRequirementMissedAndEachTargetsDrop)
{
    // One run of the command: what follows "check FONT" on the command line, and what must come of
    // it.
    struct Case
    {
        std::vector<std::string> options;
        // 0 when nothing is found or only warnings are, 1 when an error is found, or when a
        // warning is found under --werror. The printed lines are the same with and without
        // --werror; only the status differs.
        int status;
        /// Standard output, each line after "FONT".
        std::string out;
    };
    const Case cases[] = {
        // Positions: a glyph drawn, or a blank that is meant (a described space).
        {{"--require", "0x20, 0x41 - 0x42"}, 0, ""},
        {{"--require", "65-0x43"},
         1,
         ":67: error: position 67 (0x43) is required and holds no glyph\n"},
        {{"--require", "0x41-0x41", "--require", "1-2"},
         1,
         ":2: error: position 2 (0x02) is required and holds no glyph\n"},
        // Characters: by description first (€ at 250), else at their place in the set.
        {{"--require", "U+00E9,U+20AC,u+0042"}, 0, ""},
        {{"--require", "U+00E7-U+00E9"},
         1,
         ":231: error: required: U+00E7 ç has no glyph: none is described by it, and position "
         "231 (0xE7), its place in latin1, holds none\n"
         ":232: error: required: U+00E8 è has no glyph: none is described by it, and position "
         "232 (0xE8), its place in latin1, holds none\n"},
        // Code points the set has no place for, one problem a run of them (Unicode is mostly
        // those); one that is drawn (€) or placed (è) comes between.
        {{"--require", "U+0400-U+0402,U+20AC,U+0403,U+0410,U+00E8"},
         1,
         ": error: required: U+0400 .. U+0403 have no glyph: none is described by them, and "
         "latin1 has no place for them\n"
         ": error: required: U+0410 А has no glyph: none is described by it, and latin1 has no "
         "place for it\n"
         ":232: error: required: U+00E8 è has no glyph: none is described by it, and position "
         "232 (0xE8), its place in latin1, holds none\n"},
        {{"--require-text", "AB é€", "--require-text", "ÿ\\nA"}, 0, ""},
        {{"--require-text", "A", "--require-text", "Ab\nЖb"},
         1,
         ":98: error: text 2 line 1 column 2: U+0062 b has no glyph: none is described by it, "
         "and position 98 (0x62), its place in latin1, holds none\n"
         ": error: text 2 line 2 column 1: U+0416 Ж has no glyph: none is described by it, and "
         "latin1 has no place for it\n"},
        {{"--require-text", "Ж", "--charset", "koi8-r"},
         1,
         ":246: error: text 1 line 1 column 1: U+0416 Ж has no glyph: none is described by it, "
         "and position 246 (0xF6), its place in koi8-r, holds none\n"},
        // What each target drops is a warning, at the glyph's line of the text.
        {{"--target", "gfx"}, 0, ""},
        {{"--target", "qgx"},
         0,
         ":61: warning: Quillgrid export: position 255 is not written: a font file holds "
         "positions 0 to 254 only\n"},
        {{"--target", "lvgl", "--charset", "iso8859-11"},
         0,
         ":61: warning: LVGL export: 1 used position has no character in iso8859-11 and is not "
         "written, as LVGL finds a glyph by its code point: 255\n"},
        {{"--target", "qmk"},
         0,
         ":41: warning: QMK export: 3 used positions after 223 are not written, as a QMK font "
         "ends there unless --last says otherwise: 233, 250 and 255\n"},
        {{"--target", "qmk", "--last", "0xFF"}, 0, ""},
        {{"--target", "u8g2"},
         0,
         ":71: warning: u8g2 export: 3 descriptions are not written, as the u8g2 format has no "
         "place for them: 0, 1 and 250\n"},
        {{"--target", "u8x8", "--first", "2", "--last", "249"}, 0, ""},
        {{"--target", "circuitpython"},
         0,
         ":71: warning: CircuitPython export: 3 descriptions are not written, as the "
         "CircuitPython format has no place for them: 0, 1 and 250\n"},
        // The set of the texts is the target's too: in ISO 8859-11, 233 and 250 are Thai
        // letters, 255 none.
        {{"--target", "ttf", "--charset", "iso8859-11"},
         0,
         ":61: warning: TrueType export: 1 used position has no character in iso8859-11 and is "
         "kept as a glyph that no character reaches: 255\n"
         ":71: warning: TrueType export: 5 descriptions are not written, as the TrueType format "
         "has no place for them: 0, 1, 233, 250 and 255\n"},
        {{"--target", "bdf", "--charset", "iso8859-11"},
         0,
         ":61: warning: BDF export: 1 used position has no character in iso8859-11 and is "
         "written with ENCODING -1, which no code reaches: 255\n"},
        {{"--target", "bdf", "--charset", "iso8859-11", "--last", "254"}, 0, ""},
        // A refusal is an error; warnings fail with --werror.
        {{"--target", "lvgl", "--first", "100", "--last", "120"},
         1,
         ": error: the LVGL export refuses the font: No used position in 100 .. 120 holds a "
         "character in latin1: an LVGL font needs a glyph\n"},
        {{"--target", "qgx", "--werror"},
         1,
         ":61: warning: Quillgrid export: position 255 is not written: a font file holds "
         "positions 0 to 254 only\n"},
        {{"--require", "0x41", "--target", "gfx", "--werror"}, 0, ""},
        // On a character LCD: the ROM's characters, the others from the font in eight slots.
        {{"--rom", "a00", "--require-text", "é€A"}, 0, ""},
        {{"--rom", "a00", "--require-text", "€Ж", "--require-text", "ЖA"},
         1,
         ": error: U+0416 Ж is in neither ROM A00 nor the font (screen 1 line 1 column 2 and "
         "screen 2 line 1 column 1)\n"},
        {{"--rom", "a02", "--lcd", "16x2", "--require-text", "ÿ€中ÿ"},
         1,
         ": error: 16x2 module: 1 of 8 custom characters; 中 is in neither ROM A02 nor the "
         "font\n"},
    };
    // Saved once for all rows: the text stays the same, so the line numbers in the table hold for
    // each of them.
    const std::string font = saveText();
    for (const Case &c : cases) {
        std::vector<std::string> arguments = {"check", font};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // All rows share the expectations below, so the trace is what tells which options a
        // failure belongs to.
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliRun result = run(arguments);
        // The error text is attached because an unexpected status 2 explains itself there and not
        // on standard output.
        EXPECT_EQ(result.status, c.status) << result.err;
        // The table leaves out the font's path, which is known only at run time, so the full
        // output is rebuilt here with the path before each line.
        std::string expected;
        // An empty `out` skips the loop, and the command must then print nothing. For two lines
        // the path goes in twice: ":231: ...\n:232: ...\n" becomes FONT:231: ... and FONT:232:
        // ..., each on its own line.
        for (std::size_t start = 0; start < c.out.size();) {
            // `end` is one past the line feed, so the substring keeps it. Each non-empty `out`
            // must therefore end in a line feed: without one, find() gives npos, adding 1 wraps to
            // 0, and the loop would start over without end.
            const std::size_t end = c.out.find('\n', start) + 1;
            expected += font + c.out.substr(start, end - start);
            start = end;
        }
        EXPECT_EQ(result.out, expected);
        // Findings belong on standard output even when the status is 1, so standard error stays
        // empty in each row.
        EXPECT_EQ(result.err, "");
    }
}

// The limit of eight custom characters counts distinct characters per text, each text being one
// screen, and not over all texts together.
TEST_F(CliCheck, CountsTheCustomCharactersATextNeedsOnAModule)
{
    // ROM A02's accented capitals, which A00 lacks, drawn by the font.
    ASSERT_EQ(run({"import", "rom:a02", "-o", path("a02.qgx")}).status, 0);
    const std::string font = path("a02.qgx");
    // The first text needs exactly eight and the second two, of which È is shared. Together that
    // makes nine, so this passes only if each screen is counted by itself.
    const CliRun eight = run({"check", font, "--rom", "a00", "--lcd", "16x2", "--require-text",
                              "ÀÁÂÃÅÆÇÈ", "--require-text", "ÈÉ"});
    EXPECT_EQ(eight.status, 0) << eight.out;
    EXPECT_EQ(eight.out, "");
    // The same nine characters on one screen are one too many. The message names the first five
    // and counts the rest: 5 + 4 = 9.
    const CliRun planned = run({"check", font, "--rom", "a00", "--require-text", "ÀÁÂÃÅÆÇÈÉ"});
    EXPECT_EQ(planned.status, 1);
    EXPECT_EQ(planned.out, font + ": error: screen 1 needs 9 custom characters, 8 fit: U+00C0 À, "
                                  "U+00C1 Á, U+00C2 Â, U+00C3 Ã, U+00C5 Å and 4 more\n");
    // With a module given, the message names what does not fit instead: the first eight characters
    // take the slots and É, the ninth, is left with a box.
    const CliRun shown =
        run({"check", font, "--rom", "a00", "--lcd", "16x2", "--require-text", "ÀÁÂÃÅÆÇÈÉ"});
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.out,
              font + ": error: 16x2 module: 9 custom characters, 8 fit: É is drawn as a box\n");
}

// Covers options that are malformed, out of range or given without the option they depend on.
// These end with status 2, apart from the 1 that a failed check gives, so a script can tell a
// wrong call from a wrong font.
TEST_F(CliCheck, RefusesWhatItCannotCheckAsUsageErrors)
{
    // The font itself is good, so a refusal can come only from the options.
    const std::string font = saveText();
    struct Case
    {
        std::vector<std::string> options;
        // A part of the message, looked for anywhere in standard error; some rows ask only that
        // the option at fault be named.
        std::string error;
    };
    // The bounds are tried one step beyond the last valid value: 256 after position 255, U+110000
    // after U+10FFFF. In "0x41," the comma leaves an empty second item, which is refused and not
    // skipped, hence the empty quotes in the message.
    const Case cases[] = {
        {{"--require", "0x7E-0x20"}, "--require: \"0x7E-0x20\" runs backwards"},
        {{"--require", "256"}, "--require: \"256\" is beyond position 255"},
        {{"--require", "U+110000"}, "--require: \"U+110000\" is beyond U+10FFFF"},
        {{"--require", "0x20-U+007E"},
         "--require: \"0x20-U+007E\" runs from a position to a code point: give both ends alike"},
        {{"--require", "0x41,"},
         "--require: \"\" is not a position (decimal, or hexadecimal after 0x) nor a code point "
         "(U+ and hexadecimal)"},
        {{"--require", "A"}, "--require: \"A\" is not a position"},
        {{"--require-text", "\xFF"}, "--require-text: text 1: the text is not valid UTF-8"},
        {{"--first", "32"}, "--first requires --target"},
        {{"--target", "u8x8", "--spacing", "proportional"},
         "--spacing: not an option of the u8x8 export"},
        {{"--target", "gfx", "--first", "300"}, "--first: Value 300 not in range 0 to 255"},
        {{"--target", "c", "--name", "int"}, "--name: must not be a C or C++ keyword"},
        {{"--target", "gfx", "--first", "90", "--last", "65"},
         "The first position (90) comes after the last (65)"},
        {{"--target", "png"}, "--target"},
        {{"--lcd", "16x2", "--require-text", "A"}, "--lcd requires --rom"},
        {{"--rom", "a00"}, "--rom: needs --require-text, the texts shown"},
        {{"--rom", "a00", "--lcd", "128x64", "--require-text", "A"}, "--lcd"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments = {"check", font};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        // A refused call must not leave partial findings on standard output.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    // A font that cannot be opened is a failure of the run and not of the call: the options are
    // valid, so the status is 1.
    const CliRun missing = run({"check", path("none.qgx"), "--require", "0x41"});
    EXPECT_EQ(missing.status, 1);
    // rfind() with position 0 matches only at the very start, so this tests the prefix and leaves
    // the reason after it open.
    EXPECT_EQ(missing.err.rfind("quillgrid-cli: " + path("none.qgx") + ": ", 0), 0u) << missing.err;
}

// Notes made while reading the font count as warnings of the check, beside those about targets.
TEST_F(CliCheck, SaysWhatTheReaderNotedAsWarnings)
{
    // A GFX header whose glyph reaches above the cell is moved down, and says so.
    writeFile(mDir / "small.h",
              "const uint8_t smallBitmaps[] PROGMEM = { 0xF8 };\n"
              "const GFXglyph smallGlyphs[] PROGMEM = {\n"
              "  { 0, 5, 1, 6, 0, -8 } }; // 0x41 'A'\n"
              "const GFXfont small PROGMEM = {\n"
              "  (uint8_t *)smallBitmaps, (GFXglyph *)smallGlyphs, 0x41, 0x41, 8 };\n");
    // The glyph's top lies 8 rows above the baseline. A baseline at 8 puts it on row 8 - 8 = 0,
    // the top of the cell; one row higher it would land on row -1, outside. The required A is
    // there after the move, so the status stays 0.
    const CliRun checked = run({"check", path("small.h"), "--require", "0x41"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, path("small.h") +
                               ": warning: the glyphs are moved down 1 row to fit the 5 x 8 "
                               "cell, as with --baseline 8\n");
    // No requirement or target is given here, so the reader's note alone causes the failure.
    EXPECT_EQ(run({"check", path("small.h"), "--werror"}).status, 1);
}

// A real JSON parser reads the result, so broken quoting or encoding fails the test even where a
// comparison of text might overlook it.
TEST_F(CliCheck, WritesJsonThatAJsonReaderTakesWhateverTheNamesHold)
{
    // A name with a byte that is no UTF-8 and a line feed, both quoted as every message has them.
    const std::string font = saveText("f\xFF\n.txt");
    const std::string json = path("check.json");
    // The options yield one problem of each severity: 0x43 is 67, which has no glyph, and the qgx
    // target drops position 255.
    const CliRun result =
        run({"check", font, "--json", "--require", "0x43", "--target", "qgx"}, "", json);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, "");
    // The script prints only the last part of the font's path, so the expected text does not
    // depend on the test's folder. It decodes strictly as UTF-8, so a raw 0xFF byte in the name
    // would make it fail.
    writeFile(mDir / "read.py",
              "import json, sys\n"
              "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
              "print(d['font'].rsplit('/', 1)[1], d['failed'])\n"
              "for p in d['problems']:\n"
              "    print(p['severity'], p['position'], p['line'], p['message'])\n");
    const std::string command = shellQuoted(PYTHON_PATH) + " " + shellQuoted(path("read.py")) +
                                " " + shellQuoted(json) + " >" + shellQuoted(path("read.out"));
    // Stops the test here if Python fails, since the output compared next would then be missing or
    // incomplete.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(mDir / "read.out"),
              "f\\xFF\\x0A.txt True\n"
              "error 67 None position 67 (0x43) is required and holds no glyph\n"
              "warning 255 61 Quillgrid export: position 255 is not written: a font file holds "
              "positions 0 to 254 only\n");
    // Plain output quotes the name in the same way; a raw line feed would split the message over
    // two lines.
    const CliRun plain = run({"check", font, "--require", "0x43"});
    EXPECT_EQ(plain.out, path("f\\xFF\\x0A.txt") +
                             ":67: error: position 67 (0x43) is required and holds no glyph\n");
}

// Import and export print their notes on standard error, unlike check. Under --werror the notes
// still appear, followed by one line that says nothing was written.
TEST_F(CliCheck, WerrorMakesTheNotesOfImportAndExportFailuresAndWritesNothing)
{
    const std::string font = saveText();
    const std::string note = "quillgrid-cli: " + font +
                             ": position 255 is not written: a font file holds positions 0 to "
                             "254 only\n";
    const std::string refusal =
        "quillgrid-cli: " + font + ": nothing written: --werror makes the notes above failures\n";

    const CliRun imported = run({"import", font, "-o", path("out.qgx"), "--werror"});
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err, note + refusal);
    EXPECT_FALSE(fs::exists(path("out.qgx")));
    // Must come after the check that out.qgx does not exist, as this run, the same but for
    // --werror, succeeds with the note alone.
    const CliRun lenient = run({"import", font, "-o", path("out.qgx")});
    EXPECT_EQ(lenient.status, 0);
    EXPECT_EQ(lenient.err, note);

    const std::string drop = "quillgrid-cli: " + font +
                             ": 3 descriptions are not written, as the u8g2 format has no place "
                             "for them: 0, 1 and 250\n";
    const CliRun exported = run({"export", "u8g2", font, "--werror", "-o", path("out.h")});
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.err, drop + refusal);
    EXPECT_FALSE(fs::exists(path("out.h")));
    // Without -o the export would go to standard output, which must stay empty as well: a script
    // that pipes it gets no header it might take for good.
    const CliRun toStdout = run({"export", "u8g2", font, "--werror"});
    EXPECT_EQ(toStdout.status, 1);
    EXPECT_EQ(toStdout.out, "");
    // The reader's notes fail too: a GFX glyph moved to fit the cell.
    writeFile(mDir / "small.h",
              "const uint8_t smallBitmaps[] PROGMEM = { 0xF8 };\n"
              "const GFXglyph smallGlyphs[] PROGMEM = {\n"
              "  { 0, 5, 1, 6, 0, -8 } }; // 0x41 'A'\n"
              "const GFXfont small PROGMEM = {\n"
              "  (uint8_t *)smallBitmaps, (GFXglyph *)smallGlyphs, 0x41, 0x41, 8 };\n");
    const CliRun moved = run({"export", "c", path("small.h"), "--werror", "-o", path("out.c")});
    EXPECT_EQ(moved.status, 1);
    EXPECT_FALSE(fs::exists(path("out.c")));
    // The gfx export drops nothing from this font, so --werror has nothing to act on. The refused
    // u8g2 export left no out.h, so the file found afterwards comes from this run.
    EXPECT_EQ(run({"export", "gfx", font, "--werror", "-o", path("out.h")}).status, 0);
    EXPECT_TRUE(fs::exists(path("out.h")));
}

} // namespace quillgrid::test
