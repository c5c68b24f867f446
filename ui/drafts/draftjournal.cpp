#include "ui/drafts/draftjournal.h"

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
    : QObject(parent), mForm(form), mFolder(folderOrError(&mFolderError)), mDraft(mFolder)
{
    mSaved = form.model().SavedFlag != 0;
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
        mTimer.start();
    }
}

bool DraftJournal::writeNow()
{
    mTimer.stop();
    return !mSaved && write();
}

bool DraftJournal::write()
{
    Result<void> written = mFolder.empty() ? Result<void>(failure(mFolderError))
                                           : mDraft.write(Draft{mForm.model(), 0, 0, 0});
    emit writeTried(written.ok());
    if (written) {
        mFailureShown = false;
        return true;
    }
    if (!mFailureShown) {
        mFailureShown = true;
        const QString where =
            mFolder.empty() ? QString()
                            : QStringLiteral(" in \"%1\"").arg(QFile::decodeName(mFolder.c_str()));
        showErrorBox(QStringLiteral("Cannot keep a draft%1: %2")
                         .arg(where, qt::fromSystem(written.error())));
    }
    return false;
}

} // namespace quillgrid
