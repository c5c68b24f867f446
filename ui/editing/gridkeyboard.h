#pragma once

#include "ui/editing/glyphgrid.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace quillgrid {

/**
 * Drawing without a mouse. Ctrl+Shift+G hands the keyboard to the grid with a cursor on
 * column 0, row 0; the arrow keys move the cursor, Space clicks the cell under it, and
 * Escape gives the focus back to the control that had it. The grid's frame takes the focus
 * only this way, so the window's tab order does not change; the cursor shows while the frame
 * has the focus.
 */
class GridKeyboard : public QObject
{
    Q_OBJECT

public:
    /// Puts the command on `window`, for the cells of `grid`.
    GridKeyboard(QWidget *window, const GlyphGrid *grid);

    bool hasCursor() const;
    CellPlace cursor() const { return mCursor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    void moveCursor(int columns, int rows);
    void giveFocusBack();
    void placeMarker();

    const GlyphGrid *mGrid;
    QWidget *mFrame;
    QWidget *mMarker;
    QPointer<QWidget> mFocusBefore;
    CellPlace mCursor;
};

} // namespace quillgrid
