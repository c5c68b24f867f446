// libFuzzer target for the text parsers of the model: the glyph paste parser and the UTF-8
// decoder. Beyond "no crash, no undefined behaviour" it checks, for every input:
//  - a glyph read from text reads back the same from both readouts it is copied as;
//  - every character decoded is a scalar value in its shortest form.
#include "core/model/glyphtext.h"
#include "core/model/texts.h"
#include "core/model/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace quillgrid;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "text parser property broken: %s\n", what);
        std::abort();
    }
}

std::size_t shortestLength(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    if (const auto glyph = parseGlyphText(text)) {
        check(parseGlyphText(hexList(*glyph)) == glyph, "the hexadecimal readout reads back");
        check(parseGlyphText(decimalList(*glyph)) == glyph, "the decimal readout reads back");
    }

    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const auto codePoint = decodeUtf8(text, offset);
        if (!codePoint) {
            check(offset == start, "a refused character moves nothing");
            ++offset;
            continue;
        }
        check(*codePoint <= 0x10FFFF && (*codePoint < 0xD800 || *codePoint > 0xDFFF),
              "a scalar value");
        check(offset - start == shortestLength(*codePoint), "the shortest form");
    }
    return 0;
}
