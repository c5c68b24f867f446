/*
 * Checks six glyph transforms, each a function from one glyph to a new one, against fixed results,
 * then in opposite pairs and in full turns. Shifts wrap around the edges, so no pixel is lost and
 * a blank or full glyph comes back unchanged.
 */
#include "core/model/glyphtransform.h"

#include <gtest/gtest.h>

using namespace quillgrid;

namespace {

// An asymmetric glyph with lit pixels in the top row, the bottom row and both edge columns.
const Glyph kSample{0x81, 0x03, 0x00, 0x40, 0xF0};

struct TransformCase
{
    const char *name;
    // A plain function pointer, so each transform listed must have exactly this signature.
    Glyph (*transform)(const Glyph &);
    Glyph expected;
};

class GlyphTransform : public testing::TestWithParam<TransformCase>
{
};

TEST_P(GlyphTransform, MovesEveryPixelAndLosesNone)
{
    EXPECT_EQ(GetParam().transform(kSample), GetParam().expected);
    EXPECT_EQ(GetParam().transform(Glyph{}), Glyph{});
    const Glyph full{255, 255, 255, 255, 255};
    EXPECT_EQ(GetParam().transform(full), full);
}

// Rows are bits, so shifting up rotates each byte right: 0x81 becomes 0xC0, bit 0 wrapping to bit
// 7. Flipping vertically reverses the bits, 0x03 to 0xC0; the horizontal transforms only reorder
// the bytes.
INSTANTIATE_TEST_SUITE_P(
    Transforms, GlyphTransform,
    testing::Values(
        // The top row (bit 0) wraps to the bottom and the bottom row to the top.
        TransformCase{"ShiftUp", shiftUp, {0xC0, 0x81, 0x00, 0x20, 0x78}},
        TransformCase{"ShiftDown", shiftDown, {0x03, 0x06, 0x00, 0x80, 0xE1}},
        TransformCase{"ShiftLeft", shiftLeft, {0x03, 0x00, 0x40, 0xF0, 0x81}},
        TransformCase{"ShiftRight", shiftRight, {0xF0, 0x81, 0x03, 0x00, 0x40}},
        TransformCase{"FlipHorizontally", flipHorizontally, {0xF0, 0x40, 0x00, 0x03, 0x81}},
        TransformCase{"FlipVertically", flipVertically, {0x81, 0xC0, 0x00, 0x02, 0x0F}}),
    [](const testing::TestParamInfo<TransformCase> &info) { return info.param.name; });

TEST(GlyphTransform, OppositesUndoEachOtherAndFullTurnsComeBack)
{
    EXPECT_EQ(shiftDown(shiftUp(kSample)), kSample);
    EXPECT_EQ(shiftRight(shiftLeft(kSample)), kSample);
    EXPECT_EQ(flipHorizontally(flipHorizontally(kSample)), kSample);
    EXPECT_EQ(flipVertically(flipVertically(kSample)), kSample);

    // Eight shifts up take every row through all eight places; the sideways loop then goes on from
    // that result.
    Glyph moved = kSample;
    for (int i = 0; i < kGlyphRows; ++i)
        moved = shiftUp(moved);
    EXPECT_EQ(moved, kSample);
    for (int i = 0; i < kGlyphColumns; ++i)
        moved = shiftRight(moved);
    EXPECT_EQ(moved, kSample);
}

} // namespace
