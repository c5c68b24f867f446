#include "ui/editing/glyphediting.h"

#include "core/model/glyphtext.h"
#include "core/model/glyphtransform.h"
#include "core/model/texts.h"
#include "ui/editing/glyphhistory.h"
#include "ui/editing/glyphpreview.h"
#include "ui/editing/gridcell.h"
#include "ui/editing/gridstroke.h"
#include "ui/qtcompat.h"
#include "ui/mainwindow/tform1.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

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

GlyphEditing::GlyphEditing(TForm1 *window)
    : QObject(window), mWindow(window),
      mDescription(window->findChild<QLineEdit *>(QStringLiteral("EFontDescr")))
{
    setObjectName(QStringLiteral("GlyphEditing"));
    auto *grid = window->findChild<QWidget *>(QStringLiteral("Panel1"));
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            mCells[std::size_t(kGlyphRows * c + r)] =
                grid->findChild<GridCell *>(QStringLiteral("P%1%2").arg(c).arg(r + 1));
        }
    }

    mHistory = new GlyphHistory(
        [this](int position, const Glyph &glyph) {
            // Only the history of the position on the grid is ever undone or redone.
            Q_ASSERT(position == mWindow->model().CurrentPosition);
            showOnGrid(glyph);
            mWindow->model().SavedFlag = 0;
            glyphsChanged();
        },
        this);

    mStroke = new GridStroke(grid);
    connect(mStroke, &GridStroke::started, this, &GlyphEditing::strokeStarted);
    connect(mStroke, &GridStroke::painted, this, &GlyphEditing::strokePainted);
    connect(mStroke, &GridStroke::finished, this, &GlyphEditing::strokeFinished);

    buildMenu();
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &position) { showContextMenu(grid->mapToGlobal(position)); });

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
    mUndo = addCommand("UndoGlyph", "Undo", &GlyphEditing::undo, {ctrl(Qt::Key_Z)});
    mRedo = addCommand("RedoGlyph", "Redo", &GlyphEditing::redo,
                       {ctrl(Qt::Key_Z, Qt::ShiftModifier), ctrl(Qt::Key_Y)});
    mMenu->addSeparator();
    addCommand("CopyGlyph", "Copy glyph", &GlyphEditing::copyGlyph, {ctrl(Qt::Key_C)});
    mPaste = addCommand("PasteGlyph", "Paste glyph", &GlyphEditing::pasteGlyph, {ctrl(Qt::Key_V)});
    mMenu->addSeparator();
    addCommand("ShiftUp", "Shift up", &GlyphEditing::shiftUp);
    addCommand("ShiftDown", "Shift down", &GlyphEditing::shiftDown);
    addCommand("ShiftLeft", "Shift left", &GlyphEditing::shiftLeft);
    addCommand("ShiftRight", "Shift right", &GlyphEditing::shiftRight);
    addCommand("FlipHorizontally", "Flip horizontally", &GlyphEditing::flipHorizontally);
    addCommand("FlipVertically", "Flip vertically", &GlyphEditing::flipVertically);
    mMenu->addSeparator();
    addCommand("ShowPreview", "Preview", &GlyphEditing::showPreview);

    // Disabled entries would also disable their shortcuts, which must follow the position
    // on the grid rather than the one the menu was last opened at.
    connect(mMenu, &QMenu::aboutToHide, this, [this] {
        for (QAction *action : std::as_const(mCommands))
            action->setEnabled(true);
    });
}

void GlyphEditing::showContextMenu(const QPoint &position)
{
    // A menu now would take the mouse from the stroke that the left button is painting.
    if (mStroke->isActive())
        return;
    updateCommandStates();
    mMenu->popup(position);
}

void GlyphEditing::updateCommandStates()
{
    const int position = mWindow->model().CurrentPosition;
    mUndo->setEnabled(mHistory->canUndo(position));
    mRedo->setEnabled(mHistory->canRedo(position));
    mPaste->setEnabled(clipboardGlyph().has_value());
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
    if (!mStroke->isActive())
        mHistory->undo(mWindow->model().CurrentPosition);
}

void GlyphEditing::redo()
{
    if (!mStroke->isActive())
        mHistory->redo(mWindow->model().CurrentPosition);
}

void GlyphEditing::copyGlyph()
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
        mPreview = new GlyphPreview(mWindow->model(), mWindow);
    mPreview->show();
    mPreview->raise();
    mPreview->activateWindow();
}

// --- changes ---------------------------------------------------------------------------------

void GlyphEditing::change(const QString &text, const Glyph &after)
{
    // The held button owns the grid until the stroke ends.
    if (mStroke->isActive())
        return;
    const int position = mWindow->model().CurrentPosition;
    const Glyph before = currentGlyph();
    if (after == before)
        return;
    showOnGrid(after);
    mWindow->model().SavedFlag = 0;
    mHistory->record(position, text, before, after);
    glyphsChanged();
}

void GlyphEditing::showOnGrid(const Glyph &glyph)
{
    const Grid grid = unpack(glyph);
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r)
            mCells[std::size_t(kGlyphRows * c + r)]->setLit(grid[c][r]);
    }
    mWindow->StoreGlyph();
}

void GlyphEditing::strokeStarted()
{
    mStrokePosition = mWindow->model().CurrentPosition;
    mStrokeBefore = currentGlyph();
}

void GlyphEditing::strokePainted()
{
    mWindow->StoreGlyph();
    mWindow->model().SavedFlag = 0;
    glyphsChanged();
}

void GlyphEditing::strokeFinished()
{
    mHistory->record(mStrokePosition, QStringLiteral("Stroke"), mStrokeBefore,
                     mWindow->model().glyph(mStrokePosition));
}

void GlyphEditing::clearHistories()
{
    mHistory->clear();
    glyphsChanged();
}

void GlyphEditing::glyphsChanged()
{
    if (mPreview)
        mPreview->refresh();
}

Glyph GlyphEditing::currentGlyph() const
{
    return mWindow->model().glyph(mWindow->model().CurrentPosition);
}

// --- steps of the main window's handlers -----------------------------------------------------

GlyphEditing::Step::Step(GlyphEditing &editing, const QString &text)
    : mEditing(editing), mText(text), mPosition(editing.mWindow->model().CurrentPosition),
      mBefore(editing.currentGlyph())
{
}

GlyphEditing::Step::~Step()
{
    const Glyph after = mEditing.mWindow->model().glyph(mPosition);
    mEditing.mHistory->record(mPosition, mText, mBefore, after);
    if (after != mBefore)
        mEditing.glyphsChanged();
}

} // namespace quillgrid
