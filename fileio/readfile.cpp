/*
 * Reads a whole file into memory with POSIX calls, giving either all its bytes or an error text
 * with no bytes.
 */
#include "fileio/readfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace quillgrid {

ReadResult readFileBytes(const std::string &path, std::size_t byteLimit)
{
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {false, std::strerror(errno), {}};

    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt a read before any data arrives; that is no failure, so the read
        // is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = {false, std::strerror(errno), {}};
            break;
        }
        if (n == 0)
            break;
        // Checked before appending, so the result never outgrows the limit; a file of exactly
        // byteLimit bytes passes.
        if (result.bytes.size() + std::size_t(n) > byteLimit) {
            result = {false, "File too large", {}};
            break;
        }
        result.bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return result;
}

} // namespace quillgrid
