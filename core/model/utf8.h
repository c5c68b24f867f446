#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillgrid {

/**
 * The code point of the UTF-8 character at `offset` in `bytes`, moving `offset` past it; nothing,
 * with `offset` unchanged, for a truncated or malformed character, an overlong form, a UTF-16
 * surrogate or a code point beyond U+10FFFF. `offset` must be below `bytes.size()`.
 */
std::optional<char32_t> decodeUtf8(std::string_view bytes, std::size_t &offset);

} // namespace quillgrid
