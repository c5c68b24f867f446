#pragma once

#include <string>

namespace quillgrid {

/**
 * True for a character that has no place in a description, which is one line of a font file:
 * a C0 control (the line feed and the carriage return among them), DEL, a C1 control
 * (U+0080 .. U+009F, NEL among them) or the line or paragraph separator (U+2028, U+2029).
 */
bool breaksDescription(char32_t character);

/**
 * `text`, as a reader found it, made a description: each character breaksDescription() is
 * true for becomes one space (the C1 controls and the separators in UTF-8; a byte 0x80 ..
 * 0x9F that is not UTF-8 is kept). Every reader of another format puts what it finds through
 * it; the font file and the drafts hold descriptions already made.
 *
 *     "a\nb\x1B[2J"  ->  "a b [2J"
 */
std::string oneLineDescription(std::string text);

} // namespace quillgrid
