#include "core/formats/pngreader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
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
    const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
    std::vector<png_byte> pixels(pixelCount * 2);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    Source source{bytes};
    Reason reason;
    std::size_t channels = 0;
    if (!decodeInto(source, reason, width, height, pixels.data(), rows.data(), channels))
        return failure(std::string("Bad PNG: ") + reason.text);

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
