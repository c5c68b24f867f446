/*
 * Builds the main window and keeps the font model, the drawing grid and the text fields in step.
 * User actions store the description first or change the glyph through the editing object, whose
 * glyphChanged signal brings the new pixels back to the grid and readouts. CurrentPosition ties
 * the parts together: it picks the glyph and description being edited, so StoreGlyph() has to run
 * before it changes and ShowGlyph() after. Changes are announced by modelChanged, which the font
 * sheet listens to once it exists. SavedFlag decides whether a close request or a log-out is let
 * through.
 */
#include "ui/mainwindow/tform1.h"

#include "core/model/maker.h"
#include "core/model/texts.h"
#include "core/model/usage.h"
#include "ui/appearance.h"
#include "ui/dialogs/tform4.h"
#include "ui/editing/glyphediting.h"
#include "ui/editing/glyphgrid.h"
#include "ui/editing/gridcell.h"
#include "ui/editing/pastedtext.h"
#include "ui/mainwindow/controls.h"
#include "ui/mainwindow/fontfiledrop.h"
#include "ui/mainwindow/placement.h"
#include "ui/mainwindow/testhooks.h"
#include "ui/qtcompat.h"
#include "ui/sheet/fontsheet.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>

using namespace quillgrid;

// Does not own the window. It is set as the last step of construction and cleared by the
// destructor of the window it points to.
TForm1 *Form1 = nullptr;

std::function<void()> quillgrid::testing::formCreateHook;

namespace {

// A field that shows text but takes neither typing nor focus, so Tab passes over it. Its text
// comes from showPixels().
QLineEdit *makeReadout(QWidget *parent, const char *name, const char *design, QRect geometry)
{
    QLineEdit *edit = controls::edit(parent, name, design, geometry);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

// The order matters: the editing object is handed the grid and the description field, and
// nameForScreenReaders() dereferences the fields and buttons, so buildControls() has to come
// before both.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kProgramName));
    // System menu and minimize only; the size never changes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(uiFont(kTextPixelHeight));
    move(285, 138);
    // With FromContent only the top left corner, 285, 138, is used; the 297 by 498 is not applied,
    // since the layout constraint set below fixes the size.
    placeFrame(this, {285, 138, 297, 498}, OuterSize::FromContent);

    buildControls();
    buildMenu();
    mEditing = new GlyphEditing(this, mModel, mGrid, EFontDescr);
    // Undo and copies can change a glyph other than the one on the grid. The grid is then left
    // alone, but modelChanged still goes out so that the font sheet redraws.
    connect(mEditing, &GlyphEditing::glyphChanged, this, [this](int position) {
        if (position == mModel.CurrentPosition) {
            showPixels();
            // A copied glyph brings its description. Set only when it differs: setText() moves
            // the cursor of the field the user may be typing in.
            const QString description = qt::toQString(mModel.Descriptions[std::size_t(position)]);
            if (EFontDescr->text() != description) {
                // Unblocked, setText() would run EFontDescrChange(), which would store the same
                // text again and emit modelChanged a second time.
                const QSignalBlocker quiet(EFontDescr);
                EFontDescr->setText(description);
            }
        }
        emit modelChanged();
    });
    connect(mEditing, &GlyphEditing::fontSheetRequested, this, &TForm1::showFontSheet);
    nameForScreenReaders();
    acceptFontFileDrops(*this);
    // Holds the window at its size hint, which follows from the fixed client area plus the menu
    // bar and status bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

#if QT_CONFIG(sessionmanager)
    // Qt asks through commitDataRequest for a log-out with save type Global or Both, and
    // through saveStateRequest alone for save type Local.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::commitSession);
    connect(qApp, &QGuiApplication::saveStateRequest, this, &TForm1::commitSession);
#endif
    // Only a window whose construction has finished is the main window.
    Form1 = this;
}

// The comparison keeps a window that is no longer the registered one from clearing a pointer to
// another.
TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

// Lays the controls out at fixed pixel positions, relative to their parent panel, and connects
// them. Nothing here reads the font, so the texts given are just starting values.
void TForm1::buildControls()
{
    auto *client = new QWidget(this);
    // Leaves a margin of 8 pixels around Panel34: 8 + 273 + 8 = 289 across and 8 + 409 + 8 = 425
    // down.
    client->setFixedSize(289, 425);
    setCentralWidget(client);

    Panel34 = new QFrame(client);
    Panel34->setObjectName(QStringLiteral("Panel34"));
    Panel34->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel34->setLineWidth(1);
    Panel34->setGeometry(8, 8, 273, 409);

    Panel1 = new QFrame(Panel34);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(64, 8, 134, 207);
    // A child widget does not fill its background by default, so without this the palette colour
    // set below would not be painted.
    Panel1->setAutoFillBackground(true);
    QPalette green = Panel1->palette();
    green.setColor(QPalette::Window, kGridLineColor);
    Panel1->setPalette(green);

    mGrid = new GlyphGrid(Panel1);
    // One handler serves the whole grid: each connection captures its own cell, and P01Click()
    // asks the grid for that cell's column and row.
    for (GridCell *cell : mGrid->cells())
        connect(cell, &GridCell::clicked, this, [this, cell] { P01Click(cell); });

    BtnSet = controls::pushButton(Panel34, "BtnSet", "Set All", {208, 48, 57, 25});
    BtnReset = controls::pushButton(Panel34, "BtnReset", "Clear All", {208, 80, 57, 25});
    BtnInvert = controls::pushButton(Panel34, "BtnInvert", "Invert", {208, 112, 57, 25});
    BtnDown = controls::pushButton(Panel34, "BtnDown", "<", {32, 216, 33, 33});
    BtnUp = controls::pushButton(Panel34, "BtnUp", ">", {200, 216, 33, 33});
    BtnDown->setFont(uiFont(kLargeTextPixelHeight, true));
    BtnUp->setFont(uiFont(kLargeTextPixelHeight, true));

    // Its left edge stays put; it grows to the right with its text.
    Label1 = controls::label(Panel34, "Label1", "Position : 0", {80, 216});
    Label1->setFont(uiFont(kLargeTextPixelHeight));
    Label1->adjustSize();

    const char *const columnReadoutNames[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"};
    // The fields start at x = 40, 80, 120, 160 and 200. The last ends at 200 + 33 = 233, level
    // with the right edge of the wide readouts below (40 + 193).
    for (int c = 0; c < kGlyphColumns; ++c) {
        mColumnReadouts[std::size_t(c)] =
            makeReadout(Panel34, columnReadoutNames[c], "0", {40 + 40 * c, 256, 33, 21});
    }
    controls::label(Panel34, "Label2", "Decimal", {112, 280});
    Edit6 = makeReadout(Panel34, "Edit6", "0, 0, 0, 0, 0", {40, 296, 193, 21});
    controls::label(Panel34, "Label3", "Hexadecimal", {104, 320});
    Edit7 = makeReadout(Panel34, "Edit7", "0x00, 0x00, 0x00, 0x00, 0x00", {40, 336, 193, 21});
    controls::label(Panel34, "Label4", "Font description", {96, 360});

    EFontDescr = controls::edit(Panel34, "EFontDescr", "", {40, 376, 193, 21});
    // textChanged also fires for setText(), not just for typing, so code that loads text into this
    // field has to block its signals.
    connect(EFontDescr, &QLineEdit::textChanged, this, &TForm1::EFontDescrChange);

    connect(BtnSet, &QPushButton::clicked, this, &TForm1::BtnSetClick);
    connect(BtnReset, &QPushButton::clicked, this, &TForm1::BtnResetClick);
    connect(BtnInvert, &QPushButton::clicked, this, &TForm1::BtnInvertClick);
    connect(BtnDown, &QPushButton::clicked, this, &TForm1::BtnDownClick);
    connect(BtnUp, &QPushButton::clicked, this, &TForm1::BtnUpClick);

    // Each call places its second widget after its first, so the calls must follow the chain:
    // Clear All, Set All, "<", ">", Invert, description.
    setTabOrder(BtnReset, BtnSet);
    setTabOrder(BtnSet, BtnDown);
    setTabOrder(BtnDown, BtnUp);
    setTabOrder(BtnUp, BtnInvert);
    setTabOrder(BtnInvert, EFontDescr);
    BtnReset->setFocus();

    QStatusBar *StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(true);
    // A widget rather than showMessage(): menu hover tips would wipe a message.
    mStatusText = new QLabel(StatusBar1);
    mStatusText->setObjectName(QStringLiteral("SimplePanel"));
    StatusBar1->addWidget(mStatusText, 1);
}

// Gives spoken names to controls whose own text says little, such as "<" and ">". Columns are
// counted from 0, so Edit1 is "Byte of column 0".
void TForm1::nameForScreenReaders()
{
    for (int c = 0; c < kGlyphColumns; ++c) {
        mColumnReadouts[std::size_t(c)]->setAccessibleName(
            QStringLiteral("Byte of column %1").arg(c));
    }
    Edit6->setAccessibleName(QStringLiteral("Decimal bytes"));
    Edit7->setAccessibleName(QStringLiteral("Hexadecimal bytes"));
    EFontDescr->setAccessibleName(QStringLiteral("Font description"));
    BtnSet->setAccessibleName(QStringLiteral("Set All"));
    BtnReset->setAccessibleName(QStringLiteral("Clear All"));
    BtnInvert->setAccessibleName(QStringLiteral("Invert"));
    BtnDown->setAccessibleName(QStringLiteral("Previous position"));
    BtnUp->setAccessibleName(QStringLiteral("Next position"));
    Panel1->setAccessibleName(QStringLiteral("Glyph grid"));
}

void TForm1::buildMenu()
{
    auto addAction = [this](QMenu *menu, const char *name, const char *caption,
                            void (TForm1::*handler)()) {
        QAction *action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    // A drop-down menu is a window of its own and does not take the menu bar's font.
    auto addMenu = [this](auto *parent, const char *name, const char *caption) {
        QMenu *menu = parent->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        menu->setFont(menuBar()->font());
        return menu;
    };

    QMenu *Plik1 = addMenu(menuBar(), "Plik1", "File");
    Open1 = addAction(Plik1, "Open1", "Open", &TForm1::Open1Click);
    Saveas1 = addAction(Plik1, "Saveas1", "Save as...", &TForm1::Saveas1Click);
    QMenu *Eksportto1 = addMenu(Plik1, "Eksportto1", "Export");
    Csource1 = addAction(Eksportto1, "Csource1", "C source file", &TForm1::Button1Click);
    ASMsourcefile1 =
        addAction(Eksportto1, "ASMsourcefile1", "ASM source file", &TForm1::SpeedButton1Click);
    Plik1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Exit1 = addAction(Plik1, "Exit1", "Exit", &TForm1::Exit1Click);

    QMenu *Pomoc1 = addMenu(menuBar(), "Pomoc1", "Help");
    About1 = addAction(Pomoc1, "About1", "About", &TForm1::About1Click);
}

// The count is shown before the hook runs, so a hook that throws still leaves the status bar
// filled in.
void TForm1::FormCreate()
{
    showGlyphCount();
    if (testing::formCreateHook)
        testing::formCreateHook();
}

// A SavedFlag of 0 means unsaved work and refuses the close. closeEvent() and commitSession() both
// ask here, so the two cannot disagree.
bool TForm1::FormCloseQuery() const
{
    return mModel.SavedFlag != 0;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Refused silently while there is unsaved drawing.
    event->setAccepted(FormCloseQuery());
}

void TForm1::commitSession(QSessionManager &manager)
{
    // A log-out or shut-down gets the answer a close request would. With nothing unsaved
    // it asks for no interaction, so it never holds the session up.
    if (!FormCloseQuery())
        manager.cancel();
}

// --- the grid --------------------------------------------------------------------------------

void TForm1::showPixels()
{
    const Glyph glyph = mModel.glyph(mModel.CurrentPosition);
    mGrid->show(glyph);
    for (int c = 0; c < kGlyphColumns; ++c)
        mColumnReadouts[std::size_t(c)]->setText(qt::toQString(decimalReadout(glyph[c])));
    Edit6->setText(qt::toQString(decimalList(glyph)));
    Edit7->setText(qt::toQString(hexList(glyph)));
}

// Writes to the entry at CurrentPosition, whatever the field happens to show. The old bytes are
// passed to the conversion along with the text, so they must not be cleared beforehand.
void TForm1::storeDescription()
{
    std::string &description = mModel.Descriptions[std::size_t(mModel.CurrentPosition)];
    description = qt::toBytes(EFontDescr->text(), description);
}

// Call this before moving CurrentPosition; afterwards the text of the old glyph would land on the
// new position.
void TForm1::StoreGlyph()
{
    storeDescription();
}

// Not connected to modelChanged, so code that changes GlyphCount has to call this itself.
void TForm1::showGlyphCount()
{
    mStatusText->setText(qt::toQString(glyphCountText(mModel.GlyphCount)));
}

void TForm1::ShowGlyph()
{
    showPixels();
    mEditing->setPosition(mModel.CurrentPosition);
    Label1->setText(qt::toQString(positionText(mModel.CurrentPosition)));
    // The label has no layout to resize it, so a longer text, as from position 9 to 10, would
    // otherwise be cut off.
    Label1->adjustSize();
    // Loading a description is not an edit: the blocker keeps EFontDescrChange() from storing it
    // back and emitting modelChanged.
    const QSignalBlocker quiet(EFontDescr);
    EFontDescr->setText(qt::toQString(mModel.Descriptions[std::size_t(mModel.CurrentPosition)]));
}

void TForm1::changeGlyph(const QString &text, const Glyph &after)
{
    mEditing->changeGlyph(text, after);
    StoreGlyph();
}

// Flips one cell: the glyph's bytes are unpacked to a grid indexed by column, then row, the cell
// is inverted, and the result is packed again as one undo step.
void TForm1::P01Click(GridCell *Sender)
{
    const CellPlace place = mGrid->place(Sender);
    Grid grid = unpack(mModel.glyph(mModel.CurrentPosition));
    grid[place.column][place.row] = !grid[place.column][place.row];
    changeGlyph(QStringLiteral("Click"), pack(grid));
    mModel.SavedFlag = 0;
    // Needed although the glyph change is announced on its own, because that happens inside
    // changeGlyph(), before SavedFlag is cleared.
    emit modelChanged();
}

void TForm1::BtnSetClick()
{
    changeGlyph(QStringLiteral("Set All"), Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
}

void TForm1::BtnResetClick()
{
    changeGlyph(QStringLiteral("Clear All"), Glyph{});
}

void TForm1::BtnInvertClick()
{
    Glyph inverted = mModel.glyph(mModel.CurrentPosition);
    // The operator ~ widens the byte to int, so the cast cuts the result back to eight bits: 0x0F
    // becomes 0xF0.
    for (std::uint8_t &column : inverted)
        column = std::uint8_t(~column);
    changeGlyph(QStringLiteral("Invert"), inverted);
}

void TForm1::EFontDescrChange()
{
    // A description is one line: line breaks pasted or dropped into the field become spaces,
    // while bytes it already held (a CR read from a font file, say) stay as they are.
    const QString before = qt::toQString(mModel.Descriptions[std::size_t(mModel.CurrentPosition)]);
    const QString text = EFontDescr->text();
    int cursor = 0;
    // The stored text is compared with the field's, so this must come before storeDescription().
    // With "A" stored and "x", a line break and "y" pasted after it, the field becomes "Ax y".
    const QString joined =
        joinInsertedLineBreaks(before, text, EFontDescr->cursorPosition(), &cursor);
    if (joined != text) {
        const QSignalBlocker quiet(EFontDescr);
        EFontDescr->setText(joined);
        // setText() leaves the cursor at the end, so it is put back where the insertion left it.
        EFontDescr->setCursorPosition(cursor);
    }
    storeDescription();
    emit modelChanged();
}

// --- navigation ------------------------------------------------------------------------------

void TForm1::BtnDownClick()
{
    StoreGlyph();
    mModel.stepDown();
    ShowGlyph();
    emit modelChanged();
}

// At kLastPosition there is no step, but the description is still stored and the glyph shown
// again. A step can raise GlyphCount, hence the refreshed count.
void TForm1::BtnUpClick()
{
    StoreGlyph();
    if (mModel.CurrentPosition < kLastPosition) {
        mModel.stepUp();
        showGlyphCount();
    }
    ShowGlyph();
    emit modelChanged();
}

// --- menu ------------------------------------------------------------------------------------

void TForm1::Exit1Click()
{
    // Goes through closeEvent(), so Exit is refused just like the title bar's close button while
    // SavedFlag is 0.
    close();
}

void TForm1::About1Click()
{
    TForm4 about(this);
    about.exec();
}

// --- the font sheet --------------------------------------------------------------------------

void TForm1::goToPosition(int position)
{
    StoreGlyph();
    mModel.CurrentPosition = std::clamp(position, 0, kLastPosition);
    // The count grows but never shrinks here: with a count of 10, going to position 14 makes it
    // 15, while going to position 3 leaves it at 10.
    mModel.GlyphCount = std::max(mModel.GlyphCount, mModel.CurrentPosition + 1);
    showGlyphCount();
    ShowGlyph();
    emit modelChanged();
}

void TForm1::copyGlyph(int from, int to)
{
    if (from == to)
        return;
    // Brings the description being edited into the model first, in case the current position is
    // the one copied from.
    StoreGlyph();
    // The history tells the window and the sheet through glyphChanged.
    if (mEditing->copyGlyph(from, to)) {
        mModel.SavedFlag = 0;
        emit modelChanged();
    }
}

void TForm1::countToLastUsed()
{
    StoreGlyph();
    // Unlike goToPosition(), this can lower the count, but not below the current position: with 12
    // used glyphs and position 20 the result is 21. Storing first lets the current description
    // count as used.
    mModel.GlyphCount = std::max(usedGlyphCount(mModel), mModel.CurrentPosition + 1);
    showGlyphCount();
    emit modelChanged();
}

void TForm1::openBesideGrid(QWidget *window) const
{
    // Panel1 does two jobs: its top-level window is the one to open beside, and the panel itself
    // is the part to keep uncovered when there is no room at either side.
    openBeside(window, Panel1);
}

void TForm1::showFontSheet()
{
    // mSheet is a QPointer, so it turns null if the sheet is destroyed, and the next call builds
    // and connects a new one.
    if (!mSheet) {
        mSheet = new FontSheet(mModel, this);
        connect(this, &TForm1::modelChanged, mSheet, &FontSheet::refresh);
        connect(mSheet, &FontSheet::positionChosen, this, &TForm1::goToPosition);
        connect(mSheet, &FontSheet::copyRequested, this, &TForm1::copyGlyph);
        connect(mSheet, &FontSheet::countToLastUsedRequested, this, &TForm1::countToLastUsed);
        connect(mSheet, &FontSheet::importRequested, this,
                qOverload<const QString &, const OptionValues &>(&TForm1::importFontFile));
        connect(mSheet, &FontSheet::lcdRomRequested, this, &TForm1::newFromLcdRom);
        connect(mSheet, &FontSheet::exportRequested, this, &TForm1::exportFontFile);
        // Has to come before show(), because the placement waits for the sheet's first show event.
        openBesideGrid(mSheet);
    }
    mSheet->show();
    // A sheet that is already open may lie behind other windows, where show() alone would change
    // nothing.
    mSheet->raise();
    mSheet->activateWindow();
}
