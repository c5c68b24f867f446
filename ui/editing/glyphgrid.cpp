/*
 * Builds the cells once, then finds a cell's place or relights them all from a glyph. The
 * constructor stores cells through index() and place() undoes that arithmetic, so the two must
 * change together.
 */
#include "ui/editing/glyphgrid.h"

#include "ui/editing/gridaccessibility.h"
#include "ui/editing/gridcell.h"

#include <QWidget>

#include <algorithm>

namespace quillgrid {

GlyphGrid::GlyphGrid(QWidget *frame) : QObject(frame), mFrame(frame)
{
    setObjectName(QStringLiteral("GlyphGrid"));
    installGridAccessibility();
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            auto *cell = new GridCell(frame);
            // Object names count rows from 1, accessible names from 0: column 2, row 3 is P24.
            cell->setObjectName(QStringLiteral("P%1%2").arg(c).arg(r + 1));
            cell->setAccessibleName(QStringLiteral("Column %1, row %2").arg(c).arg(r));
            // A pitch of 24 leaves one pixel between cells.
            cell->setGeometry(8 + 24 * c, 8 + 24 * r, 23, 23);
            mCells[index(c, r)] = cell;
        }
    }
}

CellPlace GlyphGrid::place(const GridCell *cell) const
{
    const auto at = std::find(mCells.begin(), mCells.end(), cell);
    Q_ASSERT(at != mCells.end());
    const int i = int(at - mCells.begin());
    // With eight rows, entry 13 is column 1, row 5.
    return {i / kGlyphRows, i % kGlyphRows};
}

void GlyphGrid::show(const Glyph &glyph)
{
    // Unlit cells are set too, so nothing of the previous glyph remains.
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r)
            cell(c, r)->setLit(isLit(glyph, c, r));
    }
}

} // namespace quillgrid
