/*
 * Keeps the shared fields and both message slots behind one lock and signals the worker through a
 * pipe. A message enters by SetSendSlot, is copied together with its change number and is removed
 * by ClearSendSlotIfUnchanged once sent. A received line enters by StoreReceiveSlotIfEmpty and
 * leaves by CopyReceiveSlot. Texts are copied while the lock is held, so callers get no view of
 * shared memory. Wake() runs after the lock is released, so a woken worker does not run straight
 * into it.
 */
#include "wirebridge/TcpChannelState.h"

#include "wirebridge/ChannelErrors.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Zero-filling first removes the rest of a longer old text and keeps the last byte zero: with
// nSize 256 at most 255 chars are copied. A null text leaves the field empty.
void StoreText(char* pDest, std::size_t nSize, const char* pszText)
{
    std::memset(pDest, 0, nSize);
    if (pszText)
        std::memcpy(pDest, pszText, strnlen(pszText, nSize - 1));
}

// Every index other than 0 selects the second entry, which keeps the access inside the two-row
// array.
int ValidIndex(int nIndex)
{
    return nIndex == 0 ? 0 : 1;
}

} // namespace

CTcpChannelState::CTcpChannelState()
{
    int fds[2];
    // Both ends must be non-blocking: the reader drains the pipe until it is empty, and a full
    // pipe must not hold up the caller. If pipe2 fails, both descriptors stay -1 and the worker
    // notices changes at its next tick instead.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0)
    {
        m_nWakeRead = fds[0];
        m_nWakeWrite = fds[1];
    }
}

CTcpChannelState::~CTcpChannelState()
{
    {
        std::lock_guard guard(m_Lock);
        m_ReceiveSlot.Clear();
        m_SendSlot.Clear();
    }
    if (m_nWakeRead >= 0)
        ::close(m_nWakeRead);
    if (m_nWakeWrite >= 0)
        ::close(m_nWakeWrite);
}

void CTcpChannelState::SetErrors(int nWsaError, int nLocalError)
{
    std::lock_guard guard(m_Lock);
    m_nWsaError = nWsaError;
    m_nLocalError = nLocalError;
}

void CTcpChannelState::GetErrors(int& nWsaError, int& nLocalError)
{
    std::lock_guard guard(m_Lock);
    nWsaError = m_nWsaError;
    nLocalError = m_nLocalError;
}

bool CTcpChannelState::HasError()
{
    std::lock_guard guard(m_Lock);
    return m_nWsaError != 0 || m_nLocalError != 0;
}

void CTcpChannelState::SetPort(std::uint16_t nPort)
{
    std::lock_guard guard(m_Lock);
    m_nPort = nPort;
}

std::uint16_t CTcpChannelState::GetPort()
{
    std::lock_guard guard(m_Lock);
    return m_nPort;
}

void CTcpChannelState::SetSocketState(int nState)
{
    std::lock_guard guard(m_Lock);
    m_nSocketState = nState;
}

int CTcpChannelState::GetSocketState()
{
    std::lock_guard guard(m_Lock);
    return m_nSocketState;
}

void CTcpChannelState::SetRunning(bool bRunning)
{
    std::lock_guard guard(m_Lock);
    m_bRunning = bRunning;
}

bool CTcpChannelState::IsRunning()
{
    std::lock_guard guard(m_Lock);
    return m_bRunning;
}

void CTcpChannelState::SetStopRequest(bool bStop)
{
    {
        std::lock_guard guard(m_Lock);
        // The flag is set before the wake-up is written, so a worker woken by it finds the
        // request.
        m_bStopRequest = bStop;
    }
    if (bStop)
        Wake();
}

bool CTcpChannelState::IsStopRequested()
{
    std::lock_guard guard(m_Lock);
    return m_bStopRequest;
}

void CTcpChannelState::SetTracePath(const char* pszPath)
{
    std::lock_guard guard(m_Lock);
    StoreText(m_szTracePath, sizeof m_szTracePath, pszPath && std::strlen(pszPath) > 1 ? pszPath : nullptr);
}

std::string CTcpChannelState::GetTracePath()
{
    std::lock_guard guard(m_Lock);
    // The returned string is built before the guard is released, so it is a complete copy.
    return m_szTracePath;
}

void CTcpChannelState::SetHostName(int nIndex, const char* pszName)
{
    std::lock_guard guard(m_Lock);
    StoreText(m_szHostNames[ValidIndex(nIndex)], kHostNameSize, pszName);
}

std::string CTcpChannelState::GetHostName(int nIndex)
{
    std::lock_guard guard(m_Lock);
    return m_szHostNames[ValidIndex(nIndex)];
}

void CTcpChannelState::CopyHostName(int nIndex, char* pBuffer, int nLength)
{
    std::lock_guard guard(m_Lock);
    // A length below 1 is passed as 0, since casting -1 would give a huge unsigned size.
    CopyTruncated(pBuffer, nLength < 1 ? 0 : static_cast<std::size_t>(nLength), m_szHostNames[ValidIndex(nIndex)]);
}

void CTcpChannelState::SetSendSlot(const char* pszText)
{
    {
        std::lock_guard guard(m_Lock);
        m_SendSlot.Store(pszText ? pszText : "");
        ++m_nSendChange;
    }
    Wake();
}

// No wake-up follows, as an emptied slot gives the worker nothing to send.
void CTcpChannelState::ClearSendSlot()
{
    std::lock_guard guard(m_Lock);
    m_SendSlot.Clear();
    ++m_nSendChange;
}

void CTcpChannelState::CopySendSlot(char* pBuffer, int nLength, bool bClear)
{
    if (!pBuffer || nLength < 1)
        return;
    std::lock_guard guard(m_Lock);
    CopyTruncated(pBuffer, static_cast<std::size_t>(nLength), m_SendSlot.Text());
    if (bClear)
    {
        m_SendSlot.Clear();
        ++m_nSendChange;
    }
}

// Text and number are read under one lock and so belong together; pass the number to
// ClearSendSlotIfUnchanged after sending.
std::string CTcpChannelState::CopySendSlot(unsigned& nChange)
{
    std::lock_guard guard(m_Lock);
    nChange = m_nSendChange;
    return m_SendSlot.Text();
}

// Suppose message A was copied with number 5 and the caller stores B while A is being sent. The
// number is then 6, so clearing with 5 leaves B in the slot; without the test B would be lost.
// Storing the same text again also counts up, so a repeated message is kept too.
void CTcpChannelState::ClearSendSlotIfUnchanged(unsigned nChange)
{
    std::lock_guard guard(m_Lock);
    if (m_nSendChange == nChange)
    {
        m_SendSlot.Clear();
        ++m_nSendChange;
    }
}

// Replaces a line that has not been taken yet, unlike StoreReceiveSlotIfEmpty.
void CTcpChannelState::SetReceiveSlot(std::string_view line)
{
    std::lock_guard guard(m_Lock);
    m_ReceiveSlot.Store(line);
}

bool CTcpChannelState::StoreReceiveSlotIfEmpty(std::string_view line)
{
    std::lock_guard guard(m_Lock);
    if (!m_ReceiveSlot.IsEmpty())
        return false;
    // Test and store share one lock, so no other store can slip in between. An empty line reports
    // true but leaves the slot looking empty.
    m_ReceiveSlot.Store(line);
    return true;
}

void CTcpChannelState::CopyReceiveSlot(char* pBuffer, int nLength, bool bClear)
{
    if (!pBuffer || nLength < 1)
        return;
    {
        std::lock_guard guard(m_Lock);
        CopyTruncated(pBuffer, static_cast<std::size_t>(nLength), m_ReceiveSlot.Text());
        // A line that was only read still fills the slot, so the worker need not be woken.
        if (!bClear)
            return;
        // The whole line goes, including any part that did not fit into the caller's buffer.
        m_ReceiveSlot.Clear();
    }
    Wake();
}

void CTcpChannelState::ClearReceiveSlot()
{
    {
        std::lock_guard guard(m_Lock);
        m_ReceiveSlot.Clear();
    }
    Wake();
}

void CTcpChannelState::Wake()
{
    if (m_nWakeWrite < 0)
        return;
    const char c = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    [[maybe_unused]] ssize_t n = ::write(m_nWakeWrite, &c, 1);
}
