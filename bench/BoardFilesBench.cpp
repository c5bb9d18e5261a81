// Opening and saving a board of 1000 tests, and a snapshot of 1000 measured differential
// tests (every test record then carries three traces, and each is evaluated on opening). For
// comparison with a save, the same bytes written with one write and an fsync (the goal: a
// save within three times that).
#include "app/document/BoardArchive.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{

// The benchmark names spell out this number, so they have to change with it.
constexpr int kTests = 1000;

// The process id keeps runs going on at the same time from using each other's files.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("zant-bench-") + std::to_string(::getpid()) + name))
        .string();
}

// Spreads kTests tests evenly over five groups, 200 in each. Without bMeasured they carry settings
// only; with it each is a differential test on channels 1 and 2 (mask 0x03) holding a computed
// waveform.
CBoardContent MakeBoard(bool bMeasured)
{
    CBoardContent board;
    board.m_strPartNumber = "PN-4711";
    board.m_strBoardType = "Coupon A";
    board.m_Groups.resize(5);
    for (int n = 0; n < kTests; ++n)
    {
        auto ts = std::make_unique<CTestSetup>(FALSE);
        ts->m_strDescription = "Test " + std::to_string(n + 1);
        // The remainder stays within the five groups made above; a different group count must be
        // changed in both places.
        ts->m_nGroupSpreadIndex = n % 5;
        if (bMeasured)
        {
            ts->m_nTestType = TypeDifferential;
            ts->m_nChannelSetup = 0x03;
            ts->m_dNominalZ = 100.0;
            CWaveform wf;
            double* a = nullptr;
            double* b = nullptr;
            double* even = nullptr;
            wf.GetDiffArrays(a, b, even);
            // The shift by n makes neighbouring tests differ: a runs from 50.00 to 50.06 and b
            // from 50.96 to 51.00, while even repeats 60.00, 60.02 and 60.04 in every test.
            for (int i = 0; i < CWaveform::kPoints; ++i)
            {
                a[i] = 50.0 + 0.01 * ((i + n) % 7);
                b[i] = 51.0 - 0.01 * ((i + n) % 5);
                even[i] = 60.0 + 0.02 * (i % 3);
            }
            wf.m_bValid = TRUE;
            ts->SetMeasuredWaveform(wf);
        }
        board.m_Tests.push_back(std::move(ts));
    }
    return board;
}

// Building the board and removing the file lie outside the loop, so the time is that of SaveToFile
// alone. From the second round on, a save meets the file of the round before.
void Save(benchmark::State& state, bool bSnapshot)
{
    CBoardContent board = MakeBoard(bSnapshot);
    const std::string path = TempPath(bSnapshot ? ".snap" : ".zif");
    for (auto _ : state)
    {
        if (!CBoardArchive::SaveToFile(board, path, CBoardArchive::Now()))
            state.SkipWithError("save failed");
    }
    // The size must be read before the file is removed. PlainWrite reports the same counter, which
    // shows whether both wrote equally much.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// One untimed save makes the file that each round opens again. The result lives inside the loop,
// so the time includes destroying the loaded tests.
void Open(benchmark::State& state, bool bSnapshot)
{
    CBoardContent board = MakeBoard(bSnapshot);
    const std::string path = TempPath(bSnapshot ? ".snap" : ".zif");
    CBoardArchive::SaveToFile(board, path, CBoardArchive::Now());
    for (auto _ : state)
    {
        CBoardArchive::COpenResult r = CBoardArchive::Open(path);
        // The count is checked as well as the status, so a load that lost tests is not reported as
        // a fast one.
        if (r.m_nStatus != CBoardArchive::openLoaded || r.m_content.m_Tests.size() != kTests)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(r.m_content.m_Tests.back()->m_Result.m_dMean);
    }
    std::filesystem::remove(path);
}

// The bytes of the saved file written again with one write and an fsync.
void PlainWrite(benchmark::State& state, bool bSnapshot)
{
    CBoardContent board = MakeBoard(bSnapshot);
    const std::string path = TempPath(bSnapshot ? ".snap" : ".zif");
    CBoardArchive::SaveToFile(board, path, CBoardArchive::Now());
    // The bytes are in memory before the loop starts, so neither building nor reading them is
    // timed.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A name of its own leaves the saved file as it was.
    const std::string plain = path + ".plain";
    for (auto _ : state)
    {
        const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The conditions stop at the first failure: fsync runs only after a complete write, and a
        // short write counts as failed because the comparison needs all the bytes.
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
            state.SkipWithError("write failed");
        ::close(fd);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove(plain);
    std::filesystem::remove(path);
}

// The variants with false use the board without waveforms, those with true the measured
// differential one.
void BM_WriteAndFsyncBoard1000Bytes(benchmark::State& state)
{
    PlainWrite(state, false);
}
void BM_WriteAndFsyncSnapshot1000Bytes(benchmark::State& state)
{
    PlainWrite(state, true);
}

void BM_SaveBoard1000(benchmark::State& state)
{
    Save(state, false);
}
void BM_OpenBoard1000(benchmark::State& state)
{
    Open(state, false);
}
void BM_SaveSnapshot1000Differential(benchmark::State& state)
{
    Save(state, true);
}
void BM_OpenSnapshot1000Differential(benchmark::State& state)
{
    Open(state, true);
}

} // namespace

// Each save is registered just before the plain write of the same content, so the two times stand
// next to each other in the report.
BENCHMARK(BM_SaveBoard1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndFsyncBoard1000Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBoard1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSnapshot1000Differential)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndFsyncSnapshot1000Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSnapshot1000Differential)->Unit(benchmark::kMillisecond);

// Supplies main, which runs the benchmarks registered above as the command line selects them.
BENCHMARK_MAIN();
