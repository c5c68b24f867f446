// `import` of C and assembler source tables: our own exports back, and tables as people write
// them, through the built quillgrid-cli.
#include "clirun.h"

#include "hostilefonts.h"

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

// Two tables of eight rows each, one in 0b literals and one in Arduino's B constants, with the
// short B0 for an empty row. The highest of a row's five bits is the leftmost column, while in a
// Glyph bit r of a column byte is row r. So the second column of smiley, lit in rows 1, 2 and 5,
// becomes 0x02 + 0x04 + 0x20 = 0x26.
const char kSketch[] =
    "#include <LiquidCrystal.h>\n"
    "byte smiley[8] = {0b00000, 0b01010, 0b01010, 0b00000,\n"
    "                  0b10001, 0b01110, 0b00000, 0b00000};\n"
    "byte heart[8] = {B00000, B01010, B11111, B11111, B01110, B00100, B0, B0};\n";

class SourceImport : public CliTest
{
protected:
    // Serialises the font in memory with writeFontFile, so a test can compare a whole imported
    // file with it, descriptions included, and not just single glyphs. The check inside is an
    // EXPECT because a function that returns a value cannot use the ASSERT macros.
    std::string fontFile(const FontModel &font)
    {
        std::ostringstream bytes;
        EXPECT_TRUE(writeFontFile(bytes, font));
        return bytes.str();
    }
};

// Each round exports the saved font, imports the result without naming a reader or a layout, and
// compares the bytes. Columns and rows, C and assembler, and other type, directive and number
// spellings must all lead to the same file.
TEST_F(SourceImport, ExportsOfTheHostileFontImportBackToTheSameFontFile)
{
    const FontModel font = hostileFont();
    FontModel expected = font;
    // Only the descriptions may differ after the round trip. They are expected in the form
    // importedDescription gives them, and the glyphs exactly as they were.
    for (std::string &description : expected.Descriptions)
        description = importedDescription(description);
    const std::string saved = saveFont(font);
    // Arguments of one export each, without the command and the font. The output name has to stay
    // last, because the loop takes it from the back of the list.
    const std::vector<std::vector<std::string>> exports = {
        {"c", "-o", "fonts.h"},
        {"c", "--layout", "rows", "--type", "static const uint8_t PROGMEM", "-o", "fonts.ino"},
        {"asm", "-o", "fonts.asm"},
        {"asm", "--layout", "rows", "--directive", "DB", "--numbers", "0x00", "-o", "fonts.S"},
    };
    // The list is copied for each round, since the inserts below change it.
    for (std::vector<std::string> arguments : exports) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const std::string written = arguments.back();
        arguments.insert(arguments.begin(), "export");
        // With "export" already in front, index 2 is the place after the format: {"c", "-o",
        // "fonts.h"} becomes export c <font> -o fonts.h.
        arguments.insert(arguments.begin() + 2, saved);
        ASSERT_EQ(run(arguments).status, 0);
        const CliRun imported = run({"import", written, "-o", "back.qgx"});
        // back.qgx stays in place between rounds, so a failed import has to end the test here.
        // Otherwise the file of an earlier round would be compared and could match.
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_TRUE(readFile(mDir / "back.qgx") == fontFile(expected));
    }
}

// Without --table both tables of the sketch are read and placed one after the other from --first,
// so smiley lands on 32 and heart on 33. Each table's name becomes the description of its glyph.
TEST_F(SourceImport, PlacesTheTableAtFirstAndReadsTheTableNamed)
{
    writeFile(mDir / "chars.ino", kSketch);
    ASSERT_EQ(run({"import", "chars.ino", "-o", "chars.qgx", "--first", "32"}).status, 0);
    FontModel expected;
    expected.setGlyph(32, {0x10, 0x26, 0x20, 0x26, 0x10});
    expected.Descriptions[32] = "smiley";
    expected.setGlyph(33, {0x0C, 0x1E, 0x3C, 0x1E, 0x0C});
    expected.Descriptions[33] = "heart";
    EXPECT_TRUE(readFile(mDir / "chars.qgx") == fontFile(expected));

    // Named, the heart is a table of its own; --format reads a file of any name.
    writeFile(mDir / "chars.txt", kSketch);
    // Without --first the named table starts at position 0, though it is the second one in the
    // file.
    ASSERT_EQ(
        run({"import", "chars.txt", "-o", "heart.qgx", "--format", "c", "--table", "heart"}).status,
        0);
    FontModel heart;
    heart.setGlyph(0, {0x0C, 0x1E, 0x3C, 0x1E, 0x0C});
    heart.Descriptions[0] = "heart";
    EXPECT_TRUE(readFile(mDir / "heart.qgx") == fontFile(heart));
}

// Leaving out position 255 is a notice and no refusal: the command still ends with status 0 and
// writes the rest. One case has only a glyph for 255, the other fills all 256 positions.
TEST_F(SourceImport, SaysSoWhenPosition255IsLeftOut)
{
    std::string all256 = "const uint8_t full[] = {\n";
    // Glyph 254 alone ends in 0x7F, the others in 0x01. That tells the last position written from
    // its neighbours, so a table shifted by one would show.
    for (int g = 0; g < 256; ++g)
        all256 += "0x00, 0x00, 0x00, 0x00, 0x" + std::string(g == 254 ? "7F" : "01") + ", // g\n";
    all256 += "};\n";
    const struct
    {
        std::string file;
        std::string text;
        std::vector<std::string> options;
        // What position 254 must hold afterwards: blank when the only glyph was meant for 255, the
        // marked glyph when the table is full.
        Glyph glyph254;
    } cases[] = {
        {"last.h", "char last[] = {1, 2, 3, 4, 5};", {"--first", "255"}, Glyph{}},
        {"full.h", all256, {}, {0x00, 0x00, 0x00, 0x00, 0x7F}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(mDir / c.file, c.text);
        std::vector<std::string> arguments = {"import", c.file, "-o", "out.qgx"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "quillgrid-cli: " + c.file +
                                  ": position 255 is not written: a font file holds positions 0 "
                                  "to 254 only\n");
        EXPECT_EQ(loadFont(path("out.qgx")).glyph(254), c.glyph254);
        // Removed so that the next case cannot pass on this case's output.
        fs::remove(mDir / "out.qgx");
    }
}

// The import succeeds in each case but tells on stderr what it decided by itself. The 16 numbers
// of System5x7 are a header of 6 and two glyphs of 5. In oled.asm the 18 numbers of init are no
// multiple of 5 or 8, and as three glyphs of 6 columns they lack the blank edge column, so only
// font is read. In font.ino the define and the character comments agree on 32.
TEST_F(SourceImport, SaysWhichHeaderItTookAndWhichTablesItLeftOut)
{
    const struct
    {
        std::string file;
        std::string text;
        std::string err;
        // The position at which glyph is expected. It is the second glyph of the table in each
        // case, so a wrong start or a header read as pixels would be noticed.
        int first;
        Glyph glyph;
    } cases[] = {
        {"System5x7.h",
         "static const uint8_t System5x7[] PROGMEM = {\n"
         "    0x0, 0x0, 0x05, 0x07, 0x20, 0x02,\n"
         "    0x00, 0x00, 0x00, 0x00, 0x00,// (space)\n"
         "    0x00, 0x00, 0x5F, 0x00, 0x00,// !\n"
         "};\n",
         "quillgrid-cli: System5x7.h: line 1: a header of 6 numbers: 5 x 7, first code 32, "
         "count 2\n",
         33,
         {0x00, 0x00, 0x5F, 0x00, 0x00}},
        {"oled.asm",
         "init:   .db 0xAE, 0xD5, 0x80, 0xA8, 0x3F, 0xD3, 0x00, 0x40, 0x8D, 0x14, 0x20\n"
         "        .db 0x00, 0xA1, 0xC8, 0xDA, 0x12, 0x81, 0xCF\n"
         "font:   .db 0x3E, 0x51, 0x49, 0x45, 0x3E ; 0\n"
         "        .db 0x00, 0x42, 0x7F, 0x40, 0x00 ; 1\n",
         "quillgrid-cli: oled.asm: table init not read: line 1: 18 numbers make no glyphs of 6 "
         "columns (not every glyph has its first or its last column blank)\n",
         1,
         {0x00, 0x42, 0x7F, 0x40, 0x00}},
        {"font.ino",
         "#define FONT_FIRST 0x20\n"
         "const uint8_t font[] PROGMEM = {\n"
         "  0x00, 0x00, 0x00, 0x00, 0x00, // ' '\n"
         "  0x00, 0x00, 0x5F, 0x00, 0x00, // '!'\n"
         "  0x00, 0x07, 0x00, 0x07, 0x00, // '\"'\n"
         "  0x14, 0x7F, 0x14, 0x7F, 0x14, // '#'\n"
         "};\n",
         "quillgrid-cli: font.ino: glyphs from 32: FONT_FIRST is 0x20; the comments name 4 "
         "glyphs' characters\n",
         33,
         {0x00, 0x00, 0x5F, 0x00, 0x00}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(mDir / c.file, c.text);
        const CliRun result = run({"import", c.file, "-o", "out.qgx"});
        EXPECT_EQ(result.status, 0);
        // The whole of stderr is compared, so an additional notice fails the test as well as a
        // missing one.
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(loadFont(path("out.qgx")).glyph(c.first), c.glyph);
        fs::remove(mDir / "out.qgx");
    }
}

// Input that cannot be read ends with status 1 and a message about the file, while a bad command
// line ends with status 2. Neither leaves an out.qgx behind.
TEST_F(SourceImport, RefusesWithTheLineAndWritesNothing)
{
    struct Refusal
    {
        std::string file;
        // A std::string, so that the text can hold a NUL. The nul.c entry passes its length of 18,
        // as built from the bare literal it would end before the NUL.
        std::string text;
        std::vector<std::string> options;
        // The reason alone; the loop adds the program and file name in front and the line feed
        // behind.
        std::string message;
    };
    // The limits are approached closely where there is one: 256 is one above a byte, 32 one above
    // five bits. The 40 numbers of same.h are eight glyphs of 5 columns or five of 8 rows, and
    // none exceeds 31, so nothing rules out rows. Two glyphs from 255 are refused, though a single
    // one there is only left out with a notice.
    const Refusal refusals[] = {
        {"none.h", "#define X 5\nint x = X;\n", {}, "No array initialiser of numbers"},
        {"big.c", "char f[] = {\n1, 2,\n3, 256, 5};\n", {}, "line 3: 256 is above 255"},
        {"empty.ino", "\nbyte x[] = {};\n", {}, "line 2: the array x is empty"},
        {"rows.h",
         "char f[] = {\n0, 1, 2, 3,\n4, 5, 32, 7};",
         {"--layout", "rows"},
         "line 3: 32 is above 31, wider than a row of 5 pixels"},
        {"same.h",
         "char f[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
         "19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 1, 2, 3, 4, 5, 6, 7, 8, 9};",
         {},
         "line 1: 40 numbers make glyphs of 5 columns and of 8 rows alike: use --layout columns "
         "or rows"},
        {"far.asm",
         "font:\n.db 1, 2, 3, 4, 5\n.db 6, 7, 8, 9, 10\n",
         {"--first", "255"},
         "2 glyphs do not fit from position 255"},
        {"code.inc",
         "main: ldi r16, 5\n",
         {},
         "No data lines of numbers (.db, .byte, db, .data, dt or retlw)"},
        {"branch.pde",
         "#if A\nchar f[] = {1, 2, 3, 4, 5};\n#elif\n#endif\n",
         {"-D", "B", "-DC=2"},
         "line 3: #elif: no expression"},
        // LVGL's converter: the bitmap is no table of ours.
        {"font_5x8.c",
         "static LV_ATTRIBUTE_LARGE_CONST const uint8_t glyph_bitmap[] = {\n"
         "    /* U+0020 \" \" */\n    0x0,\n\n    /* U+0021 \"!\" */\n    0xfa,\n\n"
         "    /* U+0022 \"\\\"\" */\n    0xb4, 0x0, 0x0, 0x0\n};\n"
         "static const lv_font_fmt_txt_glyph_dsc_t glyph_dsc[] = {\n"
         "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} "
         "/* id = 0 reserved */,\n"
         "    {.bitmap_index = 0, .adv_w = 96, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0}\n"
         "};\n",
         {},
         "an LVGL font: not read"},
        // A NUL byte in the reason would end the message there, without its line feed.
        {"nul.c",
         std::string("char f[] = {1, \0};", 18),
         {},
         "line 1: \"\\x00\" where a number should be"},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.file);
        writeFile(mDir / refusal.file, refusal.text);
        std::vector<std::string> arguments = {"import", refusal.file, "-o", "out.qgx"};
        arguments.insert(arguments.end(), refusal.options.begin(), refusal.options.end());
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "quillgrid-cli: " + refusal.file + ": " + refusal.message + "\n");
        EXPECT_FALSE(fs::exists(mDir / "out.qgx"));
    }
    // A position beyond the last one is the command line's to refuse; positions are decimal
    // whatever their leading zeros, as "0x" makes them hexadecimal.
    writeFile(mDir / "far.c", "char f[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};");
    // Read as octal, 0255 would be 173 and both glyphs would fit, so the refusal shows that the
    // number was taken as decimal.
    EXPECT_EQ(run({"import", "far.c", "-o", "out.qgx", "--first", "0255"}).err,
              "quillgrid-cli: far.c: 2 glyphs do not fit from position 255\n");
    writeFile(mDir / "fonts.h", kSketch);
    EXPECT_EQ(run({"import", "fonts.h", "-o", "out.qgx", "--first", "256"}).status, 2);
    EXPECT_FALSE(fs::exists(mDir / "out.qgx"));
    // The first definition is valid, so the error shows that the later ones are checked too.
    const CliRun badName = run({"import", "fonts.h", "-o", "out.qgx", "-D", "A", "-D", "2B=1"});
    EXPECT_EQ(badName.status, 2);
    // Only the first line is compared, whatever follows it. If there is no line feed, find returns
    // npos and substr takes the whole text.
    EXPECT_EQ(badName.err.substr(0, badName.err.find('\n')),
              "quillgrid-cli: --define: must be NAME or NAME=VALUE, NAME a C identifier (\"2B=1\" "
              "is not)");
    EXPECT_FALSE(fs::exists(mDir / "out.qgx"));
    // The options are those of the reader the bytes choose: the show text has its positions.
    writeFile(mDir / "a.txt", "65 A\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n");
    const CliRun text = run({"import", "a.txt", "-o", "out.qgx", "--first", "10"});
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.err.substr(0, text.err.find('\n')),
              "quillgrid-cli: --first: not an option of the Quillgrid text reader (it takes none)");
    // far.c holds a C table, but --format overrides that choice, and the options are checked
    // against the assembler reader. The message uses the long name even though -D was typed.
    const CliRun asmDefine =
        run({"import", "far.c", "--format", "asm", "-D", "A", "-o", "out.qgx"});
    EXPECT_EQ(asmDefine.err.substr(0, asmDefine.err.find('\n')),
              "quillgrid-cli: --define: not an option of the assembler reader (it takes --layout, "
              "--width, --height, --word, --first, --skip or --table)");
    EXPECT_FALSE(fs::exists(mDir / "out.qgx"));
}

TEST_F(SourceImport, RepeatedDefinitionsChooseTheBranchAndAMovedGfxFontIsTold)
{
    // Every -D counts, the last ones too, as a compiler takes them.
    writeFile(mDir / "switch.pde", "#if A == 2 && defined B && C\n"
                                   "byte chosen[8] = {0, 10, 10, 0, 17, 14};\n"
                                   "#else\n"
                                   "byte other[8] = {31};\n"
                                   "#endif\n");
    // The three definitions use the three spellings of the option. C has no value and must count
    // as 1; were it lost, the condition would be false and the table other would be read.
    const CliRun chosen =
        run({"import", "switch.pde", "-o", "out.qgx", "-D", "A=2", "-DB", "--define", "C"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.err, "");
    const FontModel font = loadFont(path("out.qgx"));
    // The six decimal numbers are the rows of the smiley in kSketch, and the two that the array of
    // 8 leaves out count as zero, as in C.
    EXPECT_EQ(font.glyph(0), (Glyph{0x10, 0x26, 0x20, 0x26, 0x10}));
    EXPECT_EQ(font.Descriptions[0], "chosen");
    fs::remove(mDir / "out.qgx");

    writeFile(mDir / "small.h", "const uint8_t SBitmaps[] = { 0x57, 0xDA, 0xC0 };\n"
                                "const GFXglyph SGlyphs[] = {\n"
                                "  { 0, 3, 5, 4, 0, -5 }, { 2, 1, 2, 2, 1, 0 } };\n"
                                "const GFXfont S = { (uint8_t *)SBitmaps, (GFXglyph *)SGlyphs, "
                                "0x41, 0x42, 7 };\n");
    const CliRun moved = run({"import", "small.h", "-o", "out.qgx"});
    EXPECT_EQ(moved.status, 0);
    EXPECT_EQ(moved.err, "quillgrid-cli: small.h: the glyphs are moved up 1 row to fit the 5 x 8 "
                         "cell, as with --baseline 6\n");
    // 'B' is one pixel wide and two high, one column in, with its top on the baseline. On baseline
    // 7 it would need rows 7 and 8, and the cell ends at row 7. Moved up by one it fills rows 6
    // and 7 of column 1: 0x40 + 0x80 = 0xC0.
    EXPECT_EQ(loadFont(path("out.qgx")).glyph('B'), (Glyph{0x00, 0xC0, 0x00, 0x00, 0x00}));
}

} // namespace
