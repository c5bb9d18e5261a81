#pragma once
// The far end of the channel in the tests: plain sockets on 127.0.0.1 only, every wait bounded.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace wbtest
{

using namespace std::chrono_literals;

// Polls the condition every millisecond until it holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);

// A port on 127.0.0.1 that was free a moment ago (bound to port 0, then released).
std::uint16_t FreePort();

// Number of open file descriptors of this process.
int OpenDescriptorCount();

// One TCP connection.
class CPeerConnection
{
public:
    explicit CPeerConnection(int nSocket = -1) : m_nSocket(nSocket) {}
    ~CPeerConnection();
    CPeerConnection(CPeerConnection&& other) noexcept;
    CPeerConnection& operator=(CPeerConnection&& other) noexcept;

    bool IsOpen() const { return m_nSocket >= 0; }
    bool Send(const std::string& bytes);
    // The next line without its line feed; false on time-out or when the peer closed first.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout = 5s);
    // True once the other side has closed (reading gives end of stream).
    bool WaitClosed(std::chrono::milliseconds timeout = 5s);
    void Close();

private:
    // Appends what arrives before the deadline: 1 bytes came, 0 the other side closed, -1 none.
    int ReceiveMore(std::chrono::steady_clock::time_point deadline);

    int m_nSocket = -1;
    std::string m_pending;
};

// A listening socket on 127.0.0.1 (port 0 picks a free one).
class CLoopbackServer
{
public:
    explicit CLoopbackServer(std::uint16_t nPort = 0);
    ~CLoopbackServer();
    std::uint16_t Port() const { return m_nPort; }
    bool IsListening() const { return m_nSocket >= 0; }
    // Receive buffer size of the connections accepted from now on.
    void SetReceiveBuffer(int nBytes);
    // Accepts one client within the time-out (an unopened connection when none came).
    CPeerConnection Accept(std::chrono::milliseconds timeout = 5s);

private:
    int m_nSocket = -1;
    std::uint16_t m_nPort = 0;
};

// Connects to 127.0.0.1:port (an unopened connection on failure).
CPeerConnection ConnectLoopback(std::uint16_t nPort, std::chrono::milliseconds timeout = 5s);

} // namespace wbtest
