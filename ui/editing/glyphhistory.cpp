#include "ui/editing/glyphhistory.h"

#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>

namespace quillgrid {

namespace {

constexpr int kStrokeCommand = 1;

/// One change of the glyph at one position, kept as the glyph before and after it.
class GlyphChange : public QUndoCommand
{
public:
    /// `stroke` is 0 for a change that is a step of its own.
    GlyphChange(GlyphHistory &history, FontModel &model, const QString &text, const Glyph &after,
                int stroke)
        : QUndoCommand(text), mHistory(history), mModel(model), mPosition(model.CurrentPosition),
          mBefore(model.glyph(mPosition)), mAfter(after), mStroke(stroke)
    {
    }

    void redo() override { put(mAfter); }
    void undo() override { put(mBefore); }

    int id() const override { return mStroke ? kStrokeCommand : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const GlyphChange *>(other);
        if (next->mStroke != mStroke || next->mPosition != mPosition)
            return false;
        mAfter = next->mAfter;
        return true;
    }

private:
    void put(const Glyph &glyph)
    {
        // Only the history of the position on the grid is ever undone or redone.
        Q_ASSERT(mPosition == mModel.CurrentPosition);
        mModel.setGlyph(mPosition, glyph);
        emit mHistory.glyphChanged(mPosition);
    }

    GlyphHistory &mHistory;
    FontModel &mModel;
    int mPosition;
    Glyph mBefore;
    Glyph mAfter;
    int mStroke;
};

} // namespace

GlyphHistory::GlyphHistory(FontModel &model, QObject *parent)
    : QObject(parent), mModel(model), mGroup(new QUndoGroup(this))
{
    setPosition(mModel.CurrentPosition);
}

GlyphHistory::~GlyphHistory() = default;

void GlyphHistory::setPosition(int position)
{
    mGroup->setActiveStack(stack(position));
}

bool GlyphHistory::change(const QString &text, const Glyph &after)
{
    return push(text, after, 0);
}

bool GlyphHistory::paint(int stroke, const Glyph &after)
{
    return push(QStringLiteral("Stroke"), after, stroke);
}

bool GlyphHistory::push(const QString &text, const Glyph &after, int stroke)
{
    const int position = mModel.CurrentPosition;
    if (mModel.glyph(position) == after)
        return false;
    stack(position)->push(new GlyphChange(*this, mModel, text, after, stroke));
    return true;
}

void GlyphHistory::clear()
{
    for (QUndoStack *stack : mStacks) {
        if (stack)
            stack->clear();
    }
}

QUndoStack *GlyphHistory::stack(int position)
{
    QUndoStack *&stack = mStacks[std::size_t(position)];
    if (!stack)
        stack = new QUndoStack(mGroup); // a stack made in a group joins it
    return stack;
}

} // namespace quillgrid
