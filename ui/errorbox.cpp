#include "ui/errorbox.h"

#include "model/maker.h"

#include <QApplication>
#include <QMessageBox>

namespace quillgrid {

void showErrorBox(const QString &message)
{
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox::critical(parent, QString::fromLatin1(kProgramName), message);
}

} // namespace quillgrid
