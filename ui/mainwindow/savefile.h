#pragma once

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillgrid {

/**
 * Writes `bytes` to the file at `path`, whole or not at all (see writeFileSafely()).
 * Returns nothing when the file was written, else why not: a message naming the file once,
 * then the system's reason, for the caller's error box.
 */
[[nodiscard]] std::optional<QString> saveFileReplacing(const QString &path,
                                                       const std::string &bytes);

/**
 * Writes several files together, whole or not at all (see writeFilesSafely()): each a local
 * path and its bytes. Returns nothing when they were written, else why not, naming `path`, the
 * first of them as the user chose it.
 */
[[nodiscard]] std::optional<QString>
saveFilesReplacing(const QString &path,
                   const std::vector<std::pair<std::string, std::string>> &files);

} // namespace quillgrid
