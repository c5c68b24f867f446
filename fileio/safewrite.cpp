#include "fileio/safewrite.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid {

namespace {

WriteResult failure(int error)
{
    return {false, std::strerror(error)};
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// The file a chain of symbolic links ends at; the path itself when it is no link.
std::string followLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(std::size_t(info.st_size > 0 ? info.st_size : 4096), '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return path;
        target.resize(std::size_t(length));
        path = target.front() == '/' ? target : folderOf(path) + '/' + target;
    }
    return path;
}

/// Writes every byte, then syncs and closes `fd`; returns 0 or the first error seen.
int writeAllAndClose(int fd, const std::string &bytes)
{
    int error = 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += std::size_t(n);
    }
    // Devices and pipes cannot be synced (EINVAL); everything else must reach the disk.
    if (!error && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

WriteResult writeInPlace(const std::string &path, const std::string &bytes, int flags)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return failure(errno);
    if (flags & O_NONBLOCK) {
        // Non-blocking only to open: a pipe whose reader is slow must not fail a write.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    const int error = writeAllAndClose(fd, bytes);
    return error ? failure(error) : WriteResult{};
}

std::string baseNameOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

WriteResult writeFileSafely(const std::string &path, const std::string &bytes)
{
    if (path.empty())
        return failure(ENOENT);
    const std::string target = followLinks(path);

    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return failure(EISDIR);
    if (exists && !S_ISREG(existing.st_mode))
        return writeInPlace(target, bytes, O_NONBLOCK);

    std::string temporary = folderOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES && exists && ::access(target.c_str(), W_OK) == 0)
            return writeInPlace(target, bytes, O_TRUNC);
        return failure(error);
    }

    int error = 0;
    if (exists) {
        error = ::fchmod(fd, existing.st_mode & 07777) == 0 ? 0 : errno;
    } else {
        // The permissions a newly created file gets: 0666 less the umask.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        error = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    }
    if (error)
        ::close(fd);
    else
        error = writeAllAndClose(fd, bytes);
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return failure(error);
    }
    return {};
}

} // namespace quillgrid
