/*
 * Turns mouse events on the cells into drag strokes by filtering them before the cells see them. A
 * press is remembered in mPressed; moves are mapped to frame coordinates and sampled, and the
 * first sample over another cell makes the stroke active, fixes its colour in mLit and emits
 * started() ahead of painted(). The release resets the state for the next press.
 */
#include "ui/editing/gridstroke.h"

#include "ui/editing/glyphgrid.h"
#include "ui/editing/gridcell.h"

#include <QLineF>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quillgrid {

namespace {

// Moves may jump over cells; the path between two moves is sampled at this spacing so that
// every cell it crosses is entered. A cell is 23 pixels wide.
constexpr qreal kSampleSpacing = 4;

} // namespace

GridStroke::GridStroke(const GlyphGrid &grid) : QObject(grid.frame()), mFrame(grid.frame())
{
    for (GridCell *cell : grid.cells())
        cell->installEventFilter(this);
}

bool GridStroke::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    auto *cell = static_cast<GridCell *>(watched);
    const QPointF framePosition = cell->mapTo(mFrame, mouse->position());

    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton)
            press(cell, framePosition);
        // The cell still has to see the press, since accepting it is what brings the later moves
        // and the release there.
        return false;
    case QEvent::MouseMove:
        if (mPressed && (mouse->buttons() & Qt::LeftButton))
            move(framePosition);
        return false;
    default:
        // Only the release of an active stroke is swallowed. Without that, a stroke ending back
        // over the pressed cell would also emit that cell's clicked().
        return mouse->button() == Qt::LeftButton && release();
    }
}

void GridStroke::press(GridCell *cell, QPointF framePosition)
{
    release(); // a stroke whose release never came ends here
    mPressed = cell;
    mLastPosition = framePosition;
}

void GridStroke::move(QPointF framePosition)
{
    const QLineF path(mLastPosition, framePosition);
    mLastPosition = framePosition;
    // A path 30 pixels long gives ceil(30 / 4) = 8 samples, 3.75 pixels apart. A path of length 0
    // still gets one, which also keeps the division below from being by zero.
    const int samples = std::max(1, int(std::ceil(path.length() / kSampleSpacing)));
    QList<GridCell *> cells;
    for (int i = 1; i <= samples; ++i) {
        GridCell *cell = cellAt(path.pointAt(qreal(i) / samples));
        if (!cell || (!mActive && cell == mPressed))
            continue;
        if (!mActive) {
            mActive = true;
            // Fixed once, before any cell changes, so the whole stroke paints one state and does
            // not flip cells one by one.
            mLit = !mPressed->isLit();
            emit started();
            paint(mPressed, &cells);
        }
        paint(cell, &cells);
    }
    if (!cells.isEmpty())
        emit painted(cells, mLit);
}

bool GridStroke::release()
{
    mPressed = nullptr;
    if (!mActive)
        return false;
    mActive = false;
    return true;
}

GridCell *GridStroke::cellAt(QPointF framePosition) const
{
    // The gaps between cells show the frame itself: no cell there.
    return qobject_cast<GridCell *>(mFrame->childAt(framePosition.toPoint()));
}

void GridStroke::paint(GridCell *cell, QList<GridCell *> *cells) const
{
    // Several samples can fall in one cell, and its state does not change while the list is being
    // built, so repeats have to be looked for in the list.
    if (cell->isLit() != mLit && !cells->contains(cell))
        cells->append(cell);
}

} // namespace quillgrid
