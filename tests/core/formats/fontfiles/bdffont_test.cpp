#include "core/formats/fontfiles/bdffont.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillgrid;

namespace {

TEST(BdfFont, WritesTheTwoGlyphExampleByteForByte)
{
    // The header whole, bounding box included: FreeType reads a font with a wrong one.
    std::ostringstream out;
    EXPECT_TRUE(writeBdfFont(out, test::twoGlyphFont()));
    EXPECT_EQ(out.str(), test::expectedText("example.bdf"));
}

} // namespace
