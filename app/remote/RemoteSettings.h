#pragma once
// The settings of the remote-control link, read from the per-user settings key when the link
// starts; the settings sheet edits them.
#include "foundation/Types.h"

#include <string>

class CRegWrap;

class CRemoteSettings
{
public:
    // Reads every value, each with its default.
    void Read(CRegWrap& reg);

    DWORD m_dwEnabled = 1;   // "TCPIPEnabled": remote control on (non-zero)
    std::string m_strID;     // "TCPIPID": the station identifier (string 376 "ZANT_1")
    DWORD m_dwDebugFile = 0; // "EnableTCPIPDbgFile": write the remote-control debug file
    DWORD m_dwPort = 2000;   // "TCPIPPort": the controller's TCP port (16 bits used)
    std::string m_strServer; // "TCPIPServer": host name or dotted IPv4 address (string 377)
};
