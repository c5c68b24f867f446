#pragma once

#include <QString>

#include <optional>
#include <string>

namespace quillgrid {

/**
 * Writes `bytes` to the file at `path`, whole or not at all (see writeFileSafely()).
 * Returns nothing when the file was written, else why not: a message naming the file once,
 * then the system's reason, for the caller's error box.
 */
[[nodiscard]] std::optional<QString> saveFileReplacing(const QString &path,
                                                       const std::string &bytes);

} // namespace quillgrid
