#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillgrid {

/// A colour of 8 bits a channel.
struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb &other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Rgb &other) const { return !(*this == other); }
};

/// A colour picture, rows from the top, three bytes a pixel (red, green, blue).
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbImage() = default;
    RgbImage(int width, int height, Rgb fill) : width(width), height(height)
    {
        pixels.reserve(std::size_t(width) * std::size_t(height) * 3);
        for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i)
            pixels.insert(pixels.end(), {fill.red, fill.green, fill.blue});
    }

    Rgb at(int x, int y) const
    {
        const std::size_t i = offset(x, y);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    /// Paints the rectangle of `w` x `h` pixels at (x, y), which must lie inside the picture.
    void fill(int x, int y, int w, int h, Rgb colour)
    {
        for (int row = y; row < y + h; ++row) {
            for (std::size_t i = offset(x, row); i < offset(x + w, row); i += 3) {
                pixels[i] = colour.red;
                pixels[i + 1] = colour.green;
                pixels[i + 2] = colour.blue;
            }
        }
    }

private:
    std::size_t offset(int x, int y) const
    {
        return (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    }
};

} // namespace quillgrid
