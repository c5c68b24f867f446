#include "export/sourcecomment.h"

#include "model/maker.h"

namespace quillgrid {

std::string exportBanner(const std::string &commentStart)
{
    return commentStart + "Fonts designed with \n" + commentStart + kMakerName + '\n' +
           commentStart + kMakerWebAddress + '\n';
}

std::string commentText(const std::string &description, SpliceRules rules)
{
    std::string text = description;
    for (char &byte : text) {
        if (byte == '\r' || byte == '\n' || byte == '\0' || byte == '\f' || byte == '\x1A')
            byte = ' ';
    }
    // GCC splices a backslash that only blanks separate from the line end, so the blanks are
    // looked through; a "." right after the backslash makes it an ordinary character.
    const std::size_t end = text.find_last_not_of(" \t\v");
    if (end == std::string::npos)
        return text;
    const bool backslash = text[end] == '\\';
    const bool trigraph = rules == SpliceRules::BackslashOrTrigraph && end >= 2 &&
                          text.compare(end - 2, 3, "?\?/") == 0;
    if (backslash || trigraph)
        text.insert(end + 1, 1, '.');
    return text;
}

} // namespace quillgrid
