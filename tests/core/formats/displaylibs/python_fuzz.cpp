// libFuzzer target for the Python font module reader and its lexer. Beyond "no crash, no leak,
// no undefined behaviour, no input that takes seconds" it checks, for every input:
//  - a refused module gives a reason of one clean line (see isCleanLine), an accepted one
//    descriptions of one line (see isOneLineDescription);
//  - an accepted font, written as the MicroPython export writes it and read back, gives the
//    same glyphs and descriptions;
//  - the whole import of a .py file reads the same.
#include "core/formats/displaylibs/micropythonfont.h"
#include "core/formats/displaylibs/pythonfont.h"
#include "core/formats/fontimport.h"

#include "cleanline.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace quillgrid;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "Python font property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const Result<FontModel> read = readPythonFont(text, {});
    // Bytes another format claims (a GFX header, a font5x8.bin, gzip) go elsewhere first.
    const FontFormat *format = importFormat(text, "font.py");
    if (format && format->name == "micropython") {
        const Result<FontModel> imported = importFont(text, "font.py");
        check(imported.ok() == read.ok() && imported.value() == read.value() &&
                  imported.error() == read.error(),
              "the import of a .py file reads otherwise");
    }
    if (!read) {
        check(test::isCleanLine(read.error()), "a reason that is not one clean line");
        return 0;
    }
    for (const std::string &description : read.value().Descriptions)
        check(test::isOneLineDescription(description), "a description that is not one line");
    std::ostringstream module;
    check(writeMicroPythonFont(module, read.value(), {0, kLastPosition}), "the export failed");
    const Result<FontModel> again = readPythonFont(module.str(), {});
    check(again.ok(), "the export of a font read is refused");
    check(again.value().GlyphTable == read.value().GlyphTable, "the glyphs change on the way");
    check(again.value().Descriptions == read.value().Descriptions,
          "the descriptions change on the way");
    return 0;
}
