/*
 * Turns error numbers and socket states into texts, and errno values or name look-up results into
 * one numbering of socket errors. The texts come from linear searches through constant tables, so
 * the pointers handed out stay valid for the whole run and need no release. RecordErrno translates
 * the cause of a failed system call and keeps it per thread, where GetLastWsaError finds it again.
 * CopyTruncated stands apart as the common way to fill a caller's buffer.
 */
#include "wirebridge/ChannelErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>

namespace
{

struct SCodeText
{
    int nCode;
    const char* pszText;
};

// The library's own codes stay below 10000 and the socket codes lie above it, so both share one
// table without clashing. A code without a row, such as 6 or 11002, reads as unknown in
// ErrorCodeToText.
constexpr SCodeText kCodeTexts[] = {
    {0, "No Error"},
    {2, "Failed ReceiveN () - too many chars"},
    {3, "Failed get host name/address"},
    {4, "Failed get name/address"},
    {5, "Failed to start tcpip Server/Client, as thread already exists"},
    {7, "Failed Recv ()"},
    {8, "Failed WSACleanup()"},
    {9, "Failed closesocket()"},
    {10, "Failed bind()"},
    {11, "Failed listen()"},
    {12, "Failed WSAStartup()"},
    {13, "Failed socket()"},
    {14, "Failed Send ()"},
    {15, "Failed connect()"},
    {16, "Failed to make socket non-blocking"},
    {17, "Received Request-to-Close"},
    {10014, "Bad address."},
    {10022, "Invalid argument, Hostname/port is unreachable."},
    {10035, "Non-blocked socket, would block/ Resource temporarily unavailable"},
    {10036, "Operation now in progress.(Blocking operation outstanding?)"},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required"},
    {10040, "Message too long."},
    {10042, "Bad protocol option/Protocol not supported"},
    {10043, "Bad protocol option/Protocol not supported"},
    {10045, "Operation not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by remote side."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected."},
    {10058, "Cannot send after socket shutdown"},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10064, "Host is down."},
    {10065, "No route to Host"},
    {10067, "Too many processes"},
    {10091, "Network subsystem unavailable"},
    {10092, "Wrong Winsock DLL version"},
    {10093, "WSA not initialised"},
    {11001, "Host not found."},
};

constexpr SCodeText kStateTexts[] = {
    {kStateNoThread, "Thread not started"},
    {kStateNoSocket, "No TCPIP Socket"},
    {kStateClientLooking, "Client looking for Server"},
    {kStateClientConnected, "Client connected to Server"},
    {kStateServerListening, "Server started (no clients)"},
    {kStateServerWithClient, "Server with Client"},
};

// Several errno values may share one code, as ECONNRESET and EPIPE both give 10054, so the mapping
// cannot be turned back into errno.
struct SErrnoCode
{
    int nErrno;
    int nWsa;
};

// The one mapping from the host's errno values to socket error codes.
constexpr SErrnoCode kErrnoCodes[] = {
    {EINTR, 10004},           {EBADF, 10009},         {EACCES, 10013},       {EFAULT, 10014},
    {EINVAL, 10022},          {EMFILE, 10024},        {ENFILE, 10024},       {EAGAIN, 10035},
    {EINPROGRESS, 10036},     {EALREADY, 10037},      {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},   {EPIPE, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},        {EISCONN, 10056},      {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},       {ETIMEDOUT, 10060},     {ECONNREFUSED, 10061}, {ELOOP, 10062},
    {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},     {EHOSTUNREACH, 10065}, {EPROTO, 10053},
};

// Each thread has its own value, so an error set in the worker does not show through
// GetLastWsaError in the caller's thread.
thread_local int t_nLastWsaError = 0;

} // namespace

const char* KnownErrorText(int nCode)
{
    for (const auto& e : kCodeTexts)
        if (e.nCode == nCode)
            return e.pszText;
    return nullptr;
}

std::string ErrorCodeToText(int nCode, bool* pbKnown)
{
    const char* pszText = KnownErrorText(nCode);
    if (pbKnown)
        *pbKnown = pszText != nullptr;
    if (pszText)
        return pszText;
    char szText[64];
    std::snprintf(szText, sizeof szText, "Unknown error :(%d)", nCode);
    return szText;
}

const char* SocketStateText(int nState)
{
    for (const auto& e : kStateTexts)
        if (e.nCode == nState)
            return e.pszText;
    // An unknown state gives an empty string and not nullptr, so the result can be used as text
    // without a check.
    return "";
}

bool CopyTruncated(char* pBuffer, std::size_t nLength, const char* pszText)
{
    if (!pBuffer || nLength < 1)
        return false;
    std::memset(pBuffer, 0, nLength);
    // strnlen looks at no more than nLength - 1 chars and the last byte keeps its 0: with nLength
    // 5, Socket becomes Sock. A cut text still counts as success, and a null text leaves the
    // buffer all zero.
    if (pszText)
        std::memcpy(pBuffer, pszText, strnlen(pszText, nLength - 1));
    return true;
}

// An errno of 0 has no row in the table and comes out as 10000, not as 0, so this is meant for use
// after a failure.
int WsaErrorFromErrno(int nErrno)
{
    // EWOULDBLOCK may differ from EAGAIN on some systems, and only EAGAIN has a row in the table.
    if (nErrno == EWOULDBLOCK)
        return 10035;
    for (const auto& e : kErrnoCodes)
        if (e.nErrno == nErrno)
            return e.nWsa;
    // Socket codes are numbered from 10000 in the order of the classic errno values; an errno
    // without an entry above keeps that numbering, so it reads as an unknown socket error.
    return 10000 + nErrno;
}

int WsaErrorFromLookup(int nGaiResult, int nErrno)
{
    switch (nGaiResult)
    {
    case 0:
        return 0;
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return kWsaHostNotFound;
    case EAI_AGAIN:
        return kWsaTryAgain;
    // Only this result leaves its cause in errno. A 0 there names no cause, and WsaErrorFromErrno
    // would turn it into 10000.
    case EAI_SYSTEM:
        return nErrno ? WsaErrorFromErrno(nErrno) : kWsaNoRecovery;
    case EAI_MEMORY:
        return 10055;
    default:
        return kWsaNoRecovery;
    }
}

int GetLastWsaError()
{
    return t_nLastWsaError;
}

void SetLastWsaError(int nCode)
{
    t_nLastWsaError = nCode;
}

int RecordErrno()
{
    // Has to follow the failing call directly, since another library call in between may change
    // errno.
    t_nLastWsaError = WsaErrorFromErrno(errno);
    return t_nLastWsaError;
}
