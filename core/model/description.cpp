#include "core/model/description.h"

#include "core/model/utf8.h"

namespace quillgrid {

bool breaksDescription(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::string oneLineDescription(std::string text)
{
    // In place, as a description may be most of a large file: what is written never passes
    // what is read.
    std::size_t written = 0;
    for (std::size_t read = 0; read < text.size();) {
        std::size_t end = read;
        const std::optional<char32_t> character = decodeUtf8(text, end);
        if (!character) {
            text[written++] = text[read++];
        } else if (breaksDescription(*character)) {
            text[written++] = ' ';
            read = end;
        } else {
            while (read < end)
                text[written++] = text[read++];
        }
    }
    text.resize(written);
    return text;
}

} // namespace quillgrid
