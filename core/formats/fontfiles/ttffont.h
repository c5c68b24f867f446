#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/spacingoption.h"
#include "core/model/charset.h"
#include "core/model/fontmodel.h"

#include <string>

namespace quillgrid {

/**
 * A TrueType font of the used positions (a lit pixel or a description) of `font`, drawn in
 * pixels: 1024 units per em, each font pixel a square of 128 units, so that at 8 pixels per em
 * one font pixel is one screen pixel.
 *
 *     y = 896  +-----------+        row 0 (ascent: 7 rows above the baseline)
 *              |  5 x 8    |
 *     y = 0    +-----------+ ...    baseline, under row 6
 *     y = -128 +-----------+        row 7 (descent: 1 row)
 *              x = 0      640   768 advance: five columns and the blank one
 *
 * Each row's run of lit pixels is one clockwise rectangle of on-curve points. Glyph 0 is
 * .notdef (a hollow box), then the used positions in order; a described blank position is a
 * glyph without contours (a space). The cmap (format 4, Windows Unicode BMP) maps each used
 * position's character in `charset` to its glyph, the first position holding a character
 * winning; a position without a character keeps an unmapped glyph. Glyphs are named
 * "uniXXXX" by that character, "charN" by the position otherwise. A `prep` program turns on
 * dropout control, and also makes FreeType hint with the font's own (empty) instructions
 * rather than its autohinter.
 *
 * Proportional spacing (glyphSpacing()) moves each glyph's outline left by its first lit
 * column and gives it its own advance; hhea's advanceWidthMax and OS/2's xAvgCharWidth follow
 * the advances, and post and PANOSE no longer say the font is monospaced.
 */
std::string ttfFont(const FontModel &font, const Charset &charset, const std::string &family,
                    Spacing spacing = Spacing::Fixed);

/// Whether `family` may name a TrueType font: 1 to 63 printable ASCII characters (space to ~)
/// with a letter or a digit among them.
Result<void> checkTtfFamilyName(const std::string &family);

/// TrueType: written as above for `export`, with options "name" (the family name), "charset"
/// and "spacing".
FontFormat ttfFormat();

} // namespace quillgrid
