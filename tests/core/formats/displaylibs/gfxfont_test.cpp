// Adafruit GFX font headers, written here from the structures of Adafruit's gfxfont.h and the
// drawing rule of Adafruit_GFX::drawChar: bits most significant first, row after row of
// `width` pixels with no padding, pixel (x, y) at (cursor + xOffset + x, baseline + yOffset + y).
#include "core/formats/displaylibs/gfxreader.h"
#include "core/formats/fontimport.h"
#include "core/formats/importnotes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillgrid;

namespace {

/// A header as the font converter writes one, each part replaceable. Line numbers: the bitmap
/// opens on line 4, the glyphs on line 8 (one a line from 9 on), the GFXfont on line 15.
struct Header
{
    // The bytes mix decimal, octal, hexadecimal, binary and a suffix on purpose: 252 is 0xFC, 0143
    // is 0x63, 077 is 0x3F and 0b10001011 is 0x8B. 'A' takes bytes 0 to 4, 'B' byte 5, 'C' bytes 6
    // and 7. A replacement with another number of lines moves the line numbers in the expected
    // errors.
    std::string bitmap = "  252, 0143, 0x18, 0xC6u, 077,  // '@' none, 'A' a box on every edge\n"
                         "  0x80, 0b10001011, 0x80 };     // 'B' one pixel, 'C' 3 x 3\n";
    // The order within a row is bitmapOffset, width, height, xAdvance, xOffset, yOffset. The last
    // row also closes the array, so a case that replaces it has to supply the closing brace
    // itself.
    std::vector<std::string> glyphs = {
        "  {     0,   0,   0,   6,    0,    1 },   // 0x40 '@'\n",
        "  {     0,   5,   8,   6,    0,   -7 },   // 0x41 'A'\n",
        "  {     5,   1,   1,   6,    4,    0 },   // 0x42 'B'\n",
        "  {     6,   3,   3,   6,    1,   -4 } }; // 0x43 'C'\n",
    };
    std::string declaration = "const GFXfont Tiny PROGMEM = {\n";
    std::string font =
        "  (uint8_t  *)TinyBitmaps,\n  (GFXglyph *)TinyGlyphs,\n  0x40, 0x43, 9 };\n";
    /// What ends each line: "\r" as old Macs end lines, "\r\n" as Windows does.
    std::string lineEnd = "\n";

    std::string text() const
    {
        // The commented-out GFXfont has to be passed over; a reader that took it would find the
        // wrong name and no values.
        std::string header = "#include <Adafruit_GFX.h>\n"
                             "/* not this one: const GFXfont Fake PROGMEM = { */\n"
                             "\n"
                             "const uint8_t TinyBitmaps[] PROGMEM = {\n" +
                             bitmap +
                             "\n"
                             "const GFXglyph TinyGlyphs[] PROGMEM = {\n";
        for (const std::string &glyph : glyphs)
            header += glyph;
        header += "\n// Approx. 8 bytes\n" + declaration + font;
        // Stepping by the length of the new line end is what ends the loop: after "\r\n" is put
        // in, a step of one would find its own '\n' again and replace it for ever.
        for (std::size_t at = 0; (at = header.find('\n', at)) != std::string::npos;
             at += lineEnd.size())
            header.replace(at, 1, lineEnd);
        return header;
    }
};

// What one position must hold after the import: five column bytes, bit 0 at the top, and the
// description the reader makes from the code, in UTF-8.
struct Placed
{
    int position;
    Glyph glyph;
    std::string description;
};

// An empty error means the text must be read, and then glyphs and notes are compared. With an
// error set, only that message is compared. Positions not listed in glyphs are not checked.
struct Case
{
    const char *name;
    Header header;
    std::vector<Placed> glyphs;
    std::string error;
    /// What the reader notes of a font it reads.
    std::vector<std::string> notes = {};
    OptionValues options = {};
};

// Takes a plain function pointer, so the lambdas cannot capture. Each call starts from a fresh
// Header, which keeps one case's changes out of the next.
Header with(void (*change)(Header &))
{
    Header header;
    change(header);
    return header;
}

// The table loop expects the recogniser to say no for exactly this error and yes for the others.
// The fuzz target compares the reader's error with the same words, so a new wording has to change
// in both places.
const std::string kNoFont = "No GFXfont with an initialiser in the text";

TEST(GfxFont, ReadsGlyphsByTheDrawingRuleOrRefusesWithAReason)
{
    // 'C' is 9 bits, 0x8B and the top bit of 0x80: rows 100 010 111. With xOffset 1 and yOffset -4
    // they fall on columns 1 to 3 and rows 3 to 5, which gives 0x28, 0x30, 0x20. Position 0x44
    // lies past the last code and must stay blank without a description.
    const std::vector<Placed> tiny = {
        {0x40, {0x00, 0x00, 0x00, 0x00, 0x00}, "@"}, {0x41, {0xFF, 0x81, 0x81, 0x81, 0xFF}, "A"},
        {0x42, {0x00, 0x00, 0x00, 0x00, 0x80}, "B"}, {0x43, {0x00, 0x28, 0x30, 0x20, 0x00}, "C"},
        {0x44, {0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    };
    // In the base header 'A' lights rows 0 and 7, so the font has no room to move up or down. That
    // is why the cases with a pixel one row above or below the cell are refused and not shifted
    // into place.
    const std::vector<Case> cases = {
        {"every edge, a blank, one pixel, bits across bytes", Header{}, tiny, ""},
        {"casts, address of, no qualifiers, a trailing comma", with([](Header &h) {
             // Codes may carry a cast or a suffix: (uint16_t)64 is 0x40 and 67UL is 0x43, so the
             // result equals the base header's.
             h.font =
                 "  &TinyBitmaps[0], (const GFXglyph *) TinyGlyphs, (uint16_t)64, 67UL, 9, };\n";
         }),
         tiny, ""},
        {"elements' addresses start the bitmap and the glyphs there", with([](Header &h) {
             // A byte and a glyph row are put in front, and the GFXfont points past both.
             // bitmapOffset counts from the byte pointed at, not from the array's start: offset 0
             // of 'A' still reads 252, now element 1.
             h.bitmap = "  0xFF, 252, 0143, 0x18, 0xC6u, 077, 0x80, 0b10001011, 0x80 };\n\n";
             h.glyphs.insert(h.glyphs.begin(), "  {     0,   8,   8,   6,    0,   -7 },\n");
             h.font = "  &TinyBitmaps[1], &TinyGlyphs[0x1], 0x40, 0x43, 9 };\n";
         }),
         tiny, ""},
        {"a line splice in an array, as a compiler takes it", with([](Header &h) {
             // A space and a CR stand between the backslash and the newline; gcc still joins the
             // lines there, and the reader has to do the same.
             h.bitmap = "  252, 0143, 0x18, 0xC6u, 077, \\ \r\n  0x80, 0b10001011, 0x80 };\n";
         }),
         tiny, ""},
        {"code 255 read, as the editor holds it; codes above it named as left out",
         with([](Header &h) {
             // The four glyphs move to 0xFD .. 0x100: '@' lands on 0xFD, 'A' on 0xFE, 'B' on 0xFF,
             // and 'C' on 0x100 is left out with a note while the rest is read.
             h.font =
                 "  (uint8_t  *)TinyBitmaps,\n  (GFXglyph *)TinyGlyphs,\n  0xFD, 0x100, 9 };\n";
         }),
         {{0xFD, {0x00, 0x00, 0x00, 0x00, 0x00}, "\xC3\xBD"},
          {0xFE, {0xFF, 0x81, 0x81, 0x81, 0xFF}, "\xC3\xBE"},
          {0xFF, {0x00, 0x00, 0x00, 0x00, 0x80}, "\xC3\xBF"}},
         "",
         {"1 glyph above code 255 is left out (U+0100)"}},
        {"codes 0xFF .. 0x102: no glyph that a font file holds",
         with([](Header &h) {
             // Just the blank '@' falls within 255, on 0xFF. The other three glyphs get 0x100 to
             // 0x102, so the import is refused instead of giving a font with nothing in it.
             h.font =
                 "  (uint8_t  *)TinyBitmaps,\n  (GFXglyph *)TinyGlyphs,\n  0xFF, 0x102, 9 };\n";
         }),
         {},
         "No glyph in positions 0 to 254, which a font file holds: 3 glyphs above code 255 are "
         "left out (U+0100 .. U+0102)"},
        {"line ends of old Macs, a lone CR, before comments, a splice and directives",
         with([](Header &h) {
             // text() turns the newline after the backslash into a lone CR as well. If CR did not
             // end a line, the // comment of the first glyph row would run to the end of the text.
             h.bitmap = "  252, 0143, 0x18, 0xC6u, 077, \\\n  0x80, 0b10001011, 0x80 };\n";
             h.glyphs[3] = "  {     6,   3,   3,   6,    1,   -4 },\n#if EXTENDED\n"
                           "  {     0,   5,   8,   6,    0,   -7 },\n#endif\n};\n";
             h.lineEnd = "\r";
         }),
         tiny, ""},
        {"line ends of old Macs counted as lines, in a comment too",
         with([](Header &h) {
             h.bitmap = "  252, 0143, 0x18, 0xC6u, 077,  /* '@' none,\n 'A' a box */\n"
                        "  0x80, 0b10001011, 0x80 };\n";
             h.glyphs[3] = "  {     7,   3,   3,   6,    1,   -4 } };\n";
             h.lineEnd = "\r";
         }),
         {},
         "line 13: the glyph of code 0x43 reads bitmap bytes 7 .. 8, beyond its 8 bytes"},
        {"Windows line ends, CR LF, counted once",
         with([](Header &h) {
             h.bitmap = "  252, 0143, 0x18, 0xC6u, 077,  /* '@' none,\n 'A' a box */\n"
                        "  0x80, 0b10001011, 0x80 };\n";
             h.glyphs[3] = "  {     7,   3,   3,   6,    1,   -4 } };\n";
             h.lineEnd = "\r\n";
         }),
         {},
         "line 13: the glyph of code 0x43 reads bitmap bytes 7 .. 8, beyond its 8 bytes"},
        {"an extended-glyph switch: the branch not compiled is not counted", with([](Header &h) {
             // EXTENDED is not defined, and an undefined name in #if counts as 0. Both the fifth
             // glyph and the 0x44 ending must be dropped together: counting either one alone would
             // make glyphs and codes disagree.
             h.glyphs[3] = "  {     6,   3,   3,   6,    1,   -4 },\n#if EXTENDED\n"
                           "  {     0,   5,   8,   6,    0,   -7 },\n#endif\n};\n";
             h.font = "  (uint8_t  *)TinyBitmaps,\n  (GFXglyph *)TinyGlyphs,\n#if EXTENDED\n"
                      "  0x40, 0x44, 9 };\n#else\n  0x40, 0x43, 9 };\n#endif\n";
         }),
         tiny, ""},
        {"-D EXTENDED compiles the other branch",
         with([](Header &h) {
             // With the define both switches take the other branch: five glyphs for 0x40 .. 0x44.
             // The extra row reuses bitmap offset 0, so 'D' shows the box of 'A'; glyphs may share
             // bitmap bytes.
             h.glyphs[3] = "  {     6,   3,   3,   6,    1,   -4 },\n#if EXTENDED\n"
                           "  {     0,   5,   8,   6,    0,   -7 },\n#endif\n};\n";
             h.font = "  (uint8_t  *)TinyBitmaps,\n  (GFXglyph *)TinyGlyphs,\n#if EXTENDED\n"
                      "  0x40, 0x44, 9 };\n#else\n  0x40, 0x43, 9 };\n#endif\n";
         }),
         {{0x43, {0x00, 0x28, 0x30, 0x20, 0x00}, "C"}, {0x44, {0xFF, 0x81, 0x81, 0x81, 0xFF}, "D"}},
         "",
         {},
         {{"define", "EXTENDED"}}},
        {"a #if without #endif after the GFXfont",
         with([](Header &h) { h.font += "#ifdef TINY_H\n"; }),
         {},
         "line 19: #if without #endif"},
        {"a bad #if expression before the arrays",
         with([](Header &h) { h.bitmap = "#if 1 +\n#endif\n" + h.bitmap; }),
         {},
         "line 5: #if: the expression ends where a value should be"},
        {"no GFXfont",
         with([](Header &h) {
             // An extern declaration has no initialiser, so the text names a GFXfont but holds
             // none.
             h.declaration = "extern const GFXfont Tiny;\n";
             h.font = "";
         }),
         {},
         kNoFont},
        {"a glyph beyond the bitmap",
         with([](Header &h) { h.glyphs[3] = "  {     7,   3,   3,   6,    1,   -4 } };\n"; }),
         {},
         "line 12: the glyph of code 0x43 reads bitmap bytes 7 .. 8, beyond its 8 bytes"},
        {"more glyphs than codes, refused at the first beyond them",
         with([](Header &h) {
             h.font = "  (uint8_t  *)TinyBitmaps,\n  (GFXglyph *)TinyGlyphs,\n  0x40, 0x41, 9 };\n";
         }),
         {},
         "line 11: the GFXglyph array goes on past the GFXfont's codes 0x40 .. 0x41"},
        {"a bitmap that starts beyond its array",
         with([](Header &h) {
             h.font = "  &TinyBitmaps[9], (GFXglyph *)TinyGlyphs, 0x40, 0x43, 9 };\n";
         }),
         {},
         "line 15: the GFXfont's bitmap starts at byte 9 of TinyBitmaps, beyond its 8 bytes"},
        {"more codes than glyphs",
         with([](Header &h) {
             h.font = "  (uint8_t  *)TinyBitmaps,\n  (GFXglyph *)TinyGlyphs,\n  0x40, 0x44, 9 };\n";
         }),
         {},
         "line 8: the GFXglyph array holds 4 glyphs, the GFXfont's codes 0x40 .. 0x44 are 5"},
        {"last before first",
         with([](Header &h) {
             h.font = "  (uint8_t  *)TinyBitmaps,\n  (GFXglyph *)TinyGlyphs,\n  0x43, 0x40, 9 };\n";
         }),
         {},
         "line 15: the GFXfont's last code 0x40 is below its first 0x43"},
        {"a glyph of five numbers",
         with([](Header &h) { h.glyphs[1] = "  {     0,   5,   8,   6,    0 },\n"; }),
         {},
         "line 10: a GFXglyph has 5 numbers, not 6"},
        {"a byte above 255",
         with([](Header &h) { h.bitmap = "  252, 256 };\n"; }),
         {},
         "line 5: a bitmap byte 256 is outside 0 .. 255"},
        {"an offset beyond int8_t",
         with([](Header &h) { h.glyphs[2] = "  {     5,   1,   1,   6, -129,    0 },\n"; }),
         {},
         "line 11: xOffset -129 is outside -128 .. 127"},
        {"a digit octal does not have",
         with([](Header &h) { h.bitmap = "  252, 08 };\n"; }),
         {},
         "line 5: expected a number for a bitmap byte, not '08'"},
        // What comes from the file is quoted on one line: controls as \xNN, long tokens cut.
        {"a string with an escape sequence",
         with([](Header &h) { h.bitmap = "  252, \"\x1B[2J\x07\" };\n"; }),
         {},
         "line 5: expected a number for a bitmap byte, not '\"\\x1B[2J\\x07\"'"},
        {"a number of fifty digits",
         with([](Header &h) {
             // Far beyond what a 64-bit integer holds. It must be refused as out of range, not
             // wrap round to some value that fits a byte, and the quoted number is cut with an
             // ellipsis.
             h.bitmap = "  252, 99999999999999999999999999999999999999999999999999 };\n";
         }),
         {},
         "line 5: a bitmap byte 9999999999999999999999999999999999999999\u2026 is outside 0 .. "
         "255"},
        {"an array that is not there",
         with([](Header &h) {
             h.font =
                 "  (uint8_t  *)OtherBitmaps,\n  (GFXglyph *)TinyGlyphs,\n  0x40, 0x43, 9 };\n";
         }),
         {},
         "line 15: the GFXfont names the bitmap OtherBitmaps, an array the text does not hold"},
        {"an unclosed array",
         with([](Header &h) { h.bitmap = "  252, 0x63\n"; }),
         {},
         "line 7: expected ',', not 'const'"},
        {"a pixel above the cell",
         with([](Header &h) { h.glyphs[1] = "  {     0,   5,   8,   6,    0,   -8 },\n"; }),
         {},
         "Glyph U+0041 does not fit a 5 x 8 cell (its box is 5 x 8 at xOffset 0, yOffset -8)"},
        {"a pixel right of the cell",
         with([](Header &h) { h.glyphs[2] = "  {     5,   1,   1,   6,    5,    0 },\n"; }),
         {},
         "Glyph U+0042 does not fit a 5 x 8 cell (its box is 1 x 1 at xOffset 5, yOffset 0)"},
        {"a pixel below the cell",
         with([](Header &h) { h.glyphs[2] = "  {     5,   1,   1,   6,    4,    1 },\n"; }),
         {},
         "Glyph U+0042 does not fit a 5 x 8 cell (its box is 1 x 1 at xOffset 4, yOffset 1)"},
        {"a box outside the cell with its lit pixels inside",
         with([](Header &h) {
             // Rows 011 011 000 000: the column left of the cell is blank.
             h.glyphs[3] = "  {     6,   3,   4,   6,   -1,   -5 } };\n";
             // Bytes 6 and 7 give the twelve bits 0110 1100 0000. xOffset -1 puts the blank first
             // column at column -1, and the lit ones fall on columns 0 and 1, rows 2 and 3, hence
             // 0x0C twice. What counts is the lit pixels, not the box.
             h.bitmap = "  252, 0143, 0x18, 0xC6u, 077, 0x80, 0x6C, 0x00 };\n";
         }),
         {{0x43, {0x0C, 0x0C, 0x00, 0x00, 0x00}, "C"}},
         ""},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const std::string text = test.header.text();
        EXPECT_EQ(recognisesGfxFont(text), test.error != kNoFont);
        // Not passed to the reader, yet its lines are read afterwards, so it has to be created
        // before the call. A new one for each case keeps earlier notes out.
        const ImportNotes notes;
        const Result<FontModel> font = readGfxFont(text, test.options);
        if (!test.error.empty()) {
            // ASSERT leaves the whole test function, so the first case that breaks here hides the
            // ones after it.
            ASSERT_FALSE(font);
            EXPECT_EQ(font.error(), test.error);
            continue;
        }
        ASSERT_TRUE(font) << font.error();
        // Cases without notes expect an empty list, so a needless note fails them too.
        EXPECT_EQ(notes.lines(), test.notes);
        for (const Placed &placed : test.glyphs) {
            EXPECT_EQ(font.value().glyph(placed.position), placed.glyph) << placed.position;
            EXPECT_EQ(font.value().Descriptions[std::size_t(placed.position)], placed.description);
        }
    }
}

TEST(GfxFont, MovesASmallFontByTheOneShiftThatFitsItAndSaysSo)
{
    // A 3 x 5 'A' on the baseline and a 1 x 2 'B' hanging two rows below it, as a comma does:
    // seven rows in all, one below the cell at the export's baseline row 7.
    const std::string text =
        "const uint8_t SmallBitmaps[] PROGMEM = { 0x57, 0xDA, 0xC0 };\n"
        "const GFXglyph SmallGlyphs[] PROGMEM = {\n"
        "  { 0, 3, 5, 4, 0, -5 }, { 2, 1, 2, 2, 1, 0 } };\n"
        "const GFXfont Small PROGMEM = {\n"
        "  (uint8_t *)SmallBitmaps, (GFXglyph *)SmallGlyphs, 0x41, 0x42, 7 };\n";
    // An error left empty means the text is read; the notes are compared either way, so a refusal
    // must leave none behind.
    struct Row
    {
        OptionValues options;
        Glyph a;
        Glyph b;
        std::vector<std::string> notes;
        std::string error;
    };
    // At baseline 7 'A' covers rows 2 to 6 and 'B' rows 7 and 8, one too low. Up one row, 'A' has
    // rows 1 to 5 (0x3C, 0x0A, 0x3C) and 'B' rows 6 and 7 (0xC0). Baseline 5 would fit as well,
    // but the smaller move is taken. A baseline given as an option is used as it is: 5 brings no
    // note, and 7 is refused instead of adjusted.
    const Row rows[] = {
        {{},
         {0x3C, 0x0A, 0x3C, 0x00, 0x00},
         {0x00, 0xC0, 0x00, 0x00, 0x00},
         {"the glyphs are moved up 1 row to fit the 5 x 8 cell, as with --baseline 6"},
         ""},
        {{{"baseline", "5"}},
         {0x1E, 0x05, 0x1E, 0x00, 0x00},
         {0x00, 0x60, 0x00, 0x00, 0x00},
         {},
         ""},
        {{{"baseline", "7"}},
         {},
         {},
         {},
         "Glyph U+0042 does not fit a 5 x 8 cell (its box is 1 x 2 at xOffset 1, yOffset 0)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(optionValue(row.options, "baseline", "auto"));
        const ImportNotes notes;
        const Result<FontModel> font = readGfxFont(text, row.options);
        EXPECT_EQ(notes.lines(), row.notes);
        if (!row.error.empty()) {
            ASSERT_FALSE(font);
            EXPECT_EQ(font.error(), row.error);
            continue;
        }
        ASSERT_TRUE(font) << font.error();
        EXPECT_EQ(font.value().glyph('A'), row.a);
        EXPECT_EQ(font.value().glyph('B'), row.b);
    }
}

TEST(GfxFont, KeepsTheFieldsForAWriter)
{
    // Stops at the parsed form, before cells come into play: names without their casts, numbers as
    // the header states them and a yAdvance of 9 that is kept although the cell has 8 rows.
    const Result<GfxFont> font = parseGfxFont(Header{}.text());
    ASSERT_TRUE(font) << font.error();
    EXPECT_EQ(font.value().name, "Tiny");
    EXPECT_EQ(font.value().bitmapName, "TinyBitmaps");
    EXPECT_EQ(font.value().glyphsName, "TinyGlyphs");
    EXPECT_EQ(font.value().bitmap,
              (std::vector<std::uint8_t>{0xFC, 0x63, 0x18, 0xC6, 0x3F, 0x80, 0x8B, 0x80}));
    ASSERT_EQ(font.value().glyphs.size(), 4U);
    const GfxGlyph &c = font.value().glyphs[3];
    // Gathered into vectors of long so that one comparison covers the six fields and a failure
    // prints them all.
    EXPECT_EQ(
        (std::vector<long>{c.bitmapOffset, c.width, c.height, c.xAdvance, c.xOffset, c.yOffset}),
        (std::vector<long>{6, 3, 3, 6, 1, -4}));
    EXPECT_EQ(font.value().first, 0x40);
    EXPECT_EQ(font.value().last, 0x43);
    EXPECT_EQ(font.value().yAdvance, 9);
}

TEST(GfxFont, IsRecognisedOnlyByADeclaredGfxFont)
{
    // The arrays B and G are not in the text, and it is recognised all the same: the recogniser
    // asks just for a GFXfont with an initialiser, and whether its arrays exist is left to the
    // reader.
    EXPECT_TRUE(
        recognisesGfxFont("const GFXfont F PROGMEM = {(uint8_t *)B, (GFXglyph *)G, 32, 32, 8};"));
    // The name stands in a comment, a string, a macro body, a declaration without an initialiser
    // and a typedef. A plain search for "GFXfont" would accept all five.
    for (const char *text : {
             "// GFXfont F = {\nconst char fonts[] = {0x00};\n",
             "const char *s = \"GFXfont F = {\";\n",
             "#define X GFXfont F = {\n",
             "extern const GFXfont F;\n",
             "typedef struct { uint8_t *bitmap; } GFXfont;\n",
         }) {
        EXPECT_FALSE(recognisesGfxFont(text)) << text;
    }
}

} // namespace
