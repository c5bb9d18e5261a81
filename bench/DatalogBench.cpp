// A station's datalog after years of logging: one million records, seven tests a board. Reads
// the whole file into memory (with the peak memory it took), deletes a board from the middle
// (against a plain copy of the file with the same flush), and upgrades a file of version 18.05.
#include "app/document/DatalogFile.h"
#include "app/document/DatalogInfo.h"
#include "app/document/DatalogLine.h"
#include "foundation/Numbers.h"
#include "model/TestSetup.h"
#include "model/ZSpread.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kRecords = 1000000;
constexpr int kTestsPerBoard = 7;
std::string g_folder; // made when the files are first asked for

struct Files
{
    std::string folder;
    std::string current; // version 21.11
    std::string v1805;
    std::uint64_t currentSize = 0;
    std::uint64_t v1805Size = 0;
};

std::uint64_t SizeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void CopyFile(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buf(1 << 20);
    for (;;)
    {
        const ssize_t r = ::read(in, buf.data(), buf.size());
        if (r <= 0)
            break;
        if (::write(out, buf.data(), static_cast<std::size_t>(r)) != r)
            std::abort();
    }
    ::fsync(out);
    ::close(in);
    ::close(out);
}

// A memory figure of /proc/self/status ("VmHWM:" the peak since the last reset, "VmRSS:" the
// present), in bytes.
long StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
    {
        if (word == key)
        {
            long kb = 0;
            status >> kb;
            return kb * 1024;
        }
    }
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

const Files& TheFiles()
{
    static const Files files = []
    {
        Files f;
        char pattern[] = "/tmp/bench_datalog_XXXXXX";
        f.folder = ::mkdtemp(pattern);
        g_folder = f.folder;
        f.current = f.folder + "/current.zlf";
        f.v1805 = f.folder + "/v1805.zlf";

        CTestSetup tests[kTestsPerBoard];
        for (int i = 0; i < kTestsPerBoard; ++i)
        {
            CTestSetup& t = tests[i];
            t.m_strDescription = zant::Format("L%i 50R trace coupon", i + 1);
            t.m_strLayer = zant::Format("L%i", i + 1);
            t.m_nTestType = i % 2 == 0 ? TypeSingleEnded : TypeDifferential;
            t.m_Result.m_bHasResult = TRUE;
            t.m_Result.m_nStatus = StatusPass;
            t.m_Result.m_dMean = 50.123 + i;
            t.m_Result.m_dStdDev = 0.42;
            t.m_Result.m_dMax = 51.5;
            t.m_Result.m_dMin = 49.25;
            t.m_Result.m_dEven = i % 2 == 0 ? 0.0 : 130.5;
            t.m_Result.m_dOdd = i % 2 == 0 ? 0.0 : 49.9;
            t.m_wfMeasured.m_nSerialNumber = 20417;
            t.m_wfMeasured.m_strSystem = "VIDOZ9i";
        }
        const std::vector<CZSpread> groups(5);
        CDatalogInfo info;
        info.m_strStation = "ZANT_1";
        info.m_strOperator = "operator";
        info.m_strJobNumber = "J-20417";
        info.m_strCustomer = "Customer";
        info.m_strBoardType = "Coupon";
        info.m_strPartNumber = "PN-0001";
        info.m_strRevisionNumber = "B";
        info.m_strDate = "04/03/26";
        info.m_strTime = "09:07";

        std::string text = CDatalogFile::FormatHeader(kRecords / kTestsPerBoard + 2) + "\r\n" +
                           CDatalogColumns::BuildColumnLine(ColumnCaptions()) + "\r\n";
        std::string old = text;
        old.replace(10, 5, "18.05");
        std::FILE* cur = std::fopen(f.current.c_str(), "wb");
        std::FILE* v18 = std::fopen(f.v1805.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), cur);
        std::fwrite(old.data(), 1, old.size(), v18);
        for (int r = 0; r < kRecords; ++r)
        {
            const int board = r / kTestsPerBoard + 1;
            info.m_strSerialNumber = zant::Format("SN%06i", board);
            const CDatalogLine line(tests[r % kTestsPerBoard], groups, info);
            std::string out;
            CDatalogFile::AppendRecordLine(out, board, line.m_strText);
            std::fwrite(out.data(), 1, out.size(), cur);
            // The 18.05 layout: nine more fields before the last two.
            std::string longer = out.substr(0, out.size() - 12) + "0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0000|0000|\r\n";
            std::fwrite(longer.data(), 1, longer.size(), v18);
        }
        std::fclose(cur);
        std::fclose(v18);
        f.currentSize = SizeOf(f.current);
        f.v1805Size = SizeOf(f.v1805);
        return f;
    }();
    return files;
}

void BM_ReadMillionRecords(benchmark::State& state)
{
    const Files& f = TheFiles();
    long peak = 0;
    for (auto _ : state)
    {
        std::vector<CDatalogLine> lines;
        const long before = StatusBytes("VmRSS:");
        ResetPeak();
        if (!CDatalogFile::LoadBoardLines(f.current, lines, ColumnCaptions()) || lines.size() != kRecords)
            std::abort();
        peak = std::max(peak, StatusBytes("VmHWM:") - before);
        state.PauseTiming();
        std::vector<CDatalogLine>().swap(lines);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.currentSize));
    state.counters["file_MB"] = static_cast<double>(f.currentSize) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_file"] = static_cast<double>(peak) / static_cast<double>(f.currentSize);
}
BENCHMARK(BM_ReadMillionRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyFileWithFlush(benchmark::State& state)
{
    const Files& f = TheFiles();
    for (auto _ : state)
        CopyFile(f.current, f.folder + "/copy.zlf");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.currentSize));
}
BENCHMARK(BM_CopyFileWithFlush)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DeleteBoardInTheMiddle(benchmark::State& state)
{
    const Files& f = TheFiles();
    const std::string work = f.folder + "/work.zlf";
    for (auto _ : state)
    {
        state.PauseTiming();
        CopyFile(f.current, work);
        state.ResumeTiming();
        CDatalogFile file;
        if (!file.OpenDatalog(work.c_str()) || !file.DeleteBoards({kRecords / kTestsPerBoard / 2}))
            std::abort();
        file.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.currentSize));
}
BENCHMARK(BM_DeleteBoardInTheMiddle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UpgradeFrom1805(benchmark::State& state)
{
    const Files& f = TheFiles();
    const std::string work = f.folder + "/upgrade.zlf";
    for (auto _ : state)
    {
        state.PauseTiming();
        CopyFile(f.v1805, work);
        state.ResumeTiming();
        CDatalogFile file;
        if (!file.OpenDatalog(work.c_str()))
            std::abort();
        file.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.v1805Size));
    state.counters["file_MB"] = static_cast<double>(f.v1805Size) / 1e6;
}
BENCHMARK(BM_UpgradeFrom1805)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

struct Cleanup
{
    ~Cleanup()
    {
        // Only what the benchmark made: its own temporary folder.
        static const char* const names[] = {"/current.zlf", "/v1805.zlf", "/copy.zlf", "/work.zlf", "/upgrade.zlf"};
        const std::string& folder = g_folder;
        if (folder.empty())
            return;
        for (const char* n : names)
            ::unlink((folder + n).c_str());
        ::rmdir(folder.c_str());
    }
} g_cleanup;

} // namespace

BENCHMARK_MAIN();
