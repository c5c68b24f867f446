// The command line's exports are the writers' output for the same font and options.
#include "clirun.h"

#include "core/formats/asmsource.h"
#include "core/formats/bdffont.h"
#include "core/formats/csource.h"
#include "core/formats/fonttext.h"

#include <functional>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

/// Glyphs and descriptions at scattered positions, the last used one at 200, and comments
/// that the writers must treat with care.
FontModel scatteredFont()
{
    FontModel font;
    font.setGlyph(0, {0x01, 0x00, 0x00, 0x00, 0x80});
    font.Descriptions[1] = "described, blank";
    font.setGlyph(65, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.Descriptions[65] = "A";
    font.setGlyph(92, {0x02, 0x04, 0x08, 0x10, 0x20});
    font.Descriptions[92] = "\\";
    font.Descriptions[150] = "?\?/ \xE9";
    font.setGlyph(200, {0xFF, 0x00, 0xAB, 0x00, 0xFF});
    font.Descriptions[200] = "char201"; // not a BDF name: it would clash with position 201's
    return font;
}

FontModel counted(FontModel font, int count)
{
    font.GlyphCount = count;
    return font;
}

using Writer = std::function<std::string(const FontModel &)>;

Writer cWriter(int count, const std::string &name, const std::string &type,
               ByteLayout layout = ByteLayout::Columns)
{
    return [=](const FontModel &font) {
        std::ostringstream out;
        writeCSource(out, counted(font, count), {name, type, layout});
        return out.str();
    };
}

Writer asmWriter(int count, const std::string &name, AsmDirective directive, AsmNumbers numbers,
                 ByteLayout layout = ByteLayout::Columns)
{
    return [=](const FontModel &font) {
        std::ostringstream out;
        writeAsmSource(out, counted(font, count), {name, directive, numbers, layout});
        return out.str();
    };
}

struct ExportCase
{
    std::vector<std::string> arguments; ///< FONT is put after the first one or two
    Writer expected;
};

const ExportCase kCases[] = {
    {{"export", "c"}, cWriter(201, "fonts", "char")},
    {{"export", "c", "--name", "lcd", "--type", "const unsigned char", "--count", "3"},
     cWriter(3, "lcd", "const unsigned char")},
    {{"export", "c", "--count", "256", "--layout", "rows"},
     cWriter(256, "fonts", "char", ByteLayout::Rows)},
    {{"export", "c", "--layout", "columns", "--count", "1"}, cWriter(1, "fonts", "char")},
    {{"export", "asm"}, asmWriter(201, "fonts", AsmDirective::DotDb, AsmNumbers::HexSuffix)},
    {{"export", "asm", "--directive", "DB", "--numbers", "0x00", "--count", "256", "--name", ""},
     asmWriter(256, "", AsmDirective::Db, AsmNumbers::HexPrefix)},
    {{"export", "asm", "--directive", ".data", "--layout", "rows", "--count", "66"},
     asmWriter(66, "fonts", AsmDirective::DotData, AsmNumbers::HexSuffix, ByteLayout::Rows)},
    {{"export", "bdf"},
     [](const FontModel &font) {
         std::ostringstream out;
         writeBdfFont(out, font);
         return out.str();
     }},
    {{"show"}, [](const FontModel &font) { return fontText(font); }},
};

class CliExports : public CliTest
{
};

TEST_F(CliExports, EqualTheWritersOutputOnStandardOutputAndInAFile)
{
    const std::string font = saveFont(scatteredFont());
    for (const ExportCase &c : kCases) {
        std::vector<std::string> arguments = c.arguments;
        const std::size_t fontAt = arguments[0] == "export" ? 2 : 1;
        arguments.insert(arguments.begin() + std::ptrdiff_t(fontAt), font);
        const std::string expected = c.expected(scatteredFont());
        SCOPED_TRACE(testing::PrintToString(arguments));

        const CliRun toStdout = run(arguments);
        EXPECT_EQ(toStdout.status, 0) << toStdout.err;
        EXPECT_EQ(toStdout.out, expected);
        EXPECT_EQ(toStdout.err, "");

        if (arguments[0] == "show")
            continue;
        arguments.insert(arguments.end(), {"-o", path("out")});
        const CliRun toFile = run(arguments);
        EXPECT_EQ(toFile.status, 0) << toFile.err;
        EXPECT_EQ(toFile.out, "");
        EXPECT_EQ(readFile(path("out")), expected);
    }
}

TEST_F(CliExports, ShowPrintsOneBlockPerUsedGlyph)
{
    FontModel font;
    font.setGlyph(3, {0x01, 0x00, 0x00, 0x00, 0x80});
    font.Descriptions[3] = "corners";
    font.Descriptions[7] = "blank";
    // Controls that a terminal would obey (an escape sequence, a carriage return, OSC 52 to
    // write the clipboard) are shown as \xNN; other bytes stay.
    font.Descriptions[9] = "\x1B[2J\r\x1B]52;c;eA==\x07 \x7F\xC3\xA9\\";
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
    EXPECT_EQ(run({"show", saveFont(FontModel())}).out, "");
}

TEST_F(CliExports, RowLayoutCompilesToTheTransposedGlyphs)
{
    FontModel font = scatteredFont();
    for (int p = 0; p < 255; ++p)
        font.setGlyph(p, {std::uint8_t(p), std::uint8_t(p * 7), std::uint8_t(p * 13),
                          std::uint8_t(~p), std::uint8_t(p ^ 0x5A)});
    ASSERT_EQ(run({"export", "c", saveFont(font), "--layout", "rows", "--type",
                   "const unsigned char", "-o", path("fonts.h")})
                  .status,
              0);
    writeFile(mDir / "dump.c", "#include <stdio.h>\n"
                               "#include \"fonts.h\"\n"
                               "int main(void)\n"
                               "{\n"
                               "    fwrite(fonts, 1, sizeof fonts, stdout);\n"
                               "    return 0;\n"
                               "}\n");
    const std::string build = "cd " + shellQuoted(mDir.string()) + " && " + shellQuoted(GCC_PATH) +
                              " -Wall -Werror dump.c -o dump && ./dump >table.bin";
    ASSERT_EQ(std::system(build.c_str()), 0);

    const std::string table = readFile(mDir / "table.bin");
    ASSERT_EQ(table.size(), 255u * 8u); // positions 0 .. 254, the last one used
    for (int p = 0; p < 255; ++p) {
        const Glyph glyph = font.glyph(p);
        for (int r = 0; r < kGlyphRows; ++r) {
            unsigned expected = 0;
            for (int c = 0; c < kGlyphColumns; ++c)
                expected |= unsigned(isLit(glyph, c, r)) << (4 - c);
            EXPECT_EQ(std::uint8_t(table[std::size_t(p * 8 + r)]), expected)
                << "position " << p << " row " << r;
        }
    }
}

} // namespace
