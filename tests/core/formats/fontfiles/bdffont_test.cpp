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

} // namespace
