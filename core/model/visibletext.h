#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillgrid {

/// The bytes a quoted token keeps; the rest is cut and "…" put in its place.
constexpr std::size_t kQuotedTokenLimit = 40;

/**
 * Appends `bytes` with C0 controls and DEL written as \xNN (ESC as \x1B, a line feed as \x0A,
 * NUL as \x00), so that no escape sequence, carriage return or terminal command in them
 * reaches the terminal that shows them, and no line ends inside them. Every other byte, UTF-8
 * included, is kept.
 */
void appendVisible(std::string &text, std::string_view bytes);

/// `bytes` whole, as appendVisible() writes them: a file name in a message.
std::string visibleText(std::string_view bytes);

/**
 * Bytes of a file quoted in a one-line reason: as appendVisible() writes them, cut after
 * kQuotedTokenLimit bytes (never inside a UTF-8 character) with "…" after the cut.
 *
 *     line 3: 99999999999999999999999999999999999999999… is above 255
 */
std::string quotedToken(std::string_view bytes);

} // namespace quillgrid
