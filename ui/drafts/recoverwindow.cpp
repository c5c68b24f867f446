/*
 * Offers drafts claimed from ended editors in a window and carries out what the user decides for
 * each. offerDrafts checks the journal's folder, claims the drafts and hands them to a
 * RecoverWindow, which builds one row per draft. Rows and mDrafts share one index, so selected
 * gives the place in both. Restoring goes through the main window's replace guard and the journal
 * before the draft's file is removed; discarding asks and removes the file. When they succeed,
 * both end in forget, which closes the window with the last draft.
 */
#include "ui/drafts/recoverwindow.h"

#include "core/model/usage.h"
#include "core/model/visibletext.h"
#include "ui/drafts/draftjournal.h"
#include "ui/errorbox.h"
#include "ui/help/helpwindow.h"
#include "ui/mainwindow/tform1.h"
#include "ui/qtcompat.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillgrid {

namespace {

constexpr int kPictureGlyphs = 16;
constexpr int kPictureScale = 2;

/// The first used glyphs side by side, each pixel a square of kPictureScale.
QPixmap usedGlyphsPicture(const DraftSummary &draft)
{
    // The extra column is the gap to the next glyph. With 5 x 8 glyphs a cell is (5 + 1) * 2 = 12
    // pixels wide, so the picture is 16 * 12 = 192 by 8 * 2 = 16.
    const int cell = (kGlyphColumns + 1) * kPictureScale;
    QImage image(kPictureGlyphs * cell, kGlyphRows * kPictureScale,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    int drawn = 0;
    for (int p = 0; p < kGlyphPositions && drawn < kPictureGlyphs; ++p) {
        if (!draft.isUsed(p))
            continue;
        const Glyph glyph = draft.glyph(p);
        for (int c = 0; c < kGlyphColumns; ++c) {
            for (int r = 0; r < kGlyphRows; ++r) {
                if (isLit(glyph, c, r)) {
                    // For a lit pixel at column 4, row 7 of the third glyph drawn, x = 2 * 12 + 4
                    // * 2 = 32 and y = 7 * 2 = 14.
                    painter.fillRect(drawn * cell + c * kPictureScale, r * kPictureScale,
                                     kPictureScale, kPictureScale, Qt::black);
                }
            }
        }
        ++drawn;
    }
    return QPixmap::fromImage(image);
}

QString writtenText(std::int64_t writtenAt)
{
    // The seconds count from 1970 in UTC and come out in local time: 0 gives 1970-01-01 00:00:00
    // where local time is UTC.
    return QDateTime::fromSecsSinceEpoch(writtenAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

/// Why the draft was kept: "replaced by Import of fonts.h", or its editor ended.
QString keptText(const DraftSummary &draft)
{
    return draft.replacedBy.empty()
               ? QStringLiteral("its editor ended")
               : QStringLiteral("replaced by %1").arg(qt::toQString(visibleText(draft.replacedBy)));
}

QString pathText(const std::string &path)
{
    return qt::toQString(visibleText(path));
}

QString waitingText(std::size_t waiting)
{
    return waiting == 1 ? QStringLiteral("1 older draft waits: it is offered at a later start, "
                                         "once these are restored or discarded.")
                        : QStringLiteral("%1 older drafts wait: they are offered at a later "
                                         "start, once these are restored or discarded.")
                              .arg(waiting);
}

} // namespace

RecoverWindow::RecoverWindow(TForm1 &form, DraftJournal &journal, DraftClaims claims)
    : QDialog(&form), mForm(form), mJournal(journal), mDrafts(std::move(claims.drafts))
{
    setObjectName(QStringLiteral("Recover"));
    setWindowTitle(QStringLiteral("Recover"));
    addHelpKey(this);
    // Closing also deletes the window, which would otherwise stay hidden, with its claims, until
    // the main window goes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *text = new QLabel(
        QStringLiteral("These drafts were kept of fonts that were not saved, when their editor "
                       "ended or another font replaced them. Restore one to go on with it."),
        this);
    text->setWordWrap(true);

    mList = new QTreeWidget(this);
    mList->setObjectName(QStringLiteral("DraftList"));
    mList->setRootIsDecorated(false);
    mList->setHeaderLabels({QStringLiteral("Written"), QStringLiteral("Positions used"),
                            QStringLiteral("Glyphs"), QStringLiteral("Kept")});
    // The picture's size depends on constants alone, so an empty draft gives the size of every
    // row's icon. Without this the view would shrink the pictures to its default icon size.
    mList->setIconSize(usedGlyphsPicture(DraftSummary()).size());
    // Rows are added in the order of mDrafts and the list is never sorted, which keeps a row's
    // number equal to its draft's index.
    for (const ClaimedDraft &claimed : mDrafts) {
        auto *item = new QTreeWidgetItem(mList);
        item->setText(0, writtenText(claimed.summary.writtenAt));
        item->setText(1, QString::number(claimed.summary.usedCount()));
        item->setIcon(2, QIcon(usedGlyphsPicture(claimed.summary)));
        item->setText(3, keptText(claimed.summary));
        item->setToolTip(0, pathText(claimed.path));
    }
    mList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column in view, the picture included, without scrolling sideways.
    mList->header()->resizeSections(QHeaderView::ResizeToContents);
    mList->setMinimumWidth(mList->header()->length() + 2 * mList->frameWidth() +
                           mList->verticalScrollBar()->sizeHint().width());
    mList->setCurrentItem(mList->topLevelItem(0));

    mRestore = new QPushButton(QStringLiteral("Restore"), this);
    mRestore->setObjectName(QStringLiteral("RestoreButton"));
    mRestore->setDefault(true);
    mDiscard = new QPushButton(QStringLiteral("Discard"), this);
    mDiscard->setObjectName(QStringLiteral("DiscardButton"));
    // Push buttons in a dialog are auto-default, so a focused Discard would answer Enter; with
    // that switched off, Enter keeps meaning Restore.
    mDiscard->setAutoDefault(false);
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    closeButton->setAutoDefault(false);
    connect(mRestore, &QPushButton::clicked, this, &RecoverWindow::restore);
    connect(mDiscard, &QPushButton::clicked, this, &RecoverWindow::discard);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // The signal's item and column are dropped: a double click has already made its row the
    // current one, which restore reads.
    connect(mList, &QTreeWidget::itemDoubleClicked, this, &RecoverWindow::restore);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mRestore);
    buttons->addWidget(mDiscard);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(mList);
    if (claims.waiting > 0) {
        auto *waiting = new QLabel(waitingText(claims.waiting), this);
        waiting->setObjectName(QStringLiteral("WaitingText"));
        waiting->setWordWrap(true);
        layout->addWidget(waiting);
    }
    layout->addLayout(buttons);
    mList->setFocus();
}

// The claims end with the window: drafts still listed are offered again at the next start.
RecoverWindow::~RecoverWindow() = default;

int RecoverWindow::selected() const
{
    QTreeWidgetItem *item = mList->currentItem();
    return item ? mList->indexOfTopLevelItem(item) : -1;
}

// Drops a draft from the list and from mDrafts together. Later ones move up by one in both: of
// three drafts, forgetting index 1 leaves the old index 2 at 1. References into mDrafts are
// invalid afterwards, and closing comes last because it deletes the window.
void RecoverWindow::forget(int index)
{
    delete mList->takeTopLevelItem(index);
    mDrafts.erase(mDrafts.begin() + index);
    if (mDrafts.empty())
        close();
}

// The order protects both fonts: the draft is loaded before the editor's font is touched, and its
// file is removed only after the journal has written the font. A return on the way leaves the row
// and the file in place.
void RecoverWindow::restore()
{
    const int index = selected();
    if (index < 0)
        return;
    // Asked here because the replace guard puts no question up front for FontSource::Restore.
    if (mForm.model().SavedFlag == 0 &&
        QMessageBox::question(this, windowTitle(),
                              QStringLiteral("The font in the editor is not saved. Replace it "
                                             "with the draft written %1?")
                                  .arg(writtenText(mDrafts[std::size_t(index)].summary.writtenAt)),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    const std::string &path = mDrafts[std::size_t(index)].path;
    Result<Draft> draft = loadDraft(path);
    if (!draft) {
        showErrorBox(QStringLiteral("Cannot restore the draft \"%1\": %2")
                         .arg(pathText(path), qt::fromSystem(draft.error())));
        return;
    }
    const std::string written =
        writtenText(mDrafts[std::size_t(index)].summary.writtenAt).toStdString();
    // The guard may first keep the editor's unsaved font as a draft, marked with this time; a
    // refusal leaves the editor as it was.
    if (!mForm.mayReplaceFont(FontSource::Restore, written))
        return;
    mForm.replaceFont(std::move(draft.value().font));
    // The draft file goes only once this editor's own draft holds its font.
    if (!mJournal.writeNow())
        return;
    // The row goes even when the file cannot be removed, since the font is already in the editor;
    // discard keeps its row in that case.
    if (Result<void> removed = removeDraft(path); !removed)
        showErrorBox(QStringLiteral("Cannot remove the draft \"%1\": %2")
                         .arg(pathText(path), qt::fromSystem(removed.error())));
    forget(index);
}

void RecoverWindow::discard()
{
    const int index = selected();
    if (index < 0)
        return;
    const ClaimedDraft &claimed = mDrafts[std::size_t(index)];
    QMessageBox question(
        QMessageBox::Question, windowTitle(),
        QStringLiteral("Discard the draft written %1? Its %2 cannot be brought back.")
            .arg(writtenText(claimed.summary.writtenAt),
                 qt::toQString(usedPositionsText(claimed.summary.usedCount()))),
        QMessageBox::NoButton, this);
    // The button is kept to compare with the one clicked, so Cancel, Escape and closing the box
    // all count as no.
    QPushButton *discardButton =
        question.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    question.addButton(QMessageBox::Cancel);
    question.setDefaultButton(QMessageBox::Cancel);
    question.exec();
    if (question.clickedButton() != discardButton)
        return;
    if (Result<void> removed = removeDraft(claimed.path); !removed) {
        showErrorBox(QStringLiteral("Cannot remove the draft \"%1\": %2")
                         .arg(pathText(claimed.path), qt::fromSystem(removed.error())));
        return;
    }
    forget(index);
}

RecoverWindow *offerDrafts(TForm1 &form, DraftJournal &journal)
{
    if (journal.folder().empty())
        return nullptr;
    if (!journal.refusal().empty()) {
        showErrorBox(QStringLiteral("Cannot keep drafts in \"%1\" in this run: %2")
                         .arg(pathText(journal.folder()), qt::fromSystem(journal.refusal())));
        return nullptr;
    }
    // Drafts are claimed only after the folder has passed both tests, and the claims then move
    // into the window, which holds them while it is open.
    DraftClaims claims = claimDeadDrafts(journal.folder());
    if (claims.drafts.empty())
        return nullptr;
    auto *window = new RecoverWindow(form, journal, std::move(claims));
    window->show();
    return window;
}

} // namespace quillgrid
