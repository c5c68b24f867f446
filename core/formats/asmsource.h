#pragma once

#include "core/formats/bytelayout.h"
#include "core/model/fontmodel.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace quillgrid {

/// The assembler export's file name: "fonts" followed by the extension with its dot.
std::string asmSourceFileName(const std::string &extension);

/**
 * One byte in a number style: "0x00" gives "0x7E", "00h" gives "7Eh" and "0ABh" (a leading
 * zero when the first digit is a letter, so that assemblers do not read a symbol), anything
 * else the bare digits "7E".
 */
std::string asmNumber(std::uint8_t byte, const std::string &dataFormat);

/**
 * Writes glyphs 0 .. GlyphCount - 1 of `font` as a data table under a label:
 *
 *     ; Fonts designed with
 *     ; Tolvek! Quillgrid
 *     ; <web address>
 *     fonts:
 *     .db 00h, 00h, 00h, 00h, 00h  ; A
 *     .db 7Eh, 11h, 11h, 11h, 7Eh  ; <description of the last glyph>
 *
 * `tableName` and `directive` go in unchanged; numbers as asmNumber() gives them.
 * Lines are separated by line feeds and the last line has none. Descriptions are written as
 * commentText() gives them. `layout` Rows writes eight row bytes per data line in place of the
 * five columns. Returns false when the stream failed.
 */
bool writeAsmSource(std::ostream &out, const FontModel &font, const std::string &tableName,
                    const std::string &directive, const std::string &dataFormat,
                    ByteLayout layout = ByteLayout::Columns);

} // namespace quillgrid
