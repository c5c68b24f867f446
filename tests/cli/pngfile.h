// A PNG file decoded with libpng, row by row, for the tests to read pixel by pixel.
#pragma once

#include "clirun.h"

#include <png.h>

#include <string>
#include <vector>

namespace quillgrid::test {

struct Decoded
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = -1;
    std::vector<std::vector<png_byte>> rows;

    bool lit(int x, int y) const { return rows[std::size_t(y)][std::size_t(x)] == 0; }

    /// The red, green and blue of an RGB picture's pixel.
    std::vector<int> rgb(int x, int y) const
    {
        const std::vector<png_byte> &row = rows[std::size_t(y)];
        const std::size_t i = std::size_t(x) * 3;
        return {row[i], row[i + 1], row[i + 2]};
    }
};

struct Source
{
    std::string bytes;
    std::size_t offset = 0;
};

inline void readBytes(png_structp reader, png_bytep data, png_size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(reader));
    if (source->bytes.size() - source->offset < length)
        png_error(reader, "short PNG");
    source->bytes.copy(reinterpret_cast<char *>(data), length, source->offset);
    source->offset += length;
}

/// The PNG file decoded; an empty image when libpng refuses it.
inline Decoded decodePng(const std::string &file)
{
    Source source{readFile(file)};
    Decoded image;
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        return Decoded{};
    }
    png_set_read_fn(reader, &source, readBytes);
    png_read_info(reader, info);
    image.width = png_get_image_width(reader, info);
    image.height = png_get_image_height(reader, info);
    image.bitDepth = png_get_bit_depth(reader, info);
    image.colorType = png_get_color_type(reader, info);
    image.rows.assign(image.height, std::vector<png_byte>(png_get_rowbytes(reader, info)));
    for (auto &row : image.rows)
        png_read_row(reader, row.data(), nullptr);
    png_read_end(reader, nullptr);
    png_destroy_read_struct(&reader, &info, nullptr);
    return image;
}

} // namespace quillgrid::test
