// Save as and Open driven through the menu and the real file dialogs.
#include "testfs.h"
#include "uitest.h"

#include "core/formats/quillgrid/fontfile.h"
#include "ui/editing/gridcell.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"
#include "ui/qtcompat.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

const QString kFixtures = QStringLiteral(FIXTURES_DIR);

// Joins with '/' by hand, so FIXTURES_DIR must not end in a slash of its own for the name to read
// cleanly in messages.
QString fixture(const char *name)
{
    return kFixtures + QLatin1Char('/') + QLatin1String(name);
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a test should
// also check a size or a text that an empty result cannot match.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QFileDialog hides these; through QDialog they still reach its own checks.
void acceptDialog(QDialog *dialog)
{
    dialog->accept();
}

// done() stores the result and closes the dialog without the checks that accept() makes on the
// chosen name, such as whether it exists or is a folder.
void finishDialog(QDialog *dialog, int result)
{
    dialog->done(result);
}

/// Types `name` into the dialog's file name field, as the user would. (selectFile() leaves
/// the field alone while it has the focus.)
void typeName(QFileDialog *dialog, const QString &name)
{
    // "fileNameEdit" is the object name inside Qt's own file dialog. A native platform dialog has
    // no such child, and the lookup would give null.
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
}

/// Runs `answer` on the next file dialog, again and again until the dialog closes: while
/// the dialog still loads a folder in the background, it may refuse a name given too early.
void answerFileDialog(const std::function<void(QFileDialog *)> &answer)
{
    // `answer` is captured by copy because it runs later, when the menu command opens the dialog
    // and this function has long returned.
    whenModalOpens([answer](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // Another modal widget, such as a message box, is not the one awaited: false keeps the
        // answer for the file dialog.
        if (!dialog)
            return false;
        answer(dialog);
        // A dialog still visible has refused the name, so false asks for another try. `answer`
        // must therefore stand being run more than once.
        return !dialog->isVisible();
    });
}

/// Answers the next file dialog with `path`. `viaDone` skips the dialog's own checks, as
/// when the file changes between the choice and the command (a folder appears, say).
void chooseFile(const QString &path, bool viaDone = false)
{
    // Both values are captured by copy, for they are parameters that are gone by the time the
    // dialog opens.
    answerFileDialog([path, viaDone](QFileDialog *dialog) {
        typeName(dialog, path);
        if (viaDone)
            finishDialog(dialog, QDialog::Accepted);
        else
            acceptDialog(dialog);
    });
}

// Fills positions 0 to 5 and 254 with bytes that a conversion to text and back, or a reader that
// stops at the wrong byte, would damage. None holds a line feed, which ends a description in the
// file. The model is changed behind the widgets, so callers follow with ShowGlyph().
void fillHostileDescriptions(FontModel &model)
{
    model.Descriptions[0] = "carriage return\r";
    // The length is given because a string made from the bare literal would stop at the NUL: 3
    // characters in place of 3 + 1 + 6 = 10.
    model.Descriptions[1] = std::string("nul\0inside", 10);
    model.Descriptions[2] = "\xE9t\xE9 in Windows-1252";
    // 0xC3 announces a two-byte UTF-8 character, but 0x28 cannot continue one; 0xFF and 0xFE occur
    // nowhere in UTF-8.
    model.Descriptions[3] = "\xC3\x28 \xFF\xFE invalid UTF-8";
    // 10 * 1024 letters and one byte that is not valid UTF-8 at the very end: 10241 bytes on one
    // line.
    model.Descriptions[4] = std::string(10 * 1024, 'w') + "\xE9";
    // Two literals, since a hex escape takes as many hex digits as follow: written in one, the B
    // of "BOM" would become part of \xBF.
    model.Descriptions[5] = std::string("\xEF\xBB\xBF") + "BOM, then \xC3\xBC";
    model.Descriptions[254] = "last in the file";
}

/// What Open and a failing command must not change, as the window shows it and holds it.
struct Snapshot
{
    // A copy, not a reference, so that what the command does to the window's model later cannot
    // reach it.
    FontModel model;
    QString position;
    QString description;
    QString status;
    // The current folder belongs to the whole process, not to the window, but the file commands
    // change it too.
    QString cwd;

    // The values stand in the order of the fields, as the aggregate needs. The texts are read from
    // the widgets rather than worked out from the model, so a widget that was not refreshed shows
    // up as a difference.
    static Snapshot of(TForm1 *window)
    {
        return {window->model(), child<QLabel>(window, "Label1")->text(),
                child<QLineEdit>(window, "EFontDescr")->text(),
                window->statusBar()->findChild<QLabel *>()->text(), QDir::currentPath()};
    }
};

// A failed check returns from this helper alone: the test is marked as failed, but the calling
// function runs on.
void compareSnapshots(const Snapshot &actual, const Snapshot &expected)
{
    QVERIFY(actual.model.GlyphTable == expected.model.GlyphTable);
    QVERIFY(actual.model.Descriptions == expected.model.Descriptions);
    QCOMPARE(actual.model.CurrentPosition, expected.model.CurrentPosition);
    QCOMPARE(actual.model.GlyphCount, expected.model.GlyphCount);
    QCOMPARE(actual.model.SavedFlag, expected.model.SavedFlag);
    QCOMPARE(actual.position, expected.position);
    QCOMPARE(actual.description, expected.description);
    QCOMPARE(actual.status, expected.status);
    QCOMPARE(actual.cwd, expected.cwd);
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of one with
// data, so a test starts with a new window and an empty folder. The helpers act on whatever window
// mWindow holds at the moment.
class tst_FontFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveThenOpenRestoresPositionsUpTo254();
    void openAtPosition7ShowsPosition0();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void failedSaveKeepsTheWindowFromClosing_data();
    void failedSaveKeepsTheWindowFromClosing();
    void saveIntoANamedPipeKeepsThePipe();
    void pastedLinesSaveAsOneDescription();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void saveDialogAppendsTheExtensionAndEachDialogKeepsItsName();
    void replacingAFileNeedsConfirmation_data();
    void replacingAFileNeedsConfirmation();

private:
    // The caller owns the window returned and must put it into one of the smart pointers below.
    TForm1 *newWindow();
    void click(const char *cell);
    void step(const char *button, int times);

    std::unique_ptr<TForm1> mWindow;
    // Holds the first window while a test goes on with a second one in mWindow.
    std::unique_ptr<TForm1> mSecondWindow;
    std::unique_ptr<QTemporaryDir> mTemp;
    QString mDirPath;
    // The folder the process was in before the test, for cleanup() to go back to: the file
    // commands change it.
    QString mStartDir;
};

void tst_FontFileCommands::init()
{
    mTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(mTemp->isValid());
    mDirPath = mTemp->path();
    mStartDir = QDir::currentPath();
    mWindow.reset(newWindow());
}

// The order matters: the windows go first, then the process leaves the temporary folder, which a
// save may have made current, and then that folder is deleted.
void tst_FontFileCommands::cleanup()
{
    mSecondWindow.reset();
    mWindow.reset();
    QDir::setCurrent(mStartDir);
    mTemp.reset();
}

TForm1 *tst_FontFileCommands::newWindow()
{
    TForm1 *window = createMainWindow().release();
    window->show();
    window->activateWindow();
    // A warning rather than QVERIFY, whose bare return does not fit a function that returns a
    // value.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window not exposed");
    return window;
}

// A cell's name gives its column from 0 and its row from 1: P11 is column 1, row 0, the lowest bit
// of the glyph's second byte, and P48 is the highest bit of the fifth.
void tst_FontFileCommands::click(const char *cell)
{
    QTest::mouseClick(child<GridCell>(mWindow.get(), cell), Qt::LeftButton);
}

void tst_FontFileCommands::step(const char *button, int times)
{
    auto *pushButton = child<QPushButton>(mWindow.get(), button);
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(pushButton, Qt::LeftButton);
}

// Saves, opens in a second window and saves again, then compares the two files byte by byte.
// Position 255 is outside the file, so the second window must keep its own.
void tst_FontFileCommands::saveThenOpenRestoresPositionsUpTo254()
{
    FontModel &model = mWindow->model();
    // 3 and 256 share no factor, so 256 entries in a row take 256 different values; entry 86, for
    // one, is 258, stored as 2.
    for (std::size_t i = 0; i < model.GlyphTable.size(); ++i)
        model.GlyphTable[i] = std::uint8_t(i * 3); // every byte value
    fillHostileDescriptions(model);
    mWindow->ShowGlyph();
    // Copied before the clicks, as the reference for the model that Open fills later.
    const FontModel drawn = model;
    // The second click undoes the first, so the glyph is as in `drawn` again, but SavedFlag has
    // dropped to 0 and the save has something to raise to 1.
    click("P01");
    click("P01");
    QCOMPARE(model.SavedFlag, 0);

    const QString first = mTemp->filePath(QStringLiteral("first.qgx"));
    chooseFile(first);
    triggerMenu(mWindow.get(), "Saveas1");
    QCOMPARE(model.SavedFlag, 1);
    std::size_t textBytes = 0;
    for (int p = 0; p < kFilePositions; ++p)
        textBytes += drawn.Descriptions[std::size_t(p)].size();
    // 1530 is the size without any text: 255 glyphs of 5 bytes make 1275, and 255 line feeds, one
    // after each description, make the rest.
    QCOMPARE(std::size_t(QFileInfo(first).size()), 1530 + textBytes);

    // A fresh window with unsaved drawing and something of its own at position 255.
    mSecondWindow.reset(mWindow.release());
    // From here click() and step() drive the new window, as they go through mWindow.
    mWindow.reset(newWindow());
    // Makes the new window unsaved, to see below that Open leaves SavedFlag at 0.
    click("P48");
    FontModel &fresh = mWindow->model();
    fresh.setGlyph(255, {1, 2, 3, 4, 5});
    fresh.Descriptions[255] = "only in memory";
    chooseFile(first);
    triggerMenu(mWindow.get(), "Open1");
    // Compares just the part of the table that the file holds; the 5 bytes of position 255 after
    // it differ on purpose.
    QVERIFY(std::equal(fresh.GlyphTable.begin(), fresh.GlyphTable.begin() + kGlyphSectionSize,
                       drawn.GlyphTable.begin()));
    for (int p = 0; p < kFilePositions; ++p)
        QVERIFY2(fresh.Descriptions[std::size_t(p)] == drawn.Descriptions[std::size_t(p)],
                 qPrintable(QString::number(p)));
    // The parentheses keep the macro from taking the commas between the braces for its own.
    QCOMPARE(fresh.glyph(255), (Glyph{1, 2, 3, 4, 5}));
    QCOMPARE(fresh.Descriptions[255], std::string("only in memory"));
    QCOMPARE(fresh.GlyphCount, 1);
    QCOMPARE(fresh.SavedFlag, 0); // the drawing before Open is still unsaved
    QCOMPARE(mWindow->statusBar()->findChild<QLabel *>()->text(),
             QStringLiteral("Number of fonts : 1"));
    QCOMPARE(child<QLineEdit>(mWindow.get(), "EFontDescr")->text(),
             qt::toQString(drawn.Descriptions[0]));

    // Every description passes through the description field on the way back: no byte may
    // change.
    step("BtnUp", 7);
    // Again a pair of clicks that cancel out, this time at position 7, so the glyph bytes stay fit
    // for the comparison of the files.
    click("P23");
    click("P23");
    step("BtnDown", 7);
    const QString second = mTemp->filePath(QStringLiteral("second.qgx"));
    chooseFile(second);
    triggerMenu(mWindow.get(), "Saveas1");
    QCOMPARE(fresh.SavedFlag, 1);
    QVERIFY(contents(second) == contents(first));
}

void tst_FontFileCommands::openAtPosition7ShowsPosition0()
{
    // A mark to tell what Open replaces from what it leaves: position 10 must become empty, though
    // the file has no line for it, while 255 must still say "old".
    mWindow->model().Descriptions.fill("old");
    step("BtnUp", 7);
    QCOMPARE(mWindow->model().CurrentPosition, 7);
    const Snapshot before = Snapshot::of(mWindow.get());

    chooseFile(fixture("ten-lines-crlf.qgx"));
    triggerMenu(mWindow.get(), "Open1");

    const FontModel &model = mWindow->model();
    QCOMPARE(model.CurrentPosition, 0);
    QCOMPARE(child<QLabel>(mWindow.get(), "Label1")->text(), QStringLiteral("Position : 0"));
    // A line ends at the line feed alone, so the carriage return of a CRLF file stays as the last
    // byte of the description.
    QCOMPARE(model.Descriptions[0], std::string("letter A\r"));
    QCOMPARE(model.Descriptions[9], std::string("letter J\r"));
    QCOMPARE(model.Descriptions[10], std::string()); // the file ends after ten lines
    // The note is not modal: it is still there, as a child of the window, once the command has
    // returned.
    auto *note = mWindow->findChild<QMessageBox *>("ImportNotes");
    QVERIFY(note);
    QCOMPARE(note->informativeText(), QStringLiteral("the file ends after 10 of its 255 "
                                                     "description lines: the later "
                                                     "descriptions are empty"));
    QCOMPARE(model.Descriptions[255], std::string("old"));
    QCOMPARE(child<QLineEdit>(mWindow.get(), "EFontDescr")->text(), QStringLiteral("letter A\r"));
    QCOMPARE(model.glyph(0), (Glyph{0x7E, 0x11, 0x11, 0x11, 0x7E}));
    QCOMPARE(child<QLineEdit>(mWindow.get(), "Edit7")->text(),
             QStringLiteral("0x7E, 0x11, 0x11, 0x11, 0x7E"));
    // The first column is 0x7E, binary 01111110: bit 0, the cell P01, is dark and bit 1, the cell
    // P02, is lit.
    QVERIFY(!child<GridCell>(mWindow.get(), "P01")->isLit());
    QVERIFY(child<GridCell>(mWindow.get(), "P02")->isLit());
    QCOMPARE(model.GlyphCount, before.model.GlyphCount);
    QCOMPARE(model.SavedFlag, 1);
    QCOMPARE(QDir::currentPath(), QDir(kFixtures).absolutePath());

    // An edit after Open must land at position 0, where P01 turns 0x7E into 0x7F, and not at
    // position 7, where the window stood before.
    const Glyph seventh = model.glyph(7);
    click("P01");
    QCOMPARE(model.glyph(0), (Glyph{0x7F, 0x11, 0x11, 0x11, 0x7E}));
    QCOMPARE(model.glyph(7), seventh);
}

void tst_FontFileCommands::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Open") << QStringLiteral("Open1");
    QTest::newRow("Save as") << QStringLiteral("Saveas1");
}

void tst_FontFileCommands::cancelChangesNothing()
{
    QFETCH(QString, action);
    step("BtnUp", 2);
    click("P11");
    const Snapshot before = Snapshot::of(mWindow.get());
    // Proves that the dialog did open; without it the test would also pass if the menu command did
    // nothing.
    bool shown = false;
    whenModalOpens<QFileDialog>([this, &shown](QFileDialog *dialog) {
        shown = true;
        dialog->setDirectory(mDirPath);
        typeName(dialog, QStringLiteral("cancelled.qgx"));
        dialog->reject();
    });
    triggerMenu(mWindow.get(), action.toLatin1().constData());
    QVERIFY(shown);
    compareSnapshots(Snapshot::of(mWindow.get()), before);
    // The name was typed but not accepted, so no file may have been made for it.
    QVERIFY(QDir(mDirPath).isEmpty());
}

void tst_FontFileCommands::failedSaveKeepsTheWindowFromClosing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("viaDone");
    // Left empty where the reason depends on the machine: the test then sets up the failure and
    // fills in the text.
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing")
        << QStringLiteral("missing/font.qgx") << false << "No such file or directory";
    QTest::newRow("folder is a file")
        << QStringLiteral("plain.txt/font.qgx") << false << "Not a directory";
    // Through done(), because accept() on a folder's name would enter the folder instead of
    // choosing it.
    QTest::newRow("target is a folder") << QStringLiteral("folder.qgx") << true << "Is a directory";
    // Written over an earlier font on a full file system, or past a file-size limit.
    QTest::newRow("full disk") << QStringLiteral("full/font.qgx") << true << "";
}

void tst_FontFileCommands::failedSaveKeepsTheWindowFromClosing()
{
    QFETCH(QString, target);
    QFETCH(bool, viaDone);
    QFETCH(QString, reason);
    QVERIFY(QDir(mDirPath).mkdir(QStringLiteral("folder.qgx")));
    QFile plain(mTemp->filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // 1550 bytes, a little more than the 1530 of the font to be saved over it, and unlike it in
    // content, so even a partial write would show.
    const std::string earlier(1550, 'E');
    QVERIFY(QDir(mDirPath).mkdir(QStringLiteral("full")));
    std::optional<FullFileSystem> full;
    std::optional<FileSizeLimit> limit;
    // A small full file system is tried first. Where it cannot be mounted, a limit on the file
    // size makes the write fail instead, with another reason from the system.
    if (reason.isEmpty()) {
        full.emplace("font.qgx", earlier);
        if (full->mounted()) {
            target = QString::fromStdString(full->path()) + QStringLiteral("/font.qgx");
            reason = QStringLiteral("No space left on device");
        } else {
            writeFile(mTemp->filePath(target).toStdString(), earlier);
            reason = QStringLiteral("File too large");
        }
    }
    // A target that is already absolute, as on the mounted file system, passes through unchanged;
    // the others are taken inside the temporary folder.
    const QString path = QDir(mDirPath).absoluteFilePath(target);
    click("P11");
    QCOMPARE(mWindow->model().SavedFlag, 0);

    QString message;
    bool shown = false;
    expectErrorBox(&message, &shown);
    // Capturing by reference works here because triggerMenu() below returns after the dialog has
    // closed, with these locals still alive.
    answerFileDialog([&](QFileDialog *dialog) {
        typeName(dialog, path);
        if (reason == QLatin1String("File too large"))
            limit.emplace(1024); // from here to the end of the test: smaller than the font
        if (viaDone)
            finishDialog(dialog, QDialog::Accepted);
        else
            acceptDialog(dialog);
    });
    triggerMenu(mWindow.get(), "Saveas1");
    // Lifted before the checks, so that the limit covers just the dialog and the save.
    limit.reset();
    QVERIFY(shown);
    QCOMPARE(message, QStringLiteral("Cannot write the file \"%1\": %2").arg(path, reason));
    // A save that failed must leave the drawing marked as unsaved; that is what makes close()
    // refuse below.
    QCOMPARE(mWindow->model().SavedFlag, 0);
    QVERIFY(!mWindow->close());
    QVERIFY(mWindow->isVisible());
    QVERIFY(QFileInfo(mTemp->filePath(QStringLiteral("folder.qgx"))).isDir());
    QCOMPARE(QFileInfo(plain.fileName()).size(), 0);
    // The earlier font must be whole: a save that emptied the file before writing would have lost
    // it.
    if (full)
        QVERIFY(readFile(path.toStdString()) == earlier);
}

void tst_FontFileCommands::saveIntoANamedPipeKeepsThePipe()
{
    const QString path = mTemp->filePath(QStringLiteral("font.qgx"));
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0666) == 0);
    // The reader must exist before the save, since opening a pipe for writing waits until someone
    // reads from it.
    PipeReader reader(path.toStdString());
    click("P11");
    // Through done(), as accept() would ask whether to replace a name that already exists.
    chooseFile(path, true);
    triggerMenu(mWindow.get(), "Saveas1");
    const std::string received = reader.received();
    QCOMPARE(received.size(), std::size_t(1530));
    QCOMPARE(received[1], '\x01'); // P11: column 1, row 0
    // A save that writes a new file and renames it over the old one would have left a regular file
    // here.
    QVERIFY(std::filesystem::is_fifo(path.toStdString()));
    QCOMPARE(mWindow->model().SavedFlag, 1);
}

void tst_FontFileCommands::pastedLinesSaveAsOneDescription()
{
    auto *description = child<QLineEdit>(mWindow.get(), "EFontDescr");
    // The three kinds of line break, of which CR LF must become one space and not two. A line feed
    // left in the text would end the description early and shift the ones after it in the file.
    QGuiApplication::clipboard()->setText(QStringLiteral("first\nsecond\r\nthird\rfourth"));
    description->setFocus();
    QTest::keySequence(description, QKeySequence::Paste);
    QCOMPARE(description->text(), QStringLiteral("first second third fourth"));
    QCOMPARE(mWindow->model().Descriptions[0], std::string("first second third fourth"));

    const QString path = mTemp->filePath(QStringLiteral("pasted.qgx"));
    chooseFile(path);
    triggerMenu(mWindow.get(), "Saveas1");
    const QByteArray saved = contents(path);
    // Counted after the glyphs, because a glyph byte can have the value of a line feed too.
    QCOMPARE(saved.mid(kGlyphSectionSize).count('\n'), qsizetype(kFilePositions));
    // The second line feed belongs to the empty description of position 1.
    QVERIFY(saved.mid(kGlyphSectionSize).startsWith("first second third fourth\n\n"));
}

void tst_FontFileCommands::failedOpenChangesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("viaDone");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral("Not a regular file");
    QTest::newRow("missing") << QStringLiteral("missing.qgx") << false
                             << "No such file or directory";
    // One byte less than 255 glyphs of 5 bytes: the longest file that must still be refused as too
    // short.
    QTest::newRow("one byte short")
        << fixture("short.qgx") << false
        << "Too short for a font file: 1274 bytes, where the glyphs alone take 1275";
    QTest::newRow("empty") << QStringLiteral("empty.qgx") << false << "Empty file";
    QTest::newRow("folder") << QStringLiteral("folder.qgx") << true << "Is a directory";
    QTest::newRow("FIFO") << QStringLiteral("fifo.qgx") << false << notRegular;
    // The name leads to /dev/zero, which never ends: a reader that waited for the end of the file
    // would not come back.
    QTest::newRow("endless device") << QStringLiteral("zero.qgx") << false << notRegular;
    // Refused from its size before a byte is read, as the command line refuses it.
    QTest::newRow("one byte beyond 64 MiB")
        << QStringLiteral("huge.qgx") << false << QStringLiteral("File too large");
}

// Makes the whole set of bad files for each row, then opens the row's one from a window with a
// drawing, a description and a position that a half-done Open would disturb. The fixture's path is
// absolute and stays as it is.
void tst_FontFileCommands::failedOpenChangesNothing()
{
    QFETCH(QString, path);
    QFETCH(bool, viaDone);
    QFETCH(QString, reason);
    const QDir dir(mDirPath);
    QVERIFY(dir.mkdir(QStringLiteral("folder.qgx")));
    QFile empty(dir.filePath(QStringLiteral("empty.qgx")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QCOMPARE(::mkfifo(qPrintable(dir.filePath(QStringLiteral("fifo.qgx"))), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.qgx"))));
    QFile huge(dir.filePath(QStringLiteral("huge.qgx")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // One byte past the limit and no more, so the test also fixes where the limit lies. The size
    // is set without writing the data, which keeps the file cheap to make.
    QVERIFY(huge.resize(qint64(kInputByteLimit) + 1)); // sparse: all zero bytes
    huge.close();

    FontModel &model = mWindow->model();
    model.GlyphTable.fill(0x5A);
    fillHostileDescriptions(model);
    mWindow->ShowGlyph();
    step("BtnUp", 3);
    click("P11");
    const Snapshot before = Snapshot::of(mWindow.get());
    // The folder of the chosen name becomes current even when the file cannot be read.
    const QString chosen = dir.absoluteFilePath(path);
    // The state before with one field changed: the folder is the sole thing the failed command may
    // move.
    Snapshot expected = before;
    expected.cwd = QFileInfo(chosen).absolutePath();

    QString message;
    bool shown = false;
    expectErrorBox(&message, &shown);
    chooseFile(chosen, viaDone);
    triggerMenu(mWindow.get(), "Open1");
    QVERIFY(shown);
    QCOMPARE(message, QStringLiteral("Cannot open the file \"%1\": %2").arg(chosen, reason));
    compareSnapshots(Snapshot::of(mWindow.get()), expected);
}

// Saves under a name without a suffix, opens a font from another folder, then checks that each
// dialog offers its own last file again rather than the one used last.
void tst_FontFileCommands::saveDialogAppendsTheExtensionAndEachDialogKeepsItsName()
{
    answerFileDialog([this](QFileDialog *dialog) {
        dialog->setDirectory(mDirPath);
        typeName(dialog, QStringLiteral("typed"));
        acceptDialog(dialog);
    });
    triggerMenu(mWindow.get(), "Saveas1");
    const QString saved = mTemp->filePath(QStringLiteral("typed.qgx"));
    QCOMPARE(contents(saved).size(), 1530);
    QCOMPARE(QDir::currentPath(), mDirPath);

    chooseFile(fixture("all-empty.qgx"));
    triggerMenu(mWindow.get(), "Open1");
    QCOMPARE(QDir::currentPath(), QDir(kFixtures).absolutePath());

    struct Reopening
    {
        const char *action;
        QString expected;
    };
    // Save as comes first, right after Open has made the fixtures folder current, so a dialog that
    // merely started in the current folder would offer the wrong path.
    for (const Reopening &reopening :
         {Reopening{"Saveas1", saved}, Reopening{"Open1", fixture("all-empty.qgx")}}) {
        QString offered;
        QString typed;
        whenModalOpens<QFileDialog>([&offered, &typed](QFileDialog *dialog) {
            // value(0) gives an empty string when nothing is selected, so the comparison fails
            // instead of the test crashing.
            offered = dialog->selectedFiles().value(0);
            typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
        });
        triggerMenu(mWindow.get(), reopening.action);
        QCOMPARE(QFileInfo(offered).absoluteFilePath(),
                 QFileInfo(reopening.expected).absoluteFilePath());
        QCOMPARE(typed, QFileInfo(reopening.expected).fileName());
    }
}

void tst_FontFileCommands::replacingAFileNeedsConfirmation_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("declined") << false;
    QTest::newRow("confirmed") << true;
}

void tst_FontFileCommands::replacingAFileNeedsConfirmation()
{
    QFETCH(bool, replace);
    const QString path = mTemp->filePath(QStringLiteral("existing.qgx"));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    click("P11");

    bool asked = false;
    // Set up before the command runs, because the question opens from inside the file dialog's
    // accept(), which returns once it is answered.
    whenModalOpens<QMessageBox>([replace, &asked](QMessageBox *prompt) {
        asked = true;
        prompt->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    answerFileDialog([path, &asked](QFileDialog *dialog) {
        typeName(dialog, path);
        acceptDialog(dialog); // asks, and stays open when the answer is no
        // After a No the dialog would stay open and be answered again, so it is cancelled. If no
        // question has come yet, the name was refused too early and the next try is left to
        // answerFileDialog().
        if (asked && dialog->isVisible())
            dialog->reject();
    });
    triggerMenu(mWindow.get(), "Saveas1");
    QVERIFY(asked);
    // 1530 bytes are a font without descriptions; 7 are the "keep me" of the file left alone.
    QCOMPARE(contents(path).size(), replace ? 1530 : 7);
    QCOMPARE(mWindow->model().SavedFlag, replace ? 1 : 0);
}

QUILLGRID_TEST_MAIN(tst_FontFileCommands)
#include "tst_fontfilecommands.moc"
