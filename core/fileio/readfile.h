#pragma once

#include <cstddef>
#include <string>

namespace quillgrid {

/// The bytes of a file, or on failure the system's reason ("No such file or directory").
struct ReadResult
{
    bool ok = true;
    std::string error;
    std::string bytes;
};

/// Reads the whole file at `path`; fails with "File too large" beyond `byteLimit` bytes.
ReadResult readFileBytes(const std::string &path, std::size_t byteLimit);

} // namespace quillgrid
