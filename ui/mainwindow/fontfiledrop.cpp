#include "ui/mainwindow/fontfiledrop.h"

#include "ui/mainwindow/tform1.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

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
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            if (droppedFontFile(drag->mimeData()).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString path = droppedFontFile(drop->mimeData());
            if (path.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // After the drop has been answered: an error box must not hold up the program
            // the file came from, which waits for the answer.
            QPointer<TForm1> form(&mForm);
            QMetaObject::invokeMethod(
                this,
                [form, path] {
                    if (form)
                        openFontFromOutside(*form, path);
                },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
        }
    }

private:
    TForm1 &mForm;
};

} // namespace

bool openFontFromOutside(TForm1 &form, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDir::setCurrent(QFileInfo(absolute).absolutePath());
    if (QFileInfo(absolute).suffix().compare(QLatin1String("qgx"), Qt::CaseInsensitive) == 0)
        return form.openFontFile(absolute);
    return form.importFontFile(absolute);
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
