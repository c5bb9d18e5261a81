// 1000 request/reply round trips through the channel (client mode) against an echo peer on
// 127.0.0.1: the time from storing a message to finding the reply in the receive slot, as the
// median, 95th percentile and maximum in milliseconds, and the number of replies lost.
#include "wirebridge/Wirebridge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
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
using namespace std::chrono_literals;

constexpr int kRoundTrips = 1000;

// Accepts one connection and sends every line straight back until the peer closes.
class CEchoPeer
{
public:
    // Binding to port 0 lets the system pick a free port, which getsockname reads back. The socket
    // is already listening when the constructor returns, so a client can connect before Run
    // reaches accept.
    CEchoPeer()
    {
        m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof address;
        ::bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_nListen, 1);
        ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    // The join waits for Run, which returns once the client closes its connection, or after 5
    // seconds if none ever came. A client left connected would block here.
    ~CEchoPeer()
    {
        m_thread.join();
        ::close(m_nListen);
    }

    int Port() const { return m_nPort; }

private:
    void Run()
    {
        pollfd fd{m_nListen, POLLIN, 0};
        if (::poll(&fd, 1, 5000) <= 0)
            return;
        const int nSocket = ::accept(m_nListen, nullptr, nullptr);
        std::string pending;
        char buffer[4096];
        for (;;)
        {
            const ssize_t n = ::recv(nSocket, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t nFeed;
            // TCP keeps no message borders, so one read may hold several lines or part of one.
            // With "a\nb" pending, "a\n" is sent back and "b" waits for its line feed.
            while ((nFeed = pending.find('\n')) != std::string::npos)
            {
                const std::string line = pending.substr(0, nFeed + 1);
                pending.erase(0, nFeed + 1);
                ::send(nSocket, line.data(), line.size(), MSG_NOSIGNAL);
            }
        }
        ::close(nSocket);
    }

    int m_nListen = -1;
    int m_nPort = 0;
    std::thread m_thread;
};

// Takes the nearest rank from a sorted copy: for 1000 values, 0.95 gives 949.55, cut to index 949.
// values must not be empty, as size() - 1 would wrap around.
double Percentile(std::vector<double> values, double dFraction)
{
    std::sort(values.begin(), values.end());
    const std::size_t nIndex = static_cast<std::size_t>(dFraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[nIndex];
}

void BM_RoundTrip(benchmark::State& state)
{
    for (auto _ : state)
    {
        CEchoPeer peer;
        if (WirebridgeStartClient(peer.Port(), "127.0.0.1", nullptr) != 0)
        {
            state.SkipWithError("no worker");
            return;
        }
        // Waits up to 5 seconds for state 6, then goes on regardless; queries left unanswered show
        // up as lost.
        const auto connectDeadline = Clock::now() + 5s;
        while (WirebridgeGetTCPIPSocketState() != 6 && Clock::now() < connectDeadline)
            std::this_thread::sleep_for(1ms);

        std::vector<double> times;
        times.reserve(kRoundTrips);
        int nLost = 0;
        char reply[2048];
        for (int i = 0; i < kRoundTrips; ++i)
        {
            // The number makes each request unique, so a late reply to an earlier one does not
            // match and counts as lost.
            const std::string request = "ZANTTest|" + std::to_string(i);
            const auto start = Clock::now();
            WirebridgeSendMsg(request.c_str());
            const auto deadline = start + 1s;
            bool bGot = false;
            while (Clock::now() < deadline)
            {
                WirebridgeGetMsg(reply, sizeof reply, 1);
                if (reply[0])
                {
                    bGot = request == reply;
                    break;
                }
                std::this_thread::sleep_for(20us);
            }
            if (!bGot)
                ++nLost;
            // Lost replies are timed too, so a timeout enters the percentiles as about 1000 ms.
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        // Has to come before peer goes out of scope, since its destructor waits for the connection
        // to close.
        WirebridgeShutdownThread(1);

        state.counters["p50_ms"] = Percentile(times, 0.50);
        state.counters["p95_ms"] = Percentile(times, 0.95);
        state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
        state.counters["lost"] = nLost;
    }
}

} // namespace

// The one iteration holds all the round trips, plus connecting and shutting down. Real time is
// used because most waiting is spent in sleeps, which use no CPU time.
BENCHMARK(BM_RoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
