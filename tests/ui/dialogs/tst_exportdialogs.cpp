/*
 * Drives the C export, assembler export and About dialogs from the main window's menu as a user
 * would, and checks their controls, the files written and the errors shown. Tests run against a
 * fresh main window, with a temporary folder as the current directory, because exports land there
 * under relative names. A modal dialog blocks the menu action that opened it, so a test first arms
 * a handler that acts on the dialog from the event loop, then triggers the action. Results come
 * back through captured variables and are mostly checked once the dialog has gone. The model's
 * SavedFlag links the steps: drawing clears it, a successful C export sets it, and the window
 * refuses to close while it is 0.
 */
#include "testfs.h"
#include "ui/dialogs/tform2.h"
#include "ui/dialogs/tform3.h"
#include "ui/dialogs/tform4.h"
#include "ui/mainwindow/tform1.h"
#include "uitest.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace quillgrid;
using quillgrid::test::child;

namespace {

// A file that cannot be opened reads as empty, so a missing export shows up as a mismatch with the
// expected text.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// EXPECTED_DIR has to be a string literal, since it is joined to "/" at compile time.
QByteArray expectedText(const char *name)
{
    return readFile(QStringLiteral(EXPECTED_DIR "/") + QLatin1String(name));
}

// Looking the control up as QAbstractButton lets this serve push buttons and radio buttons alike.
void click(QWidget *dialog, const char *name)
{
    QTest::mouseClick(child<QAbstractButton>(dialog, name), Qt::LeftButton);
}

// Types the text key by key, as a user would. The old content is selected first, so the first key
// replaces it; an empty `text` sends no key and leaves the field as it was.
void setText(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(dialog, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

bool isChecked(QWidget *dialog, const char *name)
{
    return child<QRadioButton>(dialog, name)->isChecked();
}

/// The controls that Tab visits, in order, starting from the dialog's first edit field.
QStringList tabOrder(QWidget *dialog)
{
    QStringList names;
    // The order is read from the focus chain and the focus policies, without pressing Tab, so the
    // radio buttons of a group are all listed, whichever is checked.
    QWidget *first = child<QWidget>(dialog, "Edit1");
    QWidget *widget = first;
    do {
        // Labels and plain group boxes are in the chain too, but do not take focus by Tab.
        if (widget->focusPolicy() & Qt::TabFocus)
            names << widget->objectName();
        // The chain is a ring, so the walk ends on coming back to the first field or on reaching
        // the dialog itself.
        widget = widget->nextInFocusChain();
    } while (widget != first && widget != dialog);
    return names;
}

/// Every caption is shown whole, and every control lies inside its parent.
void verifyTextsFit(QWidget *dialog)
{
    // The search is recursive, so a radio button in a group box is measured against that box and
    // not against the dialog. A failed check leaves this function only; the calling test goes on,
    // already marked as failed.
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        // geometry() is in the parent's coordinates, which is why it is compared with the parent's
        // rect(), starting at 0,0, and not with its geometry().
        QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), qPrintable(name));
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(name));
        } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
            QVERIFY2(radio->sizeHint().width() <= radio->width(), qPrintable(name));
            // The height is held against the font and not the size hint, so a button lower than
            // the style would like still passes if its text fits.
            QVERIFY2(radio->fontMetrics().height() <= radio->height(), qPrintable(name));
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            // The style's minimum width of a push button is no need of its caption.
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin <=
                         button->width(),
                     qPrintable(name));
        } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            // A group box has no simple measure for its title, so the style is asked where it
            // would draw it. initFrom() copies only general widget state; the title and the
            // visible parts have to be filled in by hand, as the rectangle depends on them.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, box);
            QVERIFY2(box->rect().contains(title), qPrintable(name));
        }
    }
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and, where a function has a _data
// twin, around each of its rows, so no row sees files or model changes of another.
class tst_ExportDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cDialogOpensWithItsDefaultsEveryTime();
    void cExportWritesTheChosenFileAndCloses_data();
    void cExportWritesTheChosenFileAndCloses();
    void asmDialogOpensWithItsDefaultsEveryTime();
    void asmExportFollowsTheSelectedButtons_data();
    void asmExportFollowsTheSelectedButtons();
    void asmDialogStaysOpenAndExportsAgain();
    void failedExportShowsTheErrorBoxAndKeepsTheDialog_data();
    void failedExportShowsTheErrorBoxAndKeepsTheDialog();
    void cExportRefusesATypeThatIsNoCType_data();
    void cExportRefusesATypeThatIsNoCType();
    void exportIntoANamedPipeKeepsThePipe();
    void escapeLeavesEachDialogOpen_data();
    void escapeLeavesEachDialogOpen();

private:
    /// Opens a dialog from its menu command and runs `act` on it while it is shown. When
    /// `act` leaves it open, it is closed here; `*stayedOpen` tells which happened.
    template<typename Dialog>
    void withDialog(const char *action, const std::function<void(Dialog *)> &act,
                    bool *stayedOpen = nullptr)
    {
        bool opened = false;
        // Armed before the menu action is triggered, because triggerMenu() comes back only after
        // the modal dialog has closed. By then `act` has run, and what it recorded can be checked.
        test::whenModalOpens<Dialog>([&](Dialog *dialog) {
            opened = true;
            act(dialog);
            // Read before close(), after which the dialog would be hidden in either case.
            if (stayedOpen)
                *stayedOpen = dialog->isVisible();
            // Ends the modal loop when `act` left the dialog open; without it the menu action
            // would not return.
            dialog->close();
        });
        test::triggerMenu(mWindow.get(), action);
        // Without this check, a dialog that did not come would leave the checks inside `act` unrun
        // and unnoticed.
        QVERIFY(opened);
    }

    QString pathOf(const char *name) const { return mDir->filePath(QLatin1String(name)); }

    /// The two-glyph font of the expected exports, drawn since its last save.
    void drawTwoGlyphs()
    {
        // Glyph 0 stays blank and carries the description "A", which is why the assembler rows
        // below expect five zero bytes followed by "; A". Glyph 1 holds the drawn shape, one byte
        // for each of its five columns.
        FontModel &font = mWindow->model();
        font.GlyphCount = 2;
        font.Descriptions[0] = "A";
        font.setGlyph(1, {0x7E, 0x11, 0x11, 0x11, 0x7E});
        // 0 marks the font as unsaved, which shuts the window's close guard.
        font.SavedFlag = 0;
    }

    // The current directory belongs to the whole process, so cleanup() has to put it back.
    QString mPreviousDir;
    std::unique_ptr<QTemporaryDir> mDir;
    std::unique_ptr<TForm1> mWindow;
};

void tst_ExportDialogs::init()
{
    // Exports land in the current directory.
    mPreviousDir = QDir::currentPath();
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
    QVERIFY(QDir::setCurrent(mDir->path()));
    mWindow = std::make_unique<TForm1>();
    mWindow->show();
    // Later clicks and frame measurements need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
}

// The order matters: the window goes while its folder still exists, and the process leaves the
// folder before it is deleted. Setting SavedFlag opens the close guard, which several tests leave
// shut.
void tst_ExportDialogs::cleanup()
{
    mWindow->model().SavedFlag = 1;
    mWindow.reset();
    QDir::setCurrent(mPreviousDir);
    mDir.reset();
}

// The first round changes all the inputs and closes the dialog; the second must find the defaults
// again, which shows that nothing carries over between openings.
void tst_ExportDialogs::cDialogOpensWithItsDefaultsEveryTime()
{
    // Starting from 0 makes it visible at the end if a merely dismissed dialog had marked the font
    // as saved.
    mWindow->model().SavedFlag = 0;
    for (int opening = 0; opening < 2; ++opening) {
        withDialog<TForm2>("Csource1", [](TForm2 *dialog) {
            QCOMPARE(dialog->windowTitle(), "Export to C source file");
            QCOMPARE(child<QLabel>(dialog, "Label1")->text(), "Table name :");
            QCOMPARE(child<QLabel>(dialog, "Label2")->text(), "Table type :");
            QCOMPARE(child<QLineEdit>(dialog, "Edit1")->text(), "fonts");
            QCOMPARE(child<QLineEdit>(dialog, "Edit2")->text(), "char");
            QCOMPARE(child<QGroupBox>(dialog, "GroupBox1")->title(), "File type");
            QVERIFY(isChecked(dialog, "RadioButton1"));
            QVERIFY(!isChecked(dialog, "RadioButton2"));
            auto *exportButton = child<QPushButton>(dialog, "Button1");
            QCOMPARE(exportButton->text(), "Export");
            // A default or auto-default button would be pressed by Enter in one of the edit
            // fields.
            QVERIFY(!exportButton->isDefault() && !exportButton->autoDefault());
            // The frame is sized once the platform has framed the window, which may be late.
            QTRY_COMPARE(dialog->frameGeometry(), QRect(314, 278, 259, 156));
            verifyTextsFit(dialog);

            // Tab order: the name, the type, the file type group, Export.
            QCOMPARE(tabOrder(dialog),
                     QStringList({"Edit1", "Edit2", "RadioButton1", "RadioButton2", "Button1"}));

            // Changed, then dismissed with the close box: nothing is kept or written.
            setText(dialog, "Edit1", "other");
            setText(dialog, "Edit2", "int");
            click(dialog, "RadioButton2");
        });
    }
    QCOMPARE(QDir::current().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), {});
    QCOMPARE(mWindow->model().SavedFlag, 0);
}

// `absentFile` names the file a wrong choice would produce: the other extension in the first two
// rows, and in the last a file named after the table. The table name changes the declaration,
// while the file stays "fonts.h".
void tst_ExportDialogs::cExportWritesTheChosenFileAndCloses_data()
{
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<bool>("sourceFile");
    QTest::addColumn<QString>("writtenFile");
    QTest::addColumn<QString>("absentFile");
    QTest::addColumn<QByteArray>("declaration");

    QTest::newRow("header") << "fonts" << false << "fonts.h"
                            << "fonts.c" << QByteArray("char fonts [] = {");
    QTest::newRow("source") << "fonts" << true << "fonts.c"
                            << "fonts.h" << QByteArray("char fonts [] = {");
    QTest::newRow("other name") << "lcd5x8" << false << "fonts.h"
                                << "lcd5x8.h" << QByteArray("char lcd5x8 [] = {");
}

void tst_ExportDialogs::cExportWritesTheChosenFileAndCloses()
{
    QFETCH(QString, tableName);
    QFETCH(bool, sourceFile);
    QFETCH(QString, writtenFile);
    QFETCH(QString, absentFile);
    QFETCH(QByteArray, declaration);

    drawTwoGlyphs();
    QVERIFY(!mWindow->close()); // the close guard is shut after drawing

    // Starts as the opposite of what is expected, so a handler that did not run cannot pass for a
    // closed dialog.
    bool stayedOpen = true;
    withDialog<TForm2>(
        "Csource1",
        [&](TForm2 *dialog) {
            setText(dialog, "Edit1", tableName);
            // The header is the default, so only the source file needs a click.
            if (sourceFile)
                click(dialog, "RadioButton2");
            click(dialog, "Button1");
        },
        &stayedOpen);

    QVERIFY(!stayedOpen);
    QByteArray expected = expectedText("example.h");
    // One expected file serves all rows, as only the declaration differs. For "lcd5x8" the line
    // becomes "char lcd5x8 [] = {"; for "fonts" the replacement changes nothing. A source file
    // must thus hold the same text as a header.
    expected.replace("char fonts [] = {", declaration);
    QCOMPARE(readFile(writtenFile), expected);
    QVERIFY(!QFile::exists(absentFile));
    // A C export counts as saving, so the close that was refused before is now accepted.
    QCOMPARE(mWindow->model().SavedFlag, 1);
    QVERIFY(mWindow->close());
}

void tst_ExportDialogs::asmDialogOpensWithItsDefaultsEveryTime()
{
    for (int opening = 0; opening < 2; ++opening) {
        withDialog<TForm3>("ASMsourcefile1", [](TForm3 *dialog) {
            QCOMPARE(dialog->windowTitle(), "Export to ASM source file");
            QCOMPARE(child<QLabel>(dialog, "Label1")->text(), "Table name");
            QCOMPARE(child<QLineEdit>(dialog, "Edit1")->text(), "fonts");
            QCOMPARE(child<QGroupBox>(dialog, "GroupBox1")->title(), "Directive");
            QCOMPARE(child<QGroupBox>(dialog, "GroupBox2")->title(), "Data format");
            QCOMPARE(child<QGroupBox>(dialog, "GroupBox3")->title(), "File extension");
            // One button is selected in each of the three groups; the five in the next loop are
            // the rest of the eight.
            for (const char *selected : {"RBDotDB", "RBFormat1", "RadioButton1"})
                QVERIFY2(isChecked(dialog, selected), selected);
            for (const char *other :
                 {"RBDotData", "RBDB", "RBFormat2", "RadioButton2", "RadioButton3"})
                QVERIFY2(!isChecked(dialog, other), other);
            auto *exportButton = child<QPushButton>(dialog, "Button1");
            QVERIFY(!exportButton->isDefault() && !exportButton->autoDefault());
            QTRY_COMPARE(dialog->frameGeometry(), QRect(241, 178, 310, 167));
            verifyTextsFit(dialog);

            QCOMPARE(tabOrder(dialog),
                     QStringList({"Edit1", "Button1", "RBDotDB", "RBDotData", "RBDB", "RBFormat1",
                                  "RBFormat2", "RadioButton1", "RadioButton2", "RadioButton3"}));

            // Picks another choice in each group, so a value kept from the first round would fail
            // the second.
            setText(dialog, "Edit1", "other");
            click(dialog, "RBDB");
            click(dialog, "RBFormat2");
            click(dialog, "RadioButton3");
        });
    }
    QCOMPARE(QDir::current().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), {});
}

// The buttons are clicked in the order listed. The empty list exports with the defaults, and the
// last row clicks RadioButton2 and then RadioButton1, so the later click must win and give
// "fonts.asm".
void tst_ExportDialogs::asmExportFollowsTheSelectedButtons_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("firstDataLine");

    QTest::newRow(".db 00h asm") << QStringList{} << "fonts.asm"
                                 << QByteArray(".db 00h, 00h, 00h, 00h, 00h  ; A");
    QTest::newRow(".data 0x00 inc")
        << QStringList{"RBDotData", "RBFormat2", "RadioButton2"} << "fonts.inc"
        << QByteArray(".data 0x00, 0x00, 0x00, 0x00, 0x00  ; A");
    QTest::newRow("DB 00h def") << QStringList{"RBDB", "RadioButton3"} << "fonts.def"
                                << QByteArray("DB 00h, 00h, 00h, 00h, 00h  ; A");
    QTest::newRow("DB 0x00 asm") << QStringList{"RBDB", "RBFormat2", "RadioButton2", "RadioButton1"}
                                 << "fonts.asm"
                                 << QByteArray("DB 0x00, 0x00, 0x00, 0x00, 0x00  ; A");
}

void tst_ExportDialogs::asmExportFollowsTheSelectedButtons()
{
    QFETCH(QStringList, buttons);
    QFETCH(QString, file);
    QFETCH(QByteArray, firstDataLine);

    drawTwoGlyphs();
    withDialog<TForm3>("ASMsourcefile1", [&](TForm3 *dialog) {
        setText(dialog, "Edit1", "glyphs");
        for (const QString &button : buttons)
            click(dialog, qPrintable(button));
        click(dialog, "Button1");
    });

    const QByteArray text = readFile(file);
    const QList<QByteArray> lines = text.split('\n');
    // Five line feeds make six pieces. Piece 3 is the label, taken from the typed table name, and
    // piece 4 is the blank first glyph. A carriage return before a line feed would fail these
    // comparisons.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[3], "glyphs:");
    QCOMPARE(lines[4], firstDataLine);
    // Exactly one file may appear, still called "fonts" although the table is "glyphs".
    QCOMPARE(QDir::current().entryList(QDir::Files), {file});
}

// Both exports and their checks run inside the handler, because the point is what happens while
// the same dialog stays open.
void tst_ExportDialogs::asmDialogStaysOpenAndExportsAgain()
{
    drawTwoGlyphs();
    bool stayedOpen = false;
    withDialog<TForm3>(
        "ASMsourcefile1",
        [&](TForm3 *dialog) {
            click(dialog, "Button1");
            QVERIFY(dialog->isVisible());
            QCOMPARE(readFile(pathOf("fonts.asm")), expectedText("example.asm"));

            // A second Export replaces the file, whatever it holds by now.
            QFile spoiled(pathOf("fonts.asm"));
            QVERIFY(spoiled.open(QIODevice::WriteOnly));
            spoiled.write("spoiled\n");
            spoiled.close();
            click(dialog, "Button1");
            QCOMPARE(readFile(pathOf("fonts.asm")), expectedText("example.asm"));
            QVERIFY(isChecked(dialog, "RBDotDB"));
            QCOMPARE(child<QLineEdit>(dialog, "Edit1")->text(), "fonts");
        },
        &stayedOpen);

    QVERIFY(stayedOpen);
    // An assembler export does not count as saving: the close guard stays shut.
    QCOMPARE(mWindow->model().SavedFlag, 0);
    QVERIFY(!mWindow->close());
}

// Two causes of failure for each of the two exporters; `fileName` is the name each writes with its
// default choices.
void tst_ExportDialogs::failedExportShowsTheErrorBoxAndKeepsTheDialog_data()
{
    QTest::addColumn<bool>("cExport");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fullDisk"); // else a folder stands in the file's place

    QTest::newRow("C, a folder in its place") << true << "fonts.h" << false;
    QTest::newRow("assembler, a folder in its place") << false << "fonts.asm" << false;
    QTest::newRow("C, full disk") << true << "fonts.h" << true;
    QTest::newRow("assembler, full disk") << false << "fonts.asm" << true;
}

void tst_ExportDialogs::failedExportShowsTheErrorBoxAndKeepsTheDialog()
{
    QFETCH(bool, cExport);
    QFETCH(QString, fileName);
    QFETCH(bool, fullDisk);

    // An earlier export that a failed one must leave byte for byte.
    const std::string earlier(1550, 'E');
    // At most one of these is in force. The real full file system is preferred; where the process
    // may not mount one, a file size limit makes the write fail partway instead.
    std::optional<test::FullFileSystem> full;
    std::optional<test::FileSizeLimit> limit;
    QString reason = QStringLiteral("Is a directory");
    if (!fullDisk) {
        QVERIFY(QDir::current().mkdir(fileName)); // no file can take its place, even for root
    } else {
        // The constructor puts the earlier export on the file system before filling it up.
        full.emplace(fileName.toStdString(), earlier);
        if (full->mounted()) {
            QVERIFY(QDir::setCurrent(QString::fromStdString(full->path())));
            reason = QStringLiteral("No space left on device");
        } else {
            // Has to come before the limit: the 1550 bytes of the earlier export would themselves
            // exceed 64.
            test::writeFile(fileName.toStdString(), earlier);
            limit.emplace(64); // smaller than the export
            reason = QStringLiteral("File too large");
        }
    }
    // Taken after the setup, so that comparing at the end reveals a partial or temporary file left
    // by the failed export.
    const QStringList entries = QDir::current().entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    drawTwoGlyphs();

    QString message;
    bool shown = false;
    bool stayedOpen = false;
    // Taking a plain QWidget lets the same steps run on either dialog. The error box handler is
    // armed before the click, since the click does not return until the box is answered.
    const auto exportOnce = [&](QWidget *dialog) {
        test::expectErrorBox(&message, &shown);
        click(dialog, "Button1");
    };
    if (cExport)
        withDialog<TForm2>("Csource1", exportOnce, &stayedOpen);
    else
        withDialog<TForm3>("ASMsourcefile1", exportOnce, &stayedOpen);
    // Lifted before the checks, as the limit covers whatever files this process writes, not just
    // the export.
    limit.reset();

    QVERIFY(shown);
    // The export uses a relative name, but the message must give the absolute path in the
    // directory that was current at the time.
    QCOMPARE(message, QStringLiteral("Cannot write the file \"%1\": %2")
                          .arg(QDir::current().absoluteFilePath(fileName), reason));
    QVERIFY(stayedOpen);
    QCOMPARE(mWindow->model().SavedFlag, 0);
    if (fullDisk)
        QVERIFY(test::readFile(fileName.toStdString()) == earlier);
    else
        QVERIFY(QFileInfo(fileName).isDir());
    QCOMPARE(QDir::current().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entries);
    QVERIFY(QDir::setCurrent(mDir->path())); // before the file system goes
}

// Each row breaks the rule in its own way. The last has nine valid identifiers, so it is the count
// alone, one above the limit of 8, that gets it refused.
void tst_ExportDialogs::cExportRefusesATypeThatIsNoCType_data()
{
    QTest::addColumn<QString>("tableType");
    QTest::newRow("a line end and a directive") << "char\n#error injected\nchar";
    QTest::newRow("an open comment") << "char /*";
    QTest::newRow("a declaration") << "int x; char";
    QTest::newRow("nine words") << "a b c d e f g h i";
}

void tst_ExportDialogs::cExportRefusesATypeThatIsNoCType()
{
    QFETCH(QString, tableType);
    drawTwoGlyphs();
    QString message;
    bool shown = false;
    bool stayedOpen = false;
    withDialog<TForm2>(
        "Csource1",
        [&](TForm2 *dialog) {
            // Typed, a line feed would not reach the field: the text is set as a paste sets it.
            child<QLineEdit>(dialog, "Edit2")->setText(tableType);
            test::expectErrorBox(&message, &shown);
            click(dialog, "Button1");
        },
        &stayedOpen);
    QVERIFY(shown);
    QCOMPARE(message, QStringLiteral("The table type must be 1 to 8 words separated by single "
                                     "spaces, each a C keyword or identifier"));
    QVERIFY(stayedOpen);
    QCOMPARE(mWindow->model().SavedFlag, 0);
    // The refusal must come before any file is created, so the folder is still empty.
    QCOMPARE(QDir::current().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), {});
}

// An export that put a new file in the place of the old one would turn the pipe into a regular
// file and send the reader nothing. Both the received bytes and the file's kind are therefore
// checked.
void tst_ExportDialogs::exportIntoANamedPipeKeepsThePipe()
{
    QVERIFY(::mkfifo("fonts.h", 0666) == 0);
    // Opened before the export, because opening a pipe for writing waits for a reader.
    test::PipeReader reader("fonts.h");
    drawTwoGlyphs();
    withDialog<TForm2>("Csource1", [](QWidget *dialog) { click(dialog, "Button1"); });
    QCOMPARE(QByteArray::fromStdString(reader.received()), expectedText("example.h"));
    QVERIFY(std::filesystem::is_fifo("fonts.h"));
    QCOMPARE(mWindow->model().SavedFlag, 1);
}

void tst_ExportDialogs::escapeLeavesEachDialogOpen_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialogName");
    QTest::newRow("C source file") << "Csource1"
                                   << "Form2";
    QTest::newRow("ASM source file") << "ASMsourcefile1"
                                     << "Form3";
    QTest::newRow("About") << "About1"
                           << "Form4";
}

// QDialog closes on Escape by default, so staying open is something these dialogs must do
// themselves. withDialog() is not used because one body covers three dialog classes, told apart by
// object name.
void tst_ExportDialogs::escapeLeavesEachDialogOpen()
{
    QFETCH(QString, action);
    QFETCH(QString, dialogName);
    QString opened;
    bool stayedOpen = false;
    test::whenModalOpens<QDialog>([&](QDialog *dialog) {
        opened = dialog->objectName();
        QWidget *focus = dialog->focusWidget();
        // The key goes to the focused control, as from a keyboard, and reaches the dialog if that
        // control ignores it. With no focused control it is sent to the dialog directly.
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Escape);
        // Lets a close that was merely queued take effect before visibility is read.
        QCoreApplication::processEvents();
        stayedOpen = dialog->isVisible();
        dialog->close();
    });
    test::triggerMenu(mWindow.get(), qPrintable(action));
    QCOMPARE(opened, dialogName);
    QVERIFY(stayedOpen);
    QVERIFY(!QApplication::activeModalWidget());
}

// Supplies main() with the program's own application object, under which the menu handlers run as
// they do in the editor.
QUILLGRID_TEST_MAIN(tst_ExportDialogs)
#include "tst_exportdialogs.moc"
