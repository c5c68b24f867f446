/*
 * Rewrites bytes for display on one line, with control bytes as \xNN escapes, and shortens a long
 * token before escaping it.
 */
#include "core/model/visibletext.h"

namespace quillgrid {

void appendVisible(std::string &text, std::string_view bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        // A plain char may be signed; UTF-8 bytes would then be negative and count as below 0x20.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F)
            text += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        else
            text += ch;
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
    // The limit counts bytes before escaping, so 40 control bytes still give 160 characters.
    // bytes[cut] exists, as the text is longer than the limit.
    std::size_t cut = kQuotedTokenLimit;
    // Back to the first byte of the character the cut falls in.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return visibleText(bytes.substr(0, cut)) + "\xE2\x80\xA6";
}

} // namespace quillgrid
