/*
 * Turns key presses on the grid's frame into cursor moves and cell clicks. The shortcut's action
 * calls start(), which remembers the focused widget, puts the cursor at the origin and focuses the
 * frame; the event filter on the frame then shows the marker, handles the keys, and hides the
 * marker when the focus leaves. The marker does not follow mCursor by itself, so placeMarker() has
 * to run after each change to it.
 */
#include "ui/editing/gridkeyboard.h"

#include "ui/editing/gridcell.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace quillgrid {

namespace {

/// A ring around the cell under the cursor: white outside, black inside, so that it shows on
/// a lit cell, an unlit one and the green frame alike.
class CursorMarker : public QWidget
{
public:
    explicit CursorMarker(QWidget *frame) : QWidget(frame)
    {
        setObjectName(QStringLiteral("GridCursor"));
        // The marker lies over the cell and would otherwise take the mouse presses meant for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Only the ring is painted; the cell shows through inside it.
        QPainter painter(this);
        const auto ring = [&painter](QRect outer, int width, const QColor &colour) {
            painter.fillRect(outer.x(), outer.y(), outer.width(), width, colour);
            // QRect::bottom() is the last row inside the rectangle, hence the + 1: with y 0 and
            // height 25 it is 24, and a bar 2 wide starts at 23 and covers rows 23 and 24. The
            // right side works the same way.
            painter.fillRect(outer.x(), outer.bottom() - width + 1, outer.width(), width, colour);
            painter.fillRect(outer.x(), outer.y(), width, outer.height(), colour);
            painter.fillRect(outer.right() - width + 1, outer.y(), width, outer.height(), colour);
        };
        ring(rect(), 2, Qt::white);
        ring(rect().adjusted(2, 2, -2, -2), 1, Qt::black);
    }
};

} // namespace

GridKeyboard::GridKeyboard(QWidget *window, const GlyphGrid *grid)
    : QObject(window), mGrid(grid), mFrame(grid->frame())
{
    setObjectName(QStringLiteral("GridKeyboard"));
    mMarker = new CursorMarker(mFrame);
    mFrame->installEventFilter(this);

    auto *action = new QAction(QStringLiteral("Draw with the keyboard"), this);
    action->setObjectName(QStringLiteral("DrawWithKeyboard"));
    action->setShortcut(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_G));
    connect(action, &QAction::triggered, this, &GridKeyboard::start);
    window->addAction(action);
}

bool GridKeyboard::hasCursor() const
{
    return mFrame->hasFocus();
}

void GridKeyboard::start()
{
    // Pressing the shortcut again leaves the cursor where it is. It also keeps the frame itself
    // from being stored in mFocusBefore, which would leave Escape no other control to return to.
    if (mFrame->hasFocus())
        return;
    mFocusBefore = QApplication::focusWidget();
    mCursor = {};
    placeMarker();
    // setFocus() works whatever the focus policy: the frame stays out of the tab chain.
    mFrame->setFocus(Qt::ShortcutFocusReason);
}

void GridKeyboard::moveCursor(int columns, int rows)
{
    // The cursor stops at the edges and does not wrap: at column 0 a step of -1 gives -1, which is
    // clamped back to 0.
    mCursor.column = std::clamp(mCursor.column + columns, 0, kGlyphColumns - 1);
    mCursor.row = std::clamp(mCursor.row + rows, 0, kGlyphRows - 1);
    placeMarker();
}

void GridKeyboard::giveFocusBack()
{
    // The QPointer is null if nothing had the focus at start() or if that widget has been deleted
    // since; the frame then just drops the focus, which hides the marker too.
    if (mFocusBefore && mFocusBefore->isVisible() && mFocusBefore->isEnabled())
        mFocusBefore->setFocus(Qt::OtherFocusReason);
    else
        mFrame->clearFocus();
}

void GridKeyboard::placeMarker()
{
    const QRect cell = mGrid->cell(mCursor.column, mCursor.row)->geometry();
    // One pixel larger than the cell on each side, so the white ring lies half on the frame and
    // half on the cell, with the black ring just inside it.
    mMarker->setGeometry(cell.adjusted(-1, -1, 1, 1));
    mMarker->raise();
}

bool GridKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mFrame)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        mMarker->show();
        return false;
    case QEvent::FocusOut:
        mMarker->hide();
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys with Ctrl, Shift, Alt or Meta held are left to others. Arrows on the keypad carry
        // KeypadModifier, so that flag alone does not rule a key out.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Left:
            moveCursor(-1, 0);
            return true;
        case Qt::Key_Right:
            moveCursor(1, 0);
            return true;
        case Qt::Key_Up:
            moveCursor(0, -1);
            return true;
        case Qt::Key_Down:
            moveCursor(0, 1);
            return true;
        case Qt::Key_Space:
            // While the left button paints a stroke, the grid is the mouse's.
            if (!(QApplication::mouseButtons() & Qt::LeftButton))
                mGrid->cell(mCursor.column, mCursor.row)->click();
            // The key is used up even when the click is withheld, so it does not travel on to the
            // parent widgets.
            return true;
        case Qt::Key_Escape:
            giveFocusBack();
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

} // namespace quillgrid
