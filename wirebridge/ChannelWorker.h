#pragma once
// The worker thread of the channel: the server and client procedures, the conversation that
// moves lines between the connection and the two slots, and the socket steps they share.
//
// Every wait of the worker lasts at most one tick (50 ms) and also ends when the caller stores
// a message, takes a received line or asks the worker to stop, so a line goes out and a reply
// comes in as soon as they exist. Only a name look-up cannot be bounded.
#include <cstdint>
#include <netinet/in.h>
#include <string>

class CTcpChannelState;
class CChannelTraceLog;

// The worker's recorded codes for the current connection, published together when it ends.
struct SWorkerCodes
{
    int nWsa = 0;
    int nLocal = 0;

    bool Any() const { return nWsa != 0 || nLocal != 0; }
    void Clear() { nWsa = nLocal = 0; }
    // Records the thread's last socket error (from errno) and the local code.
    void Record(int nLocalCode);
};

inline constexpr int kTickMs = 50;

// The thread procedures; each takes the shared state and gives 0.
int ServerThreadProc(CTcpChannelState* pState);
int ClientThreadProc(CTcpChannelState* pState);

bool StartupAndCreateSocket(int& nSocket, SWorkerCodes& codes);
bool StartupBindListen(int& nSocket, std::uint16_t nPort, SWorkerCodes& codes);
bool MakeNonBlocking(int nSocket, SWorkerCodes& codes);
// A dotted IPv4 address is used as such; anything else is looked up by name (IPv4).
bool ResolveHost(const std::string& name, in_addr& address, SWorkerCodes& codes);
// The host name of an accepted client, or its dotted address when the name is not known.
std::string GetPeerHostName(int nSocket);
// Connects the non-blocking socket (a new one after each failed attempt) until connected or
// the stop request is seen (bFailure set).
bool ConnectToServer(int& nSocket, CTcpChannelState& state, bool& bFailure, const in_addr& address, std::uint16_t nPort,
                     SWorkerCodes& codes, CChannelTraceLog& log);
// Carries lines until the connection ends or a stop is requested; true when anything was
// received.
bool RunConversation(int nSocket, CTcpChannelState& state, bool& bFailure, SWorkerCodes& codes, CChannelTraceLog& log);
bool CloseSocketGracefully(int& nSocket, SWorkerCodes& codes);
bool CleanupWinsock(SWorkerCodes& codes);
bool CloseAndCleanup(int& nSocket, SWorkerCodes& codes);
