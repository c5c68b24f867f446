#pragma once

#include <QString>

#include <string>

namespace quillgrid {

/**
 * Replaces the file at `path` with `bytes` through a temporary file in the same folder and a
 * rename, so a failure part-way leaves any earlier file of that name as it was.
 * On failure returns false and puts a message naming the file and the system's reason in
 * `errorMessage`.
 */
bool saveFileReplacing(const QString &path, const std::string &bytes, QString *errorMessage);

} // namespace quillgrid
