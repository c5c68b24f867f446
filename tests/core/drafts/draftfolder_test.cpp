/*
 * Tests the folder of crash drafts on a real file system, with real processes, locks, modes and
 * owners. An OwnDraft writes and locks the draft of a running editor, and keepReplacedDraft leaves
 * an unlocked one beside it; listDrafts then reports what is there, and claimDeadDrafts takes the
 * drafts whose editor is gone, holding them until the claims are cleared. The helpers at the top
 * build these situations, either by writing finished draft files or by forking editors that are
 * killed later. The cases with another user's files need to run as root, since chown and the
 * change of user fail otherwise.
 */
#include "core/drafts/draftfolder.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillgrid;
using namespace quillgrid::test;
namespace fs = std::filesystem;

namespace {

// Serves as both user and group id wherever a file or folder has to belong to somebody else.
constexpr uid_t kNobody = 65534;

// The names are sorted because a directory iterator has no set order, so tests can compare whole
// lists. A folder that does not exist gives an empty list, not an exception.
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

// Uses exactly one position: a description and the first of its five glyph bytes. The glyph count
// ends just after it, so position 7 sets byte 35 and a count of 8, which the summary checks rely
// on.
Draft draftWith(const std::string &description, int position = 0)
{
    Draft draft;
    draft.font.Descriptions[std::size_t(position)] = description;
    draft.font.GlyphTable[std::size_t(position) * 5] = 0x1F;
    draft.font.GlyphCount = position + 1;
    return draft;
}

/// A draft of an editor that is gone (no lock file), written at `writtenAt`.
std::string leaveDraft(const std::string &folder, const std::string &name, std::int64_t writtenAt,
                       const std::string &description = "left")
{
    Draft draft = draftWith(description, 4);
    // Process 1 is running on any Linux system, so claiming such a draft also shows that a live
    // process with the recorded id is not enough to keep it; the lock decides.
    draft.pid = 1;
    draft.writtenAt = writtenAt;
    fs::create_directories(folder);
    writeFile(folder + '/' + name, writeDraft(draft));
    return folder + '/' + name;
}

/// Field 22 of /proc/self/stat, the start time: the fields after the command name in
/// parentheses start with field 3.
std::string startTimeOfThisProcess()
{
    const std::string stat = readFile("/proc/self/stat");
    // The command name may itself hold spaces and parentheses, so the split begins after the last
    // closing one.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    // Three empty entries stand for indexes 0 to 2. The first word read, field 3, then lands at
    // index 3, and field 22 can be asked for by its own number.
    std::vector<std::string> field(3);
    for (std::string word; fields >> word;)
        field.push_back(word);
    return field.at(22);
}

/// The name this process's draft gets in a folder where nothing is in its way.
std::string ownBaseName()
{
    // Process 4321 with start time 98765 gives "4321-98765". The draft, its lock and the replaced
    // drafts add their endings to this.
    return std::to_string(::getpid()) + '-' + startTimeOfThisProcess();
}

/// An editor of its own process: writes `draft` into `folder`, reports through a pipe, then
/// waits to be killed. Its process id.
pid_t editorProcess(const std::string &folder, const Draft &draft)
{
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    // The lock has to belong to a process that can die without cleaning up, which a second
    // OwnDraft in the test process could not show.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        // Made after the fork, so the draft carries the child's process id and the lock is held by
        // the child alone.
        OwnDraft own(folder);
        const char answer = own.write(draft.font) ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        // The child must not return from here: it would run the remaining tests a second time, and
        // leaving the scope would destroy its OwnDraft. The loop is there because pause returns
        // after a handled signal.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // Blocks until the child has written its draft, so the caller finds it in place. The parent
    // has closed its own write end, so a child that dies early makes the read return 0 and the
    // check fail instead of hanging.
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    return child;
}

// SIGKILL cannot be caught, so no destructor tidies the draft away and the kernel drops the lock
// with the process's descriptors. Waiting for the child makes sure this has happened before the
// caller claims anything.
void killHard(pid_t child)
{
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

/// Runs `action` in a child process as the user "nobody"; whether it succeeded. It must not
/// throw: the child would go on with the tests.
bool asAnotherUser(const std::function<bool()> &action)
{
    // The change of user stays within the child. If it fails, the action is not run at all, so it
    // cannot succeed by accident with the rights of the test's own user.
    return runInChild([&] { return becomeNobody() && action() ? 0 : 1; }) == 0;
}

/// The file descriptors this process has open.
std::size_t openDescriptors()
{
    // The iterator's own descriptor is counted too. That cancels out when two counts are
    // subtracted, which is how the test below uses them.
    return std::size_t(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Puts the two variables back when a test ends, also when an ASSERT leaves it early, so later
// tests see the environment the program was started with.
class EnvironmentGuard
{
public:
    EnvironmentGuard()
    {
        for (const char *name : {"XDG_STATE_HOME", "HOME"}) {
            const char *value = std::getenv(name);
            // The value is copied, because a later setenv may overwrite what getenv points to. An
            // empty optional means the variable was not set, which differs from set but empty.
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
    // A state folder that is unset, empty or relative falls back to the one under the home folder;
    // only an absolute path is used as it stands.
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
    // With neither variable set there is no folder to name, and the call reports an error.
    EXPECT_FALSE(draftFolder().ok());
}

TEST(DraftFolder, OwnDraftIsMadeLockedNeverClaimedAndRemovedWhole)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "state/quillgrid/drafts";
    OwnDraft own(folder);
    ASSERT_TRUE(own.write(draftWith("mine").font).ok());

    struct stat info;
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions. The folder was made by the
    // write, together with those above it, and is open to its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Named by the process id and its start time since boot, as /proc tells them.
    EXPECT_EQ(std::to_string(processStartTime()), startTimeOfThisProcess());
    const std::string base = ownBaseName();
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{base + ".lock", base + ".qgdraft"}));
    EXPECT_EQ(own.path(), folder + '/' + base + ".qgdraft");
    const Result<Draft> read = readDraft(readFile(own.path()));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().font.Descriptions[0], "mine");
    EXPECT_EQ(read.value().pid, ::getpid());
    // The moment of writing cannot be known beforehand, so a lower bound has to do. It catches a
    // time left at 0.
    EXPECT_GT(read.value().writtenAt, 1700000000);
    ASSERT_EQ(::stat(own.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A live editor's draft is never claimed, not even by another claim in its own process.
    EXPECT_TRUE(claimDeadDrafts(folder).drafts.empty());
    const Result<std::vector<DraftListing>> listed = listDrafts(folder);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 1u);
    // The lock is held by this very process, and the listing still has to report it as in use.
    EXPECT_TRUE(listed.value()[0].inUse);

    // A second write goes to the same draft: still two names, the draft and its lock, and no
    // second draft under a new number.
    ASSERT_TRUE(own.write(draftWith("again").font).ok());
    EXPECT_EQ(namesIn(folder).size(), 2u);
    own.remove();
    EXPECT_TRUE(namesIn(folder).empty());
}

/// A draft kept of a replaced font, left in `folder` and written at `writtenAt`.
std::string leaveReplacedDraft(const std::string &folder, const std::string &name,
                               std::int64_t writtenAt)
{
    Draft draft = draftWith("replaced", 2);
    draft.pid = 1;
    draft.writtenAt = writtenAt;
    // This text is what sets a replaced draft apart from a crash draft. Only drafts that carry it
    // count towards the ten that are kept.
    draft.replacedBy = "Open of " + name;
    fs::create_directories(folder);
    writeFile(folder + '/' + name, writeDraft(draft));
    return folder + '/' + name;
}

TEST(DraftFolder, AReplacedFontIsKeptAsALeftDraftBesideTheOwnOne)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "state/quillgrid/drafts";
    OwnDraft own(folder);
    ASSERT_TRUE(own.write(draftWith("mine").font).ok());

    const Result<std::string> kept =
        keepReplacedDraft(folder, draftWith("old", 6).font, "Import of fonts.h");
    ASSERT_TRUE(kept.ok()) << kept.error();
    // The own draft keeps the plain base name, and the replaced ones are numbered from 1 after it.
    const std::string name = ownBaseName() + "-replaced-1.qgdraft";
    EXPECT_EQ(kept.value(), folder + '/' + name);
    // No lock: it is left at once, for the next start and for any other editor.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{name, ownBaseName() + ".lock",
                                                         ownBaseName() + ".qgdraft"}));
    struct stat info;
    ASSERT_EQ(::stat(kept.value().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const Result<Draft> read = readDraft(readFile(kept.value()));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().font.Descriptions[6], "old");
    EXPECT_EQ(read.value().replacedBy, "Import of fonts.h");
    EXPECT_EQ(read.value().pid, ::getpid());
    EXPECT_GT(read.value().writtenAt, 1700000000);

    const Result<std::vector<DraftListing>> listed = listDrafts(folder);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 2u);
    // Looks for the draft that is not in use instead of relying on the order: both may have been
    // written within the same second.
    const auto replaced = std::find_if(listed.value().begin(), listed.value().end(),
                                       [](const DraftListing &l) { return !l.inUse; });
    ASSERT_NE(replaced, listed.value().end());
    EXPECT_EQ(replaced->replacedBy, "Import of fonts.h");
    DraftClaims claims = claimDeadDrafts(folder);
    ASSERT_EQ(claims.drafts.size(), 1u);
    EXPECT_EQ(claims.drafts[0].path, kept.value());
    EXPECT_EQ(claims.drafts[0].summary.replacedBy, "Import of fonts.h");
    // Gives the claim up, so that the steps below run with no draft held by it.
    claims.drafts.clear();

    // The second takes the next name; the own draft going leaves both.
    const Result<std::string> second = keepReplacedDraft(folder, FontModel{}, "Open of a.qgx");
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_EQ(second.value(), folder + '/' + ownBaseName() + "-replaced-2.qgdraft");
    own.remove();
    // The three names are the two replaced drafts and the lock file that claiming the first one
    // made. The own draft and its lock are gone.
    EXPECT_EQ(namesIn(folder).size(), 3u);
}

TEST(DraftFolder, KeepingAnEleventhReplacedDraftRemovesTheOldestOnly)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "drafts";
    // Eleven replaced drafts, 1.qgdraft the oldest, 11.qgdraft the newest.
    for (int i = 1; i <= 11; ++i)
        leaveReplacedDraft(folder, std::to_string(i) + ".qgdraft", 1765800000 + i);
    // Older than all the replaced drafts, so it would be the first to go if crash drafts were
    // counted as well.
    leaveDraft(folder, "crash.qgdraft", 1700000000);
    writeFile(folder + "/broken.qgdraft", "QUILLGRID DRAFT 2\n");
    // The oldest is offered by another editor's Recover, which holds its lock: it stays.
    const int heldFd = ::open((folder + "/1.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    // A flock belongs to the opened file, not to the process. A lock taken through this descriptor
    // therefore shuts out another open of the same file even here, and the test can play the other
    // editor.
    ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);
    const DraftLock held(heldFd);

    // With the new one there are twelve replaced drafts for ten places. Drafts 3 to 11 and the new
    // one fill them, which leaves 1 and 2 to go; 1 is locked, so only 2 is removed.
    const Result<std::string> kept = keepReplacedDraft(folder, FontModel{}, "Open of new.qgx");
    ASSERT_TRUE(kept.ok()) << kept.error();
    // The new one and the nine newest before it stay; the crash draft and the unreadable
    // file are no replaced drafts.
    std::vector<std::string> expected{"1.lock",        "1.qgdraft",
                                      "3.qgdraft",     "4.qgdraft",
                                      "5.qgdraft",     "6.qgdraft",
                                      "7.qgdraft",     "8.qgdraft",
                                      "9.qgdraft",     "10.qgdraft",
                                      "11.qgdraft",    "broken.qgdraft",
                                      "crash.qgdraft", ownBaseName() + "-replaced-1.qgdraft"};
    // Sorted the way namesIn sorts, by characters and not by number: "10.qgdraft" comes before
    // "3.qgdraft".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

TEST(DraftFolder, TheReplacedDraftJustKeptStaysWhateverTheOthersTimes)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "drafts";
    // Written by an editor whose clock was far ahead: all newer than the one kept now.
    for (int i = 1; i <= 10; ++i)
        leaveReplacedDraft(folder, std::to_string(i) + ".qgdraft", 4000000000 + i);
    // By time alone the new draft would be the oldest of eleven and be removed at once. It is
    // exempt, so 1.qgdraft goes in its place and ten remain.
    const Result<std::string> kept = keepReplacedDraft(folder, FontModel{}, "Open of new.qgx");
    ASSERT_TRUE(kept.ok()) << kept.error();
    EXPECT_TRUE(fs::exists(kept.value()));
    EXPECT_FALSE(fs::exists(folder + "/1.qgdraft"));
    EXPECT_EQ(namesIn(folder).size(), 10u);
}

TEST(DraftFolder, AReplacedFontIsNotKeptWhereDraftsAreRefused)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "drafts";
    // The mode is set by a chmod afterwards, because the one a new folder gets depends on the
    // umask of whoever runs the tests.
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0777);
    const Result<std::string> kept = keepReplacedDraft(folder, FontModel{}, "Open of a.qgx");
    EXPECT_FALSE(kept.ok());
    EXPECT_EQ(kept.error(), "Other users may write to the folder (mode 0777)");
    EXPECT_TRUE(namesIn(folder).empty());

    // A plain file in the middle of the path makes creating the folder fail, whatever rights the
    // user has.
    writeFile(temporary / "state", "a file where the folder should be");
    EXPECT_EQ(keepReplacedDraft(temporary / "state/drafts", FontModel{}, "x").error(),
              "Not a directory");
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
    // The first line is right and nothing follows it, so reading fails for a missing rest and not
    // for an unknown kind of file.
    writeFile(folder + "/broken.qgdraft", "QUILLGRID DRAFT 1\n");
    killHard(older);
    killHard(newer);

    DraftClaims claimed = claimDeadDrafts(folder);
    // Two of the four files: the live editor still holds its lock, and the broken draft cannot be
    // read.
    ASSERT_EQ(claimed.drafts.size(), 2u);
    EXPECT_EQ(claimed.waiting, 0u);
    EXPECT_EQ(claimed.drafts[0].summary.pid, newer);
    // Position 7 is the only one used, so the count reaches 8 while just one position is in use.
    EXPECT_EQ(claimed.drafts[0].summary.glyphCount, 8);
    EXPECT_EQ(claimed.drafts[0].summary.usedCount(), 1);
    EXPECT_EQ(claimed.drafts[1].summary.pid, older);
    // The list holds no description; the draft read whole does.
    const Result<Draft> newest = loadDraft(claimed.drafts[0].path);
    ASSERT_TRUE(newest.ok()) << newest.error();
    EXPECT_EQ(newest.value().font.Descriptions[7], "newer");
    // While claimed, no other editor is offered them.
    EXPECT_TRUE(claimDeadDrafts(folder).drafts.empty());

    const Result<std::vector<DraftListing>> listed = listDrafts(folder);
    ASSERT_TRUE(listed.ok());
    // Drafts that are claimed, in use or unreadable are all listed. The unreadable one comes last,
    // after those with a known time.
    ASSERT_EQ(listed.value().size(), 4u);
    EXPECT_EQ(listed.value()[3].path, folder + "/broken.qgdraft");
    EXPECT_EQ(listed.value()[3].error, "The draft ends early");

    ASSERT_TRUE(removeDraft(claimed.drafts[1].path).ok());
    // Gone already (another editor's Discard, say): removing it again is no failure.
    EXPECT_TRUE(removeDraft(claimed.drafts[1].path).ok());
    // Letting go of the claims is what lets the next call be offered the newer draft again.
    claimed.drafts.clear();
    DraftClaims again = claimDeadDrafts(folder);
    ASSERT_EQ(again.drafts.size(), 1u);
    EXPECT_EQ(again.drafts[0].summary.pid, newer);
    again.drafts.clear();

    killHard(alive);
    // Now the newer draft and the one of the editor just killed are free; the older one was
    // removed above.
    EXPECT_EQ(claimDeadDrafts(folder).drafts.size(), 2u);
}

// Process ids and start times both begin afresh with each boot, so a file with this process's
// exact name may already lie in the folder. The new draft must then take the next free name and
// leave the old file as it is.
TEST(DraftFolder, ANameAnEarlierBootLeftIsNeverTaken)
{
    struct Case
    {
        const char *name;
        std::function<void(const std::string &base)> leave;
    };
    const Case cases[] = {
        {"a draft", [](const std::string &base) { writeFile(base + ".qgdraft", "planted"); }},
        {"a lock file", [](const std::string &base) { writeFile(base + ".lock", "planted"); }},
        {"a draft that is a dangling link",
         [](const std::string &base) { fs::create_symlink("nowhere", base + ".qgdraft"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder temporary;
        const std::string folder = temporary / "drafts";
        fs::create_directory(folder);
        const std::string base = folder + '/' + ownBaseName();
        c.leave(base);
        const std::vector<std::string> before = namesIn(folder);

        OwnDraft own(folder);
        ASSERT_TRUE(own.write(draftWith("mine").font).ok());
        EXPECT_EQ(own.path(), base + "-2.qgdraft");
        for (const std::string &name : before) {
            const fs::path left = fs::path(folder) / name;
            // The link is tested for first, since it points to nothing and cannot be read as a
            // file. Its target must be unchanged.
            if (fs::is_symlink(left))
                EXPECT_EQ(fs::read_symlink(left), "nowhere");
            else
                EXPECT_EQ(readFile(left), "planted");
        }
    }
}

TEST(DraftFolder, AFolderThatCannotBeMadeFailsWithTheReason)
{
    const TemporaryFolder temporary;
    writeFile(temporary / "state", "a file where the folder should be");
    OwnDraft own(temporary / "state/quillgrid/drafts");
    // A folder that cannot be made shows up here, as the result of the write. The same object
    // stays usable, as the second write shows.
    const Result<void> written = own.write(draftWith("lost").font);
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Not a directory");
    // Once the way is free, the next write succeeds.
    fs::remove(temporary / "state");
    EXPECT_TRUE(own.write(draftWith("kept").font).ok());
}

TEST(DraftFolder, AFolderAnotherUserMayWriteIsRefusedAndNothingIsWrittenThroughIt)
{
    struct Case
    {
        const char *name;
        /// Makes `quillgrid/` and `quillgrid/drafts` as the case has them.
        std::function<void(const std::string &above, const std::string &drafts)> make;
        const char *reason;
    };
    const auto folders = [](mode_t aboveMode, mode_t draftsMode) {
        // Captures the modes by copy, because the returned function runs long after this call's
        // parameters are gone. The chmod calls come after the folders are made, so the umask has
        // no say in the result.
        return [=](const std::string &above, const std::string &drafts) {
            fs::create_directories(drafts);
            ::chmod(above.c_str(), aboveMode);
            ::chmod(drafts.c_str(), draftsMode);
        };
    };
    // An empty reason marks a folder that must be accepted. The sticky bit does not help the
    // second case, as it stops others from removing files but not from adding them.
    const Case cases[] = {
        {"drafts open to all", folders(0755, 0777),
         "Other users may write to the folder (mode 0777)"},
        {"drafts open to all, sticky", folders(0755, 01777),
         "Other users may write to the folder (mode 1777)"},
        {"the folder above open to all", folders(0777, 0700),
         "Other users may write to the folder above it (mode 0777)"},
        {"drafts of another user",
         [](const std::string &above, const std::string &drafts) {
             fs::create_directories(drafts);
             ::chmod(above.c_str(), 0755);
             ::chown(drafts.c_str(), kNobody, kNobody);
         },
         "Another user owns the folder"},
        {"drafts writable by a shared group",
         [](const std::string &above, const std::string &drafts) {
             fs::create_directories(drafts);
             ::chmod(above.c_str(), 0755);
             ::chown(drafts.c_str(), ::geteuid(), kNobody);
             ::chmod(drafts.c_str(), 0770);
         },
         "Other users may write to the folder (mode 0770)"},
        // The user's private group (root's here) is the user's alone.
        {"drafts writable by the user's private group", folders(0755, 0770), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The chmod to 0755 that follows lets the child running as another user pass through to
        // the folders of the case.
        const TemporaryFolder temporary;
        ::chmod(temporary.path().c_str(), 0755);
        const std::string above = temporary / "quillgrid";
        const std::string folder = above + "/drafts";
        c.make(above, folder);
        const std::string notes = temporary / "notes.txt";
        writeFile(notes, "the user's notes");
        // Worked out here and not inside the action below, where getpid would give the id of the
        // child and not that of the process that writes the draft.
        const std::string base = folder + '/' + ownBaseName();
        // Another user swaps what the editor's draft would be for a link to the user's notes,
        // where the folders let them: through the folder above, a folder of their own.
        asAnotherUser([&] {
            // Errors are dropped on purpose: in a well closed folder these steps are meant to
            // fail, and the checks further down look only at the outcome.
            std::error_code ignored;
            if (::access(above.c_str(), W_OK) == 0) {
                fs::rename(folder, folder + ".old", ignored);
                fs::create_directory(folder, ignored);
                fs::permissions(folder, fs::perms::all, ignored);
            }
            fs::create_symlink(notes, base + ".qgdraft", ignored);
            return true;
        });

        OwnDraft own(folder);
        const Result<void> written = own.write(draftWith("drawing").font);
        const Result<std::vector<DraftListing>> listed = listDrafts(folder);
        // Checking, writing and listing must agree in each case, either all succeeding or all
        // giving the same reason. A refused write also leaves the own draft without a path.
        if (std::string(c.reason).empty()) {
            EXPECT_TRUE(checkDraftFolder(folder).ok());
            EXPECT_TRUE(written.ok()) << written.error();
            EXPECT_TRUE(listed.ok()) << listed.error();
        } else {
            EXPECT_EQ(checkDraftFolder(folder).error(), c.reason);
            EXPECT_EQ(written.error(), c.reason);
            EXPECT_EQ(listed.error(), c.reason);
            EXPECT_TRUE(claimDeadDrafts(folder).drafts.empty());
            EXPECT_EQ(own.path(), "");
        }
        // Holds for every case, accepted or refused: the draft must not have been written through
        // the link into this file.
        EXPECT_EQ(readFile(notes), "the user's notes");
    }
}

TEST(DraftFolder, NoLinkIsFollowedForTheOwnDraft)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "drafts";
    const std::string notes = temporary / "notes.txt";
    writeFile(notes, "the user's notes");
    OwnDraft own(folder);
    ASSERT_TRUE(own.write(draftWith("first").font).ok());

    // The draft swapped for a link: the next write replaces the link, not what it points to.
    fs::remove(own.path());
    fs::create_symlink(notes, own.path());
    ASSERT_TRUE(own.write(draftWith("second").font).ok());
    EXPECT_EQ(readFile(notes), "the user's notes");
    // symlink_status looks at the name itself. A plain status would follow a link to the notes and
    // report a regular file as well.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(own.path())));
    EXPECT_EQ(readDraft(readFile(own.path())).value().font.Descriptions[0], "second");

    // The lock swapped for a link: removing the draft removes the link only.
    const std::string lock = folder + '/' + ownBaseName() + ".lock";
    fs::remove(lock);
    fs::create_symlink(notes, lock);
    own.remove();
    EXPECT_EQ(readFile(notes), "the user's notes");
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST(DraftFolder, WhatIsNotADraftOrItsLockIsListedWithAReasonAndNeverClaimed)
{
    struct Case
    {
        const char *name;
        /// Changes the left draft "1-1.qgdraft" in `folder`; `notes` is a file of the user's.
        std::function<void(const std::string &folder, const std::string &notes)> change;
        const char *reason;
    };
    // An empty reason means the draft can still be claimed. A lock file that nobody holds does not
    // change that, while anything other than a regular file of the user's own does.
    const Case cases[] = {
        {"no lock file", [](const std::string &, const std::string &) {}, ""},
        {"a lock file of its own",
         [](const std::string &folder, const std::string &) {
             writeFile(folder + "/1-1.lock", "");
         },
         ""},
        {"the lock a named pipe",
         [](const std::string &folder, const std::string &) {
             ::mkfifo((folder + "/1-1.lock").c_str(), 0600);
         },
         "Its lock file is not a regular file"},
        {"the lock a folder",
         [](const std::string &folder, const std::string &) {
             fs::create_directory(folder + "/1-1.lock");
         },
         "Its lock file is not a regular file"},
        {"the lock a link",
         [](const std::string &folder, const std::string &notes) {
             fs::create_symlink(notes, folder + "/1-1.lock");
         },
         "Its lock file is a symbolic link"},
        {"the lock another user's",
         [](const std::string &folder, const std::string &) {
             writeFile(folder + "/1-1.lock", "");
             ::chown((folder + "/1-1.lock").c_str(), kNobody, kNobody);
         },
         "Another user owns its lock file"},
        {"the draft a named pipe",
         [](const std::string &folder, const std::string &) {
             // The draft is removed first because mkfifo fails on a name that already exists.
             fs::remove(folder + "/1-1.qgdraft");
             ::mkfifo((folder + "/1-1.qgdraft").c_str(), 0600);
         },
         "Not a regular file"},
        {"the draft a link to a draft",
         [](const std::string &folder, const std::string &notes) {
             // The rename puts the draft's content in place of the notes, so the link leads to a
             // valid draft and is refused for being a link, not for what it holds.
             fs::rename(folder + "/1-1.qgdraft", notes);
             fs::create_symlink(notes, folder + "/1-1.qgdraft");
         },
         "A symbolic link"},
        {"the draft another user's",
         [](const std::string &folder, const std::string &) {
             ::chown((folder + "/1-1.qgdraft").c_str(), kNobody, kNobody);
         },
         "Another user owns it"},
        {"the draft a folder",
         [](const std::string &folder, const std::string &) {
             fs::remove(folder + "/1-1.qgdraft");
             fs::create_directory(folder + "/1-1.qgdraft");
         },
         "Is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder temporary;
        const std::string folder = temporary / "drafts";
        const std::string notes = temporary / "notes.txt";
        writeFile(notes, "the user's notes");
        leaveDraft(folder, "1-1.qgdraft", 1765823400);
        c.change(folder, notes);
        const std::vector<std::string> before = namesIn(folder);
        // Read after the change and not before, since one case replaces the content of the notes.
        const std::string notesBefore = readFile(notes);

        // A pipe or a link must make nothing wait: each runs in a child with an alarm first.
        const auto inTime = [](const std::function<void()> &body) {
            // Opening a named pipe for reading waits until somebody writes to it. The alarm ends a
            // child that is stuck for ten seconds, which then does not count as a success, and the
            // test program itself is not the one waiting.
            return runInChild([&] {
                       ::alarm(10);
                       body();
                       return 0;
                   }) == 0;
        };
        EXPECT_TRUE(inTime([&] { (void)listDrafts(folder); })) << "the list blocked";
        const Result<std::vector<DraftListing>> listed = listDrafts(folder);
        ASSERT_TRUE(listed.ok()) << listed.error();
        ASSERT_EQ(listed.value().size(), 1u);
        EXPECT_EQ(listed.value()[0].error, c.reason);
        EXPECT_FALSE(listed.value()[0].inUse);
        // Listing makes nothing, not even a lock file.
        EXPECT_EQ(namesIn(folder), before);
        EXPECT_TRUE(inTime([&] { (void)claimDeadDrafts(folder); })) << "the claim blocked";
        // The claim made in the child ended with that process, so the draft is free to be claimed
        // once more here.
        EXPECT_EQ(claimDeadDrafts(folder).drafts.size(), std::string(c.reason).empty() ? 1u : 0u);
        EXPECT_EQ(readFile(notes), notesBefore);
    }
}

TEST(DraftFolder, ThousandsOfLeftDraftsHoldOnlyTheOfferedOnesOpen)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "drafts";
    // Each draft is a second newer than the one before, so number 1099 is the newest. One open
    // lock for each of the 1100 would exceed the 1024 descriptors a Linux process is commonly
    // allowed.
    for (int i = 0; i < 1100; ++i)
        leaveDraft(folder, std::to_string(i) + "-1.qgdraft", 1765000000 + i);

    const std::size_t before = openDescriptors();
    const DraftClaims claims = claimDeadDrafts(folder);
    // One descriptor for each claimed draft and none for the other 1080, which are only counted as
    // waiting.
    EXPECT_EQ(openDescriptors() - before, 20u);
    ASSERT_EQ(claims.drafts.size(), 20u);
    EXPECT_EQ(claims.waiting, 1080u);
    EXPECT_EQ(claims.drafts[0].path, folder + "/1099-1.qgdraft");
    // Twenty drafts from 1099 downwards end at 1080, whose written time is 1765000000 + 1080.
    EXPECT_EQ(claims.drafts[19].path, folder + "/1080-1.qgdraft");
    EXPECT_EQ(claims.drafts[19].summary.writtenAt, 1765001080);
}

/// A draft of `descriptionBytes` NUL bytes at position 7, as a sparse file: no disk is used.
void leaveLargeDraft(const std::string &path, std::size_t descriptionBytes)
{
    Draft draft = draftWith("", 7);
    draft.pid = 1;
    draft.writtenAt = 1765000000;
    std::string bytes = writeDraft(draft);
    const std::string marker = "\ndescriptions\n";
    // Each description is stored as a line with its length and then its text with a line end. Each
    // turn of the loop skips two line ends, so after seven turns this stands at the length of
    // position 7.
    std::size_t at = bytes.find(marker) + marker.size();
    for (int p = 0; p < 7; ++p)
        at = bytes.find('\n', bytes.find('\n', at) + 1) + 1;
    const std::string head = bytes.substr(0, at) + std::to_string(descriptionBytes) + '\n';
    // "0\n" and its empty line stand for position 7 in `bytes`; what follows them is kept.
    const std::string tail = bytes.substr(at + 2);
    std::ofstream out(path, std::ios::binary);
    out << head;
    // Seeking past the end and writing there leaves a hole, which reads as NUL bytes. With the new
    // length written in the head, the file is a valid draft of that size.
    out.seekp(std::streamoff(head.size() + descriptionBytes));
    out << tail;
}

TEST(DraftFolder, LargeDraftsAreListedAndClaimedInBoundedMemoryAndTime)
{
    const TemporaryFolder temporary;
    const std::string folder = temporary / "drafts";
    fs::create_directory(folder);
    // The largest a draft may be: each within the 64 MiB of any input.
    const std::size_t largest = (std::size_t(64) << 20) - 4096;
    // The 4096 bytes taken off the 64 MiB leave room for the rest of the draft around the long
    // description.
    for (int i = 1; i <= 5; ++i)
        leaveLargeDraft(folder + '/' + std::to_string(i) + "-1.qgdraft", largest);

    // 200 MB of address space and 2 s of processor time for all of it, the gtest program
    // included: five drafts held whole would take 320 MB.
    const int status = runInChild([&] {
        // Set in the child, because a lowered hard limit cannot be raised again by an ordinary
        // user and would bind the tests that follow.
        const rlimit memory{200u << 20, 200u << 20};
        const rlimit time{2, 2};
        // Each step has an exit code of its own, 10 to 13, so the failed comparison at the end
        // tells which one went wrong.
        if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &time) != 0)
            return 10;
        const Result<std::vector<DraftListing>> listed = listDrafts(folder);
        if (!listed || listed.value().size() != 5 || !listed.value()[4].error.empty() ||
            listed.value()[4].usedPositions != 1)
            return 11;
        const DraftClaims claims = claimDeadDrafts(folder);
        // The claim only keeps whether position 7 has a description, not its text, which is how
        // five claims stay within the limit.
        if (claims.drafts.size() != 5 || !claims.drafts[0].summary.described[7])
            return 12;
        // Reading a single draft whole does fit, and the length shows that nothing of the
        // description was cut off.
        const Result<Draft> whole = loadDraft(claims.drafts[0].path);
        if (!whole || whole.value().font.Descriptions[7].size() != largest)
            return 13;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
