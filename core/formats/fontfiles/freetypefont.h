#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>

namespace quillgrid {

/**
 * Reads a bitmap font that FreeType reads (BDF, PCF and more; its gzip layer is opened by the
 * caller) into positions 0 .. 254 of a new font.
 *
 * Position p gets the glyph of code point p, read as Latin-1, from the strike closest to
 * 8 pixels high. Glyphs are aligned on the font's ascent: row 0 is the top of the cell, and
 * every lit pixel must fall into columns 0 .. 4 and rows 0 .. 7, or the font is refused with
 * its cell size named. FreeType's memory stops at a budget of its own.
 */
Result<FontModel> readFreeTypeFont(const std::string &bytes, const OptionValues &options);

/// PCF, read as import reads it.
FontFormat pcfFormat();

} // namespace quillgrid
