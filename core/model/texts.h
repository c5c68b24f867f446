#pragma once

#include "core/model/glyph.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quillgrid {

/// "0" .. "255".
std::string decimalReadout(std::uint8_t byte);
/// The five decimal readouts joined by ", ": "126, 17, 17, 17, 126".
std::string decimalList(const Glyph &glyph);
/// Two upper-case hexadecimal digits, leading zero kept: "0F", "7E".
std::string hexDigits(std::uint8_t byte);
/// "U+" and at least four upper-case hexadecimal digits: "U+0041", "U+1F600".
std::string codePointName(char32_t codePoint);
/// The five bytes as "0x" and two digits, joined by ", ": "0x7E, 0x11, 0x11, 0x11, 0x7E".
std::string hexList(const Glyph &glyph);
/// "Position : 12".
std::string positionText(int position);
/// "Number of fonts : 2".
std::string glyphCountText(int glyphCount);

/// The most items a list in a message names; the others are counted.
constexpr std::size_t kListedItems = 5;

/**
 * Items 0 .. count - 1 as a list in a message, each made by `item` only when it is named:
 * "a", "a and b", "a, b and c"; past kListedItems, the first of them and a count:
 * "a, b, c, d, e and 2 more".
 */
std::string listText(std::size_t count, const std::function<std::string(std::size_t)> &item);

/// `text` as a JSON string in quotes: `"` and `\` escaped, controls and DEL as \u00NN; other
/// bytes as they are, so a text of UTF-8 gives valid JSON.
std::string jsonString(const std::string &text);

} // namespace quillgrid
