#pragma once

#include "core/model/fontmodel.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QString;
class QUndoStack;

namespace quillgrid {

/// The undo histories of the font: one stack of glyph changes for each position, so that
/// undo and redo never move to another position.
class GlyphHistory : public QObject
{
    Q_OBJECT

public:
    /// Puts `glyph` at `position` on the grid and into the font.
    using Apply = std::function<void(int position, const Glyph &glyph)>;

    explicit GlyphHistory(Apply apply, QObject *parent = nullptr);
    ~GlyphHistory() override;

    /// Adds a change that has already been made as one step; a change that left the glyph
    /// as it was is not a step.
    void record(int position, const QString &text, const Glyph &before, const Glyph &after);

    bool canUndo(int position) const;
    bool canRedo(int position) const;
    void undo(int position);
    void redo(int position);

    /// Forgets every step at every position.
    void clear();

private:
    /// The stack of `position`, made on first use.
    QUndoStack &stack(int position);

    Apply mApply;
    std::array<std::unique_ptr<QUndoStack>, kGlyphPositions> mStacks;
};

} // namespace quillgrid
