/*
 * Builds the assembler export dialog and, on a click of Export, translates its radio buttons into
 * an AsmSourceOptions and a file suffix, which the main window's WriteAsmSource receives through
 * the global Form1. The three group boxes are three independent choices, each starting with one
 * button checked.
 */
#include "ui/dialogs/tform3.h"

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

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setUpWindow(this, "Form3", "Export to ASM source file", {241, 178, 310, 167});

    Label1 = label(this, "Label1", "Table name", {8, 8});
    Edit1 = edit(this, "Edit1", "fonts", {72, 8, 121, 21});
    Button1 = pushButton(this, "Button1", "Export", {216, 8, 75, 25});
    GroupBox1 = groupBox(this, "GroupBox1", "Directive", {8, 40, 73, 73});
    RBDotDB = radioButton(GroupBox1, "RBDotDB", ".db", {16, 16, 41, 17}, true);
    RBDotData = radioButton(GroupBox1, "RBDotData", ".data", {16, 32, 49, 17}, false);
    GroupBox2 = groupBox(this, "GroupBox2", "Data format", {96, 40, 73, 57});
    RBFormat1 = radioButton(GroupBox2, "RBFormat1", "00h", {8, 16, 41, 17}, true);
    RBFormat2 = radioButton(GroupBox2, "RBFormat2", "0x00", {8, 32, 49, 17}, false);
    // Created after the second group but a child of GroupBox1, so it excludes .db and .data and
    // not the number formats; the tab order below likewise visits it right after .data.
    RBDB = radioButton(GroupBox1, "RBDB", "DB", {16, 48, 41, 17}, false);
    GroupBox3 = groupBox(this, "GroupBox3", "File extension", {184, 40, 105, 81});
    RadioButton1 = radioButton(GroupBox3, "RadioButton1", "*.asm", {8, 16, 57, 17}, true);
    RadioButton2 = radioButton(GroupBox3, "RadioButton2", "*.inc", {8, 32, 41, 17}, false);
    RadioButton3 = radioButton(GroupBox3, "RadioButton3", "*.def", {8, 48, 49, 17}, false);

    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, RBDotDB);
    setTabOrder(RBDotDB, RBDotData);
    setTabOrder(RBDotData, RBDB);
    setTabOrder(RBDB, RBFormat1);
    setTabOrder(RBFormat1, RBFormat2);
    setTabOrder(RBFormat2, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::Button1Click()
{
    // Each button is asked on its own; a later selected one in a group would win.
    AsmSourceOptions options;
    options.tableName = qt::toBytes(Edit1->text());
    // With .data checked, for example, this test fails, the next one sets DotData and the DB test
    // fails too, so DotData stands.
    if (RBDotDB->isChecked())
        options.directive = AsmDirective::DotDb;
    if (RBDotData->isChecked())
        options.directive = AsmDirective::DotData;
    if (RBDB->isChecked())
        options.directive = AsmDirective::Db;
    if (RBFormat1->isChecked())
        options.numbers = AsmNumbers::HexSuffix;
    if (RBFormat2->isChecked())
        options.numbers = AsmNumbers::HexPrefix;

    // Stays empty if no button is checked; the constructor checks *.asm, and an exclusive group
    // keeps one checked from then on.
    std::string suffix;
    if (RadioButton1->isChecked())
        suffix = ".asm";
    if (RadioButton2->isChecked())
        suffix = ".inc";
    if (RadioButton3->isChecked())
        suffix = ".def";

    // Success or failure, the dialog stays open with its settings.
    Form1->WriteAsmSource(options, suffix);
}
