// libFuzzer target for the font file reader. Beyond "no crash, no leak, no undefined
// behaviour" it checks, for every input:
//  - a rejected input leaves the model exactly as it was, and gives a reason of one clean line
//    (see isCleanLine);
//  - an accepted input, written and read back, gives the same glyphs and descriptions, and
//    that written file reads and writes back byte for byte;
//  - an input that is itself a complete file in the written form writes back unchanged, and
//    so does every input of the shape the commands take for a font file;
//  - a smaller byte bound either gives the same font or rejects the input.
#include "core/formats/quillgrid/fontfile.h"

#include "cleanline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

using namespace quillgrid;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "font file property broken: %s\n", what);
        std::abort();
    }
}

FontModel sentinel()
{
    FontModel model;
    model.GlyphTable.fill(0xC3);
    model.Descriptions.fill("sentinel");
    model.CurrentPosition = 42;
    model.GlyphCount = 43;
    model.SavedFlag = 0;
    return model;
}

std::string write(const FontModel &model)
{
    std::ostringstream out;
    check(writeFontFile(out, model).ok(), "writing to memory fails");
    return out.str();
}

/// Reads `bytes` into a fresh sentinel model; `*taken` is how many bytes the reader took.
Result<void> read(const std::string &bytes, std::size_t limit, FontModel *model,
                    std::size_t *taken = nullptr)
{
    std::istringstream in(bytes);
    *model = sentinel();
    const Result<void> result = readFontFile(in, *model, limit);
    if (taken) {
        in.clear();
        const std::streamoff position = in.tellg();
        *taken = position < 0 ? bytes.size() : std::size_t(position);
    }
    if (!result.ok()) {
        check(test::isCleanLine(result.error()), "a reason that is not one clean line");
        check(*model == sentinel(), "a failed read changed the model");
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);

    FontModel font;
    std::size_t taken = 0;
    if (!read(input, kInputByteLimit, &font, &taken).ok()) {
        check(size < kGlyphSectionSize, "a rejected input of full size below the bound");
        return 0;
    }
    check(font.CurrentPosition == 42 && font.GlyphCount == 43 && font.SavedFlag == 0,
          "reading changed the editing state");
    check(std::all_of(font.GlyphTable.begin() + kGlyphSectionSize, font.GlyphTable.end(),
                      [](std::uint8_t byte) { return byte == 0xC3; }) &&
              font.Descriptions[255] == "sentinel",
          "reading changed position 255");
    check(std::memcmp(font.GlyphTable.data(), data, kGlyphSectionSize) == 0,
          "glyphs differ from the file");

    const std::string written = write(font);
    FontModel again;
    check(read(written, kInputByteLimit, &again).ok(), "a written file is rejected");
    check(again == font, "a written file reads back differently");
    check(write(again) == written, "a written file writes back differently");
    // What the reader took is the written form exactly when all 255 lines were complete.
    if (taken == written.size())
        check(input.compare(0, taken, written) == 0, "a complete file writes back changed");
    // The shape the commands take for a font file is the written form exactly, glyphs no text.
    if (checkFontFileShape(input).ok())
        check(input == written, "a file of the font file's shape is not its written form");

    // A bound below what the reader took must reject; at it or above, give the same font.
    const std::size_t limit = kGlyphSectionSize + (size ? data[size - 1] : 0);
    FontModel bounded;
    const bool accepted = read(input, limit, &bounded).ok();
    if (taken <= limit)
        check(accepted && bounded == font, "a large enough bound changed the result");
    else
        check(!accepted, "a bound too small was not enforced");
    return 0;
}
