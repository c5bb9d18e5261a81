// The per-measurement hot paths: every acquired trace is smoothed with a Gaussian window of
// 15, and every shown or evaluated differential trace is combined from its three waves.
#include "model/TDRCalculations.h"
#include "model/Waveform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

static void BM_SmoothGaussian15(benchmark::State& state)
{
    std::vector<double> trace(CWaveform::kPoints);
    for (int i = 0; i < CWaveform::kPoints; ++i)
        trace[i] = 50.0 + std::sin(i * 0.1);
    for (auto _ : state)
    {
        // Smooth works in place, so each pass starts from a fresh copy; otherwise it would smooth
        // an already smoothed trace. The copy is part of the measured time.
        std::vector<double> a = trace;
        CTDRCalculations::Smooth(a, 15, CTDRCalculations::gaussian, 0, -1);
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_SmoothGaussian15);

static void BM_DifferentialDisplayData(benchmark::State& state)
{
    CWaveform wf;
    double *a, *b, *e;
    // The pointers lead into the waveform's own storage, so the loop below fills wf directly.
    wf.GetDiffArrays(a, b, e);
    for (int i = 0; i < CWaveform::kPoints; ++i)
    {
        // The two sides drift apart while their sum stays 100: at point 100 they are 49 and 51.
        a[i] = 48.0 + i * 0.01;
        b[i] = 52.0 - i * 0.01;
        e[i] = 120.0;
    }
    CWaveform::Trace out;
    for (auto _ : state)
    {
        wf.GetDisplayData(out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DifferentialDisplayData);

static void BM_ResampleTo1000(benchmark::State& state)
{
    std::vector<double> src(CWaveform::kPoints, 50.0);
    std::vector<double> dst(1000);
    for (auto _ : state)
    {
        CTDRCalculations::Resample(src, dst);
        // Both vectors are sized before the loop, so their allocation is not timed.
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ResampleTo1000);

BENCHMARK_MAIN();
