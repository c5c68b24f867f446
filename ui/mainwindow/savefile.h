#pragma once

#include <QString>

#include <string>

namespace quillgrid {

/**
 * Writes `bytes` to the file at `path`, whole or not at all (see writeFileSafely()).
 * On failure returns false and puts a message naming the file once, then the system's
 * reason, in `errorMessage`.
 */
bool saveFileReplacing(const QString &path, const std::string &bytes, QString *errorMessage);

} // namespace quillgrid
