/*
 * Shows the code generated for one LCD screen, to be copied or saved. setScreen() stores the ROM
 * and the text, then refresh() runs lcdCode() on them, the model and the chosen kind, and shows
 * either the code or the reason there is none. Choosing another kind runs refresh() again. copy()
 * and save() take mCode, the result of the last refresh(), so a change to the model reaches them
 * only after another one.
 */
#include "ui/editing/lcdcodewindow.h"

#include "core/formats/characterlcd/cgramplan.h"
#include "core/formats/characterlcd/lcdcode.h"
#include "core/formats/charsetoption.h"
#include "ui/errorbox.h"
#include "ui/help/helpwindow.h"
#include "ui/mainwindow/savefile.h"
#include "ui/qtcompat.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sstream>

namespace quillgrid {

namespace {

/// The code for `screen`, or why there is none.
Result<std::string> lcdCode(const FontModel &model, LcdRom rom, const std::string &screen,
                            const std::string &kindName)
{
    const Result<LcdCodeKind> kind = lcdCodeKindNamed(kindName);
    // The editor's positions are the Latin-1 code points its Preview draws.
    const Result<Charset> charset = charsetOf({});
    // The kind is looked at first, so its error is the one reported when both lookups fail.
    if (!kind || !charset)
        return failure(!kind ? kind.error() : charset.error());
    const Result<CgramPlan> plan = planCgram(rom, model, charset.value(), {screen});
    if (!plan)
        return failure(plan.error());
    std::ostringstream out;
    const Result<void> written = writeLcdCode(out, plan.value(), kind.value());
    // Whatever reached the stream before a failure is dropped: the caller gets the whole code or
    // an error, not a part.
    if (!written)
        return failure(written.error());
    return out.str();
}

} // namespace

// Qt::Window gives this widget a window of its own although it has a parent; the preview still
// owns it and deletes it.
LcdCodeWindow::LcdCodeWindow(const FontModel &model, QWidget *preview)
    : QWidget(preview, Qt::Window), mModel(model)
{
    setObjectName(QStringLiteral("LcdCode"));
    setWindowTitle(QStringLiteral("LCD Code"));
    addHelpKey(this);

    mKind = new QComboBox(this);
    mKind->setObjectName(QStringLiteral("LcdCodeKind"));
    // The item's text is also the key that refresh() and save() pass back to lcdCodeKindNamed(),
    // so the labels have to stay the core's own names.
    for (const std::string &name : lcdCodeKindNames())
        mKind->addItem(qt::toQString(name));

    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("LcdCodeText"));
    mText->setAccessibleName(QStringLiteral("Code"));
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    mReason = new QLabel(this);
    mReason->setObjectName(QStringLiteral("LcdCodeReason"));
    // With its width ignored, a long reason is cut off and does not widen the window; refresh()
    // puts the full text in the tooltip.
    mReason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    mCopy = new QPushButton(QStringLiteral("&Copy"), this);
    mCopy->setObjectName(QStringLiteral("LcdCodeCopy"));
    mSave = new QPushButton(QStringLiteral("&Save…"), this);
    mSave->setObjectName(QStringLiteral("LcdCodeSave"));

    auto *choices = new QFormLayout;
    choices->addRow(QStringLiteral("&Kind:"), mKind);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mCopy);
    buttons->addWidget(mSave);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(mText, 1);
    layout->addWidget(mReason);
    layout->addLayout(buttons);
    resize(520, 420);

    // Connected only now because adding the first item to mKind changes its index, and refresh()
    // would then use the text box, label and buttons before they exist.
    connect(mKind, &QComboBox::currentIndexChanged, this, &LcdCodeWindow::refresh);
    connect(mCopy, &QPushButton::clicked, this, &LcdCodeWindow::copy);
    connect(mSave, &QPushButton::clicked, this, &LcdCodeWindow::save);
}

void LcdCodeWindow::setScreen(LcdRom rom, const std::string &screen)
{
    mRom = rom;
    mScreen = screen;
    refresh();
}

void LcdCodeWindow::refresh()
{
    const Result<std::string> code =
        lcdCode(mModel, mRom, mScreen, qt::toBytes(mKind->currentText()));
    // Emptied on failure, so that code for an earlier screen or kind does not stay in the box
    // beside the reason.
    mCode = code ? code.value() : std::string();
    mText->setPlainText(qt::toQString(mCode));
    mReason->setText(code ? QString() : qt::toQString(code.error()));
    mReason->setToolTip(mReason->text());
    mReason->setVisible(!code);
    mCopy->setEnabled(bool(code));
    mSave->setEnabled(bool(code));
}

void LcdCodeWindow::copy()
{
    QApplication::clipboard()->setText(qt::toQString(mCode));
}

void LcdCodeWindow::save()
{
    const Result<LcdCodeKind> kind = lcdCodeKindNamed(qt::toBytes(mKind->currentText()));
    // An unknown kind leaves the suffix empty, but refresh() fails on the same name and disables
    // the Save button.
    const QString suffix = kind ? qt::toQString(lcdCodeSuffix(kind.value())) : QString();
    // The suffix directly follows both the * and the proposed file name, so it has to bring its
    // own dot: ".h" would give (*.h) and quillgrid_lcd.h.
    const QString filters =
        QStringLiteral("%1 code (*%2);;All files (*)").arg(mKind->currentText(), suffix);
    // Qt's own dialog, as the editor's other file dialogs use.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save LCD Code"), QStringLiteral("quillgrid_lcd") + suffix, filters,
        nullptr, QFileDialog::DontUseNativeDialog);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The optional holds a message only when saving failed; success shows nothing.
    if (const std::optional<QString> error = saveFileReplacing(path, mCode))
        showErrorBox(*error);
}

} // namespace quillgrid
