/*
 * Checks the state of a font being edited: one run of glyph bytes, a description per position, the
 * current position and a count of glyphs. setGlyph and glyph address the bytes by position, while
 * stepUp and stepDown move the position and let the count grow.
 */
#include "core/model/fontmodel.h"

#include <gtest/gtest.h>

using namespace quillgrid;

namespace {

TEST(FontModel, StartsBlankAtPositionZeroWithOneGlyphCounted)
{
    const FontModel model;
    // 256 positions of five bytes each.
    EXPECT_EQ(model.GlyphTable.size(), 1280u);
    for (std::uint8_t byte : model.GlyphTable)
        EXPECT_EQ(byte, 0);
    EXPECT_EQ(model.Descriptions.size(), 256u);
    for (const std::string &description : model.Descriptions)
        EXPECT_TRUE(description.empty());
    EXPECT_EQ(model.CurrentPosition, 0);
    EXPECT_EQ(model.GlyphCount, 1);
    EXPECT_EQ(model.SavedFlag, 1);
}

TEST(FontModel, GlyphsSitFiveBytesApartInOneRun)
{
    FontModel model;
    model.setGlyph(1, {1, 2, 3, 4, 5});
    model.setGlyph(255, {6, 7, 8, 9, 10});
    // Position p owns bytes 5p to 5p+4, so position 255 runs from 1275 to 1279, the last byte of
    // the table.
    EXPECT_EQ(model.GlyphTable[5], 1);
    EXPECT_EQ(model.GlyphTable[9], 5);
    EXPECT_EQ(model.GlyphTable[1275], 6);
    EXPECT_EQ(model.GlyphTable[1279], 10);
    EXPECT_EQ(model.glyph(1), (Glyph{1, 2, 3, 4, 5}));
    EXPECT_EQ(model.glyph(0), (Glyph{}));
}

TEST(FontModel, StepsCountOnlyNewPositionsForward)
{
    FontModel model;
    struct Step
    {
        bool up;
        int position;
        int count;
    };
    // The count is the highest position reached plus one: stepping down, or up again to position
    // 1, leaves it at 3.
    const Step steps[] = {{false, 0, 1}, {true, 1, 2},  {true, 2, 3},
                          {false, 1, 3}, {false, 0, 3}, {true, 1, 3}};
    for (const Step &step : steps) {
        step.up ? model.stepUp() : model.stepDown();
        EXPECT_EQ(model.CurrentPosition, step.position);
        EXPECT_EQ(model.GlyphCount, step.count);
    }
}

TEST(FontModel, StepsStopAtTheLastPositionWithAllGlyphsCounted)
{
    FontModel model;
    // More steps than there are positions, so the surplus ones must change nothing.
    for (int i = 0; i < 300; ++i)
        model.stepUp();
    EXPECT_EQ(model.CurrentPosition, 255);
    EXPECT_EQ(model.GlyphCount, 256);
    for (int i = 0; i < 300; ++i)
        model.stepDown();
    EXPECT_EQ(model.CurrentPosition, 0);
    EXPECT_EQ(model.GlyphCount, 256);
}

} // namespace
