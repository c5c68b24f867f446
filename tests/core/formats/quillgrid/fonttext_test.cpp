#include "core/formats/quillgrid/fonttext.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

using namespace quillgrid;

namespace {

TEST(FontText, WritesTheTwoGlyphExampleByteForByte)
{
    EXPECT_EQ(fontText(test::twoGlyphFont()), test::expectedText("example.txt"));
}

} // namespace
