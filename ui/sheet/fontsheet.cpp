/*
 * Draws the font as a table, turns mouse and keyboard input on it into requests, and wraps it in a
 * window with a menu. The font is only read here, through a reference that must outlive the table,
 * and nothing watches it: whoever changes it has to call refresh() afterwards. Requests travel
 * outward as signals, from the table through the window, or from the menu, where import and export
 * first run a dialog. The last choice of each dialog is held in the window and backed by the
 * settings file.
 */
#include "ui/sheet/fontsheet.h"

#include "core/model/fontmodel.h"
#include "ui/appearance.h"
#include "ui/help/helpwindow.h"
#include "ui/qtcompat.h"
#include "ui/sheet/dialogmemory.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolTip>

namespace quillgrid {

namespace {

constexpr int kSide = 16; // positions in a row, and rows

const QColor kCountedBackground{255, 255, 255};
const QColor kBeyondBackground{200, 200, 200};
const QColor kBeyondLitColor{110, 110, 110};
const QColor kCellLineColor{160, 160, 160};

} // namespace

// --- the table -------------------------------------------------------------------------------

SheetTable::SheetTable(const FontModel &model, QWidget *parent)
    : QWidget(parent), mModel(model), mCurrent(model.CurrentPosition),
      mCursor(model.CurrentPosition)
{
    setObjectName(QStringLiteral("SheetTable"));
    setAccessibleName(QStringLiteral("Font positions"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, which is all a drag needs.
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SheetTable::sizeHint() const
{
    // The extra pixel holds the closing grid line, which paintEvent draws just past the last
    // column and row.
    return {kRowHeaderWidth + kSide * kCellWidth + 1,
            kColumnHeaderHeight + kSide * kCellHeight + 1};
}

// Position 35, for example, lies in column 3 (35 % 16) of row 2 (35 / 16).
QRect SheetTable::cellRect(int position)
{
    return {kRowHeaderWidth + (position % kSide) * kCellWidth,
            kColumnHeaderHeight + (position / kSide) * kCellHeight, kCellWidth, kCellHeight};
}

QPoint SheetTable::centreOf(int position)
{
    return cellRect(position).center();
}

int SheetTable::positionAt(const QPoint &point)
{
    const int x = point.x() - kRowHeaderWidth;
    const int y = point.y() - kColumnHeaderHeight;
    // Tested before dividing, because integer division rounds toward zero: a point 3 pixels inside
    // a header would otherwise land in column or row 0.
    if (x < 0 || y < 0)
        return -1;
    const int column = x / kCellWidth;
    const int row = y / kCellHeight;
    // Without the column test, a point right of the table would pass for a cell of the next row:
    // row 2, column 16 would give 48, which is row 3, column 0.
    if (column >= kSide || row >= kSide)
        return -1;
    return row * kSide + column;
}

void SheetTable::refresh()
{
    // mCurrent is the model's position as last seen here. Comparing against it lets a refresh for
    // another reason, such as an edited glyph, leave the keyboard cursor where the user took it.
    if (mModel.CurrentPosition != mCurrent) {
        mCurrent = mModel.CurrentPosition;
        moveCursor(mCurrent);
    }
    update();
}

// The signal goes out even when the cursor stays put, so an arrow key pressed at an edge still
// scrolls a cell that was out of sight back into view.
void SheetTable::moveCursor(int position)
{
    mCursor = std::clamp(position, 0, kLastPosition);
    update();
    emit cursorMoved(mCursor);
}

void SheetTable::paintEvent(QPaintEvent *)
{
    // Painted from back to front: headers, cells with their glyphs, grid lines, then the frames.
    // Each step may cover the one before, so the order matters.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());

    painter.setPen(palette().windowText().color());
    for (int i = 0; i < kSide; ++i) {
        const QString digit = QString::number(i, 16).toUpper();
        painter.drawText(
            QRect(kRowHeaderWidth + i * kCellWidth, 0, kCellWidth, kColumnHeaderHeight),
            Qt::AlignCenter, digit);
        // The row's digit followed by 0 is the row's first position in hexadecimal: row 10 reads
        // A0, which is 160.
        painter.drawText(
            QRect(0, kColumnHeaderHeight + i * kCellHeight, kRowHeaderWidth - 4, kCellHeight),
            Qt::AlignRight | Qt::AlignVCenter, digit + QLatin1Char('0'));
    }

    const int glyphWidth = kGlyphColumns * kScale;
    const int glyphHeight = kGlyphRows * kScale;
    for (int position = 0; position < kGlyphPositions; ++position) {
        const QRect cell = cellRect(position);
        const bool counted = position < mModel.GlyphCount;
        painter.fillRect(cell, counted ? kCountedBackground : kBeyondBackground);
        // A cell is 8 pixels larger each way than the scaled glyph, so the glyph starts 4 pixels
        // in from the cell's corner.
        const QPoint origin =
            cell.topLeft() + QPoint((kCellWidth - glyphWidth) / 2, (kCellHeight - glyphHeight) / 2);
        const Glyph glyph = mModel.glyph(position);
        for (int c = 0; c < kGlyphColumns; ++c) {
            for (int r = 0; r < kGlyphRows; ++r) {
                if (isLit(glyph, c, r)) {
                    painter.fillRect(origin.x() + c * kScale, origin.y() + r * kScale, kScale,
                                     kScale, counted ? kLitColor : kBeyondLitColor);
                }
            }
        }
    }

    painter.setPen(kCellLineColor);
    // Runs to kSide inclusive, as 16 cells need 17 lines. The lines come after the cells, whose
    // backgrounds would paint over them.
    for (int i = 0; i <= kSide; ++i) {
        painter.drawLine(kRowHeaderWidth + i * kCellWidth, kColumnHeaderHeight,
                         kRowHeaderWidth + i * kCellWidth,
                         kColumnHeaderHeight + kSide * kCellHeight);
        painter.drawLine(kRowHeaderWidth, kColumnHeaderHeight + i * kCellHeight,
                         kRowHeaderWidth + kSide * kCellWidth,
                         kColumnHeaderHeight + i * kCellHeight);
    }

    // The starting cell gets no drop frame, because releasing there copies nothing.
    if (mDragging && mDropTarget >= 0 && mDropTarget != mPressed) {
        painter.setPen(QPen(palette().highlight().color(), 2, Qt::DashLine));
        painter.drawRect(cellRect(mDropTarget).adjusted(2, 2, -2, -2));
    }
    painter.setPen(QPen(kGridLineColor, 3));
    painter.drawRect(cellRect(mCurrent).adjusted(1, 1, -1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(palette().windowText().color(), 1, Qt::DotLine));
        // Lies inside the 3-pixel outline of the current position, so both show when they share a
        // cell. drawRect puts the right and bottom edges one pixel beyond the rectangle's own, so
        // 4 there matches 3 at the left and top.
        painter.drawRect(cellRect(mCursor).adjusted(3, 3, -4, -4));
    }
}

bool SheetTable::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int position = positionAt(help->pos());
        // The check for -1 has to come before the lookup: over the headers there is no position to
        // index with.
        const QString description =
            position < 0 ? QString() : qt::toQString(mModel.Descriptions[std::size_t(position)]);
        if (description.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Given the cell's rectangle, Qt takes the tip down as soon as the mouse leaves that
            // cell, so it does not linger over a neighbour it does not describe.
            QToolTip::showText(help->globalPos(), description, this, cellRect(position));
        }
        return true;
    }
    return QWidget::event(event);
}

// Keys move only the cursor; the current position changes only if the receiver of positionChosen
// acts on Enter. Arrows stop at the edges instead of wrapping: Right at position 15 stays at 15.
// From position 35, Home goes to 32, End to 47, Page Up to 3 and Page Down to 243.
void SheetTable::keyPressEvent(QKeyEvent *event)
{
    const int column = mCursor % kSide;
    const int row = mCursor / kSide;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        moveCursor(column > 0 ? mCursor - 1 : mCursor);
        break;
    case Qt::Key_Right:
        moveCursor(column < kSide - 1 ? mCursor + 1 : mCursor);
        break;
    case Qt::Key_Up:
        moveCursor(row > 0 ? mCursor - kSide : mCursor);
        break;
    case Qt::Key_Down:
        moveCursor(row < kSide - 1 ? mCursor + kSide : mCursor);
        break;
    case Qt::Key_Home:
        moveCursor(ctrl ? 0 : row * kSide);
        break;
    case Qt::Key_End:
        moveCursor(ctrl ? kLastPosition : row * kSide + kSide - 1);
        break;
    case Qt::Key_PageUp:
        moveCursor(column);
        break;
    case Qt::Key_PageDown:
        moveCursor((kSide - 1) * kSide + column);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit positionChosen(mCursor);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Only notes where the press began; the moves and the release decide whether it was a click or a
// drag. A press on a header stores -1, which makes both later handlers pass it over.
void SheetTable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    mPressed = positionAt(event->position().toPoint());
    mPressPoint = event->position().toPoint();
    mDragging = false;
}

void SheetTable::mouseMoveEvent(QMouseEvent *event)
{
    if (mPressed < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // The distance keeps a slightly unsteady click from becoming a copy. Once begun, a drag stays
    // a drag even if the mouse returns to its start, so it can be called off by releasing there.
    if (!mDragging &&
        (point - mPressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        mDragging = true;
        setCursor(Qt::DragCopyCursor);
    }
    if (mDragging) {
        // Outside the cells this becomes -1, which takes the drop frame away.
        mDropTarget = positionAt(point);
        update();
    }
}

void SheetTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || mPressed < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Copied out first, because endDrag() clears these fields. It runs before either signal goes
    // out, so a slot that repaints the table or takes its focus finds no drag under way.
    const int from = mPressed;
    const int to = positionAt(event->position().toPoint());
    const bool dragged = mDragging;
    endDrag();
    if (to < 0)
        return;
    if (dragged) {
        if (to != from)
            emit copyRequested(from, to);
    } else if (to == from) {
        // A click counts only when pressed and released on the same cell; a short slip onto a
        // neighbour does nothing. The keyboard cursor is not moved here but follows in refresh()
        // once the model's position has changed.
        emit positionChosen(to);
    }
}

void SheetTable::endDrag()
{
    // With no pressed position, further moves of a button still held are ignored until the next
    // press.
    mPressed = -1;
    mDragging = false;
    mDropTarget = -1;
    unsetCursor();
    update();
}

void SheetTable::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The dotted cursor frame is drawn only with the focus, so gaining it calls for a repaint.
    update();
}

void SheetTable::focusOutEvent(QFocusEvent *event)
{
    // A drag that lost its button to another window ends without a copy.
    endDrag();
    QWidget::focusOutEvent(event);
}

// --- the window ------------------------------------------------------------------------------

FontSheet::FontSheet(const FontModel &model, QWidget *mainWindow)
    : QMainWindow(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("FontSheet"));
    setWindowTitle(QStringLiteral("Font"));
    addHelpKey(this);

    mTable = new SheetTable(model, this);
    mScroll = new QScrollArea(this);
    mScroll->setObjectName(QStringLiteral("SheetScroll"));
    mScroll->setFrameShape(QFrame::NoFrame);
    // A focused scroll area would use the arrow keys for scrolling; the table needs them for its
    // cursor.
    mScroll->setFocusPolicy(Qt::NoFocus);
    mScroll->setWidget(mTable);
    setCentralWidget(mScroll);
    connect(mTable, &SheetTable::positionChosen, this, &FontSheet::positionChosen);
    connect(mTable, &SheetTable::copyRequested, this, &FontSheet::copyRequested);
    // The margins of half a cell and 2 pixels around the centre bring the whole cell into view,
    // frame included, not just its middle.
    connect(mTable, &SheetTable::cursorMoved, this, [this](int position) {
        const QPoint centre = SheetTable::centreOf(position);
        mScroll->ensureVisible(centre.x(), centre.y(), SheetTable::kCellWidth / 2 + 2,
                               SheetTable::kCellHeight / 2 + 2);
    });

    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Font"));
    menu->setObjectName(QStringLiteral("FontMenu"));
    QAction *importAction =
        menu->addAction(QStringLiteral("&Import..."), this, &FontSheet::importFont);
    importAction->setObjectName(QStringLiteral("ImportFont"));
    importAction->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_I));
    importAction->setToolTip(QStringLiteral(
        "Replaces the font with one read from a file of any format Quillgrid reads."));
    QMenu *romMenu = menu->addMenu(QStringLiteral("&New from LCD ROM"));
    romMenu->setObjectName(QStringLiteral("NewFromLcdRom"));
    romMenu->menuAction()->setToolTip(
        QStringLiteral("Replaces the font with a character ROM of HD44780 LCD modules."));
    const struct
    {
        LcdRom rom;
        const char *title;
        const char *objectName;
        const char *toolTip;
    } roms[] = {
        {LcdRom::A00, "A0&0: English and Japanese", "NewFromLcdRomA00",
         "Replaces the font with ROM A00: ASCII, Japanese katakana and symbols."},
        {LcdRom::A02, "A0&2: English and European", "NewFromLcdRomA02",
         "Replaces the font with ROM A02: ASCII, European letters and symbols."},
    };
    for (const auto &rom : roms) {
        // The ROM is captured by value, since the array and the loop variable are gone by the time
        // the entry is chosen.
        QAction *action = romMenu->addAction(QString::fromLatin1(rom.title), this,
                                             [this, rom = rom.rom] { emit lcdRomRequested(rom); });
        action->setObjectName(QString::fromLatin1(rom.objectName));
        action->setToolTip(QString::fromLatin1(rom.toolTip));
    }
    QAction *exportAction =
        menu->addAction(QStringLiteral("&Export..."), this, &FontSheet::exportFont);
    exportAction->setObjectName(QStringLiteral("ExportFont"));
    exportAction->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_E));
    exportAction->setToolTip(QStringLiteral(
        "Writes the font to a file in any format Quillgrid writes, with that format's options."));
    menu->addSeparator();
    QAction *count = menu->addAction(QStringLiteral("&Count to last used"), this,
                                     &FontSheet::countToLastUsedRequested);
    count->setObjectName(QStringLiteral("CountToLastUsed"));
    count->setToolTip(QStringLiteral(
        "Sets \"Number of fonts\" to the last position with a lit pixel or a description."));
    // A menu shows its entries' tips only when told to.
    menu->setToolTipsVisible(true);
    romMenu->setToolTipsVisible(true);

    // Closing the main window ends the program; the sheet must not stay behind meanwhile.
    mainWindow->installEventFilter(this);
    mTable->setFocus();
    // Comes last because it measures the menu bar and the table, which must have their contents by
    // now.
    fitToScreen(mainWindow);
}

void FontSheet::fitToScreen(const QWidget *mainWindow)
{
    // The sheet's frame is not known before it is shown; the main window's is the same.
    const QSize frame = mainWindow->frameGeometry().size() - mainWindow->size();
    const int menu = menuBar()->sizeHint().height();
    const QSize room = mainWindow->screen()->availableSize() - frame - QSize(0, menu);
    const QSize table = mTable->sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mScroll);
    // The scroll bar of a table taller than the screen takes room across.
    const bool tall = table.height() > room.height();
    // Height is settled first, as a vertical bar adds to the width needed. With a 14-pixel bar, a
    // table of 500 by 600 in a room of 1000 by 550 is tall but not wide: the view is 514 by 600,
    // and the window opens at 514 by 550 plus the menu's height.
    const bool wide = table.width() + (tall ? bar : 0) > room.width();
    const QSize view(table.width() + (tall ? bar : 0), table.height() + (wide ? bar : 0));
    // Never larger than the table and its scroll bars: where the screen has room, the sheet is
    // the table's size, and no larger.
    mScroll->setMaximumSize(view);
    resize(view.boundedTo(room) + QSize(0, menu));
}

void FontSheet::refresh()
{
    mTable->refresh();
}

bool FontSheet::eventFilter(QObject *watched, QEvent *event)
{
    // A spontaneous hide is a minimize; only a real close takes the sheet along.
    if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    // The filter only observes; the main window still gets its own events.
    return false;
}

bool FontSheet::runFromLastChoice(FormatDialog &dialog)
{
    // A reference to the member, so the assignments below are kept for the next run of the same
    // kind of dialog. The settings file is consulted only while the member is empty; after that
    // the choice in memory counts.
    std::optional<FileChoice> &last =
        dialog.use() == FormatDialog::Import ? mLastImport : mLastExport;
    if (!last)
        last = rememberedChoice(dialog.use());
    if (last)
        dialog.restore(*last);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only on acceptance, so cancelling leaves the earlier choice alone. It is stored
    // before the import or export is requested, so one that then fails is offered again next time.
    last = dialog.choice();
    rememberChoice(dialog.use(), *last);
    return true;
}

void FontSheet::importFont()
{
    FormatDialog dialog(FormatDialog::Import, this);
    if (runFromLastChoice(dialog))
        emit importRequested(dialog.path(), dialog.values());
}

void FontSheet::exportFont()
{
    FormatDialog dialog(FormatDialog::Export, this);
    // The format is dereferenced unchecked: an accepted export dialog must have one.
    if (runFromLastChoice(dialog))
        emit exportRequested(dialog.path(), *dialog.format(), dialog.values());
}

} // namespace quillgrid
