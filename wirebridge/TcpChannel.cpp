/*
 * Starts, watches and stops the single worker thread and passes the caller's requests on to the
 * shared state. A start resets that state, launches the thread procedure and waits until the
 * worker reports that it runs or has ended. The thread sets m_bThreadEnded as its last step, and
 * only after that does TakeEndedThread move the handle out to be joined. Messages, published
 * errors and names go through m_State under its lock.
 */
#include "wirebridge/TcpChannel.h"

#include "wirebridge/ChannelErrors.h"
#include "wirebridge/ChannelWorker.h"

#include <chrono>
#include <cstring>
#include <string>
#include <system_error>

namespace
{

constexpr auto kPollStep = std::chrono::milliseconds(2);

using Clock = std::chrono::steady_clock;

} // namespace

CTcpChannel::CTcpChannel() = default;

CTcpChannel::~CTcpChannel()
{
    // A library that goes away never destroys a running thread: the worker is asked to stop
    // and joined when it ends in time, else left to end on its own.
    m_State.SetStopRequest(true);
    std::thread thread;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kShutdownWaitMs);
    // Without a worker TakeEndedThread gives true at once and leaves the handle empty, which is
    // why joinable() is tested before the join.
    while (!TakeEndedThread(thread) && Clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    if (thread.joinable())
        thread.join();
    std::lock_guard guard(m_State.m_Lock);
    if (m_hThread.joinable())
        m_hThread.detach();
    m_State.m_bRunning = false;
    m_State.m_bStopRequest = false;
}

// True covers two cases: there is no worker and the argument stays as it was, or the worker has
// ended and its handle is moved out, which leaves m_hThread free for a new start.
bool CTcpChannel::TakeEndedThread(std::thread& thread)
{
    std::lock_guard guard(m_State.m_Lock);
    if (!m_hThread.joinable())
        return true;
    if (!m_State.m_bThreadEnded)
        return false;
    thread = std::move(m_hThread);
    return true;
}

int CTcpChannel::StartServer(int nPort, const char* pszTracePath)
{
    return StartThread(ServerThreadProc, nPort, nullptr, pszTracePath);
}

int CTcpChannel::StartClient(int nPort, const char* pszServerName, const char* pszTracePath)
{
    return StartThread(ClientThreadProc, nPort, pszServerName ? pszServerName : "", pszTracePath);
}

// Gives 0 once the worker runs or has already ended, else an error code that is also stored as the
// local error. Both checks come before the reset, so a start refused by them leaves the port, host
// name and stop request of the existing worker alone.
int CTcpChannel::StartThread(ThreadProc pProc, int nPort, const char* pszServerName, const char* pszTracePath)
{
    if (m_State.IsRunning())
    {
        m_State.SetErrors(0, kErrThreadExists);
        return kErrThreadExists;
    }
    std::thread old;
    if (!TakeEndedThread(old))
    {
        m_State.SetErrors(0, kErrThreadExists);
        return kErrThreadExists;
    }
    // The old worker has already set its ended flag, so this join waits only for the last moments
    // of the thread.
    if (old.joinable())
        old.join();

    m_State.SetErrors(0, 0);
    // An earlier shutdown leaves its request set; it has to be cleared before the new thread can
    // see it.
    m_State.SetStopRequest(false);
    m_State.SetSocketState(kStateNoThread);
    // Only the low 16 bits are kept: 65616 becomes 80.
    m_State.SetPort(static_cast<std::uint16_t>(nPort));
    m_State.SetHostName(0, pszServerName ? pszServerName : "");
    m_State.SetTracePath(pszTracePath);
    {
        std::lock_guard guard(m_State.m_Lock);
        // The lock was free during the reset, so another start may have created a thread
        // meanwhile.
        if (m_hThread.joinable())
        {
            // The lock is already held, so the fields are written directly; SetErrors would take
            // it again.
            m_State.m_nWsaError = 0;
            m_State.m_nLocalError = kErrThreadExists;
            return kErrThreadExists;
        }
        // The flag is cleared and the handle stored under one lock. Even a worker that ends at
        // once cannot set the flag before the handle is in place, so the two always belong to the
        // same thread.
        m_State.m_bThreadEnded = false;
        try
        {
            m_hThread = std::thread(
                [this, pProc]
                {
                    pProc(&m_State);
                    std::lock_guard ended(m_State.m_Lock);
                    m_State.m_bThreadEnded = true;
                });
        }
        catch (const std::system_error&)
        {
            m_State.m_nWsaError = 0;
            m_State.m_nLocalError = kErrThreadNotRunning;
            return kErrThreadNotRunning;
        }
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartWaitMs);
    for (;;)
    {
        if (m_State.IsRunning())
            return 0;
        {
            // A worker that has already run to its end (a failed set-up) was running too.
            std::lock_guard guard(m_State.m_Lock);
            if (m_State.m_bThreadEnded)
                return 0;
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kPollStep);
    }
    // A worker that starts late ends at once.
    m_State.SetStopRequest(true);
    m_State.SetErrors(0, kErrThreadNotRunning);
    return kErrThreadNotRunning;
}

int CTcpChannel::ShutdownThread(bool bWait)
{
    {
        std::lock_guard guard(m_State.m_Lock);
        if (!m_hThread.joinable())
            return 0;
    }
    m_State.SetStopRequest(true);
    // Without wait the handle stays in m_hThread; a later start or a shutdown with wait joins it.
    if (!bWait)
        return 0;
    std::thread thread;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kShutdownWaitMs);
    while (!TakeEndedThread(thread))
    {
        if (Clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(kPollStep);
    }
    // Another caller may have taken the handle during the wait, so there is nothing left to join
    // here.
    if (!thread.joinable())
        return 0;
    thread.join();
    return 1;
}

bool CTcpChannel::HasError()
{
    return m_State.HasError();
}

int CTcpChannel::GetErrorString(char* pBuffer, int nLength)
{
    int nWsa = 0;
    int nLocal = 0;
    m_State.GetErrors(nWsa, nLocal);
    if (nWsa == 0 && nLocal == 0)
        return 0;
    // A missing buffer still reports that an error is pending.
    if (!pBuffer || nLength < 1)
        return 1;
    const char* pszWsa = nWsa ? KnownErrorText(nWsa) : nullptr;
    const char* pszLocal = nLocal ? KnownErrorText(nLocal) : nullptr;
    // A code that is zero or has no known text leaves its part empty. With only a local code the
    // result is a space, a line feed, the local text and a line feed.
    const std::string text = std::string(pszWsa ? pszWsa : "") + " \n" + (pszLocal ? pszLocal : "") + "\n";
    CopyTruncated(pBuffer, static_cast<std::size_t>(nLength), text.c_str());
    return 1;
}

void CTcpChannel::ResetErrors()
{
    SetLastWsaError(0);
    m_State.SetErrors(0, 0);
}

// The result tells whether any error is pending, not whether this message was sent. A null message
// stores nothing and only asks for that.
int CTcpChannel::SendMsg(const char* pszMessage)
{
    if (pszMessage)
        m_State.SetSendSlot(pszMessage);
    return HasError() ? 1 : 0;
}

int CTcpChannel::GetMsg(char* pBuffer, int nLength, bool bClear)
{
    m_State.CopyReceiveSlot(pBuffer, nLength, bClear);
    return HasError() ? 1 : 0;
}

int CTcpChannel::GetSocketState()
{
    std::lock_guard guard(m_State.m_Lock);
    // Both fields are read under one lock, and a state left over from a worker that no longer runs
    // is hidden.
    return m_State.m_bRunning ? m_State.m_nSocketState : kStateNoThread;
}

// Gives back the caller's own buffer, so no pointer into the shared names leaves the lock.
char* CTcpChannel::GetClientName(char* pBuffer, int nLength)
{
    m_State.CopyHostName(1, pBuffer, nLength);
    return pBuffer;
}

char* CTcpChannel::GetServerName(char* pBuffer, int nLength)
{
    m_State.CopyHostName(0, pBuffer, nLength);
    return pBuffer;
}

void CTcpChannel::GetSocketStateText(char* pBuffer, int nLength)
{
    if (nLength < 1)
        return;
    CopyTruncated(pBuffer, static_cast<std::size_t>(nLength), SocketStateText(GetSocketState()));
}
