#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"

#include <ostream>
#include <string>

namespace quillgrid {

/**
 * The used positions of `font` (a lit pixel or a description) as text, for reading and for
 * diffs. One block per glyph, an empty line between blocks:
 *
 *     65 A            the decimal position, a space, the description (its C0 controls
 *                     and DEL written as \xNN)
 *     .###.
 *     #...#           8 lines of 5 characters: '#' lit, '.' unlit
 *     ...
 *
 * Every line ends in a line feed; a font with no used position gives an empty text.
 */
std::string fontText(const FontModel &font);

/// Writes fontText() to `out` as it goes, never holding it whole.
void writeFontText(std::ostream &out, const FontModel &font);

/// The text form as `show` prints it.
FontFormat fontTextFormat();

} // namespace quillgrid
