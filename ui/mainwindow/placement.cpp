#include "ui/mainwindow/placement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

// Places the native window as it is first shown, once the widget has its size (a message
// box takes it on its show event) and before the window is mapped.
class BesidePlacer : public QObject
{
public:
    BesidePlacer(QWidget *window, const QWidget *inSight)
        : QObject(window), mWindow(window), mInSight(inSight)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || mPlaced)
            return false;
        if (watched == mWindow && !mWatched && mWindow->windowHandle()) {
            mWatched = mWindow->windowHandle();
            mWatched->installEventFilter(this);
        } else if (watched == mWatched) {
            mPlaced = true;
            place();
            deleteLater();
        }
        return false;
    }

private:
    void place()
    {
        if (!mInSight)
            return;
        const QWidget *owner = mInSight->window();
        // A frame the window manager has not drawn yet is taken to be the owner's.
        QMargins frame = mWatched->frameMargins();
        if (frame.isNull() && owner->windowHandle())
            frame = owner->windowHandle()->frameMargins();
        const QRect inSight(mInSight->mapToGlobal(QPoint(0, 0)), mInSight->size());
        mWatched->setFramePosition(placeBeside(owner->frameGeometry(), inSight,
                                               mWindow->size().grownBy(frame),
                                               owner->screen()->availableGeometry()));
    }

    QWidget *mWindow;
    QPointer<const QWidget> mInSight;
    QPointer<QWindow> mWatched;
    bool mPlaced = false;
};

/// `start` moved as little as it must for `length` to fit into `low` .. `high`; `low` when
/// it cannot.
int moveInto(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

} // namespace

void placeFrame(QWidget *window, QRect outer, OuterSize size)
{
    new FramePlacer(window, outer, size);
}

QPoint placeBeside(const QRect &beside, const QRect &inSight, const QSize &size, const QRect &area)
{
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const auto fitsAcross = [&](int x) { return x >= area.x() && x + size.width() <= areaRight; };
    const auto fitsDown = [&](int y) { return y >= area.y() && y + size.height() <= areaBottom; };
    const int level = moveInto(beside.y(), size.height(), area.y(), areaBottom);
    const int right = beside.x() + beside.width();
    for (const int x : {right, beside.x() - size.width()}) {
        if (fitsAcross(x) && fitsDown(level))
            return {x, level};
    }
    const int aligned = moveInto(beside.x(), size.width(), area.x(), areaRight);
    for (const int y : {inSight.y() + inSight.height(), inSight.y() - size.height()}) {
        if (fitsAcross(aligned) && fitsDown(y))
            return {aligned, y};
    }
    return {moveInto(right, size.width(), area.x(), areaRight), level};
}

void openBeside(QWidget *window, const QWidget *inSight)
{
    new BesidePlacer(window, inSight);
}

} // namespace quillgrid
