// libFuzzer target for the whole import: gzip, the PSF reader and FreeType's BDF and PCF
// drivers behind our memory budget, and the glyph placer. Beyond "no crash, no leak, no
// undefined behaviour, no input that takes seconds" it checks, for every input:
//  - a refused input gives a reason of one clean line (see isCleanLine);
//  - an accepted font gives each position nothing or its own character as description, and
//    leaves the last position, which no font file holds, empty.
#include "core/formats/fontfiles/glyphplacer.h"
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
    const Result<FontModel> imported =
        importFont(std::string(reinterpret_cast<const char *>(data), size));
    if (!imported.ok()) {
        check(test::isCleanLine(imported.error()), "a reason that is not one clean line");
        return 0;
    }
    check(imported.error().empty(), "an imported font with a reason");
    for (int p = 0; p < kFilePositions; ++p) {
        const std::string &description = imported.value().Descriptions[std::size_t(p)];
        check(description.empty() || description == describePosition(p),
              "a description that is not the position's character");
    }
    check(imported.value().glyph(kFilePositions) == Glyph{} &&
              imported.value().Descriptions[kFilePositions].empty(),
          "the position beyond the font file was filled");
    return 0;
}
