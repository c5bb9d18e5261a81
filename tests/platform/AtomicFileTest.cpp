// Replacing a file in one step: content, permissions, and nothing left beside it.
#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace
{

mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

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
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("Umask:", 0) == 0)
            return line;
    }
    return {};
}

} // namespace

TEST(AtomicFile, NewFilesTakeTheUmaskAndReplacedOnesKeepTheirMode)
{
    zant::test::CTempDir dir;
    const mode_t old = ::umask(022);
    const std::string fresh = dir.File("fresh.bin");
    EXPECT_EQ(zant::platform::WriteFileAtomically(fresh, "abc"), 0);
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
            for (int i = 0; i < 300; ++i)
                zant::platform::WriteFileAtomically(dir.File("settings.reg"), "REGEDIT4\r\n");
            bDone = true;
        });
    int nChanged = 0;
    while (!bDone)
        nChanged += UmaskLine() != before ? 1 : 0;
    writer.join();
    EXPECT_EQ(nChanged, 0);
    ::umask(old);
}
