#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"

#include <string>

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

/// The same as the export "circuitpython", which has no options.
FontFormat circuitPythonFormat();

} // namespace quillgrid
