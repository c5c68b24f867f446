// Python font modules and CircuitPython's font5x8.bin as import reads them: the shapes display
// libraries and hobby projects ship, with their glyph bytes at a few positions.
#include "core/formats/displaylibs/circuitpythonfont.h"
#include "core/formats/displaylibs/pythonfont.h"
#include "core/formats/displaylibs/pythonlexer.h"
#include "core/formats/fontimport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillgrid;
using namespace std::string_literals;

namespace {

// One position a test expects to be filled. The description is compared as UTF-8 bytes, so the
// character at 0xE9 is expected as the two bytes C3 A9.
struct ExpectedGlyph
{
    int position;
    Glyph glyph;
    std::string description;
};

// A module's source with the import options and the font it must give. A position left out of
// `glyphs` is a claim too: expectFont then demands a blank glyph and an empty description there.
struct ModuleCase
{
    const char *name;
    std::string text;
    OptionValues options;
    /// The positions that hold a glyph or a description, all of them.
    std::vector<ExpectedGlyph> glyphs;
};

// Compares a whole font with a sparse list: the listed positions first, then the remaining ones,
// which must be blank. A glyph landing one position off therefore fails twice, where it is missing
// and where it turned up. Positions index the vectors unchecked, so they must lie in 0 .. 255.
void expectFont(const FontModel &font, const std::vector<ExpectedGlyph> &glyphs)
{
    std::vector<bool> expected(kGlyphPositions, false);
    for (const ExpectedGlyph &g : glyphs) {
        EXPECT_EQ(font.glyph(g.position), g.glyph) << "position " << g.position;
        EXPECT_EQ(font.Descriptions[std::size_t(g.position)], g.description)
            << "position " << g.position;
        // Marking the position keeps the second loop from demanding that it be blank.
        expected[std::size_t(g.position)] = true;
    }
    // Without this pass a reader that filled extra positions, or described blank ones, would still
    // succeed.
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (!expected[std::size_t(p)]) {
            EXPECT_EQ(font.glyph(p), Glyph{}) << "position " << p;
            EXPECT_EQ(font.Descriptions[std::size_t(p)], "") << "position " << p;
        }
    }
}

// Five column bytes from left to right, bit 0 the top row. The middle column 0x11 lights rows 0
// and 4, the tip of the A and its crossbar.
const Glyph kA{0x7C, 0x12, 0x11, 0x12, 0x7C};
const Glyph kB{0x7F, 0x49, 0x49, 0x49, 0x36};
// As ASCII these bytes are >[O[>, which is how the --table case below spells the same glyph in a
// bytes literal.
const Glyph kSmiley{0x3E, 0x5B, 0x4F, 0x5B, 0x3E};

TEST(PythonFontImport, ReadsTheShapesModulesShip)
{
    // Descriptions come from different places. A dict key gives its own character, so 65 is
    // described as "A" while key 0 gets none. In a flat list the comment at the end of a line
    // describes the glyph of that line, trimmed; the line of two glyphs marked "two" describes
    // neither. In Quillgrid's own layout the text after the code and one space is kept with its
    // spaces, and a comment of just the code, as at 0x42, leaves the description empty. A repeated
    // key takes the later value: 65 ends in 0x7D.
    const ModuleCase cases[] = {
        {"dict keyed by character",
         "\"\"\"5x8 font for an SSD1306 driver.\n\n'A': [1, 2, 3, 4, 5] is a glyph.\n\"\"\"\n"
         "import framebuf\n"
         "WIDTH = 5\n"
         "font = {\n"
         "    ' ': [0x00, 0x00, 0x00, 0x00, 0x00],\n"
         "    'A': [0x7C, 0x12, 0x11, 0x12, 0x7C],  # capital A\n"
         "    \"\\x42\": (0x7F, 0x49, 0x49, 0x49, 0x36),\n"
         "    '\\'': [0, 0, 0b111, 0, 0_0],\n"
         "    u'\\u00e9': [0o70, 0x54, 0x56, 0x55, 0x18]\n"
         "}\n\n"
         "def text(fb, s, x, y):\n"
         "    glyph = font.get(s, [0] * 5)\n",
         {},
         {{' ', {}, " "},
          {'A', kA, "A"},
          {'B', kB, "B"},
          {'\'', {0, 0, 7, 0, 0}, "'"},
          {0xE9, {0x38, 0x54, 0x56, 0x55, 0x18}, "\xC3\xA9"}}},
        {"dict keyed by code with bytes()",
         "# -*- coding: utf-8 -*-\r\n"
         "FONT = {\r\n"
         "    65: bytes([0x7C, 0x12, 0x11, 0x12, 0x7C]),\r\n"
         "    0x42: b'\\x7f\\x49\\x49\\x49\\x36',\r\n"
         "    0o103: bytearray(b'>AAA\"'),\r\n"
         "    0: bytes((1, 2, 3, 4, 5,)),\r\n"
         "    65: bytes([0x7C, 0x12, 0x11, 0x12, 0x7D]),  # the later one wins\r\n"
         "}\r\n",
         {},
         {{0, {1, 2, 3, 4, 5}, ""},
          {'A', {0x7C, 0x12, 0x11, 0x12, 0x7D}, "A"},
          {'B', kB, "B"},
          {'C', {0x3E, 0x41, 0x41, 0x41, 0x22}, "C"}}},
        {"flat list, a glyph and a comment a line",
         "# glcdfont for MicroPython\n"
         "font5x8 = bytearray([\n"
         "  0x00, 0x00, 0x00, 0x00, 0x00,  # ' '\n"
         "  0x3E, 0x5B, 0x4F, 0x5B, 0x3E,  #  smiley \n"
         "  0x7C, 0x12, 0x11, 0x12, 0x7C,\n"
         "  0x7F, 0x49, 0x49, 0x49, 0x36, 0x00, 0x00, 0x00, 0x00, 0x00,  # two\n"
         "])\n",
         {{"first", "32"}},
         {{32, {}, " "}, {33, kSmiley, "smiley"}, {34, kA, ""}, {35, kB, ""}, {36, {}, ""}}},
        {"Quillgrid's module, joined bytes from FIRST, escapes in the comments",
         "WIDTH = 5\nHEIGHT = 8\nFIRST = 65\nLAST = 67\nFONT = (\n"
         "    b'\\x7C\\x12\\x11\\x12\\x7C'  # 0x41 caf\xC3\xA9 \\\\x41 \\x0A\n"
         "    b'\\x00\\x00\\x00\\x00\\x00'  # 0x42\n"
         "    b'\\x7F\\x49\\x49\\x49\\x36'  # 0x43  two  spaces \n"
         ")\n",
         {},
         // The line feed of \x0A a space: a description is one line of a font file.
         {{'A', kA, "caf\xC3\xA9 \\x41  "}, {'C', kB, " two  spaces "}}},
        {"list of lists, --first over FIRST",
         "FIRST = 65\nglyphs = [[0x3E, 0x5B, 0x4F, 0x5B, 0x3E], [124, 18, 17, 18, 124]]\n",
         {{"first", "1"}},
         {{1, kSmiley, ""}, {2, kA, ""}}},
        {"array('B') after a list of names",
         "from array import array\n__all__ = ['FONT']\nsizes = {'w': 5}\n"
         "FONT = array('B', [0x3E, 0x5B, 0x4F, 0x5B, 0x3E])\n",
         {},
         {{0, kSmiley, ""}}},
        {"--table picks a later table, --skip its header",
         "small = [1, 2, 3, 4, 5]\nbig = b'\\x05\\x08' \\\n    b'>[O[>'\n",
         {{"table", "big"}, {"skip", "2"}},
         {{0, kSmiley, ""}}},
        {"256 glyphs reach position 255",
         "F = b'" +
             [] {
                 std::string zeros;
                 // 254 blank glyphs of 5 bytes are 1270 zeros, so AAAAA lands at position 254 and
                 // the last five bytes at 255. An octal escape takes up to three octal digits; the
                 // A that follows is not one, so the last \0 stays a single zero.
                 for (int k = 0; k < 254 * 5; ++k)
                     zeros += "\\0";
                 return zeros;
             }() +
             "AAAAA\\x01\\x02\\x03\\x04\\x05'\n",
         {},
         {{254, {'A', 'A', 'A', 'A', 'A'}, ""}, {255, {1, 2, 3, 4, 5}, ""}}},
    };
    for (const ModuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The file name sends the text to the Python reader, so a case need not look like Python
        // to the recogniser.
        const Result<FontModel> font = importFont(c.text, "font.py", c.options);
        // An ASSERT leaves the whole test, so value() is not reached after a refusal, and the
        // cases after a failing one do not run.
        ASSERT_TRUE(font) << font.error();
        expectFont(font.value(), c.glyphs);
    }
}

// Reasons are compared in full, so a change of wording or of the line blamed shows up here.
TEST(PythonFontImport, RefusesWhatWouldGarbleWithTheLineAndTheReason)
{
    const struct
    {
        std::string text;
        OptionValues options;
        std::string reason;
    } cases[] = {
        {"x = [1, 2, 3, 4, 5, 6]\n",
         {},
         "line 1: x holds 6 numbers, not whole glyphs of 5 column bytes"},
        {"x = [1, 2, 3, 4, 5, 6, 7]\n",
         {{"skip", "1"}},
         "line 1: x holds 6 numbers after --skip 1, not whole glyphs of 5 column bytes"},
        {"x = [1, 2]\n", {{"skip", "2"}}, "line 1: x holds 2 numbers, none after --skip 2"},
        {"x = {'A': [1, 2, 3, 4, 5],\n 'B': [1]}\n",
         {},
         "line 2: the glyph of 'B' holds 1 number, not 5 column bytes"},
        {"x = {'A': [1, 2, 3, 4, 5], 'BC': [1, 2, 3, 4, 5]}\n",
         {},
         "line 1: the key 'BC' is not one character"},
        {"x = {'\\u20ac': [1, 2, 3, 4, 5]}\n",
         {},
         "line 1: the key '\\u20ac' is code 8364, beyond the 256 positions"},
        {"x = {256: [1, 2, 3, 4, 5]}\n",
         {},
         "line 1: the key 256 is code 256, beyond the 256 positions"},
        {"x = {'A': [1, 2, 3, 4, 5], 'B': 'text'}\n",
         {},
         "line 1: the value of 'B' is not a glyph of numbers"},
        {"x = [1, 2, 3, 4, 0x100]\n", {}, "line 1: 0x100 is above 255"},
        {"x = [1, 2, 3, 4, -1]\n", {}, "line 1: -1 is below 0"},
        {"x = [1, 2, 3, 4, 07]\n", {}, "line 1: 07 is not an integer"},
        {"x = [1, 2, 3, 4, 1.5]\n", {}, "line 1: 1.5 is not an integer"},
        {"x = [1, 2, 3, 4, 5_]\n", {}, "line 1: 5_ is not an integer"},
        {"x = [1, 2,\n 3, 4, 5\n", {}, "line 1: a [ that is not closed"},
        {"x = {'A': [1, 2, 3, 4, 5]\n", {}, "line 1: a { that is not closed"},
        {"x = bytes([1, 2, 3, 4, 5]\n", {}, "line 1: a ( that is not closed"},
        {"x = b'\\x4'\n", {}, "line 1: a \\x escape without two hexadecimal digits"},
        {"x = b'caf\xC3\xA9'\n", {}, "line 1: bytes hold only ASCII characters"},
        {"x = [1, 2, 3, 4, 5]\ny = 'open\n", {}, "line 2: a string that does not end on its line"},
        {"x = [1, 2, 3, 4, 5]\ny = '''open\n\n", {}, "line 2: a string that does not end"},
        {"x = [1, 2, 3, 4, 5] * 2\n",
         {},
         "line 1: x goes on after its literal with *: only literals are read"},
        {"x = " + std::string(20, '[') + "1" + std::string(20, ']') + "\n",
         {},
         "line 1: data nested more than 16 deep"},
        {"x = b'\\x01\\x02\\x03\\x04\\x05' 'text'\n", {}, "line 1: bytes joined to a string"},
        {"WIDTH = 6\nFONT = b'\\x01\\x02\\x03\\x04\\x05\\x06'\n",
         {},
         "WIDTH is 6: only glyphs 5 columns wide are read"},
        {"HEIGHT = 16\nFONT = b'\\x01\\x02\\x03\\x04\\x05'\n",
         {},
         "HEIGHT is 16: only glyphs of 1 to 8 rows are read"},
        {"FIRST = 32\nLAST = 34\nFONT = b'\\x01\\x02\\x03\\x04\\x05'\n",
         {},
         "line 3: FONT holds 1 glyph, FIRST 32 .. LAST 34 name another count"},
        {"FIRST = 300\nFONT = b'\\x01\\x02\\x03\\x04\\x05'\n",
         {},
         "FIRST is 300, beyond position 255"},
        // A constant is a plain integer, or the module is not read.
        {"FIRST = 30 + 2\nFONT = b'\\x01\\x02\\x03\\x04\\x05'\n",
         {},
         "line 1: FIRST goes on after its literal with +: only literals are read"},
        {"FONT = b'\\x01\\x02\\x03\\x04\\x05'\nFIRST = 0x10 << 1  # 32\n",
         {},
         "line 2: FIRST goes on after its literal with <: only literals are read"},
        {"FIRST = ord(' ')\nFONT = b'\\x01\\x02\\x03\\x04\\x05'\n",
         {},
         "line 1: FIRST is not an integer: only literals are read"},
        {"WIDTH = 2+3\nFONT = b'\\x01\\x02\\x03\\x04\\x05'\n",
         {},
         "line 1: WIDTH goes on after its literal with +: only literals are read"},
        {"FONT = b'" + std::string(10, 'A') + "'\n",
         {{"first", "255"}},
         "2 glyphs do not fit from position 255"},
        {"WIDTH = 5\nNAME = 'font'\n",
         {},
         "No dict, list, tuple or bytes of numbers in the module"},
        {"a = [1, 2, 3, 4, 5]\nb = b'\\x01\\x02\\x03\\x04\\x05'\n",
         {{"table", "c"}},
         "No dict, list, tuple or bytes named c (a, b)"},
        {"x = [1, 2, 3, 4, 5]\x00\n"s, {}, "line 1: a NUL byte, which Python takes nowhere"},
    };
    for (const auto &c : cases) {
        // The source serves as the name of the case, as these cases have no other.
        SCOPED_TRACE(c.text);
        const Result<FontModel> font = importFont(c.text, "font.py", c.options);
        // Reading error() makes sense only after a refusal, so an accepted module ends the test
        // here.
        ASSERT_FALSE(font);
        EXPECT_EQ(font.error(), c.reason);
    }
}

TEST(PythonFontImport, AutoClaimsPythonModulesAndLeavesSourceTablesAlone)
{
    // What counts is a name assigned a literal that can hold a table; a plain constant such as
    // WIDTH = 5 is not enough. Lines with #include or #define are comments to Python but mark C
    // source, so they rule the text out even with a font = { after them. The byte order mark
    // stands in a literal of its own because \xBF followed by f would be read as one longer
    // hexadecimal escape.
    const struct
    {
        std::string text;
        bool python;
    } cases[] = {
        {"FONT = (\n    b'\\x00'\n)\n", true},
        {"# a font\nfont = {\n", true},
        {"font5x8 = bytearray([\n", true},
        {"\xEF\xBB\xBF"
         "f = bytes([1])",
         true},
        {"glyphs=[1,2]\r\n", true},
        {"data = b\"\\x01\"\n", true},
        {"F = array('B', [1])\n", true},
        {"WIDTH = 5\n", false},
        {"const unsigned char font[] = {0x00};\n", false},
        {"i = (1 + 2);\n", false},
        {"#include <stdint.h>\nfont = {\n", false},
        {"#define W 5\nfont = [\n", false},
        {"font = [1]\n\0"s, false},
        {"65 A\n.###.\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Calls the recogniser directly: through importFont the name font.py would decide and hide
        // a wrong answer.
        EXPECT_EQ(recognisesPythonFont(c.text), c.python);
    }
    // A .py file goes to the Python reader even when auto would not claim it.
    const FontFormat *format = importFormat("WIDTH = 5\n", "font.py");
    // Stops before the pointer is followed if no format is found.
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->name, "micropython");
}

TEST(PythonLexer, ReadsIntegersInEveryBase)
{
    // A single underscore may stand between digits or right after a base prefix; doubled or
    // trailing ones are refused. Leading zeros are allowed only when the whole number is zero, so
    // 000 is 0 but 07 is no integer. A value too large for 32 bits becomes 0xFFFFFFFF instead of
    // wrapping round, so it cannot pass for a small byte.
    const struct
    {
        const char *token;
        // nullopt stands for a token that is not an integer, which keeps it apart from a valid 0.
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"0", 0u},
        {"000", 0u},
        {"0_0", 0u},
        {"124", 124u},
        {"1_2_4", 124u},
        {"0x7C", 0x7Cu},
        {"0X7c", 0x7Cu},
        {"0x_7C", 0x7Cu},
        {"0o174", 124u},
        {"0O1_74", 124u},
        {"0b1111100", 124u},
        {"0B_111_1100", 124u},
        {"99999999999999999999", 0xFFFFFFFFu},
        {"07", std::nullopt},
        {"0x", std::nullopt},
        {"0b2", std::nullopt},
        {"0o8", std::nullopt},
        {"1__2", std::nullopt},
        {"12_", std::nullopt},
        {"_1", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"1j", std::nullopt},
        {"0x7CL", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pythonInteger(c.token), c.value) << c.token;
}

TEST(PythonLexer, DecodesStringEscapesAsPythonDoes)
{
    // Units are code points, not bytes: \U0001F600 gives one unit, and the two UTF-8 bytes of é
    // give 0xE9. Octal \101 is 65, an A. An unknown escape such as \q keeps its backslash, and a
    // backslash before a line end removes both. In a raw string a backslash still keeps the quote
    // after it from ending the string, yet both characters stay in the result.
    const struct
    {
        std::string token;
        std::vector<char32_t> units;
    } cases[] = {
        {"'A'", {'A'}},
        {"b'\\x41\\101\\0\\n\\t\\\\\\''", {'A', 'A', 0, '\n', '\t', '\\', '\''}},
        {"'\\u00e9\\U0001F600'", {0xE9, 0x1F600}},
        {"b'\\u00e9'", {'\\', 'u', '0', '0', 'e', '9'}}, // no \u in bytes
        {"r'\\x41'", {'\\', 'x', '4', '1'}},
        {"Rb'\\''", {'\\', '\''}},
        {"'\\q'", {'\\', 'q'}},
        {"'caf\xC3\xA9'", {'c', 'a', 'f', 0xE9}},
        {"'''a\\\nb'''", {'a', 'b'}},
        {"\"\"\"x\"y\"\"\"", {'x', '"', 'y'}},
        {"''", {}},
    };
    for (const auto &c : cases) {
        std::vector<char32_t> units;
        // The token is passed with its prefix and quotes, since these decide which escapes count.
        // The units arrive one at a time through the callback and are gathered here for
        // comparison.
        const Result<void> read = forEachUnit(c.token, [&](char32_t u) { units.push_back(u); });
        ASSERT_TRUE(read) << c.token << ": " << read.error();
        EXPECT_EQ(units, c.units) << c.token;
    }
    for (const char *refused :
         {"b'\\777'", "'\\N{DIGIT ONE}'", "'\\u12'", "'\\U00110000'", "f'{x}'", "'\xC3'"}) {
        EXPECT_FALSE(forEachUnit(refused, [](char32_t) {})) << refused;
    }
}

TEST(CircuitPythonImport, ReadsFont5x8BinMadeByHand)
{
    // Its documented layout: width, height, then five column bytes a glyph from code 0.
    std::string bin = "\x05\x08"s + std::string(256 * 5, '\0');
    // None of these bytes is zero, so a plain literal keeps its five bytes; the header and the
    // zero filling above need explicit lengths.
    const std::string smiley = "\x3E\x5B\x4F\x5B\x3E";
    const std::string a = "\x7C\x12\x11\x12\x7C";
    // A glyph starts at 2 + code * 5, past the two header bytes: code 1 at byte 7, 65 at 327 and
    // 254 at 1272. Replacing five bytes by five keeps the size at 1282.
    bin.replace(2 + 1 * 5, 5, smiley);
    bin.replace(2 + 65 * 5, 5, a);
    bin.replace(2 + 254 * 5, 5, "\x01\x02\x03\x04\x05");
    const Result<FontModel> font = importFont(bin); // by its header, without a name
    ASSERT_TRUE(font) << font.error();
    // The format holds no text, so even 'A' comes without a description, unlike a dict keyed by
    // character.
    expectFont(font.value(), {{1, kSmiley, ""}, {'A', kA, ""}, {254, {1, 2, 3, 4, 5}, ""}});

    // A shorter file holds the codes from 0 on.
    const Result<FontModel> shorter = importFont(bin.substr(0, 2 + 66 * 5), "font5x8.bin");
    ASSERT_TRUE(shorter) << shorter.error();
    // 332 bytes hold codes 0 .. 65, so 'A' is the last glyph and the one at 254 must be gone.
    expectFont(shorter.value(), {{1, kSmiley, ""}, {'A', kA, ""}});
}

TEST(CircuitPythonImport, AutoClaimsOnlyTheHeaderOfFiveByEight)
{
    // 256 glyphs of 5 zero bytes. The cases differ in the two bytes put in front, which are what
    // the recogniser goes by.
    const std::string glyphs(1280, '\0');
    EXPECT_TRUE(recognisesCircuitPythonFont("\x05\x08"s + glyphs));
    EXPECT_TRUE(recognisesCircuitPythonFont("\x05\x08"s)); // refused by the reader, with why
    EXPECT_FALSE(recognisesCircuitPythonFont("\x05\x07"s + glyphs));
    EXPECT_FALSE(recognisesCircuitPythonFont("\x06\x08"s + glyphs));
    // A lone width byte is not yet a header, so the missing height must not be taken as a match.
    EXPECT_FALSE(recognisesCircuitPythonFont("\x05"s));
}

TEST(CircuitPythonImport, RefusesOtherSizesAndLengthsNamingThem)
{
    // The lengths sit around the limits: a header without glyphs, 1281 glyph bytes, which are not
    // whole glyphs, and 1285, which are 257 whole glyphs and so one too many. A wrong size is
    // reported before the length is looked at, as the 6 x 8 font with its 1536 glyph bytes shows.
    const struct
    {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"\x06\x08"s + std::string(256 * 6, '\0'),
         "The header says glyphs of 6 x 8 pixels: only 5 x 8 are read (for a raw binary: "
         "--format raw)"},
        {"\x05\x07"s + std::string(1280, '\0'),
         "The header says glyphs of 5 x 7 pixels: only 5 x 8 are read (for a raw binary: "
         "--format raw)"},
        {"\x05"s, "1 bytes, shorter than a font5x8.bin's header of width and height"},
        {"\x05\x08"s,
         "2 bytes: a font5x8.bin is its 2-byte header and up to 256 glyphs of 5 bytes (1282 "
         "bytes in all)"},
        {"\x05\x08"s + std::string(1281, '\0'),
         "1283 bytes: a font5x8.bin is its 2-byte header and up to 256 glyphs of 5 bytes (1282 "
         "bytes in all)"},
        {"\x05\x08"s + std::string(1285, '\0'),
         "1287 bytes: a font5x8.bin is its 2-byte header and up to 256 glyphs of 5 bytes (1282 "
         "bytes in all)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        // The name brings even headers that the recogniser turns down to this reader, whose reason
        // says what is wrong.
        const Result<FontModel> font = importFont(c.bytes, "font5x8.bin");
        ASSERT_FALSE(font);
        EXPECT_EQ(font.error(), c.reason);
    }
}

} // namespace
