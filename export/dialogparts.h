#pragma once

#include <QRect>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Controls of the export dialogs, placed in pixels in their parent's client area.
namespace quillgrid::dialogparts {

/// Frame, font and placement shared by the export dialogs; `outer` is the window's outer
/// rectangle, frame included.
void setUpDialog(QWidget *dialog, const char *name, const char *caption, QRect outer);

/// A label sized to its caption.
QLabel *label(QWidget *parent, const char *name, const char *caption, QPoint position);
QLineEdit *edit(QWidget *parent, const char *name, const char *text, QRect geometry);
QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption, QRect geometry);
QRadioButton *radioButton(QWidget *parent, const char *name, const char *caption, QRect geometry,
                          bool checked);
/// A push button that is neither default nor auto-default: Enter does not export.
QPushButton *pushButton(QWidget *parent, const char *name, const char *caption, QRect geometry);

} // namespace quillgrid::dialogparts
