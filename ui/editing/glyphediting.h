#pragma once

#include "core/model/glyph.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class QAction;
class QLineEdit;
class QMenu;
class QPoint;
class QWidget;
class TForm1;

namespace quillgrid {

class GlyphHistory;
class GlyphPreview;
class GridCell;
class GridStroke;

/**
 * The editing comforts of the main window's grid: undo and redo with one history per
 * position, drag painting, copying and pasting a glyph as text, shifting and flipping, and
 * the preview window. Its commands live in the grid's context menu and, where they have
 * one, on a shortcut of the main window; the description field keeps those keys for itself
 * while it has the focus.
 *
 * Every change of pixels made here, undo and redo included, clears SavedFlag as a cell click
 * does, so that no drawing can be lost to a close.
 */
class GlyphEditing : public QObject
{
    Q_OBJECT

public:
    explicit GlyphEditing(TForm1 *window);
    ~GlyphEditing() override;

    /// One change made by a handler of the main window, recorded as one undo step when the
    /// Step goes out of scope: make it before the handler touches the grid.
    class Step
    {
    public:
        Step(GlyphEditing &editing, const QString &text);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        GlyphEditing &mEditing;
        QString mText;
        int mPosition;
        Glyph mBefore;
    };

    [[nodiscard]] Step step(const QString &text) { return Step(*this, text); }

    /// Forgets the histories of all positions, as after a font was opened.
    void clearHistories();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addCommand(const char *name, const char *text, void (GlyphEditing::*handler)(),
                        const QList<QKeySequence> &shortcuts = {});
    void buildMenu();

    void undo();
    void redo();
    void copyGlyph();
    void pasteGlyph();
    void shiftUp();
    void shiftDown();
    void shiftLeft();
    void shiftRight();
    void flipHorizontally();
    void flipVertically();
    void showPreview();

    void showContextMenu(const QPoint &position);
    void updateCommandStates();
    bool isShortcut(const QKeySequence &keys) const;

    /// Puts `after` on the grid at the current position as one undo step.
    void change(const QString &text, const Glyph &after);
    /// Puts `glyph` on the grid and into the font at the current position.
    void showOnGrid(const Glyph &glyph);
    void strokeStarted();
    void strokePainted();
    void strokeFinished();
    void glyphsChanged();
    Glyph currentGlyph() const;

    TForm1 *mWindow;
    QLineEdit *mDescription;
    std::array<GridCell *, kGlyphColumns * kGlyphRows> mCells{};
    GlyphHistory *mHistory;
    GridStroke *mStroke;
    int mStrokePosition = 0;
    Glyph mStrokeBefore{};

    QMenu *mMenu = nullptr;
    QAction *mUndo = nullptr;
    QAction *mRedo = nullptr;
    QAction *mPaste = nullptr;
    QList<QAction *> mCommands;
    QPointer<GlyphPreview> mPreview;
};

} // namespace quillgrid
