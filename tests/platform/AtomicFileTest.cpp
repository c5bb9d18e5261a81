// Replacing a file in one step: content, permissions, and nothing left beside it.
#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
// bits. A failed stat leaves the zeroed struct, which gives mode 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Hidden entries and folders count too, so a leftover temporary shows up whatever its name.
int EntriesIn(const std::string& folder)
{
    int n = 0;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* e = ::readdir(dir))
        n += std::string(e->d_name) != "." && std::string(e->d_name) != ".." ? 1 : 0;
    ::closedir(dir);
    return n;
}

// The umask as the system reports it, without changing it.
std::string UmaskLine()
{
    // umask() can only report the mask by setting a new one, which would disturb the very thing
    // being watched.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("Umask:", 0) == 0)
            return line;
    }
    // An empty result means the mask is not reported here, and the umask test skips itself.
    return {};
}

bool Exists(const std::string& path)
{
    // lstat looks at the link itself, so a symbolic link counts as present even if its target is
    // gone.
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// The hook is a plain function without captures, so the test passes the step in and gets the
// temporary's path back through these two globals.
zant::platform::ESaveStep g_stopAt;
std::string g_stoppedTemp;

// Stops the save at g_stopAt, as a crash there would.
bool StopAtStep(zant::platform::ESaveStep step, const std::string& tempPath)
{
    if (step != g_stopAt)
        return false;
    // The path is kept for the test, which can't predict the temporary's name.
    g_stoppedTemp = tempPath;
    return true;
}

} // namespace

TEST(AtomicFile, ASaveCutShortAtAnyStepLeavesTheOldFileAndItsTemporaryGoesAtTheNextSave)
{
    using zant::platform::ESaveStep;
    for (const ESaveStep step : {ESaveStep::tempCreated, ESaveStep::beforeRename})
    {
        zant::test::CTempDir dir;
        const std::string file = dir.File("board.zif");
        zant::test::WriteFile(file, "old");
        g_stopAt = step;
        // The hook stays set for the whole process. Unless it is cleared before the second save,
        // that save would be stopped as well.
        zant::platform::SetSaveStepHookForTest(&StopAtStep);
        EXPECT_EQ(zant::platform::WriteFileAtomically(file, "new"), ECANCELED);
        zant::platform::SetSaveStepHookForTest(nullptr);
        EXPECT_EQ(zant::test::ReadFile(file), "old");
        EXPECT_TRUE(Exists(g_stoppedTemp)) << "the crash leaves its temporary";

        EXPECT_EQ(zant::platform::WriteFileAtomically(file, "newer"), 0);
        EXPECT_FALSE(Exists(g_stoppedTemp));
        // One entry is the target itself, so the second save removed both the stale temporary and
        // its own.
        EXPECT_EQ(EntriesIn(dir.Path()), 1);
        EXPECT_EQ(zant::test::ReadFile(file), "newer");
    }
}

TEST(AtomicFile, OnlyUnlockedTemporariesOfTheSameFileAreRemoved)
{
    zant::test::CTempDir dir;
    const std::string file = dir.File("f.reg");
    struct NameCase
    {
        const char* name;
        bool removed;
    };
    // A match needs the exact file name, ".tmp" in lower case and then six letters or digits:
    // "abc123" goes, while "abc12" with five and "abc1234" with seven stay.
    const NameCase cases[] = {
        {"f.reg.tmpabc123", true},  {"f.reg.tmpAZ09zz", true},   {"f.reg.tmpabc12", false},
        {"f.reg.tmpabc1234", false}, {"f.reg.tmpab-123", false}, {"f.reg.tmpab.123", false},
        {"g.reg.tmpabc123", false},  {"f.reg.TMPabc123", false}, {"xf.reg.tmpabc123", false},
    };
    for (const auto& c : cases)
        zant::test::WriteFile(dir.File(c.name), "stale");
    // A live save of another process: its lock is held.
    const std::string live = dir.File("f.reg.tmplive00");
    zant::test::WriteFile(live, "live");
    // A flock lock belongs to this open file, not to the process, so it also blocks a second open
    // made by the save in this same process. It must stay open until the checks are done.
    const int liveFd = ::open(live.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    // Neither a folder nor a link is taken for a temporary (a link's target stays whole).
    ::mkdir(dir.File("f.reg.tmpfolder").c_str(), 0700);
    const std::string target = dir.File("target");
    zant::test::WriteFile(target, "target");
    ASSERT_EQ(::symlink(target.c_str(), dir.File("f.reg.tmplink00").c_str()), 0);

    EXPECT_EQ(zant::platform::WriteFileAtomically(file, "x"), 0);
    for (const auto& c : cases)
        EXPECT_EQ(Exists(dir.File(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(Exists(live));
    EXPECT_TRUE(Exists(dir.File("f.reg.tmpfolder")));
    EXPECT_TRUE(Exists(dir.File("f.reg.tmplink00")));
    EXPECT_EQ(zant::test::ReadFile(target), "target");
    ::close(liveFd);
    ::rmdir(dir.File("f.reg.tmpfolder").c_str());
}

TEST(AtomicFile, AFixedModeHoldsFromCreationAndOverAnOlderMode)
{
    zant::test::CTempDir dir;
    // The umask is process-wide, so it is pinned to make the modes predictable and put back at the
    // end.
    const mode_t old = ::umask(022);
    const std::string file = dir.File("settings.reg");
    EXPECT_EQ(zant::platform::WriteFileAtomically(file, "a", 0600), 0);
    EXPECT_EQ(ModeOf(file), 0600u);
    ::chmod(file.c_str(), 0644);
    // The file now has mode 0644, and the mode passed in must win over it. Without that argument
    // the old mode would be kept.
    EXPECT_EQ(zant::platform::WriteFileAtomically(file, "b", 0600), 0);
    EXPECT_EQ(ModeOf(file), 0600u);
    ::umask(old);
}

TEST(AtomicFile, NewFilesTakeTheUmaskAndReplacedOnesKeepTheirMode)
{
    zant::test::CTempDir dir;
    const mode_t old = ::umask(022);
    const std::string fresh = dir.File("fresh.bin");
    EXPECT_EQ(zant::platform::WriteFileAtomically(fresh, "abc"), 0);
    // 0666 with the bits of 022 taken away gives 0644.
    EXPECT_EQ(ModeOf(fresh), 0644u);

    const std::string kept = dir.File("kept.bin");
    zant::test::WriteFile(kept, "old");
    ::chmod(kept.c_str(), 0600);
    EXPECT_EQ(zant::platform::WriteFileAtomically(kept, "new"), 0);
    EXPECT_EQ(ModeOf(kept), 0600u);
    EXPECT_EQ(zant::test::ReadFile(kept), "new");
    EXPECT_EQ(EntriesIn(dir.Path()), 2) << "no temporary file is left behind";
    ::umask(old);
}

TEST(AtomicFile, WritingNeverChangesTheUmaskThatOtherThreadsSee)
{
    if (UmaskLine().empty())
        GTEST_SKIP() << "the system does not report the umask";
    zant::test::CTempDir dir;
    const mode_t old = ::umask(022);
    const std::string before = UmaskLine();
    std::atomic<bool> bDone{false};
    std::thread writer(
        [&]
        {
            // Many saves in a row widen the chance that the polling loop below meets a short
            // change of the mask.
            for (int i = 0; i < 300; ++i)
                zant::platform::WriteFileAtomically(dir.File("settings.reg"), "REGEDIT4\r\n");
            bDone = true;
        });
    int nChanged = 0;
    // A mask set and restored inside a save would appear here as a line that differs from the
    // first one.
    while (!bDone)
        nChanged += UmaskLine() != before ? 1 : 0;
    // The writer must be finished before the mask is restored and the folder removed.
    writer.join();
    EXPECT_EQ(nChanged, 0);
    ::umask(old);
}
