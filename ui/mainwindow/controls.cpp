#include "ui/mainwindow/controls.h"

#include "ui/appearance.h"
#include "ui/mainwindow/placement.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <limits>

namespace quillgrid::controls {

namespace {

// What a window frame adds around the client area: the layout gives outer sizes.
constexpr int kFrameLeft = 4;
constexpr int kFrameTop = 23;
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

// Keeps Escape from closing a dialog: the dialogs close by their own button or the frame.
class EscapeIgnorer : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    }
};

template<typename Widget>
Widget *place(Widget *widget, const char *name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

void setUpWindow(QWidget *window, const char *name, const char *caption, QRect outer)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(QString::fromLatin1(caption));
    // A dialog, so that it is transient for its parent (window managers keep it above the main
    // window and out of the task bar), with the buttons and sizing border of an ordinary window.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->setFont(uiFont(kTextPixelHeight));
    // Until the window manager's frame is known, the client area is placed and sized for the
    // frame the layout was drawn with.
    window->setGeometry(outer.left() + kFrameLeft, outer.top() + kFrameTop,
                        outer.width() - kFrameWidth, outer.height() - kFrameHeight);
    placeFrame(window, outer, OuterSize::FromFrameSize);
    window->installEventFilter(new EscapeIgnorer(window));
}

QLabel *label(QWidget *parent, const char *name, const char *caption, QPoint position)
{
    // Sized to its text, as the layout's labels are.
    auto *label =
        place(new QLabel(QString::fromLatin1(caption), parent), name, {position, QSize()});
    label->adjustSize();
    return label;
}

QLineEdit *edit(QWidget *parent, const char *name, const char *text, QRect geometry)
{
    auto *edit = place(new QLineEdit(QString::fromLatin1(text), parent), name, geometry);
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption, QRect geometry)
{
    return place(new QGroupBox(QString::fromLatin1(caption), parent), name, geometry);
}

QRadioButton *radioButton(QWidget *parent, const char *name, const char *caption, QRect geometry,
                          bool checked)
{
    auto *button = place(new QRadioButton(QString::fromLatin1(caption), parent), name, geometry);
    // Wider where this style's indicator and font need it, so that no caption is cut.
    button->resize(std::max(geometry.width(), button->sizeHint().width()), geometry.height());
    button->setChecked(checked);
    return button;
}

QPushButton *pushButton(QWidget *parent, const char *name, const char *caption, QRect geometry)
{
    auto *button = place(new QPushButton(QString::fromLatin1(caption), parent), name, geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace quillgrid::controls
