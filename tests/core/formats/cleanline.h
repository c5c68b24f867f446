#pragma once

// What the fuzz targets ask of every reason a reader gives, and of every description it reads.
#include "core/model/utf8.h"

#include <optional>
#include <string>

namespace quillgrid::test {

/// True for a character that has no place in a description, one line of a font file: a C0
/// control, DEL, a C1 control or the line or paragraph separator.
inline bool breaksLine(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

/// True for a character that breaks a line (see breaksLine()), or that shows a line in another
/// order than its bytes: the bidirectional marks, embeddings, overrides and isolates.
inline bool isControlOrBidi(char32_t c)
{
    return breaksLine(c) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

/// UTF-8 without a control or bidirectional character (a line feed, NUL, ESC or CSI from the
/// input would end the line or drive the terminal; U+202E would show it backwards).
inline bool isPlainText(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = decodeUtf8(text, i);
        if (!c || isControlOrBidi(*c))
            return false;
    }
    return true;
}

/// A reason fit for one line of a terminal: not empty, plain text (see isPlainText()), and
/// short whatever the input holds, as a reader quotes only the start of a long token.
inline bool isCleanLine(const std::string &text)
{
    return !text.empty() && text.size() <= 2048 && isPlainText(text);
}

/// A description that keeps to its one line: no character breaksLine() holds true for, in
/// UTF-8. Other bytes, those that are not UTF-8 too, are its own.
inline bool isOneLineDescription(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const std::optional<char32_t> c = decodeUtf8(text, i);
        if (!c)
            i = at + 1;
        else if (breaksLine(*c))
            return false;
    }
    return true;
}

} // namespace quillgrid::test
