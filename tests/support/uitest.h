#pragma once

#include "ui/application.h"

#include <QApplication>
#include <QString>
#include <QTest>

#include <functional>

class QAction;
class QWidget;

namespace quillgrid::test {

/// Runs `handle` on the next modal widget of type Widget, from the event loop, so that a
/// test can answer a dialog that the code under test runs with exec().
/// Fails the wait silently after `timeoutMs`; the caller checks what `handle` recorded.
void whenModalOpens(const std::function<bool(QWidget *)> &handle, int timeoutMs = 5000);

template<typename Widget>
void whenModalOpens(const std::function<void(Widget *)> &handle, int timeoutMs = 5000)
{
    whenModalOpens(
        [handle](QWidget *modal) {
            auto *widget = qobject_cast<Widget *>(modal);
            if (!widget)
                return false;
            handle(widget);
            return true;
        },
        timeoutMs);
}

/// Accepts the next error box and hands back its text; `*shown` tells whether one came.
void expectErrorBox(QString *text, bool *shown);

/// Triggers a menu action of `window` by object name, as a queued event, and waits until it
/// has run, so that the action's handler runs under the application's error handling as a
/// real menu click does. Fails the current test if there is no such action.
void triggerMenu(QWidget *window, const char *actionName);

/// The child widget `name` of `parent`, of type Widget; fails the current test if missing.
template<typename Widget>
Widget *child(QObject *parent, const char *name)
{
    auto *widget = parent->findChild<Widget *>(QString::fromLatin1(name));
    if (!widget)
        QTest::qFail(qPrintable(QStringLiteral("no child %1").arg(QString::fromLatin1(name))),
                     __FILE__, __LINE__);
    return widget;
}

} // namespace quillgrid::test

/// A Qt Test main that runs the tests under the program's own application object.
#define QUILLGRID_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        quillgrid::Application app(argc, argv);                                                    \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
