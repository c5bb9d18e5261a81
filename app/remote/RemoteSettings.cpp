/*
 * Fills the link's settings from the registry key the caller passes in, each value falling back to
 * its own default.
 */
#include "app/remote/RemoteSettings.h"

#include "foundation/RegWrap.h"

void CRemoteSettings::Read(CRegWrap& reg)
{
    reg.ReadDWORD("TCPIPEnabled", &m_dwEnabled, 1);
    reg.ReadString("TCPIPID", m_strID, 376u);
    reg.ReadDWORD("EnableTCPIPDbgFile", &m_dwDebugFile, 0);
    reg.ReadDWORD("TCPIPPort", &m_dwPort, 2000);
    reg.ReadString("TCPIPServer", m_strServer, 377u);
}
