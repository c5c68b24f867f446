#pragma once

#include "core/formats/fontformat.h"
#include "core/model/charset.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/// The position of `codePoint` in `charset`, or why it has none.
Result<int> textPosition(char32_t codePoint, const Charset &charset);

/**
 * The positions that draw a UTF-8 text: where `charset` holds each of its characters. Fails
 * for an empty text, a character the set lacks or malformed UTF-8.
 */
Result<std::vector<int>> textPositions(const std::string &utf8, const Charset &charset);

/// "scale": screen pixels per font pixel, 1 .. 32, 4 when left out.
FormatOption pictureScaleOption();
int pictureScaleOf(const OptionValues &values);

/// All 256 positions as a gray PNG, as renderSheet() draws them; option "scale". Its reader
/// takes such a picture at any scale back to the glyphs, as sheetFont() does.
FontFormat sheetPictureFormat();

/// A text in the font as a gray PNG, as renderText() draws it; options "text", "charset",
/// "scale" and "spacing".
/// A picture beyond 2^26 pixels is refused, not drawn into gigabytes.
FontFormat textPictureFormat();

} // namespace quillgrid
