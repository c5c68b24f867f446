#pragma once

#include "core/formats/fontformat.h"
#include "core/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// The two font formats of u8g2: its own (drawn by u8g2) and u8x8's tiles.
enum class U8gFamily { U8g2, U8x8 };

/**
 * True when a C text declares a font of `family` with an initialiser in the lines compiled with
 * no macros set from outside: an array named `u8g2_font_...` (`u8x8_font_...`) followed by its
 * `[`, or declared with `U8G2_FONT_SECTION(...)` (`U8X8_FONT_SECTION`), initialised by string
 * literals or numbers. Comments are skipped; false when a directive is refused. The text is
 * searched for such a name before its `[` (or the macro before its `(`); only when one is
 * found does one quick pass of the lexer go from one to the next, with no tokens made of the
 * text between them.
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
 * initialiser is filled with zeros. Only the lines compiled under the macros of `options`
 * ("define", see macrosOf()) count. The array is the one named by the option "table" when it
 * is given, else the first one declared for `family` (see declaresU8gFont()), else the first
 * byte array of the text. Refuses, with its line: no such array, a string that does not end, an
 * escape that is no C escape or is above 255, a number above 255 or anything but a number in a
 * list, an initialiser longer than its declared size, and what Conditionals refuses.
 */
Result<std::vector<std::uint8_t>> u8gFontBytes(std::string_view text, U8gFamily family,
                                               const OptionValues &options);

} // namespace quillgrid
