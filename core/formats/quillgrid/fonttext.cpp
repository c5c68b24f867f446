#include "core/formats/quillgrid/fonttext.h"

#include "core/formats/writtentext.h"
#include "core/model/usage.h"

namespace quillgrid {

void writeFontText(std::ostream &stream, const FontModel &font)
{
    BlockOutput out(stream);
    bool first = true;
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (!isUsed(font, p))
            continue;
        if (!first)
            out.put('\n');
        first = false;
        out.put(std::to_string(p));
        out.put(' ');
        // C0 controls and DEL as \xNN, so that no escape sequence, carriage return or terminal
        // command in a description reaches the terminal that shows it.
        for (const char ch : font.Descriptions[std::size_t(p)]) {
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x20 || byte == 0x7F)
                out.putHexEscape(byte);
            else
                out.put(ch);
        }
        out.put('\n');
        const Glyph glyph = font.glyph(p);
        for (int r = 0; r < kGlyphRows; ++r) {
            for (int c = 0; c < kGlyphColumns; ++c)
                out.put(isLit(glyph, c, r) ? '#' : '.');
            out.put('\n');
        }
    }
}

std::string fontText(const FontModel &font)
{
    std::string text;
    StringOutput buffer(text);
    std::ostream out(&buffer);
    writeFontText(out, font);
    return text;
}

namespace {

Result<void> writeFontTextTo(std::ostream &out, const FontModel &font, const OptionValues &)
{
    writeFontText(out, font);
    return {};
}

} // namespace

FontFormat fontTextFormat()
{
    FontFormat format;
    format.name = "text";
    format.title = "text";
    format.description = "Print the used glyphs as text";
    format.suffixes = {".txt"};
    format.writeTo = writeFontTextTo;
    return format;
}

} // namespace quillgrid
