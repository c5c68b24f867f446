// libFuzzer target for the PSF reader and the import built on it, gzip included. Beyond
// "no crash, no leak, no undefined behaviour" it checks, for every input:
//  - a refused input gives a reason of one clean line (see isCleanLine);
//  - an accepted PSF font has a cell, and every table entry names one of its glyphs;
//  - an import that succeeds lights only pixels the font has, at the positions it maps.
#include "core/formats/fontfiles/gzipdata.h"
#include "core/formats/fontfiles/psffont.h"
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
        std::fprintf(stderr, "PSF property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    if (isGzip(input)) {
        const Result<std::string> plain = gunzip(input, std::size_t(1) << 20);
        if (!plain) {
            check(!plain.error().empty() && plain.value().empty(),
                  "a failed gunzip without a reason");
            return 0;
        }
        input = plain.value();
    }
    if (!isPsf(input))
        return 0;

    const Result<PsfFont> psf = readPsf(input);
    if (!psf.ok()) {
        check(test::isCleanLine(psf.error()), "a reason that is not one clean line");
        check(!importFont(input).ok(), "the import took a font the reader refused");
        return 0;
    }
    const PsfFont &font = psf.value();
    check(font.width > 0 && font.height > 0 && font.glyphCount > 0, "an empty cell");
    for (const auto &[codePoint, glyph] : font.glyphOfCodePoint)
        check(glyph >= 0 && glyph < font.glyphCount, "a table entry beyond the glyphs");

    const Result<FontModel> imported = importFont(input);
    if (!imported.ok())
        return 0;
    for (int p = 0; p < 255; ++p) {
        int glyph = p;
        if (font.hasUnicodeTable) {
            const auto found = font.glyphOfCodePoint.find(char32_t(p));
            glyph = found == font.glyphOfCodePoint.end() ? -1 : found->second;
        } else if (p >= font.glyphCount) {
            glyph = -1;
        }
        const Glyph cell = imported.value().glyph(p);
        for (int c = 0; c < kGlyphColumns; ++c) {
            for (int r = 0; r < kGlyphRows; ++r) {
                const bool expected =
                    glyph >= 0 && c < font.width && r < font.height && font.isLit(glyph, c, r);
                check(isLit(cell, c, r) == expected, "an imported pixel differs from the font");
            }
        }
    }
    return 0;
}
