#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace wbtest
{

namespace
{

sockaddr_in Loopback(std::uint16_t nPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(nPort);
    return address;
}

bool WaitReadable(int nSocket, std::chrono::milliseconds timeout)
{
    // poll also reports a hang-up or an error, so the recv that follows gets to see a closed
    // connection. A negative time-out would wait without limit; ReceiveMore returns before passing
    // one.
    pollfd fd{nSocket, POLLIN, 0};
    return ::poll(&fd, 1, static_cast<int>(timeout.count())) > 0;
}

} // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it runs at least once even with a zero
    // time-out. It is not called again after it held, which matters for conditions that take a
    // line out of the slot.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::uint16_t FreePort()
{
    CLoopbackServer probe;
    return probe.Port();
}

int OpenDescriptorCount()
{
    int n = 0;
    if (DIR* pDir = ::opendir("/proc/self/fd"))
    {
        // The entries include "." and ".." and the descriptor that opendir itself holds. This
        // surplus is the same at each call, so compare two counts rather than relying on one.
        while (::readdir(pDir))
            ++n;
        ::closedir(pDir);
    }
    return n;
}

CPeerConnection::~CPeerConnection()
{
    Close();
}

CPeerConnection::CPeerConnection(CPeerConnection&& other) noexcept
    : m_nSocket(other.m_nSocket), m_pending(std::move(other.m_pending))
{
    // The source gives up the descriptor, or its destructor would close the socket that this
    // object now owns.
    other.m_nSocket = -1;
}

CPeerConnection& CPeerConnection::operator=(CPeerConnection&& other) noexcept
{
    // On self-assignment Close would shut the very socket that is to be kept.
    if (this != &other)
    {
        Close();
        m_nSocket = other.m_nSocket;
        m_pending = std::move(other.m_pending);
        other.m_nSocket = -1;
    }
    return *this;
}

bool CPeerConnection::Send(const std::string& bytes)
{
    std::size_t nSent = 0;
    while (nSent < bytes.size())
    {
        // MSG_NOSIGNAL turns a send to a closed connection into an error return; otherwise SIGPIPE
        // could end the test process. A partial send continues from nSent.
        const ssize_t n = ::send(m_nSocket, bytes.data() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        nSent += static_cast<std::size_t>(n);
    }
    return true;
}

int CPeerConnection::ReceiveMore(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than a whole millisecond left counts as time up.
    if (left.count() <= 0 || !WaitReadable(m_nSocket, left))
        return -1;
    char buffer[4096];
    const ssize_t n = ::recv(m_nSocket, buffer, sizeof buffer, 0);
    // End of stream and a receive error such as a reset both count as closed.
    if (n <= 0)
        return 0;
    m_pending.append(buffer, static_cast<std::size_t>(n));
    return 1;
}

bool CPeerConnection::ReadLine(std::string& line, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // The buffer is searched before the socket is read: if "ONE\nTWO\n" arrives at once, the
        // second call returns TWO without receiving anything.
        const std::size_t nFeed = m_pending.find('\n');
        if (nFeed != std::string::npos)
        {
            line = m_pending.substr(0, nFeed);
            m_pending.erase(0, nFeed + 1);
            return true;
        }
        // A line begun but not finished stays in m_pending and is completed by a later call.
        if (ReceiveMore(deadline) <= 0)
            return false;
    }
}

bool CPeerConnection::WaitClosed(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // Data that arrives before the close is kept in m_pending, so waiting here does not lose
        // lines.
        const int nResult = ReceiveMore(deadline);
        if (nResult <= 0)
            return nResult == 0;
    }
}

void CPeerConnection::Close()
{
    if (m_nSocket >= 0)
        ::close(m_nSocket);
    m_nSocket = -1;
}

CLoopbackServer::CLoopbackServer(std::uint16_t nPort)
{
    m_nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a port be bound again while earlier connections on it are still in
    // TIME_WAIT.
    const int nOn = 1;
    ::setsockopt(m_nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    sockaddr_in address = Loopback(nPort);
    socklen_t nLength = sizeof address;
    if (::bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_nSocket, 4) != 0 ||
        ::getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
    {
        ::close(m_nSocket);
        // The constructor reports failure through IsListening; the port then stays 0.
        m_nSocket = -1;
        return;
    }
    // For port 0 the kernel chose the number, and getsockname has written it into the address.
    m_nPort = ntohs(address.sin_port);
}

CLoopbackServer::~CLoopbackServer()
{
    if (m_nSocket >= 0)
        ::close(m_nSocket);
}

void CLoopbackServer::SetReceiveBuffer(int nBytes)
{
    ::setsockopt(m_nSocket, SOL_SOCKET, SO_RCVBUF, &nBytes, sizeof nBytes);
}

CPeerConnection CLoopbackServer::Accept(std::chrono::milliseconds timeout)
{
    if (m_nSocket < 0 || !WaitReadable(m_nSocket, timeout))
        return CPeerConnection();
    // A failed accept4 returns -1, which is the value of an unopened connection.
    return CPeerConnection(::accept4(m_nSocket, nullptr, nullptr, SOCK_CLOEXEC));
}

CPeerConnection ConnectLoopback(std::uint16_t nPort, std::chrono::milliseconds timeout)
{
    const sockaddr_in address = Loopback(nPort);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // Each attempt takes a new socket, as one whose connect failed cannot portably be used
        // again. The retries cover a server that is not listening yet.
        const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return CPeerConnection(nSocket);
        ::close(nSocket);
        if (std::chrono::steady_clock::now() >= deadline)
            return CPeerConnection();
        std::this_thread::sleep_for(5ms);
    }
}

} // namespace wbtest
