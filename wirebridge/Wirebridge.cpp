// The exported C functions of libWirebridge.so, each working on the library's one channel.
#include "wirebridge/Wirebridge.h"

#include "wirebridge/ChannelErrors.h"
#include "wirebridge/TcpChannel.h"

namespace
{

// The library's own version, major.minor.
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;

// One object serves the whole process. It is built when the library is loaded, and its destructor
// may wait up to kShutdownWaitMs for a worker that is still running.
CTcpChannel g_Channel;

} // namespace

// C linkage keeps the exported names unmangled, so they can be looked up by their plain names.
extern "C"
{

    double WirebridgeGetVersionInfo(void)
    {
        // The minor number counts hundredths: 1 and 5 would give 1.05. It has to stay below 100,
        // or it would run into the major number.
        return kVersionMajor + 0.01 * kVersionMinor;
    }

    int WirebridgeStartServer(int port, const char* tracePath)
    {
        return g_Channel.StartServer(port, tracePath);
    }

    int WirebridgeStartClient(int port, const char* serverName, const char* tracePath)
    {
        return g_Channel.StartClient(port, serverName, tracePath);
    }

    int WirebridgeShutdownThread(int wait)
    {
        // Flags cross the C interface as int, and any non-zero value counts as true.
        return g_Channel.ShutdownThread(wait != 0);
    }

    int WirebridgeSendMsg(const char* message)
    {
        return g_Channel.SendMsg(message);
    }

    void WirebridgeClearSendMsgQueue(void)
    {
        g_Channel.m_State.ClearSendSlot();
    }

    void WirebridgeGetMsgFromSendQueue(char* buffer, int length, int clear)
    {
        // Shows a message still in the send slot. Clearing withdraws it from the slot, but a copy
        // the worker has already made may still go out.
        g_Channel.m_State.CopySendSlot(buffer, length, clear != 0);
    }

    int WirebridgeGetMsg(char* buffer, int length, int clear)
    {
        return g_Channel.GetMsg(buffer, length, clear != 0);
    }

    void WirebridgeClearGetMsgQueue(void)
    {
        g_Channel.m_State.ClearReceiveSlot();
    }

    char* WirebridgeGetClientname(char* buffer, int length)
    {
        return g_Channel.GetClientName(buffer, length);
    }

    char* WirebridgeGetServername(char* buffer, int length)
    {
        return g_Channel.GetServerName(buffer, length);
    }

    int WirebridgeGetTCPIPSocketState(void)
    {
        return g_Channel.GetSocketState();
    }

    void WirebridgeGetTCPIPSocketStateAsString(char* buffer, int length)
    {
        g_Channel.GetSocketStateText(buffer, length);
    }

    void WirebridgeResetErrors(void)
    {
        g_Channel.ResetErrors();
    }

    int WirebridgeGetErrorStringAndReset(char* buffer, int length)
    {
        // The text has to be built before the reset, which wipes the codes it comes from. The
        // reset also happens when the buffer is null and nothing was copied.
        const int nResult = g_Channel.GetErrorString(buffer, length);
        g_Channel.ResetErrors();
        return nResult;
    }

    int WirebridgeErrorCodeToString(int code, char* buffer, unsigned length)
    {
        bool bKnown = false;
        const std::string text = ErrorCodeToText(code, &bKnown);
        // A 0 means that the copy failed or that the code is unknown. In the second case the
        // buffer still receives the text that ErrorCodeToText gave.
        if (!CopyTruncated(buffer, length, text.c_str()))
            return 0;
        return bKnown ? 1 : 0;
    }

} // extern "C"
