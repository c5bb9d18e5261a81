/*
 * Passes USB transfers straight to the emulated instrument in the same process, once reachability,
 * endpoint, length and timeout have been checked.
 */
#include "emulator/EmulatedUsbPort.h"

bool CEmulatedUsbPort::Open()
{
    m_bOpen = !m_pDevice->HasFault(CEmulatedInstrument::kUnplugged);
    return m_bOpen;
}

bool CEmulatedUsbPort::BulkWrite(BYTE byEndpoint, const BYTE* pData, int nLength, int& nTransferred,
                                 unsigned nTimeoutMs)
{
    nTransferred = 0;
    if (!Reachable() || byEndpoint != kPipeOut || nLength < 0 || nTimeoutMs == 0)
        return false;
    // Complete commands run inside this call, so their answers are already queued when the write
    // returns.
    m_pDevice->ReceiveOut(pData, nLength);
    nTransferred = nLength;
    return true;
}

bool CEmulatedUsbPort::BulkRead(BYTE byEndpoint, BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs)
{
    nTransferred = 0;
    if (!Reachable() || byEndpoint != kPipeIn || nLength <= 0 || nTimeoutMs == 0)
        return false;
    return m_pDevice->DeliverIn(pData, nLength, nTransferred);
}

void CEmulatedUsbPort::Flush(BYTE byEndpoint)
{
    if (!Reachable())
        return;
    // Answers held back as late are kept elsewhere and survive this flush.
    if (byEndpoint == kPipeIn)
        m_pDevice->FlushIn();
    else if (byEndpoint == kPipeOut)
        m_pDevice->FlushOut();
}
