// Source tables read back as fonts: tables as people write them, and every export of ours.
#include "core/formats/formatregistry.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/formats/sourcetables/sourcetable.h"

#include "hostilefonts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

struct Snippet
{
    const char *title;
    SourceLanguage language;
    OptionValues options;
    std::string source;
    /// The glyphs from position `first` on, in columns, and their descriptions.
    int first;
    std::vector<Glyph> glyphs;
    std::vector<std::string> descriptions;
};

const Glyph kSmiley = {0x10, 0x26, 0x20, 0x26, 0x10};
const Glyph kHeart = {0x0C, 0x1E, 0x3C, 0x1E, 0x0C};

TEST(SourceTable, ReadsTablesAsPeopleWriteThem)
{
    const SourceLanguage C = SourceLanguage::C;
    const SourceLanguage Asm = SourceLanguage::Assembler;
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
         {},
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
    };
    for (const Snippet &snippet : snippets) {
        SCOPED_TRACE(snippet.title);
        const Result<FontModel> read =
            readSourceTable(snippet.source, snippet.options, snippet.language);
        ASSERT_TRUE(read) << read.error();
        FontModel expected;
        for (std::size_t g = 0; g < snippet.glyphs.size(); ++g) {
            expected.setGlyph(snippet.first + int(g), snippet.glyphs[g]);
            expected.Descriptions[std::size_t(snippet.first) + g] = snippet.descriptions[g];
        }
        EXPECT_EQ(read.value().GlyphTable, expected.GlyphTable);
        EXPECT_EQ(read.value().Descriptions, expected.Descriptions);
    }
}

TEST(SourceTable, ReadsTheClassicTableOf1280NumbersAsColumns)
{
    std::string source = "#include <avr/io.h>\n#include <avr/pgmspace.h>\n\n"
                         "#ifndef FONT5X7_H\n#define FONT5X7_H\n\n"
                         "static const unsigned char font[] PROGMEM = {\n";
    for (int k = 0; k < 1280; ++k)
        source += (k % 12 == 0 ? "\t" : " ") + std::to_string((k * 7) & 0x7F) +
                  (k == 1279      ? "\n"
                   : k % 12 == 11 ? ",\n"
                                  : ",");
    source += "};\n#endif // FONT5X7_H\n";
    const Result<FontModel> read = readSourceTable(source, {}, SourceLanguage::C);
    ASSERT_TRUE(read) << read.error();
    for (std::size_t k = 0; k < 1280; ++k)
        ASSERT_EQ(read.value().GlyphTable[k], (k * 7) & 0x7F) << k;
}

TEST(SourceTable, RefusesWhatIsNoFontWithTheLine)
{
    struct Refusal
    {
        SourceLanguage language;
        OptionValues options;
        std::string source;
        std::string reason;
    };
    const SourceLanguage C = SourceLanguage::C;
    const SourceLanguage Asm = SourceLanguage::Assembler;
    const std::string forty = "char f[] = {\n0, 10, 10, 0, 17, 14, 0, 0, 0, 10, 31, 31, 14, 4, 0, "
                              "0, 0, 10, 10, 0, 17, 14, 0, 0, 0, 10, 10, 0, 17, 14, 0, 0, 0, 10, "
                              "10, 0, 17, 14, 0, 0};";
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
        {C, {}, "char f[] = {1, -2, 3};", "line 1: \"-\" where a number should be"},
        {C, {}, "char f[] = {1, 2,\n3", "line 1: the array f does not end"},
        {C, {}, "char f[] = {1, 2, /* 3\n", "line 1: a comment that does not end"},
        {C,
         {},
         forty,
         "line 1: 40 numbers make glyphs of 5 columns and of 8 rows alike: use --layout"},
        {C,
         {},
         "char f[] = {1, 2, 3, 4, 5, 6, 7};",
         "line 1: 7 numbers make neither glyphs of 5 columns nor of 8 rows"},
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
        {C, {{"table", "g"}}, "char f[] = {1};\nchar h[] = {1};", "No array named g (f, h)"},
        {Asm,
         {},
         "; nothing\nmain: ldi r16, 5\n.data\n",
         "No data lines of numbers (.db, .byte, db or .data)"},
        {Asm, {}, "font:\n.db 1, 2, 3, 4, 5\n.db 1, 2, 3, 4, 300\n", "line 3: 300 is above 255"},
        {Asm,
         {},
         "font:\n.db 1, 2, 3, 4, 5\n.db 1, 2, 3, 4 5\n",
         "line 3: \"5\" where a number should be"},
        {Asm, {}, "font:\n.db 1, 2, \"AB\", 4, 5\n", "line 2: \"\"AB\"\" where a number should be"},
        {Asm, {}, "font:\n.db 1, 2, 3, 4, 0FFFFh\n", "line 2: 0FFFFh is above 255"},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.source);
        const Result<FontModel> read =
            readSourceTable(refusal.source, refusal.options, refusal.language);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), refusal.reason);
    }
}

std::string fontFileBytes(const FontModel &font)
{
    std::ostringstream out;
    EXPECT_TRUE(writeFontFile(out, font));
    return out.str();
}

TEST(SourceTable, EveryExportOfAHostileFontReadsBackToTheSameFontFile)
{
    struct Variant
    {
        const FontFormat *format;
        OptionValues options;
    };
    std::vector<Variant> variants;
    for (const std::string layout : {"columns", "rows"}) {
        for (const std::string count : {"", "255"}) {
            for (const std::string name : {"fonts", "font5x7"}) {
                OptionValues common{{"layout", layout}, {"name", name}};
                if (!count.empty())
                    common["count"] = count;
                for (const std::string type : {"char", "static const uint8_t PROGMEM"}) {
                    OptionValues options = common;
                    options["type"] = type;
                    variants.push_back({findFormat("c"), options});
                }
                for (const std::string directive : {".db", ".data", "DB"}) {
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
    for (const FontModel &font : fontsToProve()) {
        SCOPED_TRACE("font " + std::to_string(fontIndex++));
        FontModel expected = font;
        for (std::string &description : expected.Descriptions)
            description = exportedDescription(description);
        const std::string expectedFile = fontFileBytes(expected);
        for (const Variant &variant : variants) {
            SCOPED_TRACE(variant.format->name + " " + testing::PrintToString(variant.options));
            const Result<std::string> written = variant.format->write(font, variant.options);
            ASSERT_TRUE(written);
            // The reader takes the name as --table; the export's layout is found by itself.
            const Result<FontModel> read =
                variant.format->read(written.value(), {{"table", variant.options.at("name")}});
            ASSERT_TRUE(read) << read.error();
            EXPECT_TRUE(fontFileBytes(read.value()) == expectedFile);
        }
    }
}

} // namespace
