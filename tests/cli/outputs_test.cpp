// Where the command line's outputs go: never over their own input, into the descriptors a shell
// hands over as they are, and a reader that leaves early is an error like any other.
#include "clirun.h"

#include <algorithm>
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
        // and 312 bytes of module around them, and the 68 of the line saying where it comes from
        {"export micropython huge.qgx",
         std::to_string(268429648 + 68 + sizeof QUILLGRID_VERSION - 4)},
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
        {"lcd", "font.qgx", "--rom", "a00", "--text", "A\u263A", "--emit", "arduino", "-o",
         "out.ino"},
        {"import", "font.qgx", "-o", "out.qgx"},
    };
    for (const std::vector<std::string> &command : commands)
        ASSERT_EQ(run(command).status, 0) << testing::PrintToString(command);
    const std::vector<std::string> outputs = {"out.h",   "out.rs",  "out.raw",
                                              "out.png", "out.ino", "out.qgx"};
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

TEST_F(CliOutputs, OutputDirWritesEachFontToAFileNamedAfterItAllOrNone)
{
    FontModel second;
    second.setGlyph(66, {0x7F, 0x49, 0x49, 0x49, 0x36});
    second.Descriptions[66] = "B";
    saveFont(second, "icons.qgx");
    fs::create_directory(mDir / "out");
    const struct
    {
        std::string format;
        std::vector<std::string> files;
        /// The file that holds what an export of font.qgx alone writes; none when empty.
        std::string alone;
    } cases[] = {
        {"c", {"font.h", "icons.h"}, "font.h"},
        {"gfx", {"font_gfx.h", "icons_gfx.h"}, "font_gfx.h"},
        {"embedded-graphics", {"font.raw", "font.rs", "icons.raw", "icons.rs"}, ""},
        {"qmk", {"font_qmk.c", "icons_qmk.c"}, "font_qmk.c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        fs::remove_all(mDir / "out");
        fs::create_directory(mDir / "out");
        const CliRun result =
            run({"export", c.format, "font.qgx", "icons.qgx", "--output-dir", "out"});
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(mDir / "out"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.files);
        if (!c.alone.empty()) {
            EXPECT_EQ(readFile(mDir / "out" / c.alone),
                      run({"export", c.format, "font.qgx", "-o", "-"}).out);
        }
    }
    // The glyphs of each font in a file of its own.
    EXPECT_NE(readFile(mDir / "out/icons_qmk.c").find("0x7F, 0x49, 0x49, 0x49, 0x36"),
              std::string::npos);

    // One font that cannot be read: an error naming it, and no file written, nor replaced.
    writeFile(mDir / "broken.qgx", "no font");
    fs::remove_all(mDir / "out");
    fs::create_directory(mDir / "out");
    writeFile(mDir / "out/font.h", "earlier");
    CliRun result =
        run({"export", "c", "font.qgx", "broken.qgx", "icons.qgx", "--output-dir", "out"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.substr(0, 27), "quillgrid-cli: broken.qgx: ");
    EXPECT_EQ(readFile(mDir / "out/font.h"), "earlier");
    EXPECT_FALSE(fs::exists(mDir / "out/icons.h"));

    // Usage errors, before anything is read or written.
    const struct
    {
        std::vector<std::string> arguments;
        std::string error;
    } usage[] = {
        {{"export", "c", "font.qgx", "./font.qgx", "--output-dir", "out"},
         "font.qgx and ./font.qgx would both be written to out/font.h"},
        {{"export", "c", "font.qgx", "sub/font.qgx.gz", "--output-dir", "out/"},
         "font.qgx and sub/font.qgx.gz would both be written to out/font.h"},
        {{"export", "c", "font.qgx", "icons.qgx"},
         "several fonts are written with --output-dir, each to a file named after it"},
        {{"export", "c", "-", "--output-dir", "out"},
         "--output-dir names each file after its font, and standard input has no name: give it "
         "with --output"},
        {{"export", "c", "font.qgx", "--output-dir", "out", "-o", "x.h"},
         "--output excludes --output-dir"},
        {{"export", "c", "font.qgx", "--output-dir", "missing"},
         "--output-dir: Directory does not exist: missing"},
    };
    for (const auto &c : usage) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  "quillgrid-cli: " + c.error + "\nRun with --help for more information.\n");
    }
    EXPECT_EQ(readFile(mDir / "out/font.h"), "earlier");
}

TEST_F(CliOutputs, AFontFromStandardInput)
{
    const std::string table = run({"export", "c", mFont}).out;
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(shell("\"$CLI\" export c - <font.qgx >out.h"), 0);
    EXPECT_EQ(readFile(mDir / "out.h"), table);
    EXPECT_EQ(shell("cat font.qgx | \"$CLI\" import - -o copy.qgx"), 0);
    EXPECT_EQ(readFile(mDir / "copy.qgx"), readFile(mFont));
    EXPECT_EQ(shell("\"$CLI\" show - <font.qgx | \"$CLI\" import - -o fromtext.qgx"), 0);
    EXPECT_EQ(readFile(mDir / "fromtext.qgx"), readFile(mFont));
    EXPECT_EQ(shell("\"$CLI\" render - --sheet -o sheet.png <font.qgx"), 0);
    EXPECT_EQ(shell("\"$CLI\" lcd - --rom a00 --text A --emit json <font.qgx >lcd.json"), 0);
    EXPECT_NE(readFile(mDir / "lcd.json").find('{'), std::string::npos);
    // An error names standard input; ./- is a file.
    EXPECT_EQ(shell("echo nothing | \"$CLI\" show - 2>err"), 1);
    EXPECT_EQ(readFile(mDir / "err").substr(0, 31), "quillgrid-cli: standard input: ");
    EXPECT_EQ(shell("cp font.qgx ./- && \"$CLI\" export c ./- </dev/null >dash.h"), 0);
    EXPECT_EQ(readFile(mDir / "dash.h"), table);
}

TEST_F(CliOutputs, AnArgumentFileHoldsArgumentsOneALine)
{
    const std::string table = run({"export", "c", mFont}).out;
    writeFile(mDir / "args", "export\r\nc\n\n@more\n");
    writeFile(mDir / "more", "font.qgx\n--name\nglyphs\n");
    CliRun result = run({"@args", "-o", "out.h"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(readFile(mDir / "out.h").find("char glyphs [] = {"), std::string::npos);
    EXPECT_EQ(run({"export", "c", "@more"}).out,
              run({"export", "c", "font.qgx", "--name", "glyphs"}).out);

    // Eight deep is taken, nine is not.
    for (int depth = 1; depth <= 9; ++depth)
        writeFile(mDir / ("deep" + std::to_string(depth)),
                  depth < 9 ? "@deep" + std::to_string(depth + 1) + "\n" : "font.qgx\n");
    EXPECT_EQ(run({"export", "c", "@deep2"}).out, table);
    // Each file read counts: one of 4 000 bytes named 300 times is more than 1 MiB.
    std::string half;
    while (half.size() < 4000)
        half += "--name\nx\n";
    writeFile(mDir / "half", half);
    std::string wide = "font.qgx\n";
    for (int i = 0; i < 300; ++i)
        wide += "@half\n";
    writeFile(mDir / "wide", wide);
    writeFile(mDir / "self", "@self\n");
    writeFile(mDir / "twice", "@twice\n@twice\n");
    writeFile(mDir / "big", std::string(1100000, 'x'));
    const struct
    {
        std::string argument;
        std::string error;
    } cases[] = {
        {"@missing", "@missing: No such file or directory"},
        {"@self", "@self: argument files nested more than 8 deep"},
        {"@twice", "@twice: argument files nested more than 8 deep"},
        {"@big", "@big: more than 1048576 bytes in the argument files"},
        {"@deep1", "@deep9: argument files nested more than 8 deep"},
        {"@wide", "@half: more than 1048576 bytes in the argument files"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        result = run({"export", "c", c.argument}, "ulimit -t 2; ");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  "quillgrid-cli: " + c.error + "\nRun with --help for more information.\n");
    }
    // A lone @ and one inside an option's value are arguments as they are.
    result = run({"lcd", "font.qgx", "--rom", "a00", "--text=@", "--emit", "json"});
    EXPECT_EQ(result.status, 0) << result.err;
}
