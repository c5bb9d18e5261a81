/*
 * Runs the channel's socket work as a client or a server thread, with one connection at a time.
 * Each round makes a connection, lets RunConversation move lines between the socket and the two
 * slots of the shared CTcpChannelState, then closes it and publishes the codes. The waits go
 * through WaitForSocket with the state's wake descriptor and are followed by a check for a stop
 * request. A failed step leaves its mark in SWorkerCodes and the thread's last socket error, and
 * MakeNonBlocking and ReceiveLine refuse to work while either is set, so each round begins by
 * clearing both.
 */
#include "wirebridge/ChannelWorker.h"

#include "wirebridge/ChannelErrors.h"
#include "wirebridge/ChannelTraceLog.h"
#include "wirebridge/LineFramer.h"
#include "wirebridge/ReconnectPause.h"
#include "wirebridge/SocketWait.h"
#include "wirebridge/TcpChannelState.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Closing drains what the peer has already sent, but never more than this, so a peer that
// keeps sending cannot hold the worker in its close.
constexpr int kMaxDrainReads = 1000;
constexpr std::size_t kDrainChunk = 50;
constexpr int kMaxEmptyCount = 64;  // far past the longest pause; the count never overflows

bool IsWouldBlock(int nErrno)
{
    return nErrno == EAGAIN || nErrno == EWOULDBLOCK;
}

// A failed receive or send: would-block is no error (nothing moved this tick), anything else
// is recorded with the step's code.
void RecordTransferFailure(SWorkerCodes& codes, int nLocalCode)
{
    // errno must still be that of the failed recv or send, so nothing may be called in between.
    if (IsWouldBlock(errno))
    {
        codes.Clear();
        SetLastWsaError(0);
        return;
    }
    codes.Record(nLocalCode);
}

// Entries are forced unless the caller says otherwise, so they are written while the log is open
// even when no code is set.
void Trace(CChannelTraceLog& log, std::string_view fixed, std::string_view variable, int nSocket, bool bFailure,
           const SWorkerCodes& codes, bool bForce = true)
{
    TraceText(log, fixed, variable, nSocket, bFailure, codes.nWsa, codes.nLocal, bForce);
}

std::string LocalHostName(SWorkerCodes& codes, bool& bFailure)
{
    char szName[CTcpChannelState::kHostNameSize] = {};
    // One byte less than the buffer is offered, so the last 0 stays and a cut name is still
    // terminated.
    if (::gethostname(szName, sizeof szName - 1) != 0)
    {
        codes.nWsa = RecordErrno();
        bFailure = true;
        return {};
    }
    return szName;
}

// Start of either procedure: running, state 1, the trace log opened when one is asked for.
// Gives the failure flag (set when a stop is already requested).
bool StartWorker(CTcpChannelState& state, CChannelTraceLog& log, const char* pszHeader)
{
    SetLastWsaError(0);
    state.SetErrors(0, 0);
    state.SetRunning(true);
    state.SetSocketState(kStateNoSocket);
    const std::string path = state.GetTracePath();
    if (path.size() > 1)
        log.Open(path, pszHeader, false, true);
    return state.IsStopRequested();
}

void EndWorker(CTcpChannelState& state, CChannelTraceLog& log)
{
    log.Close();
    state.SetSocketState(kStateNoThread);
    // Comes last: whoever sees the worker as not running finds the log closed and the state reset,
    // and neither procedure touches the state object after this.
    state.SetRunning(false);
}

// After a connection: both slots emptied, the codes of the connection published.
void EndConnection(int& nSocket, CTcpChannelState& state, SWorkerCodes& codes, CChannelTraceLog& log, bool bFailure)
{
    // Sets nSocket to -1 and may add a code, which is why both procedures call SetErrors only
    // after EndConnection. Emptying the slots keeps a message meant for this connection from going
    // out on the next.
    CloseSocketGracefully(nSocket, codes);
    state.SetSocketState(kStateNoSocket);
    state.ClearReceiveSlot();
    state.ClearSendSlot();
    Trace(log, "(c) Client socket closed", "", nSocket, bFailure, codes);
}

// One receive into the framer; records 7 on failure or overflow, 17 when the peer has closed.
// True when bytes arrived.
bool ReceiveLine(int nSocket, CLineFramer& framer, SWorkerCodes& codes)
{
    if (nSocket < 0 || codes.Any() || GetLastWsaError() != 0)
    {
        if (codes.nLocal == 0)
            codes.nLocal = kErrRecv;
        return false;
    }
    char buffer[CLineFramer::kMaxLine + 1];
    const std::size_t nRoom = framer.FreeSpace();
    // A receive of 0 bytes would return 0, which the code below takes for the end of the stream.
    if (nRoom == 0)
        return false;
    const ssize_t n = ::recv(nSocket, buffer, nRoom, 0);
    if (n > 0)
    {
        if (!framer.Append(buffer, static_cast<std::size_t>(n)))
            codes.nLocal = kErrRecv;
        return true;
    }
    if (n == 0)
    {
        // An ended stream stays readable, so a readable socket at this point means that the peer
        // has closed.
        if (ProbeSocket(nSocket, 10).nReadable)
        {
            codes.nLocal = kErrPeerClosed;
        }
        else
        {
            if (codes.nWsa == 0)
                codes.nWsa = GetLastWsaError();
            codes.nLocal = kErrRecv;
        }
        return false;
    }
    RecordTransferFailure(codes, kErrRecv);
    return false;
}

// A line on its way out: the text and its line feed, and how much of it the peer has taken.
struct SOutgoingLine
{
    std::string strText;
    std::string strLine;
    std::size_t nSent = 0;
    // The change mark that belongs to the copied text. It is handed back after the send, so that
    // only the message really sent is cleared.
    unsigned nChange = 0;
    bool bActive = false;
};

// One send of the line in progress, or of the send slot's message when none is in progress.
// A partial send is finished on the next ticks before another line starts.
void SendLine(int nSocket, CTcpChannelState& state, SOutgoingLine& out, SWorkerCodes& codes, CChannelTraceLog& log)
{
    if (!out.bActive)
    {
        out.strText = state.CopySendSlot(out.nChange);
        // An empty text means nothing to send, so an empty message never goes out as a bare line
        // feed.
        if (out.strText.empty())
            return;
        out.strLine = out.strText + '\n';
        out.nSent = 0;
        out.bActive = true;
    }
    // MSG_NOSIGNAL makes a send on a broken connection return an error instead of raising SIGPIPE,
    // which by default ends the process. nSent marks where the last send stopped: HELLO makes 6
    // bytes with its line feed, and if 4 are taken, a later tick sends the 2 from offset 4.
    const ssize_t n =
        ::send(nSocket, out.strLine.data() + out.nSent, out.strLine.size() - out.nSent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0)
    {
        out.nSent += static_cast<std::size_t>(n);
        if (out.nSent < out.strLine.size())
            return;
        out.bActive = false;
        // A message that the caller stored while this one was on its way stays in the slot for the
        // next tick.
        state.ClearSendSlotIfUnchanged(out.nChange);
        Trace(log, "SEND: ", out.strText, nSocket, false, codes);
        return;
    }
    RecordTransferFailure(codes, kErrSend);
}

} // namespace

void SWorkerCodes::Record(int nLocalCode)
{
    // Reads errno, so Record has to be the first call after the failure. It sets the thread's last
    // socket error too.
    nWsa = RecordErrno();
    nLocal = nLocalCode;
}

bool StartupAndCreateSocket(int& nSocket, SWorkerCodes& codes)
{
    nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
    {
        codes.Record(kErrSocket);
        return false;
    }
    return true;
}

// After a failed bind or listen the socket stays open in nSocket, and the caller has to close it.
bool StartupBindListen(int& nSocket, std::uint16_t nPort, SWorkerCodes& codes)
{
    if (!StartupAndCreateSocket(nSocket, codes))
        return false;
    // A port whose last connection is still in its closing wait can be listened on again.
    const int nOn = 1;
    ::setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(nPort);
    if (::bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        codes.Record(kErrBind);
        return false;
    }
    if (::listen(nSocket, 1) != 0)
    {
        codes.Record(kErrListen);
        return false;
    }
    return true;
}

bool MakeNonBlocking(int nSocket, SWorkerCodes& codes)
{
    // A failure recorded earlier is left as it is: the result is false, with no new code.
    if (nSocket < 0 || codes.Any() || GetLastWsaError() != 0)
        return false;
    const int nFlags = ::fcntl(nSocket, F_GETFL);
    if (nFlags < 0 || ::fcntl(nSocket, F_SETFL, nFlags | O_NONBLOCK) != 0)
    {
        codes.Record(kErrNonBlocking);
        return false;
    }
    return true;
}

bool ResolveHost(const std::string& name, in_addr& address, SWorkerCodes& codes)
{
    if (::inet_pton(AF_INET, name.c_str(), &address) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pList = nullptr;
    // An empty name skips the look-up and ends as 11001, the code for a host that was not found.
    const int nResult = name.empty() ? EAI_NONAME : ::getaddrinfo(name.c_str(), nullptr, &hints, &pList);
    if (nResult != 0 || !pList)
    {
        SetLastWsaError(WsaErrorFromLookup(nResult ? nResult : EAI_NONAME, errno));
        codes.nWsa = GetLastWsaError();
        codes.nLocal = kErrNameAddress;
        if (pList)
            ::freeaddrinfo(pList);
        return false;
    }
    // Only the first address is used, copied out before the list is freed. The AF_INET hint is
    // what makes the cast to sockaddr_in valid.
    address = reinterpret_cast<const sockaddr_in*>(pList->ai_addr)->sin_addr;
    ::freeaddrinfo(pList);
    return true;
}

std::string GetPeerHostName(int nSocket)
{
    sockaddr_in peer{};
    socklen_t nLength = sizeof peer;
    if (::getpeername(nSocket, reinterpret_cast<sockaddr*>(&peer), &nLength) != 0)
        return {};
    char szName[NI_MAXHOST] = {};
    // NI_NAMEREQD makes the look-up fail for a peer without a name, which leads to the dotted
    // address below.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&peer), nLength, szName, sizeof szName, nullptr, 0,
                      NI_NAMEREQD) == 0)
        return szName;
    char szDotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, szDotted, sizeof szDotted);
    return szDotted;
}

// Gives true once connected, and false with bFailure set on a stop or when no usable socket can be
// made. An unreachable server alone does not end the loop, and its error is not kept in codes.
bool ConnectToServer(int& nSocket, CTcpChannelState& state, bool& bFailure, const in_addr& address, std::uint16_t nPort,
                     SWorkerCodes& codes, CChannelTraceLog& log)
{
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr = address;
    server.sin_port = htons(nPort);
    bool bFirst = true;
    while (!bFailure)
    {
        codes.Clear();
        SetLastWsaError(0);
        if (!bFirst)
        {
            // A server that cannot be reached is tried again after a tick.
            WaitForSocket(-1, 0, state.WakeDescriptor(), kTickMs);
            bFailure = state.IsStopRequested();
            if (bFailure)
                break;
        }
        bFirst = false;
        // The first attempt uses the caller's socket; later ones find -1 here and create their
        // own.
        if (nSocket < 0 && (!StartupAndCreateSocket(nSocket, codes) || !MakeNonBlocking(nSocket, codes)))
        {
            bFailure = true;
            break;
        }
        if (::connect(nSocket, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0)
            return true;
        if (errno == EINPROGRESS || errno == EALREADY || IsWouldBlock(errno))
        {
            // The attempt is complete when the socket is writable and shows no error.
            SetLastWsaError(0);
            for (;;)
            {
                const short nEvents = WaitForSocket(nSocket, POLLOUT, state.WakeDescriptor(), kTickMs);
                bFailure = state.IsStopRequested();
                if (bFailure)
                    return false;
                // No event means just a tick gone by, and the wait goes on until the attempt
                // succeeds, fails or is stopped.
                if (nEvents & (POLLOUT | POLLERR | POLLHUP))
                {
                    int nError = 0;
                    socklen_t nSize = sizeof nError;
                    // A refused connection also ends the wait, but with ECONNREFUSED in SO_ERROR,
                    // and leaves the inner loop for a new attempt.
                    if (::getsockopt(nSocket, SOL_SOCKET, SO_ERROR, &nError, &nSize) == 0 && nError == 0 &&
                        (nEvents & POLLOUT))
                        return true;
                    break;
                }
            }
        }
        // A failed attempt leaves the socket unusable; the next attempt takes a new one.
        ::close(nSocket);
        nSocket = -1;
        SetLastWsaError(0);
    }
    return false;
}

// Gives true when any bytes came, even without a full line; the client bases its reconnect pause
// on this.
bool RunConversation(int nSocket, CTcpChannelState& state, bool& bFailure, SWorkerCodes& codes, CChannelTraceLog& log)
{
    CLineFramer framer;
    SOutgoingLine out;
    bool bReceived = false;
    while (!bFailure)
    {
        Trace(log, "Conversation", "", nSocket, bFailure, codes, false);
        // While a complete line waits there is no recv, so the end of the stream is noticed here
        // only after that line was handed over.
        if (!framer.HasLine() && ReceiveLine(nSocket, framer, codes))
            bReceived = true;
        // The line leaves the framer only once the slot has taken it; while the slot is full,
        // later ticks try again.
        if (!codes.Any() && framer.HasLine() && state.StoreReceiveSlotIfEmpty(framer.PeekLine()))
        {
            // Has to come before DropLine, as it still reads the line from the framer.
            Trace(log, "RCV: ", framer.PeekLine(), nSocket, bFailure, codes);
            framer.DropLine();
        }
        if (!codes.Any())
            SendLine(nSocket, state, out, codes, log);
        if (codes.Any())
            break;
        // A line that waits for the caller holds back further receives; the caller's taking it
        // wakes the worker.
        short nEvents = 0;
        if (!framer.HasLine())
            nEvents |= POLLIN;
        // Asked for only while unsent bytes are left: an idle connection is normally writable, so
        // the wait would return at once and the loop would spin.
        if (out.bActive)
            nEvents |= POLLOUT;
        WaitForSocket(nSocket, nEvents, state.WakeDescriptor(), kTickMs);
        bFailure = state.IsStopRequested();
    }
    return bReceived;
}

// The result tells whether codes is free of a local code, also one from an earlier step: after the
// peer's close (17) it is false even if the closing itself went well.
bool CloseSocketGracefully(int& nSocket, SWorkerCodes& codes)
{
    if (nSocket < 0)
        return codes.nLocal == 0;
    // A connection that the peer has already ended is as closed as it gets: not an error.
    bool bOk = ::shutdown(nSocket, SHUT_WR) == 0 || errno == ENOTCONN;
    if (bOk)
    {
        char buffer[kDrainChunk];
        // Closing with unread data makes TCP reset the connection, which can cost the peer the
        // last lines sent to it. The loop ends early at the end of the stream, on an error or when
        // nothing more is waiting; otherwise it stops after 1000 reads of up to 50 bytes, 50000 in
        // all.
        for (int i = 0; i < kMaxDrainReads; ++i)
            if (::recv(nSocket, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
                break;
        bOk = ::shutdown(nSocket, SHUT_RDWR) == 0 || errno == ENOTCONN;
    }
    if (!bOk)
    {
        // fcntl may change errno, so the cause is kept and put back for RecordErrno.
        const int nErrno = errno;
        const int nFlags = ::fcntl(nSocket, F_GETFL);
        if (nFlags >= 0)
            ::fcntl(nSocket, F_SETFL, nFlags & ~O_NONBLOCK);
        errno = nErrno;
        // The first failure counts: 10054 and 7 from a receive are not replaced by what goes wrong
        // in the close.
        if (codes.nWsa == 0)
            codes.nWsa = RecordErrno();
        if (codes.nWsa != 0 && codes.nLocal == 0)
            codes.nLocal = kErrCloseSocket;
    }
    ::close(nSocket);
    nSocket = -1;
    return codes.nLocal == 0;
}

bool CleanupWinsock(SWorkerCodes& codes)
{
    // The sockets of this system need no start-up or release.
    return true;
}

bool CloseAndCleanup(int& nSocket, SWorkerCodes& codes)
{
    const bool bClosed = CloseSocketGracefully(nSocket, codes);
    // Kept as a step of its own, since joining both calls with && would skip this one after a
    // failed close.
    const bool bCleaned = CleanupWinsock(codes);
    return bClosed && bCleaned;
}

// A failure on the client's own side, such as no socket or an unresolved server name, ends the
// thread, while a lost connection only leads to the next round.
int ClientThreadProc(CTcpChannelState* pState)
{
    CTcpChannelState& state = *pState;
    CChannelTraceLog log;
    bool bFailure = StartWorker(state, log, "Client:");
    int nSocket = -1;
    SWorkerCodes codes;
    int nEmptyConnections = 0;  // connections in a row that ended before anything came
    while (!bFailure)
    {
        if (const int nPause = ReconnectPauseMs(nEmptyConnections); nPause > 0)
        {
            // The whole pause, whatever the caller does meanwhile; only a stop ends it early.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nPause);
            for (auto now = std::chrono::steady_clock::now(); !bFailure && now < end; now = std::chrono::steady_clock::now())
            {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
                // The cast drops fractions, so 0.4 ms left would give a wait of 0 and a busy loop;
                // adding 1 makes it 1 ms.
                WaitForSocket(-1, 0, state.WakeDescriptor(), static_cast<int>(std::min<long long>(left + 1, kTickMs)));
                bFailure = state.IsStopRequested();
            }
            if (bFailure)
                break;
        }
        codes.Clear();
        SetLastWsaError(0);
        if (!StartupAndCreateSocket(nSocket, codes))
            bFailure = true;
        Trace(log, "(c) client startup", "", nSocket, bFailure, codes);
        if (!bFailure)
        {
            const std::string name = LocalHostName(codes, bFailure);
            // Name 1 is the client's and name 0 the server's, in both procedures.
            if (!bFailure)
                state.SetHostName(1, name.c_str());
            Trace(log, "(c) client is %s ", name, nSocket, bFailure, codes);
        }
        in_addr address{};
        if (!bFailure)
        {
            const std::string server = state.GetHostName(0);
            if (!ResolveHost(server, address, codes))
                bFailure = true;
            Trace(log, "(c) found server is %s ", server, nSocket, bFailure, codes);
        }
        if (!bFailure && !MakeNonBlocking(nSocket, codes))
            bFailure = true;
        state.SetSocketState(kStateClientLooking);
        if (!bFailure && ConnectToServer(nSocket, state, bFailure, address, state.GetPort(), codes, log) && !bFailure)
        {
            Trace(log, "(c)  started conversation", "", nSocket, bFailure, codes);
            state.SetSocketState(kStateClientConnected);
            const bool bReceived = RunConversation(nSocket, state, bFailure, codes, log);
            // Two connections in a row without a byte make the count 2, and one that brings bytes
            // sets it back to 0.
            nEmptyConnections = bReceived ? 0 : std::min(nEmptyConnections + 1, kMaxEmptyCount);
        }
        // Runs after a failed attempt too, so nSocket is -1 again before the next round overwrites
        // it.
        EndConnection(nSocket, state, codes, log, bFailure);
        state.SetErrors(codes.nWsa, codes.nLocal);
    }
    CloseAndCleanup(nSocket, codes);
    Trace(log, "(c) Client thread closing", "", nSocket, bFailure, codes);
    EndWorker(state, log);
    return 0;
}

// The listening socket lives through all rounds, whereas nClient belongs to one. A stop or a
// failure on the server's own side ends the outer loop; a client that leaves just leads back to
// listening.
int ServerThreadProc(CTcpChannelState* pState)
{
    CTcpChannelState& state = *pState;
    CChannelTraceLog log;
    bool bFailure = StartWorker(state, log, "Server:");
    int nListen = -1;
    SWorkerCodes codes;
    if (!bFailure)
    {
        if (!StartupBindListen(nListen, state.GetPort(), codes))
            bFailure = true;
        Trace(log, "(s) StartupBindListen ", "", nListen, bFailure, codes);
    }
    if (!bFailure)
    {
        const std::string name = LocalHostName(codes, bFailure);
        if (!bFailure)
            state.SetHostName(0, name.c_str());
        Trace(log, "(s) server is ", name, nListen, bFailure, codes);
    }
    // On a blocking socket accept4 would hold the thread until a client comes, and a stop request
    // would go unnoticed.
    if (!bFailure && !MakeNonBlocking(nListen, codes))
        bFailure = true;
    // A server that cannot listen says why, so the caller is not left with a silent state 0.
    if (bFailure && codes.Any())
        state.SetErrors(codes.nWsa, codes.nLocal);
    while (!bFailure)
    {
        codes.Clear();
        SetLastWsaError(0);
        state.SetSocketState(kStateServerListening);
        state.SetHostName(1, "");
        Trace(log, "(s) looking to accept ", "", nListen, bFailure, codes);
        int nClient = -1;
        for (;;)
        {
            nClient = ::accept4(nListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (nClient < 0)
            {
                // A client that gave up before it was accepted does not end the server.
                if (IsWouldBlock(errno) || errno == ECONNABORTED || errno == EINTR || errno == EPROTO)
                {
                    codes.Clear();
                    SetLastWsaError(0);
                }
                else
                {
                    codes.Record(0);
                    bFailure = true;
                    break;
                }
                WaitForSocket(nListen, POLLIN, state.WakeDescriptor(), kTickMs);
            }
            // Checked before the client is looked at, so one accepted just as a stop comes in is
            // closed by EndConnection without a conversation.
            bFailure = state.IsStopRequested();
            if (bFailure)
                break;
            if (nClient >= 0)
            {
                const std::string name = GetPeerHostName(nClient);
                state.SetHostName(1, name.c_str());
                // On Linux an accepted socket does not take over O_NONBLOCK from the listening
                // one.
                if (!MakeNonBlocking(nClient, codes))
                    bFailure = true;
                state.SetSocketState(kStateServerWithClient);
                Trace(log, "(c) found client ", name, nClient, bFailure, codes);
                break;
            }
        }
        if (nClient >= 0 && !bFailure)
            RunConversation(nClient, state, bFailure, codes, log);
        // With nClient still -1, after a stop or a failed accept, there is no socket to close, but
        // the state and slots are reset all the same.
        EndConnection(nClient, state, codes, log, bFailure);
        Trace(log, "(s) server continues", "", nListen, bFailure, codes);
        state.SetErrors(codes.nWsa, codes.nLocal);
    }
    CloseAndCleanup(nListen, codes);
    Trace(log, "(s) Server socket closed", "", nListen, bFailure, codes);
    EndWorker(state, log);
    return 0;
}
