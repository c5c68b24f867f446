#include "uitest.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace quillgrid::test {

void whenModalOpens(const std::function<bool(QWidget *)> &handle, int timeoutMs)
{
    auto *timer = new QTimer(qApp);
    auto remaining = std::make_shared<int>(timeoutMs / 10);
    // A handler whose dialog never came must not answer one of a later test.
    const QByteArray owner =
        QByteArray(QTest::currentTestFunction()) + '/' + QByteArray(QTest::currentDataTag());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, remaining, owner] {
        const QByteArray current =
            QByteArray(QTest::currentTestFunction()) + '/' + QByteArray(QTest::currentDataTag());
        if (current != owner) {
            timer->deleteLater();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        // A handler may wait in an event loop of its own: it must not be called again meanwhile.
        timer->stop();
        if ((modal && modal->isVisible() && handle(modal)) || --*remaining <= 0)
            timer->deleteLater();
        else
            timer->start();
    });
    timer->start(10);
}

void expectErrorBox(QString *text, bool *shown)
{
    *shown = false;
    whenModalOpens<QMessageBox>([text, shown](QMessageBox *box) {
        *shown = box->icon() == QMessageBox::Critical && box->windowTitle() == "Quillgrid";
        *text = box->text();
        box->accept();
    });
}

void triggerMenu(QWidget *window, const char *actionName)
{
    auto *action = window->findChild<QAction *>(QString::fromLatin1(actionName));
    if (!action) {
        QTest::qFail(qPrintable(QStringLiteral("no action %1").arg(actionName)), __FILE__,
                     __LINE__);
        return;
    }
    bool done = false;
    QMetaObject::invokeMethod(
        action,
        [action, &done] {
            done = true; // set first: an error escaping the handler ends this lambda
            action->trigger();
        },
        Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QCoreApplication::processEvents();
}

} // namespace quillgrid::test
