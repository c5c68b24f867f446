#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/formats/spacingoption.h"
#include "core/model/charset.h"
#include "core/model/fontmodel.h"

#include <ostream>
#include <string>

namespace quillgrid {

/**
 * Writes the used positions of `font` (a lit pixel or a description) within `range` as a BDF
 * 2.1 font:
 *
 *     STARTFONT 2.1
 *     FONT -Quillgrid-Fonts-Medium-R-Normal--8-80-72-72-C-60-ISO8859-1
 *     ...                                   ascent 7, descent 1, the set's X registry and
 *                                           encoding (ISO8859-1, KOI8-R, IBM-CP437 ...)
 *     STARTCHAR A                           or char65
 *     ENCODING 65                           the position, the character's code in the set;
 *                                           -1 where the set holds no character
 *     SWIDTH 750 0
 *     DWIDTH 6 0                            five columns and the blank one between characters
 *     BBX 5 8 0 -1
 *     BITMAP
 *     70                                    row 0: bit 7 is column 0, bit 3 column 4
 *     ...                                   rows 1 .. 7
 *     ENDCHAR
 *
 * A glyph is named by its description when that is 1 to 14 characters of [A-Za-z0-9._-],
 * is not the name of an earlier glyph and cannot be mistaken for another position's
 * default name; otherwise "char" and the decimal position.
 *
 * Proportional spacing (glyphSpacing()) makes SPACING "P" (and P in the name, with the mean
 * advance in tenths of a pixel as the average width), each glyph's DWIDTH its advance (SWIDTH
 * in proportion), and its BBX and rows start at its first lit column: BBX 3 8 0 -1 for a '.'
 * in column 2. `comments` (lines ended by a line feed, each opening "COMMENT ") follow
 * STARTFONT. Returns false when the stream failed.
 */
bool writeBdfFont(std::ostream &out, const FontModel &font, const Charset &charset,
                  PositionRange range = {0, kLastPosition}, Spacing spacing = Spacing::Fixed,
                  const std::string &comments = {});

/// The same in Latin-1, of all positions.
bool writeBdfFont(std::ostream &out, const FontModel &font);

/// BDF: written as above, for `export`, where a font without a used position in the range of
/// options "first" and "last" (default all) is refused; read through FreeType, for `import`.
/// Both take option "charset"; the export also "spacing".
FontFormat bdfFormat();

} // namespace quillgrid
