/*
 * Makes the short texts that show glyph bytes, code points, positions and counts, and the lists
 * and JSON strings that go into longer output. The decimal and hexadecimal glyph lists share one
 * joining helper and differ only in how they format a byte.
 */
#include "core/model/texts.h"

#include <algorithm>
#include <cstdio>

namespace quillgrid {

namespace {

template<typename Format>
std::string joinColumns(const Glyph &glyph, Format format)
{
    std::string text;
    for (int c = 0; c < kGlyphColumns; ++c) {
        if (c > 0)
            text += ", ";
        text += format(glyph[c]);
    }
    return text;
}

} // namespace

std::string decimalReadout(std::uint8_t byte)
{
    return std::to_string(byte);
}

std::string decimalList(const Glyph &glyph)
{
    return joinColumns(glyph, decimalReadout);
}

std::string hexDigits(std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

std::string codePointName(char32_t codePoint)
{
    static const char digits[] = "0123456789ABCDEF";
    // "U+" and eight digits, the most a 32-bit value needs. It is filled from the end backwards,
    // as the lowest digit comes out first.
    char text[2 + 8];
    char *end = text + sizeof text;
    char *first = end;
    // Runs on past the last nonzero digit until there are four: 0x41 gives 1, 4, 0, 0, read as
    // "0041".
    for (char32_t rest = codePoint; rest != 0 || end - first < 4; rest >>= 4)
        *--first = digits[rest & 0x0F];
    *--first = '+';
    *--first = 'U';
    return std::string(first, end);
}

std::string hexList(const Glyph &glyph)
{
    return joinColumns(glyph, [](std::uint8_t byte) { return "0x" + hexDigits(byte); });
}

std::string positionText(int position)
{
    return "Position : " + std::to_string(position);
}

std::string glyphCountText(int glyphCount)
{
    return "Number of fonts : " + std::to_string(glyphCount);
}

std::string listText(std::size_t count, const std::function<std::string(std::size_t)> &item)
{
    const std::size_t named = std::min(count, kListedItems);
    std::string text;
    // " and " is chosen against `count`, not `named`, so a shortened list has commas only before
    // its tail: 7 items give five names and " and 2 more".
    for (std::size_t i = 0; i < named; ++i)
        text += (i == 0 ? "" : i + 1 == count ? " and " : ", ") + item(i);
    if (named < count)
        text += " and " + std::to_string(count - named) + " more";
    return text;
}

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    // Unsigned, as a negative char from a UTF-8 byte would pass for a control below 0x20.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            // An escape takes six characters and the closing null.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + '"';
}

} // namespace quillgrid
