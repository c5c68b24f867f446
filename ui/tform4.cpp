/*
 * Builds a window of three lines of text at fixed positions, all set up in the constructor.
 */
#include "ui/tform4.h"

#include "model/maker.h"
#include "ui/appearance.h"

#include <QLabel>

namespace {

void addLine(QWidget *parent, const char *name, const char *text, int top)
{
    // The parent owns the label and deletes it.
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(16, top);
    // No layout sizes the label, so it is fitted to its text here.
    label->adjustSize();
}

} // namespace

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Set before the labels are made, so that adjustSize() measures their text in the inherited
    // font.
    setFont(quillgrid::uiFont(quillgrid::kTextPixelHeight));
    // Laid out as a 309 x 198 window; Qt places and sizes the client area inside the frame.
    setGeometry(291 + 4, 214 + 23, 309 - 8, 198 - 27);
    addLine(this, "Label1", quillgrid::kProgramName, 16);
    addLine(this, "Label2", quillgrid::kMakerEmail, 32);
    addLine(this, "Label3", quillgrid::kMakerWebAddress, 48);
}
