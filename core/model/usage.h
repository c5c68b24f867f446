#pragma once

#include "core/model/fontmodel.h"

namespace quillgrid {

/// True when the glyph at `position` has a lit pixel or a description.
bool isUsed(const FontModel &font, int position);

/// The number of glyphs up to the last used position, at least 1: the count a table of the
/// whole font needs.
int usedGlyphCount(const FontModel &font);

} // namespace quillgrid
