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

/// Which files readInputFile() reads.
enum class FileKinds {
    /// Regular files only: a named pipe or a device could block or never end.
    Regular,
    /// Pipes and devices too, read until they end or pass kInputByteLimit.
    Any,
};

/// The whole input file at `path`, up to kInputByteLimit bytes; fails with "Is a directory"
/// for a folder and "Not a regular file" when `kinds` refuses what it is.
Result<std::string> readInputFile(const std::string &path, FileKinds kinds);

} // namespace quillgrid
