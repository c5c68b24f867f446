/*
 * Writes a byte string to a file through QSaveFile, so the target changes only after the open, the
 * full write and the commit have succeeded in turn.
 */
#include "ui/savefile.h"

#include <QDir>
#include <QSaveFile>

namespace quillgrid {

bool saveFileReplacing(const QString &path, const std::string &bytes, QString *errorMessage)
{
    QSaveFile file(path);
    // The chain stops at the first failure, so a short write is never committed.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) &&
                         file.commit();
    if (!written) {
        *errorMessage = QStringLiteral("Cannot write the file \"%1\": %2")
                            .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(path)),
                                 file.errorString());
    }
    return written;
}

} // namespace quillgrid
