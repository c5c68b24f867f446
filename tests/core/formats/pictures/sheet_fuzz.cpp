// libFuzzer target for the sheet picture reader and libpng behind it. The chunk checksums of
// every input are recomputed first, so that mutations reach the decoder rather than stop at
// libpng's checksum test. Beyond "no crash, no leak, no undefined behaviour" it checks:
//  - a refused picture gives a reason of one clean line (see isCleanLine);
//  - an accepted one is a sheet: drawn again at its scale, every pixel of positions 0 .. 254
//    is dark exactly where the picture is dark, and the last cell, which no font file holds,
//    stays empty in the font.
#include "core/formats/formatregistry.h"
#include "core/formats/pictures/grayimage.h"
#include "core/formats/pictures/pngreader.h"
#include "core/formats/quillgrid/fontfile.h"

#include "cleanline.h"

#include <zlib.h>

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
        std::fprintf(stderr, "Sheet property broken: %s\n", what);
        std::abort();
    }
}

std::uint32_t bigEndian32(const std::string &bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void fixChecksums(std::string &bytes)
{
    for (std::size_t offset = 8; offset + 12 <= bytes.size();) {
        const std::uint32_t length = bigEndian32(bytes, offset);
        if (length > bytes.size() - offset - 12)
            return;
        const uLong crc =
            crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.data() + offset + 4),
                  uInt(length + 4));
        for (std::size_t i = 0; i < 4; ++i)
            bytes[offset + 8 + length + i] = char(crc >> (24 - 8 * i));
        offset += 12 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    fixChecksums(bytes);
    const Result<FontModel> font = findFormat("png")->read(bytes, {});
    if (!font) {
        check(test::isCleanLine(font.error()), "a reason that is not one clean line");
        return 0;
    }
    const PictureSize pictureSize = pngSize(bytes).value();
    const int scale = int(pictureSize.width / kSheetWidth);
    const Result<GrayImage> picture =
        decodeGrayPng(bytes, int(pictureSize.width), int(pictureSize.height));
    check(picture.ok(), "a sheet read from a picture that does not decode");
    const GrayImage drawn = renderSheet(font.value(), scale);
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            if (y / scale >= kSheetHeight - kGlyphRows && x / scale >= kSheetWidth - kGlyphColumns)
                continue; // the last cell
            check((picture.value().at(x, y) < 128) == (drawn.at(x, y) == kLitGray),
                  "a pixel drawn otherwise than in the picture");
        }
    }
    check(font.value().glyph(kFilePositions) == Glyph{}, "the last cell was filled");
    return 0;
}
