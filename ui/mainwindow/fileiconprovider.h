#pragma once

#include <QAbstractFileIconProvider>

namespace quillgrid {

/**
 * File dialog icons and type names from what a file is (folder, file, link, device), never
 * from its contents: Qt's own provider reads a file to guess its type, and reading a file
 * such as /proc/kmsg blocks for good.
 */
class FileIconProvider : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};

} // namespace quillgrid
