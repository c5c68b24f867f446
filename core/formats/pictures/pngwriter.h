#pragma once

#include "core/formats/grayimage.h"
#include "core/formats/rgbimage.h"
#include "core/result.h"

#include <string>

namespace quillgrid {

/// The image encoded as an 8-bit grayscale PNG, or why it cannot be.
Result<std::string> encodePng(const GrayImage &image);
/// The image encoded as an 8-bit RGB PNG, or why it cannot be.
Result<std::string> encodePng(const RgbImage &image);

} // namespace quillgrid
