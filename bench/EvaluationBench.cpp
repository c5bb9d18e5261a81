// Evaluation of the tests a board typically mixes (Envelope with its widest window,
// differential with Normalized loss compensation, LPE) and the region finder's worst case,
// a trace on which it finds nothing. Every evaluation is counted for heap allocations.
#include "foundation/Prompt.h"
#include "model/TestLimitsFinder.h"
#include "model/TestSetup.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{

// Atomic, because operator new may be called from any thread. It is initialised at compile time,
// so allocations made during static construction already find it ready.
std::atomic<long> g_nAllocations{0};

} // namespace

// Replaces the global operator for the whole program. The default new[] forwards here, so arrays
// are counted as well; direct calls of malloc are not.
void* operator new(std::size_t n)
{
    ++g_nAllocations;
    // malloc(0) may return null, which would look like exhausted memory, so a request for zero
    // bytes asks for one.
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

// Has to be replaced together with operator new: memory from malloc must go back through free.
void operator delete(void* p) noexcept
{
    std::free(p);
}

// The sized form, which compilers may call when the size is known; it must release memory in the
// same way.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

constexpr double kPi = 3.141592653589793;

// Envelope over 0 .. 9 inches with a window as wide as the full scale: every measured sample
// finds its reference only at the far edge of its window.
CTestSetup MakeEnvelope()
{
    CTestSetup t;
    t.m_nTestMethod = MethodEnvelope;
    t.m_dTestFrom = 0.0;
    t.m_dTestTo = 9.0;
    t.m_dTolMinus = 10.0; // 251 samples
    t.m_dTolPlus = 0.5;
    double* pRef = t.m_wfReference.GetArray();
    double* pMeasured = t.m_wfMeasured.GetArray();
    for (int i = 0; i < 251; ++i)
        pRef[i] = 40.0 + i * 0.1;
    // Each measured value is the reference 125 samples further on: sample 0 gets pRef[125] = 52.5
    // where its own reference is 40.0. From sample 100 on the index stays at 225, the 9 inch end
    // of the test, and the value at 62.5. The reference rises steadily, so no nearer sample has
    // the same value.
    for (int i = 0; i < 251; ++i)
        pMeasured[i] = pRef[std::min(i + 125, 225)];
    t.m_wfReference.m_bValid = TRUE;
    t.m_wfMeasured.m_bValid = TRUE;
    return t;
}

CTestSetup MakeDifferential()
{
    CTestSetup t;
    t.m_nTestType = TypeDifferential;
    t.m_nTestMethod = MethodAverage;
    t.m_dNominalZ = 100.0;
    t.m_nLossCompensationMethod = LossNormalized;
    t.m_bBackCrosstalkLimitTest = TRUE;
    double* pA = nullptr;
    double* pB = nullptr;
    double* pE = nullptr;
    // Sets the three pointers to the waveform's own arrays, so the loop below fills the test
    // directly.
    t.m_wfMeasured.GetDiffArrays(pA, pB, pE);
    for (int i = 0; i < 251; ++i)
    {
        // The two lines ripple at different rates, so they are never simply offset copies of each
        // other.
        pA[i] = 50.0 + 0.02 * i + 0.3 * std::sin(i * 0.7);
        pB[i] = 51.0 + 0.02 * i + 0.3 * std::cos(i * 0.5);
        pE[i] = 58.0 + 0.01 * i;
    }
    t.m_wfMeasured.m_bValid = TRUE;
    return t;
}

CTestSetup MakeLPE()
{
    CTestSetup t;
    t.m_nTestMethod = MethodLPE;
    t.m_dLPERegressionStart = 2.0;
    t.m_dLPERegressionEnd = 8.0;
    t.m_bLPEEnable_2 = TRUE;
    double* pA = t.m_wfMeasured.GetArray();
    // A slow rise from 49.0 to 51.5 with a ripple of 0.2 on it, so the regression between 2.0 and
    // 8.0 has a slope to find and scatter to average out.
    for (int i = 0; i < 251; ++i)
        pA[i] = 49.0 + 0.01 * i + 0.2 * std::sin(i * 0.9);
    t.m_wfMeasured.m_bValid = TRUE;
    return t;
}

void Run(benchmark::State& state, CTestSetup& t)
{
    t.Evaluate(); // the regression's scratch arrays come once per thread
    // Read after the warm-up call, so its one-time allocations are not spread over the iterations.
    // The counter covers the whole process: everything allocated between the two readings is
    // included.
    const long nBefore = g_nAllocations.load();
    for (auto _ : state)
    {
        t.Evaluate();
        benchmark::DoNotOptimize(t.m_Result.m_nStatus);
    }
    state.counters["allocs/eval"] =
        static_cast<double>(g_nAllocations.load() - nBefore) / static_cast<double>(state.iterations());
}

void BM_EvaluateEnvelopeWidestWindow(benchmark::State& state)
{
    CTestSetup t = MakeEnvelope();
    Run(state, t);
}
BENCHMARK(BM_EvaluateEnvelopeWidestWindow);

void BM_EvaluateDifferentialNormalized(benchmark::State& state)
{
    CTestSetup t = MakeDifferential();
    Run(state, t);
}
BENCHMARK(BM_EvaluateDifferentialNormalized);

void BM_EvaluateLPE(benchmark::State& state)
{
    CTestSetup t = MakeLPE();
    Run(state, t);
}
BENCHMARK(BM_EvaluateLPE);

// One board of the three tests, evaluated one after the other.
void BM_EvaluateMixedBoard(benchmark::State& state)
{
    CTestSetup tests[] = {MakeEnvelope(), MakeDifferential(), MakeLPE()};
    // The same warm-up as in Run, once for each test, before the counter is read.
    for (CTestSetup& t : tests)
        t.Evaluate();
    const long nBefore = g_nAllocations.load();
    for (auto _ : state)
    {
        for (CTestSetup& t : tests)
        {
            t.Evaluate();
            benchmark::DoNotOptimize(t.m_Result.m_nStatus);
        }
    }
    // The sum for all three evaluations of a board, not an average per evaluation.
    state.counters["allocs/board"] =
        static_cast<double>(g_nAllocations.load() - nBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EvaluateMixedBoard);

void BM_FindTestRegionNoisyTraceFails(benchmark::State& state)
{
    CSilentPrompt prompt;
    CPrompt::Install(&prompt);
    double profile[251];
    // A fixed seed gives the same noise in every run, so the results stay comparable.
    unsigned nSeed = 12345;
    for (int i = 0; i < 251; ++i)
    {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32, which is well
        // defined.
        nSeed = nSeed * 1103515245u + 12345u;
        const double dNoise = static_cast<double>((nSeed >> 16) & 0x7FFF) / 32768.0 - 0.5;
        // Bits 16 to 30 give noise from -0.5 to just below 0.5, here scaled to 2 either way. The
        // sine has a period of 16 samples and swings between 10 and 90, so no stretch of the trace
        // is level for long.
        profile[i] = 50.0 + 40.0 * std::sin(i * 2.0 * kPi / 16.0) + 4.0 * dNoise;
    }
    double dFrom = 3.0;
    double dTo = 7.0;
    BOOL bFound = FALSE;
    for (auto _ : state)
    {
        bFound = CTestLimitsFinder().FindTestRegion(profile, 10.0, dFrom, dTo);
        benchmark::DoNotOptimize(bFound);
    }
    // The prompt is a local object, so it is taken out before the function returns and its address
    // goes stale.
    CPrompt::Install(nullptr);
    // If a region were found, the search would have ended early and the time would not be that of
    // the worst case.
    if (bFound != FALSE)
        state.SkipWithError("the noisy trace was expected to have no region");
}
BENCHMARK(BM_FindTestRegionNoisyTraceFails)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
