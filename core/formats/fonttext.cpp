#include "core/formats/fonttext.h"

#include "core/model/usage.h"

namespace quillgrid {

namespace {

/// Appends the description with C0 controls and DEL written as \xNN, so that no escape
/// sequence, carriage return or terminal command in it reaches the terminal that shows it.
void appendVisible(std::string &text, const std::string &description)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (char ch : description) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F)
            text += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        else
            text += ch;
    }
}

} // namespace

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

std::string visibleText(const std::string &text)
{
    std::string visible;
    visible.reserve(text.size());
    appendVisible(visible, text);
    return visible;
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
