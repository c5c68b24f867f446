#pragma once

#include <QRect>

class QWidget;

namespace quillgrid {

enum class OuterSize {
    FromContent,   ///< the window's content fixes its size
    FromFrameSize, ///< the client area is what the frame leaves of the outer size
};

/// Puts the outer frame of `window` at the top left of `outer` each time it is shown, where
/// the window manager honours a program's position. With OuterSize::FromFrameSize, once the
/// window manager's frame is known, the client area is sized so that the frame measures
/// `outer`; without a frame (no window manager, the offscreen platform) the client area
/// keeps the size it was given.
void placeFrame(QWidget *window, QRect outer, OuterSize size);

/**
 * Where the outer frame of a window of outer size `size` goes beside the frame `beside` of
 * another within `area` (the screen's room for windows): right of it, else left of it, top
 * edges level; else under or over `inSight` (a part of the other window to leave in sight), left
 * edges level; each moved along that edge as far as it must to lie within `area`. Where none
 * does, the place right of `beside`, moved as far as it must to lie within `area`.
 */
QPoint placeBeside(const QRect &beside, const QRect &inSight, const QSize &size, const QRect &area);

/// Puts the outer frame of `window`, when it is first shown, at placeBeside() of the window
/// that holds `inSight`, on that window's screen; shown again, it opens where it was left.
void openBeside(QWidget *window, const QWidget *inSight);

} // namespace quillgrid
