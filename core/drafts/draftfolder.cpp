#include "core/drafts/draftfolder.h"

#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid {

namespace {

std::string systemReason(int error)
{
    return std::strerror(error);
}

bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string lockPathOf(const std::string &draftPath)
{
    return draftPath.substr(0, draftPath.size() - std::strlen(kDraftSuffix)) + kLockSuffix;
}

/// The drafts' file names in `folder`; a missing folder holds none.
Result<std::vector<std::string>> draftPaths(const std::string &folder)
{
    std::vector<std::string> paths;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) {
        if (errno == ENOENT)
            return paths;
        return failure(systemReason(errno));
    }
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (endsWith(name, kDraftSuffix))
            paths.push_back(folder + '/' + name);
    }
    ::closedir(dir);
    std::sort(paths.begin(), paths.end());
    return paths;
}

/// Takes the lock of the draft at `draftPath` when no one holds it. A draft whose lock file is
/// gone (its editor ended while removing it) gets a new one.
DraftLock tryLock(const std::string &draftPath)
{
    const std::string lockPath = lockPathOf(draftPath);
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {};
    DraftLock lock(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return {};
    // The editor may have removed the file between our open and our lock; then ours is a lock
    // on a file no one else will look at.
    struct stat held;
    struct stat named;
    if (::fstat(fd, &held) != 0 || ::stat(lockPath.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return {};
    return lock;
}

Result<Draft> loadDraft(const std::string &path)
{
    const Result<std::string> bytes = readInputFile(path, FileKinds::Regular);
    if (!bytes)
        return failure(bytes.error());
    return readDraft(bytes.value());
}

template<class Entry>
void newestFirst(std::vector<Entry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.draft.writtenAt > b.draft.writtenAt;
    });
}

/// Makes `path` and its missing parents, new ones readable by the user alone.
Result<void> makeFolders(const std::string &path)
{
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = path.find('/', slash + 1);
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return failure(systemReason(errno));
    }
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return failure(systemReason(errno));
    if (!S_ISDIR(info.st_mode))
        return failure(systemReason(ENOTDIR));
    return {};
}

} // namespace

Result<std::string> draftFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/quillgrid/drafts";
    const char *home = std::getenv("HOME");
    if (!home || home[0] == '\0')
        return failure("Neither XDG_STATE_HOME nor HOME is set");
    return std::string(home) + "/.local/state/quillgrid/drafts";
}

DraftLock::~DraftLock()
{
    release();
}

DraftLock::DraftLock(DraftLock &&other) noexcept : mFd(other.mFd)
{
    other.mFd = -1;
}

DraftLock &DraftLock::operator=(DraftLock &&other) noexcept
{
    if (this != &other) {
        release();
        mFd = other.mFd;
        other.mFd = -1;
    }
    return *this;
}

void DraftLock::release()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

std::vector<ClaimedDraft> claimDeadDrafts(const std::string &folder)
{
    std::vector<ClaimedDraft> claimed;
    const Result<std::vector<std::string>> paths = draftPaths(folder);
    if (!paths)
        return claimed;
    for (const std::string &path : paths.value()) {
        DraftLock lock = tryLock(path);
        if (!lock.held())
            continue;
        Result<Draft> draft = loadDraft(path);
        if (draft)
            claimed.push_back({path, std::move(draft).value(), std::move(lock)});
    }
    newestFirst(claimed);
    return claimed;
}

Result<std::vector<DraftListing>> listDrafts(const std::string &folder)
{
    const Result<std::vector<std::string>> paths = draftPaths(folder);
    if (!paths)
        return failure(paths.error());
    std::vector<DraftListing> readable;
    std::vector<DraftListing> unreadable;
    for (const std::string &path : paths.value()) {
        DraftListing listing;
        listing.path = path;
        listing.inUse = !tryLock(path).held();
        if (Result<Draft> draft = loadDraft(path)) {
            listing.draft = std::move(draft).value();
            readable.push_back(std::move(listing));
        } else {
            listing.error = draft.error();
            unreadable.push_back(std::move(listing));
        }
    }
    newestFirst(readable);
    readable.insert(readable.end(), std::make_move_iterator(unreadable.begin()),
                    std::make_move_iterator(unreadable.end()));
    return readable;
}

Result<void> removeDraft(const std::string &path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return failure(systemReason(errno));
    if (endsWith(path, kDraftSuffix))
        ::unlink(lockPathOf(path).c_str());
    return {};
}

OwnDraft::OwnDraft(std::string folder) : mFolder(std::move(folder)) {}

Result<void> OwnDraft::makeLock()
{
    if (Result<void> made = makeFolders(mFolder); !made)
        return made;
    // The process id and start time name the draft. A draft or lock file of that name left
    // by an editor of an earlier boot is never taken over: the name gets a number instead.
    const std::string base =
        mFolder + '/' + std::to_string(::getpid()) + '-' + std::to_string(processStartTime());
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string name = attempt == 1 ? base : base + '-' + std::to_string(attempt);
        const std::string lockPath = name + kLockSuffix;
        if (::access((name + kDraftSuffix).c_str(), F_OK) == 0)
            continue;
        const int fd =
            ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return failure(systemReason(errno));
        }
        DraftLock lock(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::unlink(lockPath.c_str());
            return failure(systemReason(error));
        }
        mLock = std::move(lock);
        mPath = name + kDraftSuffix;
        return {};
    }
    return failure("No free draft name");
}

Result<void> OwnDraft::write(Draft draft)
{
    if (!mLock.held()) {
        if (Result<void> locked = makeLock(); !locked)
            return locked;
    }
    draft.pid = ::getpid();
    draft.processStart = processStartTime();
    draft.writtenAt = std::int64_t(std::time(nullptr));
    draft.font.SavedFlag = 0;
    return writeFileSafely(mPath, writeDraft(draft));
}

void OwnDraft::remove()
{
    if (!mLock.held())
        return;
    (void)removeDraft(mPath);
    mLock.release();
    mPath.clear();
}

std::int64_t processStartTime()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Field 3 (the state) comes first after the name; the start time is field 22.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22)
            return std::strtoll(field.c_str(), nullptr, 10);
    }
    return 0;
}

} // namespace quillgrid
