#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillgrid {

/// The character a glyph's comment names, as its code: the first quoted character in it
/// ('A', "A", '\''), or the comment's one character when it has no other (A, as in /* A */).
/// Printable ASCII only.
std::optional<int> commentCharacter(std::string_view comment);

/// The first number a comment holds as a word of its own, 0 .. 255: 0x41, 41h, $41 or 65.
std::optional<int> commentNumber(std::string_view comment);

/// A comment as a glyph's description: one that is just a quoted character gives the
/// character ("'A'" gives "A", "'\\''" gives "'"); any other is kept as it is.
std::string unquotedDescription(std::string comment);

} // namespace quillgrid
