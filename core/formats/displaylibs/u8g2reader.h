#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/importnotes.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// A u8g2 font read into a font model, and the glyphs of the Unicode part that no position
/// holds.
struct U8g2Font
{
    FontModel font;
    CodesLeftOut leftOut;
};

/**
 * Reads the bytes of a u8g2 font (see u8g2FontData() for its layout), as u8g2 finds and draws
 * its glyphs: position p (0 .. 255) gets the glyph that u8g2's search finds for code p, from
 * the glyph the header's offset of 'A' or 'a' names for codes from there on. Its box lands as
 * the BDF font it was made from places it, with the baseline under row 6: the box's left
 * column at its x offset, its bottom row y rows above the baseline; its pixels are the runs of
 * zeros and ones, each pair repeated while a 1 bit follows it. A position with a glyph is
 * described by its character. The glyphs of the Unicode part (codes from 256 on, after its
 * lookup table) are counted, not read.
 *
 * Every offset is checked. Refused, with a one-line reason: fewer bytes than the 23 of the
 * header, bit widths above 8, a glyph or the Unicode part reaching past the bytes, glyphs
 * without the end mark, an offset of 'A' or 'a' where no glyph starts, a glyph whose bits end
 * before its runs do or whose runs go past its box, and a glyph with a lit pixel outside the
 * 5 x 8 cell (named by its code and box).
 */
Result<U8g2Font> u8g2FontOf(const std::vector<std::uint8_t> &data);

/// True when a C text declares a u8g2 font (see declaresU8gFont()).
bool recognisesU8g2Font(std::string_view text);

/// The font of the C text's u8g2 font, `table` or the first: u8gFontBytes(), then
/// u8g2FontOf(); a note says how many glyphs of the Unicode part are left out.
Result<FontModel> readU8g2Font(const std::string &bytes, const OptionValues &options);

} // namespace quillgrid
