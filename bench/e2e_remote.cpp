// Round trips of "ZANTGetTotalTests" between a controller on the loopback address and the
// running station program: 200 commands, each sent at another point of the station's 250 ms
// poll period, as a controller's commands arrive. Reports the median, the 95th percentile and
// the longest round trip, and how many replies were lost or wrong.
#include "tests/e2e/harness/StationRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

void BM_RemoteQueryRoundTrip(benchmark::State& state)
{
    zant::e2e::CStationRun station(ZANT32_PATH);
    station.Settings().Set("EnableTCPIPDbgFile", 0u);
    std::string error;
    if (!station.Start({}, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string expected = "ZANT_1|ZANTGetTotalTests|NoError||0";
    if (station.Exchange("ZANTGetTotalTests").value_or("") != expected)
    {
        state.SkipWithError("the station does not answer the query");
        return;
    }

    std::vector<double> roundTripsMs;
    int nLost = 0;
    int i = 0;
    for (auto _ : state)
    {
        // Not timed: moves the next command to another point of the poll period.
        std::this_thread::sleep_for(std::chrono::milliseconds((i++ * 37) % 250));
        const auto start = Clock::now();
        const auto reply = station.Exchange("ZANTGetTotalTests");
        const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(dSeconds);
        roundTripsMs.push_back(dSeconds * 1000.0);
        if (!reply || *reply != expected)
            ++nLost;
    }
    if (roundTripsMs.empty())
        return;
    std::sort(roundTripsMs.begin(), roundTripsMs.end());
    const auto at = [&](double q)
    {
        const std::size_t n = static_cast<std::size_t>(q * static_cast<double>(roundTripsMs.size() - 1) + 0.5);
        return roundTripsMs[std::min(n, roundTripsMs.size() - 1)];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = roundTripsMs.back();
    state.counters["lost"] = nLost;
}

} // namespace

BENCHMARK(BM_RemoteQueryRoundTrip)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
