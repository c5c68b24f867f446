#pragma once

#include "core/model/fontmodel.h"

#include <QObject>

#include <array>
#include <string>

class QString;
class QUndoGroup;
class QUndoStack;

namespace quillgrid {

/**
 * The undo histories of the font: one stack of glyph changes for each position, so that
 * undo and redo never move to another position. Its commands change the glyph in the font,
 * doing and undoing alike; whoever shows the font follows glyphChanged.
 *
 * The group's active stack is the one of the position on the grid (see setPosition), so its
 * undo and redo, and its canUndo and canRedo, are those of that position.
 */
class GlyphHistory : public QObject
{
    Q_OBJECT

public:
    explicit GlyphHistory(FontModel &model, QObject *parent = nullptr);
    ~GlyphHistory() override;

    QUndoGroup *group() const { return mGroup; }

    /// Makes the history of `position` the active one.
    void setPosition(int position);

    /// Makes `after` the glyph at the current position, as one step; returns false, changing
    /// nothing, when the glyph is `after` already.
    bool change(const QString &text, const Glyph &after);
    /// Like change(), but the changes of one `stroke` that follow each other make one step.
    bool paint(int stroke, const Glyph &after);
    /// Makes `glyph` and `description` those of `position`, which need not be the current
    /// one, as one step of its history; returns false, changing nothing, when they are so
    /// already.
    bool copy(int position, const QString &text, const Glyph &glyph,
              const std::string &description);

    /// Forgets every step at every position.
    void clear();

signals:
    /// A step has changed the glyph at `position` in the font.
    void glyphChanged(int position);

private:
    bool push(const QString &text, const Glyph &after, int stroke);
    /// The stack of `position`, made on first use.
    QUndoStack *stack(int position);

    FontModel &mModel;
    QUndoGroup *mGroup;
    std::array<QUndoStack *, kGlyphPositions> mStacks{};
};

} // namespace quillgrid
