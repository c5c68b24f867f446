// The u8g2 and u8x8 imports. The fixtures are written by hand from u8g2's description of its
// font formats, in the shape of u8g2's own font sources: a header of 23 bytes, glyphs of a code,
// a size and bit fields (each field from the least significant bit on), runs of zeros and ones
// with repeat bits, and the Unicode part after its lookup table; u8x8 tiles of 8 column bytes.
#include "core/formats/displaylibs/u8g2reader.h"
#include "core/formats/displaylibs/u8x8reader.h"
#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/fontimport.h"
#include "core/formats/formatregistry.h"
#include "core/formats/importnotes.h"

#include "hostilefonts.h"
#include "testfs.h"
#include "tests/support/glyphpicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillgrid;
using quillgrid::test::picture;
using quillgrid::test::readFile;

namespace {

const char k5x8[] = "/usr/share/fonts/X11/misc/5x8.pcf.gz";

/**
 * A u8g2 font of '!', 'A' and 'g' and one Unicode glyph, U+20AC. Header: run widths 2 (zeros)
 * and 3 (ones); field widths 3 (width), 4 (height), 3 (x), 3 (y), 4 (advance); 'A' 6 bytes
 * after the header, no 'a' (offset 0), the Unicode part 25 bytes after it.
 *
 *   '!'  1 x 7 at x 2, y 0: runs (0, 5) (1, 1)
 *   'A'  5 x 7 at x 0, y 0: runs (1, 3) (1, 1) (3, 2) (3, 7) (3, 2) repeated, (3, 1)
 *   'g'  4 x 5 at x 0, y -1: runs (1, 4) (2, 1) (1, 3) (3, 4) (1, 0)
 */
const std::string kHandU8g2 =
    "/*\n  Fontname: hand\n  Glyphs: 3/4\n*/\n"
    "const uint8_t u8g2_font_hand_tr[60] U8G2_FONT_SECTION(\"u8g2_font_hand_tr\") = \n"
    "  \"\\3\\0\\2\\3\\3\\4\\3\\3\\4\\5\\10\\0\\377\\7\\377\\7\\377\\0\\6\\0\\0\\0\\31"
    "!\\0069\\323\\251\\2A\\11=\\322\\233b\"\n"
    "  \"\\371V\\7g\\10,\\316#\\243\\231\\2\\0\\0\\0\\4\\377\\377 \\254\\6\\0\\322\\1\\0\";\n";

/// The same bytes as an array of numbers, with no terminating zero of a string.
const std::string kHandU8g2Numbers =
    "static const unsigned char hand[] PROGMEM = {\n"
    "  3, 0, 2, 3, 3, 4, 3, 3, 4, 5, 8, 0, 255, 7, 255, 7, 255, 0, 6, 0, 0, 0, 25,\n"
    "  0x21, 6, 0x39, 0xD3, 0xA9, 0x02,                  // !\n"
    "  0x41, 9, 0x3D, 0xD2, 0x9B, 0x62, 0xF9, 0x56, 0x07, // A\n"
    "  0x67, 8, 0x2C, 0xCE, 0x23, 0xA3, 0x99, 0x02,       // g\n"
    "  0, 0, 0, 4, 0xFF, 0xFF, 0x20, 0xAC, 6, 0, 0xD2, 1, 0, 0 };\n";

const Glyph kExclamation{0x00, 0x00, 0x5F, 0x00, 0x00};
const Glyph kA{0x7E, 0x09, 0x09, 0x09, 0x7E};
const Glyph kG{0x90, 0xA8, 0xA8, 0x78, 0x00};

/// A u8x8 font of 'A' .. 'C' in 8-column tiles, as u8x8_font_5x7_f holds its glyphs.
const std::string kHandU8x8 =
    "const uint8_t u8x8_font_hand_f[28] U8X8_FONT_SECTION(\"u8x8_font_hand_f\") = \n"
    "  \"AC\\1\\1~\\21\\21\\21~\\0\\0\\0\\177III6\\0\\0\\0>AAA\\\"\\0\\0\";\n";

struct Placed
{
    int position;
    Glyph glyph;
};

struct ReadCase
{
    const char *what;
    std::string text;
    OptionValues options;
    std::vector<Placed> glyphs;
    /// The positions that get a glyph, blank or not: each is described by its character.
    std::vector<int> described;
    std::vector<std::string> notes;
};

void expectRead(const ReadCase &c)
{
    SCOPED_TRACE(c.what);
    const ImportNotes notes;
    const Result<FontModel> font = importFont(c.text, "font.h", c.options);
    ASSERT_TRUE(font) << font.error();
    FontModel expected;
    for (const Placed &placed : c.glyphs)
        expected.setGlyph(placed.position, placed.glyph);
    for (int p = 0; p < kGlyphPositions; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        EXPECT_EQ(picture(font.value().glyph(p)), picture(expected.glyph(p)));
    }
    std::vector<int> described;
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (!font.value().Descriptions[std::size_t(p)].empty())
            described.push_back(p);
    }
    EXPECT_EQ(described, c.described);
    EXPECT_EQ(notes.lines(), c.notes);
}

TEST(U8gImport, HandWrittenU8g2FontsReadAsU8g2DrawsThem)
{
    const std::vector<Placed> hand = {{'!', kExclamation}, {'A', kA}, {'g', kG}};
    const std::vector<std::string> euro = {"1 glyph above code 255 is left out (U+20AC)"};
    // Two fonts, the first one not the hand-written one: u8g2 searches 'A' from the glyph the
    // offset of 'A' names and 'a' from that of 'a', so the glyphs before them are not found.
    const std::string other =
        "const uint8_t u8g2_font_other_tn[] U8G2_FONT_SECTION(\"u8g2_font_other_tn\") = \n"
        // Field widths all 1: width 1, height 1, x 0, y 0, advance 0; run widths 1.
        "  \"\\2\\0\\1\\1\\1\\1\\1\\1\\1\\1\\1\\0\\0\\0\\0\\0\\0\\0\\3\\0\\11\\0\\24\"\n"
        // 'A' blank, 'A' one pixel, 'a' one pixel, 'a' blank, 'c' 1 x 0 (an empty box: its
        // spare bits, a pair (0, 1), are no runs), 'A' blank again: the first found counts.
        "  \"A\\3\\0A\\3_a\\3_a\\3\\0c\\3AA\\3\\0\\0\\0\\0\\4\\377\\377\\0\";\n";
    const std::string twoFonts = "#include \"u8g2.h\"\n" + other + kHandU8g2;
    // One pixel at row 7 - (0 + 1) = 6, column 0; 'a' and 'c' are blank.
    const std::vector<Placed> otherGlyphs = {{'A', {0x40, 0, 0, 0, 0}}};
    const ReadCase cases[] = {
        {"u8g2's own source shape", kHandU8g2, {}, hand, {'!', 'A', 'g'}, euro},
        {"an array of numbers",
         kHandU8g2Numbers,
         {{"format", "u8g2"}},
         hand,
         {'!', 'A', 'g'},
         euro},
        {"the first of two fonts", twoFonts, {}, otherGlyphs, {'A', 'a', 'c'}, {}},
        {"of two fonts under #if 0 and #else, the one compiled",
         "#if 0\n" + other + "#else\n" + kHandU8g2 + "#endif\n",
         {},
         hand,
         {'!', 'A', 'g'},
         euro},
        {"-D compiles the other",
         "#ifdef SMALL\n" + other + "#else\n" + kHandU8g2 + "#endif\n",
         {{"define", "SMALL"}},
         otherGlyphs,
         {'A', 'a', 'c'},
         {}},
        {"--table picks the second",
         twoFonts,
         {{"table", "u8g2_font_hand_tr"}},
         hand,
         {'!', 'A', 'g'},
         euro},
    };
    for (const ReadCase &c : cases)
        expectRead(c);
}

TEST(U8gImport, HandWrittenU8x8FontsReadAsU8x8DrawsThem)
{
    const std::vector<Placed> abc = {{'A', {0x7E, 0x11, 0x11, 0x11, 0x7E}},
                                     {'B', {0x7F, 0x49, 0x49, 0x49, 0x36}},
                                     {'C', {0x3E, 0x41, 0x41, 0x41, 0x22}}};
    // Two tiles across, each second one blank; the declared size fills the last with zeros.
    const std::string wide = "const uint8_t u8x8_font_wide_2x1_f[37] = {\n"
                             "  0xFE, 0xFF, 2, 1,\n"
                             "  0x01, 0x02, 0x04, 0x08, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,\n"
                             "  0x80, 0x40, 0x20, 0x10, 0x08 };\n";
    // A string as long as its declared size, with no room for a terminating zero; an octal
    // escape of three digits before a digit, and \n and \r.
    const std::string exact =
        "const uint8_t u8x8_font_exact_f[12] = \"AA\\1\\1\\00112\\n\\r\\0\\0\\0\";\n";
    const ReadCase cases[] = {
        {"u8x8's own source shape", kHandU8x8, {}, abc, {'A', 'B', 'C'}, {}},
        {"tiles two wide, glyphs at 254 and 255",
         wide,
         {},
         {{254, {0x01, 0x02, 0x04, 0x08, 0x10}}, {255, {0x80, 0x40, 0x20, 0x10, 0x08}}},
         {254, 255},
         {}},
        {"a string without its terminating zero",
         exact,
         {},
         {{'A', {0x01, 0x31, 0x32, 0x0A, 0x0D}}},
         {'A'},
         {}},
        {"-D compiles the font of its branch",
         "#ifndef WIDE\n" + kHandU8x8 + "#else\n" + wide + "#endif\n",
         {{"define", "WIDE"}},
         {{254, {0x01, 0x02, 0x04, 0x08, 0x10}}, {255, {0x80, 0x40, 0x20, 0x10, 0x08}}},
         {254, 255},
         {}},
        // Beside a u8g2 font: the u8g2 reader is tried first, --format decides.
        {"--format u8x8 beside a u8g2 font",
         kHandU8g2 + kHandU8x8,
         {{"format", "u8x8"}},
         abc,
         {'A', 'B', 'C'},
         {}},
    };
    for (const ReadCase &c : cases)
        expectRead(c);
}

TEST(U8gImport, IsChosenForAFontDeclaredInCompiledCode)
{
    const std::string table = "char f[] = {1, 2, 3, 4, 5};\n";
    const struct
    {
        const char *file;
        std::string text;
        const char *format;
    } cases[] = {
        {"font.h", kHandU8g2, "u8g2"},
        {"font.h", kHandU8x8, "u8x8"},
        {"font.h",
         "const uint8_t tiles[28] U8X8_FONT_SECTION(\"tiles\") =\n"
         "  \"AC\\1\\1~\\21\\21\\21~\\0\\0\\0\\177III6\\0\\0\\0>AAA\\\"\\0\\0\";\n",
         "u8x8"},
        {"font.h", "// u8g2_font_x[] = \"\\3\";\n" + table, "c"},
        {"font.h", "const char *s = \"u8x8_font_x[] = {\";\n" + table, "c"},
        {"font.h", "/* c */ #if 0\n" + kHandU8g2 + "#endif\n" + table, "c"},
        {"font.h", "int x = u8g2_font_x[1];\n" + table, "c"},
        {"font.h",
         "void title(const uint8_t u8g2_font_big[]) {\n  const char *text = \"Title\";\n}\n" +
             table,
         "c"},
        {"font.h", "const long baud = 115'200; " + kHandU8g2.substr(kHandU8g2.find("const")),
         "u8g2"},
        {"font.py", "# u8g2_font_x[] = {0};\nfont = [1, 2, 3, 4, 5]\n", "micropython"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const FontFormat *format = importFormat(c.text, c.file);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->name, c.format);
    }
}

/// Glyphs at the edges of the cell, a descender, a full cell and blank glyphs in the range.
FontModel edgesFont()
{
    FontModel font;
    font.setGlyph(1, {0x01, 0x00, 0x00, 0x00, 0x00});
    font.setGlyph(2, {0x00, 0x00, 0x00, 0x00, 0x80});
    font.setGlyph(3, {0xFF, 0x81, 0x81, 0x81, 0xFF});
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.setGlyph('g', {0x18, 0xA4, 0xA4, 0xA4, 0x7C});
    font.setGlyph(127, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    font.setGlyph(255, {0x00, 0x00, 0x10, 0x00, 0x00});
    return font;
}

TEST(U8gImport, EveryExportReadsBackToItsGlyphs)
{
    const Result<FontModel> misc = importFont(readFile(k5x8), k5x8);
    ASSERT_TRUE(misc) << misc.error();
    struct Font
    {
        const char *what;
        FontModel font;
        int first;
        int last;
    };
    // The used range by default: 5x8 holds positions 0 .. 254.
    const Font fonts[] = {{"edges", edgesFont(), 1, 255},
                          {"every byte", test::hostileFont(), 0, 255},
                          {"5x8.pcf.gz", misc.value(), 0, 254}};
    struct Options
    {
        OptionValues values;
        int first;
        int last;
    };
    const Options options[] = {
        {{}, -1, -1},
        {{{"name", "tiny"}, {"first", "32"}, {"last", "65"}}, 32, 65},
        {{{"first", "0"}, {"last", "255"}}, 0, 255},
        {{{"first", "255"}}, 255, -1},
    };
    for (const char *format : {"u8g2", "u8x8"}) {
        for (const Font &f : fonts) {
            for (const Options &o : options) {
                const int first = o.first < 0 ? f.first : o.first;
                const int last = o.last < 0 ? f.last : o.last;
                // 5x8 has no glyph at 255 for --first 255 to start from.
                if (first > last)
                    continue;
                SCOPED_TRACE(std::string(format) + " of " + f.what + ", " + std::to_string(first) +
                             " .. " + std::to_string(last));
                const Result<std::string> text = findFormat(format)->write(f.font, o.values);
                ASSERT_TRUE(text) << text.error();
                const ImportNotes notes;
                const Result<FontModel> read = importFont(text.value(), "fonts.h");
                ASSERT_TRUE(read) << read.error();
                EXPECT_EQ(notes.lines(), std::vector<std::string>());
                for (int p = 0; p < kGlyphPositions; ++p) {
                    const bool inRange = p >= first && p <= last;
                    SCOPED_TRACE("position " + std::to_string(p));
                    EXPECT_EQ(picture(read.value().glyph(p)),
                              picture(inRange ? f.font.glyph(p) : Glyph{}));
                    EXPECT_EQ(read.value().Descriptions[std::size_t(p)],
                              inRange ? describePosition(p) : "");
                }
            }
        }
    }
}

TEST(U8gImport, RefusesWithAOneLineReason)
{
    using namespace std::string_literals;
    // Run widths 2 and 3; fields of 3, 4, 3, 3 and 4 bits; 'A' and 'a' at offset 0.
    const std::string header = "\3\0\2\3\3\4\3\3\4\5\10\0\377\7\377\7\377\0\0\0\0\0\0"s;
    const std::string unicode = "\0\4\377\377\0\0"s;
    // The glyphs, their end mark and the Unicode part after it.
    const auto font = [&](const std::string &glyphs, const std::string &unicodePart) {
        std::string bytes = header + glyphs + "\0\0"s + unicodePart;
        bytes[22] = char(glyphs.size() + 2);
        return bytes;
    };
    const auto array = [](const std::string &bytes) {
        std::string text = "const uint8_t u8g2_font_x[] = {";
        for (const char byte : bytes)
            text += std::to_string(static_cast<unsigned char>(byte)) + ",";
        return text + "};\n";
    };
    // The fixture's '!'; the same with y -2 (field 4 -> 2), and with its second run of ones 2.
    const std::string exclamation = "!\6\071\323\251\2"s;
    const std::string low = "!\6\071\313\251\2"s;
    const std::string long1 = "!\6\071\323\251\4"s;
    std::string fieldOf9 = font(exclamation, unicode);
    fieldOf9[2] = 9;
    std::string offsetOfA = font(exclamation, unicode);
    offsetOfA[18] = 3;
    std::string farUnicode = font(exclamation, unicode);
    farUnicode[22] = 0x40;
    // Only the end mark after the glyphs, and the Unicode part named at it.
    std::string cutUnicode = font(exclamation, "");
    cutUnicode[22] = 6;
    struct Case
    {
        const char *format;
        std::string text;
        OptionValues options;
        std::string error;
    };
    const Case cases[] = {
        {"u8g2",
         array("\3\0\2"s),
         {},
         "A u8g2 font starts with a header of 23 bytes: this one has 3 bytes"},
        {"u8g2",
         array(fieldOf9),
         {},
         "byte 2 of the header gives a field of 9 bits, more than the 8 u8g2 reads"},
        {"u8g2",
         array(header + exclamation.substr(0, 5)),
         {},
         "the glyph of code 0x21 at byte 23 is 6 bytes long, past the font's 28 bytes"},
        {"u8g2",
         array(header + exclamation),
         {},
         "the glyphs run past the font's 29 bytes with no end mark"},
        {"u8g2",
         array(header + "!\1"s),
         {},
         "the glyph of code 0x21 at byte 23 is 1 byte long, less than its code and size"},
        {"u8g2",
         array(font("!\4\071\323"s, unicode)),
         {},
         "the glyph of code 0x21 at byte 23 needs more bits than its 4 bytes hold"},
        {"u8g2",
         array(offsetOfA),
         {},
         "the header's offset of glyph 'A' (3) is not where a glyph starts"},
        {"u8g2",
         array(farUnicode),
         {},
         "the Unicode part at byte 87 lies past the font's 37 bytes"},
        {"u8g2",
         array(cutUnicode),
         {},
         "the Unicode part at byte 29 lies past the font's 31 bytes"},
        {"u8g2",
         array(font(exclamation, "\0\4\377\376\0\0"s)),
         {},
         "the Unicode lookup table at byte 31 has no last entry (0xFFFF) within the font's 37 "
         "bytes"},
        {"u8g2",
         array(font(exclamation, "\0\4\377\377\1\0\7\0"s)),
         {},
         "the glyph of code 0x0100 at byte 35 is 7 bytes long, past the font's 39 bytes"},
        {"u8g2",
         array(font(low, unicode)),
         {},
         "Glyph U+0021 does not fit a 5 x 8 cell (its box is 1 x 7 at x 2, y -2)"},
        {"u8g2",
         array(font(long1, unicode)),
         {},
         "the glyph of code 0x21 at byte 23: its runs go past its 1 x 7 box"},
        {"u8g2",
         "const uint8_t u8g2_font_x[] = \"\\3\\0\\2\\9\";\n",
         {},
         "line 1: \\9 is no C escape"},
        {"u8g2", "const uint8_t u8g2_font_x[] = \"\\x100\";\n", {}, "line 1: \\x100 is above 255"},
        {"u8g2",
         "const uint8_t u8g2_font_x[] = \"\\x\";\n",
         {},
         "line 1: \\x without hexadecimal digits"},
        {"u8g2",
         "const uint8_t u8g2_font_x[] =\n \"\\3\\0\\2\\3\n",
         {},
         "line 2: a string that does not end"},
        {"u8g2",
         "const uint8_t u8g2_font_x[2] = \"\\3\\0\\2\";\n",
         {},
         "line 1: the initialiser holds 3 bytes, more than u8g2_font_x's 2"},
        {"u8g2", "const uint8_t u8g2_font_x[] = {3, 0, 256};\n", {}, "line 1: 256 is above 255"},
        {"u8g2", "const uint8_t u8g2_font_x[] = {3, 0,\n x};\n", {}, "line 2: x is not a number"},
        {"u8g2",
         kHandU8g2,
         {{"table", "u8g2_font_5x8_tr"}},
         "No array named u8g2_font_5x8_tr (u8g2_font_hand_tr)"},
        {"u8g2",
         "const char *name = \"u8g2_font_x\";\n",
         {{"format", "u8g2"}},
         "No u8g2 font: no array initialised by a string or numbers"},
        {"u8g2",
         "#if 1 +\nconst uint8_t u8g2_font_x[] = {3};\n#endif\n",
         {},
         "line 1: #if: the expression ends where a value should be"},
        {"u8x8",
         "const uint8_t u8x8_font_x[] = \"A\";\n",
         {},
         "A u8x8 font starts with a header of 4 bytes: this one has 2 bytes"},
        {"u8x8",
         "const uint8_t u8x8_font_x[] = {65, 65, 0, 1};\n",
         {},
         "the font's glyphs are 0 x 1 tiles: none has a pixel"},
        {"u8x8",
         "const uint8_t u8x8_font_x[] = {65, 65, 1, 0};\n",
         {},
         "the font's glyphs are 1 x 0 tiles: none has a pixel"},
        {"u8x8",
         "const uint8_t u8x8_font_x[] = {65, 65, 2, 2};\n",
         {},
         "the font's glyphs are 2 x 2 tiles, 16 rows tall: a glyph has 8"},
        {"u8x8",
         "const uint8_t u8x8_font_x[] = {66, 65, 1, 1};\n",
         {},
         "the font's last code 65 is below its first 66"},
        {"u8x8",
         "const uint8_t u8x8_font_x[19] = {65, 66, 1, 1};\n",
         {},
         "codes 65 .. 66 of 1 x 1 tiles need 20 bytes, the font has 19"},
        {"u8x8",
         "const uint8_t u8x8_font_x[12] = {65, 65, 1, 1, 1, 2, 3, 4, 5, 8};\n",
         {},
         "Glyph U+0041 does not fit a 5 x 8 cell (column 6 of its 8 is lit)"},
        {"u8x8",
         "const uint8_t u8x8_font_x[21] = {65, 65, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
         "0, 1};\n",
         {},
         "Glyph U+0041 does not fit a 5 x 8 cell (column 16 of its 16 is lit)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        OptionValues options = c.options;
        options.emplace("format", c.format);
        const Result<FontModel> font = importFont(c.text, "font.h", options);
        ASSERT_FALSE(font);
        EXPECT_EQ(font.error(), c.error);
    }
}

} // namespace
