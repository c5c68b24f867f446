#pragma once

#include "core/drafts/draftfolder.h"

#include <QObject>
#include <QString>
#include <QTimer>

class TForm1;

namespace quillgrid {

/**
 * Keeps a draft of the main window's font while it is unsaved (SavedFlag 0), so that a crash,
 * a kill or a lost display loses at most the last second of drawing.
 *
 * A change starts a one-second timer, and the draft is written when it runs out, never inside
 * the handler of the click or key that made the change; a change while the timer runs does
 * not put the write off. The draft is removed when SavedFlag becomes 1 and when the journal
 * ends with the font saved. A failing write shows the error box once and is tried again on
 * the next change; a box is shown again only after a write that succeeded. A draft folder
 * that checkDraftFolder() refuses at the start keeps no draft for the whole run.
 */
class DraftJournal : public QObject
{
    Q_OBJECT

public:
    /// Watches `form` from now on; the folder is the draft folder of the environment.
    explicit DraftJournal(TForm1 &form, QObject *parent = nullptr);
    /// Removes the draft when the font was saved; else leaves it to be recovered.
    ~DraftJournal() override;

    /// Writes the draft now if the font is unsaved (cancelling a pending write); whether the
    /// draft on disk now holds the font.
    bool writeNow();

    /// The folder of the drafts, empty when the environment names none.
    const std::string &folder() const { return mFolder; }
    /// Why no draft is kept in this run (the folder is not safe), else empty.
    const std::string &refusal() const { return mRefusal; }
    /// The draft file while one is kept, else empty.
    QString draftPath() const;

signals:
    /// A write of the draft was tried, and whether it succeeded.
    void writeTried(bool written);

private:
    void onModelChanged();
    bool write();

    TForm1 &mForm;
    std::string mFolder;
    std::string mFolderError;
    std::string mRefusal;
    OwnDraft mDraft;
    QTimer mTimer;
    bool mSaved = true;
    bool mFailureShown = false;
};

} // namespace quillgrid
