/*
 * Wraps the Wirebridge calls in string-based methods and logs the start and the traffic. The name
 * in m_strDebugFile is the only state: while it is empty, WriteDebug returns at once, so the other
 * methods call it without a check. Text comes back from the library through zero-filled local
 * buffers.
 */
#include "app/remote/OrvinSocket.h"

#include "foundation/Numbers.h"
#include "foundation/OrvinDebugTextFile.h"
#include "wirebridge/Wirebridge.h"

#include <cstring>

COrvinSocket::~COrvinSocket()
{
    // The closing line has to go out before the name is cleared, since WriteDebug needs the name.
    if (!m_strDebugFile.empty())
        WriteDebug(nullptr, "Debug File Closed");
    m_strDebugFile.clear();
}

void COrvinSocket::EnableDebugFile(const char* name, BOOL on)
{
    if (on && name != nullptr && *name != '\0')
    {
        m_strDebugFile = name;
        WriteDebug(nullptr, "EnableDebugFile() :");
        return;
    }
    if (!m_strDebugFile.empty())
        WriteDebug(nullptr, "Debug File Closed");
    m_strDebugFile.clear();
}

void COrvinSocket::WriteDebug(const char* prefix, const char* text) const
{
    if (m_strDebugFile.empty())
        return;
    COrvinDebugTextFile file;
    file.SetFilePath(m_strDebugFile.c_str());
    file.m_nVerbosity = 1;
    std::string line = prefix != nullptr ? prefix : "";
    line += text != nullptr ? text : "";
    file.WriteLine(line.c_str(), 1);
}

int COrvinSocket::StartClient(int port, const char* server)
{
    // Only the low 16 bits count: 65616 would become port 80. Callers check the range first.
    const int nPort = port & 0xFFFF;
    const int nResult = WirebridgeStartClient(nPort, server, nullptr);
    char szReport[kBufferSize] = {};
    WirebridgeErrorCodeToString(nResult, szReport, sizeof szReport);
    const std::string text = zant::Format("TCPIP StartClient\n\tPort\t= %i\n\tServer\t= %s\n\tReports - %s", nPort,
                                          server != nullptr ? server : "", szReport);
    WriteDebug(nullptr, text.c_str());
    return nResult;
}

BOOL COrvinSocket::ShutdownThread(BOOL wait)
{
    return WirebridgeShutdownThread(wait);
}

void COrvinSocket::SendString(const char* text)
{
    WriteDebug("Txd Str :", text);
    WirebridgeSendMsg(text);
}

std::string COrvinSocket::ReceiveString(BOOL clear, bool* bTooLong)
{
    char szLine[kSlotSize] = {};
    WirebridgeGetMsg(szLine, sizeof szLine, clear);
    std::string line(szLine);
    // 249 chars still fit, 250 are too long. The whole line is returned either way, and the caller
    // decides what to do with it.
    if (bTooLong != nullptr)
        *bTooLong = line.size() > static_cast<std::size_t>(kBufferSize - 1);
    // A poll that finds nothing leaves no trace in the log.
    if (!line.empty())
        WriteDebug("Rxd Str :", line.c_str());
    return line;
}

std::string COrvinSocket::GetSocketStateAsString()
{
    char szState[kBufferSize] = {};
    WirebridgeGetTCPIPSocketStateAsString(szState, sizeof szState);
    return szState;
}
