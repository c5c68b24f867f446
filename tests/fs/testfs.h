#pragma once

#include <functional>
#include <string>
#include <thread>

namespace quillgrid::test {

/// A temporary folder of the test's own, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    const std::string &path() const { return mPath; }
    std::string operator/(const std::string &name) const { return mPath + '/' + name; }

private:
    std::string mPath;
};

/// A small tmpfs mounted on a folder of its own and filled up, so that the next write of more
/// than `room` bytes fails with "No space left on device". Needs the right to mount.
class FullFileSystem
{
public:
    /// Mounts it, puts `existing` into the file `name` on it, then fills what space is left.
    FullFileSystem(const std::string &name, const std::string &existing);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    /// False when this process may not mount (then nothing else here holds).
    bool mounted() const { return mMounted; }
    const std::string &path() const { return mFolder.path(); }
    std::string operator/(const std::string &name) const { return mFolder / name; }

private:
    TemporaryFolder mFolder;
    bool mMounted = false;
};

/// The reading end of a named pipe, open from construction on (so a writer can open the
/// pipe at once), collecting what a writer sends until that writer closes it.
class PipeReader
{
public:
    explicit PipeReader(const std::string &path);
    ~PipeReader();
    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;

    /// Waits (at most 10 s) until a writer has sent its bytes and closed; those bytes.
    std::string received();

private:
    int mFd = -1;
    std::string mReceived;
    std::thread mThread;
};

/// Runs `body` in a child process and returns its exit status (-1 when it did not exit).
int runInChild(const std::function<int()> &body);

/// While it lives, files this process writes may grow to at most `bytes`, and a write past
/// that fails with "File too large" instead of killing the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long mPreviousLimit = 0;
    void (*mPreviousHandler)(int) = nullptr;
};

/// In the calling process (run it in a child): drops root to the unprivileged user "nobody",
/// so that file permissions apply. Returns false when that failed.
bool becomeNobody();

/// `text` as one word of /bin/sh, whatever it holds: in single quotes, each ' as '\''.
inline std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

/// `bytes` as one gzip member, as `gzip -9` would write them.
std::string gzipped(const std::string &bytes);

/// Deflate blocks of a mebibyte of zeros (about a kilobyte), byte-aligned and none of them
/// the last, that refer to nothing before them: any number of copies may follow each other
/// inside a zlib stream, as a bomb does.
std::string deflatedZeroMebibyte();

/// `count` empty stored blocks, none of them the last: 5 bytes each, and no data.
std::string emptyStoredBlocks(std::size_t count);

/**
 * A `width` x `height` PNG of 8-bit gray, every pixel `gray`, in one IDAT chunk whose zlib
 * stream carries `afterRows` (deflate blocks as above) between the last row and its end.
 */
std::string grayPng(int width, int height, unsigned char gray, const std::string &afterRows = {});

std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &bytes);

} // namespace quillgrid::test
