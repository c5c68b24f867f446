#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace quillgrid {

class GridCell;

/**
 * Drag painting on the grid. A stroke begins when the pointer, pressed on a cell, enters
 * another cell with the left button held: the pressed cell and every cell entered after it
 * take the pressed cell's flipped state. The release that ends a stroke is no click; a press
 * that never enters another cell stays the cell's own click.
 *
 * While the button is held the pressed cell has the mouse, so the moves arrive there; the
 * cell under the pointer is looked up in the grid frame.
 */
class GridStroke : public QObject
{
    Q_OBJECT

public:
    /// Watches every cell in `frame`.
    explicit GridStroke(QWidget *frame);

    bool isActive() const { return mActive; }

signals:
    /// A stroke is about to change its first cells.
    void started();
    /// Cells of the stroke have changed.
    void painted();
    /// The stroke has ended.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press(GridCell *cell, QPointF framePosition);
    void move(QPointF framePosition);
    bool release();
    GridCell *cellAt(QPointF framePosition) const;
    void paint(GridCell *cell, bool *changed);

    QWidget *mFrame;
    QPointer<GridCell> mPressed;
    QPointF mLastPosition;
    bool mActive = false;
    bool mLit = false;
};

} // namespace quillgrid
