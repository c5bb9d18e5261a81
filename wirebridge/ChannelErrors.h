#pragma once
// Codes and texts of the channel: the socket states, the library's own error codes, the socket
// error codes (numbered as the remote side's socket layer numbers them, so texts and trace logs
// read the same on every station) and the calling thread's last socket error.
#include <cstddef>
#include <string>

// TCPIPSocketState
enum : int
{
    kStateNoThread = 0,
    kStateNoSocket = 1,
    kStateClientLooking = 5,
    kStateClientConnected = 6,
    kStateServerListening = 10,
    kStateServerWithClient = 11,
};

// ChannelErrorCode
enum : int
{
    kErrNone = 0,
    kErrTooManyChars = 2,
    kErrHostNameAddress = 3,
    kErrNameAddress = 4,
    kErrThreadExists = 5,
    kErrThreadNotRunning = 6,
    kErrRecv = 7,
    kErrCleanup = 8,
    kErrCloseSocket = 9,
    kErrBind = 10,
    kErrListen = 11,
    kErrStartup = 12,
    kErrSocket = 13,
    kErrSend = 14,
    kErrConnect = 15,
    kErrNonBlocking = 16,
    kErrPeerClosed = 17,
};

// Socket error codes that the worker produces itself.
enum : int
{
    kWsaInterrupted = 10004,
    kWsaInvalidArgument = 10022,
    kWsaWouldBlock = 10035,
    kWsaNotSocket = 10038,
    kWsaHostNotFound = 11001,
    kWsaTryAgain = 11002,
    kWsaNoRecovery = 11003,
};

// Text of a code of either table. Gives nullptr for an unknown code.
const char* KnownErrorText(int nCode);
// ErrorCodeToText: the text of a code of either table, or "Unknown error :(%d)"; bKnown tells which.
std::string ErrorCodeToText(int nCode, bool* pbKnown = nullptr);
// Text of a TCPIPSocketState.
const char* SocketStateText(int nState);

// The copy-out rule of every function that fills a caller's buffer: all length bytes set to 0,
// then at most length - 1 chars of the text. A NULL buffer or a length below 1 is left alone
// (false).
bool CopyTruncated(char* pBuffer, std::size_t nLength, const char* pszText);

// The socket error code for an errno value (EAGAIN -> 10035, ECONNRESET -> 10054, ...).
int WsaErrorFromErrno(int nErrno);
// The socket error code for a failed name look-up's getaddrinfo result.
int WsaErrorFromLookup(int nGaiResult, int nErrno);

// The calling thread's last socket error, as the worker's steps and the trace log see it.
int GetLastWsaError();
void SetLastWsaError(int nCode);
// Sets the calling thread's last socket error from errno and gives it.
int RecordErrno();
