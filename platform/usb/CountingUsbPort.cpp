/*
 * Passes each call on to the inner port and counts on the way, with both transfer directions
 * ending in Record.
 */
#include "platform/usb/CountingUsbPort.h"

bool CCountingUsbPort::Open()
{
    // Counted before the attempt, so failed opens are included.
    ++m_nOpens;
    return m_pInner->Open();
}

bool CCountingUsbPort::BulkWrite(BYTE byEndpoint, const BYTE* pData, int nLength, int& nTransferred,
                                 unsigned nTimeoutMs)
{
    const bool bOk = m_pInner->BulkWrite(byEndpoint, pData, nLength, nTransferred, nTimeoutMs);
    // Added whatever bOk says, so bytes moved by a failed transfer count too.
    m_nBytesOut += nTransferred;
    Record(byEndpoint, pData, nLength, nTransferred, bOk, nTimeoutMs);
    return bOk;
}

bool CCountingUsbPort::BulkRead(BYTE byEndpoint, BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs)
{
    const bool bOk = m_pInner->BulkRead(byEndpoint, pData, nLength, nTransferred, nTimeoutMs);
    m_nBytesIn += nTransferred;
    // Must follow the inner read, which fills pData and nTransferred.
    Record(byEndpoint, pData, nLength, nTransferred, bOk, nTimeoutMs);
    return bOk;
}

void CCountingUsbPort::Flush(BYTE byEndpoint)
{
    ++m_nFlushes;
    m_pInner->Flush(byEndpoint);
}

void CCountingUsbPort::ResetCounts()
{
    // m_bKeepLog stays as it was, so logging carries on.
    m_nTransfers = m_nBytesOut = m_nBytesIn = m_nOpens = m_nFlushes = 0;
    m_log.clear();
}

void CCountingUsbPort::Record(BYTE byEndpoint, const BYTE* pData, int nLength, int nTransferred, bool bOk,
                              unsigned nTimeoutMs)
{
    ++m_nTransfers;
    if (!m_bKeepLog)
        return;
    CTransfer t;
    t.m_byEndpoint = byEndpoint;
    t.m_nRequested = nLength;
    t.m_nTransferred = nTransferred;
    t.m_bOk = bOk;
    t.m_nTimeoutMs = nTimeoutMs;
    // Copies the bytes, since the caller may reuse its buffer; with nothing moved, pData is not
    // touched.
    if (nTransferred > 0)
        t.m_data.assign(pData, pData + nTransferred);
    m_log.push_back(std::move(t));
}
