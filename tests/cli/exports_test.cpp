// The command line's exports are the writers' output for the same font and options.
#include "clirun.h"

#include "core/formats/fontfiles/bdffont.h"
#include "core/formats/quillgrid/fonttext.h"
#include "core/formats/sourcetables/asmsource.h"
#include "core/formats/sourcetables/csource.h"

#include <functional>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

/// Glyphs and descriptions at scattered positions, the last used one at 200, and comments
/// that the writers must treat with care.
FontModel scatteredFont()
{
    // Used positions are 0, 1, 65, 92, 150 and 200, where 1 and 150 have a description but no lit
    // pixel. The gaps matter: table exports must fill them with blank glyphs, while BDF skips
    // them. The expected numbers further down (201 glyphs, 0xC8, CHARS 2) follow from these
    // positions, so moving one means working them out again.
    FontModel font;
    // A glyph is five column bytes, left to right, with bit 0 as the top row. 0x01 in the first
    // and 0x80 in the last light the top left and bottom right corners, so a mirrored or flipped
    // export shows.
    font.setGlyph(0, {0x01, 0x00, 0x00, 0x00, 0x80});
    font.Descriptions[1] = "described, blank";
    font.setGlyph(65, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.Descriptions[65] = "A";
    font.setGlyph(92, {0x02, 0x04, 0x08, 0x10, 0x20});
    // A single backslash. At the end of a C line comment it would join the next line to the
    // comment and swallow the bytes of position 93.
    font.Descriptions[92] = "\\";
    // The value is two question marks, a slash, a space and the byte 0xE9. The first three are the
    // trigraph for a backslash, and the escaped question mark keeps this source from forming it.
    // 0xE9 alone is not valid UTF-8.
    font.Descriptions[150] = "?\?/ \xE9";
    font.setGlyph(200, {0xFF, 0x00, 0xAB, 0x00, 0xFF});
    font.Descriptions[200] = "char201"; // not a BDF name: it would clash with position 201's
    return font;
}

// Takes the font by value, so the caller's model keeps its own GlyphCount while the copy tells the
// writer how many glyphs to put out from position 0.
FontModel counted(FontModel font, int count)
{
    font.GlyphCount = count;
    return font;
}

using Writer = std::function<std::string(const FontModel &)>;

// Binds the options now and takes the font later, so that a table entry can be built before any
// font exists. The result calls the C writer directly, without the command line's parsing.
Writer cWriter(int count, const std::string &name, const std::string &type,
               ByteLayout layout = ByteLayout::Columns)
{
    // Captures by copy: the lambda outlives this call, and the strings bound to the reference
    // parameters are often temporaries of the table's initialiser.
    return [=](const FontModel &font) {
        std::ostringstream out;
        writeCSource(out, counted(font, count), {name, type, layout});
        return out.str();
    };
}

// The assembler counterpart of cWriter, with the directive and the number style in place of the C
// type.
Writer asmWriter(int count, const std::string &name, AsmDirective directive, AsmNumbers numbers,
                 ByteLayout layout = ByteLayout::Columns)
{
    return [=](const FontModel &font) {
        std::ostringstream out;
        writeAsmSource(out, counted(font, count), {name, directive, numbers, layout});
        return out.str();
    };
}

// A command line paired with the function that computes its whole expected output from the model.
struct ExportCase
{
    std::vector<std::string> arguments; ///< FONT is put after the first one or two
    Writer expected;
};

// The entries without options pin the defaults: the name "fonts", the type char, column layout,
// .db with an h suffix, and 201 glyphs, which is the last used position 200 plus one. Counts of 1,
// 3 and 66 cut the font short, and 256 pads it with blanks beyond position 200.
const ExportCase kCases[] = {
    {{"export", "c"}, cWriter(201, "fonts", "char")},
    {{"export", "c", "--name", "lcd", "--type", "const unsigned char", "--count", "3"},
     cWriter(3, "lcd", "const unsigned char")},
    {{"export", "c", "--count", "256", "--layout", "rows"},
     cWriter(256, "fonts", "char", ByteLayout::Rows)},
    {{"export", "c", "--layout", "columns", "--count", "1"}, cWriter(1, "fonts", "char")},
    {{"export", "asm"}, asmWriter(201, "fonts", AsmDirective::DotDb, AsmNumbers::HexSuffix)},
    {{"export", "asm", "--directive", "DB", "--numbers", "0x00", "--count", "256", "--name", "_f9"},
     asmWriter(256, "_f9", AsmDirective::Db, AsmNumbers::HexPrefix)},
    {{"export", "asm", "--directive", ".data", "--layout", "rows", "--count", "66"},
     asmWriter(66, "fonts", AsmDirective::DotData, AsmNumbers::HexSuffix, ByteLayout::Rows)},
    {{"export", "bdf"},
     [](const FontModel &font) {
         std::ostringstream out;
         // No count is set here, as BDF lists the used positions instead of a run from 0.
         writeBdfFont(out, font);
         return out.str();
     }},
    {{"show"}, [](const FontModel &font) { return fontText(font); }},
};

// Adds nothing to CliTest, which supplies run(), path(), saveFont() and the folder mDir; it gives
// these tests a suite name of their own.
class CliExports : public CliTest
{
};

TEST_F(CliExports, EqualTheWritersOutputOnStandardOutputAndInAFile)
{
    const std::string font = saveFont(scatteredFont());
    for (const ExportCase &c : kCases) {
        std::vector<std::string> arguments = c.arguments;
        // "export" is followed by a format, so the font goes to index 2 as in "export c FONT
        // --name lcd"; "show" has no format, so it goes to index 1.
        const std::size_t fontAt = arguments[0] == "export" ? 2 : 1;
        arguments.insert(arguments.begin() + std::ptrdiff_t(fontAt), font);
        // Computed from a model built in memory, not from the saved file, so a loss in saving or
        // loading the font also shows up as a difference.
        const std::string expected = c.expected(scatteredFont());
        SCOPED_TRACE(testing::PrintToString(arguments));

        const CliRun toStdout = run(arguments);
        EXPECT_EQ(toStdout.status, 0) << toStdout.err;
        EXPECT_EQ(toStdout.out, expected);
        // A plain export says nothing on standard error, even though positions without a glyph are
        // filled in.
        EXPECT_EQ(toStdout.err, "");

        // The file half of the check is for the exports; show is compared on standard output
        // alone.
        if (arguments[0] == "show")
            continue;
        // Added only after the first run, which needs the list without -o. The same file serves
        // all cases, so an export must replace what is there: the 3-glyph table follows the one of
        // 201, and leftover text would fail the comparison.
        arguments.insert(arguments.end(), {"-o", path("out")});
        const CliRun toFile = run(arguments);
        EXPECT_EQ(toFile.status, 0) << toFile.err;
        EXPECT_EQ(toFile.out, "");
        EXPECT_EQ(readFile(path("out")), expected);
    }
}

// Each format turns --first, --last and --count into a range of positions. The table checks the
// resulting text for good ranges and names, and the status and message for bad ones.
TEST_F(CliExports, FirstAndLastChooseThePositionsAndContradictionsAreUsageErrors)
{
    struct Case
    {
        std::vector<std::string> arguments; ///< FONT goes after the first two
        // 0 for success, 2 for a command line that is wrong whatever the font holds, 1 when this
        // font has nothing to give for the range asked.
        int status;
        std::string expected; ///< in standard output on success, else in standard error
    };
    // Without an end option the range stops at the last used position: --first 199 gives a blank
    // glyph and then 200's. QMK runs on to 0xDF instead. In the LVGL entries adv_w is in
    // sixteenths of a pixel, so 96 is 6 pixels. A lights rows 0 to 6 and sits on the baseline,
    // while 200 lights all eight rows and reaches one below it (ofs_y -1). Its 5 x 8 pixels take
    // 40 bits, so the next bitmap_index is 5. KOI8-R glyphs are sorted by code point, which puts
    // position 200 before 150.
    const Case cases[] = {
        {{"c", "--first", "65", "--last", "66"},
         0,
         "char fonts [] = {\n0x7E, 0x11, 0x11, 0x11, 0x7E, // A\n0x00, 0x00, 0x00, 0x00, 0x00};// "
         "\n"},
        {{"c", "--first", "199"},
         0,
         "= {\n0x00, 0x00, 0x00, 0x00, 0x00, // \n0xFF, 0x00, 0xAB, 0x00, 0xFF};// char201\n"},
        {{"c", "--first", "65", "--count", "1"}, 0, "= {\n0x7E, 0x11, 0x11, 0x11, 0x7E};// A\n"},
        // Decimal, whatever the leading zeros (never octal), or hexadecimal after 0x.
        {{"c", "--first", "065", "--count", "0x1"}, 0, "= {\n0x7E, 0x11, 0x11, 0x11, 0x7E};// A\n"},
        {{"asm", "--last", "1"},
         0,
         "fonts:\n.db 01h, 00h, 00h, 00h, 80h  ; \n.db 00h, 00h, 00h, 00h, 00h  ; described, "
         "blank"},
        {{"bdf", "--first", "2", "--last", "149"}, 0, "CHARS 2\nSTARTCHAR A\nENCODING 65\n"},
        {{"gfx"}, 0, "  0x00, 0xC8, 8 };\n"},
        {{"gfx", "--first", "65", "--last", "65", "--name", "Big"},
         0,
         "const GFXfont Big PROGMEM = {\n  (uint8_t  *)BigBitmaps,\n  (GFXglyph *)BigGlyphs,\n"
         "  0x41, 0x41, 8 };\n"},
        {{"micropython", "--first", "92"}, 0, "FIRST = 92\nLAST = 200\n"},
        {{"zephyr", "--first", "199", "--name", "lcd"},
         0,
         "  0xFF, 0x00, 0xAB, 0x00, 0xFF, // 0xC8 char201\n};\n\n"
         "FONT_ENTRY_DEFINE(lcd, 5, 8, CFB_FONT_MONO_VPACKED, lcd_data, 199, 200);\n"},
        {{"qmk"}, 0, "  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 0xDF\n};\n"},
        {{"qmk", "--first", "199", "--last", "201"},
         0,
         "= {\n  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 0xC7\n"},
        {{"lvgl", "--first", "65", "--last", "65", "--name", "lcd"},
         0,
         "    {.bitmap_index = 0, .adv_w = 96, .box_w = 5, .box_h = 7, .ofs_x = 0, .ofs_y = 0}, "
         "// U+0041 0x41 A\n};\n\nstatic const lv_font_fmt_txt_cmap_t lcd_cmaps[] = {\n"
         "    {.range_start = 65, .range_length = 1, .glyph_id_start = 1,\n"},
        // KOI8-R: position 200 holds U+0445, 150 (described, blank) U+221A.
        {{"lvgl", "--charset", "koi8-r", "--first", "150"},
         0,
         "    {.bitmap_index = 0, .adv_w = 96, .box_w = 5, .box_h = 8, .ofs_x = 0, .ofs_y = -1}, "
         "// U+0445 0xC8 char201\n"
         "    {.bitmap_index = 5, .adv_w = 96, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0}, "
         "// U+221A 0x96 ?\?/ \xE9\n"},
        // The family name in the name table, in UTF-16BE.
        {{"ttf", "--name", "Test Font"}, 0, std::string("\0T\0e\0s\0t\0 \0F\0o\0n\0t", 18)},
        {{"micropython", "--last", "1"},
         0,
         "FIRST = 0\nLAST = 1\nFONT = (\n    b'\\x01\\x00\\x00\\x00\\x80'  # 0x00\n"
         "    b'\\x00\\x00\\x00\\x00\\x00'  # 0x01 described, blank\n)\n"},
        // Usage errors, whatever the font.
        {{"c", "--first", "66", "--last", "65"},
         2,
         "The first position (66) comes after the last (65)"},
        {{"bdf", "--first", "10", "--last", "5"}, 2, "comes after the last (5)"},
        {{"micropython", "--first", "9", "--last", "8"}, 2, "comes after the last (8)"},
        {{"gfx", "--first", "256"}, 2, "--first: Value 256 not in range 0 to 255"},
        {{"c", "--count", "1e2"},
         2,
         "--count: 1e2 is not a number: write it in decimal, or in hexadecimal after 0x"},
        {{"asm", "--last", "-1"}, 2, "--last"},
        {{"asm", "--count", "3", "--last", "5"}, 2, "--count and --last both give the end"},
        {{"c", "--first", "250", "--count", "10"},
         2,
         "10 glyphs from position 250 run past position 255"},
        {{"circuitpython", "--first", "3"}, 2, "--first"},
        // Every name goes into C or assembler source as it is.
        {{"gfx", "--name", "a;system(\"x\")"}, 2, "--name: must be a C identifier"},
        {{"gfx", "--name", "a\nb"}, 2, "--name: must be a C identifier"},
        {{"gfx", "--name", ""}, 2, "--name: must be a C identifier"},
        {{"zephyr", "--name", "a b"}, 2, "--name: must be a C identifier"},
        {{"gfx", "--name", "int"}, 2, "--name: must not be a C or C++ keyword (\"int\" is one)"},
        {{"c", "--name", "class"}, 2, "--name: must not be a C or C++ keyword (\"class\" is one)"},
        {{"c", "--name", "9fonts"}, 2, "--name: must be a C identifier"},
        {{"asm", "--name", ""}, 2, "--name: must be a C identifier"},
        // A TrueType family name is text of its own, in the name table's ASCII.
        {{"ttf", "--name", ""}, 2, "--name: must be 1 to 63 printable ASCII characters"},
        {{"ttf", "--name", "caf\xC3\xA9"}, 2, "--name: must be 1 to 63 printable ASCII characters"},
        {{"lvgl", "--name", "int"}, 2, "--name: must not be a C or C++ keyword (\"int\" is one)"},
        {{"lvgl", "--charset", "ebcdic"}, 2, "--charset"},
        // Names the headers the exports are built with declare, or the libraries keep.
        {{"c", "--name", "uint8_t"},
         2,
         "--name: must not be a name of <stdint.h> or <stddef.h> (\"uint8_t\" is one)"},
        {{"gfx", "--name", "size_t"}, 2, "(\"size_t\" is one)"},
        {{"u8g2", "--name", "INT8_MAX"}, 2, "(\"INT8_MAX\" is one)"},
        {{"zephyr", "--name", "NULL"}, 2, "(\"NULL\" is one)"},
        {{"gfx", "--name", "int_least16_t"}, 2, "(\"int_least16_t\" is one)"},
        {{"c", "--name", "UINT_FAST64_WIDTH"}, 2, "(\"UINT_FAST64_WIDTH\" is one)"},
        {{"gfx", "--name", "GFXfont"}, 2, "--name: must not be GFXfont or GFXglyph"},
        {{"c", "--name", "GFXglyph"}, 2, "--name: must not be GFXfont or GFXglyph"},
        {{"lvgl", "--name", "lv_font_t"}, 2, "--name: must not start with lv_ or LV_"},
        {{"asm", "--name", "LV_FONT"}, 2, "--name: must not start with lv_ or LV_"},
        // No line avra refuses: a label of 255 bytes at most.
        {{"asm", "--name", std::string(256, 'a')}, 2, "--name: must be at most 255 bytes"},
        {{"u8x8", "--name", std::string(5000, 'a')}, 2, "--name: must be at most 255 bytes"},
        // The type goes into the declaration: C words and nothing else.
        {{"c", "--type", "const uint8_t PROGMEM"}, 0, "const uint8_t PROGMEM fonts [] = {\n"},
        {{"c", "--type", "char\n#error injected\nchar"},
         2,
         "--type: must be 1 to 8 words separated by single spaces, each a C keyword or "
         "identifier"},
        {{"c", "--type", "char /*"}, 2, "--type: must be 1 to 8 words"},
        {{"c", "--type", "int x; char"}, 2, "--type: must be 1 to 8 words"},
        {{"c", "--type", "unsigned  char"}, 2, "--type: must be 1 to 8 words"},
        {{"c", "--type", "a b c d e f g h i"}, 2, "--type: must be 1 to 8 words"},
        // 2^64 + 32: saturated, never wrapped round to 32.
        {{"c", "--first", "18446744073709551648"},
         2,
         "--first: Value 18446744073709551648 not in range 0 to 255"},
        // Two files cannot go to standard output.
        {{"embedded-graphics"},
         2,
         "--output: the embedded-graphics export writes two files (NAME.rs and NAME.raw)"},
        // Beyond what the font uses.
        {{"c", "--first", "201"}, 1, "The first position (201) comes after the last used (200)"},
        {{"bdf", "--first", "201"}, 1, "No used position in 201 .. 255 to write"},
        {{"gfx", "--first", "201"}, 1, "The first position (201) comes after the last used (200)"},
        {{"zephyr", "--first", "201"}, 1, "comes after the last used (200)"},
        {{"qmk", "--first", "224"}, 1, "The first position (224) comes after the last (223)"},
        {{"lvgl", "--first", "2", "--last", "64"},
         1,
         "No used position in 2 .. 64 holds a character in latin1: an LVGL font needs a glyph"},
    };
    // Saved once, as the cases only read it.
    const std::string font = saveFont(scatteredFont());
    for (const Case &c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Puts the three leading arguments in front of the whole list, so {"c", "--first", "65"}
        // becomes {"export", "c", FONT, "c", "--first", "65"}. The braces copy arguments[0] before
        // the insertion moves the elements.
        arguments.insert(arguments.begin(), {"export", arguments[0], font});
        // Removes the format's original entry, now at index 3 behind the font. The order of the
        // two steps matters: erasing first would lose the format.
        arguments.erase(arguments.begin() + 3);
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string &text = c.status == 0 ? result.out : result.err;
        // A search, not a comparison, because the table holds telling fragments of the output. It
        // goes by the string's length, so the zero bytes in the TrueType family name are matched
        // too.
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        if (c.status != 0) {
            // A refused export must not leave part of a table on standard output, where a redirect
            // would keep it.
            EXPECT_EQ(result.out, "");
        }
    }
}

TEST_F(CliExports, ReadTheirInputAsImportDoes)
{
    // The font as the show text, as a BDF font and as a font file under a name that says
    // nothing: each exported in one step, to the same glyphs.
    const std::string font = saveFont(scatteredFont());
    // The output of show doubles as a font in text form, which the export below reads back.
    writeFile(mDir / "font.txt", run({"show", font}).out);
    // Stops the test on failure, as the loop below needs the file.
    ASSERT_EQ(run({"export", "bdf", font, "-o", path("font.bdf")}).status, 0);
    // Without a suffix, the file has to be recognised by its contents.
    fs::copy_file(font, path("unnamed"));
    // The yardstick for the three inputs. This format holds all 256 glyphs and no descriptions, so
    // it compares the drawings alone.
    const std::string glyphs = run({"export", "circuitpython", font}).out;
    // 2 header bytes and 256 glyphs of 5 bytes. It also rules out that the loop compares one empty
    // output with another.
    ASSERT_EQ(glyphs.size(), 1282u);
    for (const char *input : {"font.txt", "font.bdf", "unnamed"}) {
        SCOPED_TRACE(input);
        const CliRun exported = run({"export", "circuitpython", path(input)});
        EXPECT_EQ(exported.status, 0) << exported.err;
        // Tested as a truth value, since EXPECT_EQ would print 1282 bytes of binary data on a
        // failure.
        EXPECT_TRUE(exported.out == glyphs);
    }
    // Covers what the comparison above leaves out: the descriptions, too, survive the way through
    // the text.
    EXPECT_EQ(run({"show", path("font.txt")}).out, run({"show", font}).out);
    // What the reader says, as import says it.
    writeFile(mDir / "small.h", "const uint8_t SBitmaps[] = { 0x57, 0xDA, 0xC0 };\n"
                                "const GFXglyph SGlyphs[] = {\n"
                                "  { 0, 3, 5, 4, 0, -5 }, { 2, 1, 2, 2, 1, 0 } };\n"
                                "const GFXfont S = { (uint8_t *)SBitmaps, (GFXglyph *)SGlyphs, "
                                "0x41, 0x42, 7 };\n");
    // The second glyph is 2 rows high with a y offset of 0, so it starts on the baseline row. With
    // the baseline at 7 it would need rows 7 and 8, but the cell ends at row 7. One row up, at
    // baseline 6, it takes rows 6 and 7, and the first glyph, 5 rows from offset -5, takes rows 1
    // to 5.
    const CliRun moved = run({"export", "c", path("small.h"), "-o", path("small.c")});
    // Moving the glyphs is worth a note on standard error but is no failure, so the status stays
    // 0.
    EXPECT_EQ(moved.status, 0);
    EXPECT_EQ(moved.err, "quillgrid-cli: " + path("small.h") +
                             ": the glyphs are moved up 1 row to fit the 5 x 8 cell, as with "
                             "--baseline 6\n");
}

TEST_F(CliExports, AFontFileWhoseFirstGlyphLooksLikeAnotherFormatsSignIsStillOne)
{
    // Glyph 0 is the file's first bytes, and a drawing may begin with any of them.
    const std::pair<const char *, std::string> signs[] = {
        {"gzip", std::string("\x1F\x8B\x08\x00\x00", 5)},
        {"compress", std::string("\x1F\x9D\x90\x00\x00", 5)},
        {"psf1", std::string("\x36\x04\x02\x08\x00", 5)},
        {"font5x8.bin", std::string("\x05\x08\x00\x00\x00", 5)},
        {"png", std::string("\x89\x50\x4E\x47\x0D", 5)},
    };
    for (const auto &[name, bytes] : signs) {
        SCOPED_TRACE(name);
        // A fresh copy for each signature, so that nothing of the previous one remains in glyph 0.
        FontModel font = scatteredFont();
        // The table starts with glyph 0's five columns, so these five bytes replace exactly that
        // glyph. Each string above is built with an explicit length because some hold zero bytes.
        std::copy(bytes.begin(), bytes.end(), font.GlyphTable.begin());
        const CliRun exported = run({"export", "circuitpython", saveFont(font, "sign.qgx")});
        EXPECT_EQ(exported.status, 0);
        // Five positions have descriptions, but the note counts three: "A" at 65 and the backslash
        // at 92 are simply the characters of those codes.
        EXPECT_EQ(exported.err, "quillgrid-cli: " + path("sign.qgx") +
                                    ": 3 descriptions are not written, as the CircuitPython "
                                    "format has no place for them: 1, 150 and 200\n");
        // The 2 header bytes, width 5 and height 8, then glyph 0 unchanged: the drawing was taken
        // as a drawing.
        EXPECT_EQ(exported.out.substr(0, 7), "\x05\x08" + bytes);
    }
}

TEST_F(CliExports, NamesBesideTheRefusedOnesCompileWithTheHeadersInScope)
{
    // Each refused name (in the table above) has neighbours that gcc and g++ take, with
    // <stdint.h>, <stddef.h> and Adafruit GFX's types declared, in every export that is plain C.
    const std::string font = saveFont(scatteredFont());
    // Stands in for the libraries' own headers. The PROGMEM and section macros expand to nothing,
    // so the exports compile on the host, and the two GFX types are declared so that a clash with
    // them would be an error.
    const std::string prelude =
        "#include <stdint.h>\n"
        "#include <stddef.h>\n"
        "#define PROGMEM\n"
        "#define U8G2_FONT_SECTION(name)\n"
        "#define U8X8_FONT_SECTION(name)\n"
        "typedef struct { uint16_t bitmapOffset; uint8_t width, height, xAdvance;\n"
        "                 int8_t xOffset, yOffset; } GFXglyph;\n"
        "typedef struct { uint8_t *bitmap; GFXglyph *glyph; uint16_t first, last;\n"
        "                 uint8_t yAdvance; } GFXfont;\n";
    // The longest name accepted; the table of refusals above has one of 256 bytes.
    const std::string longest(255, 'n');
    // Counts on across the formats, so that the 4 x 15 headers, f0.h to f59.h, have different
    // names and none overwrites another.
    int file = 0;
    for (const char *format : {"c", "gfx", "u8g2", "u8x8"}) {
        // Starts again for each format: two formats' headers may define the same name, which would
        // be an error in one unit. Within a format all names share a unit, so they must not clash
        // with one another either.
        std::string unit = prelude;
        for (const std::string &name :
             {std::string("uint8"), std::string("Uint8_t"), std::string("uint8_t_"),
              std::string("size"), std::string("int_fast8"), std::string("INT8_MAXIMUM"),
              std::string("Null"), std::string("GFXfonts"), std::string("gfxglyph"),
              std::string("lv"), std::string("lvfont"), std::string("Lv_font"), std::string("_lv_"),
              std::string("xLV_"), longest}) {
            SCOPED_TRACE(std::string(format) + " --name " + name);
            const std::string header = "f" + std::to_string(file++) + ".h";
            std::vector<std::string> arguments = {"export", format, font,        "--name",
                                                  name,     "-o",   path(header)};
            // The default type char would not do here: where char is signed, C++ rejects 0xFF in a
            // braced initialiser as a narrowing conversion.
            if (std::string(format) == "c")
                arguments.insert(arguments.end(), {"--type", "const uint8_t"});
            const CliRun exported = run(arguments);
            ASSERT_EQ(exported.status, 0) << exported.err;
            // Comes after the prelude in the text, so the header finds the types and macros it
            // needs already declared.
            unit += "#include \"" + header + "\"\n";
        }
        writeFile(mDir / "unit.c", unit);
        // The same text is compiled as C and as C++, because a name may be free in one language
        // and reserved in the other.
        writeFile(mDir / "unit.cpp", unit);
        for (const std::string &compiler : {std::string(GCC_PATH) + " -std=c11 unit.c",
                                            std::string(GXX_PATH) + " -std=c++17 unit.cpp"}) {
            // The change of folder lets the relative file names work. The units have no main, so
            // -c stops before linking, and the compiler's messages go to a log that is shown if
            // the build fails.
            const std::string build = "cd " + shellQuoted(mDir.string()) + " && " + compiler +
                                      " -Wall -Werror -c -o unit.o 2>build.log";
            EXPECT_EQ(std::system(build.c_str()), 0) << format << ": " << compiler << "\n"
                                                     << readFile(mDir / "build.log");
        }
    }
}

TEST_F(CliExports, EmbeddedGraphicsWritesTheSourceAndItsImageOrNeither)
{
    const std::string font = saveFont(scatteredFont());
    const CliRun written = run({"export", "embedded-graphics", font, "-o", path("lcd_5x8.rs")});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NE(readFile(path("lcd_5x8.rs"))
                  .find("pub const LCD_5X8: MonoFont = MonoFont {\n"
                        "    image: ImageRaw::new(include_bytes!(\"lcd_5x8.raw\"), 80),\n"
                        "    glyph_mapping: &StrGlyphMapping::new(\"\\0\\u{0}\\u{c8}\", 63),\n"),
              std::string::npos);
    // Positions 0 .. 200: 13 rows of 16 glyphs, each row eight lines of ten bytes.
    const std::string image = readFile(path("lcd_5x8.raw"));
    // 201 glyphs at 16 to a row need 13 rows, the last partly filled. A line of 80 pixels is 10
    // bytes and a row has 8 lines, hence 80 bytes each and 1040 in all.
    ASSERT_EQ(image.size(), 13u * 80u);
    // The top line of the first 16 glyphs. Only glyph 0 has a pixel there, its top left corner,
    // and the leftmost pixel is the highest bit: 0x80.
    EXPECT_EQ(image.substr(0, 10), std::string("\x80\0\0\0\0\0\0\0\0\0", 10));

    struct Case
    {
        const char *name;
        std::vector<std::string> arguments; ///< after "export embedded-graphics"
        int status;
        std::string error;
    };
    const std::string input = path("kept.raw");
    // A font under the very name that exporting to kept.rs would give the image, so that case
    // would overwrite its own input.
    std::filesystem::copy_file(font, input);
    const Case cases[] = {
        {"standard output",
         {font, "-o", "-"},
         2,
         "--output: the embedded-graphics export writes two files"},
        {"a module name Rust refuses",
         {font, "-o", path("lcd-5x8.rs")},
         2,
         "--output: the file name without its suffix must be a Rust identifier"},
        {"the image's own suffix",
         {font, "-o", path("lcd.raw")},
         2,
         "--output: the file name must not end in .raw"},
        {"the image over the input",
         {input, "-o", path("kept.rs")},
         1,
         "kept.raw: Output and input are the same file"},
        {"a range the font cannot fill",
         {font, "--first", "201", "-o", path("kept.rs")},
         1,
         "The first position (201) comes after the last used (200)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"export", "embedded-graphics"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun refused = run(arguments);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");
        // Holds for both cases that ask for kept.rs: when the image cannot be written, the source
        // is not left behind on its own.
        EXPECT_FALSE(std::filesystem::exists(path("kept.rs")));
        EXPECT_FALSE(std::filesystem::exists(path("lcd-5x8.rs")));
        // The copy still equals the font it was made from, so no refused export has touched it.
        EXPECT_EQ(readFile(input), readFile(font));
    }
}

TEST_F(CliExports, CircuitPythonIsAlwaysTheWhole256Glyphs)
{
    const CliRun result = run({"export", "circuitpython", saveFont(scatteredFont())});
    EXPECT_EQ(result.status, 0) << result.err;
    // An assertion, because substr below throws if the output is shorter than its start position.
    ASSERT_EQ(result.out.size(), 1282u);
    EXPECT_EQ(result.out.substr(0, 7), std::string("\x05\x08\x01\x00\x00\x00\x80", 7));
    // Glyph 200 starts at byte 2 + 5 * 200 = 1002: the positions are written without gaps, blank
    // ones included.
    EXPECT_EQ(result.out.substr(2 + 5 * 200, 5), std::string("\xFF\x00\xAB\x00\xFF", 5));
}

TEST_F(CliExports, ShowPrintsOneBlockPerUsedGlyph)
{
    FontModel font;
    font.setGlyph(3, {0x01, 0x00, 0x00, 0x00, 0x80});
    font.Descriptions[3] = "corners";
    // A description alone makes a position used, so show must print an empty block for 7.
    font.Descriptions[7] = "blank";
    // Controls that a terminal would obey (an escape sequence, a carriage return, OSC 52 to
    // write the clipboard) are shown as \xNN; other bytes stay.
    font.Descriptions[9] = "\x1B[2J\r\x1B]52;c;eA==\x07 \x7F\xC3\xA9\\";
    // Blocks run in order of position: a heading with number and description, then eight rows of
    // five. A blank line stands between blocks but not after the last. The backslash that ends the
    // last description stays single; only control bytes are escaped.
    EXPECT_EQ(run({"show", saveFont(font)}).out, "3 corners\n"
                                                 "#....\n"
                                                 ".....\n"
                                                 ".....\n"
                                                 ".....\n"
                                                 ".....\n"
                                                 ".....\n"
                                                 ".....\n"
                                                 "....#\n"
                                                 "\n"
                                                 "7 blank\n"
                                                 ".....\n.....\n.....\n.....\n"
                                                 ".....\n.....\n.....\n.....\n"
                                                 "\n"
                                                 "9 \\x1B[2J\\x0D\\x1B]52;c;eA==\\x07 "
                                                 "\\x7F\xC3\xA9\\\n"
                                                 ".....\n.....\n.....\n.....\n"
                                                 ".....\n.....\n.....\n.....\n");
    // A font without a used position prints nothing at all, not even a line feed.
    EXPECT_EQ(run({"show", saveFont(FontModel())}).out, "");
}

TEST_F(CliExports, RowLayoutCompilesToTheTransposedGlyphs)
{
    FontModel font = scatteredFont();
    // Gives each position a pattern of its own, so a swapped glyph, row or column shows. The casts
    // keep the low byte: for p = 40, p * 7 is 280 and becomes 24. The loop stops at 254, the last
    // position a font file holds.
    for (int p = 0; p < 255; ++p)
        font.setGlyph(p, {std::uint8_t(p), std::uint8_t(p * 7), std::uint8_t(p * 13),
                          std::uint8_t(~p), std::uint8_t(p ^ 0x5A)});
    ASSERT_EQ(run({"export", "c", saveFont(font), "--layout", "rows", "--type",
                   "const unsigned char", "-o", path("fonts.h")})
                  .status,
              0);
    // Dumps the array as the compiler laid it out. Its sizeof sets the length, so a missing or
    // extra value changes the size of the dump.
    writeFile(mDir / "dump.c", "#include <stdio.h>\n"
                               "#include \"fonts.h\"\n"
                               "int main(void)\n"
                               "{\n"
                               "    fwrite(fonts, 1, sizeof fonts, stdout);\n"
                               "    return 0;\n"
                               "}\n");
    // The && chain runs the program only if it compiled without a warning, and gives the test one
    // status for both steps.
    const std::string build = "cd " + shellQuoted(mDir.string()) + " && " + shellQuoted(GCC_PATH) +
                              " -Wall -Werror dump.c -o dump && ./dump >table.bin";
    ASSERT_EQ(std::system(build.c_str()), 0);

    const std::string table = readFile(mDir / "table.bin");
    ASSERT_EQ(table.size(), 255u * 8u); // positions 0 .. 254, the last one used
    for (int p = 0; p < 255; ++p) {
        const Glyph glyph = font.glyph(p);
        for (int r = 0; r < kGlyphRows; ++r) {
            unsigned expected = 0;
            // Gathers one row from the five column bytes, column 0 in bit 4 and column 4 in bit 0.
            // For p = 1 the columns are 0x01, 0x07, 0x0D, 0xFE and 0x5B; their lowest bits are 1,
            // 1, 1, 0, 1, so row 0 is 16 + 8 + 4 + 1 = 29.
            for (int c = 0; c < kGlyphColumns; ++c)
                expected |= unsigned(isLit(glyph, c, r)) << (4 - c);
            // Glyph p's rows start at byte p * 8. The cast makes the byte unsigned; where char is
            // signed, one with its top bit set would otherwise be negative.
            EXPECT_EQ(std::uint8_t(table[std::size_t(p * 8 + r)]), expected)
                << "position " << p << " row " << r;
        }
    }
}

} // namespace
