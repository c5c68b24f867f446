#pragma once

#include "core/formats/fontformat.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/**
 * The positions that draw a UTF-8 text: each character's code point, which must be at most
 * U+00FF. Fails for an empty text, a larger code point or malformed UTF-8.
 */
Result<std::vector<int>> latin1Positions(const std::string &utf8);

/// All 256 positions as a gray PNG, as renderSheet() draws them; option "scale". Its reader
/// takes such a picture at any scale back to the glyphs, as sheetFont() does.
FontFormat sheetPictureFormat();

/// A text in the font as a gray PNG, as renderText() draws it; options "text" and "scale".
/// A picture beyond 2^26 pixels is refused, not drawn into gigabytes.
FontFormat textPictureFormat();

} // namespace quillgrid
