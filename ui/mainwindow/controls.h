#pragma once

#include <QRect>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Windows and controls laid out in pixels in their parent's client area.
namespace quillgrid::controls {

/// Frame, font and placement of a dialog window; `outer` is the window's outer
/// rectangle, frame included. Escape does not close it.
void setUpWindow(QWidget *window, const char *name, const char *caption, QRect outer);

/// A label sized to its caption.
QLabel *label(QWidget *parent, const char *name, const char *caption, QPoint position);
/// A one-line edit field with no length limit of its own.
QLineEdit *edit(QWidget *parent, const char *name, const char *text, QRect geometry);
QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption, QRect geometry);
QRadioButton *radioButton(QWidget *parent, const char *name, const char *caption, QRect geometry,
                          bool checked);
/// A push button that is neither default nor auto-default: Enter does not export.
QPushButton *pushButton(QWidget *parent, const char *name, const char *caption, QRect geometry);

} // namespace quillgrid::controls
