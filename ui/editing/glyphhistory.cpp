#include "ui/editing/glyphhistory.h"

#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>

namespace quillgrid {

namespace {

constexpr int kStrokeCommand = 1;

/// One change of the glyph at one position, kept as the glyph before and after it; a copy
/// from another position brings its description along, and takes it back with the glyph.
class GlyphChange : public QUndoCommand
{
public:
    /// `stroke` is 0 for a change that is a step of its own.
    GlyphChange(GlyphHistory &history, FontModel &model, int position, const QString &text,
                const Glyph &after, int stroke)
        : QUndoCommand(text), mHistory(history), mModel(model), mPosition(position),
          mBefore(model.glyph(mPosition)), mAfter(after), mStroke(stroke)
    {
    }

    void setDescription(const std::string &after)
    {
        mHasDescription = true;
        mDescriptionBefore = mModel.Descriptions[std::size_t(mPosition)];
        mDescriptionAfter = after;
    }

    void redo() override { put(mAfter, mDescriptionAfter); }
    void undo() override { put(mBefore, mDescriptionBefore); }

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
    void put(const Glyph &glyph, const std::string &description)
    {
        mModel.setGlyph(mPosition, glyph);
        if (mHasDescription)
            mModel.Descriptions[std::size_t(mPosition)] = description;
        emit mHistory.glyphChanged(mPosition);
    }

    GlyphHistory &mHistory;
    FontModel &mModel;
    int mPosition;
    Glyph mBefore;
    Glyph mAfter;
    int mStroke;
    bool mHasDescription = false;
    std::string mDescriptionBefore;
    std::string mDescriptionAfter;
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
    stack(position)->push(new GlyphChange(*this, mModel, position, text, after, stroke));
    return true;
}

bool GlyphHistory::copy(int position, const QString &text, const Glyph &glyph,
                        const std::string &description)
{
    if (mModel.glyph(position) == glyph &&
        mModel.Descriptions[std::size_t(position)] == description)
        return false;
    auto *change = new GlyphChange(*this, mModel, position, text, glyph, 0);
    change->setDescription(description);
    // Pushed onto the stack of that position, active or not: it is undone from there.
    stack(position)->push(change);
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
