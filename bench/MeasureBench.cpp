// The driver's own work per measurement: one test of each type measured on the emulated
// coupon (the time spent inside the emulated instrument taken out), the calibration
// conversion of a trace, and the transfers of an initialisation with a complete table.
#include "emulator/EmulatedInstrument.h"
#include "emulator/EmulatorConfig.h"
#include "emulator/MemoryImage.h"
#include "instrument/VidoZ9i.h"
#include "model/TestSetup.h"
#include "model/Waveform.h"
#include "platform/usb/CountingUsbPort.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

// A port that keeps the time the instrument spends answering (everything inside a transfer
// of the in-process emulator is the instrument's work, not the driver's).
class CTimingPort : public IUsbPort
{
public:
    explicit CTimingPort(std::shared_ptr<IUsbPort> inner) : m_pInner(std::move(inner)) {}
    bool Open() override { return m_pInner->Open(); }
    void Close() override { m_pInner->Close(); }
    bool IsOpen() const override { return m_pInner->IsOpen(); }
    bool BulkWrite(BYTE ep, const BYTE* p, int n, int& got, unsigned ms) override
    {
        const auto t0 = Clock::now();
        const bool ok = m_pInner->BulkWrite(ep, p, n, got, ms);
        m_inside += Clock::now() - t0;
        return ok;
    }
    bool BulkRead(BYTE ep, BYTE* p, int n, int& got, unsigned ms) override
    {
        const auto t0 = Clock::now();
        const bool ok = m_pInner->BulkRead(ep, p, n, got, ms);
        m_inside += Clock::now() - t0;
        return ok;
    }
    void Flush(BYTE ep) override { m_pInner->Flush(ep); }

    std::shared_ptr<IUsbPort> m_pInner;
    Clock::duration m_inside{};
};

// The commissioned instrument of the run command's default: realistic sources, a 50-ohm
// coupon on every channel.
struct Rig
{
    Rig()
    {
        const CEmulatorConfig config = CEmulatorConfig::FiftyOhmCoupons();
        emu = config.CreateInstrument(static_cast<std::int64_t>(std::time(nullptr)));
        counting = std::make_shared<CCountingUsbPort>(emu->CreatePort());
        timing = std::make_shared<CTimingPort>(counting);
    }
    std::shared_ptr<CEmulatedInstrument> emu;
    std::shared_ptr<CCountingUsbPort> counting;
    std::shared_ptr<CTimingPort> timing;
};

void Report(benchmark::State& state, const CCountingUsbPort& port)
{
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["transfers"] = benchmark::Counter(static_cast<double>(port.m_nTransfers), avg);
    state.counters["bytes_in"] = benchmark::Counter(static_cast<double>(port.m_nBytesIn), avg);
}

void MeasureType(benchmark::State& state, int nType, BOOL bUnbalance)
{
    Rig rig;
    CVidoZ9i zant(rig.timing);
    zant.Initialize();
    CTestSetup test(FALSE);
    test.m_nHorizontalUnits = 4;
    test.m_dWindowWidth = 2.51;
    test.m_dProbeLength = 0.21;
    test.m_nTestType = nType;
    test.m_nChannelSetup = nType == TypeSingleEnded ? 1 : 3;
    test.m_bDiffUnbalanceEnable = bUnbalance;
    test.m_bBackCrosstalkLimitTest = FALSE;
    CWaveform wf;
    rig.counting->ResetCounts();
    for (auto _ : state)
    {
        rig.timing->m_inside = {};
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(zant.MeasureTest(test, wf));
        const auto driver = (Clock::now() - t0) - rig.timing->m_inside;
        state.SetIterationTime(std::chrono::duration<double>(driver).count());
    }
    Report(state, *rig.counting);
}

void BM_MeasureSingleEnded(benchmark::State& state)
{
    MeasureType(state, TypeSingleEnded, FALSE);
}
BENCHMARK(BM_MeasureSingleEnded)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MeasureGroundless(benchmark::State& state)
{
    MeasureType(state, TypeGroundlessDifferential, FALSE);
}
BENCHMARK(BM_MeasureGroundless)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MeasureDifferential2(benchmark::State& state)
{
    MeasureType(state, TypeDifferential, FALSE);
}
BENCHMARK(BM_MeasureDifferential2)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MeasureDifferential3(benchmark::State& state)
{
    MeasureType(state, TypeDifferential, TRUE);
}
BENCHMARK(BM_MeasureDifferential3)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Raw samples of a trace through a complete entry of 7 nails.
void BM_VoltsToOhms(benchmark::State& state)
{
    CCalPt pt(CCH(1));
    for (double z : CMemoryImage::kReferenceOhms)
    {
        const double v = 1980.0 * z / (z + 51.0);
        pt.AddNail(CCalNail(z, v, (50.0 + z) * v / z));
    }
    std::vector<double> raw(CWaveform::kPoints);
    for (int i = 0; i < CWaveform::kPoints; ++i)
        raw[i] = 21000.0 + 60.0 * i;
    for (auto _ : state)
    {
        std::vector<double> s = raw;
        pt.VoltsToOhms(s, 21000);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_VoltsToOhms);

// Initialisation on a commissioned instrument: ping, serial, registers, relay counts, cable
// delays and the 126 nail reads of a complete table.
void BM_InitializeTransfers(benchmark::State& state)
{
    Rig rig;
    CVidoZ9i zant(rig.timing);
    rig.counting->ResetCounts();
    for (auto _ : state)
        benchmark::DoNotOptimize(zant.Initialize());
    Report(state, *rig.counting);
}
BENCHMARK(BM_InitializeTransfers)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
