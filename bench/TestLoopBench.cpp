// The test loop per test: a board of 500 or 5000 auto-run tests in five groups. Each iteration
// runs a chain of the same number of tests by the Test command through the pending actions,
// at a place of the board found as a run from its first test leaves it, the places spread
// over the board; so the time per test shows what the loop does per test on a board of that
// size without running the whole board. On the emulated instrument: everything inside the emulator's transfers is the
// instrument's time and is taken out; the minimum durations and the signals are set aside,
// every box takes its default and every dialog is cancelled.
#include "BenchApplication.h"
#include "app/AppSettings.h"
#include "app/MainFrame.h"
#include "app/ModalRunner.h"
#include "app/SoundPlayer.h"
#include "app/Zant32App.h"
#include "app/document/Zant32Doc.h"
#include "emulator/EmulatedInstrument.h"
#include "emulator/EmulatorConfig.h"
#include "foundation/Prompt.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"
#include "model/TestSetup.h"
#include "platform/usb/UsbPort.h"
#include "platform/usb/UsbPortFactory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Keeps the time spent inside the transfers of the in-process instrument.
class CInstrumentTimePort : public IUsbPort
{
public:
    explicit CInstrumentTimePort(std::shared_ptr<IUsbPort> inner) : m_pInner(std::move(inner)) {}
    bool Open() override { return m_pInner->Open(); }
    void Close() override { m_pInner->Close(); }
    bool IsOpen() const override { return m_pInner->IsOpen(); }
    void Flush(BYTE byEndpoint) override { m_pInner->Flush(byEndpoint); }
    bool BulkWrite(BYTE ep, const BYTE* p, int n, int& got, unsigned ms) override
    {
        const auto t0 = Clock::now();
        const bool bOk = m_pInner->BulkWrite(ep, p, n, got, ms);
        m_inside += Clock::now() - t0;
        return bOk;
    }
    bool BulkRead(BYTE ep, BYTE* p, int n, int& got, unsigned ms) override
    {
        const auto t0 = Clock::now();
        const bool bOk = m_pInner->BulkRead(ep, p, n, got, ms);
        m_inside += Clock::now() - t0;
        return bOk;
    }
    std::shared_ptr<IUsbPort> m_pInner;
    Clock::duration m_inside{};
};

class CSilence : public CSoundPlayer::ISink
{
public:
    void PlaySoundFile(const std::string&) override {}
    void Beep(int, int) override {}
};

// Tests run by each iteration: the same on every board, a small share of the larger one.
constexpr int kChain = 100;
constexpr int kIterations = 20;

void BM_BoardOfTests(benchmark::State& state)
{
    const int nTests = static_cast<int>(state.range(0));
    CSilence silence;
    CSoundPlayer::SetSink(&silence);
    CSilentPrompt prompt;
    CPrompt::Install(&prompt);
    CModalRunner::SetHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    CMainFrame::SetMinimumDurationsHeld(false);
    // Neither the first-use settings sheet nor a remote link.
    CAppSettings::SetDWORD("UserIsAVirgin", 0);
    CAppSettings::SetDWORD("TCPIPEnabled", 0);
    CZant32App app;
    app.m_bShowSplash = false;
    app.m_bShowWindow = false;
    app.m_bSingleInstance = false;
    if (!app.InitInstance({"Zant32"}))
    {
        state.SkipWithError("the program did not start");
        return;
    }
    auto device = CEmulatorConfig::FiftyOhmCoupons().CreateInstrument(static_cast<std::int64_t>(std::time(nullptr)));
    auto port = std::make_shared<CInstrumentTimePort>(device->CreatePort());
    CUsbPortFactory::SetEmulatorMaker([port]() -> std::shared_ptr<IUsbPort> { return port; });
    app.CreateInstrument(CZantHardwareStatus::GetModelName(7).c_str());
    if (!app.GetInstrument() || !app.GetInstrument()->Initialize())
    {
        state.SkipWithError("the emulated instrument did not answer");
        return;
    }
    app.m_bDemonstrationMode = FALSE;
    app.m_dDelayBeforeAutoAdvance = 0.0;
    app.m_bConfirmWaveformClear = FALSE;

    CZant32Doc& doc = *app.GetDocument();
    CMainFrame& frame = *app.GetMainFrame();
    doc.m_bAutolog = FALSE;
    doc.m_Groups.assign(CZant32Doc::kGroupCount, CZSpread());
    for (int g = 0; g < CZant32Doc::kGroupCount; ++g)
    {
        doc.m_Groups[static_cast<std::size_t>(g)].m_strName = "Group " + std::to_string(g + 1);
        doc.m_Groups[static_cast<std::size_t>(g)].m_dSpreadLimit = 2.0;
    }
    doc.SetOverlayWaveformLimit(20);
    for (int i = 0; i < nTests; ++i)
    {
        CTestSetup t(FALSE);
        t.m_strDescription = "Line " + std::to_string(i);
        t.m_nHorizontalUnits = 4;
        t.m_dWindowWidth = 2.51;
        t.m_dProbeLength = 0.21;
        t.m_dTestFrom = 0.5;
        t.m_dTestTo = 2.0;
        t.m_nChannelSetup = 1 << (i % 4);
        t.m_dNominalZ = 50.0;
        t.m_nGroupSpreadIndex = i % CZant32Doc::kGroupCount;
        t.m_bAutorunNextTest = TRUE;
        doc.AddTest(t);
    }

    // Every test measured once on its channel, as a run from the board's first test measures
    // it; the chains find these results on the tests before them.
    std::vector<CTestResult> measured(static_cast<std::size_t>(nTests));
    for (int i = 0; i < nTests; ++i)
    {
        CTestSetup& t = doc.GetTest(i);
        CWaveform wf;
        if (!app.GetInstrument()->MeasureTest(t, wf))
        {
            state.SkipWithError("the emulated instrument did not measure");
            return;
        }
        t.SetMeasuredWaveform(wf);
        measured[static_cast<std::size_t>(i)] = t.m_Result;
    }

    long long nTested = 0;
    int nIteration = 0;
    for (auto _ : state)
    {
        // The chains start at places spread evenly over the board; the board is as a run from
        // its first test has left it there: every test before the chain measured, none after.
        state.PauseTiming();
        const int nFirst = nIteration++ * (nTests - kChain) / (kIterations - 1);
        doc.ResetAllTestResults();
        for (int i = 0; i < nFirst; ++i)
            doc.GetTest(i).m_Result = measured[static_cast<std::size_t>(i)];
        doc.UpdateAllGroupSpreads();
        doc.RebuildBoardDatalogLines();
        doc.UpdateAllViews(nullptr, HintRebuild);
        CTestSetup& last = doc.GetTest(nFirst + kChain - 1);
        last.m_bAutorunNextTest = FALSE;
        doc.SelectTest(nFirst);
        state.ResumeTiming();

        port->m_inside = {};
        const auto t0 = Clock::now();
        frame.OnBoardTest();
        while (app.m_nPendingAction != PendingNone)
            app.OnIdle();
        const auto own = (Clock::now() - t0) - port->m_inside;
        state.SetIterationTime(std::chrono::duration<double>(own).count());
        last.m_bAutorunNextTest = TRUE;
        if (doc.m_nCurrentTest != nFirst + kChain - 1)
        {
            state.SkipWithError("the chain did not run its tests");
            break;
        }
        nTested += kChain;
    }
    state.counters["ms_per_test"] =
        benchmark::Counter(static_cast<double>(nTested), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    app.ExitInstance();
    CModalRunner::SetHandler({});
    CPrompt::Install(nullptr);
    CSoundPlayer::SetSink(nullptr);
}
BENCHMARK(BM_BoardOfTests)
    ->Arg(500)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The program's own port factory hands out the emulated instrument.
    ::setenv("ZANT_USB", "emulator", 1);
    std::filesystem::path dir;
    return zant::bench::RunInApplication(argc, argv, "bench_testloop", dir);
}
