#pragma once

#include "core/formats/quillgrid/draftfile.h"
#include "core/result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quillgrid {

/// The file name suffix of drafts; each has a lock file beside it, the same name + ".lock".
constexpr char kDraftSuffix[] = ".qgdraft";
constexpr char kLockSuffix[] = ".lock";

/// How many left drafts an editor offers at once; the others wait for a later start.
constexpr std::size_t kOfferedDrafts = 20;

/// How many drafts of replaced fonts a folder keeps: keeping one more removes the oldest.
constexpr std::size_t kKeptReplacedDrafts = 10;

/// `$XDG_STATE_HOME/quillgrid/drafts`, or `$HOME/.local/state/quillgrid/drafts` when
/// XDG_STATE_HOME is unset, empty or not an absolute path; fails when HOME is needed and unset.
Result<std::string> draftFolder();

/**
 * Whether `folder` is safe to keep drafts in: it and the folder above it, where they exist,
 * are folders of the user's own that no other user may write to. The group's write permission
 * counts, unless the group is the user's private group (named after the user, no other
 * member). Another user who may write there could swap a draft for a link to any file of the
 * user's. A missing folder passes: it is made the user's alone when the first draft is written;
 * so does one that cannot be looked at, whose writes fail with the system's reason.
 */
Result<void> checkDraftFolder(const std::string &folder);

/**
 * An exclusive flock() on a draft's lock file. The running editor holds the lock of its own
 * draft for as long as it lives; the kernel drops it when the process ends in any way
 * (kill -9 included), which is how a draft whose editor is gone is told from a live one.
 */
class DraftLock
{
public:
    DraftLock() = default;
    explicit DraftLock(int fd) : mFd(fd) {}
    ~DraftLock();
    DraftLock(DraftLock &&other) noexcept;
    DraftLock &operator=(DraftLock &&other) noexcept;
    DraftLock(const DraftLock &) = delete;
    DraftLock &operator=(const DraftLock &) = delete;

    bool held() const { return mFd >= 0; }
    void release();

private:
    int mFd = -1;
};

/// A draft whose editor is no longer running, claimed by this process: while the claim lives
/// it holds the draft's lock, so no other editor offers the same draft. It holds what a list
/// shows; loadDraft() reads the draft whole.
struct ClaimedDraft
{
    std::string path;
    DraftSummary summary;
    DraftLock lock;
};

struct DraftClaims
{
    /// Newest first.
    std::vector<ClaimedDraft> drafts;
    /// Readable drafts of editors that are gone, beyond those claimed: older ones.
    std::size_t waiting = 0;
};

/// Claims the newest `most` readable drafts in `folder` whose editor is gone, and counts the
/// others that wait. Drafts of running editors (and of other claims) are left alone, and so
/// are drafts that do not read; a folder that checkDraftFolder() refuses has none. Only the
/// claims hold a file open.
DraftClaims claimDeadDrafts(const std::string &folder, std::size_t most = kOfferedDrafts);

/// A draft in the folder as the command line lists it.
struct DraftListing
{
    std::string path;
    /// Its editor holds its lock: still running (or another editor is offering it).
    bool inUse = false;
    /// Empty when it reads; else why not, and nothing below holds.
    std::string error;
    std::int64_t writtenAt = 0;
    int usedPositions = 0;
    /// What replaced its font, for a draft kept of a replaced font; else empty.
    std::string replacedBy;
};

/// Every draft in `folder`, newest first, those that do not read last; a missing folder has
/// none, and one that checkDraftFolder() refuses fails with its reason. Makes no file, holds
/// none open beyond the one being looked at, and keeps no description.
Result<std::vector<DraftListing>> listDrafts(const std::string &folder);

/// How a draft to be read was found.
enum class DraftPlace {
    /// In the draft folder: it must be no link and the user's own file.
    DraftFolder,
    /// Named by the user: links are followed.
    Named,
};

/// Reads the draft at `path` whole; it must be a regular file of at most kInputByteLimit bytes.
/// Only the descriptions are held, not the file's bytes.
Result<Draft> loadDraft(const std::string &path, DraftPlace place = DraftPlace::DraftFolder);

/// Removes the draft at `path` and then its lock file; a draft already gone is no failure.
Result<void> removeDraft(const std::string &path);

/// The draft of this process in a folder: made (folder, lock and file) on the first write,
/// written whole each time through a temporary file in the folder, removed on request. No
/// link is ever followed in the folder, and a folder that checkDraftFolder() refuses is not
/// written to.
class OwnDraft
{
public:
    explicit OwnDraft(std::string folder);
    ~OwnDraft();
    OwnDraft(const OwnDraft &) = delete;
    OwnDraft &operator=(const OwnDraft &) = delete;

    /// Writes `font` as a draft, stamped with this process and the time now.
    Result<void> write(const FontModel &font);
    /// Removes the file and its lock file, if written; keeps the name for the next write.
    void remove();

    const std::string &folder() const { return mFolder; }
    /// The draft's path once a write made its lock, else empty.
    const std::string &path() const { return mPath; }

private:
    Result<void> makeLock();
    void closeFolder();

    std::string mFolder;
    /// The folder, open once it passed the checks; names in it are opened relative to it.
    int mFolderFd = -1;
    std::string mName;
    std::string mPath;
    DraftLock mLock;
};

/**
 * Keeps `font`, about to be replaced in this editor by what `replacedBy` names ("Import of
 * fonts.h"), as a draft of its own in `folder`, stamped with the time now: a new file
 * `PID-START-replaced-N.qgdraft` with no lock file, so that no running editor's journal
 * takes it for its own and every later listing and start finds it left, as a draft of an
 * editor that is gone. Written whole through a temporary file, never through a link, and
 * never into a folder that checkDraftFolder() refuses. Once it is written, the oldest
 * replaced drafts beyond kKeptReplacedDrafts are removed; drafts without a mark, those that
 * do not read and those another editor holds are left alone. Its path.
 */
Result<std::string> keepReplacedDraft(const std::string &folder, const FontModel &font,
                                      const std::string &replacedBy);

/// This process's start time in clock ticks since boot (field 22 of /proc/self/stat); 0 when
/// it cannot be read.
std::int64_t processStartTime();

} // namespace quillgrid
