#include "ui/mainwindow/savefile.h"

#include "core/fileio/safewrite.h"
#include "ui/qtcompat.h"

#include <QDir>

namespace quillgrid {

bool saveFileReplacing(const QString &path, const std::string &bytes, QString *errorMessage)
{
    const QString absolutePath = QDir::current().absoluteFilePath(path);
    const Result<void> result = writeFileSafely(qt::toLocalPath(absolutePath), bytes);
    if (!result) {
        *errorMessage = QStringLiteral("Cannot write the file \"%1\": %2")
                            .arg(QDir::toNativeSeparators(absolutePath),
                                 QString::fromLocal8Bit(result.error().c_str()));
    }
    return result.ok();
}

} // namespace quillgrid
