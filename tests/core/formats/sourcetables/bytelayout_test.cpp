// The row layout: eight bytes per glyph line, written as the column layout writes its five.
#include "core/formats/sourcetables/asmsource.h"
#include "core/formats/sourcetables/bytelayout.h"
#include "core/formats/sourcetables/csource.h"

#include "exportfixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillgrid;
using quillgrid::test::splitLines;

namespace {

/// 7E 11 11 11 7E, an "A":  .###. / #...# x3 / ##### / #...# x2 / .....
FontModel letterFont()
{
    // Glyph 0 is blank and already described as "A"; glyph 1 holds the letter and gets its
    // description here, so both lines end in the same comment.
    FontModel font = test::twoGlyphFont();
    font.Descriptions[1] = "A";
    return font;
}

TEST(ByteLayout, RowsAreTopDownWithTheLeftmostPixelInBit4)
{
    const Glyph letter = {0x7E, 0x11, 0x11, 0x11, 0x7E};
    // Row r collects bit r of the five column bytes, the first column going to bit 4. Row 0 finds
    // its bit in the three 0x11 columns only, giving 01110 or 0x0E; row 4 finds it in all five,
    // giving 0x1F.
    EXPECT_EQ(glyphBytes(letter, ByteLayout::Rows),
              (std::vector<std::uint8_t>{0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00}));
    // Opposite corners show a mirrored result, which the symmetric "A" would hide: bit 0 of the
    // first column becomes 0x10 in row 0, bit 7 of the last becomes 0x01 in row 7.
    EXPECT_EQ(glyphBytes({0x01, 0, 0, 0, 0x80}, ByteLayout::Rows),
              (std::vector<std::uint8_t>{0x10, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(glyphBytes(letter, ByteLayout::Columns),
              (std::vector<std::uint8_t>(letter.begin(), letter.end())));
}

TEST(ByteLayout, RowLinesOfBothWritersKeepTheirSeparatorsAndComments)
{
    std::ostringstream c;
    writeCSource(c, letterFont(), {"fonts", "char", ByteLayout::Rows});
    const std::vector<std::string> cLines = splitLines(c.str());
    EXPECT_EQ(cLines[4], "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // A");
    EXPECT_EQ(cLines[5], "0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00};// A");

    std::ostringstream assembler;
    writeAsmSource(assembler, letterFont(),
                   {"fonts", AsmDirective::Db, AsmNumbers::HexPrefix, ByteLayout::Rows});
    const std::vector<std::string> asmLines = splitLines(assembler.str());
    EXPECT_EQ(asmLines[5], "DB 0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00  ; A");
    // The eight bytes of a glyph stay on one line.
    EXPECT_EQ(asmLines.size(), 6u);
}

} // namespace
