#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/formats/spacingoption.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillgrid {

/**
 * The bytes of a u8g2 font of positions range.first .. range.last, laid out as u8g2's font
 * converter (bdfconv, build mode 0) lays out a font whose glyphs are 5 x 8 cells with the
 * baseline under row 6:
 *
 *     0        glyph count (of the range, modulo 256)
 *     1        bounding box mode: 0
 *     2, 3     bits of a run of 0 pixels, of a run of 1 pixels
 *     4 .. 8   bits of a glyph's width, height, x offset, y offset and advance
 *     9 .. 12  font bounding box: width, height, x and y offset (signed)
 *     13 .. 16 ascent of 'A' (else of '1'), descent of 'g', ascent and descent of '('
 *     17 .. 22 offsets of glyph 'A', glyph 'a' and the Unicode part from byte 23 (high first)
 *     23 ..    per glyph: code, size in bytes, then bits from the least significant one on:
 *              width, height, x, y, advance (signed ones plus 2^(bits - 1)), and the box's
 *              pixels, rows top down, as runs "zeros, ones, repeat bits" ended by a 0 bit
 *     then     0 0 (end of the glyphs 0 .. 255), a Unicode lookup table of one entry
 *              (0 4 FF FF) and 0 0 (end of the Unicode glyphs: there are none)
 *
 * A glyph's box is its lit pixels' box: x from the cell's left edge, y from the baseline up
 * to the box's bottom row. A blank glyph has width and height 0 at x 0, y 7, the top of the
 * cell, as the converter reduces a blank cell. Each glyph's advance, and the shift of its x,
 * are glyphSpacing()'s (fixed: 6 pixels, no shift), the advance field as wide as the widest
 * needs. The metrics glyphs 'A', '1', 'g' and '(' are looked up among the font's used
 * positions, in range or not; one that is missing counts as the converter counts it. The run
 * widths are the pair (2 .. 8, 2 .. 6) that makes the glyphs shortest, the first one of equal ones.
 */
std::vector<std::uint8_t> u8g2FontData(const FontModel &font, PositionRange range,
                                       Spacing spacing = Spacing::Fixed);

/**
 * A font's bytes as the converter writes them into C, one string of 32 bytes a line:
 *
 *     const uint8_t NAME[N] SECTION("NAME") =
 *       "...";
 *
 * Bytes below 32, from 127 on, '"', '\\' and the digits are octal escapes, so that no escape
 * runs into the next byte; a '?' after a '?' is one too, so that trigraphs stay off. A last
 * zero byte is left to the string's terminating zero, which N counts.
 */
std::string u8g2FontSource(const std::vector<std::uint8_t> &data, const std::string &name,
                           const std::string &section);

/// The u8g2 export as the command line names it ("u8g2") and takes its options.
FontFormat u8g2Format();

} // namespace quillgrid
