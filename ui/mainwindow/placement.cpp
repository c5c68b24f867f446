#include "ui/mainwindow/placement.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace quillgrid {

namespace {

// Watches the native window: Qt only places a frame, rather than the client area, when the
// frame position is set on the native window once the widget has set its own geometry, and
// the frame's margins are only known once the window manager has framed the window.
class FramePlacer : public QObject
{
public:
    FramePlacer(QWidget *window, QRect outer, OuterSize size)
        : QObject(window), mWindow(window), mOuter(outer), mSize(size)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The native window exists from the widget's first show on; it may be made anew.
        if (watched == mWindow && event->type() == QEvent::Show)
            watch(mWindow->windowHandle());
        if (watched == mWatched && event->type() == QEvent::Show) {
            mSized = false;
            mWatched->setFramePosition(mOuter.topLeft());
        }
        if (watched == mWatched && event->type() == QEvent::Expose && !mSized &&
            mSize == OuterSize::FromFrameSize)
            sizeToFrame();
        return false;
    }

private:
    void watch(QWindow *window)
    {
        if (!window || window == mWatched)
            return;
        if (mWatched)
            mWatched->removeEventFilter(this);
        mWatched = window;
        mWatched->installEventFilter(this);
    }

    void sizeToFrame()
    {
        const QMargins frame = mWatched->frameMargins();
        if (frame.isNull())
            return;
        mSized = true;
        mWindow->resize(mOuter.size().shrunkBy(frame));
        mWatched->setFramePosition(mOuter.topLeft());
    }

    QWidget *mWindow;
    QPointer<QWindow> mWatched;
    QRect mOuter;
    OuterSize mSize;
    bool mSized = false;
};

} // namespace

void placeFrame(QWidget *window, QRect outer, OuterSize size)
{
    new FramePlacer(window, outer, size);
}

} // namespace quillgrid
