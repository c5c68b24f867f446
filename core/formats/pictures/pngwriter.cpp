#include "core/formats/pictures/pngwriter.h"

#include <png.h>

#include <csetjmp>

namespace quillgrid {

namespace {

void appendData(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<std::string *>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char *>(data), length);
}

void flushNothing(png_structp) {}

// libpng would print its messages on standard error; ours is the one reason the caller gives.
[[noreturn]] void quietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void quietWarning(png_structp, png_const_charp) {}

/// Rows of `channels` bytes a pixel as a PNG of `colorType`.
Result<std::string> encode(int width, int height, int colorType, int channels,
                           const std::uint8_t *pixels)
{
    if (width <= 0 || height <= 0)
        return failure("Empty picture");
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return failure("Cannot start the PNG encoder");
    }
    // libpng refuses pictures beyond its own limits (a million pixels a side by default).
    const png_uint_32 widthLimit = png_get_user_width_max(writer);
    const png_uint_32 heightLimit = png_get_user_height_max(writer);
    if (png_uint_32(width) > widthLimit || png_uint_32(height) > heightLimit) {
        png_destroy_write_struct(&writer, &info);
        return failure(png_uint_32(width) > widthLimit
                           ? "Picture too large for PNG: " + std::to_string(width) +
                                 " pixels wide, at most " + std::to_string(widthLimit)
                           : "Picture too large for PNG: " + std::to_string(height) +
                                 " pixels high, at most " + std::to_string(heightLimit));
    }
    std::string out;
    // libpng reports its errors by a long jump back here; nothing below needs unwinding.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return failure("PNG encoding failed");
    }
    png_set_write_fn(writer, &out, appendData, flushNothing);
    png_set_IHDR(writer, info, png_uint_32(width), png_uint_32(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(writer, const_cast<png_bytep>(pixels + std::size_t(y) * std::size_t(width) *
                                                                 std::size_t(channels)));
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return out;
}

} // namespace

Result<std::string> encodePng(const GrayImage &image)
{
    return encode(image.width, image.height, PNG_COLOR_TYPE_GRAY, 1, image.pixels.data());
}

Result<std::string> encodePng(const RgbImage &image)
{
    return encode(image.width, image.height, PNG_COLOR_TYPE_RGB, 3, image.pixels.data());
}

} // namespace quillgrid
