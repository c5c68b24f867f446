#pragma once

#include <string>

namespace quillgrid {

/// The outcome of a write: `error` holds the system's reason when `ok` is false.
struct WriteResult
{
    bool ok = true;
    std::string error;
};

/**
 * Writes `bytes` to the file at `path`, whole or not at all.
 *
 * - A regular file, or a missing one, is written as a temporary file in the same folder and
 *   renamed over the target only once every byte, the sync and the close succeeded; an
 *   existing file keeps its permission bits. A symbolic link is followed and its final target
 *   replaced; the link stays.
 * - When the folder refuses a temporary file but the existing file may be written, the file
 *   is rewritten in place instead; any failure is still reported.
 * - A target that exists and is not a regular file (a device, a named pipe) is never replaced:
 *   it is written in place, opened without blocking, so a pipe without a reader fails at once.
 */
WriteResult writeFileSafely(const std::string &path, const std::string &bytes);

} // namespace quillgrid
