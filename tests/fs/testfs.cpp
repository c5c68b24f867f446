/*
 * Sets up awkward surroundings and input for file tests: full disks, size limits, pipes, lost
 * privileges and specially built compressed data. The guard classes change the system or the
 * process in their constructors and undo it in their destructors, so their scope sets how long the
 * condition lasts; becomeNobody has no such way back. The PNG and deflate helpers share
 * deflated(), which advances a caller's zlib stream by one step, so that grayPng can slip foreign
 * blocks in between two steps.
 */
#include "testfs.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace quillgrid::test {

TemporaryFolder::TemporaryFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillgrid-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    // mkdtemp has put the real name into the pattern's own buffer.
    mPath = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // A test may have taken the owner's rights from this folder; without them its entries could
    // not be removed.
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(mPath, ignored);
}

FullFileSystem::FullFileSystem(const std::string &name, const std::string &existing)
{
    mMounted = ::mount("tmpfs", path().c_str(), "tmpfs", 0, "size=32k") == 0;
    // Going on without the mount would fill the disk that holds the temporary folder.
    if (!mMounted)
        return;
    // This has to come before the filler, which leaves no room for it.
    writeFile(mFolder / name, existing);
    std::ofstream filler(mFolder / "filler", std::ios::binary);
    const std::string block(512, 'x');
    // Flushing each block brings the failure out at once, rather than leaving it in the stream's
    // buffer, and ends the loop.
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
}

FullFileSystem::~FullFileSystem()
{
    // The body runs before mFolder is destroyed, so the mount is gone when the folder is removed.
    // A lazy detach works even while files on it are open.
    if (mMounted)
        ::umount2(path().c_str(), MNT_DETACH);
}

// O_NONBLOCK lets the open return before there is a writer.
PipeReader::PipeReader(const std::string &path)
    : mFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
{
    mThread = std::thread([this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mFd >= 0 && std::chrono::steady_clock::now() < deadline) {
            // The 100 ms limit lets the loop look at the deadline again while nothing arrives.
            pollfd ready{mFd, POLLIN, 0};
            ::poll(&ready, 1, 100);
            char buffer[4096];
            // A read of 0 means that no writer is connected: before the first byte it is too
            // early, afterwards it is the end. A writer that closes without sending anything is
            // therefore waited out until the deadline.
            const ssize_t n = ::read(mFd, buffer, sizeof buffer);
            if (n > 0)
                mReceived.append(buffer, std::size_t(n));
            else if (n == 0 && !mReceived.empty())
                break; // the writer has closed its end
            else if (n == 0)
                ::usleep(1000); // no writer yet
        }
    });
}

PipeReader::~PipeReader()
{
    // The thread still uses mFd, so it must end before the descriptor is closed.
    if (mThread.joinable())
        mThread.join();
    if (mFd >= 0)
        ::close(mFd);
}

std::string PipeReader::received()
{
    // Joining first means the thread no longer touches mReceived; a second call skips it and
    // returns the same bytes.
    if (mThread.joinable())
        mThread.join();
    return mReceived;
}

int runInChild(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be written twice. Just the low 8 bits of the result survive: 256 comes back
    // as 0.
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

FileSizeLimit::FileSizeLimit(long bytes)
{
    mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    mPreviousLimit = limit.rlim_cur;
    // Only the soft limit is lowered, so an unprivileged process can raise it again.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(mPreviousLimit);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Comes after the limit is restored, so that no write meets the low limit with the signal's
    // old action back.
    std::signal(SIGXFSZ, mPreviousHandler);
}

bool becomeNobody()
{
    constexpr uid_t kNobody = 65534;
    // The group goes first, since after setuid the process may no longer change it. A process that
    // is not root succeeds unchanged.
    return ::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

/// What `stream` makes of `bytes` and `flush`.
std::string deflated(z_stream &stream, const std::string &bytes, int flush)
{
    // The buffer has to hold everything from a single deflate call; the extra 64 bytes leave room
    // for flush markers.
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    out.resize(out.size() - stream.avail_out);
    return out;
}

std::string bigEndian32(std::uint32_t value)
{
    // Each conversion to char keeps the low 8 bits, so 256 becomes 0, 0, 1, 0.
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string pngChunk(const std::string &type, const std::string &data)
{
    // The checksum covers type and data, while the length counts the data alone.
    const std::string body = type + data;
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(body.data()),
                            uInt(body.size()));
    return bigEndian32(std::uint32_t(data.size())) + body + bigEndian32(std::uint32_t(crc));
}

} // namespace

std::string deflatedZeroMebibyte()
{
    // A stream of its own, without a header, flushed whole: nothing in it refers back.
    z_stream stream{};
    // Negative window bits select raw deflate, with no zlib header or checksum.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const std::string blocks = deflated(stream, std::string(1 << 20, '\0'), Z_FULL_FLUSH);
    deflateEnd(&stream);
    return blocks;
}

std::string emptyStoredBlocks(std::size_t count)
{
    std::string blocks;
    // The length is spelled out because append would stop at the literal's first NUL.
    for (std::size_t i = 0; i < count; ++i)
        blocks.append("\0\0\0\xFF\xFF", 5);
    return blocks;
}

std::string grayPng(int width, int height, unsigned char gray, const std::string &afterRows)
{
    std::string rows;
    // Each row begins with filter type 0, so 3 x 2 pixels take 2 * (1 + 3) = 8 bytes.
    for (int y = 0; y < height; ++y)
        rows += '\0' + std::string(std::size_t(width), char(gray));
    z_stream stream{};
    deflateInit(&stream, 9);
    // The full flush ends on a byte boundary, so whole blocks can follow. zlib never sees
    // afterRows: its closing checksum covers the rows alone.
    std::string data = deflated(stream, rows, Z_FULL_FLUSH);
    data += afterRows;
    data += deflated(stream, {}, Z_FINISH);
    deflateEnd(&stream);
    const std::string header = bigEndian32(std::uint32_t(width)) +
                               bigEndian32(std::uint32_t(height)) + std::string("\x08\0\0\0\0", 5);
    return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
           pngChunk("IEND", {});
}

std::string gzipped(const std::string &bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits asks zlib for a gzip wrapper; deflateBound comes after this
    // call because its answer depends on the wrapper.
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace quillgrid::test
