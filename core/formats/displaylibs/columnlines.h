#pragma once

#include "core/formats/sourcetables/positionrange.h"
#include "core/model/fontmodel.h"

#include <ostream>

namespace quillgrid {

/**
 * The lines of a C byte array's initialiser for positions range.first .. range.last, one
 * position a line: its five column bytes (bit 0 the top row), then `blankColumns` zero bytes,
 * each followed by a comma, and a comment of the position in hexadecimal and its description
 * (as commentText() gives it):
 *
 *     "  0x7E, 0x11, 0x11, 0x11, 0x7E, 0x00, // 0x41 A\n"
 */
void writeColumnLines(std::ostream &out, const FontModel &font, PositionRange range,
                      int blankColumns);

} // namespace quillgrid
