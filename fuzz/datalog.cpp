// A datalog as anyone may have left it: the header check, the upgrade of every older version,
// the reading of the records and a rewrite must take any bytes without harm, and what the
// program leaves behind must be a current datalog that reads the same again.
#include "app/document/DatalogFile.h"
#include "app/document/DatalogUpgrade.h"
#include "foundation/Prompt.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace
{

std::string FolderForRuns()
{
    static const std::string folder = []
    {
        // A memory file system where there is one: the rewrites flush every file they replace.
        char shm[] = "/dev/shm/fuzz_datalog_XXXXXX";
        char tmp[] = "/tmp/fuzz_datalog_XXXXXX";
        const char* made = ::mkdtemp(shm);
        if (made == nullptr)
            made = ::mkdtemp(tmp);
        if (made == nullptr)
            std::abort();
        static std::string path(made);
        std::atexit(
            []
            {
                ::unlink((path + "/board.zlf").c_str());
                ::unlink((path + "/board.old").c_str());
                ::rmdir(path.c_str());
            });
        return path;
    }();
    return folder;
}

void Write(const std::string& path, std::string_view data)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static CSilentPrompt quiet;
    CPrompt::Install(&quiet);
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The line operations alone, on every line, from a version the first byte picks.
    static const double kVersions[] = {0.0, 1.1,  1.2, 1.3,   1.4,   1.5,   1.6,  1.8,
                                       1.9, 1.91, 2.0, 14.11, 15.01, 17.05, 17.1, 18.05};
    const double dVersion = size != 0 ? kVersions[data[0] % 16] : 0.0;
    std::size_t start = 0;
    while (start < input.size())
    {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        std::string line(input.substr(start, end - start));
        CDatalogUpgrade::UpgradeLine(line, dVersion);
        CDatalogLine record;
        CDatalogFile::ParseRecord(line, record);
        record.SetField(1 + static_cast<int>(size % 70), "x|y");
        start = end + 1;
    }

    // The whole road through the file.
    const std::string path = FolderForRuns() + "/board.zlf";
    ::unlink((FolderForRuns() + "/board.old").c_str());
    Write(path, input);
    std::vector<CDatalogLine> lines;
    {
        CDatalogFile file;
        if (!file.OpenDatalog(path.c_str()))
            return 0;
        file.ReadLines(lines);
        if (!lines.empty())
            file.DeleteBoards({lines.front().m_nBoardID});
        file.Close();
    }
    std::vector<CDatalogLine> again;
    if (!CDatalogFile::LoadBoardLines(path, again, ColumnCaptions()))
        std::abort();
    if (!lines.empty())
    {
        // Everything but the deleted board is still there, in order.
        std::size_t k = 0;
        for (const CDatalogLine& line : lines)
        {
            if (line.m_nBoardID == lines.front().m_nBoardID)
                continue;
            if (k >= again.size() || again[k].m_strText != line.m_strText)
                std::abort();
            ++k;
        }
    }
    return 0;
}
