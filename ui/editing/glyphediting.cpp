#include "ui/editing/glyphediting.h"

#include "core/model/fontmodel.h"
#include "core/model/glyphtext.h"
#include "core/model/glyphtransform.h"
#include "core/model/texts.h"
#include "ui/editing/glyphgrid.h"
#include "ui/editing/glyphhistory.h"
#include "ui/editing/glyphpreview.h"
#include "ui/editing/gridcell.h"
#include "ui/editing/gridkeyboard.h"
#include "ui/editing/gridstroke.h"
#include "ui/help/helpwindow.h"
#include "ui/qtcompat.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QUndoGroup>

#include <utility>

namespace quillgrid {

namespace {

/// The glyph the clipboard's text holds; a text too long to be one is not even converted.
std::optional<Glyph> clipboardGlyph()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (std::size_t(text.size()) > kGlyphTextLimit)
        return std::nullopt;
    return parseGlyphText(qt::toBytes(text));
}

} // namespace

GlyphEditing::GlyphEditing(QWidget *window, FontModel &model, const GlyphGrid *grid,
                           QLineEdit *description)
    : QObject(window), mWindow(window), mModel(model), mGrid(grid), mDescription(description)
{
    setObjectName(QStringLiteral("GlyphEditing"));

    mHistory = new GlyphHistory(mModel, this);
    connect(mHistory, &GlyphHistory::glyphChanged, this, [this](int position) {
        refreshPreview();
        emit glyphChanged(position);
    });

    new GridKeyboard(window, grid);
    mStroke = new GridStroke(*grid);
    connect(mStroke, &GridStroke::started, this, &GlyphEditing::strokeStarted);
    connect(mStroke, &GridStroke::painted, this, &GlyphEditing::strokePainted);

    buildMenu();
    QWidget *frame = grid->frame();
    frame->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(frame, &QWidget::customContextMenuRequested, this,
            [this, frame](const QPoint &at) { showContextMenu(frame->mapToGlobal(at)); });

    // The field's own undo, redo, copy and paste win over the window's shortcuts. QLineEdit
    // claims only the keys of the desktop's own bindings, and which those are differs.
    mDescription->installEventFilter(this);
}

GlyphEditing::~GlyphEditing() = default;

QAction *GlyphEditing::addCommand(const char *name, const char *text,
                                  void (GlyphEditing::*handler)(),
                                  const QList<QKeySequence> &shortcuts)
{
    auto *action = new QAction(QString::fromLatin1(text), this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    if (!shortcuts.isEmpty()) {
        action->setShortcuts(shortcuts);
        // Shortcuts of a window-level action work wherever the focus is in the window.
        mWindow->addAction(action);
    }
    mMenu->addAction(action);
    mCommands << action;
    return action;
}

void GlyphEditing::buildMenu()
{
    mMenu = new QMenu(mWindow);
    mMenu->setObjectName(QStringLiteral("GridMenu"));
    const auto ctrl = [](Qt::Key key, Qt::KeyboardModifiers more = {}) {
        return QKeySequence(Qt::ControlModifier | more | key);
    };
    QAction *undo = addCommand("UndoGlyph", "Undo", &GlyphEditing::undo, {ctrl(Qt::Key_Z)});
    QAction *redo = addCommand("RedoGlyph", "Redo", &GlyphEditing::redo,
                               {ctrl(Qt::Key_Z, Qt::ShiftModifier), ctrl(Qt::Key_Y)});
    mMenu->addSeparator();
    addCommand("CopyGlyph", "Copy glyph", &GlyphEditing::copyToClipboard, {ctrl(Qt::Key_C)});
    mPaste = addCommand("PasteGlyph", "Paste glyph", &GlyphEditing::pasteGlyph, {ctrl(Qt::Key_V)});
    mMenu->addSeparator();
    addCommand("ShiftUp", "Shift up", &GlyphEditing::shiftUp);
    addCommand("ShiftDown", "Shift down", &GlyphEditing::shiftDown);
    addCommand("ShiftLeft", "Shift left", &GlyphEditing::shiftLeft);
    addCommand("ShiftRight", "Shift right", &GlyphEditing::shiftRight);
    addCommand("FlipHorizontally", "Flip horizontally", &GlyphEditing::flipHorizontally);
    addCommand("FlipVertically", "Flip vertically", &GlyphEditing::flipVertically);
    mMenu->addSeparator();
    QAction *preview = addCommand("ShowPreview", "Preview", &GlyphEditing::showPreview);
    QAction *sheet = addCommand("ShowFontSheet", "&Font sheet", &GlyphEditing::requestFontSheet);
    mMenu->addSeparator();
    QAction *help = addCommand("ShowHelp", "Help", &GlyphEditing::showHelp);
    // Not among the keys the description field keeps for itself: it has no use for them.
    const std::pair<QAction *, QKeySequence> windowKeys[] = {
        {preview, ctrl(Qt::Key_P, Qt::ShiftModifier)},
        {sheet, ctrl(Qt::Key_F, Qt::ShiftModifier)},
        {help, QKeySequence(Qt::Key_F1)}};
    for (const auto &[action, keys] : windowKeys) {
        mCommands.removeOne(action);
        action->setShortcut(keys);
        mWindow->addAction(action);
    }
    // A context menu hides shortcuts on some desktops; this one is where they are learnt.
    for (QAction *action : mMenu->actions())
        action->setShortcutVisibleInContextMenu(true);

    // Undo and redo follow the history of the position on the grid, the group's active stack.
    const QUndoGroup *group = mHistory->group();
    undo->setEnabled(group->canUndo());
    redo->setEnabled(group->canRedo());
    connect(group, &QUndoGroup::canUndoChanged, undo, &QAction::setEnabled);
    connect(group, &QUndoGroup::canRedoChanged, redo, &QAction::setEnabled);

    // The clipboard is only looked at for the open menu: a disabled entry would also disable
    // its shortcut, which must take whatever the clipboard holds when it is pressed.
    connect(mMenu, &QMenu::aboutToHide, this, [this] { mPaste->setEnabled(true); });
}

void GlyphEditing::showContextMenu(const QPoint &position)
{
    // A menu now would take the mouse from the stroke that the left button is painting.
    if (mStroke->isActive())
        return;
    mPaste->setEnabled(clipboardGlyph().has_value());
    mMenu->popup(position);
}

bool GlyphEditing::isShortcut(const QKeySequence &keys) const
{
    for (const QAction *action : mCommands) {
        if (action->shortcuts().contains(keys))
            return true;
    }
    return false;
}

bool GlyphEditing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mDescription && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isShortcut(QKeySequence(key->keyCombination()))) {
            // Accepted, the keys reach the field as a key press instead of a shortcut.
            event->accept();
            return true;
        }
    }
    return false;
}

// --- commands --------------------------------------------------------------------------------

void GlyphEditing::undo()
{
    QUndoGroup *group = mHistory->group();
    if (mStroke->isActive() || !group->canUndo())
        return;
    group->undo();
    mModel.SavedFlag = 0;
}

void GlyphEditing::redo()
{
    QUndoGroup *group = mHistory->group();
    if (mStroke->isActive() || !group->canRedo())
        return;
    group->redo();
    mModel.SavedFlag = 0;
}

void GlyphEditing::copyToClipboard()
{
    QGuiApplication::clipboard()->setText(qt::toQString(hexList(currentGlyph())));
}

void GlyphEditing::pasteGlyph()
{
    // Text that is no glyph changes nothing and says nothing.
    if (const auto glyph = clipboardGlyph())
        change(QStringLiteral("Paste glyph"), *glyph);
}

void GlyphEditing::shiftUp()
{
    change(QStringLiteral("Shift up"), quillgrid::shiftUp(currentGlyph()));
}

void GlyphEditing::shiftDown()
{
    change(QStringLiteral("Shift down"), quillgrid::shiftDown(currentGlyph()));
}

void GlyphEditing::shiftLeft()
{
    change(QStringLiteral("Shift left"), quillgrid::shiftLeft(currentGlyph()));
}

void GlyphEditing::shiftRight()
{
    change(QStringLiteral("Shift right"), quillgrid::shiftRight(currentGlyph()));
}

void GlyphEditing::flipHorizontally()
{
    change(QStringLiteral("Flip horizontally"), quillgrid::flipHorizontally(currentGlyph()));
}

void GlyphEditing::flipVertically()
{
    change(QStringLiteral("Flip vertically"), quillgrid::flipVertically(currentGlyph()));
}

void GlyphEditing::showPreview()
{
    if (!mPreview)
        mPreview = new GlyphPreview(mModel, mWindow);
    mPreview->show();
    mPreview->raise();
    mPreview->activateWindow();
}

void GlyphEditing::showHelp()
{
    HelpWindow::showFrom(mWindow);
}

void GlyphEditing::requestFontSheet()
{
    emit fontSheetRequested();
}

// --- changes ---------------------------------------------------------------------------------

bool GlyphEditing::changeGlyph(const QString &text, const Glyph &after)
{
    return mHistory->change(text, after);
}

bool GlyphEditing::copyGlyph(int from, int to)
{
    return mHistory->copy(to, QStringLiteral("Copy from %1").arg(from), mModel.glyph(from),
                          mModel.Descriptions[std::size_t(from)]);
}

void GlyphEditing::change(const QString &text, const Glyph &after)
{
    // The held button owns the grid until the stroke ends.
    if (mStroke->isActive())
        return;
    if (changeGlyph(text, after))
        mModel.SavedFlag = 0;
}

void GlyphEditing::strokeStarted()
{
    ++mStrokeNumber;
}

void GlyphEditing::strokePainted(const QList<GridCell *> &cells, bool lit)
{
    Grid grid = unpack(currentGlyph());
    for (const GridCell *cell : cells) {
        const CellPlace place = mGrid->place(cell);
        grid[place.column][place.row] = lit;
    }
    if (mHistory->paint(mStrokeNumber, pack(grid)))
        mModel.SavedFlag = 0;
}

void GlyphEditing::setPosition(int position)
{
    mHistory->setPosition(position);
}

void GlyphEditing::clearHistories()
{
    mHistory->clear();
    refreshPreview();
}

void GlyphEditing::refreshPreview()
{
    if (mPreview)
        mPreview->refresh();
}

Glyph GlyphEditing::currentGlyph() const
{
    return mModel.glyph(mModel.CurrentPosition);
}

} // namespace quillgrid
