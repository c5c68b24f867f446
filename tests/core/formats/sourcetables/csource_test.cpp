#include "core/formats/sourcetables/csource.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillgrid;
using quillgrid::test::splitLines;

namespace {

std::string cText(const FontModel &font, const std::string &name = "fonts",
                  const std::string &type = "char")
{
    std::ostringstream out;
    EXPECT_TRUE(writeCSource(out, font, {name, type}));
    return out.str();
}

TEST(CSource, WritesTheTwoGlyphExampleByteForByte)
{
    EXPECT_EQ(cText(test::twoGlyphFont()), test::expectedText("example.h"));
}

TEST(CSource, FileNameIsFontsWithTheExtension)
{
    EXPECT_EQ(tableFileName(".h"), "fonts.h");
    EXPECT_EQ(tableFileName(".c"), "fonts.c");
}

TEST(CSource, NameAndTypeGoIntoTheDeclarationLineOnly)
{
    const FontModel font = test::twoGlyphFont();
    struct Case
    {
        std::string name, type, declaration;
    };
    // The line is the type, a space, the name and " [] = {". With both empty, two spaces are left
    // before the bracket. In the last case the name keeps its own blanks, so two spaces stand on
    // each side of x.
    const Case cases[] = {
        {"lcd_font", "const unsigned char", "const unsigned char lcd_font [] = {"},
        {"", "", "  [] = {"},
        {" x ", "\xE9", "\xE9  x  [] = {"},
    };
    for (const Case &c : cases) {
        const std::vector<std::string> lines = splitLines(cText(font, c.name, c.type));
        EXPECT_EQ(lines[3], c.declaration);
        EXPECT_EQ(lines[4], "0x00, 0x00, 0x00, 0x00, 0x00, // A");
    }
}

TEST(CSource, TheFormatsWriterTakesOnlyCWordsForTheType)
{
    // The dialog writes what it is given; the format, for every other caller, refuses the rest.
    FontModel font = test::twoGlyphFont();
    font.GlyphCount = 2;
    const Result<std::string> taken = cSourceFormat().write(font, {{"type", "const uint8_t"}});
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_NE(taken.value().find("const uint8_t fonts [] = {"), std::string::npos);
    EXPECT_EQ(cSourceFormat().write(font, {{"type", "char /*"}}).error(),
              "The type must be 1 to 8 words separated by single spaces, each a C keyword or "
              "identifier");
}

TEST(CSource, OneGlyphIsOneLineClosingTheTable)
{
    FontModel font;
    font.setGlyph(0, {0x01, 0x23, 0x45, 0x67, 0xFF});
    font.Descriptions[0] = "one";
    const std::vector<std::string> lines = splitLines(cText(font));
    // Four lines up to the declaration, one glyph, and the empty string that splitLines gives
    // after the final line end. As both first and last glyph, it takes the closing brace where a
    // comma would stand.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "0x01, 0x23, 0x45, 0x67, 0xFF};// one");
    EXPECT_EQ(lines[5], "");
}

TEST(CSource, WritesOnlyTheCountedGlyphs)
{
    FontModel font;
    // The cast keeps k modulo 256, so a glyph's bytes tell its place. Glyph 51 starts at byte 255
    // and runs from 0xFF over to 0x00; glyph 255 starts at byte 1275, which is 1275 - 1024 = 251
    // or 0xFB.
    for (int k = 0; k < int(font.GlyphTable.size()); ++k)
        font.GlyphTable[std::size_t(k)] = std::uint8_t(k);
    for (int g = 0; g < kGlyphPositions; ++g)
        font.Descriptions[std::size_t(g)] = "glyph " + std::to_string(g);

    font.GlyphCount = 3;
    std::vector<std::string> lines = splitLines(cText(font));
    ASSERT_EQ(lines.size(), 4u + 3u + 1u);
    EXPECT_EQ(lines[5], "0x05, 0x06, 0x07, 0x08, 0x09, // glyph 1");
    EXPECT_EQ(lines[6], "0x0A, 0x0B, 0x0C, 0x0D, 0x0E};// glyph 2");

    font.GlyphCount = 256;
    lines = splitLines(cText(font));
    ASSERT_EQ(lines.size(), 4u + 256u + 1u);
    EXPECT_EQ(lines[4 + 51], "0xFF, 0x00, 0x01, 0x02, 0x03, // glyph 51");
    EXPECT_EQ(lines[4 + 255], "0xFB, 0xFC, 0xFD, 0xFE, 0xFF};// glyph 255");
    EXPECT_EQ(lines.back(), "");
}

TEST(CSource, DescriptionsAreCopiedUnlessTheyWouldSpliceTheNextLine)
{
    FontModel font;
    font.GlyphCount = 5;
    font.Descriptions[0] = "";
    font.Descriptions[1] = "*/ /* \"'\xE9\xFF";
    font.Descriptions[2] = "back\\";
    // Written with \? so that this source file holds no trigraph itself. The guarding dot goes
    // right after the slash, before the trailing blank.
    font.Descriptions[3] = "?\?/ ";
    const std::vector<std::string> lines = splitLines(cText(font));
    EXPECT_EQ(lines[4], "0x00, 0x00, 0x00, 0x00, 0x00, // ");
    EXPECT_EQ(lines[5], "0x00, 0x00, 0x00, 0x00, 0x00, // */ /* \"'\xE9\xFF");
    EXPECT_EQ(lines[6], "0x00, 0x00, 0x00, 0x00, 0x00, // back\\.");
    EXPECT_EQ(lines[7], "0x00, 0x00, 0x00, 0x00, 0x00, // ?\?/. ");
    EXPECT_EQ(lines[8], "0x00, 0x00, 0x00, 0x00, 0x00};// ");
}

} // namespace
