#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillgrid {

/// The bytes a quoted token keeps; the rest is cut and "…" put in its place.
constexpr std::size_t kQuotedTokenLimit = 40;

/**
 * True for a character that a terminal takes as a command or a line break, or that shows a line
 * in another order than its bytes: those that break a description (C0, DEL and C1 controls,
 * the line and paragraph separators; see breaksDescription()) and the bidirectional marks,
 * embeddings, overrides and isolates (U+061C, U+200E, U+200F, U+202A .. U+202E,
 * U+2066 .. U+2069).
 */
bool isHiddenCharacter(char32_t character);

/// One character of a text as appendVisible() takes it: `size` bytes (1 for a byte that is not
/// UTF-8), written as \xNN a byte when `hidden`.
struct VisibleCharacter
{
    std::size_t size = 1;
    bool hidden = false;
};

/// The character at `at` (below `bytes.size()`): hidden when isHiddenCharacter() says so or
/// when it is a byte that is not UTF-8.
VisibleCharacter visibleCharacterAt(std::string_view bytes, std::size_t at);

/// Appends each byte of `bytes` as \xNN, in capital hexadecimal digits.
void appendHexEscapes(std::string &text, std::string_view bytes);

/**
 * Appends `bytes` with each hidden character (see isHiddenCharacter()) and each byte that is
 * not UTF-8 written as \xNN a byte (ESC as \x1B, a line feed as \x0A, NEL as \xC2\x85, U+202E
 * as \xE2\x80\xAE), so that no escape sequence, carriage return or terminal command in them
 * reaches the terminal that shows them, no line ends inside them and none is shown backwards.
 * Every other character is kept.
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
