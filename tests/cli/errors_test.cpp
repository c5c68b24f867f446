// Usage errors exit 2; input and output failures exit 1 with "quillgrid-cli: FILE: reason",
// and leave no output behind.
#include "clirun.h"

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

// Each test starts with a folder that holds one good font, so that a failure comes from the
// argument or file under test and not from the font.
class CliErrors : public CliTest
{
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        FontModel font;
        // One used position is needed: the BDF export refuses a font without any, as a case below
        // shows.
        font.setGlyph(65, {0x7E, 0x11, 0x11, 0x11, 0x7E});
        mFont = saveFont(font);
    }

    std::string mFont;
};

TEST_F(CliErrors, UsageErrorsExitTwoAndWriteNothing)
{
    // A text font in order, so that the case using it is refused for its option and not for its
    // contents.
    writeFile(mDir / "a.txt", "65 A\n.###.\n#...#\n#...#\n#####\n#...#\n#...#\n#...#\n.....\n");
    // FONT, TEXT and OUT stand for paths that the loop puts in. Ranges are tried just outside
    // their ends: --count with 0 and 257, --scale with 0 and 33. Other tests here use 256 and 32,
    // which pass the usage check and fail later with status 1.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"export"},
        {"export", "c"},
        {"export", "c", "FONT", "--bogus"},
        {"export", "c", "FONT", "--count", "0"},
        {"export", "c", "FONT", "--count", "257"},
        {"export", "c", "FONT", "--count", "many"},
        {"export", "c", "FONT", "--layout", "diagonal"},
        {"export", "asm", "FONT", "--directive", ".byte"},
        {"export", "asm", "FONT", "--numbers", "$00"},
        {"export", "c", "FONT", "extra"},
        {"import", "FONT"},
        {"import", "rom:a00", "-o", "OUT", "--format", "c"}, // a ROM is no file of a format
        // An option the reader chosen does not take, by its bytes or by --format.
        {"import", "TEXT", "-o", "OUT", "--first", "10"},
        {"import", "FONT", "-o", "OUT", "--charset", "cp437"},
        {"import", "FONT", "-o", "OUT", "--format", "raw", "--table", "fonts"},
        {"import", "FONT", "-o", "OUT", "--format", "asm", "-D", "X"},
        {"import", "FONT", "-o", "OUT", "--format", "raw", "--layout", "auto"},
        {"render", "FONT", "-o", "OUT"},
        {"render", "FONT", "-o", "OUT", "--sheet", "--text", "A"},
        {"render", "FONT", "-o", "OUT", "--text", "A\xC4\x80"}, // U+0100
        {"render", "FONT", "-o", "OUT", "--text", "\xC3"},      // cut UTF-8
        {"render", "FONT", "-o", "OUT", "--text", ""},
        {"render", "FONT", "-o", "OUT", "--text", "\xE0\x81\x81"},     // "A" overlong in 3 bytes
        {"render", "FONT", "-o", "OUT", "--text", "\xF0\x80\x81\x81"}, // and in 4 bytes
        {"render", "FONT", "-o", "OUT", "--sheet", "--scale", "0"},
        {"render", "FONT", "-o", "OUT", "--sheet", "--scale", "33"},
        {"render", "FONT", "-o", "OUT", "--text", "A", "--spacing", "wide"},
        {"render", "FONT", "-o", "OUT", "--sheet", "--spacing", "proportional"},
        {"render", "FONT", "-o", "OUT", "--lcd", "16x2", "--spacing", "fixed", "--text", "A"},
        {"render", "FONT", "-o", "OUT", "--lcd", "16x3", "--text", "A"},
        {"render", "FONT", "-o", "OUT", "--lcd", "16x2", "--look", "amber", "--text", "A"},
        {"render", "FONT", "-o", "OUT", "--lcd", "16x2"},
        {"render", "FONT", "-o", "OUT", "--lcd", "16x2", "--sheet"},
        {"render", "FONT", "-o", "OUT", "--look", "blue", "--text", "A"},
        {"render", "FONT", "-o", "OUT", "--lcd", "8x1", "--text", "A\xC4\x80"},
        {"render", "FONT", "-o", "OUT", "--lcd", "128x64", "--text", "\\n\n"}, // no character
        {"render", "FONT", "-o", "OUT", "--lcd", "128x32", "--text", "A\\n\xC4\x80"},
        {"render", "FONT", "-o", "OUT", "--lcd", "16x2", "--rom", "a01", "--text", "A"},
        {"render", "FONT", "-o", "OUT", "--rom", "a00", "--text", "A"},
        {"render", "FONT", "-o", "OUT", "--lcd", "16x2", "--rom", "a00", "--text", "\xC3"},
        {"render", "FONT", "-o", "OUT", "--lcd", "128x64", "--rom", "a02", "--text", "A"},
        {"show"},
        {"export", "c", "FONT", "--first", "\x1B[2J\n"},
        {"export", "c", "FONT", "\x1B[2J\nextra"},
    };
    // Taken by value, as the placeholders are overwritten and the table is const.
    for (std::vector<std::string> arguments : cases) {
        for (std::string &argument : arguments) {
            argument = argument == "FONT"   ? mFont
                       : argument == "TEXT" ? path("a.txt")
                       : argument == "OUT"  ? path("out")
                                            : argument;
        }
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // A backward search from 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(result.err.rfind("quillgrid-cli: ", 0), 0u) << result.err;
        // The error on one line, whatever the arguments hold, and a hint on the next.
        EXPECT_EQ(result.err.find('\n'), result.err.find("\nRun with --help")) << result.err;
        // Arguments have to be refused before the output is opened, or an empty file could be left
        // here.
        EXPECT_FALSE(fs::exists(path("out")));
    }
}

TEST_F(CliErrors, HelpAndVersionExitZeroOnEveryCommand)
{
    const std::string programHelp = run({"--help"}).out;
    // The first element spells out its type because the bare braces after it give the loop none to
    // deduce. Being empty, it stands for the program without a command.
    for (const std::vector<std::string> &command : {std::vector<std::string>{},
                                                    {"export"},
                                                    {"export", "c"},
                                                    {"export", "asm"},
                                                    {"export", "bdf"},
                                                    {"import"},
                                                    {"render"},
                                                    {"lcd"},
                                                    {"show"},
                                                    {"drafts"},
                                                    {"formats"}}) {
        std::vector<std::string> help = command;
        // Help has to win over missing arguments: a bare export is a usage error above, but with
        // --help it exits 0.
        help.push_back("--help");
        const CliRun helped = run(help);
        EXPECT_EQ(helped.status, 0) << testing::PrintToString(help);
        EXPECT_NE(helped.out.find("Usage:"), std::string::npos);
        // The program's help names each command with a description after it.
        if (command.size() == 1) {
            // The line break and the spaces tie the name to the start of an entry, so the same
            // word inside a description does not count. Commands of two words, such as export c,
            // are not looked for here.
            EXPECT_NE(programHelp.find("\n  " + command[0] + "  "), std::string::npos)
                << command[0] << " is not in:\n" << programHelp;
        }

        std::vector<std::string> version = command;
        version.push_back("--version");
        EXPECT_EQ(run(version).out, "quillgrid-cli 1.0\n") << testing::PrintToString(version);
    }
}

TEST_F(CliErrors, InputFailuresExitOneNamingTheFile)
{
    writeFile(mDir / "short.qgx", std::string(100, 'x'));
    writeFile(mDir / "text.pcf", "not a font at all\n");
    // The first four bytes are enough for the file to be taken as PSF: the expected reason is "Bad
    // PSF", not the list of formats that text.pcf gets.
    writeFile(mDir / "cut.psf", std::string("\x72\xB5\x4A\x86", 4) + std::string(28, '\0'));
    // The length is given since the last byte is NUL and would otherwise be dropped.
    writeFile(mDir / "cut.gz", std::string("\x1F\x8B\x08\x00", 4));
    // Used both as an input that cannot be read and as an output that cannot be written.
    fs::create_directory(mDir / "folder.qgx");
    // A program binary, under a name that says nothing and under a font file's name.
    fs::copy_file("/bin/true", mDir / "true");
    // The expected message depends on the name: the bare one gets the list of known formats, the
    // one ending in .qgx is told that it is not a font file.
    fs::copy_file("/bin/true", mDir / "true.qgx");
    const std::string blank = saveFont(FontModel(), "blank.qgx");
    struct Case
    {
        std::vector<std::string> arguments;
        // The name that must follow the program's own in the message, input or output, whichever
        // failed. It is given as shown, so a line feed in the argument is \x0A here.
        std::string file;
        // Looked for anywhere in the message. An empty reason matches any text, so such a case
        // pins the file name but not the wording.
        std::string reason;
    };
    // In the case of 2000 letters, the A is 5 columns wide, so at scale 32 the text needs at least
    // 2000 x 5 x 32 = 320000 pixels across. The scale itself is in range, which makes this an
    // output failure and not a usage error.
    const Case cases[] = {
        {{"export", "c", path("missing.qgx"), "-o", path("out")},
         path("missing.qgx"),
         "No such file or directory"},
        {{"show", path("folder.qgx")}, path("folder.qgx"), "Is a directory"},
        {{"render", path("short.qgx"), "--sheet", "-o", path("out")}, path("short.qgx"), ""},
        {{"import", path("text.pcf"), "-o", path("out")},
         path("text.pcf"),
         "Not a Quillgrid, C, assembler, GFX, u8g2, u8x8, BDF, CircuitPython, MicroPython, PCF, "
         "PSF, raw binary, Quillgrid text or PNG sheet font"},
        {{"import", path("cut.psf"), "-o", path("out")}, path("cut.psf"), "Bad PSF"},
        {{"export", "c", path("true"), "-o", path("out")},
         path("true"),
         "Not a Quillgrid, C, assembler, GFX"},
        {{"render", path("true.qgx"), "--sheet", "-o", path("out")},
         path("true.qgx"),
         "Not a font file: "},
        {{"import", "rom:a01", "-o", path("out")},
         "rom:a01",
         "no LCD ROM is called \"a01\" (a00 or a02)"},
        {{"import", path("cut.gz"), "-o", path("out")}, path("cut.gz"), "gzip"},
        {{"import", "/usr/share/fonts/X11/misc/6x13.pcf.gz", "-o", path("out")},
         "/usr/share/fonts/X11/misc/6x13.pcf.gz",
         "the font's cell is 6 x 13"},
        {{"export", "bdf", mFont, "-o", path("no/such/folder/out")},
         path("no/such/folder/out"),
         "No such file or directory"},
        {{"export", "asm", mFont, "-o", path("folder.qgx")}, path("folder.qgx"), ""},
        // bdftopcf refuses a BDF font of no glyph.
        {{"export", "bdf", blank, "-o", path("out")}, blank, "No used position to write"},
        {{"render", mFont, "--text", std::string(2000, 'A'), "--scale", "32", "-o", path("out")},
         path("out"),
         "Picture too large"},
        // A name's controls are shown as \xNN, so that the message stays one line.
        {{"import", path("new\nline\x1B[2J.h"), "-o", path("out")},
         path("new") + "\\x0Aline\\x1B[2J.h",
         "No such file or directory"},
        // So are C1 controls, raw or in UTF-8, and a right-to-left override.
        {{"import", path("csi\x9B[2J\xC2\x85\xE2\x80\xAE.h"), "-o", path("out")},
         path("csi") + "\\x9B[2J\\xC2\\x85\\xE2\\x80\\xAE.h",
         "No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("quillgrid-cli: " + c.file + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        // The first line feed is also the last character: one line exactly, without the hint that
        // usage errors add.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_FALSE(fs::exists(path("out")));
    }
    // The failed export onto this folder must not leave a temporary file inside it either.
    EXPECT_TRUE(fs::is_empty(mDir / "folder.qgx"));
}

TEST_F(CliErrors, OutputFailuresKeepWhatWasThere)
{
    // A full device, made here: written in place, it stays a device.
    const std::string full = path("full");
    // Linux lets only a process with the privilege for it make a device node, so the test needs
    // that privilege. It stops here without the device, as the next steps write to it.
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const CliRun toDevice = run({"export", "c", mFont, "-o", full});
    EXPECT_EQ(toDevice.status, 1);
    EXPECT_EQ(toDevice.err, "quillgrid-cli: " + full + ": No space left on device\n");
    struct stat info;
    ASSERT_EQ(::stat(full.c_str(), &info), 0);
    // An export that renamed a finished temporary file over this path would leave a regular file
    // where the device was.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // Standard output onto it: output that was lost is an error too.
    const CliRun shown = run({"show", mFont}, "", full);
    // The shell has already opened the device, so the failure shows only when the program writes
    // or flushes its text. Unless it checks for that, it would exit 0 with the output lost.
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.err, "quillgrid-cli: standard output: No space left on device\n");

    // A named pipe without a reader fails at once and stays a pipe.
    const std::string pipe = path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // An open that waited for a reader would hang the test here. The message is checked only up to
    // the file name, so its reason may vary.
    const CliRun toPipe = run({"export", "asm", mFont, "-o", pipe});
    EXPECT_EQ(toPipe.status, 1);
    EXPECT_EQ(toPipe.err.rfind("quillgrid-cli: " + pipe + ": ", 0), 0u) << toPipe.err;
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A file-size limit of 1 KiB: a whole C table does not fit, the old file stays.
    writeFile(mDir / "fonts.h", "old table\n");
    // The limit is 2 blocks of 512 bytes, while 256 glyphs of 5 bytes come to 1280 bytes even
    // before they are spelled out as C text. Passing the limit raises SIGXFSZ, which by default
    // ends the process; the status 1 and the message below need the program to get a write error
    // instead.
    const CliRun limited =
        run({"export", "c", mFont, "--count", "256", "-o", path("fonts.h")}, "ulimit -f 2; ");
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "quillgrid-cli: " + path("fonts.h") + ": File too large\n");
    // The old text survives only if the file is not emptied before the new table is complete.
    EXPECT_EQ(readFile(mDir / "fonts.h"), "old table\n");

    // A failed import leaves the font file it would have replaced.
    writeFile(mDir / "keep.qgx", readFile(mFont));
    EXPECT_EQ(run({"import", path("missing.bdf"), "-o", path("keep.qgx")}).status, 1);
    EXPECT_EQ(readFile(mDir / "keep.qgx"), readFile(mFont));

    // Nothing else was left in the folder: no temporary file.
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(mDir))
        names.push_back(entry.path().filename().string());
    // Sorted because a directory is read in no set order. `run` removes its own .out, .err and
    // .in, so any further name would be something the program left.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"font.qgx", "fonts.h", "full", "keep.qgx", "pipe"}));
}

} // namespace
