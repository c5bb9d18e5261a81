// A station's datalog after years of logging: one million records, seven tests a board. Reads
// the whole file into memory (with the peak memory it took), deletes a board from the middle
// (against a plain copy of the file with the same flush), and upgrades a file of version 18.05.
#include "BenchDatalog.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

using namespace zant::bench;

// 1,000,000 / 7 leaves 142,857 full boards and one record over; the delete benchmark picks its
// board from this quotient.
constexpr int kRecords = 1000000;
constexpr int kTestsPerBoard = 7;
// Stays empty as long as no benchmark has asked for the files, and Cleanup takes that as nothing
// to remove. Declared before g_cleanup, so it is destroyed after it and can still be read in its
// destructor.
std::string g_folder; // made when the files are first asked for

struct Files
{
    std::string folder;
    std::string current; // version 21.11
    std::string v1805;
    std::uint64_t currentSize = 0;
    std::uint64_t v1805Size = 0;
};

// Copies in blocks of 1 MiB and ends with fsync, so the time includes getting the data to the disk
// and not only into the page cache. A short write aborts, since a truncated copy would falsify
// every figure taken from it.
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

// The files are built on the first call and shared by all later ones. Each benchmark calls this
// before its loop, so the generation is not timed.
const Files& TheFiles()
{
    static const Files files = []
    {
        Files f;
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/bench_datalog_XXXXXX";
        f.folder = ::mkdtemp(pattern);
        g_folder = f.folder;
        f.current = f.folder + "/current.zlf";
        f.v1805 = f.folder + "/v1805.zlf";

        std::vector<CTestSetup> tests;
        for (int i = 0; i < kTestsPerBoard; ++i)
        {
            tests.push_back(MeasuredTest(i));
            tests.back().m_Result.m_nStatus = StatusPass; // every board has passed
        }
        const std::string text = DatalogHead(kRecords, kTestsPerBoard);
        std::string old = text;
        // Five characters replace five, so the rest of the head keeps its position.
        old.replace(10, 5, "18.05");
        std::FILE* cur = std::fopen(f.current.c_str(), "wb");
        std::FILE* v18 = std::fopen(f.v1805.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), cur);
        std::fwrite(old.data(), 1, old.size(), v18);
        // Each record is formatted once and written to both files, so they differ only in version
        // and layout.
        ForEachRecordLine(tests, kRecords, [](int board) { return board; },
                          [cur, v18](const std::string& out)
                          {
                              std::fwrite(out.data(), 1, out.size(), cur);
                              // The 18.05 layout: nine more fields before the last two.
                              const std::string longer = out.substr(0, out.size() - 12) +
                                                         "0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0000|0000|\r\n";
                              // The 12 characters cut off are the length of "0000|0000|\r\n",
                              // which is written again behind the nine new fields. Each line grows
                              // by 9 * 4 = 36 bytes, about 36 MB over the million records.
                              std::fwrite(longer.data(), 1, longer.size(), v18);
                          });
        std::fclose(cur);
        std::fclose(v18);
        // The sizes are taken after fclose, when the buffered tail has been written out.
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
        // The resident size is read first and the peak reset after it, so the difference below is
        // what this load added. Without the reset the high-water mark of an earlier pass or of the
        // file generation would be reported.
        const long before = StatusBytes("VmRSS:");
        ResetPeak();
        if (!CDatalogFile::LoadBoardLines(f.current, lines, ColumnCaptions()) || lines.size() != kRecords)
            std::abort();
        peak = std::max(peak, StatusBytes("VmHWM:") - before);
        state.PauseTiming();
        // Swapping with an empty vector gives the memory back, which clear() would not do. It
        // happens with the clock stopped, so freeing a million lines is not counted as reading.
        std::vector<CDatalogLine>().swap(lines);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.currentSize));
    state.counters["file_MB"] = static_cast<double>(f.currentSize) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_file"] = static_cast<double>(peak) / static_cast<double>(f.currentSize);
}
BENCHMARK(BM_ReadMillionRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick for the deletion: the same bytes read, written and flushed with no datalog code
// involved.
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
        // The deletion changes its file, so each pass gets a fresh copy, made while the clock is
        // stopped.
        CopyFile(f.current, work);
        state.ResumeTiming();
        CDatalogFile file;
        // Board index 1000000 / 7 / 2 = 71428, with about as many records before it as after it.
        if (!file.OpenDatalog(work.c_str()) || !file.DeleteBoards({kRecords / kTestsPerBoard / 2}))
            std::abort();
        // Closing is timed too, so whatever it still has to write is part of the result.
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
        // Opening converts the file, so a second pass over the same one would find nothing left to
        // upgrade.
        CopyFile(f.v1805, work);
        state.ResumeTiming();
        CDatalogFile file;
        if (!file.OpenDatalog(work.c_str()))
            std::abort();
        file.Close();
    }
    // The throughput refers to the size of the old, longer file, not to that of the upgraded one.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.v1805Size));
    state.counters["file_MB"] = static_cast<double>(f.v1805Size) / 1e6;
}
BENCHMARK(BM_UpgradeFrom1805)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

struct Cleanup
{
    // Runs at normal program exit. A name that was never created just makes unlink fail, which is
    // ignored. rmdir removes only an empty folder, so a benchmark that writes a new file needs its
    // name in this list.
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
