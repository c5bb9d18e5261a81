// 200 remote queries ("ZANTGetTotalTests") from a controller on 127.0.0.1 to the station's
// remote control, which a 250 ms Qt timer lets serve one command per tick: the time from the
// controller sending a line to its having the whole reply, as median, 95th percentile and
// maximum in milliseconds, and the number of replies lost or wrong. Run 0 sends each query as
// soon as the last reply is in (so it always just misses a tick); run 1 first waits a spread
// of 0 to 249 ms, as a controller whose commands come at any moment of the tick.
#include "app/remote/RemoteControl.h"
#include "app/remote/RemoteSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kCommands = 200;
constexpr int kTickMs = 250;

// A board of 12 tests and a present instrument; the query reads the count only.
class CBenchStation : public IRemoteStation
{
public:
    int GetTotalTests() const override { return 12; }
    int GetCurrentTest() const override { return 0; }
    void SelectTest(int) override {}
    bool IsDemonstrationMode() const override { return false; }
    bool IsInstrumentPresent() override { return true; }
    std::string GetSerialNumberText() override { return "1"; }
    std::string GetModelName() const override { return "VIDOZ9i"; }
    std::string GetProductVersion() const override { return "00.00.00.00"; }
    bool GetAutolog() const override { return false; }
    void SetAutolog(bool) override {}
    int GetAutoAdvance() const override { return 0; }
    void SetAutoAdvance(int) override {}
    bool IsModified() const override { return false; }
    ERemoteLoad LoadBoardFile(const std::string&) override { return ERemoteLoad::LoadError; }
    ERemoteTestStart StartRemoteTest() override { return ERemoteTestStart::NotReady; }
    bool DatalogNow(const SRemoteBoardInfo&, std::string&) override { return true; }
};

struct SRunFigures
{
    std::vector<double> times;
    int nLost = 0;
};

// The controller: accepts the station, then sends each query once the last reply is in.
void RunController(int nListen, bool bSpread, SRunFigures& figures)
{
    pollfd accept{nListen, POLLIN, 0};
    if (::poll(&accept, 1, 10000) <= 0)
    {
        figures.nLost = kCommands;
        return;
    }
    const int nSocket = ::accept(nListen, nullptr, nullptr);
    const std::string request = "ZANTGetTotalTests\n";
    const std::string expected = "ZANT_1|ZANTGetTotalTests|NoError||12";
    std::string pending;
    unsigned nRandom = 12345;
    for (int i = 0; i < kCommands; ++i)
    {
        if (bSpread)
        {
            nRandom = nRandom * 1103515245u + 12345u;
            std::this_thread::sleep_for(std::chrono::milliseconds((nRandom >> 16) % kTickMs));
        }
        const auto start = Clock::now();
        ::send(nSocket, request.data(), request.size(), MSG_NOSIGNAL);
        const auto deadline = start + std::chrono::seconds(2);
        std::string line;
        bool bGot = false;
        while (!bGot && Clock::now() < deadline)
        {
            const std::size_t nFeed = pending.find('\n');
            if (nFeed != std::string::npos)
            {
                line = pending.substr(0, nFeed);
                pending.erase(0, nFeed + 1);
                bGot = true;
                break;
            }
            pollfd fd{nSocket, POLLIN, 0};
            if (::poll(&fd, 1, 5) > 0)
            {
                char buffer[1024];
                const ssize_t n = ::recv(nSocket, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                pending.append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (!bGot || line != expected)
            ++figures.nLost;
        figures.times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    ::close(nSocket);
}

double Percentile(std::vector<double> values, double dFraction)
{
    std::sort(values.begin(), values.end());
    const std::size_t nIndex = static_cast<std::size_t>(dFraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[nIndex];
}

void BM_RemoteQueryRoundTrip(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_remote";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    for (auto _ : state)
    {
        const int nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof address;
        ::bind(nListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(nListen, 1);
        ::getsockname(nListen, reinterpret_cast<sockaddr*>(&address), &nLength);

        CBenchStation station;
        CRemoteControl control(station);
        CRemoteSettings settings;
        settings.m_strID = "ZANT_1";
        settings.m_dwPort = ntohs(address.sin_port);
        settings.m_strServer = "127.0.0.1";
        if (!control.StartTCPIP(settings))
        {
            state.SkipWithError("remote control did not start");
            return;
        }

        SRunFigures figures;
        std::atomic<bool> bDone{false};
        std::thread controller(
            [&]
            {
                RunController(nListen, state.range(0) != 0, figures);
                bDone = true;
            });
        QTimer tick;
        tick.setInterval(kTickMs);
        QObject::connect(&tick, &QTimer::timeout,
                         [&]
                         {
                             control.DispatchRemoteCommand();
                             if (bDone)
                                 app.quit();
                         });
        tick.start();
        app.exec();
        controller.join();
        control.StopTCPIP();
        ::close(nListen);

        if (figures.times.empty())
        {
            state.SkipWithError("the station never connected");
            return;
        }
        state.counters["p50_ms"] = Percentile(figures.times, 0.50);
        state.counters["p95_ms"] = Percentile(figures.times, 0.95);
        state.counters["max_ms"] = *std::max_element(figures.times.begin(), figures.times.end());
        state.counters["lost"] = figures.nLost;
    }
}

} // namespace

BENCHMARK(BM_RemoteQueryRoundTrip)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
