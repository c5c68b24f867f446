#include "clirun.h"

#include "core/drafts/draftfolder.h"

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

/// quillgrid-cli with the draft folder inside the test's own folder, times in UTC.
class DraftsCommand : public CliTest
{
protected:
    CliRun drafts(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all{"drafts"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run(all, "export TZ=UTC XDG_STATE_HOME=" + shellQuoted(path("state")) + "; ");
    }

    std::string folder() const { return path("state") + "/quillgrid/drafts"; }

    /// A draft left by an editor that is gone: no one holds its lock.
    std::string leaveDraft(const std::string &name, const std::string &bytes)
    {
        fs::create_directories(folder());
        writeFile(folder() + '/' + name, bytes);
        return folder() + '/' + name;
    }
};

Draft sampleDraft(std::int64_t writtenAt)
{
    Draft draft;
    draft.font.setGlyph(0, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    draft.font.Descriptions[0] = std::string("A\r\0\x7F", 4);
    draft.font.setGlyph(2, {0x01, 0, 0, 0, 0});
    draft.font.Descriptions[254] = "near the end";
    draft.font.GlyphCount = 3;
    draft.pid = 12345;
    draft.processStart = 99;
    draft.writtenAt = writtenAt;
    return draft;
}

TEST_F(DraftsCommand, ListsNewestFirstWithTimeAndUsedPositions)
{
    EXPECT_EQ(drafts({}).out, "");
    const std::string older = leaveDraft("1-1.qgdraft", writeDraft(sampleDraft(1765823400)));
    Draft newer = sampleDraft(1765909800);
    newer.font.Descriptions[9] = "one more";
    const std::string newest = leaveDraft("2-2.qgdraft", writeDraft(newer));
    const std::string broken = leaveDraft("3-3.qgdraft", "QUILLGRID DRAFT 7\n");
    OwnDraft running(folder());
    Draft runningDraft;
    runningDraft.font.Descriptions[5] = "typing";
    ASSERT_TRUE(running.write(runningDraft).ok());
    // Rewritten with a fixed time, under the lock the running editor holds.
    runningDraft.writtenAt = 1765000000;
    runningDraft.pid = ::getpid();
    writeFile(running.path(), writeDraft(runningDraft));

    const CliRun listed = drafts({});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, newest + "  2025-12-16 18:30:00  4 used positions\n" + older +
                              "  2025-12-15 18:30:00  3 used positions\n" + running.path() +
                              "  2025-12-06 05:46:40  1 used positions  (its editor is running)\n" +
                              broken + "  unreadable: A draft of an unknown version\n");
}

TEST_F(DraftsCommand, RestoreWritesPositionsUpTo254AsAFontFile)
{
    Draft draft = sampleDraft(1765823400);
    const std::string file = leaveDraft("1-1.qgdraft", writeDraft(draft));

    const CliRun restored = drafts({"--restore", file, "-o", "back.qgx"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.err, "");
    const FontModel font = loadFont(path("back.qgx"));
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

    EXPECT_EQ(drafts({"--restore", broken}).status, 2);
    EXPECT_EQ(drafts({"-o", "out.qgx"}).status, 2);
}

} // namespace
