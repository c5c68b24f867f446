#include "ui/editing/gridaccessibility.h"

#include "ui/editing/gridcell.h"

#include <QAccessibleWidget>

namespace quillgrid {

namespace {

class GridCellAccessible : public QAccessibleWidget
{
public:
    explicit GridCellAccessible(GridCell *cell) : QAccessibleWidget(cell, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = static_cast<const GridCell *>(widget())->isLit();
        return state;
    }
};

QAccessibleInterface *gridCellInterface(const QString &, QObject *object)
{
    if (auto *cell = qobject_cast<GridCell *>(object))
        return new GridCellAccessible(cell);
    return nullptr;
}

} // namespace

void installGridAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(gridCellInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quillgrid
