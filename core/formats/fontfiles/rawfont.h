#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/tablelayout.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quillgrid {

/**
 * Glyphs read from `bytes` after `skip` header bytes and placed from position `first`, each
 * the bytes of `layout` (not Auto or Columns6) and `box`: by default five column bytes (bit 0
 * the top row, as the font's own glyph table). Refuses a `skip` beyond the bytes, nothing after
 * it, a length after it that is not whole glyphs (naming --skip), a byte with bits outside the
 * box (naming it) and more glyphs than fit from `first`.
 */
Result<FontModel> readGlyphBytes(std::string_view bytes, std::size_t skip, int first,
                                 ImportLayout layout = ImportLayout::Columns,
                                 const GlyphBox &box = {});

/// A raw binary as import reads it: options `skip` (default 0), `first` (default 0) and
/// `layout` (the forms of ImportLayout but auto and columns6; default columns), `width` and
/// `height`.
Result<FontModel> readRawFont(const std::string &bytes, const OptionValues &options);

/// Raw binaries of glyph bytes: read with `--format raw` only, as their bytes carry no sign
/// of what they are.
FontFormat rawFormat();

} // namespace quillgrid
