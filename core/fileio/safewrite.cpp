#include "core/fileio/safewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid {

namespace {

Result<void> resultOf(int error)
{
    if (error)
        return failure(std::strerror(error));
    return {};
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The descriptor a path such as "/dev/stdout" or "/proc/self/fd/3" names, if it names one.
std::optional<int> descriptorNamedBy(const std::string &path)
{
    if (path == "/dev/stdin")
        return 0;
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                    "/proc/" + std::to_string(::getpid()) + "/fd/"};
    for (const std::string &prefix : prefixes) {
        if (path.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string number = path.substr(prefix.size());
        if (number.empty() || number.size() > 9 ||
            number.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(number);
    }
    return std::nullopt;
}

/// Writes `size` bytes at the descriptor's offset, or at `offset` when one is given; returns 0
/// or the error, with the number of bytes that did reach the file in `written`.
int writeAll(int fd, const char *data, std::size_t size, std::optional<off_t> offset,
             std::size_t &written)
{
    written = 0;
    while (written < size) {
        const ssize_t n =
            offset ? ::pwrite(fd, data + written, size - written, *offset + off_t(written))
                   : ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor left non-blocking by whoever opened it: wait until it takes more.
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += std::size_t(n);
    }
    return 0;
}

/**
 * A stream buffer onto a descriptor: bytes go out in blocks as they are made, at the
 * descriptor's offset or from `offset` on. The first failure is kept, and every write after
 * it fails, which sets the stream's badbit.
 */
class DescriptorOutput : public std::streambuf
{
public:
    explicit DescriptorOutput(int fd, std::optional<off_t> offset = std::nullopt)
        : mFd(fd), mOffset(offset), mBuffer(kBlock)
    {
        setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
    }

    /// Writes what is still buffered; 0, or the first error.
    int finish()
    {
        flush();
        return mError;
    }

    /// How many bytes reached the descriptor.
    std::size_t written() const { return mWritten; }

protected:
    int_type overflow(int_type ch) override
    {
        if (!flush())
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    std::streamsize xsputn(const char *bytes, std::streamsize count) override
    {
        const auto size = std::size_t(count);
        if (size > std::size_t(epptr() - pptr())) {
            if (!flush())
                return 0;
            // A block of its own goes out as it is, not through the buffer.
            if (size >= mBuffer.size())
                return put(bytes, size) ? count : 0;
        }
        std::memcpy(pptr(), bytes, size);
        pbump(int(size));
        return count;
    }

    int sync() override { return flush() ? 0 : -1; }

private:
    static constexpr std::size_t kBlock = 65536;

    bool flush()
    {
        const bool done = put(pbase(), std::size_t(pptr() - pbase()));
        setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
        return done;
    }

    bool put(const char *bytes, std::size_t size)
    {
        if (mError)
            return false;
        std::size_t written = 0;
        mError = mOffset ? writeAll(mFd, bytes, size, *mOffset + off_t(mWritten), written)
                         : writeAll(mFd, bytes, size, std::nullopt, written);
        mWritten += written;
        return mError == 0;
    }

    int mFd;
    std::optional<off_t> mOffset;
    std::vector<char> mBuffer;
    std::size_t mWritten = 0;
    int mError = 0;
};

/// A stream buffer that only counts the bytes written to it, and tells whether they are
/// `earlier`'s.
class CountingOutput : public std::streambuf
{
public:
    explicit CountingOutput(const std::string &earlier) : mEarlier(earlier) {}

    std::size_t count() const { return mCount; }
    bool madeEarlier() const { return mSame && mCount == mEarlier.size(); }

protected:
    int_type overflow(int_type ch) override
    {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            const char byte = traits_type::to_char_type(ch);
            xsputn(&byte, 1);
        }
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char *bytes, std::streamsize count) override
    {
        const auto size = std::size_t(count);
        mSame =
            mSame && mEarlier.compare(std::min(mCount, mEarlier.size()), size, bytes, size) == 0;
        mCount += size;
        return count;
    }

private:
    const std::string &mEarlier;
    std::size_t mCount = 0;
    bool mSame = true;
};

/// Writes what `write` makes to `fd` from `offset` on (or at its own offset); 0 or the error,
/// ECANCELED when `write` gave up. `written` counts the bytes that reached the descriptor.
int writeMade(int fd, const ByteWriter &write, std::optional<off_t> offset, std::size_t &written)
{
    DescriptorOutput buffer(fd, offset);
    std::ostream out(&buffer);
    const bool made = write(out);
    const int error = buffer.finish();
    written = buffer.written();
    return error ? error : made ? 0 : ECANCELED;
}

int writeMade(int fd, const ByteWriter &write)
{
    std::size_t written = 0;
    return writeMade(fd, write, std::nullopt, written);
}

ByteWriter bytesWriter(const std::string &bytes)
{
    return [&bytes](std::ostream &out) {
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return true;
    };
}

/// Devices and pipes cannot be synced (EINVAL); everything else must reach the disk.
int sync(int fd)
{
    return ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS ? errno : 0;
}

/// Closes `fd`; returns `error`, or the close's own error when there was none before.
int closeKeepingFirstError(int fd, int error)
{
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

/// Reads `size` bytes at `offset`; false when the file holds fewer or a read fails.
bool readAt(int fd, char *bytes, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

/// Whether the open file `fd` holds the bytes of the file at `path`: their sizes first, then
/// block by block, so that neither is ever held whole.
bool holdsSameBytes(int fd, const std::string &path)
{
    const int earlier = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (earlier < 0)
        return false;
    struct stat made;
    struct stat held;
    bool same = ::fstat(fd, &made) == 0 && ::fstat(earlier, &held) == 0 && S_ISREG(held.st_mode) &&
                made.st_size == held.st_size;
    constexpr std::size_t kBlock = 65536;
    // Blocks of the file's size at most, and not cleared first: a table is a few KiB.
    const std::size_t block = std::size_t(std::min(off_t(kBlock), same ? made.st_size : 0));
    const std::unique_ptr<char[]> ours(new char[block]);
    const std::unique_ptr<char[]> theirs(new char[block]);
    for (off_t at = 0; same && at < made.st_size; at += off_t(block)) {
        const auto size = std::size_t(std::min(off_t(block), made.st_size - at));
        same = readAt(fd, ours.get(), size, at) && readAt(earlier, theirs.get(), size, at) &&
               std::memcmp(ours.get(), theirs.get(), size) == 0;
    }
    ::close(earlier);
    return same;
}

int readAll(int fd, std::string &bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(buffer, std::size_t(n));
    }
}

Result<void> writeDeviceOrPipe(const std::string &path, const ByteWriter &write)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return resultOf(errno);
    // Non-blocking only to open: a pipe whose reader is slow must not fail a write.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int error = writeMade(fd, write);
    if (!error)
        error = sync(fd);
    return resultOf(closeKeepingFirstError(fd, error));
}

/// Rewrites a regular file in place, for when no temporary file can be made beside it. The
/// new size is counted and reserved before a byte changes, so a full disk or a size limit
/// fails first; should a write still fail, the bytes it overwrote are put back.
Result<void> rewriteInPlace(const std::string &path, const ByteWriter &write, SameBytes same)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return resultOf(errno);
    std::string earlier;
    int error = readAll(fd, earlier);
    if (error)
        return resultOf(closeKeepingFirstError(fd, error));
    CountingOutput counter(earlier);
    std::ostream counted(&counter);
    if (!write(counted))
        return resultOf(closeKeepingFirstError(fd, ECANCELED));
    if (same == SameBytes::Keep && counter.madeEarlier())
        return resultOf(closeKeepingFirstError(fd, 0));
    const std::size_t size = counter.count();

    if (size > earlier.size())
        error = ::posix_fallocate(fd, 0, off_t(size));
    if (error) {
        // A reservation may have grown the file before failing.
        if (::ftruncate(fd, off_t(earlier.size())) != 0) {
            // Nothing more to do: the earlier bytes themselves are untouched.
        }
        return resultOf(closeKeepingFirstError(fd, error));
    }

    std::size_t written = 0;
    error = writeMade(fd, write, off_t(0), written);
    if (!error && ::ftruncate(fd, off_t(size)) != 0)
        error = errno;
    if (!error)
        error = sync(fd);
    if (error) {
        std::size_t restored = 0;
        writeAll(fd, earlier.data(), std::min(written, earlier.size()), off_t(0), restored);
        if (::ftruncate(fd, off_t(earlier.size())) == 0)
            sync(fd);
    }
    return resultOf(closeKeepingFirstError(fd, error));
}

/// Where a path ends once the kernel has followed its links.
struct Target
{
    int error = 0;
    std::string path;
    bool exists = false;
    struct stat info = {};
    /// Made empty by following a dangling link; removed again when the write fails.
    bool createdEmpty = false;
};

std::string pathOfDescriptor(int fd, int &error)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string path(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
    if (length < 0 || std::size_t(length) >= path.size()) {
        error = length < 0 ? errno : ENAMETOOLONG;
        return {};
    }
    path.resize(std::size_t(length));
    return path;
}

/// Resolves `path` through the kernel (O_PATH), so that its rules for symbolic links hold for
/// us as for any program, and names the file it ends at.
Target resolve(const std::string &path)
{
    Target target;
    int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        struct stat link;
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            target.path = path; // a new file
            return target;
        }
        // A dangling link: the kernel follows it to create its target, which is then replaced.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            target.error = errno;
            return target;
        }
        target.createdEmpty = true;
    } else if (fd < 0) {
        target.error = errno;
        return target;
    } else {
        target.exists = true;
    }
    if (::fstat(fd, &target.info) != 0)
        target.error = errno;
    if (!target.error)
        target.path = pathOfDescriptor(fd, target.error);
    ::close(fd);
    return target;
}

/// The permission bits a new file gets: 0666 less the umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

/// Gives the temporary file `fd` the target's permission bits (a new file's where there is no
/// target), writes it, syncs it to disk and closes it: the first error, or 0. With
/// SameBytes::Keep, `unchanged` tells whether the target already holds those bytes, and such
/// a temporary file, which is not to be used, is not synced.
int fillTemporary(int fd, const Target &target, const ByteWriter &write, SameBytes same,
                  bool &unchanged)
{
    const mode_t mode = target.exists ? target.info.st_mode & 07777 : newFileMode();
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (!error)
        error = writeMade(fd, write);
    unchanged =
        !error && same == SameBytes::Keep && target.exists && holdsSameBytes(fd, target.path);
    if (!error && !unchanged)
        error = sync(fd);
    return closeKeepingFirstError(fd, error);
}

Result<void> replaceRegularFile(const Target &target, const ByteWriter &write, SameBytes same)
{
    std::string temporary = folderOf(target.path) + "/." + baseNameOf(target.path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES && target.exists && ::access(target.path.c_str(), W_OK) == 0)
            return rewriteInPlace(target.path, write, same);
        return resultOf(error);
    }

    bool unchanged = false;
    int error = fillTemporary(fd, target, write, same, unchanged);
    if (!error && !unchanged && ::rename(temporary.c_str(), target.path.c_str()) != 0)
        error = errno;
    if (error || unchanged)
        ::unlink(temporary.c_str());
    return resultOf(error);
}

} // namespace

Result<void> writeToDescriptor(int fd, const ByteWriter &write)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        return resultOf(EBADF);
    struct stat info;
    int error = writeMade(fd, write);
    if (!error && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        error = sync(fd);
    return resultOf(error);
}

Result<void> writeToDescriptor(int fd, const std::string &bytes)
{
    return writeToDescriptor(fd, bytesWriter(bytes));
}

Result<void> writeFileInFolder(int folder, const std::string &name, const std::string &bytes)
{
    // O_EXCL makes the name ours alone; a name someone else took is passed over.
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = '.' + name + '.' + std::to_string(::getpid()) + '-' +
                    std::to_string(std::random_device()());
        fd = ::openat(folder, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return resultOf(errno);
    }
    if (fd < 0)
        return resultOf(EEXIST);
    int error = writeMade(fd, bytesWriter(bytes));
    if (!error)
        error = sync(fd);
    error = closeKeepingFirstError(fd, error);
    if (!error && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
        error = errno;
    if (error)
        ::unlinkat(folder, temporary.c_str(), 0);
    return resultOf(error);
}

Result<void> writeFileSafely(const std::string &path, const ByteWriter &write, SameBytes same)
{
    if (path.empty())
        return resultOf(ENOENT);
    if (const std::optional<int> fd = descriptorNamedBy(path))
        return writeToDescriptor(*fd, write);

    const Target target = resolve(path);
    if (target.error)
        return resultOf(target.error);
    if (target.exists && S_ISDIR(target.info.st_mode))
        return resultOf(EISDIR);
    if (target.exists && !S_ISREG(target.info.st_mode))
        return writeDeviceOrPipe(target.path, write);

    const Result<void> result = replaceRegularFile(target, write, same);
    if (!result && target.createdEmpty)
        ::unlink(target.path.c_str());
    return result;
}

namespace {

/// One of several files on its way: its target, and the temporary file that will take its place.
struct Staged
{
    Target target;
    std::string temporary;
    /// The target is in place; `temporary` now names what it held before, if anything.
    bool committed = false;
    bool swapped = false;
    /// The target already holds the new bytes: it stays, and `temporary` goes.
    bool unchanged = false;
};

int stage(Staged &staged, const ByteWriter &write, SameBytes same)
{
    const Target &target = staged.target;
    std::string temporary = folderOf(target.path) + "/." + baseNameOf(target.path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errno;
    staged.temporary = temporary;
    return fillTemporary(fd, target, write, same, staged.unchanged);
}

/// Puts the staged file in its target's place, swapping an existing target out.
int commit(Staged &staged)
{
    if (staged.unchanged)
        return 0;
    const bool existing = staged.target.exists || staged.target.createdEmpty;
    if (existing && ::renameat2(AT_FDCWD, staged.temporary.c_str(), AT_FDCWD,
                                staged.target.path.c_str(), RENAME_EXCHANGE) == 0) {
        staged.committed = staged.swapped = true;
        return 0;
    }
    if (existing && errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::rename(staged.temporary.c_str(), staged.target.path.c_str()) != 0)
        return errno;
    staged.committed = true;
    staged.temporary.clear();
    return 0;
}

/// Undoes commit(): the earlier file back in its place, or the new one gone.
void rollBack(Staged &staged)
{
    if (staged.swapped) {
        ::renameat2(AT_FDCWD, staged.temporary.c_str(), AT_FDCWD, staged.target.path.c_str(),
                    RENAME_EXCHANGE);
    } else if (staged.committed && !staged.target.exists) {
        ::unlink(staged.target.path.c_str());
    }
}

} // namespace

Result<void> writeFilesSafely(const std::vector<FileOutput> &files, SameBytes same)
{
    std::vector<Staged> staged(files.size());
    const auto failed = [&](std::size_t i, const std::string &reason) -> Result<void> {
        for (const Staged &each : staged) {
            if (!each.temporary.empty())
                ::unlink(each.temporary.c_str());
            if (each.target.createdEmpty)
                ::unlink(each.target.path.c_str());
        }
        return failure(i == 0 ? reason : files[i].path + ": " + reason);
    };
    const auto failedWith = [&](std::size_t i, int error) {
        return failed(i, std::strerror(error));
    };

    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string &path = files[i].path;
        if (path.empty())
            return failedWith(i, ENOENT);
        if (descriptorNamedBy(path))
            return failed(i, "Not a regular file: both files must be");
        staged[i].target = resolve(path);
        const Target &target = staged[i].target;
        if (target.error)
            return failedWith(i, target.error);
        if (target.exists && S_ISDIR(target.info.st_mode))
            return failedWith(i, EISDIR);
        if (target.exists && !S_ISREG(target.info.st_mode))
            return failed(i, "Not a regular file: both files must be");
        for (std::size_t k = 0; k < i; ++k) {
            if (staged[k].target.path == target.path)
                return failed(i, "The same file as " + files[k].path);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = stage(staged[i], files[i].write, same))
            return failedWith(i, error);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = commit(staged[i])) {
            for (std::size_t k = i; k-- > 0;)
                rollBack(staged[k]);
            return failedWith(i, error);
        }
    }
    // The earlier files, swapped out, go now that every new one is in, and the new files
    // that were not needed go too.
    for (const Staged &each : staged) {
        if (each.swapped || each.unchanged)
            ::unlink(each.temporary.c_str());
    }
    return {};
}

Result<void> writeFileSafely(const std::string &path, const std::string &bytes, SameBytes same)
{
    return writeFileSafely(path, bytesWriter(bytes), same);
}

} // namespace quillgrid
