#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/model/fontmodel.h"

#include <cstdint>
#include <vector>

namespace quillgrid {

/**
 * The bytes of a u8x8 font of positions range.first .. range.last: first, last, 1, 1 (one
 * tile across, one down), then one 8 x 8 tile per position: its eight columns left to right,
 * bit 0 the top row, as u8x8 sends tiles to the display. The cell's five column bytes fill
 * the first five columns; the other three are blank.
 */
std::vector<std::uint8_t> u8x8FontData(const FontModel &font, PositionRange range);

/// The u8x8 export as the command line names it ("u8x8") and takes its options.
FontFormat u8x8Format();

} // namespace quillgrid
