/*
 * Drives the main window with simulated mouse, keyboard, clipboard and drag events and checks both
 * what its widgets show and what the model behind them holds. Qt Test runs init and cleanup around
 * each data row, so a test begins with a fresh window at position 0. Tests find widgets by object
 * name, and some write to the model directly; the window then has to show that position again
 * before its field follows. Where a modal box is expected, a callback is armed first, since the
 * box holds up the code that opened it until it is closed.
 */
#include "core/model/maker.h"
#include "ui/appearance.h"
#include "ui/dialogs/tform4.h"
#include "ui/editing/gridcell.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/testhooks.h"
#include "ui/mainwindow/tform1.h"
#include "uitest.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace quillgrid;
using quillgrid::test::child;

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsBlankAtPositionZero();
    void isFixedInSizeWithTheDesignedTabOrder();
    void cellClickFlipsOnePixel_data();
    void cellClickFlipsOnePixel();
    void pressReleasedOutsideItsCellIsNoClick();
    void setClearAndInvertStoreTheWholeGrid();
    void closeIsRefusedOnlyAfterACellClick();
    void stepsMoveAndCountGlyphs();
    void stepsStopAtTheLastPosition();
    void glyphsAndDescriptionsStayWithTheirPositions();
    void descriptionBytesSurviveEditingAndStepping_data();
    void descriptionBytesSurviveEditingAndStepping();
    void editedLatin1DescriptionStaysLatin1();
    void pastedOrDroppedLineBreaksBecomeSpaces_data();
    void pastedOrDroppedLineBreaksBecomeSpaces();
    void longestTextsFitTheirPlaces();
    void errorEscapingAHandlerShowsTheErrorBox();
    void errorInFormCreateIsShownAndStartUpGoesOn_data();
    void errorInFormCreateIsShownAndStartUpGoesOn();
    void menuItemsCarryTheirNamesAndTheMenuBarFont();
    void aboutBoxShowsTheProgramAndItsMaker();

private:
    // Sends a press and a release to the middle of the widget with that object name. Delivery is
    // synchronous, so results can be checked on the next line. Grid cells are widgets too, so the
    // same helper draws pixels.
    void click(const char *name)
    {
        QTest::mouseClick(child<QWidget>(mWindow.get(), name), Qt::LeftButton);
    }
    QString textOf(const char *name) { return child<QLineEdit>(mWindow.get(), name)->text(); }
    QString statusText() { return child<QLabel>(mWindow->statusBar(), "SimplePanel")->text(); }
    QString positionLabel() { return child<QLabel>(mWindow.get(), "Label1")->text(); }

    std::unique_ptr<TForm1> mWindow;
};

void tst_MainWindow::init()
{
    mWindow = createMainWindow();
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
}

void tst_MainWindow::cleanup()
{
    mWindow->model().SavedFlag = 1; // let it go
    mWindow.reset();
}

void tst_MainWindow::startsBlankAtPositionZero()
{
    QCOMPARE(statusText(), "Number of fonts : 1");
    QCOMPARE(positionLabel(), "Position : 0");
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
        QCOMPARE(textOf(name), "0");
    QCOMPARE(textOf("Edit6"), "0, 0, 0, 0, 0");
    QCOMPARE(textOf("Edit7"), "0x00, 0x00, 0x00, 0x00, 0x00");
    QCOMPARE(textOf("EFontDescr"), "");
    const auto cells = mWindow->findChildren<GridCell *>();
    QCOMPARE(cells.size(), 40);
    for (const GridCell *cell : cells)
        QVERIFY(!cell->isLit());
    QCOMPARE(mWindow->windowTitle(), "Quillgrid");
    mWindow->activateWindow();
    // Without an active window QApplication has no focus widget, so activation has to come first.
    QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(mWindow.get(), "BtnReset"));
}

void tst_MainWindow::isFixedInSizeWithTheDesignedTabOrder()
{
    const QSize size = mWindow->size();
    QCOMPARE(mWindow->minimumSize(), size);
    QCOMPARE(mWindow->maximumSize(), size);
    mWindow->resize(size + QSize(50, 50));
    QCOMPARE(mWindow->size(), size);
    QVERIFY(!(mWindow->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(mWindow->frameGeometry().topLeft(), QPoint(285, 138));
    // The designed height of 444 counts the status bar but not the menu bar.
    QCOMPARE(mWindow->centralWidget()->size() + QSize(0, mWindow->statusBar()->height()),
             QSize(289, 444));

    QWidget *widget = child<QWidget>(mWindow.get(), "BtnReset");
    QStringList order;
    // The focus chain is a ring through the window's widgets, so those that take no focus or are
    // hidden are skipped. Six stops are noted; being back at BtnReset afterwards proves that there
    // is no seventh.
    for (int i = 0; i < 6; ++i) {
        order << widget->objectName();
        widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible())
            widget = widget->nextInFocusChain();
    }
    QCOMPARE(order,
             QStringList({"BtnReset", "BtnSet", "BtnDown", "BtnUp", "BtnInvert", "EFontDescr"}));
    QCOMPARE(widget->objectName(), "BtnReset");
}

// A cell's name gives its column from 0 and its row from 1, and a row is worth 2 to the power of
// row minus 1. P48 is column 4, row 8: 128, or 0x80, in the fifth byte, shown in Edit5. P11 is
// column 1, row 1: 1 in the second byte, shown in Edit2.
void tst_MainWindow::cellClickFlipsOnePixel_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<Glyph>("glyph");
    QTest::newRow("P01 top left") << "P01"
                                  << "Edit1"
                                  << "1"
                                  << "1, 0, 0, 0, 0"
                                  << "0x01, 0x00, 0x00, 0x00, 0x00" << Glyph{1, 0, 0, 0, 0};
    QTest::newRow("P11 column 1") << "P11"
                                  << "Edit2"
                                  << "1"
                                  << "0, 1, 0, 0, 0"
                                  << "0x00, 0x01, 0x00, 0x00, 0x00" << Glyph{0, 1, 0, 0, 0};
    QTest::newRow("P48 bottom right") << "P48"
                                      << "Edit5"
                                      << "128"
                                      << "0, 0, 0, 0, 128"
                                      << "0x00, 0x00, 0x00, 0x00, 0x80" << Glyph{0, 0, 0, 0, 128};
}

void tst_MainWindow::cellClickFlipsOnePixel()
{
    QFETCH(QString, cell);
    QFETCH(QString, readout);
    QFETCH(QString, value);
    QFETCH(QString, decimal);
    QFETCH(QString, hex);
    QFETCH(Glyph, glyph);

    click(qPrintable(cell));
    QVERIFY(child<GridCell>(mWindow.get(), qPrintable(cell))->isLit());
    QCOMPARE(textOf(qPrintable(readout)), value);
    QCOMPARE(textOf("Edit6"), decimal);
    QCOMPARE(textOf("Edit7"), hex);
    QCOMPARE(mWindow->model().glyph(0), glyph);
    QCOMPARE(mWindow->model().SavedFlag, 0);

    // The second click restores the blank glyph, but the flag stays 0: a clicked cell counts as
    // unsaved even when the drawing is back where it began.
    click(qPrintable(cell));
    QVERIFY(!child<GridCell>(mWindow.get(), qPrintable(cell))->isLit());
    QCOMPARE(textOf("Edit7"), "0x00, 0x00, 0x00, 0x00, 0x00");
    QCOMPARE(mWindow->model().glyph(0), Glyph{});
    QCOMPARE(mWindow->model().SavedFlag, 0);
}

void tst_MainWindow::pressReleasedOutsideItsCellIsNoClick()
{
    auto *cell = child<GridCell>(mWindow.get(), "P11");
    QTest::mousePress(cell, Qt::LeftButton);
    // Qt sends a release to the widget that took the press, wherever the pointer is by then. Hence
    // the release goes to the same cell, with a point 5 pixels past its right edge.
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(cell->width() + 5, 5));
    QVERIFY(!cell->isLit());
    QCOMPARE(textOf("Edit7"), "0x00, 0x00, 0x00, 0x00, 0x00");
    QCOMPARE(mWindow->model().SavedFlag, 1);
}

void tst_MainWindow::setClearAndInvertStoreTheWholeGrid()
{
    click("BtnSet");
    QCOMPARE(textOf("Edit6"), "255, 255, 255, 255, 255");
    QCOMPARE(textOf("Edit7"), "0xFF, 0xFF, 0xFF, 0xFF, 0xFF");
    QCOMPARE(mWindow->model().glyph(0), (Glyph{255, 255, 255, 255, 255}));
    click("BtnReset");
    QCOMPARE(textOf("Edit6"), "0, 0, 0, 0, 0");
    QCOMPARE(mWindow->model().glyph(0), Glyph{});
    click("BtnInvert");
    QCOMPARE(textOf("Edit7"), "0xFF, 0xFF, 0xFF, 0xFF, 0xFF");

    click("P03"); // a drawn glyph, inverted twice, comes back
    const Glyph drawn = mWindow->model().glyph(0);
    // P03 is worth 4, and the grid was full: 255 - 4 = 251. Inverting takes each byte from 255, so
    // 251 becomes 4 and 255 becomes 0.
    QCOMPARE(drawn, (Glyph{251, 255, 255, 255, 255}));
    click("BtnInvert");
    QCOMPARE(mWindow->model().glyph(0), (Glyph{4, 0, 0, 0, 0}));
    QCOMPARE(textOf("Edit1"), "4");
    click("BtnInvert");
    QCOMPARE(mWindow->model().glyph(0), drawn);
}

void tst_MainWindow::closeIsRefusedOnlyAfterACellClick()
{
    // Filling, inverting, stepping and typing change the model or the position yet leave SavedFlag
    // at 1, so the window closes.
    click("BtnSet");
    click("BtnInvert");
    click("BtnUp");
    QTest::keyClicks(child<QLineEdit>(mWindow.get(), "EFontDescr"), "x");
    QVERIFY(mWindow->close());

    // An accepted close hides the window without destroying it, so the same object can be shown
    // again for the refused cases.
    mWindow->show();
    click("P25");
    QVERIFY(!mWindow->close());
    test::triggerMenu(mWindow.get(), "Exit1");
    QVERIFY(mWindow->isVisible());
    click("BtnReset"); // neither clearing nor stepping makes the drawing saved
    click("BtnDown");
    QVERIFY(!mWindow->close());
    QVERIFY(mWindow->isVisible());
}

void tst_MainWindow::stepsMoveAndCountGlyphs()
{
    click("BtnDown");
    QCOMPARE(positionLabel(), "Position : 0");
    QCOMPARE(statusText(), "Number of fonts : 1");

    struct Step
    {
        const char *button;
        int position;
        int count;
    };
    // The count is the highest position reached plus 1, so it grows on a step into new ground and
    // does not shrink on the way down: going up to 1 gives 2, back to 0 and up to 1 again still
    // gives 2, and reaching 2 gives 3.
    for (const Step &step :
         {Step{"BtnUp", 1, 2}, Step{"BtnDown", 0, 2}, Step{"BtnUp", 1, 2}, Step{"BtnUp", 2, 3},
          Step{"BtnDown", 1, 3}, Step{"BtnDown", 0, 3}, Step{"BtnUp", 1, 3}}) {
        click(step.button);
        QCOMPARE(positionLabel(), QStringLiteral("Position : %1").arg(step.position));
        QCOMPARE(statusText(), QStringLiteral("Number of fonts : %1").arg(step.count));
        QCOMPARE(mWindow->model().CurrentPosition, step.position);
        QCOMPARE(mWindow->model().GlyphCount, step.count);
    }
}

void tst_MainWindow::stepsStopAtTheLastPosition()
{
    for (int i = 0; i < 255; ++i)
        click("BtnUp");
    QCOMPARE(positionLabel(), "Position : 255");
    QCOMPARE(statusText(), "Number of fonts : 256");
    // The pixel marks the last glyph: had the refused step wrapped round or shown a fresh glyph,
    // P48 would be dark.
    click("P48");
    click("BtnUp");
    QCOMPARE(positionLabel(), "Position : 255");
    QCOMPARE(statusText(), "Number of fonts : 256");
    QVERIFY(child<GridCell>(mWindow.get(), "P48")->isLit());
    QCOMPARE(textOf("Edit5"), "128");
}

void tst_MainWindow::glyphsAndDescriptionsStayWithTheirPositions()
{
    auto *description = child<QLineEdit>(mWindow.get(), "EFontDescr");
    click("P01");
    QTest::keyClicks(description, "zero");
    QCOMPARE(mWindow->model().Descriptions[0], "zero");
    for (int i = 0; i < 5; ++i)
        click("BtnUp");
    QCOMPARE(description->text(), "");
    QVERIFY(!child<GridCell>(mWindow.get(), "P01")->isLit());
    QTest::keyClicks(description, "five");
    click("P44");

    for (int i = 0; i < 5; ++i)
        click("BtnDown");
    QCOMPARE(description->text(), "zero");
    QVERIFY(child<GridCell>(mWindow.get(), "P01")->isLit());
    QCOMPARE(textOf("Edit6"), "1, 0, 0, 0, 0");

    for (int i = 0; i < 5; ++i)
        click("BtnUp");
    QCOMPARE(description->text(), "five");
    QCOMPARE(textOf("Edit6"), "0, 0, 0, 0, 8");
    // clear() changes the text from code rather than by a key, and the model has to follow that
    // too.
    description->clear();
    QCOMPARE(mWindow->model().Descriptions[5], "");
}

// These bytes lie around what a QLineEdit or a text decoder can change: 0xE9 alone and C3 28 FF
// are not valid UTF-8, a byte order mark may be dropped on decoding, and 40000 bytes exceed
// QLineEdit's default limit of 32767 characters. C3 A9 E2 82 AC is valid UTF-8 for two characters.
void tst_MainWindow::descriptionBytesSurviveEditingAndStepping_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("carriage return") << QByteArray("line\r");
    // The length is given because the constructor would otherwise stop at the NUL.
    QTest::newRow("NUL") << QByteArray("a\0b", 3);
    QTest::newRow("Windows e acute") << QByteArray("caf\xE9");
    QTest::newRow("invalid UTF-8") << QByteArray("\xC3\x28\xFF");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFtext");
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9\xE2\x82\xAC");
    QTest::newRow("40000 bytes") << QByteArray(40000, 'w');
}

void tst_MainWindow::descriptionBytesSurviveEditingAndStepping()
{
    QFETCH(QByteArray, bytes);
    const std::string original = bytes.toStdString();
    click("BtnUp");
    mWindow->model().Descriptions[2] = original;
    click("BtnUp"); // shows position 2

    // Nothing here is typed. The steps go to 3, 2, 1 and back to 2, so the description is put into
    // the field again and again, and none of that may write the field's version of the text back
    // to the model.
    click("P13");
    click("BtnSet");
    click("BtnUp");
    click("BtnDown");
    click("BtnDown");
    click("BtnUp");
    QCOMPARE(mWindow->model().CurrentPosition, 2);
    QCOMPARE(QByteArray::fromStdString(mWindow->model().Descriptions[2]), bytes);
}

void tst_MainWindow::editedLatin1DescriptionStaysLatin1()
{
    mWindow->model().Descriptions[1] = "caf\xE9";
    click("BtnUp");
    auto *description = child<QLineEdit>(mWindow.get(), "EFontDescr");
    QCOMPARE(description->text(), QString::fromUtf8("café"));
    description->end(false);
    QTest::keyClicks(description, "s");
    // The é stays the single byte E9; encoding the edited text as UTF-8 would have given C3 A9.
    QCOMPARE(mWindow->model().Descriptions[1], "caf\xE9s");
}

void tst_MainWindow::pastedOrDroppedLineBreaksBecomeSpaces_data()
{
    QTest::addColumn<QByteArray>("held"); // what the description held before
    QTest::addColumn<int>("cursor");      // where the text goes in; -1: at the end
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("typed"); // after a "z" typed next
    QTest::newRow("paste LF") << QByteArray() << -1 << "first\nsecond" << false
                              << QByteArray("first second") << QByteArray("first secondz");
    // CR LF counts as one break and gives one space; the lone CR and the trailing LF give one
    // each.
    QTest::newRow("paste CR LF, CR, trailing LF")
        << QByteArray() << -1 << "a\r\nb\rc\n"
        << false << QByteArray("a b c ") << QByteArray("a b c z");
    // The CR that was already held stays a CR; only the inserted text is changed.
    QTest::newRow("paste after a CR read from a file")
        << QByteArray("kept\r") << -1 << "x\ny" << false << QByteArray("kept\rx y")
        << QByteArray("kept\rx yz");
    // The pasted text ends in the same "ab" that was held, so comparing the endings before and
    // after cannot tell which "ab" is new.
    QTest::newRow("paste ending in what was there")
        << QByteArray("ab") << -1 << "x\nab" << false << QByteArray("abx ab")
        << QByteArray("abx abz");
    // The cursor stands between a and b. CR LF shrinks to one space, yet the z typed next must
    // land right behind the inserted 2, not one place further on.
    QTest::newRow("paste CR LF in the middle") << QByteArray("ab") << 1 << "1\r\n2" << false
                                               << QByteArray("a1 2b") << QByteArray("a1 2zb");
    QTest::newRow("drop LF") << QByteArray("ab") << -1 << "1\n2" << true << QByteArray("ab1 2")
                             << QByteArray("ab1 2z");
}

void tst_MainWindow::pastedOrDroppedLineBreaksBecomeSpaces()
{
    QFETCH(QByteArray, held);
    QFETCH(int, cursor);
    QFETCH(QString, inserted);
    QFETCH(bool, drop);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, typed);
    mWindow->model().Descriptions[0] = held.toStdString();
    // The model was changed behind the shown position, so the field has to be filled again before
    // the text goes in.
    mWindow->ShowGlyph();
    auto *description = child<QLineEdit>(mWindow.get(), "EFontDescr");
    description->setFocus();
    if (cursor < 0)
        description->end(false);
    else
        description->setCursorPosition(cursor);

    if (drop) {
        QMimeData data;
        data.setText(inserted);
        // The drop point decides where the text goes, not the cursor placed above: 2 pixels inside
        // the right edge lies behind the short text, so it lands at the end.
        const QPointF end(description->width() - 2, description->height() / 2);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(description, &enter);
        QDragMoveEvent move(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(description, &move);
        QDropEvent dropped(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(description, &dropped);
    } else {
        QGuiApplication::clipboard()->setText(inserted);
        QTest::keySequence(description, QKeySequence::Paste);
    }
    QCOMPARE(QByteArray::fromStdString(mWindow->model().Descriptions[0]), expected);
    QTest::keyClick(description, Qt::Key_Z);
    QCOMPARE(QByteArray::fromStdString(mWindow->model().Descriptions[0]), typed);
}

void tst_MainWindow::longestTextsFitTheirPlaces()
{
    for (int i = 0; i < 255; ++i)
        click("BtnUp");
    click("BtnSet");
    auto *label = child<QLabel>(mWindow.get(), "Label1");
    QCOMPARE(label->text(), "Position : 255");
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    QVERIFY2(label->geometry().right() < child<QWidget>(mWindow.get(), "BtnUp")->x(),
             "the position text runs under the > button");

    for (const char *name : {"Edit5", "Edit6", "Edit7"}) {
        auto *edit = child<QLineEdit>(mWindow.get(), name);
        // QLineEdit's own inner margin is 2 pixels on each side of the text.
        const int room = edit->contentsRect().width() - edit->textMargins().left() -
                         edit->textMargins().right() - 4;
        QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <= room, name);
    }
}

namespace {

// A receiver whose event handler fails, as a handler meeting an unexpected error would.
class FailingReceiver : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Something went wrong");
        return QObject::event(event);
    }
};

} // namespace

void tst_MainWindow::errorEscapingAHandlerShowsTheErrorBox()
{
    FailingReceiver receiver;
    QString message;
    bool shown = false;
    test::expectErrorBox(&message, &shown);
    // Posted, not sent: the exception then rises in the event loop, which QTRY_VERIFY runs, and
    // not in a call made by the test itself. Qt takes ownership of a posted event, hence the new.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTRY_VERIFY(shown);
    QCOMPARE(message, "Something went wrong");

    click("P01"); // and the program goes on
    QCOMPARE(textOf("Edit1"), "1");
}

void tst_MainWindow::errorInFormCreateIsShownAndStartUpGoesOn_data()
{
    QTest::addColumn<bool>("knownKind");
    QTest::addColumn<QString>("message");
    QTest::newRow("error with a message") << true << "Cannot create";
    // A thrown int carries no text, so the box is expected to be empty.
    QTest::newRow("error of unknown kind") << false << "";
}

void tst_MainWindow::errorInFormCreateIsShownAndStartUpGoesOn()
{
    QFETCH(bool, knownKind);
    QFETCH(QString, message);
    // Set before createMainWindow, which runs FormCreate, and taken away right after it, or the
    // windows made for later tests would fail as well.
    testing::formCreateHook = [knownKind] {
        if (knownKind)
            throw std::runtime_error("Cannot create");
        throw 42;
    };
    QString shownText;
    bool shown = false;
    QWidget *boxParent = nullptr;
    // Armed first, because the modal box opens inside createMainWindow and holds it up until
    // accept(). The callback just notes what it sees: a failing check in it would return before
    // the box is closed. The parent is kept as a pointer because `window` has no value until
    // createMainWindow returns.
    test::whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        shown = box->icon() == QMessageBox::Critical && box->windowTitle() == "Quillgrid";
        shownText = box->text();
        boxParent = box->parentWidget();
        box->accept();
    });
    std::unique_ptr<TForm1> window = createMainWindow();
    testing::formCreateHook = nullptr;

    QVERIFY(shown);
    QCOMPARE(shownText, message);
    QCOMPARE(boxParent, window.get()); // transient for the main window being started
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // What FormCreate did before the error stays done.
    QCOMPARE(child<QLabel>(window->statusBar(), "SimplePanel")->text(), "Number of fonts : 1");
}

void tst_MainWindow::menuItemsCarryTheirNamesAndTheMenuBarFont()
{
    QMenuBar *bar = mWindow->menuBar();
    QStringList barItems;
    for (const QAction *action : bar->actions())
        barItems << action->objectName();
    QCOMPARE(barItems, QStringList({"Plik1", "Pomoc1"}));

    for (const char *name : {"Plik1", "Eksportto1", "Pomoc1"}) {
        auto *item = child<QAction>(mWindow.get(), name);
        QVERIFY2(item->menu(), name);
        // A drop-down is a window of its own; it must not fall back to the default font.
        QCOMPARE(item->menu()->font(), bar->font());
    }
    QCOMPARE(bar->font().pixelSize(), kTextPixelHeight);
    QVERIFY(child<QAction>(mWindow.get(), "Plik1")
                ->menu()
                ->actions()
                .contains(child<QAction>(mWindow.get(), "Eksportto1")));
}

void tst_MainWindow::aboutBoxShowsTheProgramAndItsMaker()
{
    const QRect designed(291, 214, 309, 198);
    QStringList lines;
    QRect frame;
    QString caption;
    // Armed before the menu is triggered, as the dialog blocks until it is closed. The texts and
    // the frame are copied out, for the dialog may be gone by the time they are compared.
    test::whenModalOpens<TForm4>([&](TForm4 *about) {
        for (const char *name : {"Label1", "Label2", "Label3"})
            lines << about->findChild<QLabel *>(name)->text();
        // The frame is sized once the platform has framed the window, which may be late; it
        // is compared below whether it came or not.
        static_cast<void>(QTest::qWaitFor([&] { return about->frameGeometry() == designed; }));
        frame = about->frameGeometry();
        caption = about->windowTitle();
        about->close();
    });
    test::triggerMenu(mWindow.get(), "About1");
    QCOMPARE(lines, QStringList({"Quillgrid", kMakerEmail, kMakerWebAddress}));
    QCOMPARE(caption, "About");
    QCOMPARE(frame, designed);
    // Closing has to end the modal state too, or the main window would stay blocked.
    QVERIFY(!QApplication::activeModalWidget());
}

QUILLGRID_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
