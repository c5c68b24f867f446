/*
 * Writes one line of C array text per position, leaving the declaration and the closing brace to
 * the caller.
 */
#include "core/formats/displaylibs/columnlines.h"

#include "core/formats/sourcetables/sourcecomment.h"
#include "core/model/texts.h"

namespace quillgrid {

void writeColumnLines(std::ostream &out, const FontModel &font, PositionRange range,
                      int blankColumns)
{
    for (int p = range.first; p <= range.last; ++p) {
        out << ' ';
        for (const std::uint8_t column : font.glyph(p))
            out << " 0x" << hexDigits(column) << ',';
        for (int i = 0; i < blankColumns; ++i)
            out << " 0x00,";
        // The comment comes last because it runs to the end of the line; the cast gives two
        // digits, 0x41 for position 65.
        out << " // 0x" << hexDigits(std::uint8_t(p));
        const std::string &description = font.Descriptions[std::size_t(p)];
        if (!description.empty())
            out << ' ' << commentText(description, SpliceRules::BackslashOrTrigraph);
        out << '\n';
    }
}

} // namespace quillgrid
