// The one writer behind every saved font and export, against real file system failures.
#include "core/fileio/safewrite.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quillgrid;
using namespace quillgrid::test;
namespace fs = std::filesystem;

namespace {

// Names the one call to be made to fail. The wrappers below compare it with their own value, so
// one kind of call fails at a time and Nothing lets all three through.
enum class Failing { Nothing, Fsync, Close, Rename };
// Shared between the tests and the wrappers. A test sets it just before it calls the writer and
// puts it back to Nothing right after, so that its own setup and the tests that follow have
// working calls.
std::atomic<Failing> gFailing{Failing::Nothing};

/// A descriptor that a file's bytes are written through: a regular file open for writing.
/// Others (a folder synced, a path held open) keep working while a call is made to fail.
bool writesARegularFile(int fd)
{
    // F_GETFL gives -1 for a bad descriptor, which then counts as no match and goes on to the real
    // call. O_RDONLY is 0 on Linux and cannot be tested as a bit, so the access mode is masked out
    // first and then compared.
    const int flags = ::fcntl(fd, F_GETFL);
    struct stat info;
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && ::fstat(fd, &info) == 0 &&
           S_ISREG(info.st_mode);
}

} // namespace

// The test program is linked with --wrap=fsync,--wrap=close,--wrap=rename: every call of
// these in its own objects, the writer's included, comes here first, and fails with EIO when a
// test asks.
extern "C" {
// With --wrap the linker binds these names to the C library's functions. Calling plain close()
// inside a wrapper would come back to the wrapper without end. C linkage keeps the names
// unmangled, as the linker option expects them.
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char *from, const char *to);

/// Fails a rename onto a ".raw" file only: the second of the files the tests write together.
int __wrap_rename(const char *from, const char *to)
{
    const std::string target = to;
    // The length test comes first because size() - 4 would wrap around for a shorter name. It also
    // asks for something before the ending: "a.raw" matches, ".raw" alone does not.
    if (gFailing == Failing::Rename && target.size() > 4 &&
        target.compare(target.size() - 4, 4, ".raw") == 0) {
        errno = EIO;
        return -1;
    }
    return __real_rename(from, to);
}

// Fails without syncing anything. A folder's descriptor is not a regular file, so syncing the
// folder still works while this failure is on.
int __wrap_fsync(int fd)
{
    if (gFailing == Failing::Fsync && writesARegularFile(fd)) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}

int __wrap_close(int fd)
{
    if (gFailing == Failing::Close && writesARegularFile(fd)) {
        __real_close(fd); // on Linux the descriptor is gone even when close reports an error
        // Set after the real close, which may itself change errno; the caller must find EIO there.
        errno = EIO;
        return -1;
    }
    return __real_close(fd);
}
}

namespace {

// The two contents differ in letter and in length, so a mixture, a leftover tail or a cut-off
// write cannot pass for either of them. The size limits in the tests below are chosen around 1550
// and 3000.
const std::string kEarlier(1550, 'E');
const std::string kNew(3000, 'N');

// Gives the names directly inside the folder, hidden ones included, so a temporary file left
// behind shows up. A directory is read in no fixed order, hence the sort before lists are
// compared.
std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafeWrite, ReplacesAFileWholeKeepingItsPermissions)
{
    TemporaryFolder dir;
    writeFile(dir / "font.qgx", kEarlier);
    ::chmod((dir / "font.qgx").c_str(), 0640);

    ASSERT_TRUE(writeFileSafely(dir / "font.qgx", kNew).ok());
    EXPECT_EQ(readFile(dir / "font.qgx"), kNew);
    struct stat info;
    ASSERT_EQ(::stat((dir / "font.qgx").c_str(), &info), 0);
    // The mask drops the file type bits of st_mode. 0640 was chosen apart from the 0644 that a new
    // file gets under the common umask 022, so permissions not carried over would show.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"font.qgx"});
}

TEST(SafeWrite, ANewFileIsReadableAndWritableLessTheUmask)
{
    struct Case
    {
        // A new file gets 0666 less the bits of the umask: 0666 without 022 is 0644, and 0666
        // without 077 is 0600.
        mode_t umask;
        mode_t mode;
    };
    for (const Case c : {Case{022, 0644}, Case{077, 0600}}) {
        SCOPED_TRACE(c.umask);
        TemporaryFolder dir;
        // The umask belongs to the whole process. It is put back before the first ASSERT, which
        // would otherwise leave the test early and pass this umask on to later tests.
        const mode_t previous = ::umask(c.umask);
        const Result<void> result = writeFileSafely(dir / "fonts.h", kNew);
        ::umask(previous);
        ASSERT_TRUE(result.ok()) << result.error();
        struct stat info;
        ASSERT_EQ(::stat((dir / "fonts.h").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(readFile(dir / "fonts.h"), kNew);
    }
}

TEST(SafeWrite, FollowsASymbolicLinkAndKeepsIt)
{
    TemporaryFolder dir;
    writeFile(dir / "real.qgx", kEarlier);
    // The link's target is relative, so it is resolved from the link's own folder and not from the
    // folder the test runs in.
    fs::create_symlink("real.qgx", dir / "link.qgx");

    ASSERT_TRUE(writeFileSafely(dir / "link.qgx", kNew).ok());
    EXPECT_TRUE(fs::is_symlink(dir / "link.qgx"));
    EXPECT_EQ(readFile(dir / "real.qgx"), kNew);
}

TEST(SafeWrite, FailuresNameTheReasonAndLeaveEverythingAsItWas)
{
    TemporaryFolder dir;
    fs::create_directory(dir / "folder.qgx");
    writeFile(dir / "folder.qgx/inside", "kept");

    const Result<void> intoFolder = writeFileSafely(dir / "folder.qgx", kNew);
    EXPECT_FALSE(intoFolder.ok());
    // For a single file the error is the bare system text. The tests of writeFilesSafely() below
    // expect the file's path in front of it.
    EXPECT_EQ(intoFolder.error(), std::strerror(EISDIR));
    EXPECT_EQ(readFile(dir / "folder.qgx/inside"), "kept");

    const Result<void> noFolder = writeFileSafely(dir / "missing/font.qgx", kNew);
    EXPECT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error(), std::strerror(ENOENT));
    // The missing folder is not created on the way, and no temporary file stays beside the
    // existing one.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"folder.qgx"});
}

TEST(SafeWrite, AFullFileSystemLeavesTheEarlierFileByteForByte)
{
    // Mounting needs rights that an ordinary user lacks, so a failed mount skips the test and does
    // not fail it.
    FullFileSystem full("font.qgx", kEarlier);
    if (!full.mounted())
        GTEST_SKIP() << "no right to mount a tmpfs here; the file-size limit case still runs";

    const Result<void> result = writeFileSafely(full / "font.qgx", kNew);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error(), std::strerror(ENOSPC));
    EXPECT_EQ(readFile(full / "font.qgx"), kEarlier);
    // "filler" comes with the full file system and is not the writer's. Another name in this list
    // would be a temporary file that the writer left behind.
    EXPECT_EQ(namesIn(full.path()), (std::vector<std::string>{"filler", "font.qgx"}));
}

// The name becomes the last part of the test's name, so it has to be unique and made of letters,
// digits or underscores, as GoogleTest demands.
struct FailingCall
{
    const char *name;
    Failing call;
};

// GoogleTest finds this through the argument's namespace. Without it a parameter would be printed
// as raw bytes, among them a pointer that says nothing to a reader.
void PrintTo(const FailingCall &c, std::ostream *out)
{
    *out << c.name;
}

class SafeWriteFailingCall : public testing::TestWithParam<FailingCall>
{
};

TEST_P(SafeWriteFailingCall, IsReportedAndLeavesTheEarlierFileByteForByte)
{
    TemporaryFolder dir;
    writeFile(dir / "font.qgx", kEarlier);

    // Set after writeFile(), which writes a regular file as well and could be hit by the failure
    // meant for the writer.
    gFailing = GetParam().call;
    const Result<void> result = writeFileSafely(dir / "font.qgx", kNew);
    gFailing = Failing::Nothing;
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Input/output error");
    EXPECT_EQ(readFile(dir / "font.qgx"), kEarlier);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"font.qgx"});
}

// Rename is not among the values: its wrapper fails only for targets ending in ".raw", and this
// test writes "font.qgx", so the write would succeed.
INSTANTIATE_TEST_SUITE_P(SafeWrite, SafeWriteFailingCall,
                         testing::Values(FailingCall{"Fsync", Failing::Fsync},
                                         FailingCall{"Close", Failing::Close}),
                         [](const testing::TestParamInfo<FailingCall> &info) {
                             return info.param.name;
                         });

TEST(SafeWrite, AFileSizeLimitLeavesTheEarlierFileByteForByte)
{
    TemporaryFolder dir;
    writeFile(dir / "fonts.h", kEarlier);
    // Below both sizes, so the limit strikes part-way through the new file.
    const int status = runInChild([&] {
        // 2048 lies between the 1550 bytes already there and the 3000 to be written: the new file
        // can get its first 2048 bytes, and the rest is refused with EFBIG.
        const FileSizeLimit limit(2048);
        const Result<void> result = writeFileSafely(dir / "fonts.h", kNew);
        // The child's verdict travels back as its exit status, and the parent does the GoogleTest
        // check.
        return !result.ok() && result.error() == std::strerror(EFBIG) ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(dir / "fonts.h"), kEarlier);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"fonts.h"});
}

TEST(SafeWrite, AFolderThatRefusesNewFilesGetsItsWritableFileRewrittenInPlace)
{
    // The file is made writable for everyone and the folder for no one. The child then acts as
    // another user, because root would pass over the folder's permissions and create a temporary
    // file all the same.
    TemporaryFolder dir;
    writeFile(dir / "fonts.h", kEarlier);
    ::chmod((dir / "fonts.h").c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);

    // 0 when written, 1 when refused as too large, 2 and up when something else went wrong.
    const auto writeAsNobody = [&](const std::string &bytes, long sizeLimit) {
        return runInChild([&] {
            if (!becomeNobody() || ::access(dir.path().c_str(), W_OK) == 0)
                return 2; // the folder must really refuse new files
            // The limit has to live until the write is over, yet exist only when asked for. An
            // optional declared out here does both, where a variable inside the if would end too
            // early.
            std::optional<FileSizeLimit> limit;
            if (sizeLimit > 0)
                limit.emplace(sizeLimit);
            const Result<void> result = writeFileSafely(dir / "fonts.h", bytes);
            // EFBIG gets a number of its own, so that an expected refusal is not mixed up with any
            // other error, which gives 3.
            return result.ok() ? 0 : result.error() == std::strerror(EFBIG) ? 1 : 3;
        });
    };
    EXPECT_EQ(writeAsNobody(kNew, 0), 0);
    EXPECT_EQ(readFile(dir / "fonts.h"), kNew);
    // A shorter file leaves nothing of the longer one behind it.
    EXPECT_EQ(writeAsNobody("short", 0), 0);
    // 5 bytes over 3000: without cutting the file to its new length, 2995 letters N would follow
    // the word.
    EXPECT_EQ(readFile(dir / "fonts.h"), "short");
    // In place, a failure part-way is still reported.
    EXPECT_EQ(writeAsNobody(kEarlier, 1024), 1);
    // Only the folder is checked after the refused write of 1550 bytes under a limit of 1024. What
    // the file holds after such a failure is the subject of the next test.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"fonts.h"});
}

TEST(SafeWrite, AnInPlaceRewriteThatFailsPartWayPutsTheEarlierBytesBack)
{
    // The folder refuses a temporary file, so the file is rewritten in place; the limit
    // strikes part-way through, as a full disk would.
    struct Case
    {
        const char *name;
        std::size_t earlierSize;
        std::size_t newSize;
    };
    // The limit of 4096 holds while the earlier bytes are put back too. With 6000 or 10000 earlier
    // bytes, those past 4096 could not be written again, so these cases pass only if that tail was
    // not cut off before the failure. With 1000 earlier bytes, the file may have grown to 4096 and
    // must be cut back to 1000.
    const Case cases[] = {
        {"growing", 6000, 10000},
        {"shrinking", 10000, 6000},
        {"growing from below the limit", 1000, 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder dir;
        std::string earlier;
        // The letters run through the alphabet, so bytes put back at the wrong offset show, which
        // one repeated letter would hide. The new contents are capital N, which does not occur
        // here.
        for (std::size_t i = 0; i < c.earlierSize; ++i)
            earlier += char('a' + i % 26);
        writeFile(dir / "fonts.h", earlier);
        ::chmod((dir / "fonts.h").c_str(), 0666);
        ::chmod(dir.path().c_str(), 0555);

        const int status = runInChild([&] {
            // The result 2 marks a setup that did not work: still the old user, or a folder that
            // would accept a temporary file, in which case the in-place path would not be tested
            // at all.
            if (!becomeNobody() || ::access(dir.path().c_str(), W_OK) == 0)
                return 2;
            const FileSizeLimit limit(4096);
            const Result<void> result =
                writeFileSafely(dir / "fonts.h", std::string(c.newSize, 'N'));
            return !result.ok() && result.error() == std::strerror(EFBIG) ? 0 : 3;
        });
        EXPECT_EQ(status, 0);
        // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of letters.
        EXPECT_TRUE(readFile(dir / "fonts.h") == earlier);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"fonts.h"});
    }
}

TEST(SafeWrite, AnInPlaceRewriteOnAFullFileSystemChangesNothing)
{
    FullFileSystem full("fonts.h", kEarlier);
    if (!full.mounted())
        GTEST_SKIP() << "no right to mount a tmpfs here";
    ::chmod((full / "fonts.h").c_str(), 0666);
    ::chmod(full.path().c_str(), 0555);

    const int status = runInChild([&] {
        if (!becomeNobody() || ::access(full.path().c_str(), W_OK) == 0)
            return 2;
        // tmpfs hands out space in whole pages. With pages of 4096 bytes the 1550-byte file
        // already owns one, and 3000 bytes would fit into it without needing more. 40000 bytes
        // need ten pages, which a full file system cannot give.
        const Result<void> result = writeFileSafely(full / "fonts.h", std::string(40000, 'N'));
        return !result.ok() && result.error() == std::strerror(ENOSPC) ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(full / "fonts.h"), kEarlier);
}

TEST(SafeWrite, APathNamingAnOpenDescriptorWritesToThatDescriptor)
{
    TemporaryFolder dir;
    writeFile(dir / "log.h", "// kept\n");
    // With O_APPEND, bytes written through this descriptor land at the file's end. Replacing or
    // emptying the file would lose the "// kept" line that the check below looks for.
    const int appending = ::open((dir / "log.h").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    const std::string byFd = "/dev/fd/" + std::to_string(appending);
    EXPECT_TRUE(writeFileSafely(byFd, "first\n").ok());
    const std::string byProc = "/proc/self/fd/" + std::to_string(appending);
    EXPECT_TRUE(writeFileSafely(byProc, "second\n").ok());
    ::close(appending);
    EXPECT_EQ(readFile(dir / "log.h"), "// kept\nfirst\nsecond\n");

    // ends[0] is the reading end and ends[1] the writing end. A single byte fits into the pipe's
    // buffer, so the write returns although nobody is reading yet.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const Result<void> intoPipe = writeFileSafely("/proc/self/fd/" + std::to_string(ends[1]), "x");
    EXPECT_TRUE(intoPipe.ok()) << intoPipe.error();
    char received = 0;
    EXPECT_EQ(::read(ends[0], &received, 1), 1);
    EXPECT_EQ(received, 'x');
    ::close(ends[1]);

    // A descriptor open for reading only takes no bytes.
    const Result<void> readOnly = writeFileSafely("/dev/fd/" + std::to_string(ends[0]), "x");
    // The path does name an open pipe, but its reading end, so the write is refused with EBADF.
    EXPECT_FALSE(readOnly.ok());
    EXPECT_EQ(readOnly.error(), std::strerror(EBADF));
    ::close(ends[0]);

    // A pipe that whoever opened it left non-blocking: when it is full, the writer waits for
    // the reader to take more.
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // The reader has to come before the open below: opening a FIFO for writing with O_NONBLOCK
    // fails with ENXIO while no one has it open for reading.
    PipeReader reader(fifo);
    const int nonBlocking = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(nonBlocking, 0);
    const std::string big(200000, 'B'); // more than a pipe holds at once
    // Once the pipe is full, a non-blocking write gives EAGAIN. Taking that for a failure, or for
    // the end, would lose the rest of the 200000 bytes.
    const Result<void> intoFull = writeFileSafely("/dev/fd/" + std::to_string(nonBlocking), big);
    ::close(nonBlocking);
    EXPECT_TRUE(intoFull.ok()) << intoFull.error();
    // Asked for only after the descriptor is closed, since a reader meets the end of a pipe only
    // when no writing end is open any more.
    EXPECT_EQ(reader.received(), big);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fifo", "log.h"}));
}

TEST(SafeWrite, ADanglingLinkGetsItsTargetMadeAndStaysALink)
{
    TemporaryFolder dir;
    fs::create_directory(dir / "generated");
    // The link points to a file that does not exist yet, in a folder that does. The new file must
    // appear there and not in the link's place.
    fs::create_symlink("generated/fonts.h", dir / "fonts.h");
    ASSERT_TRUE(writeFileSafely(dir / "fonts.h", kNew).ok());
    EXPECT_TRUE(fs::is_symlink(dir / "fonts.h"));
    EXPECT_EQ(readFile(dir / "generated/fonts.h"), kNew);

    // Where the target cannot be made, nothing is left behind.
    fs::create_symlink("missing/fonts.h", dir / "nowhere.h");
    const Result<void> nowhere = writeFileSafely(dir / "nowhere.h", kNew);
    EXPECT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.error(), std::strerror(ENOENT));
    // "nowhere.h" is the link itself, which is listed although it leads nowhere. The folder
    // "missing" was not made for it.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fonts.h", "generated", "nowhere.h"}));
}

TEST(SafeWrite, ALinkPlantedInAStickyFolderIsNotFollowedWhereTheKernelForbidsIt)
{
    // The kernel's file ends with a newline, so the comparison includes it.
    if (readFile("/proc/sys/fs/protected_symlinks") != "1\n")
        GTEST_SKIP() << "the kernel here follows every link (fs.protected_symlinks is 0)";
    TemporaryFolder dir;
    ::chmod(dir.path().c_str(), 01777);
    writeFile(dir / "victim", kEarlier);
    // The link has to belong to someone else. In a sticky folder that everyone may write to, the
    // kernel refuses to follow a link unless its owner is the one following it or the folder's
    // owner. Made by the test's own user, it would be followed.
    const int planted = runInChild([&] {
        return becomeNobody() && ::symlink((dir / "victim").c_str(), (dir / "out.h").c_str()) == 0
                   ? 0
                   : 1;
    });
    ASSERT_EQ(planted, 0);

    const Result<void> result = writeFileSafely(dir / "out.h", kNew);
    EXPECT_FALSE(result.ok());
    // The refusal comes from the kernel and must reach the caller. Resolving the link by hand and
    // writing to its target would get around the rule and overwrite "victim".
    EXPECT_EQ(result.error(), std::strerror(EACCES));
    EXPECT_EQ(readFile(dir / "victim"), kEarlier);
}

TEST(SafeWrite, APipeStaysAPipeAndGetsTheBytes)
{
    TemporaryFolder dir;
    const std::string pipe = dir / "fonts.h";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);

    // Without a reader the write fails at once instead of waiting for one.
    const Result<void> noReader = writeFileSafely(pipe, kNew);
    EXPECT_FALSE(noReader.ok());
    EXPECT_EQ(noReader.error(), std::strerror(ENXIO));

    const std::string big(200000, 'B'); // more than a pipe holds at once
    // Made only now, because the check above needs a pipe without a reader, while this write needs
    // one that empties the pipe as it fills.
    PipeReader reader(pipe);
    const Result<void> result = writeFileSafely(pipe, big);
    EXPECT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(reader.received(), big);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(SafeWrite, ADeviceIsWrittenInPlaceNeverReplaced)
{
    TemporaryFolder dir;
    // A node of the test's own in the temporary folder, so a writer that did replace it would not
    // touch the system's device.
    const std::string device = dir / "full";
    // The "full" device: every write fails with "No space left on device".
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no right to make a device node here";

    const Result<void> result = writeFileSafely(device, kNew);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error(), std::strerror(ENOSPC));
    EXPECT_TRUE(fs::is_character_file(device));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"full"});
}

/// What writeFilesSafely() writes: `bytes`, or nothing and a refusal when `bytes` is empty.
FileOutput output(const std::string &path, const std::string &bytes)
{
    // The lambda keeps its own copy of the bytes, so it can run after the caller's string is gone.
    return {path, [bytes](std::ostream &out) {
                out << bytes;
                return !bytes.empty();
            }};
}

TEST(SafeWriteTogether, WritesEveryFileWholeKeepingTheirPermissions)
{
    TemporaryFolder dir;
    writeFile(dir / "font.rs", kEarlier);
    ::chmod((dir / "font.rs").c_str(), 0640);
    writeFile(dir / "real.raw", kEarlier);
    // The second file is reached through a link, so the group writer too has to replace the link's
    // target and leave the link.
    fs::create_symlink("real.raw", dir / "font.raw");

    const Result<void> result =
        writeFilesSafely({output(dir / "font.rs", kNew), output(dir / "font.raw", "image")});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(readFile(dir / "font.rs"), kNew);
    EXPECT_EQ(readFile(dir / "real.raw"), "image");
    EXPECT_TRUE(fs::is_symlink(dir / "font.raw"));
    struct stat info;
    ASSERT_EQ(::stat((dir / "font.rs").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"font.raw", "font.rs", "real.raw"}));

    // New files, both of them.
    ASSERT_TRUE(writeFilesSafely({output(dir / "new.rs", "a"), output(dir / "new.raw", "b")}));
    // Joined in order, the contents also show that neither file got the other's bytes.
    EXPECT_EQ(readFile(dir / "new.rs") + readFile(dir / "new.raw"), "ab");
}

TEST(SafeWriteTogether, AFileThatCannotBeWrittenLeavesTheOthersAsTheyWere)
{
    // The obstacle is a function because each case gets a fresh folder. The reason is only a part
    // of the expected message, since the message also holds the temporary folder's changing path.
    struct Case
    {
        const char *name;
        /// Puts the second file's obstacle in place; its path.
        std::function<std::string(const TemporaryFolder &)> second;
        std::string bytes;
        std::string reason;
    };
    // Declared outside the cases so that the descriptor stays open during the write. It is closed
    // after the loop, and until its case has run it is -1.
    int held = -1;
    const Case cases[] = {
        {"a writer that gives up", [](const TemporaryFolder &dir) { return dir / "font.raw"; }, "",
         "font.raw: Operation canceled"},
        {"a folder",
         [](const TemporaryFolder &dir) {
             fs::create_directory(dir / "font.raw");
             return dir / "font.raw";
         },
         "image", "font.raw: Is a directory"},
        {"a named pipe",
         [](const TemporaryFolder &dir) {
             ::mkfifo((dir / "font.raw").c_str(), 0666);
             return dir / "font.raw";
         },
         "image", "font.raw: Not a regular file: both files must be"},
        {"a descriptor's name, open on a regular file",
         [&held](const TemporaryFolder &dir) {
             // A descriptor is written in place, at its offset: it cannot take part.
             held = ::open((dir / "held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
             // The descriptor's number is not known beforehand, which is why the expected reason
             // begins at the colon.
             return "/dev/fd/" + std::to_string(held);
         },
         "image", ": Not a regular file: both files must be"},
        {"a missing folder", [](const TemporaryFolder &dir) { return dir / "missing/font.raw"; },
         "image", "missing/font.raw: No such file or directory"},
        {"the first file through a link",
         [](const TemporaryFolder &dir) {
             // Both paths now lead to "font.rs". Writing both would leave one content in place of
             // two, so the pair is refused.
             fs::create_symlink("font.rs", dir / "font.raw");
             return dir / "font.raw";
         },
         "image", "font.raw: The same file as "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder dir;
        writeFile(dir / "font.rs", kEarlier);
        const std::string second = c.second(dir);
        // Taken once the obstacle is in place, so the obstacle is part of both lists and a
        // difference can only come from the writer.
        const std::vector<std::string> before = namesIn(dir.path());

        const Result<void> result =
            writeFilesSafely({output(dir / "font.rs", kNew), output(second, c.bytes)});
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
        EXPECT_EQ(readFile(dir / "font.rs"), kEarlier);
        EXPECT_EQ(namesIn(dir.path()), before);
    }
    ::close(held);
}

TEST(SafeWriteTogether, ARenameThatFailsPutsTheFilesAlreadyInPlaceBack)
{
    // The first file is swapped in (an existing one) or renamed in (a new one); the second,
    // new, then fails to take its place.
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing" : "new");
        TemporaryFolder dir;
        if (existing)
            writeFile(dir / "font.rs", kEarlier);
        // For a new first file this list is empty, so the comparison at the end demands that
        // "font.rs" is taken away again after its rename had succeeded.
        const std::vector<std::string> before = namesIn(dir.path());

        gFailing = Failing::Rename;
        const Result<void> result =
            writeFilesSafely({output(dir / "font.rs", kNew), output(dir / "font.raw", "image")});
        gFailing = Failing::Nothing;
        ASSERT_FALSE(result.ok());
        // The slash puts the folder in front of the whole text, which gives the full path of the
        // second file followed by the reason.
        EXPECT_EQ(result.error(), dir / "font.raw: Input/output error");
        if (existing) {
            EXPECT_EQ(readFile(dir / "font.rs"), kEarlier);
        }
        EXPECT_EQ(namesIn(dir.path()), before);
    }
}

TEST(SafeWriteTogether, AFullFileSystemChangesNoFile)
{
    FullFileSystem full("font.rs", kEarlier);
    if (!full.mounted())
        GTEST_SKIP() << "no right to mount a tmpfs here";

    const Result<void> result =
        writeFilesSafely({output(full / "font.rs", "a"), output(full / "font.raw", kNew)});
    EXPECT_FALSE(result.ok());
    // Only the reason is looked for, so the check holds whichever of the two files the message
    // names.
    EXPECT_NE(result.error().find(std::strerror(ENOSPC)), std::string::npos) << result.error();
    EXPECT_EQ(readFile(full / "font.rs"), kEarlier);
    EXPECT_EQ(namesIn(full.path()), (std::vector<std::string>{"filler", "font.rs"}));
}

} // namespace

namespace {

// Shows whether a file was touched. Replacing it by a renamed temporary file changes the inode,
// and rewriting it in place changes the modification time. When both are equal, it was left alone.
struct FileStamp
{
    ino_t inode = 0;
    timespec modified = {};

    bool operator==(const FileStamp &other) const
    {
        // timespec is a C struct without a comparison of its own, so its two fields are compared
        // one by one.
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp stampOf(const std::string &path)
{
    struct stat info = {};
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. After a
    // failed stat the zeroed struct gives a stamp of zeros and not random values.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_ino, info.st_mtim};
}

FileOutput made(const std::string &path, const std::string &bytes)
{
    // Unlike output() this reports success for empty bytes as well, which the case of two empty
    // files needs.
    return {path, [bytes](std::ostream &out) {
                out << bytes;
                return true;
            }};
}

/// Puts the file's time an hour back, so that a rewrite, however soon, shows in it.
void ageFile(const std::string &path)
{
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The access time comes first and is kept, then the modification time, 3600 seconds earlier.
    // Without this step a rewrite within the same tick of the file system's clock could leave an
    // equal time.
    const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

TEST(SafeWriteSameBytes, AFileHoldingTheNewBytesIsKeptAndAnyOtherReplaced)
{
    const std::string big(200000, 'B'); // several blocks of the comparison
    struct Case
    {
        const char *name;
        std::string earlier;
        std::string bytes;
        SameBytes same;
        bool kept;
    };
    // The cases with one changed byte keep the length, so comparing sizes is not enough: 1549 + 1
    // is 1550, and 150000 + 1 + 49999 is 200000. In the last two, one content is the beginning of
    // the other, so a comparison that stops at the shorter end would wrongly find them equal.
    const Case cases[] = {
        {"the same bytes", kEarlier, kEarlier, SameBytes::Keep, true},
        {"the same bytes, over several blocks", big, big, SameBytes::Keep, true},
        {"empty, both", "", "", SameBytes::Keep, true},
        {"the same bytes, rewritten when asked", kEarlier, kEarlier, SameBytes::Rewrite, false},
        {"one byte differs", kEarlier, kEarlier.substr(0, 1549) + 'F', SameBytes::Keep, false},
        {"one byte differs in a later block", big, big.substr(0, 150000) + 'C' + big.substr(150001),
         SameBytes::Keep, false},
        {"a byte more", kEarlier, kEarlier + 'E', SameBytes::Keep, false},
        {"a byte fewer", kEarlier, kEarlier.substr(1), SameBytes::Keep, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool together : {false, true}) {
            SCOPED_TRACE(together ? "written together" : "written alone");
            TemporaryFolder dir;
            writeFile(dir / "fonts.rs", c.earlier);
            writeFile(dir / "fonts.raw", "image");
            ageFile(dir / "fonts.rs");
            ageFile(dir / "fonts.raw");
            // The stamps are taken after the ageing, which itself changes the time.
            const FileStamp before = stampOf(dir / "fonts.rs");
            const FileStamp imageBefore = stampOf(dir / "fonts.raw");
            const Result<void> result = together
                                            ? writeFilesSafely({made(dir / "fonts.rs", c.bytes),
                                                                made(dir / "fonts.raw", "image")},
                                                               c.same)
                                            : writeFileSafely(dir / "fonts.rs", c.bytes, c.same);
            ASSERT_TRUE(result.ok()) << result.error();
            EXPECT_EQ(readFile(dir / "fonts.rs"), c.bytes);
            EXPECT_EQ(stampOf(dir / "fonts.rs") == before, c.kept);
            if (together) {
                // The image gets the same bytes in each case, so under Keep it stays untouched
                // even when the other file of the pair is replaced: each file is compared for
                // itself.
                EXPECT_EQ(stampOf(dir / "fonts.raw") == imageBefore, c.same == SameBytes::Keep);
            }
            EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fonts.raw", "fonts.rs"}));
        }
    }
}

TEST(SafeWriteSameBytes, AnInPlaceRewriteOfTheSameBytesLeavesTheFileAlone)
{
    TemporaryFolder dir;
    writeFile(dir / "fonts.h", kEarlier);
    ::chmod((dir / "fonts.h").c_str(), 0666);
    ageFile(dir / "fonts.h");
    const FileStamp before = stampOf(dir / "fonts.h");
    ::chmod(dir.path().c_str(), 0555);
    // Keep is the default here, so the calls below name the mode only where a rewrite is wanted.
    const auto writeAsNobody = [&](const std::string &bytes, SameBytes same = SameBytes::Keep) {
        return runInChild([&] {
            if (!becomeNobody() || ::access(dir.path().c_str(), W_OK) == 0)
                return 2;
            return writeFileSafely(dir / "fonts.h", bytes, same).ok() ? 0 : 1;
        });
    };
    EXPECT_EQ(writeAsNobody(kEarlier), 0);
    EXPECT_EQ(stampOf(dir / "fonts.h"), before);
    // Rewritten when asked, in place: a new time.
    EXPECT_EQ(writeAsNobody(kEarlier, SameBytes::Rewrite), 0);
    // The folder takes no new file, so the inode cannot show this rewrite. The difference has to
    // come from the time, which is why the file was aged first.
    EXPECT_FALSE(stampOf(dir / "fonts.h") == before);
    ageFile(dir / "fonts.h");
    // The earlier bytes' beginning alone is not the same.
    EXPECT_EQ(writeAsNobody(kEarlier.substr(0, 1000)), 0);
    EXPECT_EQ(readFile(dir / "fonts.h"), kEarlier.substr(0, 1000));
    // The file now holds 1000 letters E and the new bytes are 999 of them and an F: the same
    // length, with a difference in the very last byte.
    EXPECT_EQ(writeAsNobody(kEarlier.substr(0, 999) + 'F'), 0);
    EXPECT_EQ(readFile(dir / "fonts.h"), kEarlier.substr(0, 999) + 'F');
    EXPECT_FALSE(stampOf(dir / "fonts.h") == before);
}

TEST(SafeWriteSameBytes, APipeIsWrittenThoughItCannotBeCompared)
{
    TemporaryFolder dir;
    const std::string pipe = dir / "fonts.h";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    PipeReader reader(pipe);
    // Bytes already sent through a pipe cannot be read back for a comparison, so Keep must lead to
    // a plain write here and not to an error or a skipped one.
    ASSERT_TRUE(writeFileSafely(pipe, kNew, SameBytes::Keep));
    EXPECT_EQ(reader.received(), kNew);
    EXPECT_TRUE(fs::is_fifo(pipe));
}
