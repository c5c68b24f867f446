// Source tables read back as fonts: tables as people write them, and every export of ours.
#include "core/formats/formatregistry.h"
#include "core/formats/importnotes.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/formats/sourcetables/sourcetable.h"

#include "hostilefonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

// One source that must be read, with the options it is read with and the font it must give. The
// loop at the end of the test places the glyphs from the first position on and compares the whole
// font, so a glyph too many or in the wrong place fails as well.
struct Snippet
{
    const char *title;
    SourceLanguage language;
    // Import options by name, as --first, --skip, --layout and --table give them. Empty means that
    // the reader has to find layout, table and first position from the source itself.
    OptionValues options;
    std::string source;
    /// The glyphs from position `first` on, in columns, and their descriptions.
    int first;
    // Columns from left to right, bit 0 the top pixel, whatever layout the source uses. An empty
    // pair of braces stands for a blank glyph.
    std::vector<Glyph> glyphs;
    // Needs one entry for each glyph, "" where the source names none: the loop indexes this list
    // with the glyph's number and does not check its length.
    std::vector<std::string> descriptions;
    /// The files that `#include "name"` finds, by name.
    std::map<std::string, std::string, std::less<>> files = {};
};

/// The 256 names of a byte's bits that headers of hand-drawn fonts define: ________ is 0x00,
/// ____X___ 0x08, X_______ 0x80.
std::string bitPatternMacros()
{
    // The include guard lets a source include the header twice without defining the names again.
    std::string defines = "#ifndef PIXELS_H\n#define PIXELS_H\n";
    for (int value = 0; value < 256; ++value) {
        std::string name;
        // Bit 7 gives the first character, so the name reads like the row of pixels it stands for.
        // For 0x50, bits 6 and 4 are set and the name is _X_X____.
        for (int bit = 7; bit >= 0; --bit)
            name += (value >> bit & 1) != 0 ? 'X' : '_';
        // Room for "0x", two digits and the closing NUL, 5 bytes for a value up to 255.
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(value));
        defines += "#define " + name + "    " + hex + "\n";
    }
    return defines + "#endif\n";
}

// The same picture as the rows 0, 10, 10, 0, 17, 14, 0, 0, where bit 4 is the leftmost pixel.
// Column 1 is lit in rows 1, 2 and 5, which gives 0x02 + 0x04 + 0x20 = 0x26; column 0 is lit in
// row 4 alone, which gives 0x10.
const Glyph kSmiley = {0x10, 0x26, 0x20, 0x26, 0x10};
// As rows this is 0, 10, 31, 31, 14, 4, 0, 0. Column 2 is lit in rows 2 to 5, so 0x04 + 0x08 +
// 0x10 + 0x20 = 0x3C. Unlike a picture with equal rows, it shows a swap of rows and columns or a
// flip from top to bottom.
const Glyph kHeart = {0x0C, 0x1E, 0x3C, 0x1E, 0x0C};

// The layout follows from evidence: how many numbers there are, how many stand on a line or in a
// brace group, and which bits they use. The first snippet has 40 numbers, which could be 8 glyphs
// of five columns or 5 glyphs of eight rows. Values such as 0x3E are above 31 and so too wide for
// a row of five pixels, and 0x5B has bits below bit 3, which rules out rows from bit 7. Columns
// remain.
TEST(SourceTable, ReadsTablesAsPeopleWriteThem)
{
    const SourceLanguage C = SourceLanguage::C;
    const SourceLanguage Asm = SourceLanguage::Assembler;
    // Some values worked out. Rows from bit 7 lose their low three bits: 0x70 >> 3 is 0x0E. In
    // stream-msb, 0x4A, 0xEA, 0xA0 are the 4-pixel rows 4, A, E, A, A, 0, so column 0 is lit in
    // rows 1 to 4 and is 0x1E. B8(00100110) becomes 0x00100110, whose nibbles 1, 2 and 5 are set,
    // giving 2 + 4 + 32 = 0x26. DOWN(0xFF) | 1 is 0x1FE cut to 0xFE by the cast, then 0xFF.
    const Snippet snippets[] = {
        {"a classic columns table, twelve a line, between preprocessor lines",
         C,
         {},
         "#ifndef FONT_H\n"
         "#define FONT_H 0x12, \\\n  0x34\n"
         "#include <avr/pgmspace.h>\n"
         "static const unsigned char font[] PROGMEM = {\n"
         "\t0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x5B, 0x4F, 0x5B, 0x3E, 0x3E, 0x6B,\n"
         "\t0x4F, 0x6B, 0x3E, 0x1C, 0x3E, 0x7C, 0x3E, 0x1C, 0x18, 0x3C, 0x7E, 0x3C,\n"
         "\t0x18, 0x1C, 0x57, 0x7D, 0x57, 0x1C, 0x1C, 0x5E, 0x7F, 0x5E, 0x1C, 0x00,\n"
         "\t0x18, 0x3C, 0x18, 0x00\n"
         "};\n"
         "#endif // FONT_H\n",
         0,
         {{0x00, 0x00, 0x00, 0x00, 0x00},
          {0x3E, 0x5B, 0x4F, 0x5B, 0x3E},
          {0x3E, 0x6B, 0x4F, 0x6B, 0x3E},
          {0x1C, 0x3E, 0x7C, 0x3E, 0x1C},
          {0x18, 0x3C, 0x7E, 0x3C, 0x18},
          {0x1C, 0x57, 0x7D, 0x57, 0x1C},
          {0x1C, 0x5E, 0x7F, 0x5E, 0x1C},
          {0x00, 0x18, 0x3C, 0x18, 0x00}},
         {"", "", "", "", "", "", "", ""}},
        {"custom characters of a character LCD, one glyph per array",
         C,
         {},
         "#include <LiquidCrystal.h>\n"
         "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n"
         "byte smiley[8] = {\n"
         "  0b00000,\n  0b01010, // eyes\n  0b01010,\n  0b00000,\n"
         "  0b10001,\n  0B01110,\n  0b00000,\n  0b00000\n};\n"
         "const char *name = \"{1, 2}\";\n"
         "int pins[] = {12, 11, 5, 4, 3, 2};\n"
         "void setup() {\n"
         "  byte heart[] = {B00000, B01010, B11111, B11111, B01110, B00100, B0, B000};\n"
         "  lcd.createChar(0, smiley);\n"
         "}\n",
         0,
         {kSmiley, kHeart},
         {"smiley", "heart"}},
        {"a cast, suffixes, octal and an attribute",
         C,
         {{"first", "65"}},
         "const uint8_t __attribute__((aligned(4))) font[] PROGMEM = "
         "{ (uint8_t)0x3E, (const unsigned char) 0x41u, 0X41UL, 076, 0b0011'1110, };\n",
         65,
         {{0x3E, 0x41, 0x41, 0x3E, 0x3E}},
         {"font"}},
        {"--table among two arrays",
         C,
         {{"table", "second"}},
         "const char first[] = {1, 2, 3, 4, 5};\nconst char second[] = {0x10, 0x20, 0x30, 0x40, "
         "0x50};\n",
         0,
         {{0x10, 0x20, 0x30, 0x40, 0x50}},
         {"second"}},
        {"inner groups of eight make rows",
         C,
         {},
         "const uint8_t chars[][8] = {{0, 10, 10, 0, 17, 14, 0, 0}, {0, 10, 31, 31, 14, 4, 0, 0},\n"
         "{0, 10, 10, 0, 17, 14, 0, 0}, {0, 10, 10, 0, 17, 14, 0, 0}, {0, 10, 10, 0, 17, 14, 0, "
         "0}};\n",
         0,
         {kSmiley, kHeart, kSmiley, kSmiley, kSmiley},
         {"chars[0]", "chars[1]", "chars[2]", "chars[3]", "chars[4]"}},
        {"an OLED library: one array opener per #if branch, switched by a #define",
         C,
         {{"first", "33"}},
         "#define USE_PROGMEM 1\n"
         "#if USE_PROGMEM && !defined(NO_PROGMEM)\n"
         "static const unsigned char oled_font[] PROGMEM = {\n"
         "#elif defined USE_FLASH\n"
         "static const unsigned char __flash oled_font[] = {\n"
         "#else\n"
         "  static const unsigned char oled_font[] = {\n"
         "#endif\n"
         "  0x00, 0x00, 0x5F, 0x00, 0x00, // !\n"
         "  0x00, 0x07, 0x00, 0x07, 0x00, // \"\n"
         "};\n",
         33,
         {{0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00}},
         {"!", "\""}},
        {"glyphs of a switched-off branch are not counted, -D switches them on",
         C,
         {{"define", "EXTENDED\nWITH_ARROWS=EXTENDED*2"}},
         "#ifndef EXTENDED\n"
         "#define EXTENDED 0\n"
         "#endif\n"
         "const uint8_t font[] = {\n"
         "  0x3E, 0x51, 0x49, 0x45, 0x3E, // 0\n"
         "#if EXTENDED && WITH_ARROWS == 2\n"
         "  0x08, 0x1C, 0x2A, 0x08, 0x08, // arrow\n"
         "#elif EXTENDED\n"
         "  0x7F, 0x7F, 0x7F, 0x7F, 0x7F, // block\n"
         "#else\n"
         "  0x00, 0x00, 0x00, 0x00, 0x00, // blank\n"
         "#endif\n"
         "};\n",
         0,
         {{0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x08, 0x1C, 0x2A, 0x08, 0x08}},
         {"0", "arrow"}},
        {"a declaration through a macro, chosen by its name",
         C,
         {{"table", "System5x7"}},
         "#define GLCDFONTDECL(_n) static const uint8_t __attribute__((progmem)) _n[]\n"
         "GLCDFONTDECL(Other)[] = {1, 2, 3, 4, 5};\n"
         "GLCDFONTDECL(System5x7) = {\n"
         "  0x3E, 0x51, 0x49, 0x45, 0x3E,\n"
         "  0x00, 0x42, 0x7F, 0x40, 0x00,\n"
         "};\n",
         0,
         {{0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}},
         {"", ""}},
        {"an Arduino LCD sketch: [8] arrays of 7 values end in a zero row",
         C,
         {},
         "#include <LiquidCrystal.h>\n"
         "byte smiley[8] = {\n  B00000,\n  B01010,\n  B01010,\n  B00000,\n  B10001,\n"
         "  B01110,\n  B00000\n};\n"
         "byte heart[8] = {0b00000, 0b01010, 0b11111, 0b11111, 0b01110, 0b00100, 0b00000};\n"
         "void setup() { lcd.createChar(0, smiley); }\n",
         0,
         {kSmiley, kHeart},
         {"smiley", "heart"}},
        {"[][8] and [N][8] arrays beside single ones, in file order, {} a blank glyph",
         C,
         {},
         "byte single[8] = {0, 10, 10, 0, 17, 14, 0, 0};\n"
         "const byte pair[][8] = {\n"
         "  {0, 10, 31, 31, 14, 4, 0, 0},\n"
         "  {},\n"
         "  {0, 10, 10, 0, 17, 14, 0},\n"
         "};\n"
         "const byte three[3][8] = {{0, 10, 31, 31, 14, 4}};\n"
         "byte last[8] = {0, 10, 31, 31, 14, 4, 0, 0};\n",
         0,
         {kSmiley, kHeart, {}, kSmiley, kHeart, {}, {}, kHeart},
         {"single", "pair[0]", "pair[1]", "pair[2]", "three[0]", "three[1]", "three[2]", "last"}},
        {"a grouped table of five columns: {} is a blank glyph, the next stays in place",
         C,
         {},
         "const uint8_t glyphs[][5] = {\n"
         "  {0x3E, 0x51, 0x49, 0x45, 0x3E},\n"
         "  {},\n"
         "  {0x00, 0x42, 0x7F, 0x40, 0x00},\n"
         "};\n",
         0,
         {{0x3E, 0x51, 0x49, 0x45, 0x3E}, {}, {0x00, 0x42, 0x7F, 0x40, 0x00}},
         {"", "", ""}},
        {"commented lines, CR LF and block comments",
         C,
         {{"first", "32"}},
         "char f[] = {\r\n"
         "0x01, 0x02, 0x03, 0x04, 0x05, // one\r\n"
         "/* two */ 0x06, 0x07, 0x08, 0x09, 0x0A,\r\n"
         "0x0B, 0x0C, 0x0D, 0x0E, 0x0F /* three\r\n and more */ };\r\n",
         32,
         {{0x01, 0x02, 0x03, 0x04, 0x05},
          {0x06, 0x07, 0x08, 0x09, 0x0A},
          {0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
         {"one", "two", "three  and more"}},
        {"Arduino's largest binary macro",
         C,
         {},
         "byte c[] = {B11111111, B0, B0, B0, B0};",
         0,
         {{0xFF, 0x00, 0x00, 0x00, 0x00}},
         {"c"}},
        {"a block comment that carries a glyph's line over",
         C,
         {},
         "char f[] = {\n1, 2, 3, 4, 5, /* first\n*/ 6, 7, 8, 9, 10 };",
         0,
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}},
         {"first", ""}},
        {"line splices between numbers, as a compiler takes them",
         C,
         {},
         "char f[] = {1, 2, \\\n3, \\ \t\r\n4, 5};",
         0,
         {{1, 2, 3, 4, 5}},
         {"f"}},
        {"rows chosen by --layout",
         C,
         {{"layout", "rows"}},
         "char f[] = {0, 10, 10, 0, 17, 14, 0, 0, 0, 10, 31, 31, 14, 4, 0, 0, 0, 10, 10, 0, 17, 14,"
         " 0, 0, 0, 10, 10, 0, 17, 14, 0, 0, 0, 10, 10, 0, 17, 14, 0, 0};",
         0,
         {kSmiley, kHeart, kSmiley, kSmiley, kSmiley},
         {"", "", "", "", ""}},
        {"an assembler table in every number spelling and directive",
         Asm,
         {{"table", "font"}},
         "; a banner\n"
         "#define SIZE 5\n"
         "font:\n"
         "    .db 0ABh, $AB, 0xAB, %10101011, 0b10101011 ; spellings\n"
         "    DB 171, 0x0a, 0Ah, $0a, 010 ; ten\n"
         "    .byte 1, 2, 3, 4, 5\n"
         "other: ret\n"
         "    db 0x7F, 0x7f, 7Fh, 127, %01111111 ; /* no block */\n"
         "    .DATA 0, 0, 0, 0, 0 /* block */",
         0,
         {{0xAB, 0xAB, 0xAB, 0xAB, 0xAB},
          {0xAB, 0x0A, 0x0A, 0x0A, 0x0A},
          {0x01, 0x02, 0x03, 0x04, 0x05}},
         {"spellings", "ten", ""}},
        {"an assembler table chosen by its label",
         Asm,
         {{"table", "second"}},
         "first: .db 1, 2, 3, 4, 5\nsecond db 0x7F, 0x7f, 7Fh, 127, %01111111 ; /* no block */\n"
         "    .data 0, 0, 0, 0, 0 /* block */\n"
         "    .data\n",
         0,
         {{0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, {0x00, 0x00, 0x00, 0x00, 0x00}},
         {"/* no block */", "block"}},
        {"an openGLCD header: size, width 5, height 7, first code, count",
         C,
         {},
         "static const uint8_t System5x7[] PROGMEM = {\n"
         "    0x0, 0x0, // size of zero indicates fixed width font\n"
         "    0x05, // width\n"
         "    0x07, // height\n"
         "    0x20, // first char\n"
         "    0x03, // char count\n"
         "    // font data\n"
         "    0x00, 0x00, 0x00, 0x00, 0x00,// (space)\n"
         "    0x00, 0x00, 0x5F, 0x00, 0x00,// !\n"
         "    0x00, 0x07, 0x00, 0x07, 0x00,// \"\n"
         "};\n",
         32,
         {{0x00, 0x00, 0x00, 0x00, 0x00},
          {0x00, 0x00, 0x5F, 0x00, 0x00},
          {0x00, 0x07, 0x00, 0x07, 0x00}},
         {"(space)", "!", "\""}},
        {"a header of width, height, first, count and two more",
         C,
         {},
         "const unsigned char font5x8[] = {\n5,8,65,2,12,75,\n"
         "0x7E,0x11,0x11,0x11,0x7E,\n0x7F,0x49,0x49,0x49,0x36};\n",
         65,
         {{0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"", ""}},
        {"--first places a header's glyphs, --skip takes a header of another form",
         C,
         {{"first", "48"}, {"skip", "3"}},
         "const char f[] = {9, 9, 9,\n0x7E,0x11,0x11,0x11,0x7E,\n0x7F,0x49,0x49,0x49,0x36};\n",
         48,
         {{0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"", ""}},
        {"a keyboard glcdfont.c: five columns and a blank one, six numbers a line",
         C,
         {},
         "static const unsigned char font[] PROGMEM = {\n"
         "    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
         "    0x3E, 0x5B, 0x4F, 0x5B, 0x3E, 0x00,\n"
         "    0x3E, 0x6B, 0x4F, 0x6B, 0x3E, 0x00,\n"
         "    0x1C, 0x3E, 0x7C, 0x3E, 0x1C, 0x00,\n"
         "    0x18, 0x3C, 0x7E, 0x3C, 0x18, 0x00,\n"
         "};\n",
         0,
         {{0x00, 0x00, 0x00, 0x00, 0x00},
          {0x3E, 0x5B, 0x4F, 0x5B, 0x3E},
          {0x3E, 0x6B, 0x4F, 0x6B, 0x3E},
          {0x1C, 0x3E, 0x7C, 0x3E, 0x1C},
          {0x18, 0x3C, 0x7E, 0x3C, 0x18}},
         {"", "", "", "", ""}},
        {"a keyboard glcdfont.c of two glyphs a line",
         C,
         {},
         "static const unsigned char font[] PROGMEM = {\n"
         "    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x5B, 0x4F, 0x5B, 0x3E, 0x00,\n"
         "    0x3E, 0x6B, 0x4F, 0x6B, 0x3E, 0x00, 0x1C, 0x3E, 0x7C, 0x3E, 0x1C, 0x00,\n"
         "    0x18, 0x3C, 0x7E, 0x3C, 0x18, 0x00, 0x1C, 0x57, 0x7D, 0x57, 0x1C, 0x00,\n"
         "    0x1C, 0x5E, 0x7F, 0x5E, 0x1C, 0x00, 0x00, 0x18, 0x3C, 0x18, 0x00, 0x00,\n"
         "    0xFF, 0xE7, 0xC3, 0xE7, 0xFF, 0x00, 0x00, 0x18, 0x24, 0x18, 0x00, 0x00,\n"
         "};\n",
         0,
         {{0x00, 0x00, 0x00, 0x00, 0x00},
          {0x3E, 0x5B, 0x4F, 0x5B, 0x3E},
          {0x3E, 0x6B, 0x4F, 0x6B, 0x3E},
          {0x1C, 0x3E, 0x7C, 0x3E, 0x1C},
          {0x18, 0x3C, 0x7E, 0x3C, 0x18},
          {0x1C, 0x57, 0x7D, 0x57, 0x1C},
          {0x1C, 0x5E, 0x7F, 0x5E, 0x1C},
          {0x00, 0x18, 0x3C, 0x18, 0x00},
          {0xFF, 0xE7, 0xC3, 0xE7, 0xFF},
          {0x00, 0x18, 0x24, 0x18, 0x00}},
         {"", "", "", "", "", "", "", "", "", ""}},
        {"an OLED table: a leading blank column and a comment per line",
         C,
         {{"first", "32"}},
         "const uint8_t font6x8[] = {\n"
         "  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // sp\n"
         "  0x00, 0x00, 0x00, 0x2f, 0x00, 0x00, // !\n"
         "  0x00, 0x00, 0x07, 0x00, 0x07, 0x00, // \"\n"
         "  0x00, 0x14, 0x7f, 0x14, 0x7f, 0x14, // #\n"
         "};\n",
         32,
         {{0x00, 0x00, 0x00, 0x00, 0x00},
          {0x00, 0x00, 0x2F, 0x00, 0x00},
          {0x00, 0x07, 0x00, 0x07, 0x00},
          {0x14, 0x7F, 0x14, 0x7F, 0x14}},
         {"sp", "!", "\"", "#"}},
        {"glyphs of six in one line: every sixth number blank, every fifth not",
         C,
         {},
         "char f[] = {0x3E, 0x51, 0x49, 0x45, 0x3E, 0, 0x00, 0x42, 0x7F, 0x40, 0x00, 0, 0x42, "
         "0x61, 0x51, 0x49, 0x46, 0, 0x21, 0x41, 0x45, 0x4B, 0x31, 0, 0x18, 0x14, 0x12, 0x7F, "
         "0x10, 0};",
         0,
         {{0x3E, 0x51, 0x49, 0x45, 0x3E},
          {0x00, 0x42, 0x7F, 0x40, 0x00},
          {0x42, 0x61, 0x51, 0x49, 0x46},
          {0x21, 0x41, 0x45, 0x4B, 0x31},
          {0x18, 0x14, 0x12, 0x7F, 0x10}},
         {"", "", "", "", ""}},
        {"--layout columns6 drops each glyph's own blank end",
         C,
         {{"layout", "columns6"}},
         "char f[] = {0, 1, 2, 3, 4, 5,\n6, 7, 8, 9, 10, 0};",
         0,
         {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}},
         {"", ""}},
        {"rows from bit 7, by their bits",
         C,
         {},
         "const unsigned char font[] = {\n"
         "  0x70, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88, 0x00, // A\n"
         "  0xF0, 0x88, 0x88, 0xF0, 0x88, 0x88, 0xF0, 0x00, // B\n"
         "};\n",
         0,
         {{0x7E, 0x09, 0x09, 0x09, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"A", "B"}},
        {"rows from bit 4 of the same glyphs, by their bits",
         C,
         {},
         "const unsigned char font[] = {\n"
         "  0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00,\n"
         "  0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E, 0x00,\n"
         "};\n",
         0,
         {{0x7E, 0x09, 0x09, 0x09, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"", ""}},
        {"a Zephyr font entry places its table at its first code",
         C,
         {},
         "static const uint8_t font5x8_data[] = {\n"
         "  0x7E, 0x11, 0x11, 0x11, 0x7E, // 0x41 A\n"
         "  0x7F, 0x49, 0x49, 0x49, 0x36, // 0x42\n"
         "};\n\n"
         "FONT_ENTRY_DEFINE(font5x8, 5, 8, CFB_FONT_MONO_VPACKED, font5x8_data, 65, 66);\n",
         65,
         {{0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"A", ""}},
        {"a PIC table of retlw lines under a label in the first column",
         Asm,
         {},
         "; 5x7 digits\n"
         "Digits\n"
         "    addwf   PCL, F\n"
         "    retlw   0x3E    ; 0\n"
         "    retlw   0x51\n    retlw   0x49\n    retlw   0x45\n    retlw   0x3E\n"
         "    RETLW   0x00    ; 1\n"
         "    retlw   0x42\n    retlw   0x7F\n    retlw   0x40\n    retlw   0x00\n",
         0,
         {{0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}},
         {"", ""}},
        {"PIC DT lines",
         Asm,
         {{"first", "48"}},
         "CharTable:\n"
         "        DT 0x3E, 0x51, 0x49, 0x45, 0x3E ; 0\n"
         "ERRORLEVEL -302 ; a directive in the first column is no label\n"
         "        dt 0x00, 0x42, 0x7F, 0x40, 0x00 ; 1\n",
         48,
         {{0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}},
         {"0", "1"}},
        {"a label per glyph of seven rows in b-suffixed binary, the bottom row blank",
         Asm,
         {{"first", "65"}},
         "char_A: .db 01110b, 10001b, 10001b, 11111b, 10001b, 10001b, 10001b\n"
         "char_B: .db 11110B, 10001b, 10001b, 11110b, 10001b, 10001b, 11110b\n",
         65,
         {{0x7E, 0x09, 0x09, 0x09, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"char_A", "char_B"}},
        {"a label per glyph of eight rows from bit 7, in MPASM's radix forms",
         Asm,
         {},
         "CharA   retlw B'01110000'\n  retlw b'10001000'\n  retlw H'88'\n  retlw D'248'\n"
         "  retlw O'210'\n  retlw 88h\n  retlw 10001000b\n  retlw 0\n"
         "CharB\n  retlw B'11110000'\n  retlw 0x88\n  retlw 0x88\n  retlw 0xF0\n  retlw 0x88\n"
         "  retlw 0x88\n  retlw 0xF0\n  retlw 0x00\n",
         0,
         {{0x7E, 0x09, 0x09, 0x09, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"CharA", "CharB"}},
        {"a display's init bytes before the font: the font is the table that makes glyphs",
         Asm,
         {},
         "init:   .db 0xAE, 0xD5, 0x80, 0xA8, 0x3F, 0xD3, 0x00, 0x40, 0x8D, 0x14, 0x20\n"
         "        .db 0x00, 0xA1, 0xC8, 0xDA, 0x12, 0x81, 0xCF\n"
         "font:   .db 0x3E, 0x51, 0x49, 0x45, 0x3E ; 0\n"
         "        .db 0x00, 0x42, 0x7F, 0x40, 0x00 ; 1\n",
         0,
         {{0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}},
         {"0", "1"}},
        {"a header whose size is the table's length",
         C,
         {},
         "const uint8_t f[] = {0, 16, 5, 8, 65, 2, 0x7E, 0x11, 0x11, 0x11, 0x7E, 0x7F, 0x49, 0x49, "
         "0x49, 0x36};",
         65,
         {{0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"", ""}},
        {"columns6 drops the last column where both ends are blank in every glyph",
         C,
         {{"layout", "columns6"}},
         "char f[] = {0, 1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0};",
         0,
         {{0, 1, 2, 3, 4}, {0, 5, 6, 7, 8}},
         {"", ""}},
        {"blank rows are rows",
         C,
         {},
         "byte blank[8] = {0, 0, 0, 0, 0, 0, 0, 0};",
         0,
         {{0, 0, 0, 0, 0}},
         {"blank"}},
        {"blank tables of one glyph each",
         C,
         {},
         "byte a[8] = {0, 0, 0, 0, 0, 0, 0, 0};\nbyte b[8] = {0, 0, 0, 0, 0, 0, 0, 0};",
         0,
         {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
         {"a", "b"}},
        {"a font entry of another width places nothing",
         C,
         {},
         "static const uint8_t f_data[] = {\n"
         "  0x7E, 0x11, 0x11, 0x11, 0x7E, // A\n"
         "  0x7F, 0x49, 0x49, 0x49, 0x36, // B\n"
         "};\n"
         "FONT_ENTRY_DEFINE(f, 8, 8, CFB_FONT_MONO_VPACKED, f_data, 65, 66);\n",
         0,
         {{0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}},
         {"A", "B"}},
        {"rows of bit-pattern macros from a header beside it, a header not found passed over",
         C,
         {},
         "#include \"config.h\"\n"
         "#include \"pixels.h\"\n"
         "#include <avr/pgmspace.h>\n\n"
         "// 5 x 8, a row a byte, bit 7 the leftmost pixel\n"
         "const uint8_t font5x8[] PROGMEM = {\n"
         "    ________,\n    _X_X____,\n    _X_X____,\n    ________,\n"
         "    X___X___,\n    _XXX____,\n    ________,\n    ________,\n\n"
         "    ________,\n    _X_X____,\n    XXXXX___,\n    XXXXX___,\n"
         "    _XXX____,\n    __X_____,\n    ________,\n    ________\n"
         "};\n",
         0,
         {kSmiley, kHeart},
         {"", ""},
         {{"pixels.h", bitPatternMacros()}}},
        {"columns of binary constant macros, ## and casts and ?: in their bodies",
         C,
         {{"first", "1"}},
         "/* binary constants that keep their leading zeros */\n"
         "#define HEX__(n) 0x ## n ## LU\n"
         "#define B8__(x) (((x) & 0x0000000FLU) ? 1 : 0) \\\n"
         "    + (((x) & 0x000000F0LU) ? 2 : 0) + (((x) & 0x00000F00LU) ? 4 : 0) \\\n"
         "    + (((x) & 0x0000F000LU) ? 8 : 0) + (((x) & 0x000F0000LU) ? 16 : 0) \\\n"
         "    + (((x) & 0x00F00000LU) ? 32 : 0) + (((x) & 0x0F000000LU) ? 64 : 0) \\\n"
         "    + (((x) & 0xF0000000LU) ? 128 : 0)\n"
         "#define B8(d) ((unsigned char)B8__(HEX__(d)))\n\n"
         "const unsigned char font[] = {\n"
         "    B8(00010000), B8(00100110), B8(00100000), B8(00100110), B8(00010000), // smiley\n"
         "    B8(00001100), B8(00011110), B8(00111100), B8(00011110), B8(00001100)  // heart\n"
         "};\n",
         1,
         {kSmiley, kHeart},
         {"smiley", "heart"}},
        {"custom characters drawn with _ and X, through a function-like macro and shifts",
         C,
         {},
         "#define _ 0\n#define X 1\n"
         "#define ROW(a, b, c, d, e) ((a) << 4 | (b) << 3 | (c) << 2 | (d) << 1 | (e))\n"
         "byte smiley[8] = {\n"
         "  ROW(_, _, _, _, _),\n  ROW(_, X, _, X, _),\n  ROW(_, X, _, X, _),\n"
         "  ROW(_, _, _, _, _),\n  ROW(X, _, _, _,\n      X),\n  ROW(_, X, X, X, _),\n"
         "  ROW(_, _, _, _, _),\n  ROW(_, _, _, _, _)\n};\n"
         "byte heart[8] = {\n"
         "  0,\n  (X << 3) + (X << 1),\n  (X << 4 | X << 3 | X << 2\n   | X << 1 | X),\n  0x1F,\n"
         "  0x1F - 0x11,\n  X << 2,\n  _,\n  _\n};\n",
         0,
         {kSmiley, kHeart},
         {"smiley", "heart"}},
        {"negative bytes and casts, as signed byte arrays hold them",
         C,
         {},
         "#define DOWN(column) ((uint8_t)((column) << 1))\n"
         "const signed char box[] = {-1, -127, (int8_t)0x81,\n"
         "  ((((((((((((((((((((0x80)))))))))))))))))))) | 1, DOWN(0xFF) | 1};\n",
         0,
         {{0xFF, 0x81, 0x81, 0x81, 0xFF}},
         {"box"}},
        {"an 8 x 8 font of rows from bit 0 cut to 5 wide, a brace group a glyph",
         C,
         {{"layout", "rows-lsb"}, {"first", "70"}},
         "// bit 0 is the leftmost pixel\n"
         "const char font8x8[][8] = {\n"
         "    { 0x1F, 0x01, 0x0F, 0x01, 0x01, 0x01, 0x01, 0x00},   // U+0046 (F)\n"
         "    { 0x0E, 0x11, 0x01, 0x1D, 0x11, 0x11, 0x1E, 0x00},   // U+0047 (G)\n"
         "};\n",
         70,
         {{0x7F, 0x05, 0x05, 0x05, 0x01}, {0x3E, 0x41, 0x49, 0x49, 0x7A}},
         {"U+0046 (F)", "U+0047 (G)"}},
        {"a 4 x 6 font packed two rows a byte, high nibble first",
         C,
         {{"layout", "stream-msb"}, {"width", "4"}, {"height", "6"}, {"first", "65"}},
         "// 4x6 font: 3 bytes a glyph, rows packed high nibble first\n"
         "static const uint8_t font4x6[] PROGMEM = {\n"
         "  0x4A, 0xEA, 0xA0, // A\n"
         "  0xCA, 0xCA, 0xC0, // B\n"
         "};\n",
         65,
         {{0x1E, 0x05, 0x1E, 0x00, 0x00}, {0x1F, 0x15, 0x0A, 0x00, 0x00}},
         {"A", "B"}},
        {"a table whose numbers are a file it includes, which includes its macros",
         C,
         {},
         "static const uint8_t font[] = {\n#include \"glyphs.inc\"\n};\n",
         0,
         {kSmiley, kHeart},
         {"smiley", "heart"},
         {{"glyphs.inc", "#include \"bits.h\"\n"
                         "B4, B1 | B2 | B5, B5, B1 | B2 | B5, B4, // smiley\n"
                         "0x0C, 0x1E, 0x3C, 0x1E, 0x0C, // heart\n"},
          {"bits.h", "#define B1 0x02\n#define B2 0x04\n#define B4 0x10\n#define B5 0x20\n"}}},
    };
    // Snippets are independent of each other, but the ASSERT below ends the test at the first one
    // refused; a wrong glyph or description is merely recorded and the loop goes on. A new snippet
    // needs no code, just a row in the table with matching glyphs and descriptions.
    for (const Snippet &snippet : snippets) {
        SCOPED_TRACE(snippet.title);
        // The reader gets a pointer to this object, so it is a named variable that outlives the
        // call. Where a snippet lists no files, each #include finds nothing and must be passed
        // over, as with <avr/pgmspace.h>.
        const MemoryIncludes files(snippet.files);
        const Result<FontModel> read =
            readSourceTable(snippet.source, snippet.options, snippet.language, &files);
        ASSERT_TRUE(read) << read.error();
        // Starts blank and receives the snippet's glyphs alone, which makes the comparison below
        // cover the positions before and after them too.
        FontModel expected;
        for (std::size_t g = 0; g < snippet.glyphs.size(); ++g) {
            // Glyph g goes to position first + g. For the openGLCD table, first is 32 although no
            // option says so: the reader has to take it from the fourth value of the header, 0x20.
            expected.setGlyph(snippet.first + int(g), snippet.glyphs[g]);
            expected.Descriptions[std::size_t(snippet.first) + g] = snippet.descriptions[g];
        }
        // Compares all positions at once. A header read as glyph data would shift each column
        // behind it, and this would show it even where the number of glyphs happened to be right.
        EXPECT_EQ(read.value().GlyphTable, expected.GlyphTable);
        // Descriptions come from the comment beside a glyph, from a label or an array name where
        // one table is one glyph, or stay empty. Two arrays of one glyph each are named after the
        // arrays, "smiley" and "heart"; the groups of a grouped array of rows are named with their
        // index, as in "chars[0]".
        EXPECT_EQ(read.value().Descriptions, expected.Descriptions);
    }
}

// 1280 numbers are 256 glyphs of five columns but also 160 glyphs of eight rows, and the lines of
// twelve fit neither. The reader has to settle it by the values.
TEST(SourceTable, ReadsTheClassicTableOf1280NumbersAsColumns)
{
    std::string source = "#include <avr/io.h>\n#include <avr/pgmspace.h>\n\n"
                         "#ifndef FONT5X7_H\n#define FONT5X7_H\n\n"
                         "static const unsigned char font[] PROGMEM = {\n";
    // The separators follow the usual form of such tables: a tab before the first number of a
    // line, a comma and line end after the twelfth, and no comma after the last. The values run
    // through 0 to 127. The sixth is 35, above 31, and the second is 7, with bits below bit 3, so
    // neither kind of rows is possible.
    for (int k = 0; k < 1280; ++k)
        source += (k % 12 == 0 ? "\t" : " ") + std::to_string((k * 7) & 0x7F) +
                  (k == 1279      ? "\n"
                   : k % 12 == 11 ? ",\n"
                                  : ",");
    source += "};\n#endif // FONT5X7_H\n";
    const Result<FontModel> read = readSourceTable(source, {}, SourceLanguage::C);
    ASSERT_TRUE(read) << read.error();
    // Five columns a glyph, stored one glyph after another, put the k-th number of the source at
    // index k. The first difference ends the test and prints its index, where a shifted table
    // would otherwise report over a thousand.
    for (std::size_t k = 0; k < 1280; ++k)
        ASSERT_EQ(read.value().GlyphTable[k], (k * 7) & 0x7F) << k;
}

// Tables long enough that a wrong division still gives many glyphs that look plausible. The three
// sources hold the same glyphs, once with a blank sixth column on lines of their own, once with no
// line ends to go by, and once behind a header.
TEST(SourceTable, ReadsLongTablesOfSixColumnsAndOfAHeaderWhole)
{
    // Glyph g of the tables below: columns g, 0x7F, g ^ 0x55, 0x41, g + 1.
    const auto columns = [](int g) {
        // The first and last columns carry the glyph's number, so a glyph read from the wrong
        // offset shows. For g = 65 the columns are 0x41, 0x7F, 0x14, 0x41, 0x42. The last is g + 1
        // and must fit a byte, so g may go up to 254.
        return std::to_string(g) + ", 0x7F, " + std::to_string(g ^ 0x55) + ", 0x41, " +
               std::to_string(g + 1);
    };
    struct Case
    {
        const char *title;
        std::string source;
        int first;
        // Counted in glyphs, not numbers. It serves to check the last glyph and the blank position
        // behind it.
        std::size_t count;
    };
    // 570 numbers divide by 5 as well: read as five columns they were 114 glyphs of garbage.
    std::string sixALine = "static const unsigned char font[] PROGMEM = {\n";
    // Six numbers on each line, the sixth zero: the line length and the blank column both speak
    // for glyphs of six.
    std::string oneLine = "static const unsigned char font[] PROGMEM = {";
    // 95 glyphs of six without a line end between them. What speaks against five columns here is
    // that each sixth number is 0 while the fifth ones are not.
    for (int g = 0; g < 95; ++g) {
        sixALine += "    " + columns(g) + ", 0x00,\n";
        oneLine += columns(g) + ", 0, ";
    }
    sixALine += "};\n";
    oneLine += "};\n";
    // Width 5, height 8, first code 0 and count 255, then two more values. The 6 values and 255 *
    // 5 = 1275 columns make 1281 numbers, which divide by neither 5, 6 nor 8, so the table makes
    // sense only once the header is taken off.
    std::string header = "const unsigned char font5x8[] = {\n5,8,0,255,12,75,\n";
    for (int g = 0; g < 255; ++g)
        header += columns(g) + ",\n";
    header += "};\n";
    const Case cases[] = {
        {"95 glyphs of six numbers a line", sixALine, 0, 95},
        {"95 glyphs of six in one line", oneLine, 0, 95},
        {"1281 numbers: a header of six and 255 glyphs", header, 0, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const Result<FontModel> read = readSourceTable(c.source, {}, SourceLanguage::C);
        ASSERT_TRUE(read) << read.error();
        const FontModel &font = read.value();
        // The glyphs with numbers 0, 65 and 94 lie within all three tables. A reader that lost one
        // number on the way would still get the first right but not the later ones.
        EXPECT_EQ(font.glyph(c.first), (Glyph{0x00, 0x7F, 0x55, 0x41, 0x01}));
        EXPECT_EQ(font.glyph(c.first + 65), (Glyph{0x41, 0x7F, 0x14, 0x41, 0x42}));
        EXPECT_EQ(font.glyph(c.first + 94), (Glyph{0x5E, 0x7F, 0x0B, 0x41, 0x5F}));
        // Glyph number count - 1 has that same number as its first column: 94 for the tables of 95
        // glyphs, 254 for the one with a header.
        EXPECT_EQ(font.glyph(c.first + int(c.count) - 1)[0], std::uint8_t(c.count - 1));
        // The position after the last glyph must be blank, so the table was not cut into more
        // glyphs than it has. The condition keeps the index within the font if a case ever fills
        // it to the end.
        if (c.first + c.count < std::size_t(kGlyphPositions))
            EXPECT_EQ(font.glyph(c.first + int(c.count)), Glyph{});
    }
}

// The formats for QMK and Zephyr write C, so the C reader has to understand them without help. It
// is given no options at all, and the first position must come from the exported text.
TEST(SourceTable, TheQmkAndZephyrExportsReadBackAsC)
{
    const FontFormat &c = *findFormat("c");
    struct Case
    {
        const char *format;
        OptionValues options;
        // The positions that the options select, both ends included. It must be kept in step with
        // first and last by hand; for QMK without options it is 0 to 223.
        PositionRange range;
    };
    const Case cases[] = {
        {"qmk", {}, {0, 223}},
        {"qmk", {{"first", "32"}, {"last", "126"}}, {32, 126}},
        {"zephyr", {{"first", "65"}, {"last", "90"}}, {65, 90}},
        {"zephyr", {{"name", "tiny"}, {"first", "200"}, {"last", "200"}}, {200, 200}},
    };
    // One font serves all cases, and its descriptions include bytes that an export cannot write as
    // they are. That is why they are compared through importedDescription below.
    const FontModel font = hostileFont();
    for (const Case &each : cases) {
        SCOPED_TRACE(std::string(each.format) + " " + testing::PrintToString(each.options));
        // Goes through the registry, as a caller that knows just the format's name would, so the
        // options are those of the format and not of its writer.
        const Result<std::string> written = findFormat(each.format)->write(font, each.options);
        ASSERT_TRUE(written) << written.error();
        const Result<FontModel> read = c.read(written.value(), {});
        ASSERT_TRUE(read) << read.error();
        for (int p = 0; p < kGlyphPositions; ++p) {
            // Outside the exported range the glyph must be blank and the description empty, even
            // though the source font may hold something there. For the range 200 to 200 that is
            // 255 positions against one, so a glyph placed wrongly is found twice: missing at its
            // own position and present at another.
            const bool inside = p >= each.range.first && p <= each.range.last;
            ASSERT_EQ(read.value().glyph(p), inside ? font.glyph(p) : Glyph{}) << p;
            ASSERT_EQ(read.value().Descriptions[std::size_t(p)],
                      inside ? importedDescription(font.Descriptions[std::size_t(p)]) : "")
                << p;
        }
    }
}

// What a read says beside its result. Ten arrays of pin numbers come first, so the font is not the
// first table, and there are more arrays than the notes name one by one.
TEST(SourceTable, NamesTheTablesItLeavesOutAndTheHeaderItTakes)
{
    std::string source;
    for (int k = 0; k < 10; ++k)
        source += "int pins" + std::to_string(k) + "[] = {12, 11, 5};\n";
    // Eleven numbers fit no layout. As a header, 5 and 7 are width and height, 32 the first code
    // and 1 the count, with two more values; the 5 numbers left are one glyph, which agrees with
    // the count.
    source += "char font[] = {5, 7, 32, 1, 0, 0, 0x7E, 0x11, 0x11, 0x11, 0x7E};\n";
    // Has to exist before the read starts. It is not handed to readSourceTable, yet it holds the
    // notes of that call afterwards, so constructing it later would miss them.
    const ImportNotes notes;
    const Result<FontModel> read = readSourceTable(source, {}, SourceLanguage::C);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().glyph(32), (Glyph{0x7E, 0x11, 0x11, 0x11, 0x7E}));
    // The reason is the one the reader gives when it refuses a table of this size as the only one
    // in a source. Here another table makes glyphs, so it turns into a note.
    const std::string why = "3 numbers make no whole glyphs of 5 or 6 columns or of 8 rows (--skip "
                            "N: a header of N numbers)";
    // The order matters, as the lists are compared as a whole: first the header that was taken,
    // then the arrays left out in the order of the file, and last the number of those not named.
    std::vector<std::string> expected = {
        "line 11: a header of 6 numbers: 5 x 7, first code 32, count 1"};
    for (int k = 0; k < 8; ++k)
        expected.push_back("array pins" + std::to_string(k) + " not read: line " +
                           std::to_string(k + 1) + ": " + why);
    expected.push_back("and 2 more arrays not read");
    EXPECT_EQ(notes.lines(), expected);
}

TEST(SourceTable, RefusesWhatIsNoFontWithTheLine)
{
    struct Refusal
    {
        SourceLanguage language;
        OptionValues options;
        std::string source;
        // The exact text, not a part of it, so a change of wording in the reader has to be made
        // here too.
        std::string reason;
    };
    const SourceLanguage C = SourceLanguage::C;
    const SourceLanguage Asm = SourceLanguage::Assembler;
    // 40 numbers are 8 glyphs of five columns or 5 of eight rows, and with no value above 31 the
    // bits do not decide either. The numbers stand on one line, so line length is no help. The
    // snippet with the same kind of data and --layout rows shows the way out.
    const std::string forty = "char f[] = {\n0, 10, 10, 0, 17, 14, 0, 0, 0, 10, 31, 31, 14, 4, 0, "
                              "0, 0, 10, 10, 0, 17, 14, 0, 0, 0, 10, 10, 0, 17, 14, 0, 0, 0, 10, "
                              "10, 0, 17, 14, 0, 0};";
    // Custom characters past the 256 positions, in one array: all of them count.
    std::string groups = "const uint8_t cg[][8] = {\n";
    // Each group has the eight numbers of one glyph, in five binary digits, so there is no doubt
    // about the layout and the refusal can be about the number of glyphs alone.
    for (int g = 0; g < 300; ++g)
        groups += "  {0b00000, 0b01010, 0b01010, 0b00000, 0b10001, 0b01110, 0b00000, 0b00000},\n";
    groups += "};\n";
    // Once the tables decide the read, what follows them is not read, a comment left open too.
    std::string cells = "char cg[][8] = {";
    // 257 groups are one more than there are positions. The open comment after them would bring
    // the reason "a comment that does not end" if it were reached, so the expected message proves
    // that reading stopped before it.
    for (int g = 0; g < 257; ++g)
        cells += "{1}, ";
    cells += "};\nchar x[] = {1};\n/* open\n";
    std::string labels;
    // 260 labels of eight rows each, one glyph a label. Here the limit is passed by the number of
    // tables, not by the size of one, and again before the open comment.
    for (int g = 0; g < 260; ++g)
        labels += "c" + std::to_string(g) + ": .db 0, 10, 10, 0, 17, 14, 0, 0\n";
    labels += "/* open\n";
    // Headers are accepted only when their numbers agree. In 0, 9, 5, 7, 32, 2 the size says 9 but
    // the table has 16 numbers; in 0, 0, 5, 7, 32, 2 the count says 2 but 15 numbers follow, which
    // is 3 glyphs. Doubt about the layout is refused too: 30 numbers are 6 glyphs of five or 5 of
    // six, and 0, 8, 16, 24 fit a row from bit 4 and from bit 7. The source holding a NUL gives
    // its length, 18, because a plain literal would end there.
    const Refusal refusals[] = {
        {C, {}, "int x = 5;\n// {1, 2, 3}\n", "No array initialiser of numbers"},
        {C, {}, "\nbyte x[] = {};\nint y = 2;\n", "line 2: the array x is empty"},
        {C, {}, "char f[] = {\n1, 2, 3,\n4, 256};", "line 3: 256 is above 255"},
        {C, {}, "#if 1\nchar f[] = {1, 2, 3, 4, 5};\n", "line 1: #if without #endif"},
        {C, {}, "#ifdef X\n#else\n#elif 1\n#endif\n", "line 3: #elif after #else (line 2)"},
        {C, {}, "#ifdef X\n#else\n#else\n#endif\n", "line 3: #else after #else (line 2)"},
        {C, {}, "char f[] = {1, 2, 3, 4, 5};\n#endif\n", "line 2: #endif without #if"},
        {C, {}, "\n#else\n", "line 2: #else without #if"},
        {C, {}, "#if 0\n#elif (1\n#endif\n", "line 2: #elif: \"(\" without \")\""},
        {C, {}, "#define D 1 / 0\n#if D\n#endif\n", "line 2: #if: division by zero"},
        {C, {}, "#ifdef\n#endif\n", "line 1: #ifdef without a macro name"},
        {C,
         {},
         "#if 1 /* to the\nnext line */ 2\n#endif\n",
         "line 1: #if: \"2\" after the expression"},
        {C,
         {},
         "#define F(x) x\n#if F(1)\n#endif\n",
         "line 2: #if: F is a function-like macro, which is not read"},
        {C,
         {{"define", "9X"}},
         "char f[] = {1, 2, 3, 4, 5};\n",
         "-D must be NAME or NAME=VALUE, NAME a C identifier (\"9X\" is not)"},

        {C, {}, "char f[] = {1, FOO, 3};", "line 1: FOO is not a number"},
        {C, {}, "char f[] = {FOO, 2, 3, 4, 5};", "line 1: FOO is not a number"},
        // What comes from the file is quoted on one line: controls as \xNN, long tokens cut.
        {C,
         {},
         "char f[] = {1, \"\x1B[2J\x1F\"};",
         "line 1: \"\"\\x1B[2J\\x1F\"\" where a number should be"},
        {C,
         {},
         std::string("char f[] = {1, \0};", 18),
         "line 1: \"\\x00\" where a number should be"},
        {C,
         {},
         "char f[] = {1, 99999999999999999999999999999999999999999999999999};",
         "line 1: 9999999999999999999999999999999999999999\u2026 is above 255"},
        {C,
         {{"table", "g\nhabcdefghijklmnopqrstuvwxyzabcdefghij\xC3\xA9"}},
         "char abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz[] = {1};",
         // Cut before the character the 40th byte falls in.
         "No array named g\\x0Ahabcdefghijklmnopqrstuvwxyzabcdefghij\u2026 "
         "(abcdefghijklmnopqrstuvwxyzabcdefghijklmn\u2026)"},
        {C, {}, "char f[] = {1, 09, 3};", "line 1: 09 is not a number"},
        {C, {}, "char f[] = {1, =2, 3};", "line 1: \"=\" where a number should be"},
        {C, {}, "char f[] = {1, 2,\n3", "line 1: the array f does not end"},
        {C, {}, "char f[] = {1, 2, /* 3\n", "line 1: a comment that does not end"},
        {C,
         {},
         forty,
         "line 1: 40 numbers make glyphs of 5 columns and of 8 rows alike: use --layout columns "
         "or rows"},
        {C,
         {},
         "char f[] = {1, 2, 3, 4, 5, 6, 7};",
         "line 1: 7 numbers make no whole glyphs of 5 or 6 columns or of 8 rows (--skip N: a "
         "header of N numbers)"},
        {C,
         {{"layout", "columns"}},
         "char f[] = {1, 2, 3, 4, 5, 6, 7, 8};",
         "line 1: 8 numbers are not whole glyphs of 5 columns"},
        {C,
         {{"layout", "rows"}},
         "char f[] = {\n0, 1, 2, 3,\n4, 5, 32, 7};",
         "line 3: 32 is above 31, wider than a row of 5 pixels"},
        {C,
         {{"first", "255"}},
         "char f[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};",
         "2 glyphs do not fit from position 255"},
        {C, {}, groups, "300 glyphs do not fit from position 0"},
        {C, {}, cells, "more than 256 glyphs do not fit from position 0"},
        {Asm, {}, labels, "more than 256 glyphs do not fit from position 0"},
        // Never garbled: a reading that the evidence does not settle is refused.
        {C,
         {},
         "char f[] = {\n1, 2, 3, 4, 5, 6, 7,\n1, 2, 3, 4, 5, 6, 7,\n1, 2, 3, 4, 5, 6, 7,\n"
         "1, 2, 3, 4, 5, 6, 7,\n1, 2, 3, 4, 5, 6, 7};",
         "line 2: every line holds 7 numbers, which are no whole glyphs of 5 or 6 columns or of "
         "8 rows"},
        {C,
         {},
         "char f[] = {\n0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF, // an 8 x 8 box\n"
         "0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18, // a diamond\n};",
         "line 1: 16 numbers make no glyphs of 8 rows (line 2: 255 is above 31), nor of 8 rows "
         "from bit 7 (line 2: 255 has bits below bit 3)"},
        {C,
         {},
         "char f[] = {0, 8, 16, 24, 24, 16, 8, 0};",
         "line 1: 8 numbers make glyphs of 8 rows and of 8 rows from bit 7 alike: use --layout "
         "rows or rows-msb"},
        {C,
         {},
         "char f[] = {0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, "
         "0, 1, 1, 1, 1};",
         "line 1: 30 numbers make glyphs of 5 columns and of 6 columns alike: use --layout "
         "columns or columns6"},
        // A line with a comment holds whole glyphs, of five or of six here.
        {C,
         {},
         "char f[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, "
         "22, 23, 24, 25, 26, 27, 28, 29, 30}; // thirty\n",
         "line 1: 30 numbers make glyphs of 5 columns and of 6 columns alike: use --layout "
         "columns or columns6"},
        // Seven rows a table are a glyph in assembler only.
        {C,
         {},
         "byte zero[7] = {14, 17, 19, 21, 25, 17, 14};\nbyte one[7] = {4, 12, 4, 4, 4, 4, 14};\n",
         "line 1: 7 numbers make no whole glyphs of 5 or 6 columns or of 8 rows (--skip N: a "
         "header of N numbers)"},
        {C,
         {},
         "char f[] = {\n0, 1, 2, 3, 4, 5,\n6, 7, 8, 9, 10, 11};",
         "line 3: the glyph at position 1 has both end columns lit, no blank column to drop"},
        {C,
         {{"layout", "rows-msb"}},
         "char f[] = {0, 8, 16, 24, 12, 16, 8, 0};",
         "line 1: 12 has bits below bit 3, outside a row of 5 pixels from bit 7"},
        {C,
         {{"skip", "10"}},
         "char f[] = {1, 2, 3, 4, 5};",
         "line 1: --skip 10 leaves none of its 5 numbers"},
        {C,
         {},
         "char a[] = {1, 2, 3, 4, 5};\nchar b[] = {6, 7, 8, 9, 10};\n",
         "2 arrays make glyphs: a (line 1), b (line 2): use --table"},
        {C,
         {},
         "char font[] = {1, 2, 3, 4, 5};\nbyte smiley[8] = {0, 10, 10, 0, 17, 14, 0, 0};\n"
         "byte heart[8] = {0, 10, 31, 31, 14, 4, 0, 0};\n",
         "3 arrays make glyphs: font (line 1), smiley (line 2), heart (line 3): use --table"},
        {Asm,
         {},
         "init:   .db 0xAE, 0xD5, 0x80, 0xA8, 0x3F, 0xD3, 0x00, 0x40, 0x8D, 0x14, 0x20, 0x00\n"
         "        .db 0xA1, 0xC8, 0xDA, 0x12, 0x81, 0xCF, 0xD9, 0xF1, 0xDB, 0x40, 0xA4, 0xA6, "
         "0xAF\n"
         "font:   .db 0x3E, 0x51, 0x49, 0x45, 0x3E ; 0\n"
         "        .db 0x00, 0x42, 0x7F, 0x40, 0x00 ; 1\n",
         "2 tables make glyphs: init (line 1), font (line 3): use --table"},
        {Asm,
         {},
         "A: .db 0, 8, 16, 24, 24, 16, 8\nB: .db 8, 8, 8, 8, 8, 8, 8\n",
         "2 tables of one glyph each make rows from bit 4 and from bit 7 alike: use --layout rows "
         "or rows-msb"},
        {Asm, {}, "font:\n  retlw B'0102'\n", "line 2: B is not a number"},
        {C,
         {},
         "char f[] = {0, 0, 5, 16, 32, 2, 0x7E, 0x11, 0x11, 0x11, 0x7E, 0x7F, 0x49, 0x49, 0x49, "
         "0x36};",
         "line 1: 16 numbers make no glyphs of 8 rows (line 1: 32 is above 31), nor of 8 rows "
         "from bit 7 (line 1: 5 has bits below bit 3)"},
        {C,
         {},
         "char f[] = {0, 9, 5, 7, 32, 2, 0x7E, 0x11, 0x11, 0x11, 0x7E, 0x7F, 0x49, 0x49, 0x49, "
         "0x36};",
         "line 1: 16 numbers make no glyphs of 8 rows (line 1: 32 is above 31), nor of 8 rows "
         "from bit 7 (line 1: 9 has bits below bit 3)"},
        {C,
         {},
         "char f[] = {0, 0, 5, 7, 32, 2, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5};",
         "line 1: 21 numbers make no whole glyphs of 5 or 6 columns or of 8 rows (--skip N: a "
         "header of N numbers)"},
        {Asm,
         {},
         "A: .db 1, 2, 3, 4, 5, 6, 255\nB: .db 1, 2, 3, 4, 5, 6, 7\n",
         "line 1: 255 is above 31, wider than a row of 5 pixels"},
        {C, {{"table", "g"}}, "char f[] = {1};\nchar h[] = {1};", "No array named g (f, h)"},
        {Asm,
         {},
         "; nothing\nmain: ldi r16, 5\n.data\n",
         "No data lines of numbers (.db, .byte, db, .data, dt or retlw)"},
        {Asm, {}, "font:\n.db 1, 2, 3, 4, 5\n.db 1, 2, 3, 4, 300\n", "line 3: 300 is above 255"},
        {Asm,
         {},
         "font:\n.db 1, 2, 3, 4, 5\n.db 1, 2, 3, 4 5\n",
         "line 3: \"5\" where a number should be"},
        {Asm, {}, "font:\n.db 1, 2, \"AB\", 4, 5\n", "line 2: \"\"AB\"\" where a number should be"},
        {Asm, {}, "font:\n.db 1, 2, 3, 4, 0FFFFh\n", "line 2: 0FFFFh is above 255"},
        // Expressions: a reader of bytes refuses one above 255 as it does a literal.
        {C, {}, "char f[] = {1, 2, 3,\n  0x100 | 4, 5};", "line 2: 0x100 | 4 is above 255"},
        {C, {}, "char f[] = {1, 2, 3, 4, -256};", "line 1: -256 is below -255"},
        {C, {}, "char f[] = {1, 2, 3, 4, 0x10000};", "line 1: 0x10000 is above 255"},
        {C, {}, "char f[] = {1, 2, 3, 4, 1 | X};", "line 1: \"1 | X\": X is not a number"},
        {C,
         {},
         "char f[] = {1, 2, 3, 4, 5 +};",
         "line 1: \"5 +\": the expression ends where a value should be"},
        {C,
         {},
         "char f[] = {1, 2, 3, 4, 1 < < 2};",
         "line 1: \"1 < < 2\": \"<\" where a value should be"},
        {C,
         {},
         "#define B8(d) d\nchar f[] = {1, 2, 3, 4, B8(1, 0)};",
         "line 2: \"B8(1, 0)\": the macro B8 takes 1 argument, not 2"},
        {C,
         {},
         "#define B8(d) d\nchar f[] = {1, 2, 3, 4, B8};",
         "line 2: B8 is a function-like macro, used without arguments"},
        {C,
         {},
         "#define B8(d) d\nchar f[] = {1, 2, 3, 4, B8 | 1};",
         "line 2: \"B8 | 1\": B8 is a function-like macro, used without arguments"},
        // An operator that begins a line after a number is no part of it, as before.
        {C, {}, "char f[] = {1, 2, 3, 4, 0x10\n  | 1};", "line 2: \"|\" where a number should be"},
        {C, {}, "#define A A\nchar f[] = {1, 2, 3, 4, A};", "line 2: A is not a number"},
        {C,
         {},
         "#define F(x) (x\nchar f[] = {1, 2, 3, 4, F(5)};",
         "line 2: \"F(5)\": \"(\" without \")\""},
    };
    for (const Refusal &refusal : refusals) {
        // The source itself is the trace, since these cases have no title.
        SCOPED_TRACE(refusal.source);
        // No include files are passed, unlike in the test of readable sources, so these cases
        // depend on nothing but the text and its options.
        const Result<FontModel> read =
            readSourceTable(refusal.source, refusal.options, refusal.language);
        // Stops the test if a source is accepted, because there would be no error to compare.
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), refusal.reason);
    }
}

// The font as the bytes of its own file format. Comparing these covers what a saved font holds, in
// one step, and shows whether a trip through a source table would change the file a user saves.
std::string fontFileBytes(const FontModel &font)
{
    std::ostringstream out;
    EXPECT_TRUE(writeFontFile(out, font));
    return out.str();
}

// Combines each font with each way of exporting it. Two layouts, two counts and two names make 8
// sets of common options; each is used with 2 C types and with 3 directives times 2 number forms
// for assembler, which makes 64 exports a font.
TEST(SourceTable, EveryExportOfAHostileFontReadsBackToTheSameFontFile)
{
    struct Variant
    {
        // Points to an entry of the format registry, which this struct does not own.
        const FontFormat *format;
        OptionValues options;
    };
    std::vector<Variant> variants;
    for (const std::string layout : {"columns", "rows"}) {
        for (const std::string count : {"", "255"}) {
            for (const std::string name : {"fonts", "font5x7"}) {
                OptionValues common{{"layout", layout}, {"name", name}};
                // An empty count leaves the option out, so the format's own default is tried as
                // well as an explicit value.
                if (!count.empty())
                    common["count"] = count;
                for (const std::string type : {"char", "static const uint8_t PROGMEM"}) {
                    // A copy for each variant, so that "type" does not end up among the options of
                    // the assembler variants built from the same set.
                    OptionValues options = common;
                    options["type"] = type;
                    variants.push_back({findFormat("c"), options});
                }
                for (const std::string directive : {".db", ".data", "DB"}) {
                    // The two spellings of a hexadecimal number, with a suffix and with a prefix.
                    // Both must be read back whatever the directive in front of them.
                    for (const std::string numbers : {"00h", "0x00"}) {
                        OptionValues options = common;
                        options["directive"] = directive;
                        options["numbers"] = numbers;
                        variants.push_back({findFormat("asm"), options});
                    }
                }
            }
        }
    }
    int fontIndex = 0;
    // The fonts are the outer loop because what is expected depends on the font alone: the file
    // bytes are worked out once and compared with the result of each variant.
    for (const FontModel &font : fontsToProve()) {
        SCOPED_TRACE("font " + std::to_string(fontIndex++));
        // Glyphs have to come back unchanged. Descriptions may differ in the bytes that an export
        // writes as spaces, so the expected font gets them in that form before it is turned into a
        // file.
        FontModel expected = font;
        for (std::string &description : expected.Descriptions)
            description = importedDescription(description);
        const std::string expectedFile = fontFileBytes(expected);
        for (const Variant &variant : variants) {
            // Together with the font's number above, the format and its options name the one
            // combination that failed.
            SCOPED_TRACE(variant.format->name + " " + testing::PrintToString(variant.options));
            const Result<std::string> written = variant.format->write(font, variant.options);
            // Without this check a failed export would have no text to hand to the reader.
            ASSERT_TRUE(written);
            // The reader takes the name as --table; the export's layout is found by itself.
            const Result<FontModel> read =
                variant.format->read(written.value(), {{"table", variant.options.at("name")}});
            // The reader's reason is printed here, since a source refused by our own reader is the
            // failure that says most about where the two disagree.
            ASSERT_TRUE(read) << read.error();
            // A plain comparison inside EXPECT_TRUE keeps two whole font files out of the output
            // when they differ; the traces tell which combination it was, and the loop goes on to
            // the next.
            EXPECT_TRUE(fontFileBytes(read.value()) == expectedFile);
        }
    }
}

} // namespace
