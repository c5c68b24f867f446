#include "ui/errorbox.h"

#include "core/model/maker.h"
#include "ui/mainwindow/tform1.h"
#include "ui/qtcompat.h"

#include <QApplication>
#include <QMessageBox>

namespace quillgrid {

void showErrorBox(const QString &message)
{
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = Form1;
    // A window manager keeps a transient box above its window and out of the task bar; that
    // needs the window's native handle, which a main window still being started has not got.
    if (parent)
        parent->winId();
    QMessageBox::critical(parent, QString::fromLatin1(kProgramName), message);
}

void showErrorBox(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        showErrorBox(qt::fromSystem(caught.what()));
    } catch (...) {
        showErrorBox(QString());
    }
}

} // namespace quillgrid
