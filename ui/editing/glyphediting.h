#pragma once

#include "core/model/glyph.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QLineEdit;
class QMenu;
class QPoint;
class QWidget;

namespace quillgrid {

class GlyphGrid;
class GlyphHistory;
class GlyphPreview;
class GridCell;
class GridStroke;
struct FontModel;

/**
 * The editing comforts of the main window's grid: undo and redo with one history per
 * position, drag painting, copying and pasting a glyph as text, shifting and flipping, and
 * the preview window. Its commands live in the grid's context menu and, where they have
 * one, on a shortcut of the main window; the description field keeps those keys for itself
 * while it has the focus.
 *
 * Every change goes into the font as a step of the history, and glyphChanged tells the window
 * to show it. Every change of pixels made here, undo and redo included, clears SavedFlag as a
 * cell click does, so that no drawing can be lost to a close.
 */
class GlyphEditing : public QObject
{
    Q_OBJECT

public:
    /// Edits the glyph at the model's current position on `grid`, with its commands in
    /// `window`; `description` is the field that keeps the commands' keys for itself.
    GlyphEditing(QWidget *window, FontModel &model, const GlyphGrid *grid, QLineEdit *description);
    ~GlyphEditing() override;

    /// Makes `after` the glyph at the current position, as one step; returns false, changing
    /// nothing, when the glyph is `after` already. SavedFlag is the caller's.
    bool changeGlyph(const QString &text, const Glyph &after);
    /// Copies the glyph and description of `from` to `to`, as one step of the history of
    /// `to`; returns false, changing nothing, when `to` holds them already. SavedFlag is the
    /// caller's.
    bool copyGlyph(int from, int to);

    /// Undo and redo now act on the history of `position`, the one on the grid.
    void setPosition(int position);
    /// Forgets the histories of all positions, as after a font was opened.
    void clearHistories();

signals:
    /// The glyph at `position` has changed in the font.
    void glyphChanged(int position);
    /// The grid's menu or its shortcut asks for the font sheet, which the window owns.
    void fontSheetRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addCommand(const char *name, const char *text, void (GlyphEditing::*handler)(),
                        const QList<QKeySequence> &shortcuts = {});
    void buildMenu();

    void undo();
    void redo();
    void copyToClipboard();
    void pasteGlyph();
    void shiftUp();
    void shiftDown();
    void shiftLeft();
    void shiftRight();
    void flipHorizontally();
    void flipVertically();
    void showPreview();
    void requestFontSheet();
    void showHelp();

    void showContextMenu(const QPoint &position);
    bool isShortcut(const QKeySequence &keys) const;

    /// A command's change: one step, unless a stroke is being painted.
    void change(const QString &text, const Glyph &after);
    void strokeStarted();
    void strokePainted(const QList<GridCell *> &cells, bool lit);
    void refreshPreview();
    Glyph currentGlyph() const;

    QWidget *mWindow;
    FontModel &mModel;
    const GlyphGrid *mGrid;
    QLineEdit *mDescription;
    GlyphHistory *mHistory;
    GridStroke *mStroke;
    int mStrokeNumber = 0;

    QMenu *mMenu = nullptr;
    QAction *mPaste = nullptr;
    QList<QAction *> mCommands;
    QPointer<GlyphPreview> mPreview;
};

} // namespace quillgrid
