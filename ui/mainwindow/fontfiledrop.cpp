#include "ui/mainwindow/fontfiledrop.h"

#include "ui/mainwindow/tform1.h"
#include "ui/qtcompat.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace quillgrid {

namespace {

/// The local file that `data` carries alone, or empty.
QString droppedFontFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    const QString path = urls.constFirst().toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

class FontFileDrop : public QObject
{
public:
    explicit FontFileDrop(TForm1 &form) : QObject(&form), mForm(form) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            answer(static_cast<QDropEvent *>(event));
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (answer(drop)) {
                // After the drop has been answered: an error box must not hold up the
                // program the file came from, which waits for the answer.
                const std::string path = qt::toLocalPath(droppedFontFile(drop->mimeData()));
                QMetaObject::invokeMethod(
                    this, [this, path] { openFontFromOutside(mForm, path, FontSource::Drop); },
                    Qt::QueuedConnection);
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    /// Accepts a drop of one font file as a copy or a link, never as a move, after which
    /// the program it came from would delete the file; refuses anything else.
    static bool answer(QDropEvent *event)
    {
        const Qt::DropActions possible = event->possibleActions();
        const Qt::DropAction action = (possible & Qt::CopyAction)   ? Qt::CopyAction
                                      : (possible & Qt::LinkAction) ? Qt::LinkAction
                                                                    : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction || droppedFontFile(event->mimeData()).isEmpty()) {
            event->ignore();
            return false;
        }
        event->setDropAction(action);
        event->accept();
        return true;
    }

    TForm1 &mForm;
};

} // namespace

bool openFontFromOutside(TForm1 &form, const std::string &localPath, FontSource source)
{
    // On the bytes throughout: Qt's file names are text, which a name that is not UTF-8 is not.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(localPath, error);
    if (error)
        absolute = localPath;
    absolute = absolute.lexically_normal();
    std::filesystem::current_path(absolute.parent_path(), error);
    const std::string path = absolute.string();
    if (QByteArray::fromStdString(path).toLower().endsWith(".qgx"))
        return form.openFontFile(path, source);
    return form.importFontFile(path, {}, source);
}

void acceptFontFileDrops(TForm1 &form)
{
    form.installEventFilter(new FontFileDrop(form));
    form.setAcceptDrops(true);
    // The read-only readouts take no text, so a drop over them is the window's; the
    // description field keeps its own drops of text.
    for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
        if (edit->isReadOnly())
            edit->setAcceptDrops(false);
    }
}

} // namespace quillgrid
