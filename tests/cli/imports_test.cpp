// Imports of the bitmap fonts Debian installs, and of PSF fonts made from them.
#include "clirun.h"

#include "import/gzipdata.h"

#include <sys/stat.h>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

const std::string kMisc = "/usr/share/fonts/X11/misc/";
const std::string kConsole = "/usr/share/consolefonts/";

/// The glyph drawn as 8 rows of 5 characters, '#' lit, top row first.
std::string picture(const Glyph &glyph)
{
    std::string text;
    for (int r = 0; r < kGlyphRows; ++r) {
        for (int c = 0; c < kGlyphColumns; ++c)
            text += isLit(glyph, c, r) ? '#' : '.';
        text += r < kGlyphRows - 1 ? " " : "";
    }
    return text;
}

const char kSpleenA[] = "..... .##.. #..#. #..#. ####. #..#. #..#. .....";
const char kSpleenG[] = "..... ..... .###. #..#. #..#. .##.. ...#. ###..";

struct FontCase
{
    std::string file;
    std::string a;
    std::string g;
};

const FontCase kInstalledFonts[] = {
    {kMisc + "5x7.pcf.gz", ".##.. #..#. #..#. ####. #..#. #..#. ..... .....",
     "..... ..... .###. #..#. .##.. #.... .###. ....."},
    {kMisc + "5x8.pcf.gz", "..... .##.. #..#. #..#. ####. #..#. #..#. .....",
     "..... ..... ..... .##.. #..#. .###. ...#. .##.."},
    {kMisc + "spleen-5x8.pcf.gz", kSpleenA, kSpleenG},
    {kConsole + "spleen-5x8.psfu.gz", kSpleenA, kSpleenG},
};

class CliImport : public CliTest
{
protected:
    /// Imports `file`; the font, with a failure when the import failed.
    FontModel imported(const std::string &file)
    {
        const CliRun result = run({"import", file, "-o", path("out.qgx")});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out + result.err, "");
        return loadFont(path("out.qgx"));
    }

    /// The installed spleen-5x8 console font, decompressed: PSF 2 with a Unicode table.
    std::string spleenPsf2()
    {
        std::string psf;
        std::string error;
        EXPECT_TRUE(gunzip(readFile(kConsole + "spleen-5x8.psfu.gz"), 1 << 20, psf, error));
        return psf;
    }
};

TEST_F(CliImport, InstalledFontsGiveTheirGlyphsAtTheirCodePoints)
{
    for (const FontCase &c : kInstalledFonts) {
        SCOPED_TRACE(c.file);
        const FontModel font = imported(c.file);
        EXPECT_EQ(picture(font.glyph('A')), c.a);
        EXPECT_EQ(picture(font.glyph('g')), c.g);
        EXPECT_EQ(font.Descriptions['A'], "A");
        EXPECT_EQ(font.Descriptions[0xE9], "\xC3\xA9"); // é in UTF-8
        EXPECT_EQ(font.Descriptions[0x0A], "");         // not printable
    }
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
    }
    const FontModel mapped = imported(path("v1table.psfu"));
    EXPECT_EQ(picture(mapped.glyph('B')), kSpleenA);
    EXPECT_EQ(picture(mapped.glyph(0xE9)), kSpleenG);
    EXPECT_EQ(mapped.glyph('A'), Glyph{}); // no glyph maps to U+0041 on its own
    EXPECT_EQ(mapped.Descriptions['A'], "");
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
