// What the operator waits for after a Board-menu command on a long list: a multi-item edit of
// 1000 selected measured tests (one group of settings flagged, every test re-evaluated, the
// group spreads and the board's waiting datalog lines rebuilt), a paste of 1000 tests, and a
// CSV export of 1000 points (its formatting, and the file write with its flush to the disk).
#include "app/commands/BoardTestCommands.h"
#include "app/commands/WaveformCsvExport.h"
#include "platform/AtomicFile.h"
#include "app/document/Zant32Doc.h"
#include "foundation/Prompt.h"
#include "model/TestSetup.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

class CYesPrompt : public IPrompt
{
public:
    int MessageBox(const std::string&, const std::string&, unsigned) override { return IDYES; }
    bool BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string&) override
    {
        return false;
    }
    bool BrowseForFolder(const std::string&, std::string&) override { return false; }
};

constexpr int kTests = 1000;

void FillMeasured(CZant32Doc& doc)
{
    for (int i = 0; i < kTests; ++i)
    {
        CTestSetup t;
        t.m_strDescription = "T" + std::to_string(i);
        double* p = t.m_wfMeasured.GetArray();
        for (int k = 0; k < CWaveform::kPoints; ++k)
            p[k] = 45.0 + 0.02 * k;
        t.m_wfMeasured.m_bValid = TRUE;
        t.Evaluate();
        t.m_bSelected = TRUE;
        doc.AddTest(t);
    }
    doc.m_nCurrentTest = 0;
}

void BM_MultiItemEdit1000(benchmark::State& state)
{
    CYesPrompt prompt;
    CZant32Doc doc;
    FillMeasured(doc);
    SBoardCommandContext ctx(doc, prompt);
    // The tolerances: a change that keeps each test's measurement and re-evaluates it (a
    // nominal impedance or region would reset every test, and the rounds after the first
    // would find no results to evaluate and no datalog lines to make).
    double tolerance = 10.0;
    ctx.runEditor = [&](CTestSetup& t, BOOL, BOOL mask[kTestEditGroupCount]) -> BOOL
    {
        t.m_dTolPlus = tolerance;
        mask[EditGroupTolerance] = TRUE;
        return TRUE;
    };
    for (auto _ : state)
    {
        tolerance = tolerance == 10.0 ? 11.0 : 10.0; // every round changes every test
        CBoardTestCommands::EditTest(ctx);
    }
    if (doc.GetTest(0).m_Result.IsUntested() || doc.m_BoardLines.size() != static_cast<std::size_t>(kTests))
        state.SkipWithError("the edit reset the measurements");
    benchmark::DoNotOptimize(doc.GetTest(0).m_dTolPlus);
}

void BM_Paste1000(benchmark::State& state)
{
    CYesPrompt prompt;
    CZant32Doc doc;
    FillMeasured(doc);
    SBoardCommandContext ctx(doc, prompt);
    CBoardTestCommands::Copy(doc);
    for (auto _ : state)
    {
        state.PauseTiming();
        doc.m_Tests.resize(kTests);
        doc.m_nCurrentTest = 0;
        state.ResumeTiming();
        CBoardTestCommands::Paste(ctx);
    }
    benchmark::DoNotOptimize(doc.GetTestCount());
}

CTestSetup CsvTest()
{
    CTestSetup t;
    double* p = t.m_wfMeasured.GetArray();
    for (int k = 0; k < CWaveform::kPoints; ++k)
        p[k] = 45.0 + 0.02 * k;
    t.m_wfMeasured.m_bValid = TRUE;
    return t;
}

void BM_CsvFormat1000(benchmark::State& state)
{
    const CTestSetup t = CsvTest();
    for (auto _ : state)
        benchmark::DoNotOptimize(CWaveformCsvExport::Format(t, 1000));
}

void BM_CsvWrite1000(benchmark::State& state)
{
    const std::string text = CWaveformCsvExport::Format(CsvTest(), 1000);
    const std::string path = (std::filesystem::temp_directory_path() / "bench_boardcommands.csv").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(zant::platform::WriteFileAtomically(path, text));
    std::filesystem::remove(path);
}

BENCHMARK(BM_MultiItemEdit1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvFormat1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CsvWrite1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string settings = (std::filesystem::temp_directory_path() / "bench_boardcommands.reg").string();
    ::setenv("ZANT_REGISTRY_FILE", settings.c_str(), 1);
    QApplication app(argc, argv);
    CYesPrompt prompt;
    CPrompt::Install(&prompt);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CPrompt::Install(nullptr);
    return 0;
}
