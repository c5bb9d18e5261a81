#pragma once
// Everything that the caller's threads and the worker share. Each operation takes the one lock
// for its one step; the worker reaches the shared state only through these operations.
//
// A wake-up pipe lets the worker wait on its socket and on the caller at once: storing a
// message to send, emptying the receive slot and a stop request each signal it, so the worker
// acts at once instead of at its next tick.
#include "wirebridge/ChannelLock.h"
#include "wirebridge/MessageSlot.h"

#include <cstdint>
#include <string>
#include <string_view>

class CTcpChannel;

class CTcpChannelState
{
public:
    static constexpr int kHostNameSize = 256;
    static constexpr int kTracePathSize = 256;

    CTcpChannelState();
    virtual ~CTcpChannelState();
    CTcpChannelState(const CTcpChannelState&) = delete;
    CTcpChannelState& operator=(const CTcpChannelState&) = delete;

    // Both error codes, published and read together.
    void SetErrors(int nWsaError, int nLocalError);
    void GetErrors(int& nWsaError, int& nLocalError);
    bool HasError();

    void SetPort(std::uint16_t nPort);
    std::uint16_t GetPort();
    void SetSocketState(int nState);
    int GetSocketState();
    void SetRunning(bool bRunning);
    bool IsRunning();
    // Sets or clears the stop request; setting it wakes the worker.
    void SetStopRequest(bool bStop);
    bool IsStopRequested();
    // Stores the path cut to 255 chars; NULL or at most one char means no trace log.
    void SetTracePath(const char* pszPath);
    std::string GetTracePath();
    // Host name [0] (the server) or [1] (the client), at most 255 chars.
    void SetHostName(int nIndex, const char* pszName);
    std::string GetHostName(int nIndex);
    void CopyHostName(int nIndex, char* pBuffer, int nLength);

    // The send slot. Every store or clear counts up a change number, so the worker can tell
    // whether the message it has sent is still the one in the slot.
    void SetSendSlot(const char* pszText);
    void ClearSendSlot();
    void CopySendSlot(char* pBuffer, int nLength, bool bClear);
    std::string CopySendSlot(unsigned& nChange);
    // Empties the send slot unless it changed since the copy with nChange.
    void ClearSendSlotIfUnchanged(unsigned nChange);

    // The receive slot. Emptying it wakes the worker, which may hold the next line.
    void SetReceiveSlot(std::string_view line);
    // Stores the line only when the slot is empty; false when the caller has not yet taken the
    // previous one.
    bool StoreReceiveSlotIfEmpty(std::string_view line);
    void CopyReceiveSlot(char* pBuffer, int nLength, bool bClear);
    void ClearReceiveSlot();

    // The read end of the wake-up pipe (-1 when there is none), for the worker's waits.
    int WakeDescriptor() const { return m_nWakeRead; }

private:
    friend class CTcpChannel;
    void Wake();

    CChannelLock m_Lock;
    int m_nWsaError = 0;
    int m_nLocalError = 0;
    int m_nSocketState = 0;
    std::uint16_t m_nPort = 0;
    CMessageSlot m_ReceiveSlot;
    CMessageSlot m_SendSlot;
    char m_szTracePath[kTracePathSize] = {};
    char m_szHostNames[2][kHostNameSize] = {};
    bool m_bRunning = false;
    bool m_bStopRequest = false;
    // Kept for the controlling thread: the worker thread has returned and can be joined.
    bool m_bThreadEnded = false;
    unsigned m_nSendChange = 0;
    int m_nWakeRead = -1;
    int m_nWakeWrite = -1;
};
