// libFuzzer target for the u8g2 and u8x8 readers. Every input is read three ways: as the bytes
// of a u8g2 font, as the bytes of a u8x8 font, and as a C text holding either. Beyond "no
// crash, no leak, no undefined behaviour" it checks:
//  - a refused input gives a reason of one clean line (see isCleanLine);
//  - a u8g2 font read describes every printable position with a lit pixel, and the u8g2
//    export of what it read reads back to the same glyphs;
//  - a u8x8 font read holds the first five bytes of each tile, every other byte of which is 0;
//  - a text the recogniser claims for a family is never refused for holding no font of it;
//  - the whole import agrees with the reader it chooses.
#include "core/formats/displaylibs/u8g2font.h"
#include "core/formats/displaylibs/u8g2reader.h"
#include "core/formats/displaylibs/u8gsource.h"
#include "core/formats/displaylibs/u8x8reader.h"
#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/fontimport.h"

#include "cleanline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quillgrid;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "u8g2 property broken: %s\n", what);
        std::abort();
    }
}

void checkU8g2(const std::vector<std::uint8_t> &data)
{
    const Result<U8g2Font> read = u8g2FontOf(data);
    if (!read) {
        check(test::isCleanLine(read.error()), "a u8g2 reason that is not one clean line");
        return;
    }
    // The positions that got a glyph: a lit one always did, and a printable one is described.
    const FontModel &font = read.value().font;
    int first = kGlyphPositions;
    int last = -1;
    for (int p = 0; p < kGlyphPositions; ++p) {
        const bool described = !font.Descriptions[std::size_t(p)].empty();
        check(described || font.glyph(p) == Glyph{} || describePosition(p).empty(),
              "a lit position not described");
        if (described || font.glyph(p) != Glyph{}) {
            first = std::min(first, p);
            last = std::max(last, p);
        }
    }
    if (last < 0)
        return;
    // Whatever the font was, the export of what was read reads back the same.
    const Result<U8g2Font> again = u8g2FontOf(u8g2FontData(font, {first, last}));
    check(again.ok(), "the export of a font read is refused");
    check(again.value().font.GlyphTable == font.GlyphTable, "the export reads back otherwise");
}

void checkU8x8(const std::vector<std::uint8_t> &data)
{
    const Result<FontModel> read = u8x8FontOf(data);
    if (!read) {
        check(test::isCleanLine(read.error()), "a u8x8 reason that is not one clean line");
        return;
    }
    const int first = data[0];
    const int last = data[1];
    const std::size_t size = std::size_t(data[2]) * 8;
    for (int p = 0; p < kGlyphPositions; ++p) {
        Glyph expected{};
        if (p >= first && p <= last) {
            const std::size_t at = 4 + std::size_t(p - first) * size;
            for (std::size_t c = 0; c < size; ++c) {
                if (c < expected.size())
                    expected[c] = data[at + c];
                else
                    check(data[at + c] == 0, "a lit column beyond the fifth read");
            }
        }
        check(read.value().glyph(p) == expected, "a u8x8 glyph other than its tile");
    }
}

void checkText(const std::string &text)
{
    for (const U8gFamily family : {U8gFamily::U8g2, U8gFamily::U8x8}) {
        const Result<std::vector<std::uint8_t>> bytes = u8gFontBytes(text, family, {});
        if (!bytes) {
            check(test::isCleanLine(bytes.error()), "a source reason that is not one clean line");
            check(!declaresU8gFont(text, family) || bytes.error().rfind("No u8", 0) != 0,
                  "a recognised font not found");
        }
    }
    // Gzip and compress magic numbers send the import elsewhere first.
    if (text.empty() || text[0] == '\x1F')
        return;
    const FontFormat *format = importFormat(text, "font.h");
    const Result<FontModel> imported = importFont(text, "font.h");
    if (format && (format->name == "u8g2" || format->name == "u8x8")) {
        const Result<FontModel> direct = format->read(text, {});
        check(imported.ok() == direct.ok(), "the import and its reader disagree");
        check(!direct || imported.value() == direct.value(), "the import reads otherwise");
    }
    if (!imported)
        check(test::isCleanLine(imported.error()), "an import reason that is not one clean line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    checkU8g2(bytes);
    checkU8x8(bytes);
    checkText(std::string(bytes.begin(), bytes.end()));
    return 0;
}
