#pragma once
// The controller's side of the remote-control link for tests: a server on a free loopback port
// that accepts the station's connection, sends command lines and reads reply lines, while the
// station's remote-control tick is run by the given pump. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zant::test
{

class CRemoteTestServer
{
public:
    using Pump = std::function<void()>;

    explicit CRemoteTestServer(Pump pump) : m_pump(std::move(pump)) { Listen(0); }
    ~CRemoteTestServer()
    {
        CloseConnection();
        CloseListener();
    }
    CRemoteTestServer(const CRemoteTestServer&) = delete;
    CRemoteTestServer& operator=(const CRemoteTestServer&) = delete;

    int Port() const { return m_nPort; }

    // Listens on 127.0.0.1 at port (0: a free one).
    bool Listen(int port)
    {
        m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int nOn = 1;
        ::setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_nListen, 1) != 0)
            return false;
        socklen_t nLength = sizeof address;
        ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        return true;
    }

    // Waits for the station to connect.
    bool Accept(std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_pump();
            pollfd fd{m_nListen, POLLIN, 0};
            if (::poll(&fd, 1, 5) > 0)
            {
                m_nConnection = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
                return m_nConnection >= 0;
            }
        }
        return false;
    }

    void CloseConnection()
    {
        if (m_nConnection >= 0)
            ::close(m_nConnection);
        m_nConnection = -1;
        m_pending.clear();
    }

    void CloseListener()
    {
        if (m_nListen >= 0)
            ::close(m_nListen);
        m_nListen = -1;
    }

    // Sends bytes as they are.
    void SendRaw(const std::string& bytes) { ::send(m_nConnection, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // The next reply line without its line feed, or nothing within the timeout.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(3))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;)
        {
            const std::size_t nFeed = m_pending.find('\n');
            if (nFeed != std::string::npos)
            {
                std::string line = m_pending.substr(0, nFeed);
                m_pending.erase(0, nFeed + 1);
                return line;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
            m_pump();
            pollfd fd{m_nConnection, POLLIN, 0};
            if (::poll(&fd, 1, 2) > 0)
            {
                char buffer[4096];
                const ssize_t n = ::recv(m_nConnection, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return std::nullopt;
                m_pending.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }

    // Sends a command line and gives its reply ("<none>" when none came).
    std::string Exchange(const std::string& line)
    {
        SendRaw(line + "\n");
        return ReadLine().value_or("<none>");
    }

    // True when nothing arrives within the time (the station's tick runs meanwhile).
    bool NothingWithin(std::chrono::milliseconds time) { return !ReadLine(time).has_value(); }

private:
    Pump m_pump;
    int m_nListen = -1;
    int m_nConnection = -1;
    int m_nPort = 0;
    std::string m_pending;
};

} // namespace zant::test
