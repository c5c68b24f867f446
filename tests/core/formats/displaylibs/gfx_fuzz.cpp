// libFuzzer target for the Adafruit GFX header reader. Beyond "no crash, no leak, no undefined
// behaviour" it checks, for every input:
//  - a refused text gives a reason of one clean line (see isCleanLine), and the recogniser agrees
//  whether it holds a
//    GFXfont at all;
//  - an accepted font has last - first + 1 glyphs, each within the bitmap;
//  - its import lights exactly the pixels the drawing rule puts into each cell, or names a
//    glyph that has a lit pixel outside it; the whole import, by the bytes, reads the same.
#include "core/formats/displaylibs/gfxreader.h"
#include "core/formats/fontimport.h"

#include "cleanline.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quillgrid;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "GFX property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const Result<GfxFont> parsed = parseGfxFont(text);
    if (!parsed) {
        check(test::isCleanLine(parsed.error()), "a reason that is not one clean line");
        check(recognisesGfxFont(text) ==
                  (parsed.error() != "No GFXfont with an initialiser in the text"),
              "the recogniser and the reader disagree");
        check(!readGfxFont(text, {}).ok(), "the import took a text the reader refused");
        return 0;
    }
    check(recognisesGfxFont(text), "a font read from a text not recognised");
    const GfxFont &font = parsed.value();
    check(font.first <= font.last && font.glyphs.size() == std::size_t(font.last - font.first) + 1,
          "a glyph count other than first .. last");
    bool outside = false;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const GfxGlyph &glyph = font.glyphs[i];
        const long bytes = (long(glyph.width) * glyph.height + 7) / 8;
        check(bytes == 0 || glyph.bitmapOffset + bytes <= long(font.bitmap.size()),
              "a glyph beyond the bitmap");
        if (font.first + int(i) > kLastPosition)
            continue;
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                const int column = glyph.xOffset + x;
                const int row = 7 + glyph.yOffset + y;
                if (font.isLit(glyph, x, y) &&
                    (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows))
                    outside = true;
            }
        }
    }
    const Result<FontModel> model = gfxFontModel(font);
    check(model.ok() == !outside, "a glyph refused that fits, or taken that does not");
    if (!model) {
        check(model.error().rfind("Glyph U+", 0) == 0, "a refusal that names no glyph");
        return 0;
    }
    for (int p = 0; p < kGlyphPositions; ++p) {
        Glyph expected{};
        const long index = long(p) - font.first;
        if (index >= 0 && index < long(font.glyphs.size())) {
            const GfxGlyph &glyph = font.glyphs[std::size_t(index)];
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    if (font.isLit(glyph, x, y))
                        expected[std::size_t(glyph.xOffset + x)] |=
                            std::uint8_t(1U << (7 + glyph.yOffset + y));
                }
            }
        }
        check(model.value().glyph(p) == expected, "a cell other than the drawing rule's");
    }
    // Gzip and compress magic numbers send the import elsewhere first.
    if (text[0] == '\x1F')
        return 0;
    const Result<FontModel> imported = importFont(text);
    // Codes above 255 alone leave a font file nothing.
    if (!imported) {
        check(font.last > kLastPosition &&
                  imported.error().rfind("No glyph in positions 0 to 254, ", 0) == 0,
              "the import refused a font the reader read");
        return 0;
    }
    check(imported.value() == model.value(), "the import reads otherwise");
    return 0;
}
