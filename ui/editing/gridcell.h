#pragma once

#include <QFrame>

namespace quillgrid {

/// One pixel of the drawing grid: a flat square, black when lit and gray when not.
class GridCell : public QFrame
{
    Q_OBJECT

public:
    explicit GridCell(QWidget *parent = nullptr);

    bool isLit() const { return mLit; }
    void setLit(bool lit);
    /// What a click with the mouse does, for the keyboard and for screen readers.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool mLit = false;
};

} // namespace quillgrid
