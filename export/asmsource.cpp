/*
 * Writes the glyph table as assembler source: a banner, a label, then one data line per glyph with
 * its column bytes and its description as a comment. The number format changes only how each byte
 * is spelled, not the layout.
 */
#include "export/asmsource.h"

#include "export/sourcecomment.h"
#include "model/texts.h"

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
    // A number must begin with a digit or the assembler takes it for a symbol, so a byte whose
    // first digit is a letter gets a leading zero.
    if (dataFormat == "00h")
        return (digits[0] > '9' ? "0" : "") + digits + 'h';
    return digits;
}

bool writeAsmSource(std::ostream &out, const FontModel &font, const std::string &tableName,
                    const std::string &directive, const std::string &dataFormat)
{
    out << exportBanner("; ");
    out << tableName << ":\n";

    // A count of 0 still writes one glyph, and the upper bound keeps the table index in range.
    const int count = std::clamp(font.GlyphCount, 1, kGlyphPositions);
    for (int g = 0; g < count; ++g) {
        // The line feed goes before every glyph but the first, so the last line ends without one.
        if (g > 0)
            out << '\n';
        out << directive << ' ';
        for (int c = 0; c < kGlyphColumns; ++c) {
            out << asmNumber(font.GlyphTable[std::size_t(g * kGlyphColumns + c)], dataFormat)
                << (c < kGlyphColumns - 1 ? ", " : "  ");
        }
        out << "; " << commentText(font.Descriptions[std::size_t(g)], SpliceRules::Backslash);
    }
    return bool(out);
}

} // namespace quillgrid
