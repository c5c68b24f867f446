#include "core/formats/fontfiles/bdffont.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillgrid;

namespace {

TEST(BdfFont, WritesTheTwoGlyphExampleByteForByte)
{
    // The header whole, bounding box included: FreeType reads a font with a wrong one. Spaced
    // proportionally, the blank glyph advances 3 and the font is of spacing P, 4.5 wide.
    const Charset latin1 = Charset::named("latin1").value();
    const struct
    {
        Spacing spacing;
        const char *expected;
    } cases[] = {
        {Spacing::Fixed, "example.bdf"},
        {Spacing::Proportional, "example-proportional.bdf"},
    };
    for (const auto &c : cases) {
        std::ostringstream out;
        EXPECT_TRUE(writeBdfFont(out, test::twoGlyphFont(), latin1, {0, 255}, c.spacing));
        EXPECT_EQ(out.str(), test::expectedText(c.expected));
    }
}

TEST(BdfFont, AProportionalFontIsOfSpacingPAndItsRoundedMeanAdvance)
{
    // Advances 2 (an 'i'), 6 and 3 (a blank): 11 / 3 pixels, 36.7 tenths.
    FontModel font;
    font.setGlyph('i', {0x00, 0x00, 0x7D, 0x00, 0x00});
    font.setGlyph('W', {0x3F, 0x40, 0x38, 0x40, 0x3F});
    font.Descriptions[' '] = "space";
    std::ostringstream out;
    EXPECT_TRUE(
        writeBdfFont(out, font, Charset::named("latin1").value(), {0, 255}, Spacing::Proportional));
    const std::string text = out.str();
    for (const char *line : {"FONT -Quillgrid-Fonts-Medium-R-Normal--8-80-72-72-P-37-ISO8859-1\n",
                             "SPACING \"P\"\n", "AVERAGE_WIDTH 37\n",
                             // The 'i' from its one lit column.
                             "DWIDTH 2 0\nBBX 3 8 0 -1\nBITMAP\n80\n00\n80\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

} // namespace
