/*
 * Plants draft files in a temporary state folder, runs the built program's drafts command on them,
 * and checks the exit status, both output streams and the files left behind. The fixture points
 * the program at that folder through the environment, and each run is a separate process that sees
 * the drafts only on disk. Drafts come from writeDraft, or from hand-written bytes when they must
 * be broken or very large. Where a listing is compared as whole text, a change of its wording,
 * order or spacing has to be made here too.
 */
#include "clirun.h"

#include "core/drafts/draftfolder.h"

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

/// quillgrid-cli with the draft folder inside the test's own folder, times in UTC.
class DraftsCommand : public CliTest
{
protected:
    // `prefix` and the export run in the shell that then becomes the program, so a ulimit given
    // there binds the program too. The time zone is fixed because listed clock times are compared
    // literally.
    CliRun drafts(const std::vector<std::string> &arguments, const std::string &prefix = "")
    {
        std::vector<std::string> all{"drafts"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run(all,
                   prefix + "export TZ=UTC XDG_STATE_HOME=" + shellQuoted(path("state")) + "; ");
    }

    std::string folder() const { return path("state") + "/quillgrid/drafts"; }

    /// A draft left by an editor that is gone: no one holds its lock.
    std::string leaveDraft(const std::string &name, const std::string &bytes)
    {
        fs::create_directories(folder());
        writeFile(folder() + '/' + name, bytes);
        return folder() + '/' + name;
    }

    /// A draft written at 2025-12-15 18:30:00 whose description 0 is `size` NUL bytes, made
    /// as a sparse file.
    void leaveLargeDraft(const std::string &name, std::size_t size)
    {
        fs::create_directories(folder());
        std::ofstream out(folder() + '/' + name, std::ios::binary);
        // The 1280 NUL bytes are 256 blank glyphs of 5 columns. A description is its length on a
        // line, then its bytes and a line feed, so the length written here must equal the gap
        // skipped next.
        out << "QUILLGRID DRAFT 1\neditor 1 0\nwritten 1765823400\nposition 0\ncount 1\nglyphs\n"
            << std::string(1280, '\0') << "\ndescriptions\n"
            << size << '\n';
        // Seeking past the end writes nothing; the line feed after it extends the file, and the
        // gap reads back as NUL bytes.
        out.seekp(std::streamoff(size), std::ios::cur);
        out << '\n';
        for (int p = 1; p < 256; ++p)
            out << "0\n\n";
        out << "end\n";
    }
};

std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Three used positions: 0 has a glyph and a description but counts once, 2 has only a glyph, 254
// only a description. 254 lies beyond the GlyphCount of 3, yet the listings are expected to count
// it.
Draft sampleDraft(std::int64_t writtenAt)
{
    Draft draft;
    draft.font.setGlyph(0, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    // The length is given because the text holds a NUL byte, where a plain literal would end after
    // two characters.
    draft.font.Descriptions[0] = std::string("A\r\0\x7F", 4);
    draft.font.setGlyph(2, {0x01, 0, 0, 0, 0});
    draft.font.Descriptions[254] = "near the end";
    draft.font.GlyphCount = 3;
    draft.pid = 12345;
    draft.processStart = 99;
    draft.writtenAt = writtenAt;
    return draft;
}

// The drafts are made in another order than they are listed, so the listing has to sort by the
// time written in them: 16 December 18:30:00, then 01:53:20, then 15 and 6 December. The
// unreadable one comes last.
TEST_F(DraftsCommand, ListsNewestFirstWithTimeAndUsedPositions)
{
    EXPECT_EQ(drafts({}).out, "");
    const std::string older = leaveDraft("1-1.qgdraft", writeDraft(sampleDraft(1765823400)));
    Draft newer = sampleDraft(1765909800);
    newer.font.Descriptions[9] = "one more";
    const std::string newest = leaveDraft("2-2.qgdraft", writeDraft(newer));
    Draft replacedFont = sampleDraft(1765850000);
    replacedFont.replacedBy = "Import of fonts\x1B.h";
    const std::string replaced = leaveDraft("2-2-replaced-1.qgdraft", writeDraft(replacedFont));
    const std::string broken = leaveDraft("3-3.qgdraft", "QUILLGRID DRAFT 7\n");
    // Plays an editor that is still open. It has to stay in scope until the listing has run, or
    // its draft would no longer count as that of a running editor.
    OwnDraft running(folder());
    Draft runningDraft;
    runningDraft.font.Descriptions[5] = "typing";
    ASSERT_TRUE(running.write(runningDraft.font).ok());
    // Rewritten with a fixed time, under the lock the running editor holds.
    runningDraft.writtenAt = 1765000000;
    runningDraft.pid = ::getpid();
    writeFile(running.path(), writeDraft(runningDraft));

    const std::vector<std::string> before = namesIn(folder());
    const CliRun listed = drafts({});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, newest + "  2025-12-16 18:30:00  4 used positions\n" + replaced +
                              "  2025-12-16 01:53:20  3 used positions  replaced by Import of "
                              "fonts\\x1B.h\n" +
                              older + "  2025-12-15 18:30:00  3 used positions\n" + running.path() +
                              "  2025-12-06 05:46:40  1 used position  (its editor is running)\n" +
                              broken + "  unreadable: A draft of an unknown version\n");
    // A list makes no file: no lock file for the drafts of editors that are gone.
    EXPECT_EQ(namesIn(folder()), before);
}

// An unreadable draft gets its own line and leaves the status 0; a folder refused as a whole gives
// 1 and a message on standard error.
TEST_F(DraftsCommand, ListingSaysWhyAFileIsNoDraftAndShowsNamesOnOneLine)
{
    struct Case
    {
        const char *name;
        /// Makes the folder as the case has it; the expected output, given the folder.
        std::function<std::string()> make;
        int status;
        std::string err;
    };
    const std::string left = writeDraft(sampleDraft(1765823400));
    const Case cases[] = {
        {"a lock file that is a named pipe",
         [&] {
             // The lock file shares the draft's stem, 1-1. Opening a pipe to read normally waits
             // for a writer, so a listing that did so would hang instead of printing this line.
             const std::string draft = leaveDraft("1-1.qgdraft", left);
             ::mkfifo((folder() + "/1-1.lock").c_str(), 0600);
             return draft + "  unreadable: Its lock file is not a regular file\n";
         },
         0, ""},
        {"a name with a line feed and an escape sequence",
         [&] {
             // Printed raw, this name would split its line and send a command to the terminal.
             // Each control byte is expected as \x and two capital hex digits.
             leaveDraft("a\nb\x1b[2J.qgdraft", left);
             return folder() + "/a\\x0Ab\\x1B[2J.qgdraft  2025-12-15 18:30:00  3 used positions\n";
         },
         0, ""},
        {"a name with C1 controls and a right-to-left override",
         [&] {
             // One C1 byte on its own, then U+0085 and U+202E in UTF-8. They are escaped byte by
             // byte, which gives 1 + 2 + 3 = 6 escapes.
             leaveDraft("\x9B[2J\xC2\x85\xE2\x80\xAE.qgdraft", left);
             return folder() +
                    "/\\x9B[2J\\xC2\\x85\\xE2\\x80\\xAE.qgdraft  2025-12-15 18:30:00  3 used "
                    "positions\n";
         },
         0, ""},
        {"a linked folder",
         [&] {
             fs::create_directories(path("elsewhere"));
             writeFile(path("elsewhere/1-1.qgdraft"), left);
             fs::create_directories(path("state/quillgrid"));
             fs::create_directory_symlink(path("elsewhere"), folder());
             return folder() + "/1-1.qgdraft  2025-12-15 18:30:00  3 used positions\n";
         },
         0, ""},
        {"a folder other users may write to",
         [&] {
             leaveDraft("1-1.qgdraft", left);
             // Sets mode 0777 whatever the umask, as the message quotes it. The folder holds a
             // good draft, yet nothing is listed.
             fs::permissions(folder(), fs::perms::all);
             return std::string();
         },
         1, "Other users may write to the folder (mode 0777)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, and the link could not be made over a folder left by an
        // earlier case. Removing a link spares its target, so that is removed separately.
        fs::remove_all(path("state"));
        fs::remove_all(path("elsewhere"));
        const std::string expected = c.make();
        const std::vector<std::string> before = namesIn(folder());
        const CliRun listed = drafts({});
        EXPECT_EQ(listed.status, c.status);
        EXPECT_EQ(listed.out, expected);
        EXPECT_EQ(listed.err,
                  c.err.empty() ? "" : "quillgrid-cli: " + folder() + ": " + c.err + '\n');
        EXPECT_EQ(namesIn(folder()), before);
    }
}

TEST_F(DraftsCommand, LargeAndManyDraftsAreListedAndRestoredInBoundedMemoryAndTime)
{
    // The largest drafts there may be, each within the 64 MiB of any input (as sparse files:
    // their one long description is all NUL bytes).
    const std::size_t largest = (std::size_t(64) << 20) - 4096;
    // The 4096 bytes taken off leave room for the header lines, 1280 glyph bytes and 255 empty
    // descriptions of 3 bytes each (765).
    for (int i = 1; i <= 4; ++i)
        leaveLargeDraft(std::to_string(i) + "-1.qgdraft", largest);
    // 200 MB of address space and 2 s of processor time, as for every input.
    const std::string bounds = "ulimit -v 200000; ulimit -t 2; ";

    // The four files hold about 256 MiB together, more than the address space allowed, so they
    // cannot all be kept in memory at once. Their times are equal, and they are then expected in
    // name order.
    const CliRun large = drafts({}, bounds);
    EXPECT_EQ(large.status, 0) << large.err;
    EXPECT_EQ(large.out, folder() + "/1-1.qgdraft  2025-12-15 18:30:00  1 used position\n" +
                             folder() + "/2-1.qgdraft  2025-12-15 18:30:00  1 used position\n" +
                             folder() + "/3-1.qgdraft  2025-12-15 18:30:00  1 used position\n" +
                             folder() + "/4-1.qgdraft  2025-12-15 18:30:00  1 used position\n");
    const CliRun restored = drafts({"--restore", "1-1.qgdraft", "-o", "large.qgx"}, bounds);
    EXPECT_EQ(restored.status, 0) << restored.err;
    std::error_code missing;
    // After the glyph section come 255 descriptions, each ended by a line feed, and all but the
    // first are empty. With the error code, a file that is not there gives a size that does not
    // match instead of an exception.
    EXPECT_EQ(fs::file_size(path("large.qgx"), missing), kGlyphSectionSize + largest + 255);

    fs::remove_all(folder());
    const std::string small = writeDraft(sampleDraft(1765823400));
    for (int i = 0; i < 30000; ++i)
        leaveDraft(std::to_string(i) + "-1.qgdraft", small);
    const CliRun many = drafts({}, bounds);
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 30000);
}

TEST_F(DraftsCommand, RestoreWritesPositionsUpTo254AsAFontFile)
{
    Draft draft = sampleDraft(1765823400);
    const std::string file = leaveDraft("1-1.qgdraft", writeDraft(draft));

    const CliRun restored = drafts({"--restore", file, "-o", "back.qgx"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.err, "");
    const FontModel font = loadFont(path("back.qgx"));
    // A glyph has one byte per column from the left, lowest bit at the top: 0x11 has bits 0 and 4,
    // which set the middle columns in the first and fifth rows.
    EXPECT_EQ(picture(font.glyph(0)), ".###. #...# #...# #...# ##### #...# #...# .....");
    EXPECT_EQ(picture(font.glyph(2)), "#.... ..... ..... ..... ..... ..... ..... .....");
    EXPECT_EQ(font.Descriptions[0], std::string("A\r\0\x7F", 4));
    EXPECT_EQ(font.Descriptions[254], "near the end");
    EXPECT_TRUE(fs::exists(file)) << "the draft stays until the user removes it";

    // Position 255 has no place in a font file: it is left out, and said so.
    draft.font.setGlyph(255, {1, 2, 3, 4, 5});
    leaveDraft("2-2.qgdraft", writeDraft(draft));
    const CliRun partial = drafts({"--restore", "2-2.qgdraft", "-o", "partial.qgx"});
    EXPECT_EQ(partial.status, 0);
    EXPECT_EQ(partial.err, "quillgrid-cli: " + folder() +
                               "/2-2.qgdraft: position 255 is not written: a font file holds "
                               "positions 0 to 254 only\n");
    EXPECT_EQ(loadFont(path("partial.qgx")).Descriptions[254], "near the end");
}

TEST_F(DraftsCommand, RefusesBadDraftsAndUsage)
{
    const std::string broken = leaveDraft("3-3.qgdraft", "QUILLGRID DRAFT 1\neditor 1\n");
    const CliRun bad = drafts({"--restore", broken, "-o", "out.qgx"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "quillgrid-cli: " + broken + ": Expected \"editor\"\n");
    EXPECT_FALSE(fs::exists(path("out.qgx")));

    const CliRun missing = drafts({"--restore", path("none.qgdraft"), "-o", "out.qgx"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "quillgrid-cli: " + path("none.qgdraft") + ": No such file or directory\n");

    // A line feed would end the description in the font file and shift all that follow.
    Draft lineFeed = sampleDraft(1765823400);
    lineFeed.font.Descriptions[7] = "two\nlines";
    // The draft can hold the line feed, as its descriptions are stored with their lengths; it is
    // the font file that cannot.
    const std::string split = leaveDraft("4-4.qgdraft", writeDraft(lineFeed));
    const CliRun refused = drafts({"--restore", split, "-o", "out.qgx"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quillgrid-cli: " + split + ": A line feed in description 7\n");
    EXPECT_FALSE(fs::exists(path("out.qgx")));

    // A name from the command line is shown on one line, its controls written out.
    const CliRun strange = drafts({"--restore", "x\x1b[2J\ny.qgdraft", "-o", "out.qgx"});
    EXPECT_EQ(strange.status, 1);
    EXPECT_EQ(strange.err, "quillgrid-cli: " + folder() +
                               "/x\\x1B[2J\\x0Ay.qgdraft: No such file or directory\n");

    // Each run lacks one of --restore and -o. The first expects 2, not the 1 this broken draft
    // gave above, so the usage error has to win over the bad file.
    EXPECT_EQ(drafts({"--restore", broken}).status, 2);
    EXPECT_EQ(drafts({"-o", "out.qgx"}).status, 2);
}

} // namespace
