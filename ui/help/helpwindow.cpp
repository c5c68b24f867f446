/*
 * Shows the program's help text in a single window that is shared by every caller and handed from
 * owner to owner. A request, by F1 or by a direct call to showFrom(), works out which window must
 * own the help, creates it if needed, moves it there and brings it to the front. When a modal
 * dialog that owned it finishes, ownership goes back to the top window.
 */
#include "ui/help/helpwindow.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quillgrid {

namespace {

// Becomes null by itself when the window is deleted along with its owner, so showFrom() then makes
// a new one.
QPointer<HelpWindow> theHelpWindow;

/// The window at the top of `window`'s owners: the main window.
QWidget *topOwner(QWidget *window)
{
    while (window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

QString helpText()
{
    QFile file(QStringLiteral(":/help/help.md"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

HelpWindow::HelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Quillgrid Help"));
    mText = new QTextBrowser(this);
    mText->setObjectName(QStringLiteral("HelpText"));
    mText->setAccessibleName(QStringLiteral("Help"));
    mText->setMarkdown(helpText());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mText);
    const QSize wanted(720, 640);
    // On a small screen the window takes at most nine tenths of the available width and height.
    resize(wanted.boundedTo(screen()->availableSize() * 9 / 10));
}

void HelpWindow::moveTo(QWidget *owner)
{
    if (parentWidget() == owner)
        return;
    // setParent() hides a widget, so visibility and geometry are read first and put back
    // afterwards. The flags are passed again because without them the widget would become a plain
    // child inside its owner.
    const bool shown = isVisible();
    const QRect place = geometry();
    setParent(owner, windowFlags());
    setGeometry(place);
    if (shown)
        show();
}

HelpWindow *HelpWindow::showFrom(QWidget *from)
{
    QWidget *window = from->window();
    QWidget *owner = topOwner(window);
    // A modal dialog blocks every window but those it owns.
    if (window->isModal()) {
        owner = window;
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            // The help is a child of the dialog and would be destroyed with it, so it moves up
            // once the dialog finishes. The parent check leaves it alone if it has been moved
            // elsewhere since, and makes repeated connections harmless.
            QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
                if (theHelpWindow && theHelpWindow->parentWidget() == dialog)
                    theHelpWindow->moveTo(topOwner(dialog));
            });
        }
    }
    if (!theHelpWindow)
        theHelpWindow = new HelpWindow(owner);
    // Returns at once for a window just made, whose owner is already right.
    theHelpWindow->moveTo(owner);
    theHelpWindow->show();
    theHelpWindow->raise();
    theHelpWindow->activateWindow();
    return theHelpWindow;
}

void addHelpKey(QWidget *window)
{
    auto *action = new QAction(QStringLiteral("Help"), window);
    action->setObjectName(QStringLiteral("HelpKey"));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    QObject::connect(action, &QAction::triggered, window,
                     [window] { HelpWindow::showFrom(window); });
    window->addAction(action);
}

} // namespace quillgrid
