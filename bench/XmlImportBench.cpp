// The import of an exchange file of 1000 and of 10,000 setup blocks, each holding every setup
// element: the whole loop of the importer, blocks 1, 2, 3 ... into one test, with the import
// log open and closed (the cost per block should not grow with the file). For comparison, the
// same searches done on the file itself, which reads from the start for every block and from
// the block for every element. And the whole import of a file of 10,000 blocks through the
// document, saved as a board archive, with the trace open and without one.
#include "app/Zant32App.h"
#include "app/document/Zant32Doc.h"
#include "foundation/FilePath.h"
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/OrvinXMLFile.h"
#include "model/TestSetup.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{


const char* const kElements[][2] = {
    {"Description", "Coupon trace %d"},
    {"Layer", "L%d"},
    {"Impedance", "50"},
    {"TestMethod", "Average"},
    {"HorizontalUnits", "Inches"},
    {"ProbeLength", "4.7"},
    {"TestFrom", "3"},
    {"TestTo", "7"},
    {"VP", "0.66"},
    {"TolerancePlus", "10"},
    {"ToleranceMinus", "10"},
    {"TolerancePlusOhms", "5"},
    {"ToleranceMinusOhms", "5"},
    {"TestType", "Differential"},
    {"ChannelSelection", "12"},
    {"VerticalScale", "10"},
    {"DifferentialUnbalanceWarningLimit", "15"},
    {"DCResistanceCompensation", "Default"},
    {"DCResistanceStart", "0"},
    {"DCResistanceOhms", "0"},
    {"LPEP1Distance", "1"},
    {"LPEP2Enable", "FALSE"},
    {"LPEP2Impedance", "50"},
    {"LPEP2Distance", "9"},
    {"StructureNumber", "111"},
    {"DisplayWidth", "10"},
    {"LPERegressionStart", "0"},
    {"LPERegressionEnd", "0"},
};

// Writes an exchange file of n blocks of every element after the header lines.
void WriteExchangeFile(const std::string& path, const std::string& header, int nBlocks)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(("<OrvinXML>\r\n  <Header>\r\n    <Customer>Bench</Customer>\r\n" + header + "  </Header>\r\n").c_str(),
               f);
    for (int n = 1; n <= nBlocks; ++n)
    {
        std::fputs("  <Setup>\r\n", f);
        for (const auto& e : kElements)
        {
            std::fprintf(f, "    <%s>", e[0]);
            std::fprintf(f, e[1], n);
            std::fprintf(f, "</%s>\r\n", e[0]);
        }
        std::fputs("  </Setup>\r\n", f);
    }
    std::fputs("</OrvinXML>\r\n", f);
    std::fclose(f);
}

// A folder of its own holding the exchange file, and the settings pointed there.
struct SFixture
{
    explicit SFixture(int nBlocks) : m_nBlocks(nBlocks)
    {
        char pattern[] = "/tmp/zant-bench-xml-XXXXXX";
        m_strDir = ::mkdtemp(pattern);
        ::setenv("ZANT_REGISTRY_FILE", (m_strDir + "/settings.reg").c_str(), 1);
        ::setenv("APPDATA", m_strDir.c_str(), 1);
        m_strFile = m_strDir + "/coupons.xml";
        WriteExchangeFile(m_strFile, "", nBlocks);
        m_strTraced = m_strDir + "/traced.xml";
        WriteExchangeFile(m_strTraced, "    <DebugFilePath>" + m_strDir + "/trace.txt</DebugFilePath>\r\n", nBlocks);
    }
    ~SFixture() { std::filesystem::remove_all(m_strDir); }

    int m_nBlocks;
    std::string m_strDir;
    std::string m_strFile;
    std::string m_strTraced;
};

SFixture& Fixture(int nBlocks)
{
    static std::map<int, std::unique_ptr<SFixture>> fixtures;
    auto& fixture = fixtures[nBlocks];
    if (!fixture)
        fixture = std::make_unique<SFixture>(nBlocks);
    // Each file's settings are its own.
    ::setenv("ZANT_REGISTRY_FILE", (fixture->m_strDir + "/settings.reg").c_str(), 1);
    ::setenv("APPDATA", fixture->m_strDir.c_str(), 1);
    return *fixture;
}

void ImportFile(benchmark::State& state, bool bLog)
{
    const int kBlocks = static_cast<int>(state.range(0));
    const SFixture& fixture = Fixture(kBlocks);
    const std::string& path = fixture.m_strFile;
    for (auto _ : state)
    {
        COrvinXMLFile file;
        file.OpenWithRetry(path.c_str(), 0);
        COrvinDebugTextFile log;
        if (bLog)
        {
            log.SetFilePath((fixture.m_strDir + "/import.txt").c_str());
            log.ClearFile();
            log.OpenForAppend();
        }
        CTestSetup test(FALSE);
        int nImported = 0;
        while (test.LoadFromXMLFile(file, "Setup", nImported + 1, log))
            ++nImported;
        if (nImported != kBlocks)
            state.SkipWithError("not every block was imported");
        benchmark::DoNotOptimize(test.m_dNominalZ);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

void BM_ImportBlocks(benchmark::State& state)
{
    ImportFile(state, false);
}
BENCHMARK(BM_ImportBlocks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ImportBlocksWithLog(benchmark::State& state)
{
    ImportFile(state, true);
}
BENCHMARK(BM_ImportBlocksWithLog)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr int kDocumentBlocks = 10000;

// The searches of the import done on the file: each block found from the start, each element
// from the block's line.
void BM_SearchOnTheFile1000Blocks(benchmark::State& state)
{
    constexpr int kBlocks = 1000;
    const std::string& path = Fixture(kBlocks).m_strFile;
    for (auto _ : state)
    {
        COrvinXMLFile file;
        file.OpenWithRetry(path.c_str(), 0);
        int nFound = 0;
        for (int n = 1; file.FindElement("Setup", nullptr, n, TRUE); ++n)
        {
            const auto block = static_cast<std::int64_t>(file.GetPosition());
            for (const auto& e : kElements)
            {
                file.Seek(block, CStdioFile::begin);
                std::string value;
                if (file.FindElement(e[0], "Setup", 1, FALSE))
                    file.ReadElementText(value, nullptr);
                benchmark::DoNotOptimize(value.data());
            }
            ++nFound;
        }
        if (nFound != kBlocks)
            state.SkipWithError("not every block was found");
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_SearchOnTheFile1000Blocks)->Unit(benchmark::kMillisecond)->Iterations(1);

// File/Open XML File on a file of 10,000 blocks: read, the board emptied and filled, saved as
// a board archive under the decided target.
void ImportThroughDocument(benchmark::State& state, bool bTrace)
{
    const SFixture& fixture = Fixture(kDocumentBlocks);
    const std::string& path = bTrace ? fixture.m_strTraced : fixture.m_strFile;
    CZant32App app; // the save asks it for the administrator level (no password: granted)
    CZant32Doc doc(&app);
    CFilePath target(path);
    target.m_strExt = ".zif";
    for (auto _ : state)
    {
        // A board left by the previous round would be offered for replacing.
        state.PauseTiming();
        std::filesystem::remove(target.GetPath());
        state.ResumeTiming();
        doc.LoadZantXMLFile(path.c_str());
        if (doc.GetTestCount() != kDocumentBlocks || doc.IsModified())
            state.SkipWithError("the board was not imported and saved whole");
    }
    state.SetItemsProcessed(state.iterations() * kDocumentBlocks);
}

void BM_DocumentImport10000Blocks(benchmark::State& state)
{
    ImportThroughDocument(state, false);
}
BENCHMARK(BM_DocumentImport10000Blocks)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DocumentImport10000BlocksWithTrace(benchmark::State& state)
{
    ImportThroughDocument(state, true);
}
BENCHMARK(BM_DocumentImport10000BlocksWithTrace)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    int qtArgc = 1;
    char name[] = "bench_xmlimport";
    char* qtArgv[] = {name, nullptr};
    QCoreApplication qapp(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
