/*
 * Hands bytes in memory to the safe writers and turns a failure into one message for the user,
 * while success is an empty optional.
 */
#include "ui/mainwindow/savefile.h"

#include "core/fileio/safewrite.h"
#include "ui/qtcompat.h"

#include <QDir>

namespace quillgrid {

std::optional<QString> saveFileReplacing(const QString &path, const std::string &bytes)
{
    // Resolved against the current directory, so the message shows the full path even when a bare
    // name was given.
    const QString absolutePath = QDir::current().absoluteFilePath(path);
    const Result<void> result = writeFileSafely(qt::toLocalPath(absolutePath), bytes);
    if (result)
        return std::nullopt;
    return QStringLiteral("Cannot write the file \"%1\": %2")
        .arg(QDir::toNativeSeparators(absolutePath), qt::fromSystem(result.error()));
}

std::optional<QString>
saveFilesReplacing(const QString &path,
                   const std::vector<std::pair<std::string, std::string>> &files)
{
    std::vector<FileOutput> outputs;
    for (const auto &file : files) {
        const std::string &bytes = file.second;
        // The writer holds a reference into `files` rather than a copy of the bytes. That is valid
        // because `files` outlives `outputs` and the call below.
        outputs.push_back({file.first, [&bytes](std::ostream &out) {
                               out.write(bytes.data(), std::streamsize(bytes.size()));
                               return true;
                           }});
    }
    const Result<void> result = writeFilesSafely(outputs);
    if (result)
        return std::nullopt;
    return QStringLiteral("Cannot write the file \"%1\": %2")
        .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(path)),
             qt::fromSystem(result.error()));
}

} // namespace quillgrid
