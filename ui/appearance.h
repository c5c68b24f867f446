#pragma once

#include <QColor>
#include <QFont>

namespace quillgrid {

/// The windows are laid out in pixels for these character heights.
constexpr int kTextPixelHeight = 11;
constexpr int kLargeTextPixelHeight = 19;

/// The sans font of every window, at a character height in pixels.
QFont uiFont(int pixelHeight, bool bold = false);

inline const QColor kLitColor{0, 0, 0};
inline const QColor kUnlitColor{128, 128, 128};
inline const QColor kGridLineColor{0, 128, 0};

} // namespace quillgrid
