#pragma once

#include "core/model/fontmodel.h"

#include <string>

namespace quillgrid {

/// True when the glyph at `position` has a lit pixel or a description.
bool isUsed(const FontModel &font, int position);

/// True when a picture of a text has nothing to draw for `position`: it lies outside
/// 0 .. 255, or its glyph is blank and has no description (a blank that is meant, a space,
/// is known by its description).
bool lacksGlyph(const FontModel &font, int position);

/// What pictures of a text draw, in a colour of their own, for a position that lacks its
/// glyph: the outline of the cell.
constexpr Glyph kMissingGlyphBox = {0xFF, 0x81, 0x81, 0x81, 0xFF};

/// The number of glyphs up to the last used position, at least 1: the count a table of the
/// whole font needs.
int usedGlyphCount(const FontModel &font);

/// "1 used position", "3 used positions".
std::string usedPositionsText(int count);

} // namespace quillgrid
