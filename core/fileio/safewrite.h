#pragma once

#include "core/result.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quillgrid {

/**
 * Writes an output's bytes to the stream it is given, as they are made, so that a large output
 * is never held whole; returns false to give the output up, which it does before it writes a
 * byte. It may be called twice, and writes the same bytes each time.
 */
using ByteWriter = std::function<bool(std::ostream &out)>;

/// What becomes of an existing regular file whose new bytes are the ones it holds.
enum class SameBytes {
    /// Replaced all the same: a new file, a new time.
    Rewrite,
    /// Left as it is, its inode and times untouched, so that a build sees nothing changed.
    Keep,
};

/**
 * Writes what `write` makes to the file at `path`, whole or not at all; a failure gives the
 * system's reason ("No space left on device"), or "Operation canceled" when `write` gave up.
 *
 * - A regular file, or a missing one, is written as a temporary file in the same folder and
 *   renamed over the target only once every byte, the sync and the close succeeded; an
 *   existing file keeps its permission bits. Symbolic links are followed by the kernel, under
 *   its rules for links in sticky folders, and the file they end at is replaced; links stay.
 * - When the folder refuses a temporary file but the existing file may be written, the file
 *   is rewritten in place instead: its new size is reserved first, and when a write still
 *   fails part-way its earlier bytes are put back before the failure is reported.
 * - A target that exists and is not a regular file (a device, a named pipe) is never replaced:
 *   it is written in place, opened without blocking, so a pipe without a reader fails at once.
 * - A path that names one of this process's open descriptors (`/dev/stdout`, `/dev/fd/N`,
 *   `/proc/self/fd/N`) is written to that descriptor, at its offset and in its append mode.
 * - With SameBytes::Keep, a regular file that already holds exactly the new bytes is left as
 *   it is: they are compared with it block by block once written, never held whole.
 */
Result<void> writeFileSafely(const std::string &path, const ByteWriter &write,
                             SameBytes same = SameBytes::Rewrite);
Result<void> writeFileSafely(const std::string &path, const std::string &bytes,
                             SameBytes same = SameBytes::Rewrite);

/// One file of several written together: where, and what writes it.
struct FileOutput
{
    std::string path;
    ByteWriter write;
};

/**
 * Writes several files together, whole or not at all: every file is made as a temporary file
 * beside its target and synced before any target changes; then each takes its target's place,
 * an existing target swapped out (RENAME_EXCHANGE) and kept until all of them are in, so that a
 * failure part-way puts the earlier files back. Links are followed as writeFileSafely() follows
 * them. A target that is no regular file (a device, a pipe, a descriptor's name), a folder that
 * refuses temporary files, and two paths that end at the same file fail before any file
 * changes. A failure of a file after the first is prefixed with its path ("x.raw: reason").
 * Where the file system cannot swap files, a target is replaced by a plain rename, which a
 * later failure cannot undo. With SameBytes::Keep, each file that already holds its new bytes
 * is left as it is, the others replaced.
 */
Result<void> writeFilesSafely(const std::vector<FileOutput> &files,
                              SameBytes same = SameBytes::Rewrite);

/**
 * Writes `bytes` as the file `name` in the folder open as `folder`, whole or not at all: a new
 * temporary file of the user's alone (0600) in that folder, then a rename over `name`. No link
 * is followed: a link called `name` is replaced, never the file it points to.
 */
Result<void> writeFileInFolder(int folder, const std::string &name, const std::string &bytes);

/// Writes every byte `write` makes to the open descriptor `fd`, which stays open; a regular
/// file is synced.
Result<void> writeToDescriptor(int fd, const ByteWriter &write);

/// The same, for bytes already made.
Result<void> writeToDescriptor(int fd, const std::string &bytes);

} // namespace quillgrid
