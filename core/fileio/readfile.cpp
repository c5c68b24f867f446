#include "core/fileio/readfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid {

namespace {

ReadResult failure(std::string reason)
{
    return {false, std::move(reason), {}};
}

} // namespace

ReadResult readFileBytes(const std::string &path, std::size_t byteLimit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(std::strerror(errno));

    ReadResult result;
    // A regular file is judged by its size before a byte is read, and read into one buffer of
    // that size; a pipe or device is read until it ends or passes the limit.
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (std::size_t(info.st_size) > byteLimit) {
            ::close(fd);
            return failure("File too large");
        }
        result.bytes.reserve(std::size_t(info.st_size));
    }

    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = failure(std::strerror(errno));
            break;
        }
        if (n == 0)
            break;
        if (result.bytes.size() + std::size_t(n) > byteLimit) {
            result = failure("File too large");
            break;
        }
        result.bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return result;
}

} // namespace quillgrid
