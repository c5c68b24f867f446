// The draft journal and the Recover window, on the real main window.
#include "uitest.h"

#include "core/drafts/draftfolder.h"
#include "testfs.h"
#include "ui/drafts/draftjournal.h"
#include "ui/drafts/recoverwindow.h"
#include "ui/editing/gridcell.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <memory>

#include <sys/mount.h>
#include <sys/resource.h>

using namespace quillgrid;
using namespace quillgrid::test;
namespace fs = std::filesystem;

namespace {

// Turns the path into the file system's own bytes first, since the test helper takes a
// std::string.
Result<Draft> draftAt(const QString &path)
{
    return readDraft(readFile(QFile::encodeName(path).toStdString()));
}

/// A draft of an editor that is gone (no one holds its lock), written at `writtenAt`.
Draft leftDraft(const std::string &folder, const std::string &name, std::int64_t writtenAt,
                const std::string &description)
{
    // Uses two positions, 4 and 255, the first with a drawing and the second with a description
    // alone. Tests rely on that count: the Recover window lists it as "2".
    Draft draft;
    draft.font.setGlyph(4, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    draft.font.Descriptions[4] = description;
    draft.font.Descriptions[255] = "last";
    draft.font.CurrentPosition = 4;
    draft.font.GlyphCount = 6;
    // Process 1 is running on any Linux system, so the draft counts as left because its lock is
    // free and not because its process is gone.
    draft.pid = 1;
    draft.writtenAt = writtenAt;
    fs::create_directories(folder);
    // Written straight to its place without taking a lock, which is how the draft of an ended
    // editor looks.
    writeFile(folder + '/' + name, writeDraft(draft));
    return draft;
}

} // namespace

class tst_DraftJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void draftFollowsUnsavedDrawingAndGoesWithSaving();
    void aChangeWhileTheTimerRunsDoesNotPutTheDraftOff();
    void unwritableFolderShowsOneErrorBoxAndDrawingGoesOn();
    void folderOtherUsersMayWriteKeepsNoDraftAfterOneErrorBox();
    void recoverOffersDeadDraftsNewestFirstAndRestores();
    void manyLeftDraftsOfferTheNewestAndSayHowManyWait();
    void restoreKeepsTheLeftDraftWhenTheOwnCannotBeWritten();
    void discardAsksFirst();
    void nothingToOfferChangesNothing();

private:
    void click(const char *cell);
    std::string folder() const;

    // The members stand in the order they depend on each other: the journal refers to the window,
    // and its drafts lie in the state folder, so destruction in reverse order is right too.
    std::unique_ptr<QTemporaryDir> mState;
    // Set by the one test that mounts a file system on mState; cleanup() must then unmount it
    // before the folder can be removed.
    bool mMounted = false;
    std::unique_ptr<TForm1> mWindow;
    std::unique_ptr<DraftJournal> mJournal;
};

void tst_DraftJournal::init()
{
    mState = std::make_unique<QTemporaryDir>();
    // Set before the window and the journal are made, so that drafts go to the temporary folder
    // and not to the state folder of whoever runs the tests.
    qputenv("XDG_STATE_HOME", QFile::encodeName(mState->path()));
    mWindow.reset(createMainWindow().release());
    mJournal = std::make_unique<DraftJournal>(*mWindow);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
}

void tst_DraftJournal::cleanup()
{
    // The journal was built on a reference to the window, so it has to go first.
    mJournal.reset();
    mWindow.reset();
    // A folder that is a mount point cannot be removed, so this comes before mState.reset().
    // MNT_DETACH lets the unmount succeed even if something still has a file open there.
    if (mMounted)
        ::umount2(QFile::encodeName(mState->path()).constData(), MNT_DETACH);
    mMounted = false;
    mState.reset();
}

void tst_DraftJournal::click(const char *cell)
{
    // Cells P11 to P14 are bits 0 to 3 of the font's byte 1: P11 alone gives 0x01, P11 and P12
    // give 0x03, and P13 added makes 0x07.
    QTest::mouseClick(child<GridCell>(mWindow.get(), cell), Qt::LeftButton);
}

// Where drafts are kept under the XDG_STATE_HOME set by init(). The folder need not exist yet.
std::string tst_DraftJournal::folder() const
{
    return QFile::encodeName(mState->path()).toStdString() + "/quillgrid/drafts";
}

void tst_DraftJournal::draftFollowsUnsavedDrawingAndGoesWithSaving()
{
    // Counts attempts to write a draft, failed ones included; the signal's first argument tells
    // whether the draft was kept.
    QSignalSpy tried(mJournal.get(), &DraftJournal::writeTried);
    click("P11");
    // Not inside the click: the draft comes from the timer afterwards.
    QVERIFY(mJournal->draftPath().isEmpty());
    QVERIFY(tried.isEmpty());
    // The draft is due about a second after the change, so three seconds leave room for a slow
    // machine.
    QTRY_COMPARE_WITH_TIMEOUT(tried.count(), 1, 3000);
    const QString path = mJournal->draftPath();
    QVERIFY(QFile::exists(path));
    QVERIFY(path.startsWith(QString::fromStdString(folder()) + '/'));

    child<QLineEdit>(mWindow.get(), "EFontDescr")->setText(QStringLiteral("first\tcell"));
    // Moves on from position 0 to 1. The description typed before it must therefore stay at index
    // 0, while the draft records position 1 and a count of 2.
    QTest::mouseClick(child<QPushButton>(mWindow.get(), "BtnUp"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(tried.count(), 2, 3000);
    // Only one write for a burst of changes.
    Result<Draft> draft = draftAt(path);
    QVERIFY2(draft.ok(), draft.error().c_str());
    QCOMPARE(draft.value().font.GlyphTable[1], std::uint8_t(0x01)); // P11: column 1, row 0
    QCOMPARE(draft.value().font.Descriptions[0], std::string("first\tcell"));
    QCOMPARE(draft.value().font.CurrentPosition, 1);
    QCOMPARE(draft.value().font.GlyphCount, 2);

    // The C export sets SavedFlag: the draft and its lock go.
    QTemporaryDir exports;
    const QString before = QDir::currentPath();
    // The export writes into the current directory, so the test steps into a temporary one for the
    // call and back afterwards.
    QDir::setCurrent(exports.path());
    QVERIFY(mWindow->WriteCSource(CSourceOptions{}, ".h"));
    QDir::setCurrent(before);
    QVERIFY(!QFile::exists(path));
    // The folder has to be empty, not merely without the draft, because a lock file left behind
    // would pile up there.
    QVERIFY(QDir(QString::fromStdString(folder())).isEmpty());

    // Drawing again keeps a draft again; closing with the font saved leaves none.
    click("P12");
    QTRY_COMPARE_WITH_TIMEOUT(tried.count(), 3, 3000);
    QVERIFY(QFile::exists(mJournal->draftPath()));
    mWindow->model().SavedFlag = 1;
    // SavedFlag is a plain field and assigning it signals nothing, so the change is announced by
    // hand.
    emit mWindow->modelChanged();
    // Destroyed here and not in cleanup(), so that what it leaves in the folder can be checked;
    // the reset in cleanup() then finds an empty pointer.
    mJournal.reset();
    QVERIFY(QDir(QString::fromStdString(folder())).isEmpty());
}

void tst_DraftJournal::unwritableFolderShowsOneErrorBoxAndDrawingGoesOn()
{
    // A file where the folder should be stops root as it stops anyone.
    const QString blocker = mState->filePath(QStringLiteral("quillgrid"));
    writeFile(QFile::encodeName(blocker).toStdString(), "not a folder");
    QSignalSpy tried(mJournal.get(), &DraftJournal::writeTried);

    QString message;
    bool shown = false;
    // Armed before the click, although the box comes later: it is the timer's write that fails,
    // not the click.
    expectErrorBox(&message, &shown);
    click("P11");
    QTRY_VERIFY_WITH_TIMEOUT(shown, 5000);
    QCOMPARE(message,
             QStringLiteral("Cannot keep a draft in \"%1/drafts\": Not a directory").arg(blocker));
    QCOMPARE(tried.count(), 1);

    // Tried again on the next change, without another box; the drawing is all there.
    expectErrorBox(&message, &shown);
    click("P12");
    QTRY_COMPARE_WITH_TIMEOUT(tried.count(), 2, 3000);
    // The second write was tried and failed as well, so the missing box below means silence and
    // not success.
    QCOMPARE(tried.last().at(0).toBool(), false);
    // Gives a late box time to appear. `shown` was true after the first box, so expectErrorBox()
    // has to have set it back to false for the next check to hold.
    QTest::qWait(200);
    QVERIFY(!shown);
    QCOMPARE(mWindow->model().GlyphTable[1], std::uint8_t(0x03));

    // Once the way is free the next change is kept.
    QFile::remove(blocker);
    click("P13");
    QTRY_COMPARE_WITH_TIMEOUT(tried.count(), 3, 3000);
    QCOMPARE(tried.last().at(0).toBool(), true);
    const Result<Draft> draft = draftAt(mJournal->draftPath());
    QVERIFY(draft.ok());
    // Holds all three cells, 0x01 + 0x02 + 0x04, though the first two writes failed: a draft is
    // the whole font and not the latest change.
    QCOMPARE(draft.value().font.GlyphTable[1], std::uint8_t(0x07));

    // A failure after that success is told again, once.
    fs::remove_all(folder());
    expectErrorBox(&message, &shown);
    click("P14");
    QTRY_VERIFY_WITH_TIMEOUT(shown, 5000);
    QCOMPARE(message, QStringLiteral("Cannot keep a draft in \"%1/drafts\": No such file or "
                                     "directory")
                          .arg(blocker));
    // The three attempts before and this one; the failure was not retried on its own.
    QCOMPARE(tried.count(), 4);
}

void tst_DraftJournal::aChangeWhileTheTimerRunsDoesNotPutTheDraftOff()
{
    // Drawing without a pause must still be kept a second after it began.
    auto *timer = child<QTimer>(mJournal.get(), "DraftTimer");
    click("P11");
    QVERIFY(timer->isActive());
    // Waits until less than half of the second is left. A timer started over by the next click
    // would jump back to about 1000 ms and fail the check below.
    QTRY_VERIFY_WITH_TIMEOUT(timer->remainingTime() < 500, 3000);
    click("P12");
    QVERIFY(timer->isActive());
    QVERIFY2(timer->remainingTime() < 500, "the second change started the second over");
}

void tst_DraftJournal::folderOtherUsersMayWriteKeepsNoDraftAfterOneErrorBox()
{
    // Creates the folder as well, so that there is something whose permissions can be opened up.
    leftDraft(folder(), "1-1.qgdraft", 1765823400, "left");
    fs::permissions(folder(), fs::perms::all);
    // The journal looks at the folder as it starts.
    mJournal = std::make_unique<DraftJournal>(*mWindow);
    QSignalSpy tried(mJournal.get(), &DraftJournal::writeTried);

    QString message;
    bool shown = false;
    expectErrorBox(&message, &shown);
    // Returns null although a left draft is there: drafts in a folder that others may write to are
    // not offered.
    QVERIFY(!offerDrafts(*mWindow, *mJournal));
    QVERIFY(shown);
    QCOMPARE(message, QStringLiteral("Cannot keep drafts in \"%1\" in this run: Other users may "
                                     "write to the folder (mode 0777)")
                          .arg(QString::fromStdString(folder())));

    // Drawing goes on without a draft and without another box.
    expectErrorBox(&message, &shown);
    click("P11");
    QTRY_COMPARE_WITH_TIMEOUT(tried.count(), 1, 3000);
    QCOMPARE(tried.last().at(0).toBool(), false);
    QVERIFY(!shown);
    QVERIFY(mJournal->draftPath().isEmpty());
    // The left draft is still there and nothing has joined it, neither a draft of this editor nor
    // a lock file.
    QCOMPARE(
        QDir(QString::fromStdString(folder())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList{QStringLiteral("1-1.qgdraft")});
}

void tst_DraftJournal::recoverOffersDeadDraftsNewestFirstAndRestores()
{
    leftDraft(folder(), "1-1.qgdraft", 1765823400, "older");
    // Written 86400 seconds, one day, after the other. It is also created second, so the order in
    // the list is checked against the order of the times below.
    const Draft newest = leftDraft(folder(), "2-2.qgdraft", 1765909800, "newest");
    // A running editor's draft is never offered.
    OwnDraft running(folder());
    QVERIFY(running.write(FontModel{}).ok());

    RecoverWindow *window = offerDrafts(*mWindow, *mJournal);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The window must not block the main window, so that drawing can go on while drafts are still
    // on offer.
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("Recover"));
    QCOMPARE(window->parentWidget(), mWindow.get());
    auto *list = child<QTreeWidget>(window, "DraftList");
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QCOMPARE(list->topLevelItem(0)->text(0),
             QDateTime::fromSecsSinceEpoch(1765909800).toString("yyyy-MM-dd HH:mm:ss"));
    // The used positions of the draft, 4 and 255, and not its glyph count, which is 6.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("2"));
    QVERIFY(!list->topLevelItem(0)->icon(2).isNull());
    auto *restore = child<QPushButton>(window, "RestoreButton");
    QVERIFY(restore->isDefault());

    QSignalSpy tried(mJournal.get(), &DraftJournal::writeTried);
    restore->click();
    const FontModel &model = mWindow->model();
    QCOMPARE(model.GlyphTable, newest.font.GlyphTable);
    QCOMPARE(model.Descriptions, newest.font.Descriptions);
    QCOMPARE(model.GlyphCount, 6);
    // The draft was left at position 4, but a restored font is shown from the start.
    QCOMPARE(model.CurrentPosition, 0);
    // A restored font has not been saved anywhere yet, so the close guard must hold for it.
    QCOMPARE(model.SavedFlag, 0);
    // This editor's own draft holds the font before the restored draft goes.
    QCOMPARE(tried.count(), 1);
    const Result<Draft> own = draftAt(mJournal->draftPath());
    QVERIFY(own.ok());
    QCOMPARE(own.value().font.Descriptions, newest.font.Descriptions);
    QVERIFY(!fs::exists(folder() + "/2-2.qgdraft"));
    QVERIFY(!fs::exists(folder() + "/2-2.lock"));
    QVERIFY(fs::exists(folder() + "/1-1.qgdraft"));
    QCOMPARE(list->topLevelItemCount(), 1);

    // The older one stays claimed while the window is open, and is offered again after.
    QVERIFY(claimDeadDrafts(folder()).drafts.empty());
    window->close();
    // The closed window is deleted through a deferred event, which does not run by itself here
    // without a return to the event loop. Deleting it frees the lock, so the claim below succeeds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(claimDeadDrafts(folder()).drafts.size(), std::size_t(1));
}

void tst_DraftJournal::manyLeftDraftsOfferTheNewestAndSayHowManyWait()
{
    // Times run from 1765000000 to 1765001099, so the newest draft is number 1099 and the order
    // does not hang on the names.
    for (int i = 0; i < 1100; ++i)
        leftDraft(folder(), std::to_string(i) + "-1.qgdraft", 1765000000 + i, "many");
    // The usual limit of open files: a lock held for each draft would run out of them.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Lowers the soft limit alone. The hard limit stays, because a process without privileges
    // could not raise it again at the end.
    const rlimit usual{1024, files.rlim_max};
    ::setrlimit(RLIMIT_NOFILE, &usual);

    RecoverWindow *window = offerDrafts(*mWindow, *mJournal);
    QVERIFY(window);
    auto *list = child<QTreeWidget>(window, "DraftList");
    QCOMPARE(list->topLevelItemCount(), 20);
    QCOMPARE(list->topLevelItem(0)->text(0),
             QDateTime::fromSecsSinceEpoch(1765001099).toString("yyyy-MM-dd HH:mm:ss"));
    // 1100 drafts less the 20 listed leave 1080 waiting.
    QCOMPARE(child<QLabel>(window, "WaitingText")->text(),
             QStringLiteral("1080 older drafts wait: they are offered at a later start, once "
                            "these are restored or discarded."));
    // The event loop can still make what it needs: a thread's event dispatcher, for one.
    QThread thread;
    // Starting a thread's event loop needs file descriptors of its own, so this would fail if the
    // locks had used them up.
    thread.start();
    QVERIFY(thread.isRunning());
    thread.quit();
    QVERIFY(thread.wait(5000));
    // Closed and deleted while mState still exists, so that the claimed drafts are let go before
    // the folder is removed.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ::setrlimit(RLIMIT_NOFILE, &files);
}

void tst_DraftJournal::restoreKeepsTheLeftDraftWhenTheOwnCannotBeWritten()
{
    // The state folder on a small tmpfs, full once the left draft is on it.
    const QByteArray state = QFile::encodeName(mState->path());
    // Kept in the member so that cleanup() unmounts it even when a check below ends the test
    // early. Mounting needs privileges, so the test is skipped without them.
    mMounted = ::mount("tmpfs", state.constData(), "tmpfs", 0, "size=64k") == 0;
    if (!mMounted)
        QSKIP("this test needs the right to mount a tmpfs");
    // Written before the filler, while there is still room for it.
    const Draft left = leftDraft(folder(), "1-1.qgdraft", 1765823400, "kept");
    {
        std::ofstream filler(mState->filePath(QStringLiteral("filler")).toStdString(),
                             std::ios::binary);
        const std::string block(512, 'x');
        // Flushes after each small block, because the stream's buffer would otherwise hide the
        // full disk. The loop ends at the first write that fails.
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
    }

    RecoverWindow *window = offerDrafts(*mWindow, *mJournal);
    QVERIFY(window);
    QString message;
    bool shown = false;
    expectErrorBox(&message, &shown);
    // Restoring writes this editor's own draft within the click, so the error box has come and
    // gone when click() returns.
    child<QPushButton>(window, "RestoreButton")->click();
    QVERIFY(shown);
    QCOMPARE(message, QStringLiteral("Cannot keep a draft in \"%1\": No space left on device")
                          .arg(QString::fromStdString(folder())));
    // The font is in the editor, and the left draft stays, listed, until this one is kept.
    QCOMPARE(mWindow->model().Descriptions, left.font.Descriptions);
    // Compared byte for byte: the left draft is still the only copy on disk, so it may be neither
    // removed nor rewritten.
    QCOMPARE(readFile(folder() + "/1-1.qgdraft"), writeDraft(left));
    QCOMPARE(child<QTreeWidget>(window, "DraftList")->topLevelItemCount(), 1);
    QVERIFY(window->isVisible());
}

void tst_DraftJournal::discardAsksFirst()
{
    Draft left = leftDraft(folder(), "1-1.qgdraft", 1765823400, "only");
    // Leaves position 4 alone in use, which checks the singular "1 used position" in the question.
    left.font.Descriptions[255].clear(); // one used position left
    writeFile(folder() + "/1-1.qgdraft", writeDraft(left));
    RecoverWindow *window = offerDrafts(*mWindow, *mJournal);
    QVERIFY(window);
    // Turns null when the window is deleted, which is how the test sees that it went away by
    // itself.
    QPointer<RecoverWindow> alive(window);

    QString asked;
    whenModalOpens<QMessageBox>([&asked](QMessageBox *box) {
        asked = box->text();
        // Cancelling must leave the draft on disk, and the window open for the second attempt
        // below.
        box->button(QMessageBox::Cancel)->click();
    });
    child<QPushButton>(window, "DiscardButton")->click();
    QVERIFY(asked.startsWith("Discard the draft written"));
    QVERIFY2(asked.endsWith("? Its 1 used position cannot be brought back."), qPrintable(asked));
    QVERIFY(fs::exists(folder() + "/1-1.qgdraft"));

    whenModalOpens<QMessageBox>([](QMessageBox *box) {
        // Picks the button by its caption, so the word the user reads is checked too: under any
        // other caption nothing would be clicked.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == "Discard")
                button->click();
        }
    });
    child<QPushButton>(window, "DiscardButton")->click();
    QVERIFY(!fs::exists(folder() + "/1-1.qgdraft"));
    QVERIFY(!fs::exists(folder() + "/1-1.lock"));
    // Discarding the last draft closes the window, and its deferred deletion is delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    // Discarding concerns the left draft alone; the font in the editor must not become unsaved
    // through it.
    QCOMPARE(mWindow->model().SavedFlag, 1);
}

void tst_DraftJournal::nothingToOfferChangesNothing()
{
    QVERIFY(!offerDrafts(*mWindow, *mJournal));
    // Looking for drafts must not create the folder.
    QVERIFY(!fs::exists(folder()));
    // A draft whose lock is held counts as nothing to offer, the same as an empty folder.
    OwnDraft running(folder());
    QVERIFY(running.write(FontModel{}).ok());
    QVERIFY(!offerDrafts(*mWindow, *mJournal));
    int visible = 0;
    // Counts what is on screen: the main window is the one expected, so a Recover window or an
    // error box would make it two.
    for (QWidget *widget : QApplication::topLevelWidgets())
        visible += widget->isVisible() ? 1 : 0;
    QCOMPARE(visible, 1);
}

QUILLGRID_TEST_MAIN(tst_DraftJournal)
#include "tst_draftjournal.moc"
