#pragma once

#include "core/model/glyph.h"

#include <QObject>

#include <array>

class QWidget;

namespace quillgrid {

class GridCell;

/// Where a cell stands on the grid.
struct CellPlace
{
    int column = 0;
    int row = 0;
};

/**
 * The drawing grid: the cells P01 .. P48 inside the green frame, Pcr at column c and row
 * r - 1. It shows the glyph it is given and holds none of its own; whoever changes a glyph
 * changes the font, and the grid is shown the result.
 */
class GlyphGrid : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCellCount = kGlyphColumns * kGlyphRows;

    /// Makes the cells inside `frame`, which owns them and this grid.
    explicit GlyphGrid(QWidget *frame);

    QWidget *frame() const { return mFrame; }
    /// Column by column: cell (c, r) at index 8c + r.
    const std::array<GridCell *, kCellCount> &cells() const { return mCells; }
    GridCell *cell(int column, int row) const { return mCells[index(column, row)]; }
    /// The place of `cell`, which must be one of this grid's.
    CellPlace place(const GridCell *cell) const;

    /// Lights the cells of `glyph` and darkens the others.
    void show(const Glyph &glyph);

private:
    static std::size_t index(int column, int row) { return std::size_t(kGlyphRows * column + row); }

    QWidget *mFrame;
    std::array<GridCell *, kCellCount> mCells{};
};

} // namespace quillgrid
