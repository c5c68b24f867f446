#include "ui/appearance.h"

#include <QStringList>

namespace quillgrid {

QFont uiFont(int pixelHeight, bool bold)
{
    QFont font;
    // Liberation Sans keeps the narrow metrics the layout was drawn for; the others are
    // fallbacks for desktops without it.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace quillgrid
