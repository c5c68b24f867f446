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

} // namespace quillgrid
