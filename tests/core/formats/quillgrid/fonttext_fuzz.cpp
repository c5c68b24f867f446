// libFuzzer target for the reader of the `show` text. Beyond "no crash, no leak, no undefined
// behaviour" it checks, for every input:
//  - a refused text gives a reason of one clean line (see isCleanLine), an accepted one
//    descriptions of one line (see isOneLineDescription);
//  - an accepted font, written as `show` writes it and read back, gives the same font, and
//    that text writes back byte for byte.
#include "core/formats/quillgrid/fonttext.h"
#include "core/model/usage.h"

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
        std::fprintf(stderr, "show text property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const Result<FontModel> read = readFontText(text, {});
    if (!read) {
        check(test::isCleanLine(read.error()), "a reason that is not one clean line");
        return 0;
    }
    for (const std::string &description : read.value().Descriptions)
        check(test::isOneLineDescription(description), "a description that is not one line");
    const std::string written = fontText(read.value());
    // Blocks of blank, undescribed glyphs only are no used position: nothing to write but the
    // count of none, which reads as no font.
    bool used = false;
    for (int p = 0; p < kGlyphPositions; ++p)
        used = used || isUsed(read.value(), p);
    if (!used) {
        check(!readFontText(written, {}).ok(), "a text of no glyph is read");
        return 0;
    }
    check(recognisesFontText(written), "the written text is not recognised");
    const Result<FontModel> again = readFontText(written, {});
    check(again.ok(), "the written text is refused");
    check(again.value() == read.value(), "the font changes on the way");
    check(fontText(again.value()) == written, "the text changes on the way");
    return 0;
}
