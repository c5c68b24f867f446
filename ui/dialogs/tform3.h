#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// "Export to ASM source file": table name, directive, number style and file extension.
/// Stays open after exporting, so the user may export again.
class TForm3 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

private:
    void Button1Click();

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RBDotDB = nullptr;
    QRadioButton *RBDotData = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *RBFormat1 = nullptr;
    QRadioButton *RBFormat2 = nullptr;
    QRadioButton *RBDB = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
};
