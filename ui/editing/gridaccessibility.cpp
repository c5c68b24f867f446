#include "ui/editing/gridaccessibility.h"

#include "core/model/glyph.h"
#include "ui/editing/gridcell.h"

#include <QAccessibleWidget>
#include <QWidget>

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

void name(QWidget *window, const char *objectName, const QString &accessibleName)
{
    if (auto *widget = window->findChild<QWidget *>(QString::fromLatin1(objectName)))
        widget->setAccessibleName(accessibleName);
}

} // namespace

void makeMainWindowAccessible(QWidget *window)
{
    static const bool installed = [] {
        QAccessible::installFactory(gridCellInterface);
        return true;
    }();
    Q_UNUSED(installed);

    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            name(window, qPrintable(QStringLiteral("P%1%2").arg(c).arg(r + 1)),
                 QStringLiteral("Column %1, row %2").arg(c).arg(r));
        }
        name(window, qPrintable(QStringLiteral("Edit%1").arg(c + 1)),
             QStringLiteral("Byte of column %1").arg(c));
    }
    name(window, "Edit6", QStringLiteral("Decimal bytes"));
    name(window, "Edit7", QStringLiteral("Hexadecimal bytes"));
    name(window, "EFontDescr", QStringLiteral("Font description"));
    name(window, "BtnSet", QStringLiteral("Set All"));
    name(window, "BtnReset", QStringLiteral("Clear All"));
    name(window, "BtnInvert", QStringLiteral("Invert"));
    name(window, "BtnDown", QStringLiteral("Previous position"));
    name(window, "BtnUp", QStringLiteral("Next position"));
    name(window, "Panel1", QStringLiteral("Glyph grid"));
}

} // namespace quillgrid
