#pragma once
// libWirebridge.so: one TCP/IP channel for lines of text between the station and a remote
// controller. One worker thread holds the connection as a server (one client after the
// other) or as a client (reconnecting whenever the connection ends). The caller never waits
// on the network: it stores a message in the send slot, polls the receive slot and reads the
// socket state and the last error as codes or texts.
//
// Every text is a NUL-terminated 8-bit string; every buffer is the caller's, and a text handed
// out is cut to the caller's length less one and NUL-terminated. Nothing allocated by the
// library crosses this boundary. Flags (wait, clear) and the BOOL results are 32-bit ints.

#ifdef __cplusplus
extern "C"
{
#endif

#if defined(__GNUC__)
#define WIREBRIDGE_API __attribute__((visibility("default")))
#else
#define WIREBRIDGE_API
#endif

    // Version of the library as major + 0.01 * minor (1.0).
    WIREBRIDGE_API double WirebridgeGetVersionInfo(void);
    // Starts the worker as a server on the port (all local IPv4 addresses). tracePath NULL or at
    // most one char long: no trace log. Gives 0, 5 (a worker is still alive) or 6 (no worker).
    WIREBRIDGE_API int WirebridgeStartServer(int port, const char* tracePath);
    // Starts the worker as a client of serverName (a host name or a dotted IPv4 address).
    WIREBRIDGE_API int WirebridgeStartClient(int port, const char* serverName, const char* tracePath);
    // Asks the worker to end; with wait it waits a few seconds for it and gives non-zero once it
    // has ended. Gives 0 without wait, when no worker was started, or when the worker is still busy.
    WIREBRIDGE_API int WirebridgeShutdownThread(int wait);
    // Stores the message (at most 2047 chars) as the next line to send. 1 when an error is pending.
    WIREBRIDGE_API int WirebridgeSendMsg(const char* message);
    WIREBRIDGE_API void WirebridgeClearSendMsgQueue(void);
    WIREBRIDGE_API void WirebridgeGetMsgFromSendQueue(char* buffer, int length, int clear);
    // Copies out the last received line (empty when none), emptying the slot when clear is set.
    // 1 when an error is pending.
    WIREBRIDGE_API int WirebridgeGetMsg(char* buffer, int length, int clear);
    WIREBRIDGE_API void WirebridgeClearGetMsgQueue(void);
    WIREBRIDGE_API char* WirebridgeGetClientname(char* buffer, int length);
    WIREBRIDGE_API char* WirebridgeGetServername(char* buffer, int length);
    // 0 no worker, 1 no connection, 5 client looking for its server, 6 client connected,
    // 10 server listening, 11 server with a client.
    WIREBRIDGE_API int WirebridgeGetTCPIPSocketState(void);
    WIREBRIDGE_API void WirebridgeGetTCPIPSocketStateAsString(char* buffer, int length);
    WIREBRIDGE_API void WirebridgeResetErrors(void);
    // 1 and "<socket error text> \n<channel error text>\n" when an error is pending (the buffer may
    // be NULL), else 0 and the buffer untouched; clears the errors in every case.
    WIREBRIDGE_API int WirebridgeGetErrorStringAndReset(char* buffer, int length);
    // Text of a socket error code or channel error code: 1 known, 0 unknown ("Unknown error :(%d)").
    WIREBRIDGE_API int WirebridgeErrorCodeToString(int code, char* buffer, unsigned length);

#ifdef __cplusplus
}

// The functions' numbers in the library's interface. Shared objects have no ordinals, so the
// table is kept here for the record and for callers that bind by number.
struct SWirebridgeExport
{
    int nOrdinal;
    const char* pszName;
};

inline constexpr SWirebridgeExport kWirebridgeExports[] = {
    {5, "WirebridgeGetVersionInfo"},
    {10, "WirebridgeStartServer"},
    {11, "WirebridgeStartClient"},
    {15, "WirebridgeShutdownThread"},
    {20, "WirebridgeSendMsg"},
    {21, "WirebridgeClearSendMsgQueue"},
    {22, "WirebridgeGetMsgFromSendQueue"},
    {30, "WirebridgeGetMsg"},
    {31, "WirebridgeClearGetMsgQueue"},
    {40, "WirebridgeGetClientname"},
    {41, "WirebridgeGetServername"},
    {42, "WirebridgeGetTCPIPSocketState"},
    {43, "WirebridgeGetTCPIPSocketStateAsString"},
    {44, "WirebridgeResetErrors"},
    {45, "WirebridgeGetErrorStringAndReset"},
    {46, "WirebridgeErrorCodeToString"},
};
#endif
