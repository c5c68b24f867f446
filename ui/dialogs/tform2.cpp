/*
 * Builds the C export dialog in its constructor and, on a click of Export, gathers the two text
 * fields and the file type into options for the main window to write. The dialog does no file work
 * itself: it reaches the writer through the global Form1, which has to be valid by then.
 */
#include "ui/dialogs/tform2.h"

#include "ui/mainwindow/controls.h"
#include "ui/mainwindow/tform1.h"
#include "ui/qtcompat.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace quillgrid;
using namespace quillgrid::controls;

TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    setUpWindow(this, "Form2", "Export to C source file", {314, 278, 259, 156});

    Label1 = label(this, "Label1", "Table name :", {8, 8});
    Edit1 = edit(this, "Edit1", "fonts", {80, 8, 161, 21});
    Edit2 = edit(this, "Edit2", "char", {80, 32, 161, 21});
    Label2 = label(this, "Label2", "Table type :", {8, 32});
    GroupBox1 = groupBox(this, "GroupBox1", "File type", {8, 56, 113, 57});
    // Sharing GroupBox1 as parent makes the two buttons exclusive, so Button1Click needs to ask
    // just one of them.
    RadioButton1 =
        radioButton(GroupBox1, "RadioButton1", "Header file (*.h)", {8, 16, 97, 17}, true);
    RadioButton2 =
        radioButton(GroupBox1, "RadioButton2", "Source file (*.c)", {8, 32, 97, 17}, false);
    Button1 = pushButton(this, "Button1", "Export", {144, 72, 75, 25});

    // The chain runs pairwise; a new field must be linked to both its neighbours.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, Button1);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::Button1Click()
{
    CSourceOptions options;
    options.tableName = qt::toBytes(Edit1->text());
    options.tableType = qt::toBytes(Edit2->text());
    const std::string suffix = RadioButton1->isChecked() ? ".h" : ".c";
    // A failed export has shown its error box; the dialog stays for another try.
    if (Form1->WriteCSource(options, suffix))
        close();
}
