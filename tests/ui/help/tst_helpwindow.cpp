// The Help window through the real widgets: F1 opens it from every Quillgrid window, one for
// the program, and its text is the one the manual page is made from.
#include "uitest.h"

#include "core/drafts/draftfolder.h"
#include "ui/drafts/draftjournal.h"
#include "ui/drafts/recoverwindow.h"
#include "ui/help/helpwindow.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"
#include "ui/sheet/fontsheet.h"
#include "ui/sheet/formatdialog.h"

#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace quillgrid;
using namespace quillgrid::test;

class tst_HelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void f1OpensHelpInEveryWindow_data();
    void f1OpensHelpInEveryWindow();
    void f1InAModalDialogLeavesHelpOpenAfterIt();
    void helpSaysWhatTheManualPageSays();

private:
    HelpWindow *help() { return mWindow->findChild<HelpWindow *>(QStringLiteral("HelpWindow")); }
    /// Presses F1 in `window`, made the active window first, as a user would.
    static void pressF1(QWidget *window)
    {
        // A dialog counts as active with its parent; its shortcuts wait for its own turn.
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_F1);
    }

    std::unique_ptr<QTemporaryDir> mHome;
    std::unique_ptr<TForm1> mWindow;
    std::unique_ptr<DraftJournal> mJournal;
};

void tst_HelpWindow::init()
{
    mHome = std::make_unique<QTemporaryDir>();
    QVERIFY(mHome->isValid());
    const QByteArray home = QFile::encodeName(mHome->path());
    qputenv("HOME", home);
    qputenv("XDG_STATE_HOME", home + "/state");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    mWindow.reset(createMainWindow().release());
    mJournal = std::make_unique<DraftJournal>(*mWindow);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
}

void tst_HelpWindow::cleanup()
{
    mJournal.reset();
    mWindow->model().SavedFlag = 1; // let it go
    mWindow.reset();
    mHome.reset();
}

void tst_HelpWindow::f1OpensHelpInEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("font sheet") << "sheet";
    QTest::newRow("Preview") << "preview";
    QTest::newRow("LCD Code") << "code";
    QTest::newRow("Recover") << "recover";
}

void tst_HelpWindow::f1OpensHelpInEveryWindow()
{
    QFETCH(QString, window);

    QWidget *from = mWindow.get();
    if (window == "sheet") {
        child<QAction>(mWindow.get(), "ShowFontSheet")->trigger();
        from = child<FontSheet>(mWindow.get(), "FontSheet");
    } else if (window == "preview") {
        child<QAction>(mWindow.get(), "ShowPreview")->trigger();
        from = child<QWidget>(mWindow.get(), "GlyphPreview");
    } else if (window == "code") {
        child<QAction>(mWindow.get(), "ShowPreview")->trigger();
        auto *preview = child<QWidget>(mWindow.get(), "GlyphPreview");
        child<QComboBox>(preview, "PreviewDisplay")->setCurrentText("LCD 16 x 2");
        child<QComboBox>(preview, "PreviewRom")->setCurrentText("A00");
        child<QPushButton>(preview, "PreviewCode")->click();
        from = child<QWidget>(preview, "LcdCode");
    } else if (window == "recover") {
        from = new RecoverWindow(*mWindow, *mJournal, DraftClaims{});
        from->show();
    }
    QVERIFY(from);
    QVERIFY(QTest::qWaitForWindowExposed(from));
    QVERIFY(!help());

    pressF1(from);
    QVERIFY(help());
    QPointer<HelpWindow> opened = help();
    QTRY_VERIFY(opened->isVisible());
    QCOMPARE(opened->windowTitle(), "Quillgrid Help");
    QVERIFY(opened->isWindow());
    QVERIFY(!opened->isModal());
    QVERIFY(!child<QTextBrowser>(opened, "HelpText")->toPlainText().isEmpty());

    // Pressed again, there or in another window, F1 shows the same one window.
    opened->hide();
    pressF1(from);
    QTRY_VERIFY(opened && opened->isVisible());
    pressF1(mWindow.get());
    QCOMPARE(mWindow->findChildren<HelpWindow *>().size(), 1);
    QCOMPARE(help(), opened.data());
}

void tst_HelpWindow::f1InAModalDialogLeavesHelpOpenAfterIt()
{
    child<QAction>(mWindow.get(), "ShowFontSheet")->trigger();
    auto *sheet = child<FontSheet>(mWindow.get(), "FontSheet");
    QVERIFY(QTest::qWaitForWindowExposed(sheet));

    for (const char *menu : {"ImportFont", "ExportFont"}) {
        bool shownThere = false;
        whenModalOpens<FormatDialog>([&](FormatDialog *dialog) {
            pressF1(dialog);
            // The modal dialog blocks every window but those it owns.
            const HelpWindow *shown = help();
            shownThere = shown && shown->isVisible() && shown->parentWidget() == dialog;
            dialog->reject();
        });
        triggerMenu(sheet, menu);
        QVERIFY2(shownThere, menu);
        // Once the dialog is gone, the main window owns the Help window again, still shown.
        QVERIFY2(help(), menu);
        QVERIFY(help()->isVisible());
        QCOMPARE(help()->parentWidget(), mWindow.get());
    }
}

void tst_HelpWindow::helpSaysWhatTheManualPageSays()
{
    QFile page(QStringLiteral(QUILLGRID_MAN_PAGE));
    QVERIFY2(page.open(QIODevice::ReadOnly), QUILLGRID_MAN_PAGE);
    const QString manual = QString::fromUtf8(page.readAll());
    pressF1(mWindow.get());
    QVERIFY(help());
    const QString shown = child<QTextBrowser>(help(), "HelpText")->toPlainText();

    // A command with its key, a window, a format from the registry with its suffix, and where
    // drafts and settings live.
    for (const char *text :
         {"Ctrl+Shift+P", "Draw with the keyboard", "Recover", "Portable Compiled Format font",
          ".pcf.gz", "MicroPython", "quillgrid/drafts/", "quillgrid/export.conf"}) {
        QVERIFY2(shown.contains(QLatin1String(text)), text);
        QVERIFY2(manual.contains(QLatin1String(text)), text);
    }
    // Markdown is shown as text, never as its marks.
    QVERIFY(!shown.contains("|---|"));
    QVERIFY(!shown.contains("{formats"));
    QVERIFY(!manual.contains("{formats"));
    QVERIFY(!manual.contains(".\\\" help:"));
}

QUILLGRID_TEST_MAIN(tst_HelpWindow)
#include "tst_helpwindow.moc"
