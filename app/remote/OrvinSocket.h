#pragma once
// The program's binding to libWirebridge.so: starts the channel as a client of the
// controller's server, hands lines to it and takes lines from it, shows its state, and keeps
// the remote-control debug file, where every step of the link is written behind a time stamp.
#include "foundation/Types.h"

#include <string>

class COrvinSocket
{
public:
    // Size of every buffer the library copies a text into: a received line keeps at most
    // kBufferSize - 1 chars.
    static constexpr int kBufferSize = 250;
    // Size of the library's receive slot; a line is taken whole up to its size, so that a line
    // beyond kBufferSize - 1 chars is seen as too long instead of being served cut.
    static constexpr int kSlotSize = 2048;

    COrvinSocket() = default;
    virtual ~COrvinSocket(); // "Debug File Closed"
    COrvinSocket(const COrvinSocket&) = delete;
    COrvinSocket& operator=(const COrvinSocket&) = delete;

    // With on and a name, keeps the name and writes "EnableDebugFile() :"; otherwise writes
    // "Debug File Closed" (while a name is kept) and forgets the name.
    void EnableDebugFile(const char* name, BOOL on);
    // One line of the debug file: prefix (none when nullptr) and text. Nothing without a name.
    void WriteDebug(const char* prefix, const char* text) const;

    // Starts the library's worker as a client of server on port (16 bits) without a trace log,
    // writes the outcome to the debug file and returns the library's code (0 on success).
    int StartClient(int port, const char* server);
    // Ends the library's worker; with wait, returns once it has ended.
    static BOOL ShutdownThread(BOOL wait);
    // Stores text as the next line to send ("Txd Str :").
    void SendString(const char* text);
    // The received line (emptied in the library when clear is set), empty when none
    // ("Rxd Str :"). bTooLong tells whether the line was longer than kBufferSize - 1 chars.
    std::string ReceiveString(BOOL clear, bool* bTooLong = nullptr);
    // The library's text of the link's state ("Client connected to Server").
    static std::string GetSocketStateAsString();

    std::string m_strDebugFile; // name of the debug file; empty: no debug log
};
