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
    // GCC and NASM both splice a backslash that only blanks separate from the line end, so
    // the blanks are looked through; a "." after them puts a real character last.
    const std::size_t end = description.find_last_not_of(" \t\r\f\v");
    if (end == std::string::npos)
        return description;
    const bool backslash = description[end] == '\\';
    const bool trigraph = rules == SpliceRules::BackslashOrTrigraph && end >= 2 &&
                          description.compare(end - 2, 3, "?\?/") == 0;
    return backslash || trigraph ? description + '.' : description;
}

} // namespace quillgrid
