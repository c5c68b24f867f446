#pragma once

#include "core/formats/draftfile.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/// The file name suffix of drafts; each has a lock file beside it, the same name + ".lock".
constexpr char kDraftSuffix[] = ".qgdraft";
constexpr char kLockSuffix[] = ".lock";

/// `$XDG_STATE_HOME/quillgrid/drafts`, or `$HOME/.local/state/quillgrid/drafts` when
/// XDG_STATE_HOME is unset, empty or not an absolute path; fails when HOME is needed and unset.
Result<std::string> draftFolder();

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
/// it holds the draft's lock, so no other editor offers the same draft.
struct ClaimedDraft
{
    std::string path;
    Draft draft;
    DraftLock lock;
};

/// Claims every readable draft in `folder` whose editor is gone, newest first. Drafts of
/// running editors (and of other claims) are left alone, and so are drafts that do not read.
std::vector<ClaimedDraft> claimDeadDrafts(const std::string &folder);

/// A draft in the folder as the command line lists it.
struct DraftListing
{
    std::string path;
    /// Its editor holds its lock: still running (or another editor is offering it).
    bool inUse = false;
    /// Empty when it reads; else why not, and `draft` holds nothing.
    std::string error;
    Draft draft;
};

/// Every draft in `folder`, newest first, those that do not read last; a missing folder has
/// none. Tests each lock for a moment without keeping it.
Result<std::vector<DraftListing>> listDrafts(const std::string &folder);

/// Removes the draft at `path` and then its lock file.
Result<void> removeDraft(const std::string &path);

/// The draft of this process in a folder: made (folder, lock and file) on the first write,
/// written whole each time through the safe writer, removed on request.
class OwnDraft
{
public:
    explicit OwnDraft(std::string folder);
    ~OwnDraft() = default;

    /// Writes `draft`, stamped with this process and the time now.
    Result<void> write(Draft draft);
    /// Removes the file and its lock file, if written; keeps the name for the next write.
    void remove();

    const std::string &folder() const { return mFolder; }
    /// The draft's path once a write made its lock, else empty.
    const std::string &path() const { return mPath; }

private:
    Result<void> makeLock();

    std::string mFolder;
    std::string mPath;
    DraftLock mLock;
};

/// This process's start time in clock ticks since boot (field 22 of /proc/self/stat); 0 when
/// it cannot be read.
std::int64_t processStartTime();

} // namespace quillgrid
