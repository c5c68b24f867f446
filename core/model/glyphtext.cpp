/*
 * Turns one line of copied text into a glyph, or into nothing if a part of it does not fit.
 * parseGlyphText() narrows a view of the text step by step: outer blanks and line ends, then the
 * comment and closing punctuation, then a leading directive. What remains is split into fields,
 * and each of them must parse as a byte. The views point into the caller's text; lowerCase() makes
 * the copies that comparing needs.
 */
#include "core/model/glyphtext.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace quillgrid {

namespace {

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

std::string_view trimmed(std::string_view text, bool (*strip)(char))
{
    while (!text.empty() && strip(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && strip(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isSpaceOrLineEnd(char ch)
{
    return isBlank(ch) || ch == '\r' || ch == '\n';
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char &ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

/// The value of `digits` in `base`, if it is a non-empty run of such digits worth at most 255.
std::optional<std::uint8_t> byteValue(std::string_view digits, int base)
{
    // An empty field between two commas arrives here and is refused rather than read as 0.
    if (digits.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char ch : digits) {
        // Letters must already be in lower case. A character that is no digit gets the value of
        // base, which the next test refuses, as it does the 10 of an 'a' in a decimal number.
        const int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                          : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                                                                       : base;
        if (digit >= base)
            return std::nullopt;
        value = value * unsigned(base) + unsigned(digit);
        // Tested after each digit, so value cannot grow past 255 * 16 + 15 and a long run of
        // digits does not overflow it.
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> parseNumber(std::string_view token)
{
    const std::string number = lowerCase(token);
    const std::string_view view = number;
    // The order matters: 0x7E and 0ABh are taken as hexadecimal before the leading zero could
    // refuse them. 012 is refused below, while a lone 0 passes.
    if (view.size() > 2 && view.substr(0, 2) == "0x")
        return byteValue(view.substr(2), 16);
    if (view.size() > 1 && view.back() == 'h')
        return byteValue(view.substr(0, view.size() - 1), 16);
    if (view.size() > 1 && view.front() == '0')
        return std::nullopt;
    return byteValue(view, 10);
}

/// Removes a comment and what closes a C initialiser or an element of it.
std::string_view withoutLineDecoration(std::string_view line)
{
    if (const auto comment = line.find("//"); comment != std::string_view::npos)
        line = line.substr(0, comment);
    // The first semicolon ends the line, and a brace directly before it goes too: "1,2,3,4,5};"
    // becomes "1,2,3,4,5".
    if (const auto semicolon = line.find(';'); semicolon != std::string_view::npos) {
        const bool closesInitialiser = semicolon > 0 && line[semicolon - 1] == '}';
        line = line.substr(0, closesInitialiser ? semicolon - 1 : semicolon);
    }
    line = trimmed(line, isBlank);
    // One comma is dropped; a second one stays and makes an empty sixth field, so the line is
    // refused.
    if (!line.empty() && line.back() == ',')
        line.remove_suffix(1);
    return trimmed(line, isBlank);
}

std::string_view withoutDirective(std::string_view line)
{
    static const std::array<std::string_view, 3> directives = {".db", ".data", "db"};
    // A directive counts only as a whole first word with a blank after it.
    const auto end = line.find_first_of(" \t");
    if (end == std::string_view::npos)
        return line;
    const std::string first = lowerCase(line.substr(0, end));
    for (std::string_view directive : directives) {
        if (first == directive)
            return trimmed(line.substr(end), isBlank);
    }
    return line;
}

/// Fields separated by a comma, blanks, or a comma with blanks around it; empty fields are
/// kept so that the caller refuses them. Stops after `most` fields.
std::vector<std::string_view> fields(std::string_view list, std::size_t most)
{
    std::vector<std::string_view> result;
    std::size_t i = 0;
    // i may equal the size, so an empty list or a trailing comma gives one empty field.
    while (i <= list.size() && result.size() < most) {
        std::size_t end = i;
        while (end < list.size() && list[end] != ',' && !isBlank(list[end]))
            ++end;
        result.push_back(list.substr(i, end - i));
        std::size_t next = end;
        while (next < list.size() && isBlank(list[next]))
            ++next;
        if (next < list.size() && list[next] == ',') {
            ++next;
            while (next < list.size() && isBlank(list[next]))
                ++next;
        }
        // No separator was passed. Going on would add an empty field after the last real one.
        if (next == end) // the end of the list
            break;
        i = next;
    }
    return result;
}

} // namespace

std::optional<Glyph> parseGlyphText(std::string_view text)
{
    if (text.size() > kGlyphTextLimit)
        return std::nullopt;
    text = trimmed(text, isSpaceOrLineEnd);
    // Line ends around the text are gone by now, so one found here means a second line.
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    // One field more than a glyph has is asked for, so that a sixth number shows as a wrong count
    // instead of being dropped unnoticed.
    const std::vector<std::string_view> numbers =
        fields(withoutDirective(withoutLineDecoration(text)), kGlyphColumns + 1);
    if (numbers.size() != std::size_t(kGlyphColumns))
        return std::nullopt;
    Glyph glyph{};
    for (int c = 0; c < kGlyphColumns; ++c) {
        const auto value = parseNumber(numbers[std::size_t(c)]);
        if (!value)
            return std::nullopt;
        glyph[std::size_t(c)] = *value;
    }
    return glyph;
}

} // namespace quillgrid
