#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/fontformat.h"
#include "ui/sheet/formatdialog.h"

#include <QMainWindow>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace quillgrid {

struct FontModel;

/**
 * All 256 positions of the font in a 16 x 16 table, row r and column c holding position
 * 16r + c, with hexadecimal headers. Positions counted for export (below GlyphCount) stand on
 * white, the others on gray; the current position is outlined in the grid's green.
 *
 * It changes nothing itself: a click, or Enter on the keyboard cursor, asks for a position,
 * and a drag from one position to another asks for a copy. The arrow keys, Home and End
 * (within the row; with Ctrl, positions 0 and 255) and Page Up and Down (the top and bottom
 * rows) move the keyboard cursor, a dotted frame that follows the current position.
 */
class SheetTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kScale = 3;
    static constexpr int kCellWidth = kGlyphColumns * kScale + 8;
    static constexpr int kCellHeight = kGlyphRows * kScale + 8;
    static constexpr int kRowHeaderWidth = 28;
    static constexpr int kColumnHeaderHeight = 20;

    SheetTable(const FontModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    /// The middle of the cell of `position`, in the table's coordinates.
    static QPoint centreOf(int position);
    /// The position whose cell holds `point`, or -1.
    static int positionAt(const QPoint &point);

    int cursorPosition() const { return mCursor; }

    /// Draws the font again; the keyboard cursor goes to the current position if that moved.
    void refresh();

signals:
    void positionChosen(int position);
    void copyRequested(int from, int to);
    /// The keyboard cursor went to `position`.
    void cursorMoved(int position);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static QRect cellRect(int position);
    void moveCursor(int position);
    void endDrag();

    const FontModel &mModel;
    int mCurrent = 0;
    int mCursor = 0;
    int mPressed = -1;
    QPoint mPressPoint;
    bool mDragging = false;
    int mDropTarget = -1;
};

/**
 * The font sheet: a window beside the main window with the whole font in a SheetTable and
 * the menu "Font": Import..., New from LCD ROM (A00 or A02), Export... and Count to last used.
 * It is owned by the main
 * window, closes with it, and asks it for every change through its signals. Import... and
 * Export... start from the file, format and options of the last import or export, kept in the
 * settings file for the next run too.
 *
 * It opens as large as the table, and scrolls it where the screen is smaller: then it takes
 * the screen's height (or width) and keeps the keyboard cursor in sight.
 */
class FontSheet : public QMainWindow
{
    Q_OBJECT

public:
    FontSheet(const FontModel &model, QWidget *mainWindow);

    SheetTable *table() const { return mTable; }

    /// Shows the font as it is now.
    void refresh();

signals:
    void positionChosen(int position);
    void copyRequested(int from, int to);
    void countToLastUsedRequested();
    void importRequested(const QString &path, const OptionValues &options);
    void lcdRomRequested(quillgrid::LcdRom rom);
    void exportRequested(const QString &path, const FontFormat &format,
                         const OptionValues &options);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void importFont();
    void exportFont();
    /// Runs `dialog` from the last choice of its use, and keeps the new one if it is accepted.
    bool runFromLastChoice(FormatDialog &dialog);
    /// As large as the table where the screen of `mainWindow` has room, else as large as it.
    void fitToScreen(const QWidget *mainWindow);

    QScrollArea *mScroll;
    SheetTable *mTable;
    std::optional<FileChoice> mLastImport;
    std::optional<FileChoice> mLastExport;
};

} // namespace quillgrid
