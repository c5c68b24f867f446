#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quillgrid {

/**
 * Glyphs of five column bytes each (bit 0 the top row, as the font's own glyph table), read
 * from `bytes` after `skip` header bytes and placed from position `first`. Refuses a `skip`
 * beyond the bytes, nothing after it, a length after it that is not whole glyphs (naming
 * --skip), and more glyphs than fit from `first`.
 */
Result<FontModel> readColumnBytes(std::string_view bytes, std::size_t skip, int first);

/// A raw binary as import reads it: options `skip` (default 0) and `first` (default 0).
Result<FontModel> readRawFont(const std::string &bytes, const OptionValues &options);

/// Raw binaries of column bytes: read with `--format raw` only, as their bytes carry no sign
/// of what they are.
FontFormat rawFormat();

} // namespace quillgrid
