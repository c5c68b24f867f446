/*
 * Draws the used glyphs of a font as plain text, each as a line with its position and description
 * followed by rows of '#' and '.'. A font with no used position gives an empty string.
 */
#include "export/fonttext.h"

#include "model/usage.h"

namespace quillgrid {

std::string fontText(const FontModel &font)
{
    std::string text;
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (!isUsed(font, p))
            continue;
        // The previous glyph's last row already ended its line, so this line feed leaves a blank
        // line between glyphs.
        if (!text.empty())
            text += '\n';
        text += std::to_string(p) + ' ' + font.Descriptions[std::size_t(p)] + '\n';
        const Glyph glyph = font.glyph(p);
        for (int r = 0; r < kGlyphRows; ++r) {
            for (int c = 0; c < kGlyphColumns; ++c)
                text += isLit(glyph, c, r) ? '#' : '.';
            text += '\n';
        }
    }
    return text;
}

} // namespace quillgrid
