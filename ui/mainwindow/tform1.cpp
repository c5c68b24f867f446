#include "ui/mainwindow/tform1.h"

#include "core/model/maker.h"
#include "core/model/texts.h"
#include "ui/appearance.h"
#include "ui/mainwindow/controls.h"
#include "ui/editing/glyphediting.h"
#include "ui/editing/gridaccessibility.h"
#include "ui/editing/gridcell.h"
#include "ui/editing/pastedtext.h"
#include "ui/mainwindow/placement.h"
#include "ui/qtcompat.h"
#include "ui/dialogs/tform4.h"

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

using namespace quillgrid;

TForm1 *Form1 = nullptr;

namespace {

QLineEdit *makeReadout(QWidget *parent, const char *name, const char *design, QRect geometry)
{
    QLineEdit *edit = controls::edit(parent, name, design, geometry);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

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
    placeFrame(this, {285, 138, 297, 498}, OuterSize::FromContent);

    buildControls();
    buildMenu();
    mEditing = new GlyphEditing(this);
    makeMainWindowAccessible(this);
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

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildControls()
{
    auto *client = new QWidget(this);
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
    Panel1->setAutoFillBackground(true);
    QPalette green = Panel1->palette();
    green.setColor(QPalette::Window, kGridLineColor);
    Panel1->setPalette(green);

    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            auto *cell = new GridCell(Panel1);
            cell->setObjectName(QStringLiteral("P%1%2").arg(c).arg(r + 1));
            cell->setGeometry(8 + 24 * c, 8 + 24 * r, 23, 23);
            connect(cell, &GridCell::clicked, this, [this, cell] { P01Click(cell); });
            mCells[std::size_t(kGlyphRows * c + r)] = cell;
        }
    }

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
    connect(EFontDescr, &QLineEdit::textChanged, this, &TForm1::EFontDescrChange);

    connect(BtnSet, &QPushButton::clicked, this, &TForm1::BtnSetClick);
    connect(BtnReset, &QPushButton::clicked, this, &TForm1::BtnResetClick);
    connect(BtnInvert, &QPushButton::clicked, this, &TForm1::BtnInvertClick);
    connect(BtnDown, &QPushButton::clicked, this, &TForm1::BtnDownClick);
    connect(BtnUp, &QPushButton::clicked, this, &TForm1::BtnUpClick);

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

void TForm1::FormCreate()
{
    mStatusText->setText(qt::toQString(glyphCountText(mModel.GlyphCount)));
    if (testing::formCreateHook)
        testing::formCreateHook();
}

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

void TForm1::setGrid(const Grid &grid)
{
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r)
            mCells[std::size_t(kGlyphRows * c + r)]->setLit(grid[c][r]);
    }
}

Grid TForm1::grid() const
{
    Grid grid{};
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r)
            grid[c][r] = mCells[std::size_t(kGlyphRows * c + r)]->isLit();
    }
    return grid;
}

void TForm1::showReadouts()
{
    const Glyph glyph = mModel.glyph(mModel.CurrentPosition);
    for (int c = 0; c < kGlyphColumns; ++c)
        mColumnReadouts[std::size_t(c)]->setText(qt::toQString(decimalReadout(glyph[c])));
    Edit6->setText(qt::toQString(decimalList(glyph)));
    Edit7->setText(qt::toQString(hexList(glyph)));
}

void TForm1::storeDescription()
{
    std::string &description = mModel.Descriptions[std::size_t(mModel.CurrentPosition)];
    description = qt::toBytes(EFontDescr->text(), description);
}

void TForm1::StoreGlyph()
{
    mModel.setGlyph(mModel.CurrentPosition, pack(grid()));
    showReadouts();
    storeDescription();
}

void TForm1::ShowGlyph()
{
    setGrid(unpack(mModel.glyph(mModel.CurrentPosition)));
    showReadouts();
    Label1->setText(qt::toQString(positionText(mModel.CurrentPosition)));
    Label1->adjustSize();
    const QSignalBlocker quiet(EFontDescr);
    EFontDescr->setText(qt::toQString(mModel.Descriptions[std::size_t(mModel.CurrentPosition)]));
}

void TForm1::P01Click(GridCell *Sender)
{
    const auto step = mEditing->step(QStringLiteral("Click"));
    Sender->setLit(!Sender->isLit());
    StoreGlyph();
    mModel.SavedFlag = 0;
}

void TForm1::BtnSetClick()
{
    const auto step = mEditing->step(QStringLiteral("Set All"));
    for (GridCell *cell : mCells)
        cell->setLit(true);
    StoreGlyph();
}

void TForm1::BtnResetClick()
{
    const auto step = mEditing->step(QStringLiteral("Clear All"));
    for (GridCell *cell : mCells)
        cell->setLit(false);
    StoreGlyph();
}

void TForm1::BtnInvertClick()
{
    const auto step = mEditing->step(QStringLiteral("Invert"));
    for (GridCell *cell : mCells)
        cell->setLit(!cell->isLit());
    StoreGlyph();
}

void TForm1::EFontDescrChange()
{
    // A description is one line: line breaks pasted or dropped into the field become spaces,
    // while bytes it already held (a CR read from a font file, say) stay as they are.
    const QString before = qt::toQString(mModel.Descriptions[std::size_t(mModel.CurrentPosition)]);
    const QString text = EFontDescr->text();
    int cursor = 0;
    const QString joined =
        joinInsertedLineBreaks(before, text, EFontDescr->cursorPosition(), &cursor);
    if (joined != text) {
        const QSignalBlocker quiet(EFontDescr);
        EFontDescr->setText(joined);
        EFontDescr->setCursorPosition(cursor);
    }
    storeDescription();
}

// --- navigation ------------------------------------------------------------------------------

void TForm1::BtnDownClick()
{
    StoreGlyph();
    mModel.stepDown();
    ShowGlyph();
}

void TForm1::BtnUpClick()
{
    StoreGlyph();
    if (mModel.CurrentPosition < kLastPosition) {
        mModel.stepUp();
        mStatusText->setText(qt::toQString(glyphCountText(mModel.GlyphCount)));
    }
    ShowGlyph();
}

// --- menu ------------------------------------------------------------------------------------

void TForm1::Exit1Click()
{
    close();
}

void TForm1::About1Click()
{
    TForm4 about(this);
    about.exec();
}
