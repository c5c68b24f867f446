#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// The two font formats of u8g2: its own (drawn by u8g2) and u8x8's tiles.
enum class U8gFamily { U8g2, U8x8 };

/**
 * True when a C text declares a font of `family` with an initialiser: an array named
 * `u8g2_font_...` (`u8x8_font_...`), or declared with `U8G2_FONT_SECTION`
 * (`U8X8_FONT_SECTION`), initialised by string literals or numbers. Comments and
 * preprocessor lines are skipped.
 */
bool declaresU8gFont(std::string_view text, U8gFamily family);

/**
 * The bytes of a font of `family` declared in a C text, as a compiler builds the array:
 *
 *     const uint8_t u8g2_font_5x8_tr[1084] U8G2_FONT_SECTION("u8g2_font_5x8_tr") =
 *       "\23\0\3\2\3\4\1\3\4\5\10\0\377\6\377\6\0\1\23\2\70\4\37 \5\0\304\3!\7\71D"
 *       "...";
 *     const uint8_t font[] = { 0x13, 0x00, 0x03, ... };
 *
 * Adjacent string literals are joined, their escapes undone (octal, hexadecimal and the
 * single-character ones), and the terminating zero counts; a declared size longer than the
 * initialiser is filled with zeros. The array is `table` when that is not empty, else the
 * first one declared for `family` (see declaresU8gFont()), else the first byte array of the
 * text. Refuses, with its line: no such array, a string that does not end, an escape that is
 * no C escape or is above 255, a number above 255 or anything but a number in a list, and
 * an initialiser longer than its declared size.
 */
Result<std::vector<std::uint8_t>> u8gFontBytes(std::string_view text, U8gFamily family,
                                               const std::string &table);

} // namespace quillgrid
