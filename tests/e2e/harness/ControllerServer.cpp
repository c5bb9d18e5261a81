/*
 * Accepts one TCP client on the loopback address and exchanges bytes and lines with it through two
 * descriptors, a listening socket and a connected one, each -1 while closed. Listen has to succeed
 * before Accept can, and Accept before SendRaw and ReadLine have a peer. Received bytes gather in
 * m_strPending, from which ReadLine cuts one line per call, so a single packet may serve several
 * calls.
 */
#include "tests/e2e/harness/ControllerServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zant::e2e
{

namespace
{

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline)
{
    // The cast drops fractions, so 0.4 ms left counts as 0. The result is never negative, because
    // poll takes a negative timeout as a wait without end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

} // namespace

CControllerServer::~CControllerServer()
{
    CloseConnection();
    CloseListener();
}

bool CControllerServer::Listen(int port, std::string& error)
{
    CloseListener();
    m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListen < 0)
    {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Without this, listening again on a port whose last connection was just closed could fail
    // with the address still in use.
    const int nOn = 1;
    ::setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_nListen, 4) != 0)
    {
        error = std::string("bind/listen on 127.0.0.1: ") + std::strerror(errno);
        CloseListener();
        return false;
    }
    // With port 0 the system chooses the port at bind, so the real number is read back here.
    // m_nPort keeps it after CloseListener, for a later Listen on the same port.
    socklen_t nLength = sizeof address;
    if (::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
    {
        error = std::string("getsockname: ") + std::strerror(errno);
        CloseListener();
        return false;
    }
    m_nPort = ntohs(address.sin_port);
    return true;
}

bool CControllerServer::Accept(std::chrono::milliseconds timeout, const std::function<bool()>& stillWaiting)
{
    CloseConnection();
    if (m_nListen < 0)
        return false;
    const auto deadline = Clock::now() + timeout;
    for (;;)
    {
        pollfd fd{m_nListen, POLLIN, 0};
        // Short slices let stillWaiting be asked in between: 120 ms left is waited as 50, 50 and
        // about 20.
        const int nWait = std::min(RemainingMs(deadline), 50);
        if (::poll(&fd, 1, nWait) > 0 && (fd.revents & POLLIN) != 0)
        {
            m_nConnection = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_nConnection >= 0)
            {
                m_bPeerClosed = false;
                return true;
            }
        }
        // Tested after the poll, so even a zero timeout takes a client that is already queued.
        if (Clock::now() >= deadline || (stillWaiting && !stillWaiting()))
            return false;
    }
}

void CControllerServer::CloseConnection()
{
    if (m_nConnection >= 0)
        ::close(m_nConnection);
    m_nConnection = -1;
    // Half a line from the old connection must not become the start of the next one's first line.
    m_strPending.clear();
}

void CControllerServer::CloseListener()
{
    if (m_nListen >= 0)
        ::close(m_nListen);
    m_nListen = -1;
}

bool CControllerServer::SendRaw(const std::string& bytes)
{
    std::size_t nSent = 0;
    while (m_nConnection >= 0 && nSent < bytes.size())
    {
        // send may take only part of the bytes, hence the offset. MSG_NOSIGNAL makes a closed peer
        // an error result instead of a SIGPIPE that would end the test.
        const ssize_t n = ::send(m_nConnection, bytes.data() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nSent += static_cast<std::size_t>(n);
    }
    return m_nConnection >= 0;
}

std::optional<std::string> CControllerServer::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;)
    {
        // The buffer is searched before the connection is looked at, so lines received before a
        // close are still handed out. From "a\nb\nc" come "a" and "b"; "c" stays pending until its
        // line feed arrives.
        const std::size_t nFeed = m_strPending.find('\n');
        if (nFeed != std::string::npos)
        {
            std::string line = m_strPending.substr(0, nFeed);
            m_strPending.erase(0, nFeed + 1);
            return line;
        }
        if (m_nConnection < 0 || m_bPeerClosed)
            return std::nullopt;
        pollfd fd{m_nConnection, POLLIN, 0};
        const int nReady = ::poll(&fd, 1, RemainingMs(deadline));
        if (nReady > 0)
        {
            char buffer[4096];
            const ssize_t n = ::recv(m_nConnection, buffer, sizeof buffer, 0);
            if (n > 0)
                m_strPending.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                m_bPeerClosed = true;
            continue;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
    }
}

} // namespace zant::e2e
