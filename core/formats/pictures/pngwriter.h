#pragma once

#include "core/formats/pictures/grayimage.h"
#include "core/formats/pictures/rgbimage.h"
#include "core/result.h"

#include <string>

namespace quillgrid {

/// The image encoded as an 8-bit grayscale PNG, or why it cannot be.
Result<std::string> encodePng(const GrayImage &image);
/// The image encoded as an 8-bit RGB PNG, or why it cannot be.
Result<std::string> encodePng(const RgbImage &image);

} // namespace quillgrid
