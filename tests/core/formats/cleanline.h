#pragma once

// What the fuzz targets ask of every reason a reader gives.
#include <algorithm>
#include <string>

namespace quillgrid::test {

/// A reason fit for one line of a terminal: not empty, no control byte (a line feed, NUL or
/// ESC from the input would end the line or drive the terminal), and short whatever the input
/// holds, as a reader quotes only the start of a long token.
inline bool isCleanLine(const std::string &text)
{
    return !text.empty() && text.size() <= 2048 &&
           std::none_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

} // namespace quillgrid::test
