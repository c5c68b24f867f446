#include "core/formats/pictures/pngreader.h"

#include "core/model/visibletext.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace quillgrid {

namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

/// Far above any text chunk or colour profile a picture of a sheet carries.
constexpr png_alloc_size_t kChunkLimit = png_alloc_size_t(1) << 20;

struct Source
{
    std::string_view bytes;
    std::size_t offset = 0;
};

void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (source->bytes.size() - source->offset < length)
        png_error(png, "the file ends early");
    std::memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
}

struct Reason
{
    char text[160] = "";
};

// libpng's reason is kept for our one-line message, not printed on standard error.
[[noreturn]] void keepError(png_structp png, png_const_charp message)
{
    auto *reason = static_cast<Reason *>(png_get_error_ptr(png));
    std::snprintf(reason->text, sizeof reason->text, "%s", message);
    png_longjmp(png, 1);
}

void quietWarning(png_structp, png_const_charp) {}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

/// The bytes of image data a PNG of this header holds once inflated: each row of each pass
/// (one pass, or Adam7's seven), a filter byte and its packed pixels; 0 for a header libpng
/// will refuse itself.
std::uint64_t inflatedSize(std::string_view bytes)
{
    if (bytes.size() < 33)
        return 0;
    const std::uint64_t width = bigEndian32(bytes, 16);
    const std::uint64_t height = bigEndian32(bytes, 20);
    const unsigned depth = static_cast<unsigned char>(bytes[24]);
    const unsigned colorType = static_cast<unsigned char>(bytes[25]);
    const bool interlaced = bytes[28] == 1;
    const unsigned channels = colorType == 0 || colorType == 3 ? 1
                              : colorType == 4                 ? 2
                              : colorType == 2                 ? 3
                              : colorType == 6                 ? 4
                                                               : 0;
    const std::uint64_t bits = std::uint64_t(channels) * depth;
    if (bits == 0 || bits > 64)
        return 0;
    const auto passSize = [&](std::uint64_t left, std::uint64_t top, std::uint64_t dx,
                              std::uint64_t dy) -> std::uint64_t {
        const std::uint64_t columns = width > left ? (width - left + dx - 1) / dx : 0;
        const std::uint64_t rows = height > top ? (height - top + dy - 1) / dy : 0;
        return columns == 0 ? 0 : rows * (1 + (columns * bits + 7) / 8);
    };
    if (!interlaced)
        return passSize(0, 0, 1, 1);
    return passSize(0, 0, 8, 8) + passSize(4, 0, 8, 8) + passSize(0, 4, 4, 8) +
           passSize(2, 0, 4, 4) + passSize(0, 2, 2, 4) + passSize(1, 0, 2, 2) +
           passSize(0, 1, 1, 2);
}

/**
 * Inflates the image data of the PNG as far as the picture's rows go, to refuse a zlib bomb
 * before libpng meets it: libpng reads a stream to its end, whatever it holds after the last
 * row. Refuses data that inflates to more than the rows, or that takes far more bytes than a
 * compressor would give them (a run of empty blocks); leaves every other fault to libpng.
 */
Result<void> checkImageData(std::string_view bytes)
{
    const std::uint64_t rowBytes = inflatedSize(bytes);
    if (rowBytes == 0)
        return {};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return failure("Bad PNG: cannot start decompression");
    unsigned char scratch[16384];
    std::optional<Failure> refused;
    bool inData = false;
    int status = Z_OK;
    for (std::uint64_t offset = 8; offset + 8 <= bytes.size() && status == Z_OK && !refused;) {
        const std::uint64_t length = bigEndian32(bytes, std::size_t(offset));
        const bool isData = bytes.compare(std::size_t(offset) + 4, 4, "IDAT") == 0;
        if (inData && !isData)
            break;
        inData = isData;
        const std::uint64_t start = offset + 8;
        offset = start + length + 4;
        if (!isData)
            continue;
        const std::uint64_t size = std::min<std::uint64_t>(length, bytes.size() - start);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data() + start));
        stream.avail_in = uInt(size);
        // Until the chunk is used up and no output is left pending.
        do {
            stream.next_out = scratch;
            stream.avail_out = sizeof scratch;
            status = inflate(&stream, Z_NO_FLUSH);
            if (stream.total_out > rowBytes)
                refused = failure("Bad PNG: more image data than the picture's rows hold");
            // Deflate makes no data much larger than it is; a margin for headers and flushes.
            else if (stream.total_in > 2 * stream.total_out + 65536)
                refused = failure("Bad PNG: image data far larger than the rows it holds");
        } while (!refused && status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
        // No progress without more input: the next chunk brings it.
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&stream);
    if (refused)
        return *refused;
    return {};
}

/**
 * libpng's part: decodes into `pixels` (room for two bytes a pixel), one or two bytes a pixel
 * as `channels` says, using `rows` (one pointer per row). libpng reports its errors by a long
 * jump back into this function, which holds nothing that needs unwinding.
 */
bool decodeInto(Source &source, Reason &reason, int width, int height, png_bytep pixels,
                png_bytepp rows, std::size_t &channels)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, keepError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(reason.text, sizeof reason.text, "cannot start the decoder");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readBytes);
    png_set_user_limits(png, png_uint_32(width), png_uint_32(height));
    png_set_chunk_malloc_max(png, kChunkLimit);
    png_set_chunk_cache_max(png, 64);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != png_uint_32(width) ||
        png_get_image_height(png, info) != png_uint_32(height))
        png_error(png, "the picture's size is not the one expected");

    png_set_expand(png);
    png_set_strip_16(png);
    if (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR)
        png_set_rgb_to_gray_fixed(png, 1, -1, -1);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || channels < 1 || channels > 2 ||
        png_get_rowbytes(png, info) != std::size_t(width) * channels)
        png_error(png, "unexpected pixel layout");
    for (std::size_t y = 0; y < std::size_t(height); ++y)
        rows[y] = pixels + y * std::size_t(width) * channels;
    png_read_image(png, rows);
    // The chunks after the pixels are not read: nothing in them changes the picture.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool isPng(std::string_view bytes)
{
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

Result<PictureSize> pngSize(std::string_view bytes)
{
    // The signature, then the header chunk: length 13, "IHDR", width, height, ...
    if (!isPng(bytes))
        return failure("Not a PNG picture");
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0)
        return failure("Bad PNG: no header chunk");
    return PictureSize{bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
}

Result<GrayImage> decodeGrayPng(std::string_view bytes, int width, int height)
{
    if (width <= 0 || height <= 0)
        return failure("Empty picture");
    if (Result<void> data = checkImageData(bytes); !data)
        return failure(data.error());
    const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
    std::vector<png_byte> pixels(pixelCount * 2);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    Source source{bytes};
    Reason reason;
    std::size_t channels = 0;
    if (!decodeInto(source, reason, width, height, pixels.data(), rows.data(), channels))
        return failure("Bad PNG: " + visibleText(reason.text));

    GrayImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(pixelCount);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        if (channels == 1) {
            image.pixels[i] = pixels[i];
        } else {
            const unsigned gray = pixels[2 * i];
            const unsigned alpha = pixels[2 * i + 1];
            image.pixels[i] = std::uint8_t((gray * alpha + 255U * (255U - alpha) + 127U) / 255U);
        }
    }
    return image;
}

} // namespace quillgrid
