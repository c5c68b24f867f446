#pragma once

#include "core/drafts/draftfolder.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;
class TForm1;

namespace quillgrid {

class DraftJournal;

/**
 * "Recover": the drafts left by editors that ended without saving, newest first. Restore reads
 * the selected one whole, puts it into the main window as an import does and removes its file
 * once this editor's own draft holds the font; Discard removes it after a confirmation.
 * Non-modal and owned by the main window; the drafts stay claimed (offered by no other editor)
 * while it is open, and those neither restored nor discarded are offered again at the next
 * start. When more drafts were left than are offered at once, it says how many wait.
 */
class RecoverWindow : public QDialog
{
    Q_OBJECT

public:
    RecoverWindow(TForm1 &form, DraftJournal &journal, DraftClaims claims);
    ~RecoverWindow() override;

private:
    void restore();
    void discard();
    /// The selected draft's index, -1 when none.
    int selected() const;
    void forget(int index);

    TForm1 &mForm;
    DraftJournal &mJournal;
    std::vector<ClaimedDraft> mDrafts;
    QTreeWidget *mList = nullptr;
    QPushButton *mRestore = nullptr;
    QPushButton *mDiscard = nullptr;
};

/// Shows the Recover window over `form` when drafts of editors no longer running are in the
/// journal's folder; else changes nothing. A folder the journal refuses gets the error box
/// instead. The window, or null.
RecoverWindow *offerDrafts(TForm1 &form, DraftJournal &journal);

} // namespace quillgrid
