#pragma once

#include <QDialog>

/// The About box: the program name and where to find its maker.
class TForm4 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm4(QWidget *parent = nullptr);
};
