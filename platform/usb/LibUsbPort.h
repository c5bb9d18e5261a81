#pragma once
// The real instrument through libusb-1.0: the first device in the bus order whose hardware id
// ("USB\VID_vvvv&PID_pppp&REV_rrrr", as the instrument has always been recognised) holds
// "vid_0d00&pid_0102" when lower-cased; interface 0 claimed; bulk OUT 0x01 and IN 0x81.
#include "platform/usb/UsbPort.h"

#include <string>
#include <vector>

struct libusb_context;
struct libusb_device_handle;
struct libusb_device_descriptor;

class CLibUsbPort : public IUsbPort
{
public:
    static constexpr std::uint16_t kVendorId = 0x0D00;
    static constexpr std::uint16_t kProductId = 0x0102;
    static constexpr const char* kHardwareIdPattern = "Vid_0d00&Pid_0102";

    CLibUsbPort();
    ~CLibUsbPort() override;
    CLibUsbPort(const CLibUsbPort&) = delete;
    CLibUsbPort& operator=(const CLibUsbPort&) = delete;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return m_bClaimed; }
    bool BulkWrite(BYTE byEndpoint, const BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs) override;
    bool BulkRead(BYTE byEndpoint, BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs) override;
    void Flush(BYTE byEndpoint) override;

    // The list of hardware ids of a device, first one first, as the platform names them.
    static std::vector<std::string> HardwareIds(const libusb_device_descriptor& desc);
    // True when the first id, lower-cased, holds the lower-cased pattern.
    static bool MatchesHardwareIds(const std::vector<std::string>& ids);
    // Index of the first matching device of a list in bus order, -1 when none matches.
    static int FindFirstMatch(const std::vector<libusb_device_descriptor>& devices);

private:
    libusb_context* m_pContext = nullptr;
    libusb_device_handle* m_pHandle = nullptr;
    bool m_bClaimed = false;
};
