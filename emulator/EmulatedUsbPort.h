#pragma once
// The port of the emulated instrument: the transport's pipes connected in-process to a
// CEmulatedInstrument. Time-outs are immediate: an answer that is not there has not come.
#include "emulator/EmulatedInstrument.h"
#include "platform/usb/UsbPort.h"

#include <memory>

class CEmulatedUsbPort : public IUsbPort
{
public:
    explicit CEmulatedUsbPort(std::shared_ptr<CEmulatedInstrument> device) : m_pDevice(std::move(device)) {}

    bool Open() override;
    void Close() override { m_bOpen = false; }
    bool IsOpen() const override { return m_bOpen; }
    bool BulkWrite(BYTE byEndpoint, const BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs) override;
    bool BulkRead(BYTE byEndpoint, BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs) override;
    void Flush(BYTE byEndpoint) override;

private:
    bool Reachable() const { return m_bOpen && !m_pDevice->HasFault(CEmulatedInstrument::kUnplugged); }

    std::shared_ptr<CEmulatedInstrument> m_pDevice;
    bool m_bOpen = false;
};
