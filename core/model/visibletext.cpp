/*
 * Makes bytes fit to show by writing hidden characters and malformed UTF-8 as \xNN escapes. The
 * text is walked one character at a time, each step giving a size and whether to escape it;
 * quoting also shortens a long text first.
 */
#include "core/model/visibletext.h"

#include "core/model/description.h"
#include "core/model/utf8.h"

namespace quillgrid {

// Adds to the description breakers the Unicode marks that steer text direction, which show nothing
// themselves but can reorder what is around them.
bool isHiddenCharacter(char32_t c)
{
    return breaksDescription(c) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

VisibleCharacter visibleCharacterAt(std::string_view bytes, std::size_t at)
{
    std::size_t end = at;
    const std::optional<char32_t> character = decodeUtf8(bytes, end);
    // Only one byte is taken as bad, so decoding resumes at the very next one.
    if (!character)
        return {1, true};
    return {end - at, isHiddenCharacter(*character)};
}

void appendHexEscapes(std::string &text, std::string_view bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        // Each byte gets its own escape: U+200E becomes \xE2\x80\x8E.
        text += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
}

void appendVisible(std::string &text, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const VisibleCharacter character = visibleCharacterAt(bytes, i);
        if (character.hidden)
            appendHexEscapes(text, bytes.substr(i, character.size));
        else
            text.append(bytes.substr(i, character.size));
        i += character.size;
    }
}

std::string visibleText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    appendVisible(text, bytes);
    return text;
}

std::string quotedToken(std::string_view bytes)
{
    if (bytes.size() <= kQuotedTokenLimit)
        return visibleText(bytes);
    // The limit counts bytes before escaping, so the result can be longer. `bytes[cut]` exists, as
    // the text is longer than the limit.
    std::size_t cut = kQuotedTokenLimit;
    // Back to the first byte of the character the cut falls in.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return visibleText(bytes.substr(0, cut)) + "\xE2\x80\xA6";
}

} // namespace quillgrid
