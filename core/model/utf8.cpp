/*
 * Decodes one UTF-8 character per call: the lead byte gives the length, each following byte adds
 * six bits, and offset moves only after the whole character has passed the checks.
 */
#include "core/model/utf8.h"

namespace quillgrid {

std::optional<char32_t> decodeUtf8(std::string_view bytes, std::size_t &offset)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[offset]);
    // C0 and C1 could start only overlong forms, and F5 and above only values beyond U+10FFFF;
    // like a stray continuation byte, they get length 0.
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
    if (length == 0 || offset + std::size_t(length) > bytes.size())
        return std::nullopt;
    // The mask keeps the lead's payload bits, 0x0F for length 3: E2 82 AC gives 2, then 0x82, then
    // 0x20AC.
    char32_t codePoint = length == 1 ? lead : lead & (0x7FU >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(bytes[offset + std::size_t(i)]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        codePoint = codePoint << 6 | (next & 0x3FU);
    }
    // Overlong forms, UTF-16 surrogates and code points beyond Unicode are not UTF-8.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kShortest[length] || (codePoint >= 0xD800 && codePoint < 0xE000) ||
        codePoint > 0x10FFFF)
        return std::nullopt;
    offset += std::size_t(length);
    return codePoint;
}

} // namespace quillgrid
