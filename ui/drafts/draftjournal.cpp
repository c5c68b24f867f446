/*
 * Follows the main window's modelChanged signal and keeps the draft file in step with it: an
 * unsaved font leads to a delayed write, a saved one to the draft's removal. mSaved holds the
 * state last seen, and both the timer and writeNow() end in write().
 */
#include "ui/drafts/draftjournal.h"

#include "core/model/visibletext.h"
#include "ui/errorbox.h"
#include "ui/mainwindow/tform1.h"
#include "ui/qtcompat.h"

#include <QFile>

namespace quillgrid {

namespace {

std::string folderOrError(std::string *error)
{
    Result<std::string> folder = draftFolder();
    if (!folder)
        *error = folder.error();
    return folder ? std::move(folder).value() : std::string();
}

} // namespace

DraftJournal::DraftJournal(TForm1 &form, QObject *parent)
    : QObject(parent), mForm(form), mFolder(folderOrError(&mFolderError)), mDraft(mFolder),
      mTimer(this)
{
    if (!mFolder.empty()) {
        if (Result<void> safe = checkDraftFolder(mFolder); !safe)
            mRefusal = safe.error();
    }
    // Taken here because writeNow() and the destructor go by mSaved even if no change is ever
    // signalled.
    mSaved = form.model().SavedFlag != 0;
    mTimer.setObjectName(QStringLiteral("DraftTimer"));
    mTimer.setSingleShot(true);
    mTimer.setInterval(1000);
    connect(&mTimer, &QTimer::timeout, this, &DraftJournal::write);
    connect(&form, &TForm1::modelChanged, this, &DraftJournal::onModelChanged);
    // The model goes with the window; a journal that outlives it has nothing more to watch.
    connect(&form, &QObject::destroyed, &mTimer, &QTimer::stop);
}

DraftJournal::~DraftJournal()
{
    if (mSaved)
        mDraft.remove();
}

QString DraftJournal::draftPath() const
{
    return QFile::decodeName(mDraft.path().c_str());
}

void DraftJournal::onModelChanged()
{
    mSaved = mForm.model().SavedFlag != 0;
    if (mSaved) {
        mTimer.stop();
        mDraft.remove();
    } else if (!mTimer.isActive()) {
        // Restarting a running timer would let steady drawing postpone the write: with changes at
        // 0, 0.4 and 0.9 seconds it comes at 1.0, not 1.9.
        mTimer.start();
    }
}

bool DraftJournal::writeNow()
{
    // Stopped first, so that the pending timeout does not write the same font again.
    mTimer.stop();
    return !mSaved && write();
}

bool DraftJournal::write()
{
    if (!mRefusal.empty()) {
        emit writeTried(false);
        return false;
    }
    Result<void> written =
        mFolder.empty() ? Result<void>(failure(mFolderError)) : mDraft.write(mForm.model());
    emit writeTried(written.ok());
    if (written) {
        mFailureShown = false;
        return true;
    }
    if (!mFailureShown) {
        // Set before the box appears, so a write tried while it is up adds no second one.
        mFailureShown = true;
        const QString where =
            mFolder.empty() ? QString()
                            : QStringLiteral(" in \"%1\"").arg(qt::toQString(visibleText(mFolder)));
        showErrorBox(QStringLiteral("Cannot keep a draft%1: %2")
                         .arg(where, qt::fromSystem(written.error())));
    }
    return false;
}

} // namespace quillgrid
