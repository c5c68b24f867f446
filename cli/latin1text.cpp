/*
 * Decodes UTF-8 strictly, one character per pass, and stops at the first fault, so on failure
 * `positions` may still hold the characters before it.
 */
#include "cli/latin1text.h"

#include <cstdio>

namespace quillgrid::cli {

bool latin1Positions(const std::string &utf8, std::vector<int> &positions, std::string &error)
{
    positions.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // Zero marks a byte that cannot lead: a continuation byte (0x80 to 0xBF), 0xC0, 0xC1, or
        // 0xF5 and above.
        int length = lead < 0x80                   ? 1
                     : lead >= 0xC2 && lead < 0xE0 ? 2
                     : lead >= 0xE0 && lead < 0xF0 ? 3
                     : lead >= 0xF0 && lead < 0xF5 ? 4
                                                   : 0;
        // Checked before the inner loop, which would otherwise read past the end of a truncated
        // sequence.
        if (length == 0 || i + std::size_t(length) > utf8.size()) {
            error = "the text is not valid UTF-8";
            return false;
        }
        // The shift leaves the lead's payload bits: for C3 A9 the mask is 0x1F, giving 3, then 3
        // << 6 | 0x29 = 0xE9, position 233. ASCII skips the mask, which would drop bit 6.
        unsigned codePoint = length == 1 ? lead : lead & (0x7FU >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                error = "the text is not valid UTF-8";
                return false;
            }
            codePoint = codePoint << 6 | (next & 0x3FU);
        }
        // Overlong forms, UTF-16 surrogates and code points beyond Unicode are not UTF-8.
        constexpr unsigned kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kShortest[length] || (codePoint >= 0xD800 && codePoint < 0xE000) ||
            codePoint > 0x10FFFF) {
            error = "the text is not valid UTF-8";
            return false;
        }
        if (codePoint > 0xFF) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", codePoint);
            error = std::string("character ") + code + " is beyond U+00FF and has no position";
            return false;
        }
        positions.push_back(int(codePoint));
        i += std::size_t(length);
    }
    // Only an empty `utf8` gets here without positions.
    if (positions.empty()) {
        error = "the text is empty";
        return false;
    }
    return true;
}

} // namespace quillgrid::cli
