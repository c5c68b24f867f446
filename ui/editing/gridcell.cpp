#include "ui/editing/gridcell.h"

#include "ui/appearance.h"

#include <QAccessible>
#include <QMouseEvent>

namespace quillgrid {

GridCell::GridCell(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kUnlitColor);
    setPalette(colours);
}

void GridCell::setLit(bool lit)
{
    if (lit == mLit)
        return;
    mLit = lit;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, lit ? kLitColor : kUnlitColor);
    setPalette(colours);
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void GridCell::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes the release come here too.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void GridCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a button: the click counts where the mouse is let go over the cell.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace quillgrid
