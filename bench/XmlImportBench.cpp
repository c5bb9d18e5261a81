// The import of an exchange file of 1000 and of 10,000 setup blocks, each holding every setup
// element: the whole loop of the importer, blocks 1, 2, 3 ... into one test, with the import
// log open and closed (the cost per block should not grow with the file). For comparison, the same searches done on the file itself, which reads from the
// start for every block and from the block for every element.
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/OrvinXMLFile.h"
#include "model/TestSetup.h"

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
        std::FILE* f = std::fopen(m_strFile.c_str(), "wb");
        std::fputs("<OrvinXML>\r\n  <Header>\r\n    <Customer>Bench</Customer>\r\n  </Header>\r\n", f);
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
    ~SFixture() { std::filesystem::remove_all(m_strDir); }

    int m_nBlocks;
    std::string m_strDir;
    std::string m_strFile;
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

} // namespace

BENCHMARK_MAIN();
