#pragma once

#include "core/result.h"

#include <cstddef>
#include <string>

namespace quillgrid {

/// The most bytes any input is read to, as a file or once decompressed: far above any font,
/// low enough that an endless input or a decompression bomb cannot exhaust memory.
constexpr std::size_t kInputByteLimit = std::size_t(64) << 20;

/// The whole file at `path`, or the system's reason ("No such file or directory"); fails with
/// "File too large" beyond `byteLimit` bytes, judged from a regular file's size before reading.
Result<std::string> readFileBytes(const std::string &path, std::size_t byteLimit);

} // namespace quillgrid
