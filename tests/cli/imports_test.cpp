// Imports of the bitmap fonts Debian installs, of PSF fonts made from them, and of hostile
// fonts made here.
#include "cleanline.h"
#include "clirun.h"

#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/fontfiles/gzipdata.h"

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

const std::string kMisc = "/usr/share/fonts/X11/misc/";
const std::string kConsole = "/usr/share/consolefonts/";

const char kSpleenA[] = "..... .##.. #..#. #..#. ####. #..#. #..#. .....";
const char kSpleenG[] = "..... ..... .###. #..#. #..#. .##.. ...#. ###..";

std::string le16(int value)
{
    return {char(value & 0xFF), char((value >> 8) & 0xFF)};
}

std::string le32(std::uint32_t value)
{
    return le16(int(value & 0xFFFF)) + le16(int(value >> 16));
}

/// A PSF 2 font without a Unicode table: `rows` holds every glyph's rows, one byte each.
std::string psf2Font(int width, const std::string &rows, int glyphs)
{
    return std::string("\x72\xB5\x4A\x86", 4) + le32(0) + le32(32) + le32(0) +
           le32(std::uint32_t(glyphs)) + le32(std::uint32_t(rows.size()) / std::uint32_t(glyphs)) +
           le32(8) + le32(std::uint32_t(width)) + rows;
}

/// A glyph of a PCF font made here: code, metrics, and where its bits start.
struct PcfGlyph
{
    int code;
    int left;
    int right;
    int ascent;
    int descent;
    std::uint32_t bits;
};

/**
 * A PCF font as X11 compiles them and FreeType reads them, little-endian, 8 pixels high
 * (ascent 7): no properties, accelerators, metrics, bitmaps (rows padded to bytes, leftmost
 * pixel in bit 7) and codes 0 .. 255. Glyphs may share bits, as a hostile font does.
 */
std::string pcfFont(const std::vector<PcfGlyph> &glyphs, const std::string &bits)
{
    const std::string bounds = le16(0) + le16(5) + le16(6) + le16(7) + le16(1) + le16(0);
    std::string metrics = le32(std::uint32_t(glyphs.size()));
    std::string bitmaps = le32(std::uint32_t(glyphs.size()));
    std::vector<int> glyphOfCode(256, 0xFFFF);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const PcfGlyph &g = glyphs[i];
        metrics +=
            le16(g.left) + le16(g.right) + le16(6) + le16(g.ascent) + le16(g.descent) + le16(0);
        bitmaps += le32(g.bits);
        glyphOfCode[std::size_t(g.code)] = int(i);
    }
    for (int pad = 0; pad < 4; ++pad)
        bitmaps += le32(std::uint32_t(bits.size()));
    bitmaps += bits;
    std::string encodings = le16(0) + le16(255) + le16(0) + le16(0) + le16(0);
    for (int glyph : glyphOfCode)
        encodings += le16(glyph);

    struct Table
    {
        std::uint32_t type;
        std::uint32_t format;
        std::string data;
    };
    const Table tables[] = {
        {0x01, 0, le32(0) + le32(0)}, // properties: none, no strings
        {0x02, 0,
         std::string("\1\1\1\1\1\0\0\0", 8) + le32(7) + le32(1) + le32(0) + bounds + bounds},
        {0x04, 0, metrics},
        {0x08, 0x08, bitmaps}, // most significant bit first
        {0x20, 0, encodings},
    };
    std::string toc = std::string("\1fcp", 4) + le32(5);
    std::string body;
    for (const Table &t : tables) {
        std::string table = le32(t.format) + t.data;
        table.resize((table.size() + 3) / 4 * 4, '\0');
        toc += le32(t.type) + le32(t.format) + le32(std::uint32_t(table.size())) +
               le32(std::uint32_t(8 + 16 * 5 + body.size()));
        body += table;
    }
    return toc + body;
}

struct FontCase
{
    std::string file;
    std::string a;
    std::string g;
    std::string warning = "";
};

const FontCase kInstalledFonts[] = {
    {kMisc + "5x7.pcf.gz", ".##.. #..#. #..#. ####. #..#. #..#. ..... .....",
     "..... ..... .###. #..#. .##.. #.... .###. ....."},
    {kMisc + "5x8.pcf.gz", "..... .##.. #..#. #..#. ####. #..#. #..#. .....",
     "..... ..... ..... .##.. #..#. .###. ...#. .##.."},
    {kMisc + "spleen-5x8.pcf.gz", kSpleenA, kSpleenG},
    {kConsole + "spleen-5x8.psfu.gz", kSpleenA, kSpleenG},
    // The HD44780 ROM with European letters, a row lower than A00's; 0xFF is its last glyph.
    {"rom:a02", "..... ..#.. .#.#. #...# #...# ##### #...# #...#",
     "..... ..... ..... .#### #...# .#### ....# .###.",
     "quillgrid-cli: rom:a02: position 255 is not written: a font file holds positions 0 to 254 "
     "only\n"},
};

class CliImport : public CliTest
{
protected:
    /// Imports `file`; the font, with a failure when the import failed or said other than
    /// `warning`.
    FontModel imported(const std::string &file, const std::string &warning = "")
    {
        const CliRun result = run({"import", file, "-o", path("out.qgx")});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, warning);
        return loadFont(path("out.qgx"));
    }

    /// The installed spleen-5x8 console font, decompressed: PSF 2 with a Unicode table.
    std::string spleenPsf2()
    {
        const Result<std::string> psf = gunzip(readFile(kConsole + "spleen-5x8.psfu.gz"), 1 << 20);
        EXPECT_TRUE(psf) << psf.error();
        return psf.value();
    }
};

TEST_F(CliImport, InstalledFontsGiveTheirGlyphsAtTheirCodePoints)
{
    for (const FontCase &c : kInstalledFonts) {
        SCOPED_TRACE(c.file);
        const FontModel font = imported(c.file, c.warning);
        EXPECT_EQ(picture(font.glyph('A')), c.a);
        EXPECT_EQ(picture(font.glyph('g')), c.g);
        EXPECT_EQ(font.Descriptions['A'], "A");
        EXPECT_EQ(font.Descriptions[0xE9], "\xC3\xA9"); // é in UTF-8
        EXPECT_EQ(font.Descriptions[0x0A], "");         // not printable
    }
}

TEST_F(CliImport, RomNamesAreNoFilesAndAFileOfThatNameIsReachedByItsPath)
{
    writeFile(mDir / "rom:a00", "not a font\n");
    const FontModel rom =
        imported("rom:a00", "quillgrid-cli: rom:a00: position 255 is not "
                            "written: a font file holds positions 0 to 254 only\n");
    EXPECT_EQ(picture(rom.glyph(0x5C)), "#...# .#.#. ##### ..#.. ##### ..#.. ..#.. .....");
    EXPECT_EQ(rom.Descriptions[0x5C], "\xC2\xA5"); // the yen sign
    EXPECT_EQ(run({"import", "./rom:a00", "-o", path("file.qgx")}).status, 1);
}

TEST_F(CliImport, PsfWithoutUnicodeTableGivesGlyphsInFileOrder)
{
    // PSF 2: the installed font with its table flag cleared and the table cut off.
    std::string psf2 = spleenPsf2();
    const std::size_t glyphsEnd = 32 + 512 * 8;
    ASSERT_EQ(psf2[12], '\x01');
    psf2[12] = 0;
    psf2.resize(glyphsEnd);

    // PSF 1 from the same glyph bits: 8 pixels wide, one byte per row, 256 glyphs; and with
    // a table that puts glyph 'A' at U+0042 and glyph 'g' at U+00E9, a sequence skipped.
    // Spleen keeps bits beyond its width in some glyphs: PSF 2 ignores them, an 8-wide cell
    // would not.
    std::string bits = psf2.substr(32, 256 * 8);
    for (char &row : bits)
        row = char(row & 0xF8);
    const std::string psf1 = std::string("\x36\x04\x00\x08", 4) + bits;
    std::string table;
    for (int glyph = 0; glyph < 256; ++glyph) {
        const int codePoint = glyph == 'A'   ? 'B'
                              : glyph == 'g' ? 0xE9
                              : glyph == 'B' ? 0x2500
                                             : glyph;
        table += {char(codePoint & 0xFF), char(codePoint >> 8)};
        if (glyph == 'g')
            table += std::string("\xFE\xFF\x41\x00\x42\x00", 6); // the sequence "AB"
        table += "\xFF\xFF";
    }
    const std::string psf1Table = std::string("\x36\x04\x02\x08", 4) + bits + table;

    writeFile(mDir / "plain.psf", psf2);
    writeFile(mDir / "v1.psf", psf1);
    writeFile(mDir / "v1table.psfu", psf1Table);
    for (const char *name : {"plain.psf", "v1.psf"}) {
        SCOPED_TRACE(name);
        const FontModel font = imported(path(name));
        EXPECT_EQ(picture(font.glyph('A')), kSpleenA);
        EXPECT_EQ(picture(font.glyph('g')), kSpleenG);
        EXPECT_EQ(font.Descriptions['g'], "g");
        // Every position has a glyph: those that print nothing get no description.
        EXPECT_EQ(font.Descriptions[0x7F], "");
        EXPECT_EQ(font.Descriptions[0x9F], "");
        EXPECT_EQ(font.Descriptions[0xAD], "");         // soft hyphen
        EXPECT_EQ(font.Descriptions[0xA0], "\xC2\xA0"); // no-break space
    }
    // Position 255 is beyond what a font file holds, but the same rule names it.
    EXPECT_EQ(describePosition(0xFF), "\xC3\xBF");

    // 65 glyphs 6 pixels wide: '@' is the last, lit in columns 0 and 4 (the cell's last);
    // 'A' gets nothing.
    std::string rows(65 * 8, '\0');
    rows[64 * 8 + 3] = '\x88';
    writeFile(mDir / "short.psf", psf2Font(6, rows, 65));
    const FontModel few = imported(path("short.psf"));
    EXPECT_EQ(picture(few.glyph('@')), "..... ..... ..... #...# ..... ..... ..... .....");
    EXPECT_EQ(few.Descriptions['@'], "@");
    EXPECT_EQ(few.glyph('A'), Glyph{});
    EXPECT_EQ(few.Descriptions['A'], "");
    const FontModel mapped = imported(path("v1table.psfu"));
    EXPECT_EQ(picture(mapped.glyph('B')), kSpleenA);
    EXPECT_EQ(picture(mapped.glyph(0xE9)), kSpleenG);
    EXPECT_EQ(mapped.glyph('A'), Glyph{}); // no glyph maps to U+0041 on its own
    EXPECT_EQ(mapped.Descriptions['A'], "");
}

/// A PCF font of one glyph, "A", through compress (LZW, 16-bit codes): FreeType reads it.
const char kCompressedPcf[] =
    "\x1F\x9D\x90\x01\xCC\x8C\x81\x53\x00\x80\xC1\x00\x06\x13\x1A\x64\x90\x10\x4B\x42\x01\x0A"
    "\x13\xC2\x48\x48\x26\x21\x81\x88\x06\x29\x24\xA4\x94\x10\x41\xC7\x84\x24\x12\xA2\x4A\x08"
    "\x02\x23\x00\x08\x10\x01\x30\x33\xC9\x52\x61\x80\x97\x2F\x13\x1E\x48\x88\x90\x65\x41\x03"
    "\x00\x66\xD6\x4C\x78\x33\x27\x80\x9D\x2E\x23\xF6\xD4\xF9\xF1\xA0\x49\x8F\x06\x91\x02\x50"
    "\xAA\x14\x0E\x22\x44\xF8\x9E\xB2\xFC\x67\xF2\x9F\xD5\xAB\x58\xB3\x6A\xDD\xCA\xB5\xAB\xD7"
    "\xAF\x60\xC3\x8A\x1D\xEB\xD5\x20\xD9\xB3\x68\xD3\xAA\x5D\xCB\xB6\xAD\xDB\xB7\x70\xE3\xCA"
    "\x9D\x4B\xB7\x2E\x56\x83";

TEST_F(CliImport, HostileFontsAreRefusedQuicklyInLittleMemory)
{
    const std::string bdfHeader = "STARTFONT 2.1\nFONT x\nSIZE 8 72 72\nFONTBOUNDINGBOX 5 8 0 -1\n";
    // 20 000 glyphs of 2040 x 256 pixels whose rows are left out: FreeType allocates them all.
    std::string blankBdf = bdfHeader + "CHARS 20000\n";
    for (int i = 0; i < 20000; ++i) {
        blankBdf += "STARTCHAR g" + std::to_string(i) + "\nENCODING " + std::to_string(i) +
                    "\nSWIDTH 0 0\nDWIDTH 6 0\nBBX 2040 256 0 0\nBITMAP\nENDCHAR\n";
    }
    blankBdf += "ENDFONT\n";
    std::vector<PcfGlyph> blankGlyphs;
    for (int code = 0; code < 255; ++code)
        blankGlyphs.push_back({code, 0, 4096, 1024, 1024, 0}); // all on the same 1 MiB of bits
    // Column 5 of a 6 x 8 glyph, the first column beyond the cell.
    std::string wideRows(65 * 8, '\0');
    wideRows[64 * 8 + 3] = '\x04';
    // Files of close to 64 MiB, the most an import reads.
    const std::size_t large = (64 << 20) - 4096;
    // A blank sheet whose image data goes on after the last row: 64 GiB of zeros.
    const std::string zeros = deflatedZeroMebibyte();
    std::string bomb;
    for (std::size_t size = 0; size + zeros.size() < large; size += zeros.size())
        bomb += zeros;
    // A GFX header whose glyph array runs on far beyond its one code.
    std::string glyphs = "const uint8_t B[] = {0};\nconst GFXglyph G[] = {\n";
    while (glyphs.size() < large)
        glyphs += "{0,0,0,0,0,0},\n";
    glyphs += "{0,0,0,0,0,0}};\nconst GFXfont F = {(uint8_t *)B, (GFXglyph *)G, 32, 32, 8};\n";
    // A u8g2 font of 11 000 000 blank glyphs (fields of 0 bits but the runs) and no end mark.
    std::string u8g2 = "const uint8_t u8g2_font_x[] = \"\\0\\0\\2\\3\\0\\0\\0\\0\\0\\0\\0"
                       "\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0";
    u8g2.reserve(large);
    for (int g = 0; g < 11000000; ++g)
        u8g2 += "\\1\\3\\0";
    u8g2 += "\";\n";
    // A u8x8 font whose numbers go on for 32 MiB to a last one above 255.
    std::string u8x8 = "const uint8_t u8x8_font_x[] = {0, 255, 1, 1,";
    u8x8.reserve(large / 2);
    while (u8x8.size() < large / 2)
        u8x8 += "0,";
    u8x8 += "256};\n";

    // Directives: a macro for each of the first lines, far more than a text may define.
    std::string defines;
    for (int k = 0; defines.size() < large; ++k)
        defines += "#define M" + std::to_string(k) + " 1\n";
    // #if and #elif expressions of 2 040 terms, each line under the directive limit.
    std::string ones = "1";
    std::string noughts = "0";
    for (int k = 1; k < 2040; ++k) {
        ones += "+1";
        noughts += "+0";
    }
    std::string sums;
    while (sums.size() < large - 8192)
        sums += "#if " + ones + "\n#endif\n";
    std::string elifs = "#if 0\n";
    while (elifs.size() < large - 8192)
        elifs += "#elif " + noughts + "\n";
    const std::string fiveNumbers = "char f[] = {1, 2, 3, 4, 5};\n";
    // A comment that names both u8g2 font prefixes over lines of tiny tables, or of Python.
    const std::string mention = "u8g2_font_ u8x8_font_\n";
    std::string tables = "// " + mention;
    while (tables.size() < large)
        tables += "a[]={1};\n";
    std::string pythonLists = "# " + mention;
    while (pythonLists.size() < large)
        pythonLists += "A=[0]\n";
    // Tables of one glyph's rows each that make none, each a note to keep until the end.
    const std::string oneGlyph = "a: .db 255, 1, 1, 1, 1, 1, 1, 1\n";
    std::string oneGlyphs;
    oneGlyphs.reserve(large);
    while (oneGlyphs.size() + oneGlyph.size() <= large)
        oneGlyphs += oneGlyph;
    // Arrays of custom characters, three each, two of them left out as zeros.
    const std::string threeGlyphs = "a[][8]={{1},{},{}};\n";
    std::string customCharacters;
    customCharacters.reserve(large);
    while (customCharacters.size() + threeGlyphs.size() <= large)
        customCharacters += threeGlyphs;
    // Numbers that are expressions of macros: a binary constant macro's call, 64 MiB of them.
    std::string calls = "#define HEX__(n) 0x##n##LU\n"
                        "#define B8__(x) ((x & 0xFLU) ? 1 : 0) + ((x & 0xF0LU) ? 2 : 0) + "
                        "((x & 0xF00LU) ? 4 : 0) + ((x & 0xF000LU) ? 8 : 0)\n"
                        "#define B8(d) ((unsigned char)B8__(HEX__(d)))\nchar f[] = {\n";
    while (calls.size() < large)
        calls += "B8(1010),\n";
    calls += "};\n";
    // Macros each the one before: 300 deep; and each the one before twice: 2^40 ones.
    std::string deep = "#define M0 1\n";
    for (int k = 1; k <= 300; ++k)
        deep += "#define M" + std::to_string(k) + " M" + std::to_string(k - 1) + "\n";
    deep += "char f[] = {1, 2, 3, 4, M300};\n";
    std::string doubling = "#define D0 1\n";
    for (int k = 1; k <= 40; ++k)
        doubling += "#define D" + std::to_string(k) + " (D" + std::to_string(k - 1) + " + D" +
                    std::to_string(k - 1) + ")\n";
    doubling += "char f[] = {1, 2, 3, 4, D40};\n";
    // A Python dict of far more entries than positions, never closed.
    std::string entries = "x = {";
    while (entries.size() < large)
        entries += "'A': b'AAAAA', ";
    const std::string rows = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";

    struct Case
    {
        const char *name;
        std::string bytes;
        /// Empty for a font that is read.
        std::string reason;
    };
    const Case cases[] = {
        {"nobitmap.bdf",
         bdfHeader + "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\n"
                     "BBX 5 8 0 -1\nENDCHAR\nENDFONT\n",
         "Glyph U+0041 has no bitmap"},
        {"blank.bdf.gz", gzipped(blankBdf), "The font needs more than 64 MiB of memory to read"},
        // Metrics of 65 535 x 65 534 pixels over 8 bytes of bits.
        {"tall.pcf", pcfFont({{'A', -32768, 32767, 32767, 32767, 0}}, std::string(8, '\0')),
         "Glyph U+0041 does not fit a 5 x 8 cell (the font's cell is 5 x 8)"},
        {"blank.pcf.gz", gzipped(pcfFont(blankGlyphs, std::string(512 * 2048, '\0'))),
         "Glyph U+0000 does not fit a 5 x 8 cell (the font's cell is 5 x 8)"},
        {"twice.pcf.gz.gz",
         gzipped(gzipped(pcfFont({{'A', 0, 5, 7, 1, 0}}, "\x70\x88\x88\xF8\x88\x88\0\0"))),
         "Compressed twice: a gzip file inside a gzip file"},
        {"a.pcf.Z", std::string(kCompressedPcf, sizeof kCompressedPcf - 1),
         "Compressed with compress (.Z): decompress it first"},
        {"zeros.psf.gz", gzipped(psf2Font(8, std::string(70 << 20, '\0'), (70 << 20) / 8)),
         "Too large once decompressed"},
        {"wide.psf", psf2Font(6, wideRows, 65),
         "Glyph U+0040 does not fit a 5 x 8 cell (the font's cell is 6 x 8)"},
        {"bomb.png", grayPng(95, 143, 255, bomb),
         "Bad PNG: more image data than the picture's rows hold"},
        {"glyphs.h", glyphs,
         "line 4: the GFXglyph array goes on past the GFXfont's codes 0x20 .. 0x20"},
        {"inactive.h",
         "const uint8_t B[] = {0};\n#if 0\n" + std::string(large, 'x') +
             "\n#endif\nconst GFXglyph G[] = {{0,0,0,0,0,0}};\n"
             "const GFXfont F = {(uint8_t *)B, (GFXglyph *)G, 32, 33, 8};\n",
         "line 5: the GFXglyph array holds 1 glyphs, the GFXfont's codes 0x20 .. 0x21 are 2"},
        {"skipped.c", "#if 0\n/* " + std::string(large, 'x') + " */\n#endif\nint x;\n",
         "No array initialiser of numbers"},
        {"long.h", "#define X " + std::string(large, '1') + "\n#if X\n#endif\n",
         "line 2: #if: the macro X is longer than 4096 bytes"},
        {"defines.h", defines, "line 65537: more than 65536 macros"},
        {"sums.c", sums + fiveNumbers,
         "line 2055: #if: more than 4194304 bytes of expressions, macros expanded"},
        {"sums.h",
         "const uint8_t B[] = {0};\n" + sums +
             "const GFXglyph G[] = {{0,0,0,0,0,0}};\n"
             "const GFXfont F = {(uint8_t *)B, (GFXglyph *)G, 32, 32, 8};\n",
         "line 2056: #if: more than 4194304 bytes of expressions, macros expanded"},
        {"elifs.c", elifs + "#endif\n" + fiveNumbers,
         "line 1029: #elif: more than 4194304 bytes of expressions, macros expanded"},
        {"tables.c", tables, "line 65538: more than 65536 tables of numbers"},
        {"lists.py", pythonLists, "line 65538: more than 65536 tables of numbers"},
        {"glyphs.u8g2.h", u8g2, "the glyphs run past the font's 33000024 bytes with no end mark"},
        {"numbers.u8x8.h", u8x8, "line 1: 256 is above 255"},
        {"number.c", "char f[] = {1, 2, 3, 4, " + std::string(large, '9') + "};\n",
         "line 1: 9999999999999999999999999999999999999999\u2026 is above 255"},
        {"calls.c", calls,
         "line 15425: \"B8(1010)\": more than 4194304 bytes of expressions, macros expanded"},
        {"deep.c", deep, "line 302: \"M300\": macros nested deeper than 256"},
        {"doubling.c", doubling,
         "line 42: \"D40\": more than 4194304 bytes of expressions, macros expanded"},
        {"labels.asm", oneGlyphs, "more than 256 glyphs do not fit from position 0"},
        {"chars.c", customCharacters, "more than 256 glyphs do not fit from position 0"},
        {"font.c", "char font[] = {1, 2, 3, 4, 5};\n" + customCharacters,
         "more than 256 arrays make glyphs: font (line 1), a[0] (line 2), a[1] (line 2), a[2] "
         "(line 2), a[0] (line 3), a[1] (line 3), a[2] (line 3), a[0] (line 4), ...: use "
         "--table"},
        {"bytes.py", "x = b'" + std::string(large, 'A') + "'\n",
         "line 1: x holds 67104768 numbers, not whole glyphs of 5 column bytes"},
        {"nested.py", "x = " + std::string(large, '['), "line 1: data nested more than 16 deep"},
        {"entries.py", entries, "line 1: a { that is not closed"},
        {"font5x8.bin", "\x05\x08" + std::string(large, '\0'),
         "67104770 bytes: a font5x8.bin is its 2-byte header and up to 256 glyphs of 5 bytes "
         "(1282 bytes in all)"},
        // Read: the comment or the header line describes the glyph, whole.
        {"comment.py", "x = [1, 2, 3, 4, 5]  # " + std::string(large, 'x') + "\n", ""},
        {"long.txt", "0 " + std::string(large, 'x') + "\n" + rows + "\n# 1 glyph\n", ""},
        {"comment.c.gz",
         gzipped("char f[] = {\n1, 2, 3, 4, 5, /* " + std::string(large, 'x') + " */\n};\n"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(mDir / c.name, c.bytes);
        // At most 200 MB of address space and 2 s of processor time, far below what these
        // fonts used to take.
        const CliRun result =
            run({"import", path(c.name), "-o", path("out.qgx")}, "ulimit -v 200000; ulimit -t 2; ");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readFile(mDir / c.name), c.bytes);
        if (c.reason.empty()) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(fs::file_size(path("out.qgx")), 1530 + large);
            fs::remove(path("out.qgx"));
            continue;
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "quillgrid-cli: " + path(c.name) + ": " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(path("out.qgx")));
    }
}

TEST_F(CliImport, IncludesAreReadFromTheFoldersAloneAndWithinTheirLimits)
{
    fs::create_directories(mDir / "in" / "sub");
    fs::create_directories(mDir / "inc");
    fs::create_directories(mDir / "out");
    fs::create_directories(mDir / "inner");
    writeFile(mDir / "inner" / "secret.h", "#define EYES 0x26\n");
    fs::create_symlink("../inner/secret.h", mDir / "in" / "sibling.h");
    const std::string eyes = "#define EYES 0x26\n";
    writeFile(mDir / "in" / "eyes.h", eyes);
    writeFile(mDir / "in" / "sub" / "nested.h", "#include \"../eyes.h\"\n");
    writeFile(mDir / "inc" / "face.h", eyes);
    writeFile(mDir / "out" / "secret.h", eyes);
    fs::create_symlink("../out/secret.h", mDir / "in" / "leaving.h");
    ASSERT_EQ(::mkfifo((mDir / "in" / "pipe.h").c_str(), 0600), 0);
    writeFile(mDir / "in" / "loop.h", "#include \"loop.h\"\n");
    // Files each including the next: the eighth's include is one too deep.
    for (int k = 1; k < 9; ++k)
        writeFile(mDir / "in" / ("a" + std::to_string(k) + ".h"),
                  "#include \"a" + std::to_string(k + 1) + ".h\"\n");
    writeFile(mDir / "in" / "a9.h", eyes);
    writeFile(mDir / "in" / "big.h", "// " + std::string(9 << 20, 'x') + "\n");
    std::string many;
    for (int k = 0; k < 20; ++k)
        many += "#include \"empty.h\"\n";
    writeFile(mDir / "in" / "many.h", many);
    writeFile(mDir / "in" / "empty.h", "");
    const std::string table = "const unsigned char font[] = {0x10, EYES, 0x20, EYES, 0x10};\n";
    const std::string literals = "const unsigned char font[] = {0x10, 0x26, 0x20, 0x26, 0x10};\n";
    const std::string in = path("in") + "/";
    const std::string outside = fs::canonical(mDir / "out" / "secret.h").string();

    const struct
    {
        const char *title;
        std::string source;
        std::vector<std::string> options;
        /// What the import says on standard error, after "quillgrid-cli: FILE: "; empty for
        /// nothing.
        std::string said;
        int status;
    } cases[] = {
        {"beside it", "#include \"eyes.h\"\n" + table, {}, "", 0},
        {"beside the file that includes it", "#include \"sub/nested.h\"\n" + table, {}, "", 0},
        {"in an -I folder", "#include \"face.h\"\n" + table, {"-I", path("inc")}, "", 0},
        {"not found", "#include \"face.h\"\n" + table, {}, "line 2: EYES is not a number", 1},
        {"a system header", "#include <eyes.h>\n" + table, {}, "line 2: EYES is not a number", 1},
        {"a link that leaves the folders",
         "#include \"leaving.h\"\n" + literals,
         {},
         "line 1: #include \"leaving.h\" not read: outside the folder of the file and the -I "
         "folders (" +
             outside + ")",
         0},
        {"a link to a folder beside it whose name begins with its name",
         "#include \"sibling.h\"\n" + literals,
         {},
         "line 1: #include \"sibling.h\" not read: outside the folder of the file and the -I "
         "folders (" +
             fs::canonical(mDir / "inner" / "secret.h").string() + ")",
         0},
        {"a path that leaves them",
         "#include \"../out/secret.h\"\n" + literals,
         {},
         "line 1: #include \"../out/secret.h\" not read: outside the folder of the file and the "
         "-I folders (" +
             outside + ")",
         0},
        {"a named pipe",
         "#include \"pipe.h\"\n" + literals,
         {},
         "line 1: #include \"pipe.h\" not read: not a regular file",
         0},
        {"a folder",
         "#include \"sub\"\n" + literals,
         {},
         "line 1: #include \"sub\" not read: not a regular file",
         0},
        {"a loop",
         "#include \"loop.h\"\n" + literals,
         {},
         in + "loop.h: line 1: #include \"loop.h\" not read: includes nested deeper than 8",
         0},
        {"a chain",
         "#include \"a1.h\"\n" + literals,
         {},
         in + "a8.h: line 1: #include \"a9.h\" not read: includes nested deeper than 8",
         0},
        {"too many bytes",
         "#include \"big.h\"\n" + literals,
         {},
         "line 1: #include \"big.h\" not read: more bytes than the includes may hold",
         0},
        {"too many files",
         "#include \"many.h\"\n" + literals,
         {},
         in + "many.h: line 16: #include \"empty.h\" not read: more than 16 files included",
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        writeFile(mDir / "in" / "font.c", c.source);
        std::vector<std::string> arguments = {"import", path("in/font.c"), "-o", path("out.qgx")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun result = run(arguments, "ulimit -v 200000; ulimit -t 2; ");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.said.empty()
                                  ? ""
                                  : "quillgrid-cli: " + path("in/font.c") + ": " + c.said + "\n");
        if (c.status == 0)
            EXPECT_EQ(loadFont(path("out.qgx")).glyph(0), (Glyph{0x10, 0x26, 0x20, 0x26, 0x10}));
        fs::remove(path("out.qgx"));
    }
}

TEST_F(CliImport, DescriptionsStayOneLineOfTheFontFileWhateverTheFileHolds)
{
    // Line feeds, carriage returns, other controls, C1 controls (NEL U+0085, CSI U+009B) and
    // the line and paragraph separators, where each reader takes a description from: escapes
    // the reader undoes, comment bytes, glyph names. Each becomes a space.
    const std::string rows = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n#####\n";
    const std::string bdfGlyph = "ENCODING 133\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 5 8 0 -1\nBITMAP\n"
                                 "F8\n00\n00\n00\n00\n00\n00\n00\nENDCHAR\n";
    const struct
    {
        const char *name;
        std::string bytes;
        int position;
        std::string description;
    } cases[] = {
        {"escaped.txt", "65 a\\x0Ab\\x0D\\x1B[2J\\xC2\\x85c\\xE2\\x80\\xA8d\n" + rows, 65,
         "a b  [2J c d"},
        {"raw.txt", "65 a\rb\x1B\xC2\x9Bz\xE2\x80\xA9\x7F\n" + rows, 65, "a b  z  "},
        {"font.py",
         "FIRST = 65\nFONT = (\n    b'\\xF8\\x24\\x22\\x24\\xF8'  # 0x41 a\\x0Ab\\x0D\x1B"
         "\xC2\x85\\xE2\\x80\\xA8c\n)\n",
         65, "a b    c"},
        {"line.c",
         "const unsigned char font[] = {\n"
         "    0xF8, 0x24, 0x22, 0x24, 0xF8, // a\x0B\x0C\x1B[2J\xC2\x9Bq\xE2\x80\xA8\n};\n",
         0, "a   [2J q "},
        {"block.c",
         "const unsigned char font[] = {\n"
         "    0xF8, 0x24, 0x22, 0x24, 0xF8, /* a\x1B\xC2\x85\x7Fq\xE2\x80\xA9 */\n};\n",
         0, "a   q "},
        {"font.asm", "font:\n.db 0F8h, 24h, 22h, 24h, 0F8h  ; a\x0B\x1B\xC2\x85q\xE2\x80\xA9\n", 0,
         "a   q "},
        // Readers that describe a glyph by its code, 0x85 here, which shows nothing.
        {"gfx.h",
         "// \x1B\xC2\x85\n"
         "const uint8_t fontBitmaps[] PROGMEM = {\n  0x51, 0x23, 0x19, 0xD7, 0x31 };\n\n"
         "const GFXglyph fontGlyphs[] PROGMEM = {\n"
         "  {     0,   5,   8,   6,    0,   -7 } }; // 0x85 \xE2\x80\xA8\n\n"
         "const GFXfont font PROGMEM = {\n  (uint8_t  *)fontBitmaps,\n"
         "  (GFXglyph *)fontGlyphs,\n  0x85, 0x85, 8 };\n",
         0x85, ""},
        {"u8g2.h",
         "/* \x1B\xC2\x85 */\n"
         "const uint8_t u8g2_font_x_tf[] U8G2_FONT_SECTION(\"u8g2_font_x_tf\") =\n"
         "  \"\\3\\0\\1\\1\\1\\1\\1\\1\\1\\1\\1\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\5\"\n"
         "  \"\\205\\3_\\0\\0\\0\\4\\377\\377\\1\\0\\4\\0 \\254\\4\\0\\0\";\n",
         0x85, ""},
        {"font.bdf",
         "STARTFONT 2.1\nCOMMENT \x1B\xC2\x85\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 5 8 0 -1\n"
         "CHARS 1\nSTARTCHAR a\xC2\x85\xE2\x80\xA8\n" +
             bdfGlyph + "ENDFONT\n",
         0x85, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(mDir / c.name, c.bytes);
        const CliRun result = run({"import", path(c.name), "-o", path("out.qgx")});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string bytes = readFile(path("out.qgx"));
        EXPECT_EQ(std::count(bytes.begin() + kGlyphSectionSize, bytes.end(), '\n'), 255);
        const FontModel font = loadFont(path("out.qgx"));
        EXPECT_NE(font.glyph(c.position), Glyph{});
        EXPECT_EQ(font.Descriptions[std::size_t(c.position)], c.description);
        for (const std::string &description : font.Descriptions)
            EXPECT_TRUE(isOneLineDescription(description)) << description;
        fs::remove(path("out.qgx"));
    }
}

TEST_F(CliImport, U8g2FontsSayWhatTheyLeaveOut)
{
    // Glyphs at 'A' and 0xFF (one pixel each) and U+0100, U+20AC (blank); runs of 1 bit,
    // fields of 1 bit. The header's last byte, `unicode`, is where the Unicode part starts:
    // after the glyphs and their end mark.
    const auto font = [](const std::string &glyphs, const std::string &unicode) {
        return "const uint8_t u8g2_font_x_tf[] U8G2_FONT_SECTION(\"u8g2_font_x_tf\") =\n"
               "  \"\\3\\0\\1\\1\\1\\1\\1\\1\\1\\1\\1\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0" +
               unicode + "\"\n  \"" + glyphs +
               "\\0\\0\\0\\4\\377\\377\\1\\0\\4\\0 \\254\\4\\0\\0\";\n";
    };
    writeFile(mDir / "font.h", font("A\\3_\\377\\3_", "\\10"));
    const FontModel read =
        imported(path("font.h"), "quillgrid-cli: " + path("font.h") +
                                     ": 2 glyphs above code 255 are left out (U+0100 .. U+20AC)\n"
                                     "quillgrid-cli: " +
                                     path("font.h") +
                                     ": position 255 is not written: a font file holds "
                                     "positions 0 to 254 only\n");
    EXPECT_EQ(read.glyph('A'), (Glyph{0x40, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(read.Descriptions['A'], "A");
    EXPECT_EQ(read.glyph(254), Glyph{});

    // Without 'A' no glyph is left that a font file holds.
    writeFile(mDir / "font.h", font("\\377\\3_", "\\5"));
    const CliRun result = run({"import", path("font.h"), "-o", path("out.qgx")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quillgrid-cli: " + path("font.h") +
                              ": No glyph in positions 0 to 254, which a font file holds: 2 "
                              "glyphs above code 255 are left out (U+0100 .. U+20AC)\n");
}

TEST_F(CliImport, BdfExportImportsBackToTheSameFontFile)
{
    imported(kMisc + "5x8.pcf.gz");
    const std::string original = readFile(path("out.qgx"));
    fs::rename(path("out.qgx"), path("ascii.qgx"));

    ASSERT_EQ(run({"export", "bdf", path("ascii.qgx"), "-o", path("ascii.bdf")}).status, 0);
    imported(path("ascii.bdf"));
    EXPECT_EQ(readFile(path("out.qgx")), original);

    // fontconfig reads it through FreeType.
    const std::string scan = "fc-scan --format '%{family} %{pixelsize} %{spacing}' " +
                             shellQuoted(path("ascii.bdf")) + " >" + shellQuoted(path("scan.txt"));
    ASSERT_EQ(std::system(scan.c_str()), 0);
    EXPECT_EQ(readFile(path("scan.txt")), "Fonts 8 110"); // 110: character cell
}

TEST_F(CliImport, CAndAssemblerExportsImportBackSayingNothing)
{
    // Their glyphs stand from 0 and look like letters there: nothing moves, nothing to say.
    imported(kMisc + "5x8.pcf.gz");
    const FontModel original = loadFont(path("out.qgx"));
    fs::rename(path("out.qgx"), path("ascii.qgx"));
    for (const char *format : {"c", "asm"}) {
        SCOPED_TRACE(format);
        const std::string table = path(std::string("ascii.") + format);
        ASSERT_EQ(run({"export", format, path("ascii.qgx"), "-o", table}).status, 0);
        const FontModel font = imported(table);
        EXPECT_EQ(font.GlyphTable, original.GlyphTable);
        EXPECT_EQ(font.glyph(65), (Glyph{0x7C, 0x12, 0x12, 0x7C, 0x00}));
    }
}

TEST_F(CliImport, PythonTextAndBinaryExportsImportBackToTheSameFont)
{
    imported(kMisc + "5x8.pcf.gz");
    const std::string original = readFile(path("out.qgx"));
    fs::rename(path("out.qgx"), path("ascii.qgx"));
    const CliRun shown = run({"show", path("ascii.qgx")});
    ASSERT_EQ(shown.status, 0);
    const std::size_t a = shown.out.find("\n65 A\n");
    ASSERT_NE(a, std::string::npos);
    const std::string blockOfA = shown.out.substr(a + 1, 5 + 8 * 6);

    // Each read by its bytes, under a name that says nothing.
    ASSERT_EQ(run({"export", "micropython", path("ascii.qgx"), "-o", path("module")}).status, 0);
    imported(path("module"));
    EXPECT_EQ(readFile(path("out.qgx")), original);
    writeFile(mDir / "shown", shown.out);
    imported(path("shown"));
    EXPECT_EQ(readFile(path("out.qgx")), original);

    // The module's FIRST places its glyphs; no --first of the command line's own.
    ASSERT_EQ(run({"export", "micropython", path("ascii.qgx"), "--first", "65", "--last", "65",
                   "-o", path("a.py")})
                  .status,
              0);
    imported(path("a.py"));
    EXPECT_EQ(run({"show", path("out.qgx")}).out, blockOfA + "\n# 1 glyph\n");
    // The CircuitPython file, the same bytes read raw after its header, from --first.
    ASSERT_EQ(run({"export", "circuitpython", path("ascii.qgx"), "-o", path("font5x8.bin")}).status,
              0);
    const CliRun raw = run({"import", path("font5x8.bin"), "--format", "raw", "--skip", "2",
                            "--first", "0", "-o", path("raw.qgx")});
    EXPECT_EQ(raw.status, 0) << raw.err;
    imported(path("font5x8.bin"));
    EXPECT_EQ(readFile(path("out.qgx")), readFile(path("raw.qgx")));
    const CliRun fromBin = run({"show", path("out.qgx")});
    EXPECT_NE(fromBin.out.find("\n65 \n" + blockOfA.substr(5)), std::string::npos);
}

TEST_F(CliImport, RawBinariesAreReadInTheLayoutAsked)
{
    // A dump of HD44780 character-generator RAM: 'A' and a corner, eight row bytes each.
    const std::string rows("\x0E\x11\x11\x11\x1F\x11\x11\x00"
                           "\x10\x00\x00\x00\x00\x00\x00\x01",
                           16);
    std::string msb = rows;
    for (char &row : msb)
        row = char(row << 3);
    const char kA[] = ".###. #...# #...# #...# ##### #...# #...# .....";
    const char kCorners[] = "#.... ..... ..... ..... ..... ..... ..... ....#";
    struct Case
    {
        std::string bytes;
        std::vector<std::string> options;
        std::string refusal; ///< empty: 'A' at 65, the corners at 66
    };
    const Case cases[] = {
        {rows, {"--layout", "rows"}, ""},
        {msb, {"--layout", "rows-msb"}, ""},
        {rows,
         {},
         "16 bytes after --skip 0 are not whole glyphs of 5 column bytes: set --skip to the "
         "header's size"},
        {"\x05\x08" + msb,
         {"--layout", "rows", "--skip", "2"},
         "byte 2: 112 is above 31, wider than a row of 5 pixels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        writeFile(mDir / "cgram.raw", c.bytes);
        std::vector<std::string> arguments = {
            "import", path("cgram.raw"), "--format", "raw", "--first", "65", "-o", path("out.qgx")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun result = run(arguments);
        if (!c.refusal.empty()) {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "quillgrid-cli: " + path("cgram.raw") + ": " + c.refusal + "\n");
            continue;
        }
        EXPECT_EQ(result.status, 0) << result.err;
        const FontModel font = loadFont(path("out.qgx"));
        EXPECT_EQ(picture(font.glyph(65)), kA);
        EXPECT_EQ(picture(font.glyph(66)), kCorners);
        fs::remove(path("out.qgx"));
    }
}

TEST_F(CliImport, BdfNamesGlyphsByTheirDescriptions)
{
    FontModel font;
    font.Descriptions[65] = "A";
    font.Descriptions[66] = "A";         // taken: char66
    font.Descriptions[67] = "arrow-up";  // a name
    font.Descriptions[68] = "two words"; // not a name: char68
    font.Descriptions[69] = "char70";    // another position's name: char69
    font.Descriptions[70] = "x";
    font.Descriptions[71] = "fourteen-chars";  // the longest name
    font.Descriptions[72] = "fifteen-letters"; // too long: char72
    const CliRun result = run({"export", "bdf", saveFont(font)});
    ASSERT_EQ(result.status, 0);
    std::vector<std::string> names;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("STARTCHAR ", 0) == 0)
            names.push_back(line.substr(10));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "char66", "arrow-up", "char68", "char69", "x",
                                               "fourteen-chars", "char72"}));
}

} // namespace
