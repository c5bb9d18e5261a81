#pragma once
// The controller's end of the remote-control link: a TCP server on the loopback address that
// the station connects to as a client. It accepts one station at a time, sends command lines
// and reads reply lines. Every wait is bounded by a timeout; nothing here blocks for longer.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zant::e2e
{

class CControllerServer
{
public:
    CControllerServer() = default;
    ~CControllerServer();
    CControllerServer(const CControllerServer&) = delete;
    CControllerServer& operator=(const CControllerServer&) = delete;

    // Listens on 127.0.0.1 at port; 0 takes a free port. False with the reason in error.
    bool Listen(int port, std::string& error);
    int Port() const { return m_nPort; }
    bool IsListening() const { return m_nListen >= 0; }
    bool IsConnected() const { return m_nConnection >= 0; }

    // Waits for the station to connect. While it waits, stillWaiting is asked now and then; a
    // false answer (the station ended) gives up at once.
    bool Accept(std::chrono::milliseconds timeout, const std::function<bool()>& stillWaiting = {});

    // Ends the current connection (the station sees the server close it).
    void CloseConnection();
    // Stops listening; a station that tries to connect is refused until Listen again.
    void CloseListener();

    // Sends the bytes as they are. False when the connection is gone.
    bool SendRaw(const std::string& bytes);
    // Sends one command line, ended by a line feed.
    bool SendLine(const std::string& line) { return SendRaw(line + "\n"); }

    // The next received line without its line feed; nothing when none is complete within the
    // timeout or the connection ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

    // Whether the station closed its side (found by the last read).
    bool PeerClosed() const { return m_bPeerClosed; }

private:
    int m_nListen = -1;
    int m_nConnection = -1;
    int m_nPort = 0;
    bool m_bPeerClosed = false;
    std::string m_strPending; // received bytes after the last complete line
};

} // namespace zant::e2e
