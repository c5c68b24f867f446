#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/model/fontmodel.h"

#include <ostream>
#include <string>

namespace quillgrid {

/**
 * Positions range.first .. range.last as a C file for Zephyr's character frame buffer, after
 * the export banner:
 *
 *     #include <stdint.h>
 *     #include <zephyr/display/cfb.h>
 *
 *     static const uint8_t NAME_data[] = {
 *       0x7E, 0x11, 0x11, 0x11, 0x7E, // 0x41 A
 *       ... };
 *
 *     FONT_ENTRY_DEFINE(NAME, 5, 8, CFB_FONT_MONO_VPACKED, NAME_data, 65, 66);
 *
 * Each glyph is its five column bytes, bit 0 the top row: a vertically packed font of one byte
 * a column, the glyphs from first to last one after the other. Returns false when the stream
 * failed.
 */
bool writeZephyrFont(std::ostream &out, const FontModel &font, PositionRange range,
                     const std::string &name);

/// The Zephyr export: options name (default "font5x8"), first and last (default the first
/// and the last used position).
FontFormat zephyrFormat();

} // namespace quillgrid
