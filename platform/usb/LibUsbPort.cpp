/*
 * Finds the instrument on the USB bus by a Windows-style hardware id and moves bulk data to and
 * from it through libusb. Open builds the ids of each device whose descriptor can be read, opens
 * the first match and claims its interface; transfers and Flush do nothing unless that claim
 * stands. The library context is created on demand by Open and kept across Close until the port is
 * destroyed.
 */
#include "platform/usb/LibUsbPort.h"

#include "platform/TextEncoding.h"

#include <libusb.h>


namespace
{
constexpr int kInterface = 0;
// Draining the IN pipe: a few short reads until nothing more comes.
constexpr int kDrainReads = 16;
constexpr unsigned kDrainTimeoutMs = 20;

// Four upper-case hex digits, as the platform writes them in a hardware id.
std::string Hex4(unsigned value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    // Fills from the right, lowest digit first: 0x0D00 yields 0, 0, D, 0 and so "0D00". Bits above
    // the low sixteen are dropped.
    for (int i = 3; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

unsigned TimeoutOf(unsigned nTimeoutMs)
{
    return nTimeoutMs == 0 ? 1 : nTimeoutMs; // libusb takes 0 as "no time-out"
}
} // namespace

CLibUsbPort::CLibUsbPort() = default;

CLibUsbPort::~CLibUsbPort()
{
    // The handle belongs to the context, so it must be closed before libusb_exit.
    Close();
    if (m_pContext != nullptr)
        libusb_exit(m_pContext);
}

std::vector<std::string> CLibUsbPort::HardwareIds(const libusb_device_descriptor& desc)
{
    const std::string base = "USB\\VID_" + Hex4(desc.idVendor) + "&PID_" + Hex4(desc.idProduct);
    // The id with the revision must stay first, because matching looks at that one alone.
    return {base + "&REV_" + Hex4(desc.bcdDevice), base};
}

bool CLibUsbPort::MatchesHardwareIds(const std::vector<std::string>& ids)
{
    if (ids.empty())
        return false;
    // Only the first id counts, up to its first zero byte.
    const std::string first = zant::platform::LowerAscii(ids.front().substr(0, ids.front().find('\0')));
    // A substring search, so the "USB\" prefix and the revision do not matter:
    // "usb\vid_0d00&pid_0102&rev_0100" matches.
    return first.find(zant::platform::LowerAscii(kHardwareIdPattern)) != std::string::npos;
}

int CLibUsbPort::FindFirstMatch(const std::vector<libusb_device_descriptor>& devices)
{
    for (std::size_t i = 0; i < devices.size(); ++i)
    {
        if (MatchesHardwareIds(HardwareIds(devices[i])))
            return static_cast<int>(i);
    }
    return -1;
}

bool CLibUsbPort::Open()
{
    Close();
    if (m_pContext == nullptr && libusb_init(&m_pContext) != 0)
    {
        m_pContext = nullptr;
        return false;
    }
    libusb_device** ppList = nullptr;
    const ssize_t nCount = libusb_get_device_list(m_pContext, &ppList);
    if (nCount < 0)
        return false;

    std::vector<libusb_device_descriptor> descriptors;
    std::vector<libusb_device*> devices;
    for (ssize_t i = 0; i < nCount; ++i)
    {
        libusb_device_descriptor desc{};
        // A device with an unreadable descriptor is left out of both vectors, which keeps one
        // index valid for both.
        if (libusb_get_device_descriptor(ppList[i], &desc) == 0)
        {
            descriptors.push_back(desc);
            devices.push_back(ppList[i]);
        }
    }
    const int nFound = FindFirstMatch(descriptors);
    // The first match is taken; no later device is tried whatever happens next.
    if (nFound >= 0 && libusb_open(devices[static_cast<std::size_t>(nFound)], &m_pHandle) != 0)
        m_pHandle = nullptr;
    // Freeing also drops the list's device references, so it has to follow libusb_open, which
    // takes its own reference.
    libusb_free_device_list(ppList, 1);
    if (m_pHandle == nullptr)
        return false;

    // Must precede the claim, which is when libusb detaches a kernel driver. The result is ignored
    // because platforms without this feature can still claim.
    libusb_set_auto_detach_kernel_driver(m_pHandle, 1);
    // A failed claim is a failed bind: the handle stays until Close.
    m_bClaimed = libusb_claim_interface(m_pHandle, kInterface) == 0;
    return m_bClaimed;
}

void CLibUsbPort::Close()
{
    if (m_pHandle != nullptr)
    {
        if (m_bClaimed)
            libusb_release_interface(m_pHandle, kInterface);
        libusb_close(m_pHandle);
    }
    m_pHandle = nullptr;
    m_bClaimed = false;
}

bool CLibUsbPort::BulkWrite(BYTE byEndpoint, const BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs)
{
    // Cleared before the guard, so a refused call reports 0 bytes.
    nTransferred = 0;
    if (!m_bClaimed)
        return false;
    const int rc = libusb_bulk_transfer(m_pHandle, byEndpoint, const_cast<BYTE*>(pData), nLength, &nTransferred,
                                        TimeoutOf(nTimeoutMs));
    // After a time-out the result is false, yet nTransferred may be above 0 if part of the data
    // moved.
    return rc == 0;
}

bool CLibUsbPort::BulkRead(BYTE byEndpoint, BYTE* pData, int nLength, int& nTransferred, unsigned nTimeoutMs)
{
    nTransferred = 0;
    if (!m_bClaimed)
        return false;
    const int rc = libusb_bulk_transfer(m_pHandle, byEndpoint, pData, nLength, &nTransferred, TimeoutOf(nTimeoutMs));
    return rc == 0;
}

void CLibUsbPort::Flush(BYTE byEndpoint)
{
    if (!m_bClaimed || (byEndpoint & LIBUSB_ENDPOINT_IN) == 0)
        return; // nothing is queued towards the host on an OUT pipe
    BYTE byScratch[512];
    // Bounds the drain to 16 reads of 512 bytes, about 320 ms of waiting at most; an error, a
    // time-out or an empty read ends it sooner.
    for (int i = 0; i < kDrainReads; ++i)
    {
        int nGot = 0;
        const int rc =
            libusb_bulk_transfer(m_pHandle, byEndpoint, byScratch, sizeof(byScratch), &nGot, kDrainTimeoutMs);
        if (rc != 0 || nGot == 0)
            break;
    }
}
