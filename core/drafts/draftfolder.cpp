#include "core/drafts/draftfolder.h"

#include "core/fileio/safewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <istream>
#include <sstream>
#include <utility>

#include <dirent.h>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

std::string lockNameOf(const std::string &draftName)
{
    return draftName.substr(0, draftName.size() - std::strlen(kDraftSuffix)) + kLockSuffix;
}

/// An open file descriptor, closed with its owner.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Descriptor(Descriptor &&other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(mFd, other.mFd);
        return *this;
    }

    int get() const { return mFd; }
    bool valid() const { return mFd >= 0; }
    int release() { return std::exchange(mFd, -1); }

private:
    int mFd = -1;
};

/// True when the group `gid` is the user's private group: named after the user, with no
/// other member, as Debian gives each user one.
bool isPrivateGroup(gid_t gid)
{
    const passwd *user = ::getpwuid(::geteuid());
    if (!user || user->pw_gid != gid)
        return false;
    const std::string name = user->pw_name;
    const group *found = ::getgrgid(gid);
    if (!found || name != found->gr_name)
        return false;
    for (char **member = found->gr_mem; *member; ++member) {
        if (name != *member)
            return false;
    }
    return true;
}

/// Refuses a folder that is not the user's own or that another user may write to; `which`
/// names it in the reason ("the folder", "the folder above it").
Result<void> checkOwnFolder(int fd, const std::string &which)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return failure(systemReason(errno));
    if (info.st_uid != ::geteuid())
        return failure("Another user owns " + which);
    if ((info.st_mode & S_IWOTH) != 0 ||
        ((info.st_mode & S_IWGRP) != 0 && !isPrivateGroup(info.st_gid))) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
        return failure("Other users may write to " + which + " (mode " + mode + ")");
    }
    return {};
}

/// The draft folder open, or none when it (or the folder above it) is missing.
struct OpenedFolder
{
    Descriptor fd;
    bool missing = false;
};

/// Opens `path` once the folder above it and then the folder itself pass checkOwnFolder();
/// `*unsafe` tells a failure of those checks from one of the system. The folder is opened
/// through the one that was checked, so nothing can be swapped between.
Result<OpenedFolder> openDraftFolder(const std::string &path, bool *unsafe = nullptr)
{
    bool ignored = false;
    if (!unsafe)
        unsafe = &ignored;
    *unsafe = false;
    const std::size_t slash = path.find_last_of('/');
    const std::string above =
        slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    OpenedFolder opened;
    Descriptor parent(::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid() && errno == ENOENT) {
        opened.missing = true;
        return opened;
    }
    if (!parent.valid())
        return failure(systemReason(errno));
    if (Result<void> safe = checkOwnFolder(parent.get(), "the folder above it"); !safe) {
        *unsafe = true;
        return failure(safe.error());
    }
    opened.fd =
        Descriptor(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.fd.valid() && errno == ENOENT) {
        opened.missing = true;
        return opened;
    }
    if (!opened.fd.valid())
        return failure(systemReason(errno));
    if (Result<void> safe = checkOwnFolder(opened.fd.get(), "the folder"); !safe) {
        *unsafe = true;
        return failure(safe.error());
    }
    return opened;
}

/// The drafts' file names in the open folder, sorted.
Result<std::vector<std::string>> draftNames(int folder)
{
    std::vector<std::string> names;
    const int fd = ::dup(folder);
    DIR *dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return failure(systemReason(error));
    }
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (endsWith(name, kDraftSuffix))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

/// A lock file as looked at: taken by us, held by another, or missing.
struct LockTry
{
    DraftLock lock;
    bool heldElsewhere = false;
};

/// Takes the lock of the draft `draftName` in the open folder when no one holds it. The lock
/// file is opened without following a link or waiting on a pipe, and must be a regular file of
/// the user's own. A missing lock file is made only when `create` says so.
Result<LockTry> tryLock(int folder, const std::string &draftName, bool create)
{
    const std::string lockName = lockNameOf(draftName);
    LockTry tried;
    Descriptor fd(::openat(folder, lockName.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0),
                           0600));
    if (!fd.valid() && errno == ENOENT)
        return tried;
    if (!fd.valid() && errno == ELOOP)
        return failure("Its lock file is a symbolic link");
    if (!fd.valid())
        return failure("Its lock file: " + systemReason(errno));
    struct stat held;
    if (::fstat(fd.get(), &held) != 0)
        return failure("Its lock file: " + systemReason(errno));
    if (!S_ISREG(held.st_mode))
        return failure("Its lock file is not a regular file");
    if (held.st_uid != ::geteuid())
        return failure("Another user owns its lock file");
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return failure("Its lock file: " + systemReason(errno));
        tried.heldElsewhere = true;
        return tried;
    }
    // The editor may have removed the file between our open and our lock; then ours is a lock
    // on a file no one else will look at, and the draft goes too.
    struct stat named;
    if (::fstatat(folder, lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return tried;
    tried.lock = DraftLock(fd.release());
    return tried;
}

/// Why a file looked at as a draft is refused, if it is.
Result<void> checkDraftFile(const struct stat &info, DraftPlace place)
{
    if (S_ISLNK(info.st_mode))
        return failure("A symbolic link");
    if (S_ISDIR(info.st_mode))
        return failure(systemReason(EISDIR));
    if (!S_ISREG(info.st_mode))
        return failure("Not a regular file");
    if (place == DraftPlace::DraftFolder && info.st_uid != ::geteuid())
        return failure("Another user owns it");
    if (std::uintmax_t(info.st_size) > kInputByteLimit)
        return failure("File too large");
    return {};
}

/// Opens the draft `name` in `folder` (or AT_FDCWD) to read it, when it is one to read: looked
/// at first, so that no device or pipe is opened, and again once open.
Result<Descriptor> openDraftFile(int folder, const std::string &name, DraftPlace place)
{
    const bool inFolder = place == DraftPlace::DraftFolder;
    struct stat info;
    if (::fstatat(folder, name.c_str(), &info, inFolder ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return failure(systemReason(errno));
    if (Result<void> kind = checkDraftFile(info, place); !kind)
        return failure(kind.error());
    Descriptor fd(::openat(folder, name.c_str(),
                           O_RDONLY | O_NONBLOCK | O_CLOEXEC | (inFolder ? O_NOFOLLOW : 0)));
    if (!fd.valid())
        return failure(systemReason(errno));
    if (::fstat(fd.get(), &info) != 0)
        return failure(systemReason(errno));
    if (Result<void> kind = checkDraftFile(info, place); !kind)
        return failure(kind.error());
    return fd;
}

/// What `read` makes of the open draft file, read through a stream on it.
template<class Read>
auto readOpenDraft(Descriptor fd, Read read)
{
    __gnu_cxx::stdio_filebuf<char> buffer(fd.release(), std::ios::in, 65536);
    std::istream in(&buffer);
    return read(in);
}

Result<DraftSummary> loadSummary(int folder, const std::string &name)
{
    Result<Descriptor> fd = openDraftFile(folder, name, DraftPlace::DraftFolder);
    if (!fd)
        return failure(fd.error());
    return readOpenDraft(std::move(fd).value(),
                         [](std::istream &in) { return readDraftSummary(in); });
}

/// A draft of the open folder as a list shows it; nothing is made and no lock is kept.
DraftListing look(int folder, const std::string &folderPath, const std::string &name)
{
    DraftListing listing;
    listing.path = folderPath + '/' + name;
    Result<LockTry> lock = tryLock(folder, name, false);
    if (!lock) {
        listing.error = lock.error();
        return listing;
    }
    listing.inUse = lock.value().heldElsewhere;
    lock.value().lock.release();
    const Result<DraftSummary> summary = loadSummary(folder, name);
    if (!summary) {
        listing.error = summary.error();
        return listing;
    }
    listing.writtenAt = summary.value().writtenAt;
    listing.usedPositions = summary.value().usedCount();
    listing.replacedBy = summary.value().replacedBy;
    return listing;
}

/// Every draft of the open folder, newest first, those that do not read last.
std::vector<DraftListing> lookAll(int folder, const std::string &folderPath,
                                  const std::vector<std::string> &names)
{
    std::vector<DraftListing> listings;
    listings.reserve(names.size());
    for (const std::string &name : names)
        listings.push_back(look(folder, folderPath, name));
    std::stable_sort(listings.begin(), listings.end(),
                     [](const DraftListing &a, const DraftListing &b) {
                         if (a.error.empty() != b.error.empty())
                             return a.error.empty();
                         return a.writtenAt > b.writtenAt;
                     });
    return listings;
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
    return {};
}

/// The folder `path`, made (the user's alone) where missing, open once it passed the checks.
Result<Descriptor> makeAndOpenFolder(const std::string &path)
{
    if (Result<void> made = makeFolders(path); !made)
        return failure(made.error());
    Result<OpenedFolder> opened = openDraftFolder(path);
    if (!opened)
        return failure(opened.error());
    if (opened.value().missing)
        return failure(systemReason(ENOENT));
    return std::move(opened.value().fd);
}

/// Removes the oldest replaced drafts of the open folder beyond kKeptReplacedDrafts, but
/// never `kept`, the one just written, whatever its time says.
void removeOldReplacedDrafts(int folder, const std::string &folderPath, const std::string &kept)
{
    const Result<std::vector<std::string>> names = draftNames(folder);
    if (!names)
        return;
    std::size_t left = 1;
    for (const DraftListing &listing : lookAll(folder, folderPath, names.value())) {
        const std::string name = listing.path.substr(folderPath.size() + 1);
        if (!listing.error.empty() || listing.replacedBy.empty() || name == kept)
            continue;
        if (left < kKeptReplacedDrafts) {
            ++left;
            continue;
        }
        // Under its lock, so that a draft another editor has just claimed is not taken from it.
        Result<LockTry> lock = tryLock(folder, name, false);
        if (!lock || lock.value().heldElsewhere)
            continue;
        ::unlinkat(folder, name.c_str(), 0);
        ::unlinkat(folder, lockNameOf(name).c_str(), 0);
    }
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

Result<void> checkDraftFolder(const std::string &folder)
{
    // A folder that cannot be opened is no danger: writing a draft there fails with why.
    bool unsafe = false;
    const Result<OpenedFolder> opened = openDraftFolder(folder, &unsafe);
    if (!opened && unsafe)
        return failure(opened.error());
    return {};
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

DraftClaims claimDeadDrafts(const std::string &folder, std::size_t most)
{
    DraftClaims claims;
    const Result<OpenedFolder> opened = openDraftFolder(folder);
    if (!opened || opened.value().missing)
        return claims;
    const int fd = opened.value().fd.get();
    const Result<std::vector<std::string>> names = draftNames(fd);
    if (!names)
        return claims;
    // Every draft is looked at one at a time, with no file left open; only those offered keep
    // their lock, so a folder of thousands of drafts needs no more descriptors than a few.
    for (const DraftListing &listing : lookAll(fd, folder, names.value())) {
        if (!listing.error.empty() || listing.inUse)
            continue;
        if (claims.drafts.size() == most) {
            ++claims.waiting;
            continue;
        }
        const std::string name = listing.path.substr(folder.size() + 1);
        Result<LockTry> lock = tryLock(fd, name, true);
        if (!lock || !lock.value().lock.held())
            continue;
        Result<DraftSummary> summary = loadSummary(fd, name);
        if (summary)
            claims.drafts.push_back(
                {listing.path, std::move(summary).value(), std::move(lock.value().lock)});
    }
    return claims;
}

Result<std::vector<DraftListing>> listDrafts(const std::string &folder)
{
    const Result<OpenedFolder> opened = openDraftFolder(folder);
    if (!opened)
        return failure(opened.error());
    if (opened.value().missing)
        return std::vector<DraftListing>();
    const int fd = opened.value().fd.get();
    const Result<std::vector<std::string>> names = draftNames(fd);
    if (!names)
        return failure(names.error());
    return lookAll(fd, folder, names.value());
}

Result<Draft> loadDraft(const std::string &path, DraftPlace place)
{
    Result<Descriptor> fd = openDraftFile(AT_FDCWD, path, place);
    if (!fd)
        return failure(fd.error());
    return readOpenDraft(std::move(fd).value(), [](std::istream &in) { return readDraft(in); });
}

Result<void> removeDraft(const std::string &path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return failure(systemReason(errno));
    if (endsWith(path, kDraftSuffix))
        ::unlink(lockNameOf(path).c_str());
    return {};
}

OwnDraft::OwnDraft(std::string folder) : mFolder(std::move(folder)) {}

OwnDraft::~OwnDraft()
{
    closeFolder();
}

void OwnDraft::closeFolder()
{
    if (mFolderFd >= 0)
        ::close(mFolderFd);
    mFolderFd = -1;
}

Result<void> OwnDraft::makeLock()
{
    Result<Descriptor> opened = makeAndOpenFolder(mFolder);
    if (!opened)
        return failure(opened.error());
    Descriptor folder = std::move(opened).value();
    // The process id and start time name the draft. A draft or lock file of that name left
    // by an editor of an earlier boot is never taken over: the name gets a number instead.
    const std::string base = std::to_string(::getpid()) + '-' + std::to_string(processStartTime());
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string name = attempt == 1 ? base : base + '-' + std::to_string(attempt);
        const std::string lockName = name + kLockSuffix;
        struct stat existing;
        if (::fstatat(folder.get(), (name + kDraftSuffix).c_str(), &existing,
                      AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        const int fd = ::openat(folder.get(), lockName.c_str(),
                                O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return failure(systemReason(errno));
        }
        DraftLock lock(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::unlinkat(folder.get(), lockName.c_str(), 0);
            return failure(systemReason(error));
        }
        closeFolder();
        mFolderFd = folder.release();
        mLock = std::move(lock);
        mName = name + kDraftSuffix;
        mPath = mFolder + '/' + mName;
        return {};
    }
    return failure("No free draft name");
}

Result<void> OwnDraft::write(const FontModel &font)
{
    if (!mLock.held()) {
        if (Result<void> locked = makeLock(); !locked)
            return locked;
    }
    return writeFileInFolder(
        mFolderFd, mName,
        writeDraft(font, ::getpid(), processStartTime(), std::int64_t(std::time(nullptr))));
}

void OwnDraft::remove()
{
    if (!mLock.held())
        return;
    ::unlinkat(mFolderFd, mName.c_str(), 0);
    ::unlinkat(mFolderFd, lockNameOf(mName).c_str(), 0);
    mLock.release();
    closeFolder();
    mName.clear();
    mPath.clear();
}

Result<std::string> keepReplacedDraft(const std::string &folder, const FontModel &font,
                                      const std::string &replacedBy)
{
    Result<Descriptor> opened = makeAndOpenFolder(folder);
    if (!opened)
        return failure(opened.error());
    const int fd = opened.value().get();
    const std::string base =
        std::to_string(::getpid()) + '-' + std::to_string(processStartTime()) + "-replaced-";
    // Names of this process alone, so only the names in use need passing over.
    for (std::size_t number = 1; number <= 10 * kKeptReplacedDrafts; ++number) {
        const std::string name = base + std::to_string(number) + kDraftSuffix;
        struct stat existing;
        if (::fstatat(fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 ||
            ::fstatat(fd, lockNameOf(name).c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (Result<void> written =
                writeFileInFolder(fd, name,
                                  writeDraft(font, ::getpid(), processStartTime(),
                                             std::int64_t(std::time(nullptr)), replacedBy));
            !written)
            return failure(written.error());
        removeOldReplacedDrafts(fd, folder, name);
        return folder + '/' + name;
    }
    return failure("No free draft name");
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
