// Undo and redo, drag strokes, copy and paste, shift, flip, the context menu, the preview
// and the accessible grid, driven through the real main window.
#include "core/formats/characterlcd/lcdscreen.h"
#include "core/formats/pictures/graphicpanel.h"
#include "core/formats/quillgrid/fontfile.h"
#include "ui/editing/glyphpreview.h"
#include "ui/editing/gridcell.h"
#include "ui/editing/lcdcodewindow.h"
#include "ui/mainwindow/tform1.h"
#include "ui/qtcompat.h"
#include "uitest.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <memory>

using namespace quillgrid;
using quillgrid::test::child;

namespace {

// Inside a grid cell, in the cell's own coordinates. pressesThatAreNoStrokeKeepTheirOldEffect
// relies on x = 23 being off the cell already, so a change of the cell size touches both numbers.
const QPoint kCellCentre(11, 11);

// A smiling face, described by its character, at position 1: no ROM has it.
const Glyph kSmile = {0x10, 0x26, 0x20, 0x26, 0x10};

// The expected text, written out by hand rather than built by the code under test. A Glyph holds
// five column bytes with bit 0 at the top, while the module wants eight rows with column 0 as the
// highest of five bits: row 1 of kSmile has columns 1 and 3 lit, so 0b01010. The string literal is
// split after \xDF and \xB0 because a C++ hex escape would swallow the "e" and the "C" that
// follow. Slot 0 is printed as \x08, its second code, since \x00 would end the string.
const char kSmileArduino[] =
    "// Made by quillgrid-cli lcd for a module with ROM A02, on the LiquidCrystal library.\n"
    "// #include it in the sketch and call quillgridShow(lcd, screen), screen 0 to 0.\n"
    "#pragma once\n"
    "\n"
    "#include <LiquidCrystal.h>\n"
    "\n"
    "// slot 0: \"\u263A\" (position 1)\n"
    "static byte quillgridGlyph0[8] = {0b00000, 0b01010, 0b01010, 0b00000, 0b10001, 0b01110, "
    "0b00000, 0b00000};\n"
    "\n"
    "static void quillgridShow(LiquidCrystal &lcd, int screen)\n"
    "{\n"
    "    switch (screen) {\n"
    "    case 0: // \"Gr\u00FC\u00DFe 25\u00B0C \u263A\"\n"
    "        lcd.clear();\n"
    "        lcd.createChar(0, quillgridGlyph0);\n"
    "        lcd.setCursor(0, 0);\n"
    "        lcd.print(\"Gr\\xFC\\xDF\" \"e 25\\xB0\" \"C \\x08\");\n"
    "        break;\n"
    "    }\n"
    "}\n";

// The same screen as data: the rows are the binary numbers of kSmileArduino in decimal (0b10001 is
// 17), and the twelve codes of the line stand for the twelve characters of the text. ü, ß and °
// have their Latin-1 values 252, 223 and 176. The last code is 0, the slot itself, as no C string
// is involved here.
const char kSmileJson[] =
    "{\"rom\": \"a02\", \"slots\": [{\"slot\": 0, \"character\": \"\u263A\", \"position\": 1, "
    "\"rows\": [0, 10, 10, 0, 17, 14, 0, 0]}], \"screens\": [{\"text\": \"Gr\u00FC\u00DFe "
    "25\u00B0C \u263A\", \"lines\": [[71, 114, 252, 223, 101, 32, 50, 53, 176, 67, 32, 0]]}]}\n";

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so each starts
// with a new main window at position 0, with blank glyphs and SavedFlag 1. Tests find widgets and
// actions by object name, act on them with real events or through the step words of run(), and
// compare the result with verifyWindowShows() or with grabbed pixels. A stroke may be spread over
// several steps; mPressed and mPointer carry it from one to the next.
class tst_GlyphEditing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test calls a function named X_data once, before the rows of X and before their init().
    // There is no window at that time, so these functions may build values but must not touch
    // mWindow.
    void commandSequences_data();
    void commandSequences();
    void historiesStayWithTheirPositions();
    void openForgetsTheHistories();
    void pressesThatAreNoStrokeKeepTheirOldEffect();
    void commandsWaitForTheStrokeToEnd();
    void copyWritesTheHexReadoutAndPasteTakesItElsewhere();
    void contextMenuHoldsItsCommands();
    void descriptionFieldKeepsItsOwnKeys();
    void previewDrawsTheTextInTheFontAndClosesWithTheWindow();
    void gridCellsAreNamedAndCheckedForScreenReaders();
    void previewShowsTheTextOnAnLcdModule();
    void previewShowsTheTextOnAnOled();
    void previewSpacesTheTextAsTheExportsDo();
    void previewStaysOnTheScreenAndShrinksBack();
    void previewPicturesGrowWithTheWindowInWholePixels();
    void previewShowsTheModuleWithItsRom();
    void previewDrawsTheModulesScreenWithItsRom();
    void codeWindowCopiesTheCodeOfThePreviewsScreen_data();
    void codeWindowCopiesTheCodeOfThePreviewsScreen();
    void codeWindowSavesTheCode_data();
    void codeWindowSavesTheCode();
    void codeWindowGivesTheReasonWhenNoPlanFits_data();
    void codeWindowGivesTheReasonWhenNoPlanFits();
    void keyboardDrawsAsClicksDo_data();
    void keyboardDrawsAsClicksDo();
    void keyboardLeavesTheTabOrderAlone();
    void accessibleActionsClickTheCell();

private:
    // Cells are named P, then the column from 0, then the row from 1. P23 is column 2 and row 2
    // counted from 0, so it stands for bit 0x04 of the glyph's byte 2.
    GridCell *cell(const QString &name) { return child<GridCell>(mWindow.get(), qPrintable(name)); }
    QString textOf(const char *name) { return child<QLineEdit>(mWindow.get(), name)->text(); }
    void click(const char *name)
    {
        QTest::mouseClick(child<QWidget>(mWindow.get(), name), Qt::LeftButton);
    }
    // Fires the action directly, without its shortcut or a menu, so it works wherever the keyboard
    // focus is. Tests that are about the shortcuts use keys() instead.
    void trigger(const char *actionName) { child<QAction>(mWindow.get(), actionName)->trigger(); }
    // Sends the key to the widget that has the focus, as the window system would, so that a test
    // sees whether a text field or the window takes it. The window itself gets the key when
    // nothing has the focus.
    void keys(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : mWindow.get(), Qt::Key(key), modifiers);
    }
    void press(const QString &name, bool doubleClick);
    void drag(const QStringList &cells);
    void release();
    void stroke(const QStringList &cells);
    void run(const QString &step);
    void verifyWindowShows(const Glyph &glyph);
    GlyphPreview *previewOnA02(const QString &text);
    QWidget *openCodeWindow(const QString &text);

    std::unique_ptr<TForm1> mWindow;
    // Set from press() to release() and null otherwise, which drag() and release() check. As a
    // QPointer it also turns null when the window is destroyed in the middle of a stroke, so an
    // unfinished stroke can't leak into the next test.
    QPointer<GridCell> mPressed;
    QPoint mPointer; // where the pointer is, in the pressed cell
};

// The clipboard belongs to the application and not to the window, so it is cleared here, or a
// glyph copied by one test could be pasted by the next.
void tst_GlyphEditing::init()
{
    mWindow = std::make_unique<TForm1>();
    mWindow->show();
    mWindow->activateWindow();
    // Focus and shortcuts work only in an active window, and activation comes later than the
    // request for it. Without this wait the first key of a test could get lost.
    QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    QGuiApplication::clipboard()->clear();
}

// Qt Test calls this after a failed test as well, so the window goes away whatever state a test
// left it in.
void tst_GlyphEditing::cleanup()
{
    mWindow->model().SavedFlag = 1; // let it go
    mWindow.reset();
}

/// Presses the left button on a cell. For widgets, QTest sends a double click as the
/// double-click event alone: the second press of a double click as it arrives.
void tst_GlyphEditing::press(const QString &name, bool doubleClick)
{
    mPressed = cell(name);
    // Starts at the centre again, so that a release() without a drag() lets go on the pressed cell
    // and makes a plain click.
    mPointer = kCellCentre;
    if (doubleClick)
        QTest::mouseDClick(mPressed, Qt::LeftButton, {}, mPointer);
    else
        QTest::mousePress(mPressed, Qt::LeftButton, {}, mPointer);
}

/// Moves over the cells with the left button held. The pressed cell has the mouse meanwhile,
/// so the moves arrive there, as they do from the window system.
void tst_GlyphEditing::drag(const QStringList &cells)
{
    // QVERIFY returns from this helper only, not from the test that called it. Callers that go on
    // must look at QTest::currentTestFailed(), as commandSequences() does.
    QVERIFY(mPressed);
    // The cells are siblings, and mapTo and mapFrom work only between a widget and its ancestor,
    // so a point goes from the target cell up to Panel1 and from there down into the pressed cell.
    auto *frame = child<QWidget>(mWindow.get(), "Panel1");
    for (const QString &name : cells) {
        // This is mostly a point outside the pressed cell, negative for cells to the left or
        // above. It is kept in mPointer because release() must let go where the last move ended.
        mPointer = mPressed->mapFrom(frame, cell(name)->mapTo(frame, kCellCentre));
        // A move is caused by no button, hence NoButton first; the second value says which buttons
        // are held. That value is what tells a stroke from the pointer just passing over, as
        // pressesThatAreNoStrokeKeepTheirOldEffect shows.
        QMouseEvent move(QEvent::MouseMove, mPointer, mPressed->mapToGlobal(mPointer), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mPressed, &move);
    }
}

void tst_GlyphEditing::release()
{
    QVERIFY(mPressed);
    QTest::mouseRelease(mPressed, Qt::LeftButton, {}, mPointer);
    // Ends the stroke for the helpers: a second release or a drag without a new press fails
    // instead of going to an old cell.
    mPressed = nullptr;
}

/// Presses the first cell, moves over the others and lets go over the last.
void tst_GlyphEditing::stroke(const QStringList &cells)
{
    // The list needs at least one cell, as first() must not be called on an empty list. With
    // exactly one cell nothing is moved and the stroke is a click.
    press(cells.first(), false);
    drag(cells.mid(1));
    release();
}

// Carries out one step written as text, so that a data row can hold a whole session. The first
// word is the command and the rest its argument; an unknown command fails the test, so a typing
// error in a row can't pass as a step without effect.
void tst_GlyphEditing::run(const QString &step)
{
    const QString command = step.section(QLatin1Char(' '), 0, 0);
    // Takes everything after the first space as it stands, further spaces included: "paste 1, 2,
    // 3, 4" puts "1, 2, 3, 4" on the clipboard. For "ctrl+z" it is empty.
    const QString rest = step.section(QLatin1Char(' '), 1);
    if (command == "click") {
        QTest::mouseClick(cell(rest), Qt::LeftButton, {}, kCellCentre);
    } else if (command == "stroke") {
        stroke(rest.split(QLatin1Char(' ')));
    } else if (command == "press" || command == "doublepress") {
        press(rest, command == "doublepress");
    } else if (command == "drag") {
        drag(rest.split(QLatin1Char(' ')));
    } else if (command == "release") {
        release();
    } else if (command == "button") {
        click(qPrintable(rest));
    } else if (command == "menu") {
        trigger(qPrintable(rest));
    } else if (command == "paste") {
        // "paste" and "ctrl+v" differ in the way to the command: this one triggers the action, the
        // other one presses the keys and so covers the shortcut too.
        QGuiApplication::clipboard()->setText(rest);
        trigger("PasteGlyph");
    } else if (command == "ctrl+v") {
        QGuiApplication::clipboard()->setText(rest);
        keys(Qt::Key_V, Qt::ControlModifier);
    } else if (command == "ctrl+z") {
        keys(Qt::Key_Z, Qt::ControlModifier);
    } else if (command == "ctrl+shift+z") {
        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (command == "ctrl+y") {
        keys(Qt::Key_Y, Qt::ControlModifier);
    } else {
        // QFAIL leaves run() but not the test, so a test that runs a list of steps has to stop by
        // itself.
        QFAIL(qPrintable("unknown step " + step));
    }
}

/// The grid, the readouts and the glyph at the current position all hold `glyph`. The readouts'
/// texts are spelled out here, not taken from the code that makes them.
void tst_GlyphEditing::verifyWindowShows(const Glyph &glyph)
{
    // Reads the model at the position it shows now, so a test that changed the position checks
    // that one and not position 0.
    const FontModel &model = mWindow->model();
    QCOMPARE(model.glyph(model.CurrentPosition), glyph);
    QCOMPARE(textOf("Edit7"), QString::asprintf("0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X", glyph[0],
                                                glyph[1], glyph[2], glyph[3], glyph[4]));
    QCOMPARE(textOf("Edit6"), QString::asprintf("%d, %d, %d, %d, %d", glyph[0], glyph[1], glyph[2],
                                                glyph[3], glyph[4]));
    QCOMPARE(textOf("Edit1"), QString::number(glyph[0]));
    QCOMPARE(textOf("Edit5"), QString::number(glyph[4]));
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            // The loop counts rows from 0 while the names count them from 1: column 4, row 7 is
            // P48, lit when bit 0x80 of glyph[4] is set.
            const QString name = QStringLiteral("P%1%2").arg(c).arg(r + 1);
            QVERIFY2(cell(name)->isLit() == isLit(glyph, c, r), qPrintable(name));
        }
    }
}

// Each row gives the steps, the glyph at position 0 afterwards and the SavedFlag expected then.
// All rows start from a blank glyph with the flag at 1, so a 1 at the end means that no step
// counted as a change to save.
void tst_GlyphEditing::commandSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<int>("savedFlag");

    const Glyph blank{};
    const Glyph full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Glyph letterA{0x7E, 0x11, 0x11, 0x11, 0x7E};
    const QString letterAText = "0x7E, 0x11, 0x11, 0x11, 0x7E";

    QTest::newRow("click") << QStringList{"click P01"} << Glyph{0x01, 0x00, 0x00, 0x00, 0x00} << 0;
    QTest::newRow("click, undo") << QStringList{"click P01", "menu UndoGlyph"} << blank << 0;
    QTest::newRow("click, undo, redo")
        << QStringList{"click P01", "menu UndoGlyph", "menu RedoGlyph"}
        << Glyph{0x01, 0x00, 0x00, 0x00, 0x00} << 0;
    // The two clicks light 0x01 in column 0 and 0x80 in column 4. Two undos blank the glyph, then
    // each of the two redo shortcuts brings one click back, so both of them must work to reach the
    // result.
    QTest::newRow("keys: two clicks, Ctrl+Z twice, Ctrl+Shift+Z, Ctrl+Y")
        << QStringList{"click P01", "click P48", "ctrl+z", "ctrl+z", "ctrl+shift+z", "ctrl+y"}
        << Glyph{0x01, 0x00, 0x00, 0x00, 0x80} << 0;
    // The click on P11 comes after an undo and so takes the place of the undone click. Ctrl+Y then
    // has nothing to do; if the old step were kept, column 0 would be lit again.
    QTest::newRow("a new step drops what could be redone")
        << QStringList{"click P01", "ctrl+z", "click P11", "ctrl+y"}
        << Glyph{0x00, 0x01, 0x00, 0x00, 0x00} << 0;
    QTest::newRow("undo with nothing to undo") << QStringList{"ctrl+z", "ctrl+y"} << blank << 1;

    // Setting all pixels changes the glyph but leaves the flag at 1, unlike a click. The next row
    // shows that undoing it does set the flag to 0.
    QTest::newRow("set all keeps the flag") << QStringList{"button BtnSet"} << full << 1;
    QTest::newRow("set all, undo") << QStringList{"button BtnSet", "ctrl+z"} << blank << 0;
    // The glyph goes full, blank, full; the first undo brings the blank one back and the second
    // the full one, so each button must have made a step of its own.
    QTest::newRow("set, clear, invert, undo, undo")
        << QStringList{"button BtnSet", "button BtnReset", "button BtnInvert", "ctrl+z", "ctrl+z"}
        << full << 0;
    // The second BtnReset finds the glyph blank and must not be recorded. If it were, the single
    // undo would take back that empty step and leave the glyph blank instead of showing P01.
    QTest::newRow("clearing a blank glyph is no step")
        << QStringList{"click P01", "button BtnReset", "button BtnReset", "ctrl+z"}
        << Glyph{0x01, 0x00, 0x00, 0x00, 0x00} << 0;

    QTest::newRow("stroke along row 0")
        << QStringList{"stroke P01 P11 P21 P31 P41"} << Glyph{0x01, 0x01, 0x01, 0x01, 0x01} << 0;
    // The click on P44 (0x08 in column 4) is a step before the stroke. One undo must remove all
    // five cells of the stroke and leave this one.
    QTest::newRow("stroke, one undo takes all of it")
        << QStringList{"click P44", "stroke P01 P11 P21 P31 P41", "ctrl+z"}
        << Glyph{0x00, 0x00, 0x00, 0x00, 0x08} << 0;
    QTest::newRow("stroke, undo, redo") << QStringList{"stroke P01 P02 P03", "ctrl+z", "ctrl+y"}
                                        << Glyph{0x07, 0x00, 0x00, 0x00, 0x00} << 0;
    // The first cell decides what the whole stroke paints: P01 is lit, so the stroke clears. P01
    // to P03 take 0x07 from 0xFF and leave 0xF8; P13 takes 0x04 from column 1 and leaves 0xFB.
    QTest::newRow("stroke from a lit cell clears")
        << QStringList{"button BtnSet", "stroke P01 P02 P03 P13"}
        << Glyph{0xF8, 0xFB, 0xFF, 0xFF, 0xFF} << 0;
    // A press and release on the same cell is a click only if no other cell was entered. Here P01
    // keeps the value the stroke gave it and isn't toggled a second time.
    QTest::newRow("stroke back over the pressed cell is no click")
        << QStringList{"stroke P01 P11 P01"} << Glyph{0x01, 0x01, 0x00, 0x00, 0x00} << 0;
    // A fast pointer reports few positions: no move arrives over columns 1 to 3, yet their cells
    // in row 7 must be painted as well.
    QTest::newRow("stroke jumping over cells paints those between")
        << QStringList{"stroke P08 P48"} << Glyph{0x80, 0x80, 0x80, 0x80, 0x80} << 0;
    // The three clicks light P01, P11 and P21. The second press of a double click then starts on
    // the lit P01, so the stroke clears all three. A grid that listened to plain presses alone
    // would miss this stroke.
    QTest::newRow("stroke from the second press of a double click")
        << QStringList{"click P11",       "click P21",    "click P01",
                       "doublepress P01", "drag P11 P21", "release"}
        << blank << 0;
    // The first stroke never gets its release. The press on P22 must close it as a finished step,
    // so that the undo removes P22 and P32 and leaves P01 and P11 lit.
    QTest::newRow("a new press ends a stroke left open, as its own step")
        << QStringList{"press P01", "drag P11", "stroke P22 P32", "ctrl+z"}
        << Glyph{0x01, 0x01, 0x00, 0x00, 0x00} << 0;

    // P01 is bit 0 of column 0 and comes back as bit 7, 0x80. P12 is bit 1 of column 1 and moves
    // to bit 0, 0x01.
    QTest::newRow("shift up wraps the top row to the bottom")
        << QStringList{"click P01", "click P12", "menu ShiftUp"}
        << Glyph{0x80, 0x01, 0x00, 0x00, 0x00} << 0;
    QTest::newRow("shift down wraps the bottom row to the top")
        << QStringList{"click P08", "menu ShiftDown"} << Glyph{0x01, 0x00, 0x00, 0x00, 0x00} << 0;
    QTest::newRow("shift left wraps column 0 to column 4")
        << QStringList{"click P01", "click P13", "menu ShiftLeft"}
        << Glyph{0x04, 0x00, 0x00, 0x00, 0x01} << 0;
    QTest::newRow("shift right wraps column 4 to column 0")
        << QStringList{"click P41", "menu ShiftRight"} << Glyph{0x01, 0x00, 0x00, 0x00, 0x00} << 0;
    // Shifting a full glyph gives the same full glyph. Nothing changes, so the flag keeps the 1
    // that BtnSet left.
    QTest::newRow("shift after set all clears the flag only when pixels move")
        << QStringList{"button BtnSet", "menu ShiftUp", "menu ShiftLeft"} << full << 1;
    // The click clears P01, which makes column 0 0xFE. The shift moves that gap to column 1, and
    // the undo must bring it back to column 0.
    QTest::newRow("shift of a set glyph, undone")
        << QStringList{"button BtnSet", "click P01", "menu ShiftRight", "ctrl+z"}
        << Glyph{0xFE, 0xFF, 0xFF, 0xFF, 0xFF} << 0;
    // Column c goes to column 4 - c: the 0x01 of column 0 lands in column 4, and the 0x02 of
    // column 1 in column 3.
    QTest::newRow("flip horizontally")
        << QStringList{"click P01", "click P12", "menu FlipHorizontally"}
        << Glyph{0x00, 0x00, 0x00, 0x02, 0x01} << 0;
    // Bit r goes to bit 7 - r within its column, so 0x01 turns into 0x80 and 0x02 into 0x40.
    QTest::newRow("flip vertically") << QStringList{"click P01", "click P12", "menu FlipVertically"}
                                     << Glyph{0x80, 0x40, 0x00, 0x00, 0x00} << 0;
    // The two flips together give the glyph from before, 0x02, but they are two steps: one undo
    // goes back to the state between them, 0x40.
    QTest::newRow("flip twice, undo once")
        << QStringList{"click P12", "menu FlipVertically", "menu FlipVertically", "ctrl+z"}
        << Glyph{0x00, 0x40, 0x00, 0x00, 0x00} << 0;

    QTest::newRow("paste hexadecimal list") << QStringList{"paste " + letterAText} << letterA << 0;
    QTest::newRow("paste decimal list")
        << QStringList{"paste 126, 17, 17, 17, 126"} << letterA << 0;
    QTest::newRow("paste h numbers with blanks")
        << QStringList{"paste 7Eh 11h 11h 11h 7Eh"} << letterA << 0;
    // Assemblers want a number to begin with a digit, so ABh is written 0ABh. The added 0 must not
    // change the value, and 1h with a single digit counts too.
    QTest::newRow("paste h numbers with a leading 0")
        << QStringList{"paste 0ABh, 0FFh, 00h, 0CDh, 1h"} << Glyph{0xAB, 0xFF, 0x00, 0xCD, 0x01}
        << 0;
    QTest::newRow("paste C line") << QStringList{"paste 0x7E, 0x11, 0x11, 0x11, 0x7E, // A\n"}
                                  << letterA << 0;
    // The closing brace of the array and an empty comment follow the last number here. The comment
    // marker comes right after the semicolon, with no space between.
    QTest::newRow("paste last C line")
        << QStringList{"paste 0x7E, 0x11, 0x11, 0x11, 0x7E};// "} << letterA << 0;
    // The letters of ".db" and the "A" in the comment are hexadecimal digits as well. They must
    // not be read as numbers, or the line would have more than five.
    QTest::newRow("paste assembler line")
        << QStringList{"paste .db 7Eh, 11h, 11h, 11h, 7Eh  ; A"} << letterA << 0;
    QTest::newRow("paste DB line with 0x numbers")
        << QStringList{"paste DB 0x7E, 0x11, 0x11, 0x11, 0x7E  ; "} << letterA << 0;
    QTest::newRow("paste with Ctrl+V") << QStringList{"ctrl+v " + letterAText} << letterA << 0;
    QTest::newRow("paste, undo") << QStringList{"click P01", "paste " + letterAText, "ctrl+z"}
                                 << Glyph{0x01, 0x00, 0x00, 0x00, 0x00} << 0;
    QTest::newRow("paste rubbish") << QStringList{"paste hello"} << blank << 1;
    // Four numbers are refused and must leave no step behind. The undo then takes back the click
    // and gives a blank glyph; a recorded paste would leave P01 lit.
    QTest::newRow("paste four numbers")
        << QStringList{"click P01", "paste 1, 2, 3, 4", "ctrl+z"} << blank << 0;
    // 256 doesn't fit a column byte. The whole text is refused, not cut to 0, and the flag stays
    // at 1.
    QTest::newRow("paste a number above 255")
        << QStringList{"ctrl+v 256, 0, 0, 0, 0"} << blank << 1;
}

void tst_GlyphEditing::commandSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(Glyph, glyph);
    QFETCH(int, savedFlag);

    // Taken before the first step and compared at the end: none of these editing commands may
    // change the status text.
    const QString status = child<QLabel>(mWindow.get(), "SimplePanel")->text();
    for (const QString &step : steps) {
        run(step);
        // A failed check inside run() returns from run() only. Without this the remaining steps
        // would go on after a failure and bury its cause.
        if (QTest::currentTestFailed())
            return;
    }
    verifyWindowShows(glyph);
    QCOMPARE(mWindow->model().SavedFlag, savedFlag);
    QCOMPARE(mWindow->model().CurrentPosition, 0);
    QCOMPARE(child<QLabel>(mWindow.get(), "SimplePanel")->text(), status);
    // The window closes only while the flag is 1; with unsaved changes close() is refused. This
    // checks that the flag really has its effect.
    QCOMPARE(mWindow->close(), savedFlag == 1);
}

// Edits position 0 with one step and position 1 with two, then undoes and redoes on both in turn.
// An undo must act on the position shown and must not move to the place of the latest change.
void tst_GlyphEditing::historiesStayWithTheirPositions()
{
    run("click P01");
    click("BtnUp");
    run("stroke P11 P12");
    run("button BtnSet");
    click("BtnDown");

    run("ctrl+z");
    QCOMPARE(mWindow->model().CurrentPosition, 0);
    QCOMPARE(child<QLabel>(mWindow.get(), "Label1")->text(), "Position : 0");
    verifyWindowShows(Glyph{});
    run("ctrl+z"); // position 0 has nothing more to undo
    verifyWindowShows(Glyph{});
    // Position 1 has the later steps, but the two undos were made at position 0, so its glyph is
    // still full.
    QCOMPARE(mWindow->model().glyph(1), (Glyph{255, 255, 255, 255, 255}));

    click("BtnUp");
    run("ctrl+z");
    // The undo of BtnSet gives back the stroke before it: P11 and P12 are bits 0x01 and 0x02 of
    // column 1, together 3.
    verifyWindowShows(Glyph{0, 3, 0, 0, 0});
    run("ctrl+z");
    verifyWindowShows(Glyph{});
    QCOMPARE(mWindow->model().CurrentPosition, 1);
    QCOMPARE(mWindow->model().glyph(0), Glyph{});

    // Position 0 still has its step to redo, although steps were undone at position 1 since then.
    click("BtnDown");
    run("ctrl+y");
    verifyWindowShows(Glyph{1, 0, 0, 0, 0});
    click("BtnUp");
    run("ctrl+y");
    run("ctrl+y");
    verifyWindowShows(Glyph{255, 255, 255, 255, 255});
}

// Makes a step at position 0 and one at position 1, opens a font file and checks that neither can
// be undone afterwards. An old step would put pixels of the earlier font into the new one.
void tst_GlyphEditing::openForgetsTheHistories()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("opened.qgx");
    {
        FontModel font;
        font.setGlyph(0, Glyph{0x7E, 0x11, 0x11, 0x11, 0x7E});
        // The stream lives only in this block, so the file is flushed and closed before the dialog
        // opens it.
        std::ofstream out(qt::toLocalPath(path), std::ios::binary);
        QVERIFY(writeFontFile(out, font).ok());
    }
    run("click P01");
    click("BtnUp");
    run("click P01");

    // The handler has to be in place before Open1 is triggered, as it is what fills in and accepts
    // the dialog. It answers false for any other modal window and for a dialog that is still
    // visible after accept().
    test::whenModalOpens([path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        // "fileNameEdit" is the name Qt gives the field in its own file dialog. A dialog of the
        // platform has no such child, so this works with Qt's dialog only.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides accept()
        return !dialog->isVisible();
    });
    test::triggerMenu(mWindow.get(), "Open1");
    QCOMPARE(mWindow->model().CurrentPosition, 0);
    verifyWindowShows(Glyph{0x7E, 0x11, 0x11, 0x11, 0x7E});

    // The click on P01 from before the opening must not come back: at position 0 the file's glyph
    // stays, and position 1 stays as blank as the file has it.
    run("ctrl+z");
    verifyWindowShows(Glyph{0x7E, 0x11, 0x11, 0x11, 0x7E});
    click("BtnUp");
    run("ctrl+z");
    verifyWindowShows(Glyph{});
}

// A press that never enters a second cell is not a stroke. It is a click when released on the
// cell, and nothing at all when released outside it.
void tst_GlyphEditing::pressesThatAreNoStrokeKeepTheirOldEffect()
{
    GridCell *pressed = cell("P22");
    auto *frame = child<QWidget>(mWindow.get(), "Panel1");

    // Off the cell into the green line beside it, and along that line out of the grid: no
    // other cell entered.
    QTest::mousePress(pressed, Qt::LeftButton, {}, kCellCentre);
    // Three points in the pressed cell's coordinates: to the right of it, then above the grid,
    // then above and to the left. None of them may count as another cell, and the release out
    // there must not toggle P22 either.
    for (const QPoint &to : {QPoint(23, 11), QPoint(23, -60), QPoint(-60, -60)}) {
        QMouseEvent move(QEvent::MouseMove, to, pressed->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pressed, &move);
    }
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(-60, -60));
    verifyWindowShows(Glyph{});
    QCOMPARE(mWindow->model().SavedFlag, 1);

    // Moves without the button held paint nothing; the release on the cell is its click.
    QTest::mousePress(pressed, Qt::LeftButton, {}, kCellCentre);
    // The centre of P32, seen from P22. It is the same way through Panel1 that drag() takes, but
    // here the event says that no button is held.
    const QPoint over = pressed->mapFrom(frame, cell("P32")->mapTo(frame, kCellCentre));
    QMouseEvent hover(QEvent::MouseMove, over, pressed->mapToGlobal(over), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pressed, &hover);
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, kCellCentre);
    // P22 is column 2, row 1, so 0x02. P32 was passed over without the button and must stay dark.
    verifyWindowShows(Glyph{0, 0, 2, 0, 0});

    // The right button never draws.
    QTest::mouseClick(cell("P01"), Qt::RightButton, {}, kCellCentre);
    QTest::mouseClick(pressed, Qt::RightButton, {}, kCellCentre);
    verifyWindowShows(Glyph{0, 0, 2, 0, 0});
    // Closes whatever popups the right clicks may have opened, one after the other until none is
    // active, since an open popup would take the input that follows.
    for (QWidget *popup = QApplication::activePopupWidget(); popup;
         popup = QApplication::activePopupWidget())
        popup->close();
}

// While the button is held the stroke isn't a step yet. Undo, shift, the context menu and drawing
// by keyboard must all do nothing until the release, or they would work on a half-painted glyph.
void tst_GlyphEditing::commandsWaitForTheStrokeToEnd()
{
    GridCell *pressed = cell("P01");
    auto *frame = child<QWidget>(mWindow.get(), "Panel1");
    // Sends a move with the button held and returns the point in the pressed cell's coordinates,
    // so that the release can be made at the same place.
    const auto moveTo = [&](const char *name) {
        const QPoint to = pressed->mapFrom(frame, cell(name)->mapTo(frame, kCellCentre));
        QMouseEvent move(QEvent::MouseMove, to, pressed->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pressed, &move);
        return to;
    };
    // Gives the Ctrl+Z below something it could wrongly undo: if it acted during the stroke, the
    // 128 in column 4 would be gone.
    run("click P48");
    QTest::mousePress(pressed, Qt::LeftButton, {}, kCellCentre);
    moveTo("P11");

    run("ctrl+z");
    trigger("ShiftDown");
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, kCellCentre,
                                  pressed->mapToGlobal(kCellCentre));
    QApplication::sendEvent(pressed, &menuRequest);
    QVERIFY(!child<QMenu>(mWindow.get(), "GridMenu")->isVisible());
    keys(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    keys(Qt::Key_Space, {}); // on P01, under the keyboard's cursor
    verifyWindowShows(Glyph{1, 1, 0, 0, 128});

    // The call to moveTo() is an argument and so runs before the release: P21 is painted first,
    // then the button is let go there. The stroke carries on as if no command had been given in
    // between.
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, moveTo("P21"));
    verifyWindowShows(Glyph{1, 1, 1, 0, 128});
    // All three cells of the stroke go in one undo, and the click on P48 stays.
    run("ctrl+z");
    verifyWindowShows(Glyph{0, 0, 0, 0, 128});
}

void tst_GlyphEditing::copyWritesTheHexReadoutAndPasteTakesItElsewhere()
{
    run("click P01");
    run("click P48");
    // The keys go to a button, since a text field with the focus would handle Ctrl+C itself.
    QWidget *button = child<QWidget>(mWindow.get(), "BtnSet");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), "0x01, 0x00, 0x00, 0x00, 0x80");
    QCOMPARE(QGuiApplication::clipboard()->text(), textOf("Edit7"));

    click("BtnUp");
    click("BtnUp");
    // The clicks have set the flag to 0 already. It is put back to 1 so that the check below shows
    // the paste setting it.
    mWindow->model().SavedFlag = 1;
    trigger("PasteGlyph");
    verifyWindowShows(Glyph{1, 0, 0, 0, 128});
    QCOMPARE(mWindow->model().SavedFlag, 0);
    QCOMPARE(mWindow->model().glyph(1), Glyph{});
    QCOMPARE(mWindow->model().glyph(0), (Glyph{1, 0, 0, 0, 128}));
}

void tst_GlyphEditing::contextMenuHoldsItsCommands()
{
    auto *menu = child<QMenu>(mWindow.get(), "GridMenu");
    QStringList names;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            names << action->objectName();
    }
    QCOMPARE(names, QStringList({"UndoGlyph", "RedoGlyph", "CopyGlyph", "PasteGlyph", "ShiftUp",
                                 "ShiftDown", "ShiftLeft", "ShiftRight", "FlipHorizontally",
                                 "FlipVertically", "ShowPreview", "ShowFontSheet", "ShowHelp"}));

    // Sends the request straight to the widget and waits for the menu. QTRY_VERIFY returns from
    // this lambda only, so the checks after it still run when the menu doesn't appear.
    const auto openOn = [menu](QWidget *target, QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QTRY_VERIFY(menu->isVisible());
    };
    const auto action = [this](const char *name) { return child<QAction>(mWindow.get(), name); };

    // On a cell of a fresh glyph: nothing to undo or redo, rubbish on the clipboard.
    QGuiApplication::clipboard()->setText("not a glyph");
    openOn(cell("P23"), kCellCentre);
    QVERIFY(!action("UndoGlyph")->isEnabled());
    QVERIFY(!action("RedoGlyph")->isEnabled());
    QVERIFY(!action("PasteGlyph")->isEnabled());
    QVERIFY(action("ShiftUp")->isEnabled());
    menu->hide();
    QVERIFY(cell("P23")->isLit() == false);
    // Closed, the menu leaves undo and redo to the position on the grid, whichever it is.
    click("BtnUp");
    run("click P01");
    QVERIFY(action("UndoGlyph")->isEnabled());
    click("BtnDown");
    QVERIFY(!action("UndoGlyph")->isEnabled());
    click("BtnUp");
    run("ctrl+z");
    QVERIFY(!cell("P01")->isLit());
    QVERIFY(action("RedoGlyph")->isEnabled());
    click("BtnDown");

    // On the green frame, after a click and with a glyph on the clipboard.
    run("click P23");
    QGuiApplication::clipboard()->setText("1, 2, 3, 4, 5");
    openOn(child<QWidget>(mWindow.get(), "Panel1"), QPoint(3, 3));
    QVERIFY(action("UndoGlyph")->isEnabled());
    QVERIFY(!action("RedoGlyph")->isEnabled());
    QVERIFY(action("PasteGlyph")->isEnabled());
    QCOMPARE(action("UndoGlyph")->shortcut(), QKeySequence("Ctrl+Z"));
    QCOMPARE(action("RedoGlyph")->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    QCOMPARE(action("CopyGlyph")->shortcut(), QKeySequence("Ctrl+C"));
    QCOMPARE(action("PasteGlyph")->shortcut(), QKeySequence("Ctrl+V"));

    // Each entry shows its key, as the menu draws it, also where the desktop hides the keys
    // of context menus.
    QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, true);
    // initStyleOption is protected in QMenu; the using-declaration makes it callable from here.
    // The option it fills holds the text as drawn, the label and the key with a tab between them.
    struct DrawnMenu : QMenu
    {
        using QMenu::initStyleOption;
    };
    QStringList entries;
    for (QAction *entry : menu->actions()) {
        QStyleOptionMenuItem option;
        static_cast<DrawnMenu *>(menu)->initStyleOption(&option, entry);
        if (!entry->isSeparator())
            entries << option.text;
    }
    // "Redo" has two shortcuts, and the menu shows the first one. The entries for shifting and
    // flipping have no key and so no tab.
    QCOMPARE(entries,
             QStringList({"Undo\tCtrl+Z", "Redo\tCtrl+Shift+Z", "Copy glyph\tCtrl+C",
                          "Paste glyph\tCtrl+V", "Shift up", "Shift down", "Shift left",
                          "Shift right", "Flip horizontally", "Flip vertically",
                          "Preview\tCtrl+Shift+P", "&Font sheet\tCtrl+Shift+F", "Help\tF1"}));
    // The attribute is the application's and not the window's, so it is put back to keep it away
    // from the tests that follow.
    QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, false);
    menu->hide();
}

void tst_GlyphEditing::descriptionFieldKeepsItsOwnKeys()
{
    run("click P01");
    run("click P02");
    run("ctrl+z"); // leaves a step to redo
    auto *field = child<QLineEdit>(mWindow.get(), "EFontDescr");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, "ab");

    keys(Qt::Key_Z, Qt::ControlModifier);
    // Compares with "not ab" instead of an exact text, because how much one undo takes away is up
    // to QLineEdit.
    QVERIFY(field->text() != "ab"); // the field's own undo
    verifyWindowShows(Glyph{1, 0, 0, 0, 0});
    // The glyph has a step left to redo, P02. If either key passed the field and reached the
    // glyph, column 0 would read 3 instead of 1.
    keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    keys(Qt::Key_Y, Qt::ControlModifier);
    verifyWindowShows(Glyph{1, 0, 0, 0, 0});

    field->clear();
    QGuiApplication::clipboard()->setText("0x7E, 0x11, 0x11, 0x11, 0x7E");
    keys(Qt::Key_V, Qt::ControlModifier);
    // The text is a valid glyph on purpose. With the focus in the field it must arrive there as
    // text, go into the description of position 0 and leave the pixels alone.
    QCOMPARE(field->text(), "0x7E, 0x11, 0x11, 0x11, 0x7E");
    QCOMPARE(mWindow->model().Descriptions[0], "0x7E, 0x11, 0x11, 0x11, 0x7E");
    verifyWindowShows(Glyph{1, 0, 0, 0, 0});

    field->selectAll();
    keys(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), field->text());

    // Away from the field the same keys act on the glyph again.
    child<QWidget>(mWindow.get(), "BtnInvert")->setFocus();
    keys(Qt::Key_Z, Qt::ControlModifier);
    verifyWindowShows(Glyph{});
    QCOMPARE(field->text(), "0x7E, 0x11, 0x11, 0x11, 0x7E");
}

void tst_GlyphEditing::previewDrawsTheTextInTheFontAndClosesWithTheWindow()
{
    keys(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    auto *preview = child<GlyphPreview>(mWindow.get(), "GlyphPreview");
    QVERIFY(preview->isVisible());
    QVERIFY(preview->isWindow());
    QCOMPARE(preview->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    auto *text = child<QLineEdit>(preview, "PreviewText");
    QCOMPARE(text->text(), "Quillgrid 0123 ABC abc");
    // A new font has none of its 18 characters: the first four are named, the rest counted.
    QCOMPARE(child<QLabel>(preview, "PreviewMissing")->text(),
             "No glyph in the font for U+0051 Q, U+0075 u, U+0069 i, U+006C l and 14 more");

    // Position 0, a character beyond position 255, position 0 again.
    text->setText(QString(QChar(0)) + QChar(0x263A) + QChar(0));
    run("click P01");
    run("click P48");
    auto *actual = child<QWidget>(preview, "PreviewActualSize");
    auto *magnified = child<QWidget>(preview, "PreviewMagnified");
    // Three glyphs of 5 columns with a blank column between them: 3 * 6 - 1 = 17 wide and 8 high.
    // The magnified picture has four times that, 68 x 32.
    QCOMPARE(actual->sizeHint(), QSize(17, 8));
    QCOMPARE(magnified->sizeHint(), QSize(68, 32));

    const QColor lit(0, 0, 0);
    const QColor unlit(128, 128, 128);
    const QImage small = actual->grab().toImage();
    QCOMPARE(small.pixelColor(0, 0), lit);
    QCOMPARE(small.pixelColor(4, 7), lit);
    QCOMPARE(small.pixelColor(5, 0), unlit); // the blank column between glyphs
    // The character with no glyph: a box in a colour no glyph is drawn in, named under it.
    const QColor missing(230, 40, 40);
    for (int x = 6; x < 11; ++x) {
        for (int y = 0; y < 8; ++y) {
            const bool outline = x == 6 || x == 10 || y == 0 || y == 7;
            QCOMPARE(small.pixelColor(x, y), outline ? missing : unlit);
        }
    }
    QCOMPARE(child<QLabel>(preview, "PreviewMissing")->text(),
             QString::fromUtf8("No glyph in the font for U+263A \u263A"));
    // The third glyph starts at 2 * 6 = 12 and is position 0 again, so the two clicks show at (12,
    // 0) and (12 + 4, 7).
    QCOMPARE(small.pixelColor(12, 0), lit);
    QCOMPARE(small.pixelColor(16, 7), lit);

    const QImage large = magnified->grab().toImage();
    // Each dot is a square of 4. (3, 3) is the last pixel of dot (0, 0) and (4, 0) the first of
    // its neighbour; (19, 31) is the last pixel of dot (4, 7), as 4 * 4 + 3 = 19 and 7 * 4 + 3 =
    // 31.
    QCOMPARE(large.pixelColor(3, 3), lit);
    QCOMPARE(large.pixelColor(4, 0), unlit);
    QCOMPARE(large.pixelColor(19, 31), lit);

    run("ctrl+z"); // the preview follows undo too
    QCOMPARE(actual->grab().toImage().pixelColor(16, 7), unlit);

    mWindow->model().SavedFlag = 1;
    QVERIFY(mWindow->close());
    QVERIFY(!preview->isVisible());
}

void tst_GlyphEditing::gridCellsAreNamedAndCheckedForScreenReaders()
{
    GridCell *p23 = cell("P23");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(p23);
    QVERIFY(accessible);
    // The spoken row counts from 0 as the bits do, so P23 is row 2 and P48 is row 7.
    QCOMPARE(accessible->text(QAccessible::Name), "Column 2, row 2");
    QCOMPARE(accessible->role(), QAccessible::CheckBox);
    QVERIFY(accessible->state().checkable);
    QVERIFY(!accessible->state().checked);
    run("click P23");
    // The interface was fetched before the click. Its state is read from the cell on each call, so
    // it must show the change.
    QVERIFY(accessible->state().checked);
    QCOMPARE(QAccessible::queryAccessibleInterface(cell("P48"))->text(QAccessible::Name),
             "Column 4, row 7");

    for (const char *name : {"Edit1", "Edit5", "Edit6", "Edit7", "EFontDescr", "BtnSet", "BtnReset",
                             "BtnInvert", "BtnDown", "BtnUp"}) {
        QAccessibleInterface *control =
            QAccessible::queryAccessibleInterface(child<QWidget>(mWindow.get(), name));
        QVERIFY2(control && !control->text(QAccessible::Name).isEmpty(), name);
    }
    QCOMPARE(child<QWidget>(mWindow.get(), "BtnDown")->accessibleName(), "Previous position");
    QCOMPARE(child<QWidget>(mWindow.get(), "Edit1")->accessibleName(), "Byte of column 0");
}

void tst_GlyphEditing::previewShowsTheTextOnAnLcdModule()
{
    trigger("ShowPreview");
    auto *preview = child<GlyphPreview>(mWindow.get(), "GlyphPreview");
    auto *display = child<QComboBox>(preview, "PreviewDisplay");
    auto *look = child<QComboBox>(preview, "PreviewLook");
    QStringList displays;
    for (int i = 0; i < display->count(); ++i)
        displays << display->itemText(i);
    QCOMPARE(displays, QStringList({"Plain strip", "LCD 8 x 1", "LCD 16 x 2", "LCD 20 x 4",
                                    "LCD 40 x 2", "OLED 128 x 64", "OLED 128 x 32"}));
    QStringList looks;
    for (int i = 0; i < look->count(); ++i)
        looks << look->itemText(i);
    QCOMPARE(looks, QStringList({"Yellow-green", "Blue-white", "White on black (OLED)"}));
    auto *lcd = child<QWidget>(preview, "PreviewLcd");
    QVERIFY(!lcd->isVisible());
    QVERIFY(!look->isEnabled());

    // Position 0 twice; the second is at column 1 of an 8 x 1 module, three screen pixels a dot.
    child<QLineEdit>(preview, "PreviewText")->setText(QString(2, QChar(0)));
    display->setCurrentText("LCD 8 x 1");
    look->setCurrentText("Blue-white");
    QVERIFY(lcd->isVisible());
    QVERIFY(look->isEnabled());
    QVERIFY(!child<QWidget>(preview, "PreviewActualSize")->isVisible());
    // In dots, 2 margin + 8 * 6 - 1 cells and gaps + 2 margin = 51 wide and 2 + 8 + 2 = 12 high;
    // three pixels a dot makes 153 x 36.
    QCOMPARE(lcd->sizeHint(), QSize(153, 36));
    run("click P01");
    const QColor glass(20, 52, 190);
    const QColor unlit(32, 68, 208);
    const QColor lit(230, 238, 255);
    QImage image = lcd->grab().toImage();
    QCOMPARE(image.pixelColor(5, 6), glass); // the margin
    // A dot's left edge is (2 + 6 * cell + column) * 3. That gives 6 for column 0, 9 for column 1,
    // 21 for the gap after column 4, 24 for the second cell and 42 for the third.
    QCOMPARE(image.pixelColor(6, 6), lit);   // column 0, row 0 of the first cell
    QCOMPARE(image.pixelColor(8, 8), lit);
    QCOMPARE(image.pixelColor(9, 6), unlit);  // column 1
    QCOMPARE(image.pixelColor(21, 6), glass); // the gap between cells
    QCOMPARE(image.pixelColor(24, 6), lit);   // the second cell
    QCOMPARE(image.pixelColor(42, 6), unlit); // the third cell, beyond the text

    run("ctrl+z"); // it follows the font: position 0, blank and undescribed, has no glyph
    QCOMPARE(lcd->grab().toImage().pixelColor(6, 6), QColor(230, 40, 40));
    // (9, 9) is dot (1, 1) of the first cell. The mark for a missing glyph is an outline, so its
    // inside keeps the colour of an unlit dot.
    QCOMPARE(lcd->grab().toImage().pixelColor(9, 9), unlit);
    QCOMPARE(child<QLabel>(preview, "PreviewMissing")->text(), "No glyph in the font for U+0000");

    display->setCurrentText("Plain strip");
    QVERIFY(!lcd->isVisible());
    QVERIFY(child<QWidget>(preview, "PreviewActualSize")->isVisible());
}

void tst_GlyphEditing::previewShowsTheTextOnAnOled()
{
    // "A" twice on the first line ("B" has no glyph), "A" on the second: the core's picture.
    mWindow->model().setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    trigger("ShowPreview");
    auto *preview = child<GlyphPreview>(mWindow.get(), "GlyphPreview");
    // The glyph was put into the model directly and not by a command of the window. The tests call
    // refresh() after such a change so that the Preview draws it.
    preview->refresh();
    // The field receives a backslash and the letter n as two characters, since a single-line field
    // can't hold a line break. On an OLED the pair starts a new line.
    child<QLineEdit>(preview, "PreviewText")->setText(QStringLiteral("AB\\nA"));
    auto *display = child<QComboBox>(preview, "PreviewDisplay");
    auto *look = child<QComboBox>(preview, "PreviewLook");
    auto *spacing = child<QComboBox>(preview, "PreviewSpacing");
    auto *lcd = child<LcdView>(preview, "PreviewLcd");
    auto *rom = child<QComboBox>(preview, "PreviewRom");
    // A ROM chosen for a character module is not the OLED's: it draws from the font alone.
    display->setCurrentText("LCD 16 x 2");
    rom->setCurrentText("A02");
    display->setCurrentText("OLED 128 x 64");
    QVERIFY(lcd->isVisible());
    QVERIFY(!spacing->isEnabled());
    QVERIFY(!rom->isEnabled());
    QVERIFY(!child<QPushButton>(preview, "PreviewCode")->isEnabled());
    QVERIFY(!child<QWidget>(preview, "PreviewActualSize")->isVisible());
    QCOMPARE(look->currentText(), "White on black (OLED)");
    QCOMPARE(lcd->sizeHint(), QSize(396, 204)); // (2 + 128 + 2) x (2 + 64 + 2), three each
    // The backslash and "n" begin a line; they are not characters the font lacks.
    QCOMPARE(child<QLabel>(preview, "PreviewMissing")->text(), "No glyph in the font for U+0042 B");

    // Compares the widget with the picture the core draws for the same text, look and scale, then
    // checks single dots so that an error shared by both would still show.
    const auto expectCorePicture = [&] {
        const int s = lcd->scale();
        // The widget may be larger than its picture once the window grows, so only the picture's
        // 132 x 68 dots are cut out: 128 x 64 and a margin of 2 on each side.
        const QImage shown = lcd->grab()
                                 .toImage()
                                 .copy(0, 0, 132 * s, 68 * s)
                                 .convertToFormat(QImage::Format_RGB888);
        const QImage drawn = qt::toQImage(
            renderGraphicLcd(mWindow->model(), {{'A', 'B'}, {'A'}}, *findLcdModule("128x64"),
                             *findLcdLook(qt::toBytes(look->currentData().toString()).c_str()), s));
        QCOMPARE(shown, drawn);
        // Column 0 of "A" is 0x7E, whose bit 0 is clear and bit 1 set, so the first lit dot is at
        // row 2 + 1 = 3. On the second line, which starts at 2 + 8 = 10, it is at 11.
        QCOMPARE(shown.pixelColor(2 * s, 3 * s), QColor(255, 255, 255));  // "A" column 0, row 1
        QCOMPARE(shown.pixelColor(8 * s, 2 * s), QColor(230, 40, 40));    // "B" at 2 + 6
        QCOMPARE(shown.pixelColor(2 * s, 11 * s), QColor(255, 255, 255)); // the next line at 10
        QCOMPARE(shown.pixelColor(1 * s, 11 * s), QColor(0, 0, 0));
    };
    expectCorePicture();
    QCOMPARE(lcd->scale(), 3);
    preview->resize(1000, 700);
    QTRY_VERIFY(lcd->scale() > 3);
    expectCorePicture();

    // A look chosen stays from one OLED to the other; a character module starts yellow-green.
    look->setCurrentText("Blue-white");
    display->setCurrentText("OLED 128 x 32");
    QCOMPARE(look->currentText(), "Blue-white");
    QCOMPARE(lcd->sizeHint(), QSize(396, 108));
    display->setCurrentText("LCD 16 x 2");
    QCOMPARE(look->currentText(), "Yellow-green");
    // Back on a character module, the ROM chosen before shows the text again.
    QVERIFY(rom->isEnabled());
    // ROM A02 has all characters of the text, so no custom slot is used.
    QCOMPARE(child<QLabel>(preview, "PreviewMissing")->text(), "0 of 8 custom characters");
    rom->setCurrentText("font only");
    // On a character module the backslash and the "n" are characters like others. The font has
    // just "A" and so lacks both of them, and "B".
    QCOMPARE(child<QLabel>(preview, "PreviewMissing")->text(),
             "No glyph in the font for U+0042 B, U+005C \\, U+006E n");
}

void tst_GlyphEditing::previewSpacesTheTextAsTheExportsDo()
{
    trigger("ShowPreview");
    auto *preview = child<GlyphPreview>(mWindow.get(), "GlyphPreview");
    auto *spacing = child<QComboBox>(preview, "PreviewSpacing");
    QCOMPARE(spacing->count(), 2);
    QCOMPARE(spacing->itemText(0), "Fixed");
    QCOMPARE(spacing->itemText(1), "Proportional");
    QVERIFY(spacing->isEnabled());

    // Position 0 twice, one pixel in column 2: proportionally it advances 2, drawn from there.
    mWindow->model().setGlyph(0, {0x00, 0x00, 0x08, 0x00, 0x00});
    preview->refresh();
    child<QLineEdit>(preview, "PreviewText")->setText(QString(2, QChar(0)));
    auto *actual = child<QWidget>(preview, "PreviewActualSize");
    auto *magnified = child<QWidget>(preview, "PreviewMagnified");
    const struct
    {
        const char *spacing;
        QSize size;
        QString row3; ///< 'X' a lit pixel
    } cases[] = {
        {"Fixed", {11, 8}, "..X.....X.."},
        {"Proportional", {3, 8}, "X.X"},
    };
    for (const auto &c : cases) {
        spacing->setCurrentText(c.spacing);
        QCOMPARE(actual->sizeHint(), c.size);
        QCOMPARE(magnified->sizeHint(), c.size * 4);
        const QImage image = actual->grab().toImage();
        QString row3;
        for (int x = 0; x < c.size.width(); ++x)
            row3 += image.pixelColor(x, 3) == QColor(0, 0, 0) ? 'X' : '.';
        QCOMPARE(row3, c.row3);
    }

    // A character LCD has a cell for each character.
    child<QComboBox>(preview, "PreviewDisplay")->setCurrentText("LCD 8 x 1");
    QVERIFY(!spacing->isEnabled());
}

void tst_GlyphEditing::previewStaysOnTheScreenAndShrinksBack()
{
    trigger("ShowPreview");
    auto *preview = child<GlyphPreview>(mWindow.get(), "GlyphPreview");
    auto *display = child<QComboBox>(preview, "PreviewDisplay");
    const int screenWidth = preview->screen()->availableGeometry().width();
    const int startWidth = preview->width();

    // Typed character by character, a long text neither widens the window nor is cut: the
    // pictures scroll sideways.
    QTest::keyClicks(child<QLineEdit>(preview, "PreviewText"), QString(200, QLatin1Char('W')));
    QCoreApplication::processEvents();
    QCOMPARE(preview->width(), startWidth);
    QVERIFY(preview->frameGeometry().width() <= screenWidth);
    auto *pictures = child<QScrollArea>(preview, "PreviewPictures");
    QTRY_VERIFY(pictures->horizontalScrollBar()->isVisible());
    // A scroll bar's maximum plus the visible width is the width of the whole content. The 200
    // typed characters follow the 22 of the starting text, so it is (222 * 6 - 1) * 4 = 5324
    // pixels.
    QCOMPARE(pictures->horizontalScrollBar()->maximum() + pictures->viewport()->width(),
             (222 * 6 - 1) * 4); // all 222 characters, four times larger, can be scrolled to
    QTRY_COMPARE(pictures->viewport()->height(),
                 pictures->widget()->height()); // none under the bar

    // Near the right edge of the screen, growing for a wider module brings it back onto it.
    const QRect area = preview->screen()->availableGeometry();
    // Places the window 300 pixels from the right edge, less than a 40 x 2 module needs. The move
    // must have arrived before the display changes, hence the wait after it.
    preview->move(area.right() - 300, area.top());
    QTRY_COMPARE(preview->pos().x(), area.right() - 300);
    display->setCurrentText("LCD 40 x 2");
    // 40 cells make 40 * 6 - 1 = 239 dots; the margins of 2 on both sides bring that to 243, times
    // three pixels 729.
    QTRY_VERIFY(child<QWidget>(preview, "PreviewLcd")->width() >= 729); // 243 dots, three each
    const int wide = preview->width();
    QVERIFY(preview->frameGeometry().width() <= screenWidth);
    QTRY_VERIFY(preview->frameGeometry().right() <= area.right());
    QVERIFY(preview->frameGeometry().left() >= area.left());
    display->setCurrentText("LCD 8 x 1");
    QTRY_VERIFY(preview->width() < wide);
    display->setCurrentText("Plain strip");
    QTRY_VERIFY(preview->frameGeometry().width() <= screenWidth);
    QVERIFY(preview->width() > wide); // as wide as the screen lets the long text be
}

/// The Preview on a 16 x 2 module with ROM A02, showing `text` in a font that has kSmile.
GlyphPreview *tst_GlyphEditing::previewOnA02(const QString &text)
{
    mWindow->model().setGlyph(1, kSmile);
    // The description holds the character itself. It is what ties position 1 to U+263A, whose code
    // point is far beyond the font's positions.
    mWindow->model().Descriptions[1] = "\u263A";
    trigger("ShowPreview");
    auto *preview = child<GlyphPreview>(mWindow.get(), "GlyphPreview");
    preview->refresh();
    child<QComboBox>(preview, "PreviewDisplay")->setCurrentText("LCD 16 x 2");
    child<QComboBox>(preview, "PreviewRom")->setCurrentText("A02");
    child<QLineEdit>(preview, "PreviewText")->setText(text);
    return preview;
}

// Opens the window through the Preview's button, as a user does. The code window is a child of the
// Preview, which is why it is looked up there.
QWidget *tst_GlyphEditing::openCodeWindow(const QString &text)
{
    GlyphPreview *preview = previewOnA02(text);
    QTest::mouseClick(child<QPushButton>(preview, "PreviewCode"), Qt::LeftButton);
    return child<LcdCodeWindow>(preview, "LcdCode");
}

void tst_GlyphEditing::previewShowsTheModuleWithItsRom()
{
    trigger("ShowPreview");
    auto *preview = child<GlyphPreview>(mWindow.get(), "GlyphPreview");
    auto *display = child<QComboBox>(preview, "PreviewDisplay");
    auto *rom = child<QComboBox>(preview, "PreviewRom");
    auto *code = child<QPushButton>(preview, "PreviewCode");
    QStringList roms;
    for (int i = 0; i < rom->count(); ++i)
        roms << rom->itemText(i);
    QCOMPARE(roms, QStringList({"A00", "A02", "font only"}));
    QCOMPARE(rom->currentText(), "font only");
    // The label has no name to look it up by, so it is found as the one whose buddy is the ROM
    // box. That link is also what makes Alt+R go to the box.
    const QList<QLabel *> labels = preview->findChildren<QLabel *>();
    const auto romLabel = std::find_if(
        labels.begin(), labels.end(), [rom](const QLabel *label) { return label->buddy() == rom; });
    QVERIFY(romLabel != labels.end());
    QCOMPARE((*romLabel)->text(), "&ROM:"); // Alt+R
    // The plain strip has no module, and so no ROM and no code.
    rom->setCurrentText("A02");
    QVERIFY(!rom->isEnabled());
    QVERIFY(!code->isEnabled());
    display->setCurrentText("LCD 16 x 2");
    QVERIFY(rom->isEnabled());
    QVERIFY(code->isEnabled());
    rom->setCurrentText("font only");
    QVERIFY(!code->isEnabled());
}

void tst_GlyphEditing::previewDrawsTheModulesScreenWithItsRom()
{
    // ü is A02's own glyph (the font lacks it), the smile the font's through slot 0.
    GlyphPreview *preview = previewOnA02(QString::fromUtf8("\u00FC\u263A"));
    auto *lcd = child<LcdView>(preview, "PreviewLcd");
    auto *summary = child<QLabel>(preview, "PreviewMissing");
    QCOMPARE(summary->text(), "1 of 8 custom characters");
    const int s = lcd->scale();
    const QImage image = lcd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The top left pixel of a dot: 2 dots of margin, 6 per cell for five columns and a gap, times
    // the scale. dot(1, 0, 4) is (2 + 6 + 0) * s and (2 + 4) * s, a corner of the smile's mouth.
    const auto dot = [&](int cell, int column, int row) {
        return image.pixelColor((2 + 6 * cell + column) * s, (2 + row) * s);
    };
    const QColor unlit(138, 168, 34);
    const QColor lit(36, 52, 18);
    QCOMPARE(dot(0, 0, 0), unlit); // A02's ü: its dots in the second row
    QCOMPARE(dot(0, 1, 1), lit);
    QCOMPARE(dot(0, 2, 1), unlit);
    QCOMPARE(dot(1, 1, 1), lit); // the smile's eyes
    QCOMPARE(dot(1, 0, 4), lit);

    // The core's picture of the same screen, dot for dot.
    const Result<LcdScreen> screen =
        showLcdScreen(LcdRom::A02, *findLcdModule("16x2"), mWindow->model(),
                      Charset::named("latin1").value(), "\u00FC\u263A");
    QVERIFY(screen.ok());
    const QImage core = qt::toQImage(renderLcdScreen(screen.value(), lcdLooks().front(), s))
                            .convertToFormat(QImage::Format_RGB32);
    // The widget can be larger than the core's picture, so it is cut to the same size before the
    // comparison.
    QCOMPARE(image.copy(core.rect()), core);

    // It follows the font, the text and the ROM.
    mWindow->model().setGlyph(1, {0x01, 0, 0, 0, 0});
    preview->refresh();
    // Cell 1, column 1, row 1 was one of the smile's eyes. The new glyph has its single dot at
    // column 0, row 0, so this one must have gone dark.
    QCOMPARE(lcd->grab().toImage().pixelColor((2 + 6 + 1) * s, 3 * s), unlit);
    child<QLineEdit>(preview, "PreviewText")->setText(QString::fromUtf8("\u00FC\u263A\u20AC"));
    QCOMPARE(summary->text(),
             QString::fromUtf8("1 of 8 custom characters; \u20AC is in neither ROM A02 nor "
                               "the font"));
    // The third cell starts at 2 + 2 * 6 dots. A character found in neither ROM nor font gets the
    // same red outline as in the other displays.
    QCOMPARE(lcd->grab().toImage().pixelColor((2 + 12) * s, 2 * s), QColor(230, 40, 40));
    // Without a ROM, the font's own glyphs by code point, as before: it has none for ü.
    child<QComboBox>(preview, "PreviewRom")->setCurrentText("font only");
    QCOMPARE(lcd->grab().toImage().pixelColor(2 * s, 2 * s), QColor(230, 40, 40));
    QCOMPARE(summary->text(), QString::fromUtf8("No glyph in the font for U+00FC \u00FC, U+263A "
                                                "\u263A, U+20AC \u20AC"));
}

void tst_GlyphEditing::codeWindowCopiesTheCodeOfThePreviewsScreen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::newRow("arduino") << "arduino" << QString::fromUtf8(kSmileArduino);
    QTest::newRow("json") << "json" << QString::fromUtf8(kSmileJson);
}

void tst_GlyphEditing::codeWindowCopiesTheCodeOfThePreviewsScreen()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QWidget *window = openCodeWindow(QString::fromUtf8("Gr\u00FC\u00DFe 25\u00B0C \u263A"));
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    auto *kinds = child<QComboBox>(window, "LcdCodeKind");
    QStringList names;
    for (int i = 0; i < kinds->count(); ++i)
        names << kinds->itemText(i);
    QCOMPARE(names, QStringList({"arduino", "python", "esphome", "json"}));

    kinds->setCurrentText(kind);
    QCOMPARE(child<QPlainTextEdit>(window, "LcdCodeText")->toPlainText(), code);
    QVERIFY(!child<QLabel>(window, "LcdCodeReason")->isVisible());
    QTest::mouseClick(child<QPushButton>(window, "LcdCodeCopy"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), code);

    // It follows the Preview's text and the font.
    auto *preview = mWindow->findChild<GlyphPreview *>();
    // The text is changed with the code window open, and the glyph after it. Of the five bits of a
    // row, column 0 is the highest, so the single top left dot reads 0b10000 in the sketch and 16
    // in the JSON.
    child<QLineEdit>(preview, "PreviewText")->setText(QString::fromUtf8("\u263A"));
    mWindow->model().setGlyph(1, {0x01, 0, 0, 0, 0});
    preview->refresh();
    kinds->setCurrentText("arduino");
    QVERIFY(child<QPlainTextEdit>(window, "LcdCodeText")
                ->toPlainText()
                .contains("static byte quillgridGlyph0[8] = {0b10000, 0b00000,"));
    kinds->setCurrentText("json");
    QVERIFY(child<QPlainTextEdit>(window, "LcdCodeText")->toPlainText().contains("[16, 0, 0,"));

    // It goes with the Preview, which goes with the main window.
    mWindow->model().SavedFlag = 1;
    QVERIFY(mWindow->close());
    QVERIFY(!window->isVisible());
}

void tst_GlyphEditing::codeWindowSavesTheCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("written") << "smile.json" << QString();
    // The folder part of this name is never created, so writing must fail. The %1 is filled in
    // with the full path by the test, as the temporary folder has another name on each run.
    QTest::newRow("no such folder") << "missing/smile.json"
                                    << "Cannot write the file \"%1\": No such file or directory";
}

void tst_GlyphEditing::codeWindowSavesTheCode()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QWidget *window = openCodeWindow(QString::fromUtf8("Gr\u00FC\u00DFe 25\u00B0C \u263A"));
    child<QComboBox>(window, "LcdCodeKind")->setCurrentText("json");

    QString offeredName;
    // The path is captured by value, the offered name by reference to bring it out of the handler.
    // The name has to be read before setText() replaces it.
    test::whenModalOpens([path, &offeredName](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        offeredName = fileName->text();
        fileName->setText(path);
        // accept() would check the name, and a path in a missing folder might not get past it.
        // done() closes the dialog with the path as typed, so the application's own error handling
        // is reached.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted); // past its own checks
        return true;
    });
    QString shownError;
    bool shown = false;
    // Waits for the error box from before the click on; in the row that writes the file, `shown`
    // must still be false at the end.
    test::expectErrorBox(&shownError, &shown);
    QTest::mouseClick(child<QPushButton>(window, "LcdCodeSave"), Qt::LeftButton);
    QCOMPARE(offeredName, "quillgrid_lcd.json");
    QFile file(path);
    if (error.isEmpty()) {
        QVERIFY(!shown);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QString::fromUtf8(kSmileJson));
    } else {
        QTRY_VERIFY(shown);
        QCOMPARE(shownError, error.arg(path));
        QVERIFY(!file.exists());
    }
}

void tst_GlyphEditing::codeWindowGivesTheReasonWhenNoPlanFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // The reason counts screens, lines and columns from 1: the euro sign is the fourth character
    // of "25 €".
    QTest::newRow("in neither") << QString::fromUtf8("25 \u20AC")
                                << QString::fromUtf8("U+20AC \u20AC is in neither ROM A02 nor "
                                                     "the font (screen 1 line 1 column 4)");
    // A module has eight slots for custom characters, so nine can't be shown together. The message
    // names the first five and counts the other four.
    QTest::newRow("nine custom characters")
        << QString::fromUtf8("\u2460\u2461\u2462\u2463\u2464\u2465\u2466\u2467\u2468")
        << QString::fromUtf8("screen 1 needs 9 custom characters, 8 fit: U+2460 \u2460, U+2461 "
                             "\u2461, U+2462 \u2462, U+2463 \u2463, U+2464 \u2464 and 4 more");
}

void tst_GlyphEditing::codeWindowGivesTheReasonWhenNoPlanFits()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    // Circled digits one to nine at positions 2 to 10, a dot each.
    for (int i = 0; i < 9; ++i) {
        mWindow->model().setGlyph(2 + i, {0x01, 0, 0, 0, 0});
        // The code point goes into the description, as previewOnA02() does for the smile. Position
        // 2 + i gets U+2460 + i, so the ninth digit, U+2468, is at position 10, clear of the smile
        // at position 1.
        mWindow->model().Descriptions[std::size_t(2 + i)] = qt::toBytes(QChar(0x2460 + i));
    }
    // Starts with a text that fits, to see the buttons enabled first. The later text then has to
    // disable them and empty the code in a window that is already open.
    QWidget *window = openCodeWindow(QStringLiteral("ok"));
    QVERIFY(child<QPushButton>(window, "LcdCodeCopy")->isEnabled());
    child<QLineEdit>(mWindow->findChild<GlyphPreview *>(), "PreviewText")->setText(text);
    auto *shown = child<QLabel>(window, "LcdCodeReason");
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->text(), reason);
    QVERIFY(child<QPlainTextEdit>(window, "LcdCodeText")->toPlainText().isEmpty());
    QVERIFY(!child<QPushButton>(window, "LcdCodeCopy")->isEnabled());
    QVERIFY(!child<QPushButton>(window, "LcdCodeSave")->isEnabled());
}

void tst_GlyphEditing::previewPicturesGrowWithTheWindowInWholePixels()
{
    trigger("ShowPreview");
    auto *preview = child<GlyphPreview>(mWindow.get(), "GlyphPreview");
    child<QLineEdit>(preview, "PreviewText")->setText(QString(2, QChar(0)));
    run("click P01"); // position 0: its top-left dot alone
    auto *magnified = child<GlyphStrip>(preview, "PreviewMagnified");
    QCOMPARE(magnified->scale(), 4);
    preview->resize(700, 500);
    QTRY_VERIFY(magnified->scale() > 4);
    // The scale reached depends on the window's size and the layout, so the pixels to check are
    // worked out from it and not written as fixed numbers.
    int s = magnified->scale();
    QImage image = magnified->grab().toImage();
    // The lit dot covers 0 to s - 1 both ways. Its last pixel must be black and the next one to
    // the right and below grey; a scale that wasn't a whole number would blur this edge.
    QCOMPARE(image.pixelColor(s - 1, s - 1), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(s, s - 1), QColor(128, 128, 128));
    QCOMPARE(image.pixelColor(s - 1, s), QColor(128, 128, 128));

    child<QComboBox>(preview, "PreviewDisplay")->setCurrentText("LCD 8 x 1");
    auto *lcd = child<LcdView>(preview, "PreviewLcd");
    // The module starts at three pixels a dot although the window was enlarged before, so the
    // window is resized a second time to see it grow.
    QCOMPARE(lcd->scale(), 3);
    preview->resize(700, 500);
    QTRY_VERIFY(lcd->scale() > 3);
    s = lcd->scale();
    image = lcd->grab().toImage();
    QVERIFY(image.width() >= 51 * s);
    const QColor glass(150, 180, 40);
    const QColor unlit(138, 168, 34);
    const QColor lit(36, 52, 18);
    QCOMPARE(image.pixelColor(2 * s - 1, 2 * s), glass); // the margin, two dots wide
    QCOMPARE(image.pixelColor(2 * s, 2 * s), lit);       // the dot, a square of s
    QCOMPARE(image.pixelColor(3 * s - 1, 3 * s - 1), lit);
    QCOMPARE(image.pixelColor(3 * s, 2 * s), unlit);
    QCOMPARE(image.pixelColor(2 * s, 3 * s), unlit);
    // The last pixel of the 51 x 12 dots of an 8 x 1 module still belongs to the margin.
    QCOMPARE(image.pixelColor(51 * s - 1, 12 * s - 1), glass);
}

// The test itself presses Ctrl+Shift+G first, so all rows begin with the cursor on P01. The keys
// listed are the ones pressed after that.
void tst_GlyphEditing::keyboardDrawsAsClicksDo_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("cursorAt");     // the cell under the cursor at the end
    QTest::addColumn<QStringList>("readouts"); // Edit1 .. Edit7
    QTest::addColumn<QString>("afterUndo");    // Edit7 after one Ctrl+Z

    const QKeyCombination left = Qt::Key_Left, right = Qt::Key_Right, up = Qt::Key_Up,
                          down = Qt::Key_Down, space = Qt::Key_Space, escape = Qt::Key_Escape;
    const QKeyCombination start = Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_G;
    QTest::newRow("space at the start")
        << QList<QKeyCombination>{space} << "P01"
        << QStringList{"1", "0", "0", "0", "0", "1, 0, 0, 0, 0", "0x01, 0x00, 0x00, 0x00, 0x00"}
        << "0x00, 0x00, 0x00, 0x00, 0x00";
    // Two to the right and one down is P22, 0x02; one more down is P23, 0x04. Together they make
    // 6, and one undo takes the second Space back and leaves 2.
    QTest::newRow("moves and toggles")
        << QList<QKeyCombination>{right, right, down, space, down, space} << "P23"
        << QStringList{"0", "0", "6", "0", "0", "0, 0, 6, 0, 0", "0x00, 0x00, 0x06, 0x00, 0x00"}
        << "0x00, 0x00, 0x02, 0x00, 0x00";
    // Left and up at P01 must not move, so the first Space lights P01. Nine to the right and
    // twelve down are more than the grid has and must stop at column 4, row 7, without wrapping
    // round.
    QList<QKeyCombination> toTheFarCorner{left, up, space};
    for (int i = 0; i < 9; ++i)
        toTheFarCorner << right;
    for (int i = 0; i < 12; ++i)
        toTheFarCorner << down;
    toTheFarCorner << space;
    QTest::newRow("stops at the edges")
        << toTheFarCorner << "P48"
        << QStringList{"1", "0", "0", "0", "128", "1, 0, 0, 0, 128", "0x01, 0x00, 0x00, 0x00, 0x80"}
        << "0x01, 0x00, 0x00, 0x00, 0x00";
    // Goes to column 2, row 2 and then one back in both directions, to P12: bit 1 of column 1, so
    // 2.
    QTest::newRow("left and up")
        << QList<QKeyCombination>{right, right, down, down, left, up, space} << "P12"
        << QStringList{"0", "2", "0", "0", "0", "0, 2, 0, 0, 0", "0x00, 0x02, 0x00, 0x00, 0x00"}
        << "0x00, 0x00, 0x00, 0x00, 0x00";
    QTest::newRow("Ctrl+Shift+G again keeps the cursor")
        << QList<QKeyCombination>{right, start, space} << "P11"
        << QStringList{"0", "1", "0", "0", "0", "0, 1, 0, 0, 0", "0x00, 0x01, 0x00, 0x00, 0x00"}
        << "0x00, 0x00, 0x00, 0x00, 0x00";
    QTest::newRow("a new start begins at column 0, row 0")
        << QList<QKeyCombination>{right, down, escape, start, space} << "P01"
        << QStringList{"1", "0", "0", "0", "0", "1, 0, 0, 0, 0", "0x01, 0x00, 0x00, 0x00, 0x00"}
        << "0x00, 0x00, 0x00, 0x00, 0x00";
    QTest::newRow("keypad arrows")
        << QList<QKeyCombination>{Qt::KeypadModifier | Qt::Key_Right, space} << "P11"
        << QStringList{"0", "1", "0", "0", "0", "0, 1, 0, 0, 0", "0x00, 0x01, 0x00, 0x00, 0x00"}
        << "0x00, 0x00, 0x00, 0x00, 0x00";
    // The second Space clears the cell again, but it is a step of its own, so one undo shows it
    // lit: P02 is 0x02.
    QTest::newRow("space twice")
        << QList<QKeyCombination>{down, space, space} << "P02"
        << QStringList{"0", "0", "0", "0", "0", "0, 0, 0, 0, 0", "0x00, 0x00, 0x00, 0x00, 0x00"}
        << "0x02, 0x00, 0x00, 0x00, 0x00";
}

void tst_GlyphEditing::keyboardDrawsAsClicksDo()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, cursorAt);
    QFETCH(QStringList, readouts);
    QFETCH(QString, afterUndo);

    auto *description = child<QLineEdit>(mWindow.get(), "EFontDescr");
    // Escape has to give the focus back to where it was, so the test starts from a known field.
    // Being a text field, it would also show any key that reached it by mistake.
    description->setFocus();
    auto *marker = child<QWidget>(mWindow.get(), "GridCursor");
    QVERIFY(!marker->isVisible());
    // The fetched data column hides the method of the same name, hence this-> in front of the
    // calls.
    this->keys(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(mWindow.get(), "Panel1"));
    QVERIFY(marker->isVisible());
    // The marker is a frame one pixel larger than its cell on all sides, so its place tells which
    // cell the cursor is on.
    QCOMPARE(marker->geometry(), cell("P01")->geometry().adjusted(-1, -1, 1, 1));
    QCOMPARE(mWindow->model().SavedFlag, 1);

    for (const QKeyCombination key : keys)
        this->keys(key.key(), key.keyboardModifiers());
    QCOMPARE(marker->geometry(), cell(cursorAt)->geometry().adjusted(-1, -1, 1, 1));
    const char *const names[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(textOf(names[i]), readouts[i]);
    // The flag is 0 even where two presses of Space have left the glyph blank again: it tells that
    // there were changes, not that the glyph differs.
    QCOMPARE(mWindow->model().SavedFlag, 0);
    QCOMPARE(mWindow->model().CurrentPosition, 0);

    this->keys(Qt::Key_Escape, {});
    QCOMPARE(QApplication::focusWidget(), description);
    QVERIFY(!marker->isVisible());
    QCOMPARE(description->text(), ""); // the keys went to the grid, none to the field

    // Escape has put the focus back into the description, which would take Ctrl+Z for its own
    // text, so the action is triggered directly.
    trigger("UndoGlyph"); // each Space is one step, as each click is
    QCOMPARE(textOf("Edit7"), afterUndo);
}

void tst_GlyphEditing::keyboardLeavesTheTabOrderAlone()
{
    auto *frame = child<QWidget>(mWindow.get(), "Panel1");
    child<QWidget>(mWindow.get(), "BtnInvert")->setFocus();
    keys(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), frame);
    keys(Qt::Key_Escape, {});
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(mWindow.get(), "BtnInvert"));
    // The frame gets the focus from code alone. If it or a cell accepted focus by Tab or click, it
    // would join the tab order and take the focus away from the field being edited.
    QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
    for (GridCell *cell : mWindow->findChildren<GridCell *>())
        QCOMPARE(cell->focusPolicy(), Qt::NoFocus);

    // Tab from the first control of the window visits the designed order and no cell.
    child<QWidget>(mWindow.get(), "BtnReset")->setFocus();
    QStringList order;
    // Notes the name before each Tab, so the seven names are the six controls and then the first
    // one again, which shows that the order closes without a cell or the frame in it.
    for (int i = 0; i < 7; ++i) {
        order << QApplication::focusWidget()->objectName();
        keys(Qt::Key_Tab, {});
    }
    QCOMPARE(order, QStringList({"BtnReset", "BtnSet", "BtnDown", "BtnUp", "BtnInvert",
                                 "EFontDescr", "BtnReset"}));
}

void tst_GlyphEditing::accessibleActionsClickTheCell()
{
    QAccessibleInterface *p23 = QAccessible::queryAccessibleInterface(cell("P23"));
    QAccessibleActionInterface *actions = p23->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList({QAccessibleActionInterface::pressAction(),
                                                  QAccessibleActionInterface::toggleAction()}));
    // Toggling through the accessibility interface must do all that a click does: change the
    // glyph, the readouts and the flag, and make a step to undo.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(p23->state().checked);
    QCOMPARE(textOf("Edit7"), "0x00, 0x00, 0x04, 0x00, 0x00");
    QCOMPARE(mWindow->model().SavedFlag, 0);
    QAccessible::queryAccessibleInterface(cell("P48"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(textOf("Edit7"), "0x00, 0x00, 0x04, 0x00, 0x80");
    // Takes back P48 alone, so the two accessible actions were two steps.
    run("ctrl+z");
    QCOMPARE(textOf("Edit7"), "0x00, 0x00, 0x04, 0x00, 0x00");
    // Pressing acts like toggling: P23 is lit by now, so this clears it and the glyph is blank.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!p23->state().checked);
    QCOMPARE(textOf("Edit6"), "0, 0, 0, 0, 0");
}

// The class is declared with Q_OBJECT in a source file and not in a header, so the code moc makes
// for it has to be included here, after the class, or the slots couldn't be found and linked.
QUILLGRID_TEST_MAIN(tst_GlyphEditing)
#include "tst_glyphediting.moc"
