#include "core/formats/fonttext.h"

#include "core/model/usage.h"
#include "core/model/visibletext.h"

namespace quillgrid {

std::string fontText(const FontModel &font)
{
    // Reserved ahead: a long description should be held once more, not twice.
    std::size_t size = 0;
    for (const std::string &description : font.Descriptions)
        size += description.size() + 64;
    std::string text;
    text.reserve(size);
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (!isUsed(font, p))
            continue;
        if (!text.empty())
            text += '\n';
        text += std::to_string(p) + ' ';
        appendVisible(text, font.Descriptions[std::size_t(p)]);
        text += '\n';
        const Glyph glyph = font.glyph(p);
        for (int r = 0; r < kGlyphRows; ++r) {
            for (int c = 0; c < kGlyphColumns; ++c)
                text += isLit(glyph, c, r) ? '#' : '.';
            text += '\n';
        }
    }
    return text;
}

namespace {

Result<std::string> writeFontText(const FontModel &font, const OptionValues &)
{
    return fontText(font);
}

} // namespace

FontFormat fontTextFormat()
{
    FontFormat format;
    format.name = "text";
    format.title = "text";
    format.description = "Print the used glyphs as text";
    format.suffixes = {".txt"};
    format.write = writeFontText;
    return format;
}

} // namespace quillgrid
