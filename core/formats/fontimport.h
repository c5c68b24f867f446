#pragma once

#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>

namespace quillgrid {

/**
 * Builds a font from the bytes of an existing bitmap font: BDF or PCF (gzip-compressed too)
 * through FreeType, PSF 1 or 2 (gzip-compressed too) through our own reader.
 *
 * Position p (0 .. 254, what a font file holds) gets the font's glyph for code point p,
 * read as Latin-1; a PSF font without a Unicode table gives its glyph p. A position that
 * gets a glyph is described by its character in UTF-8 when that is printable. Glyphs are
 * aligned on the font's ascent: row 0 is the top of the cell, and every lit pixel must fall
 * into columns 0 .. 4 and rows 0 .. 7, or the font is refused with its cell size named.
 */
Result<FontModel> importFont(const std::string &bytes);

} // namespace quillgrid
