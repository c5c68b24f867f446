/*
 * Makes each grid cell a check box for assistive technology. Once the factory is registered, Qt
 * calls it when it needs an interface for an object, and the interface reads the lit state from
 * the cell at each query, so no second copy has to be kept in step. Its actions end in the cell's
 * own click().
 */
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

    // Pressing and toggling a cell are both its click; the cell takes no focus to offer.
    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() || actionName == toggleAction())
            static_cast<GridCell *>(widget())->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *gridCellInterface(const QString &, QObject *object)
{
    if (auto *cell = qobject_cast<GridCell *>(object))
        return new GridCellAccessible(cell);
    // Null declines the object, so widgets that are not cells get their usual interface.
    return nullptr;
}

} // namespace

void installGridAccessibility()
{
    // A function's static is initialised once, so later calls register nothing.
    static const bool installed = [] {
        QAccessible::installFactory(gridCellInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quillgrid
