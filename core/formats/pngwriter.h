#pragma once

#include "core/formats/grayimage.h"

#include <string>

namespace quillgrid {

/// The image encoded as an 8-bit grayscale PNG; false, with a reason in `error`, on failure.
bool encodePng(const GrayImage &image, std::string &png, std::string &error);

} // namespace quillgrid
