#include "core/drafts/draftfolder.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillgrid;
using namespace quillgrid::test;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder)) {
        for (const fs::directory_entry &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Draft draftWith(const std::string &description, int position = 0)
{
    Draft draft;
    draft.font.Descriptions[std::size_t(position)] = description;
    draft.font.GlyphTable[std::size_t(position) * 5] = 0x1F;
    draft.font.GlyphCount = position + 1;
    return draft;
}

/// An editor of its own process: writes `draft` into `folder`, reports through a pipe, then
/// waits to be killed. Its process id.
pid_t editorProcess(const std::string &folder, const Draft &draft)
{
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        OwnDraft own(folder);
        const char answer = own.write(draft) ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    return child;
}

void killHard(pid_t child)
{
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

class EnvironmentGuard
{
public:
    EnvironmentGuard()
    {
        for (const char *name : {"XDG_STATE_HOME", "HOME"}) {
            const char *value = std::getenv(name);
            mSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~EnvironmentGuard()
    {
        for (const auto &[name, value] : mSaved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

TEST(DraftFolder, FollowsXdgStateHomeElseHome)
{
    const EnvironmentGuard guard;
    struct Case
    {
        const char *state;
        const char *home;
        const char *folder;
    };
    const Case cases[] = {
        {"/tmp/state", "/home/ann", "/tmp/state/quillgrid/drafts"},
        {nullptr, "/home/ann", "/home/ann/.local/state/quillgrid/drafts"},
        {"", "/home/ann", "/home/ann/.local/state/quillgrid/drafts"},
        {"relative/state", "/home/ann", "/home/ann/.local/state/quillgrid/drafts"},
    };
    for (const Case &c : cases) {
        if (c.state)
            ::setenv("XDG_STATE_HOME", c.state, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        ::setenv("HOME", c.home, 1);
        const Result<std::string> folder = draftFolder();
        ASSERT_TRUE(folder.ok()) << folder.error();
        EXPECT_EQ(folder.value(), c.folder) << (c.state ? c.state : "(unset)");
    }
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    EXPECT_FALSE(draftFolder().ok());
}

TEST(DraftFolder, OwnDraftIsMadeLockedNeverClaimedAndRemovedWhole)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "state/quillgrid/drafts";
    OwnDraft own(folder);
    ASSERT_TRUE(own.write(draftWith("mine")).ok());

    struct stat info;
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string base = std::to_string(::getpid()) + '-' + std::to_string(processStartTime());
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{base + ".lock", base + ".qgdraft"}));
    const Result<Draft> read = readDraft(readFile(own.path()));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().font.Descriptions[0], "mine");
    EXPECT_EQ(read.value().pid, ::getpid());
    EXPECT_GT(read.value().writtenAt, 1700000000);

    // A live editor's draft is never claimed, not even by another claim in its own process.
    EXPECT_TRUE(claimDeadDrafts(folder).empty());
    const Result<std::vector<DraftListing>> listed = listDrafts(folder);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 1u);
    EXPECT_TRUE(listed.value()[0].inUse);

    ASSERT_TRUE(own.write(draftWith("again")).ok());
    EXPECT_EQ(namesIn(folder).size(), 2u);
    own.remove();
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST(DraftFolder, KilledEditorsDraftIsClaimedByOneAtATimeNewestFirst)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "drafts";
    const pid_t older = editorProcess(folder, draftWith("older", 3));
    // Written a second apart at least, so the order is the written time's.
    ::sleep(1);
    const pid_t newer = editorProcess(folder, draftWith("newer", 7));
    const pid_t alive = editorProcess(folder, draftWith("alive"));
    writeFile(folder + "/broken.qgdraft", "QUILLGRID DRAFT 1\n");
    killHard(older);
    killHard(newer);

    std::vector<ClaimedDraft> claimed = claimDeadDrafts(folder);
    ASSERT_EQ(claimed.size(), 2u);
    EXPECT_EQ(claimed[0].draft.font.Descriptions[7], "newer");
    EXPECT_EQ(claimed[0].draft.font.GlyphCount, 8);
    EXPECT_EQ(claimed[0].draft.pid, newer);
    EXPECT_EQ(claimed[1].draft.font.Descriptions[3], "older");
    // While claimed, no other editor is offered them.
    EXPECT_TRUE(claimDeadDrafts(folder).empty());

    const Result<std::vector<DraftListing>> listed = listDrafts(folder);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 4u);
    EXPECT_EQ(listed.value()[3].path, folder + "/broken.qgdraft");
    EXPECT_EQ(listed.value()[3].error, "The draft ends early");

    ASSERT_TRUE(removeDraft(claimed[1].path).ok());
    claimed.clear();
    std::vector<ClaimedDraft> again = claimDeadDrafts(folder);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].draft.pid, newer);
    again.clear();

    killHard(alive);
    EXPECT_EQ(claimDeadDrafts(folder).size(), 2u);
}

TEST(DraftFolder, AFolderThatCannotBeMadeFailsWithTheReason)
{
    const TemporaryFolder temporary;
    writeFile(temporary / "state", "a file where the folder should be");
    OwnDraft own(temporary / "state/quillgrid/drafts");
    const Result<void> written = own.write(draftWith("lost"));
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Not a directory");
    // Once the way is free, the next write succeeds.
    fs::remove(temporary / "state");
    EXPECT_TRUE(own.write(draftWith("kept")).ok());
}

} // namespace
