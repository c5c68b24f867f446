// Where the command line's outputs go: never over their own input, into the descriptors a shell
// hands over as they are, and a reader that leaves early is an error like any other.
#include "clirun.h"

#include <chrono>
#include <map>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

class CliOutputs : public CliTest
{
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        FontModel font;
        font.setGlyph(65, {0x7E, 0x11, 0x11, 0x11, 0x7E});
        font.Descriptions[65] = "A";
        mFont = saveFont(font);
    }

    /// Runs `command` (the program is $CLI) in the test's folder through /bin/sh; its status.
    int shell(const std::string &command)
    {
        const std::string script = "cd " + shellQuoted(mDir.string()) +
                                   " && CLI=" + shellQuoted(QUILLGRID_CLI_PATH) + " && " + command;
        const int raw = std::system(("/bin/sh -c " + shellQuoted(script)).c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string mFont;
};

TEST_F(CliOutputs, AnOutputThatIsItsOwnInputIsRefusedAndBothStayAsTheyWere)
{
    const std::string psf = path("console.psfu.gz");
    writeFile(psf, readFile("/usr/share/consolefonts/spleen-5x8.psfu.gz"));
    fs::create_symlink("font.qgx", mDir / "symlink.qgx");
    fs::create_hard_link(mFont, mDir / "hardlink.qgx");
    const std::string fontBytes = readFile(mFont);
    const std::string psfBytes = readFile(psf);

    struct Case
    {
        std::vector<std::string> arguments;
        std::string output;
        /// A file that standard output is opened on for reading and writing (1<>), which
        /// truncates nothing; none when empty.
        std::string standardOutput = "";
    };
    const Case cases[] = {
        {{"export", "c", mFont, "-o", mFont}, mFont},
        {{"export", "asm", mFont, "-o", path("symlink.qgx")}, path("symlink.qgx")},
        {{"export", "bdf", path("symlink.qgx"), "-o", path("hardlink.qgx")}, path("hardlink.qgx")},
        {{"render", mFont, "--sheet", "-o", path("./font.qgx")}, path("./font.qgx")},
        {{"import", psf, "-o", psf}, psf},
        {{"export", "c", mFont}, "standard output", "font.qgx"},
        {{"export", "micropython", mFont, "-o", "-"}, "standard output", "hardlink.qgx"},
        {{"show", path("symlink.qgx")}, "standard output", "font.qgx"},
        {{"import", psf, "-o", "-"}, "standard output", "console.psfu.gz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " 1<>" + c.standardOutput);
        CliRun result;
        if (c.standardOutput.empty()) {
            result = run(c.arguments);
        } else {
            std::string command = "\"$CLI\"";
            for (const std::string &argument : c.arguments)
                command += ' ' + shellQuoted(argument);
            result.status = shell(command + " 1<>" + c.standardOutput + " 2>err");
            result.err = readFile(mDir / "err");
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "quillgrid-cli: " + c.output + ": Output and input are the same file\n");
        EXPECT_EQ(readFile(mFont), fontBytes);
        EXPECT_EQ(readFile(psf), psfBytes);
    }
    EXPECT_TRUE(fs::is_symlink(mDir / "symlink.qgx"));
}

TEST_F(CliOutputs, DescriptorPathsWriteWhereTheShellPointsThem)
{
    const std::string table = run({"export", "c", mFont}).out;
    ASSERT_NE(table.find("0x7E, 0x11, 0x11, 0x11, 0x7E};// A"), std::string::npos);

    // "-" is standard output.
    EXPECT_EQ(run({"export", "c", mFont, "-o", "-"}).out, table);

    // An append-mode descriptor keeps what was there and adds the table after it.
    writeFile(mDir / "log.h", "// kept\n");
    for (const std::string output : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
        SCOPED_TRACE(output);
        writeFile(mDir / "log.h", "// kept\n");
        EXPECT_EQ(shell("\"$CLI\" export c font.qgx -o " + output + " >>log.h"), 0);
        EXPECT_EQ(readFile(mDir / "log.h"), "// kept\n" + table);
        EXPECT_TRUE(fs::is_regular_file(mDir / "log.h"));
    }

    // Into a pipe: the link names "pipe:[N]", which is no file to make.
    EXPECT_EQ(shell("{ \"$CLI\" export c font.qgx -o /proc/self/fd/1 2>err; echo $? >status; } "
                    "| cat >piped"),
              0);
    EXPECT_EQ(readFile(mDir / "status"), "0\n");
    EXPECT_EQ(readFile(mDir / "err"), "");
    EXPECT_EQ(readFile(mDir / "piped"), table);
}

TEST_F(CliOutputs, AReaderThatLeavesEarlyIsAWriteError)
{
    // Far more than a pipe holds, so that the program is still writing when the reader leaves.
    FontModel font;
    font.Descriptions[0] = std::string(300000, 'x');
    saveFont(font, "long.qgx");
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);

    struct Case
    {
        std::string command;
        std::string error;
    };
    // Standard output into a pipe whose reader takes 10 bytes and goes.
    shell("{ \"$CLI\" show long.qgx 2>err; echo $? >status; } | head -c 10 >/dev/null");
    EXPECT_EQ(readFile(mDir / "status"), "1\n");
    EXPECT_EQ(readFile(mDir / "err"), "quillgrid-cli: standard output: Broken pipe\n");

    // A named pipe: its reader is open before the program starts, and leaves after 10 bytes.
    const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::thread leaving([reader] {
        char bytes[10];
        pollfd ready{reader, POLLIN, 0};
        ::poll(&ready, 1, 10000);
        [[maybe_unused]] const ssize_t n = ::read(reader, bytes, sizeof bytes);
        ::close(reader);
    });
    const CliRun toFifo = run({"export", "c", "long.qgx", "-o", "fifo"});
    leaving.join();
    EXPECT_EQ(toFifo.status, 1);
    EXPECT_EQ(toFifo.err, "quillgrid-cli: fifo: Broken pipe\n");
    EXPECT_TRUE(fs::is_fifo(mDir / "fifo"));
}

TEST_F(CliOutputs, ALegalFontAtTheSizeLimitIsReadWithoutCopiesAndOneByteMoreIsRefusedUnread)
{
    // One description as long as the limit allows: glyphs, the description, 255 line feeds. It
    // is a control byte over and over, which the text outputs write as four bytes each.
    std::string bytes(kGlyphSectionSize, '\0');
    bytes += std::string(kInputByteLimit - kGlyphSectionSize - kFilePositions, '\x01');
    bytes += std::string(kFilePositions, '\n');
    ASSERT_EQ(bytes.size(), std::size_t(64) << 20);
    writeFile(mDir / "huge.qgx", bytes);
    bytes += 'x';
    writeFile(mDir / "over.qgx", bytes);
    bytes.clear();
    bytes.shrink_to_fit();

    // The address space allowed is the program's own and about twice the file: two copies of
    // 64 MiB fit, three do not; and two seconds of processor time. The 256 MiB of escapes that
    // show and micropython write must go out as they are made.
    struct Case
    {
        std::string command;
        /// The bytes on standard output; any number when empty.
        std::string count;
    };
    const Case cases[] = {
        {"render huge.qgx --sheet -o sheet.png", "0"},
        // "0 ", 4 x 67 107 334, the line feed, 8 rows of 6 and "\n# 1 glyph\n"
        {"show huge.qgx", "268429398"},
        {"export micropython huge.qgx", "268429648"}, // and 312 bytes of module around them
        {"export c huge.qgx", ""},
        {"export asm huge.qgx", ""},
        {"export gfx huge.qgx", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        shell("{ ulimit -v 190000; ulimit -t 2; \"$CLI\" " + c.command +
              " 2>err; echo $? >status; } | wc -c >count");
        EXPECT_EQ(readFile(mDir / "status"), "0\n") << readFile(mDir / "err");
        if (!c.count.empty()) {
            EXPECT_EQ(readFile(mDir / "count"), c.count + "\n");
        }
    }
    const CliRun over =
        run({"render", "over.qgx", "--sheet", "-o", "sheet2.png"}, "ulimit -v 60000; ");
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err, "quillgrid-cli: over.qgx: File too large\n");
}

} // namespace

namespace {

/// The inode and modification time of the file at `path`.
std::pair<ino_t, std::int64_t> stampOf(const fs::path &path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_ino, std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

/// Puts the file's time an hour back, so that a rewrite, however soon, shows in it.
void ageFile(const fs::path &path)
{
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

} // namespace

TEST_F(CliOutputs, AnOutputOfTheSameBytesIsLeftAsItIsAndAChangedOneReplaced)
{
    // A character the module's ROM lacks, so that the LCD code carries its glyph.
    FontModel font = loadFont(mFont);
    font.setGlyph(1, {0x0E, 0x15, 0x1F, 0x11, 0x0E});
    font.Descriptions[1] = "\u263A";
    saveFont(font);
    const std::vector<std::vector<std::string>> commands = {
        {"export", "c", "font.qgx", "-o", "out.h"},
        {"export", "embedded-graphics", "font.qgx", "-o", "out.rs"},
        {"render", "font.qgx", "--text", "A", "-o", "out.png"},
        {"lcd", "font.qgx", "--rom", "a00", "--text", "A\u263A", "--emit", "arduino", "-o", "out.ino"},
        {"import", "font.qgx", "-o", "out.qgx"},
    };
    for (const std::vector<std::string> &command : commands)
        ASSERT_EQ(run(command).status, 0) << testing::PrintToString(command);
    const std::vector<std::string> outputs = {"out.h", "out.rs", "out.raw", "out.png", "out.ino",
                                              "out.qgx"};
    std::map<std::string, std::pair<ino_t, std::int64_t>> stamps;
    for (const std::string &output : outputs) {
        ageFile(mDir / output);
        stamps[output] = stampOf(mDir / output);
    }
    for (const std::vector<std::string> &command : commands)
        ASSERT_EQ(run(command).status, 0) << testing::PrintToString(command);
    for (const std::string &output : outputs)
        EXPECT_EQ(stampOf(mDir / output), stamps[output]) << output << " was rewritten";
    for (const fs::directory_entry &entry : fs::directory_iterator(mDir))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left " << entry.path();

    // A glyph's byte changed: every output changes but the embedded-graphics source, whose
    // text names only its image.
    font.setGlyph(65, {0x7E, 0x11, 0x11, 0x11, 0x7F});
    font.setGlyph(1, {0x0E, 0x15, 0x1F, 0x11, 0x0F});
    saveFont(font);
    for (const std::vector<std::string> &command : commands)
        ASSERT_EQ(run(command).status, 0) << testing::PrintToString(command);
    for (const std::string &output : outputs) {
        EXPECT_EQ(stampOf(mDir / output) == stamps[output], output == "out.rs") << output;
    }
}
