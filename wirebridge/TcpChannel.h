#pragma once
// The channel: the shared state and the worker thread, started as a server or a client and
// stopped on request. The library holds exactly one, on which every exported function works.
//
// The worker thread is guarded by the channel's lock like every shared field. It is joined
// only once it has returned; a worker that does not end within the bounded waits is kept, and
// a new start is refused (5) until it has ended.
#include "wirebridge/SocketBase.h"
#include "wirebridge/TcpChannelState.h"

#include <thread>

class CTcpChannel : public CSocketBase
{
public:
    using ThreadProc = int (*)(CTcpChannelState*);

    // How long a start waits for the worker to run, and a stop with wait for it to end.
    static constexpr int kStartWaitMs = 5000;
    static constexpr int kShutdownWaitMs = 3000;

    CTcpChannel();
    ~CTcpChannel() override;
    CTcpChannel(const CTcpChannel&) = delete;
    CTcpChannel& operator=(const CTcpChannel&) = delete;

    int StartServer(int nPort, const char* pszTracePath);
    int StartClient(int nPort, const char* pszServerName, const char* pszTracePath);
    int StartThread(ThreadProc pProc, int nPort, const char* pszServerName, const char* pszTracePath);
    // Non-zero once the worker has ended and been joined; 0 without wait, without a worker, or
    // when the worker has not ended within kShutdownWaitMs.
    int ShutdownThread(bool bWait);

    bool HasError();
    // 0 without a pending error; else 1, and "%s \n%s\n" of the two texts copied out.
    int GetErrorString(char* pBuffer, int nLength);
    void ResetErrors();
    int SendMsg(const char* pszMessage);
    int GetMsg(char* pBuffer, int nLength, bool bClear);
    int GetSocketState();
    char* GetClientName(char* pBuffer, int nLength);
    char* GetServerName(char* pBuffer, int nLength);
    void GetSocketStateText(char* pBuffer, int nLength);

    CTcpChannelState m_State;

private:
    // Takes the worker out of m_hThread once it has returned (false while it still runs).
    bool TakeEndedThread(std::thread& thread);

    std::thread m_hThread;
};
