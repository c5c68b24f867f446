// libFuzzer target for the whole import: gzip, the PSF reader and FreeType's BDF and PCF
// drivers behind our memory budget, and the glyph placer. Beyond "no crash, no leak, no
// undefined behaviour, no input that takes seconds" it checks, for every input:
//  - a refused input gives a reason of one clean line (see isCleanLine);
//  - an accepted font file gives each position nothing or its own character as description,
//    and leaves the last position, which no font file holds, empty; the formats of tables
//    (a Python module, the show text, a font5x8.bin) may fill it, and the first two keep
//    descriptions of their own, each of one line (see isOneLineDescription); a font file,
//    taken only in its written shape, keeps its descriptions as they were stored.
#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/fontfiles/gzipdata.h"
#include "core/formats/fontimport.h"
#include "core/formats/quillgrid/fontfile.h"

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
        std::fprintf(stderr, "Import property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const Result<FontModel> imported = importFont(bytes);
    if (!imported.ok()) {
        check(test::isCleanLine(imported.error()), "a reason that is not one clean line");
        return 0;
    }
    check(imported.error().empty(), "an imported font with a reason");
    const FontFormat *format = importFormat(bytes);
    check(format != nullptr, "a font read by no format");
    // A font file's descriptions are kept as they were stored.
    if (format->name == "qgx") {
        check(isGzip(bytes) || checkFontFileShape(bytes).ok(),
              "a font file of another shape was taken");
        return 0;
    }
    for (const std::string &description : imported.value().Descriptions)
        check(test::isOneLineDescription(description), "a description that is not one line");
    if (format->name == "micropython" || format->name == "text" || format->name == "circuitpython")
        return 0;
    for (int p = 0; p < kFilePositions; ++p) {
        const std::string &description = imported.value().Descriptions[std::size_t(p)];
        check(description.empty() || description == describePosition(p),
              "a description that is not the position's character");
    }
    // GFX and u8g2 fonts give code 255 its position, as the editor holds it.
    if (format->name == "gfx" || format->name == "u8g2")
        return 0;
    check(imported.value().glyph(kFilePositions) == Glyph{} &&
              imported.value().Descriptions[kFilePositions].empty(),
          "the position beyond the font file was filled");
    return 0;
}
