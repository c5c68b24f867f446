#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/**
 * Reads the bytes of a u8x8 font (see u8x8FontData() for its layout) as u8x8 draws it: codes
 * first .. last, each `width` tiles across of 8 column bytes, bit 0 the top row, into the
 * positions of the same number, each described by its character. A glyph's columns beyond
 * the cell's five must be blank. Refused, with a one-line reason: fewer than the 4 bytes of
 * the header, a tile count of 0, glyphs taller than one tile (8 rows), a last code below the
 * first, fewer bytes than the glyphs need, and a lit column beyond the fifth (named by its
 * code and column).
 */
Result<FontModel> u8x8FontOf(const std::vector<std::uint8_t> &data);

/// True when a C text declares a u8x8 font (see declaresU8gFont()).
bool recognisesU8x8Font(std::string_view text);

/// The font of the C text's u8x8 font, `table` or the first: u8gFontBytes(), then
/// u8x8FontOf().
Result<FontModel> readU8x8Font(const std::string &bytes, const OptionValues &options);

} // namespace quillgrid
