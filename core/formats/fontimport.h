#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/**
 * Builds a font from the bytes of a font of another format, gzip-compressed or not.
 *
 * The format is `options["format"]` when that names one (not "auto"); else the first that
 * recognises the bytes, else the one whose file name suffix `fileName` has (".gz" aside), else
 * FreeType's. The other options go to that format's reader. Bytes that a format without a
 * reader recognises are refused with its refusal.
 *
 * By default position p (0 .. 254, what a font file holds) gets the font's glyph for code
 * point p, read as Latin-1; a PSF font without a Unicode table gives its glyph p. A position
 * that gets a glyph is described by its character in UTF-8 when that is printable. Glyphs are
 * aligned on the font's ascent: row 0 is the top of the cell, and every lit pixel must fall
 * into columns 0 .. 4 and rows 0 .. 7, or the font is refused with its cell size named.
 * What the reader says beside the font goes to the ImportNotes alive, if any.
 */
Result<FontModel> importFont(const std::string &bytes, const std::string &fileName = {},
                             const OptionValues &options = {});

/// The format importFont() would read `bytes` with, as it chooses it; nullptr when none
/// would, or the bytes do not unpack.
const FontFormat *importFormat(const std::string &bytes, const std::string &fileName = {},
                               const OptionValues &options = {});

} // namespace quillgrid
