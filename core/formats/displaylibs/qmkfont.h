#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/model/fontmodel.h"

#include <ostream>

namespace quillgrid {

/// The positions a keyboard firmware's OLED driver draws from its font by default.
constexpr PositionRange kQmkPositions{0, 223};

/**
 * Positions range.first .. range.last as a keyboard firmware's glcdfont.c, after the export
 * banner:
 *
 *     #include "progmem.h"
 *
 *     static const unsigned char font[] PROGMEM = {
 *       0x7E, 0x11, 0x11, 0x11, 0x7E, 0x00, // 0x41 A
 *       ... };
 *
 * Six bytes a position: its five column bytes, bit 0 the top row, and a blank column between
 * characters. Returns false when the stream failed.
 */
bool writeQmkFont(std::ostream &out, const FontModel &font, PositionRange range);

/// The QMK export: options first and last, default kQmkPositions.
FontFormat qmkFormat();

} // namespace quillgrid
