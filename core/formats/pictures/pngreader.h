#pragma once

#include "core/formats/pictures/grayimage.h"
#include "core/result.h"

#include <string_view>

namespace quillgrid {

/// True when the bytes begin with the PNG signature.
bool isPng(std::string_view bytes);

struct PictureSize
{
    long long width = 0;
    long long height = 0;
};

/// The size in a PNG's header chunk, read from the bytes before any decoding.
Result<PictureSize> pngSize(std::string_view bytes);

/**
 * Decodes a PNG that must be `width` x `height` pixels into 8-bit gray, whatever its colour
 * type and depth: colours become their luminance, and transparent pixels are laid on white.
 * libpng refuses anything larger before it allocates rows; a broken or truncated file gives
 * libpng's reason.
 */
Result<GrayImage> decodeGrayPng(std::string_view bytes, int width, int height);

} // namespace quillgrid
