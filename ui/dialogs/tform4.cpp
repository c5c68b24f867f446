/*
 * Fills the About box with three labels set 16 apart, one below the other; there is no behaviour
 * beyond construction.
 */
#include "ui/dialogs/tform4.h"

#include "core/model/maker.h"
#include "ui/mainwindow/controls.h"

using namespace quillgrid;

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
    controls::setUpWindow(this, "Form4", "About", {291, 214, 309, 198});
    controls::label(this, "Label1", kProgramName, {16, 16});
    controls::label(this, "Label2", kMakerEmail, {16, 32});
    controls::label(this, "Label3", kMakerWebAddress, {16, 48});
}
