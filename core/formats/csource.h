#pragma once

#include "core/formats/bytelayout.h"
#include "core/model/fontmodel.h"

#include <ostream>
#include <string>

namespace quillgrid {

/// The C export's file name: "fonts." followed by the extension ("h" or "c").
std::string cSourceFileName(const std::string &extension);

/**
 * Writes glyphs 0 .. GlyphCount - 1 of `font` as one C array initialiser:
 *
 *     // Fonts designed with
 *     // Tolvek! Quillgrid
 *     // <web address>
 *     char fonts [] = {
 *     0x00, 0x00, 0x00, 0x00, 0x00, // A
 *     0x7E, 0x11, 0x11, 0x11, 0x7E};// <description of the last glyph>
 *
 * `tableType` and `tableName` go into the declaration line unchanged. Every line ends in a
 * single line feed, the last one included. Descriptions are written as commentText() gives
 * them. `layout` Rows writes eight row bytes per glyph line in place of the five columns.
 * Returns false when the stream failed.
 */
bool writeCSource(std::ostream &out, const FontModel &font, const std::string &tableName,
                  const std::string &tableType, ByteLayout layout = ByteLayout::Columns);

} // namespace quillgrid
