#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"

#include <ostream>
#include <string>
#include <string_view>

namespace quillgrid {

/**
 * The used positions of `font` (a lit pixel or a description) as text, for reading and for
 * diffs. One block per glyph, an empty line between blocks:
 *
 *     65 A            the decimal position, a space, the description (the bytes that
 *                     visibleText() quotes, a backslash before an x and the blanks at its
 *                     end written as \xNN a byte)
 *     .###.
 *     #...#           8 lines of 5 characters: '#' lit, '.' unlit
 *     ...
 *
 * After the last block, an empty line and one that counts the blocks, "# 42 glyphs" ("# 1
 * glyph"), so that a text cut short says so. Every line ends in a line feed; a font with no
 * used position gives the count line alone, "# 0 glyphs".
 */
std::string fontText(const FontModel &font);

/// Writes fontText() to `out` as it goes, never holding it whole.
void writeFontText(std::ostream &out, const FontModel &font);

/**
 * Reads the text fontText() writes, edited or not: blocks of a position line and 8 rows, in any
 * order, with blank lines between them (LF or CR LF line ends). Every \xNN in a description
 * is its byte; the description is then made one line (see oneLineDescription()). Refuses,
 * with its line, a first line that is no position 0 .. 255, a position that comes twice, a
 * row other than 5 of '#' and '.', and a text without a glyph. A count line must end the text
 * and give the number of glyphs read, or the text is refused; a text without one (as older
 * texts have none) is read, with an import note that it may be cut.
 */
Result<FontModel> readFontText(const std::string &text, const OptionValues &options);

/// True when `text` begins with a position line and a row, as fontText() writes it.
bool recognisesFontText(std::string_view text);

/// The text form as `show` prints it, and reads back.
FontFormat fontTextFormat();

} // namespace quillgrid
