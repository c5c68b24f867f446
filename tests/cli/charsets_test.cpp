// --charset on import, render and export: the character sets the C library's iconv knows.
#include "clirun.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

// The tests read these fonts from the system, so they must be installed at these paths.
const std::string k5x8 = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
const std::string kSpleen = "/usr/share/consolefonts/spleen-5x8.psfu.gz";

// Glyphs of 5x8.pcf.gz as FreeType draws them by their Unicode code points.
const char kBoxVertical[] = "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..";  // U+2502
// Eight rows from top to bottom, five columns each, with '#' for a set pixel: the form picture()
// returns, so the constants compare directly with its result.
const char kSmallA[] = "..... ..... ..... .###. #..#. #..#. .###. .....";       // U+0430
const char kSmallYu[] = "..... ..... ..... #.#.. ##.#. ##.#. #.#.. .....";      // U+044E
const char kSuperscript3[] = ".##.. ...#. .##.. ...#. .##.. ..... ..... ....."; // U+00B3

class CliCharsets : public CliTest
{
protected:
    // Runs import with `options` appended and reads the result back. The output name is fixed, so
    // a later call replaces the font of an earlier one, and commands run afterwards can use
    // imported.qgx by name. The status check is an EXPECT because a fatal assertion cannot stand
    // in a function that returns a value.
    FontModel imported(const std::string &font, const std::vector<std::string> &options)
    {
        std::vector<std::string> arguments = {"import", font, "-o", path("imported.qgx")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        return loadFont(path("imported.qgx"));
    }
};

TEST_F(CliCharsets, ImportPutsEachPositionsCharacterOfTheSet)
{
    struct Case
    {
        std::string font;
        std::string charset;
        int position;
        std::string glyph;
        std::string description;
    };
    // The same position of the same font appears under two sets: 0xB3 is U+00B3 in Latin-1 but
    // U+2502 in CP437, so an import that ignored --charset would fail one of the two rows.
    const std::vector<Case> cases = {
        {k5x8, "latin1", 0xB3, kSuperscript3, "\xC2\xB3"},
        {k5x8, "cp437", 0xB3, kBoxVertical, "\xE2\x94\x82"},
        {k5x8, "koi8-r", 0xC0, kSmallYu, "\xD1\x8E"},
        {k5x8, "koi8-r", 0xC1, kSmallA, "\xD0\xB0"},
        // ISO 8859-11 leaves 0xDB undefined: blank, though Latin-1's Û is in the font.
        {k5x8, "iso8859-11", 0xDB, picture(Glyph{}), ""},
        // A PSF with a Unicode table.
        {kSpleen, "koi8-r", 0xC1, "..... ..... .##.. ...#. .###. #..#. .###. .....", "\xD0\xB0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.font + " --charset " + c.charset + " " + std::to_string(c.position));
        const FontModel font = imported(c.font, {"--charset", c.charset});
        EXPECT_EQ(picture(font.glyph(c.position)), c.glyph);
        // The import also stores the character itself, in UTF-8, as the description; where the set
        // has no character the description stays empty.
        EXPECT_EQ(font.Descriptions[std::size_t(c.position)], c.description);
    }
}

TEST_F(CliCharsets, RenderDrawsATextThroughTheSet)
{
    imported(k5x8, {"--charset", "koi8-r"});
    const FontModel font = loadFont(path("imported.qgx"));
    // Pins down that position 0xF0 holds the Cyrillic letter before two pictures are compared,
    // since two blank pictures would match as well.
    ASSERT_EQ(picture(font.glyph(0xF0)), "..... ####. #..#. #..#. #..#. #..#. #..#. .....");

    // "Привет" is F0 D2 C9 D7 C5 D4 in KOI8-R: the Latin-1 text "ðÒÉ×ÅÔ".
    const CliRun cyrillic =
        run({"render", path("imported.qgx"), "-o", path("cyrillic.png"), "--text",
             "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "--charset", "koi8-r"});
    ASSERT_EQ(cyrillic.status, 0) << cyrillic.err;
    // Without --charset a character stands for the position equal to its code point: U+00F0 gives
    // 0xF0 and U+00D2 gives 0xD2, the positions the first run reached through KOI8-R.
    const CliRun latin = run({"render", path("imported.qgx"), "-o", path("latin.png"), "--text",
                              "\xC3\xB0\xC3\x92\xC3\x89\xC3\x97\xC3\x85\xC3\x94"});
    ASSERT_EQ(latin.status, 0) << latin.err;
    EXPECT_EQ(readFile(path("cyrillic.png")), readFile(path("latin.png")));

    // The wording depends on the set: Latin-1 ends at U+00FF, so its message speaks of the range,
    // while CP437 has characters beyond that and is named instead.
    const std::pair<std::string, std::string> refused[] = {
        {"latin1",
         "quillgrid-cli: --text: character U+041F is beyond U+00FF and has no position\n"},
        {"cp437", "quillgrid-cli: --text: character U+041F has no position in cp437\n"},
    };
    for (const auto &[charset, message] : refused) {
        const CliRun result = run({"render", path("imported.qgx"), "-o", path("out.png"), "--text",
                                   "\xD0\x9F", "--charset", charset});
        EXPECT_EQ(result.status, 2);
        // A usage error goes on with a hint on the next line, so the comparison stops after the
        // first line feed.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), message);
        EXPECT_FALSE(fs::exists(path("out.png")));
    }
}

TEST_F(CliCharsets, AnUnknownSetIsAUsageErrorThatListsTheSets)
{
    const std::string font = saveFont(FontModel{});
    // The first list spells out its type because the element type of the outer braces cannot be
    // deduced from nested braces alone.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"import", k5x8, "-o", path("out")},
          {"render", font, "-o", path("out"), "--text", "A"},
          {"export", "bdf", font, "-o", path("out")}}) {
        // A name must match whole and in lower case: a mere prefix, a part number that ISO 8859
        // lacks and an upper-case spelling are refused alike.
        for (const char *name : {"koi8", "iso8859-12", "KOI8-R"}) {
            std::vector<std::string> withCharset = arguments;
            withCharset.insert(withCharset.end(), {"--charset", name});
            SCOPED_TRACE(testing::PrintToString(withCharset));
            const CliRun result = run(withCharset);
            EXPECT_EQ(result.status, 2);
            EXPECT_NE(result.err.find("latin1,cp437,cp850,"), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("iso8859-16,koi8-r,koi8-u"), std::string::npos);
            EXPECT_FALSE(fs::exists(path("out")));
        }
    }
}

/// A font file opened by FreeType in the charmap it offers, at its first size.
struct FreeTypeFont
{
    explicit FreeTypeFont(const std::string &file)
    {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.c_str(), 0, &face) != 0)
            return;
        const char *encoding = nullptr;
        const char *registry = nullptr;
        // FreeType hands back the encoding before the registry and keeps ownership of both
        // strings, so they are copied, in the opposite order: "KOI8" and "R" become "KOI8-R".
        if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0)
            charset = std::string(registry) + '-' + encoding;
        // With a single charmap, glyph() looks codes up in the font's own encoding. An empty
        // charset is the sign that one of these steps failed.
        if (face->num_charmaps != 1 || FT_Set_Charmap(face, face->charmaps[0]) != 0 ||
            FT_Select_Size(face, 0) != 0)
            charset.clear();
    }
    // The face goes first, because FT_Done_FreeType also destroys the faces still open in the
    // library. The null checks serve a constructor that returned early.
    ~FreeTypeFont()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    /// The glyph FreeType draws for `code`, as picture() draws ours, its top row 7 pixels
    /// above the baseline; "missing" when the charmap lacks the code.
    std::string glyph(FT_ULong code) const
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 is FreeType's missing glyph. Monochrome rendering packs one bit per pixel, which
        // the loops below rely on.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return "missing";
        const FT_Bitmap &bitmap = face->glyph->bitmap;
        Glyph cell{};
        for (int y = 0; y < int(bitmap.rows); ++y) {
            // bitmap_top counts upwards from the baseline and rows count downwards, hence the
            // subtraction: a bitmap_top of 4 puts the first bitmap row into row 3.
            const int row = 7 - face->glyph->bitmap_top + y;
            for (int x = 0; x < int(bitmap.width); ++x) {
                const int column = face->glyph->bitmap_left + x;
                // The leftmost pixel is the highest bit of its byte, so x = 2 is read with a shift
                // of 5. The cell is stored by columns, with bit 0 as the top row; pixels outside
                // it are dropped.
                if ((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1 && row >= 0 &&
                    row < kGlyphRows && column >= 0 && column < kGlyphColumns)
                    cell[std::size_t(column)] |= std::uint8_t(1U << row);
            }
        }
        return picture(cell);
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    /// "KOI8-R", or "" when the font did not open with one charmap.
    std::string charset;
};

TEST_F(CliCharsets, ExportBdfNamesTheSetAndItsCodesForFreeTypeAndBdftopcf)
{
    imported(k5x8, {"--charset", "koi8-r"});
    ASSERT_EQ(
        run({"export", "bdf", path("imported.qgx"), "-o", path("koi8.bdf"), "--charset", "koi8-r"})
            .status,
        0);
    // Requires bdftopcf on the path; a BDF file it rejects gives a non-zero status and ends the
    // test.
    ASSERT_EQ(std::system(("bdftopcf -o " + shellQuoted(path("koi8.pcf")) + ' ' +
                           shellQuoted(path("koi8.bdf")))
                              .c_str()),
              0);
    for (const char *file : {"koi8.bdf", "koi8.pcf"}) {
        SCOPED_TRACE(file);
        const FreeTypeFont read(path(file));
        EXPECT_EQ(read.charset, "KOI8-R");
        EXPECT_EQ(read.glyph(0xC1), kSmallA);
        EXPECT_EQ(read.glyph(0xC0), kSmallYu);
        // The charmap holds KOI8-R codes, so the Unicode code point of the letter found at 0xC1
        // leads to no glyph.
        EXPECT_EQ(read.glyph(0x430), "missing");
    }

    // CP1252 has no character at 0x81: the glyph stays in the file, unencoded.
    FontModel font;
    font.setGlyph(0x80, {0x14, 0x3E, 0x55, 0x41, 0x22}); // €
    font.setGlyph(0x81, {0x1F, 0x11, 0x11, 0x11, 0x1F});
    saveFont(font);
    ASSERT_EQ(
        run({"export", "bdf", path("font.qgx"), "-o", path("cp1252.bdf"), "--charset", "cp1252"})
            .status,
        0);
    const std::string bdf = readFile(path("cp1252.bdf"));
    EXPECT_NE(bdf.find("\nSTARTCHAR char128\nENCODING 128\n"), std::string::npos);
    // BDF marks a glyph without a code by -1; its name still carries the position, so 0x81 remains
    // recognisable as char129.
    EXPECT_NE(bdf.find("\nSTARTCHAR char129\nENCODING -1\n"), std::string::npos);
    ASSERT_EQ(std::system(("bdftopcf -o " + shellQuoted(path("cp1252.pcf")) + ' ' +
                           shellQuoted(path("cp1252.bdf")))
                              .c_str()),
              0);
    for (const char *file : {"cp1252.bdf", "cp1252.pcf"}) {
        SCOPED_TRACE(file);
        const FreeTypeFont read(path(file));
        EXPECT_EQ(read.charset, "MICROSOFT-CP1252");
        EXPECT_EQ(read.glyph(0x80), "..##. .#..# ###.. .#... ###.. .#..# ..##. .....");
        EXPECT_EQ(read.glyph(0x81), "missing");
    }
}

} // namespace
