#include "core/fileio/readfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid {

Result<std::string> readFileBytes(const std::string &path, std::size_t byteLimit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(std::strerror(errno));

    std::string bytes;
    // A regular file is judged by its size before a byte is read, and read into one buffer of
    // that size; a pipe or device is read until it ends or passes the limit.
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (std::size_t(info.st_size) > byteLimit) {
            ::close(fd);
            return failure("File too large");
        }
        bytes.reserve(std::size_t(info.st_size));
    }

    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failure(std::strerror(error));
        }
        if (n == 0)
            break;
        if (bytes.size() + std::size_t(n) > byteLimit) {
            ::close(fd);
            return failure("File too large");
        }
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

Result<std::string> readInputFile(const std::string &path, FileKinds kinds)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return failure(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return failure(std::strerror(EISDIR));
    if (kinds == FileKinds::Regular && !S_ISREG(info.st_mode))
        return failure("Not a regular file");
    return readFileBytes(path, kInputByteLimit);
}

} // namespace quillgrid
