#include "ui/editing/glyphhistory.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace quillgrid {

namespace {

/// One change of the glyph at one position, kept as the glyph before and after it.
class GlyphChange : public QUndoCommand
{
public:
    GlyphChange(const GlyphHistory::Apply &apply, int position, const QString &text,
                const Glyph &before, const Glyph &after)
        : QUndoCommand(text), mApply(apply), mPosition(position), mBefore(before), mAfter(after)
    {
    }

    void undo() override { mApply(mPosition, mBefore); }

    void redo() override
    {
        // The change was made before it was recorded; only a later redo makes it again.
        if (mDone) {
            mApply(mPosition, mAfter);
            return;
        }
        mDone = true;
    }

private:
    const GlyphHistory::Apply &mApply;
    int mPosition;
    Glyph mBefore;
    Glyph mAfter;
    bool mDone = false;
};

} // namespace

GlyphHistory::GlyphHistory(Apply apply, QObject *parent) : QObject(parent), mApply(std::move(apply))
{
}

GlyphHistory::~GlyphHistory() = default;

void GlyphHistory::record(int position, const QString &text, const Glyph &before,
                          const Glyph &after)
{
    if (before != after)
        stack(position).push(new GlyphChange(mApply, position, text, before, after));
}

bool GlyphHistory::canUndo(int position) const
{
    const auto &stack = mStacks[std::size_t(position)];
    return stack && stack->canUndo();
}

bool GlyphHistory::canRedo(int position) const
{
    const auto &stack = mStacks[std::size_t(position)];
    return stack && stack->canRedo();
}

void GlyphHistory::undo(int position)
{
    if (canUndo(position))
        stack(position).undo();
}

void GlyphHistory::redo(int position)
{
    if (canRedo(position))
        stack(position).redo();
}

void GlyphHistory::clear()
{
    for (auto &stack : mStacks)
        stack.reset();
}

QUndoStack &GlyphHistory::stack(int position)
{
    auto &stack = mStacks[std::size_t(position)];
    if (!stack)
        stack = std::make_unique<QUndoStack>();
    return *stack;
}

} // namespace quillgrid
