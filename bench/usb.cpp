// Transfers and bytes per instrument operation (opening, status read, one acquisition of 251
// points), counted through the port on the emulated instrument, with the time each takes.
#include "emulator/EmulatedInstrument.h"
#include "instrument/TDRUSB.h"
#include "platform/usb/CountingUsbPort.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct Rig
{
    std::shared_ptr<CEmulatedInstrument> emu = std::make_shared<CEmulatedInstrument>();
    std::shared_ptr<CCountingUsbPort> port = std::make_shared<CCountingUsbPort>(emu->CreatePort());
};

void Report(benchmark::State& state, const CCountingUsbPort& port)
{
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["transfers"] = benchmark::Counter(static_cast<double>(port.m_nTransfers), avg);
    state.counters["bytes_out"] = benchmark::Counter(static_cast<double>(port.m_nBytesOut), avg);
    state.counters["bytes_in"] = benchmark::Counter(static_cast<double>(port.m_nBytesIn), avg);
}

// Runs op once per iteration on an opened instrument and reports the transfers it took.
template <typename Op> void Measure(benchmark::State& state, Op op)
{
    Rig rig;
    CTDRUSB dev(rig.port);
    rig.port->ResetCounts();
    for (auto _ : state)
        benchmark::DoNotOptimize(op(dev));
    Report(state, *rig.port);
}

void BM_Open(benchmark::State& state)
{
    Measure(state, [](CTDRUSB& dev) { return dev.Open(); });
}
BENCHMARK(BM_Open);

void BM_StatusRead(benchmark::State& state)
{
    Measure(state, [](CTDRUSB& dev) { return dev.GetHardwareStatus(TRUE)->m_bPresent; });
}
BENCHMARK(BM_StatusRead);

void BM_Acquire251(benchmark::State& state)
{
    std::vector<double> trace;
    int nWordA = 0, nRef = 0;
    Measure(state, [&](CTDRUSB& dev) { return dev.Acquire(trace, &nWordA, &nRef, 251, 12e-9, 8, TRUE); });
}
BENCHMARK(BM_Acquire251);
} // namespace

BENCHMARK_MAIN();
