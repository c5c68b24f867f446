#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"

#include <string>
#include <string_view>

namespace quillgrid {

/**
 * The font file that CircuitPython's adafruit_framebuf loads (BitmapFont, `font5x8.bin`):
 *
 *     byte 0         5, the glyph width
 *     byte 1         8, the glyph height
 *     bytes 2 ..     256 glyphs of five column bytes each, bit 0 the top row
 *
 * 1282 bytes, always all 256 positions; position 255, which no font file holds, is blank.
 */
std::string circuitPythonFont(const FontModel &font);

/// True when `bytes` begin with the header of a 5 x 8 font5x8.bin.
bool recognisesCircuitPythonFont(std::string_view bytes);

/**
 * Reads a font5x8.bin: the header must say 5 x 8, then whole glyphs of five bytes, at most
 * 256 of them, glyph p at position p (the position of its character code, as BitmapFont
 * finds it). Anything else is refused with the sizes found.
 */
Result<FontModel> readCircuitPythonFont(const std::string &bytes, const OptionValues &options);

/// The same as the export "circuitpython", which has no options.
FontFormat circuitPythonFormat();

} // namespace quillgrid
