#include "core/formats/sourcetables/sourcecomment.h"

#include "core/model/maker.h"

namespace quillgrid {

std::string exportBanner(const std::string &commentStart)
{
    return commentStart + "Fonts designed with \n" + commentStart + kMakerName + '\n' +
           commentStart + kMakerWebAddress + '\n';
}

namespace {

/// True when `text` holds, at `at`, the UTF-8 form of a bidirectional embedding, override or
/// isolate control (U+202A .. U+202E, U+2066 .. U+2069), which GCC warns about in comments.
bool isBidiControlAt(const std::string &text, std::size_t at)
{
    if (at + 3 > text.size() || text[at] != '\xE2')
        return false;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    return (second == 0x80 && third >= 0xAA && third <= 0xAE) ||
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

/// True when `text` up to `last` ends in a backslash, or in "??/" under BackslashOrTrigraph.
bool endsInSplice(const std::string &text, std::size_t last, SpliceRules rules)
{
    if (last == std::string::npos)
        return false;
    return text[last] == '\\' || (rules == SpliceRules::BackslashOrTrigraph && last >= 2 &&
                                  text.compare(last - 2, 3, "?\?/") == 0);
}

} // namespace

std::string commentText(const std::string &description, SpliceRules rules)
{
    std::string text;
    text.reserve(description.size());
    for (std::size_t i = 0; i < description.size(); ++i) {
        const char byte = description[i];
        if (isBidiControlAt(description, i)) {
            text += ' ';
            i += 2;
        } else if (byte == '\r' || byte == '\n' || byte == '\0' || byte == '\f' || byte == '\x1A') {
            text += ' ';
        } else {
            text += byte;
        }
    }
    // GCC splices a backslash that only blanks separate from the line end, so the blanks are
    // looked through; a "." right after the backslash makes it an ordinary character.
    const std::size_t end = text.find_last_not_of(" \t\v");
    if (end == std::string::npos)
        return text;
    // Dots that follow a splice already get one more, so that the import can take the guard
    // off again without mistaking a description's own dot for it.
    if (endsInSplice(text, text.find_last_not_of('.', end), rules))
        text.insert(end + 1, 1, '.');
    return text;
}

std::string descriptionOfComment(std::string comment, SpliceRules rules)
{
    // Taken by value and changed in place: a comment may be most of a large file.
    const std::size_t end = comment.find_last_not_of(" \t\v");
    if (end != std::string::npos && comment[end] == '.' &&
        endsInSplice(comment, comment.find_last_not_of('.', end), rules))
        comment.erase(end, 1);
    return comment;
}

} // namespace quillgrid
