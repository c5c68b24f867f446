#include "ui/mainwindow/savefile.h"

#include "core/fileio/safewrite.h"
#include "ui/qtcompat.h"

#include <QDir>

namespace quillgrid {

std::optional<QString> saveFileReplacing(const QString &path, const std::string &bytes)
{
    const QString absolutePath = QDir::current().absoluteFilePath(path);
    const Result<void> result = writeFileSafely(qt::toLocalPath(absolutePath), bytes);
    if (result)
        return std::nullopt;
    return QStringLiteral("Cannot write the file \"%1\": %2")
        .arg(QDir::toNativeSeparators(absolutePath), qt::fromSystem(result.error()));
}

} // namespace quillgrid
