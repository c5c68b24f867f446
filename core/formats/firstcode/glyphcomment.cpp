/*
 * Extracts from a glyph's source comment the character or the number it gives, and reduces a
 * comment that is just a quoted character to that character. Finding a character and finding a
 * number are independent readings of the same text, so one comment may yield both. The character
 * search and the reduction share one test for quotes.
 */
#include "core/formats/firstcode/glyphcomment.h"

#include "core/formats/sourcetables/sourcelexer.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quillgrid {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

/// The quoted character at `text[at]` ('A', '\'', "\\"), and the bytes it takes.
std::optional<std::pair<int, std::size_t>> quotedAt(std::string_view text, std::size_t at)
{
    const char quote = text[at];
    // A quote right after a word character is an apostrophe, as in "it's", and opens nothing.
    if ((quote != '\'' && quote != '"') || (at > 0 && isWordChar(text[at - 1])))
        return std::nullopt;
    const std::string_view rest = text.substr(at + 1);
    if (rest.size() >= 3 && rest[0] == '\\' && rest[2] == quote &&
        (rest[1] == '\\' || rest[1] == '\'' || rest[1] == '"'))
        return std::make_pair(int(rest[1]), std::size_t(4));
    // The lower bound also rejects bytes that are negative as char. Three double quotes in a row
    // give the character ", three single ones give nothing.
    if (rest.size() >= 2 && rest[1] == quote && rest[0] != '\\' && rest[0] >= 0x20 &&
        rest[0] < 0x7F && (rest[0] != quote || quote == '"'))
        return std::make_pair(int(rest[0]), std::size_t(3));
    return std::nullopt;
}

} // namespace

std::optional<int> commentCharacter(std::string_view comment)
{
    comment = trimmed(comment);
    // The shortest quoted character takes three bytes; adding to `at` rather than subtracting from
    // the size keeps short comments from wrapping around.
    for (std::size_t at = 0; at + 2 < comment.size(); ++at) {
        if (const auto quoted = quotedAt(comment, at))
            return quoted->first;
    }
    // A lone digit is as likely a number as a character.
    if (comment.size() == 1 && comment[0] > 0x20 && comment[0] < 0x7F &&
        !std::isdigit(static_cast<unsigned char>(comment[0])))
        return int(comment[0]);
    return std::nullopt;
}

std::optional<int> commentNumber(std::string_view comment)
{
    std::size_t at = 0;
    while (at < comment.size()) {
        if (!isWordChar(comment[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < comment.size() && isWordChar(comment[end]))
            ++end;
        const std::string_view word = comment.substr(at, end - at);
        at = end;
        // Digits inside a name do not count: in "char12 7" the first word is passed over and 7 is
        // read.
        if (!std::isdigit(static_cast<unsigned char>(word[0])) && word[0] != '$')
            continue;
        if (word.size() > 10)
            continue;
        const std::optional<std::uint32_t> value = asmNumberValue(word);
        // A value above 255 does not end the search; the next word is tried.
        if (value && *value <= 255)
            return int(*value);
    }
    return std::nullopt;
}

std::string unquotedDescription(std::string comment)
{
    const std::string_view text = trimmed(comment);
    if (!text.empty()) {
        const auto quoted = quotedAt(text, 0);
        // The quotes must span the whole trimmed comment: 'A' becomes A, while 'A' followed by
        // more words is returned as it came, outer blanks included.
        if (quoted && quoted->second == text.size())
            return std::string(1, char(quoted->first));
    }
    return comment;
}

} // namespace quillgrid
