/*
 * Writes a font out as assembler data, one directive line per glyph. writeAsmSource() takes each
 * glyph's bytes from glyphBytes(), passes them one by one through asmNumber(), and closes the line
 * with the glyph's description as a comment.
 */
#include "core/formats/asmsource.h"

#include "core/formats/sourcecomment.h"
#include "core/model/texts.h"

#include <algorithm>

namespace quillgrid {

std::string asmSourceFileName(const std::string &extension)
{
    return "fonts" + extension;
}

std::string asmNumber(std::uint8_t byte, const std::string &dataFormat)
{
    const std::string digits = hexDigits(byte);
    if (dataFormat == "0x00")
        return "0x" + digits;
    // Letters sort after '9' in ASCII, so one comparison finds a leading A to F.
    if (dataFormat == "00h")
        return (digits[0] > '9' ? "0" : "") + digits + 'h';
    return digits;
}

bool writeAsmSource(std::ostream &out, const FontModel &font, const std::string &tableName,
                    const std::string &directive, const std::string &dataFormat, ByteLayout layout)
{
    out << exportBanner("; ");
    out << tableName << ":\n";

    // A GlyphCount of 0 still writes glyph 0, and a count above kGlyphPositions stops there.
    const int count = std::clamp(font.GlyphCount, 1, kGlyphPositions);
    for (int g = 0; g < count; ++g) {
        if (g > 0)
            out << '\n';
        out << directive << ' ';
        const std::vector<std::uint8_t> bytes = glyphBytes(font.glyph(g), layout);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out << asmNumber(bytes[i], dataFormat) << (i < bytes.size() - 1 ? ", " : "  ");
        out << "; " << commentText(font.Descriptions[std::size_t(g)], SpliceRules::Backslash);
    }
    return bool(out);
}

} // namespace quillgrid
