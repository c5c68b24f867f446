#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace quillgrid {

class GlyphGrid;
class GridCell;

/**
 * Drag painting on the grid. A stroke begins when the pointer, pressed on a cell, enters
 * another cell with the left button held: the pressed cell and every cell entered after it
 * take the pressed cell's flipped state. The release that ends a stroke is no click; a press
 * that never enters another cell stays the cell's own click.
 *
 * While the button is held the pressed cell has the mouse, so the moves arrive there; the
 * cell under the pointer is looked up in the grid frame. The stroke only tells which cells
 * it paints; they change when the glyph does.
 */
class GridStroke : public QObject
{
    Q_OBJECT

public:
    /// Watches every cell of `grid`.
    explicit GridStroke(const GlyphGrid &grid);

    bool isActive() const { return mActive; }

signals:
    /// A stroke is about to paint its first cells.
    void started();
    /// The stroke has moved over `cells` that are not yet `lit`.
    void painted(const QList<quillgrid::GridCell *> &cells, bool lit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press(GridCell *cell, QPointF framePosition);
    void move(QPointF framePosition);
    bool release();
    GridCell *cellAt(QPointF framePosition) const;
    void paint(GridCell *cell, QList<GridCell *> *cells) const;

    QWidget *mFrame;
    QPointer<GridCell> mPressed;
    QPointF mLastPosition;
    bool mActive = false;
    bool mLit = false;
};

} // namespace quillgrid
