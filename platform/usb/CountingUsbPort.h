#pragma once
// A port in front of another that counts transfers and bytes, and on request keeps a log of
// every transfer: what the benchmark reports and what the driver tests look at.
#include "platform/usb/UsbPort.h"

#include <memory>
#include <vector>

class CCountingUsbPort : public IUsbPort
{
public:
    struct CTransfer
    {
        BYTE m_byEndpoint = 0;
        int m_nRequested = 0;   // bytes asked to move
        int m_nTransferred = 0; // bytes that moved
        bool m_bOk = false;
        unsigned m_nTimeoutMs = 0;
        std::vector<BYTE> m_data; // the bytes that moved
    };

    explicit CCountingUsbPort(std::shared_ptr<IUsbPort> inner) : m_pInner(std::move(inner)) {}

    bool Open() override;
    void Close() override { m_pInner->Close(); }
    bool IsOpen() const override { return m_pInner->IsOpen(); }
    bool BulkWrite(BYTE byEndpoint, const BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs) override;
    bool BulkRead(BYTE byEndpoint, BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs) override;
    void Flush(BYTE byEndpoint) override;

    void ResetCounts();

    long long m_nTransfers = 0; // bulk transfers, either way
    long long m_nBytesOut = 0;
    long long m_nBytesIn = 0;
    long long m_nOpens = 0;
    long long m_nFlushes = 0;
    bool m_bKeepLog = false;
    std::vector<CTransfer> m_log;

private:
    void Record(BYTE byEndpoint, const BYTE* pData, int nLength, int nTransferred, bool bOk, unsigned nTimeoutMs);

    std::shared_ptr<IUsbPort> m_pInner;
};
