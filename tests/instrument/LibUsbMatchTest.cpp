// The real instrument is recognised by the first hardware id of a device, as the libusb
// backend builds it from the device descriptor; only the first match in bus order is taken.
#include "foundation/Types.h"
#include "platform/usb/LibUsbPort.h"

#include <gtest/gtest.h>
#include <libusb.h>

namespace
{
// Fields not set here stay zero through the value initialisation; the hardware ids are expected to
// depend on vendor, product and revision.
libusb_device_descriptor Descriptor(WORD vid, WORD pid, WORD rev = 0x0100)
{
    libusb_device_descriptor d{};
    d.bLength = LIBUSB_DT_DEVICE_SIZE;
    d.bDescriptorType = LIBUSB_DT_DEVICE;
    d.idVendor = vid;
    d.idProduct = pid;
    d.bcdDevice = rev;
    return d;
}
} // namespace

TEST(LibUsbMatch, HardwareIdOfADescriptor)
{
    // The numbers appear as four upper-case hex digits with leading zeros kept, 0x0102 as 0102.
    // The id with the revision comes first, and that is the one matching looks at.
    const auto ids = CLibUsbPort::HardwareIds(Descriptor(0x0D00, 0x0102, 0x0203));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], "USB\\VID_0D00&PID_0102&REV_0203");
    EXPECT_EQ(ids[1], "USB\\VID_0D00&PID_0102");
}

TEST(LibUsbMatch, FirstIdOnlyCaseInsensitiveSubstring)
{
    struct Case
    {
        std::vector<std::string> ids;
        bool match;
    };
    // The fourth case holds the right id only in second place, so it must not match. The fifth
    // needs the explicit length of 22, because a plain literal would end at the embedded NUL; the
    // NUL splits the wanted text and the match fails.
    const Case cases[] = {
        {{"USB\\VID_0D00&PID_0102&REV_0001"}, true},
        {{"usb\\vid_0d00&pid_0102"}, true},
        {{"xxVID_0D00&PID_0102yy"}, true},
        {{"USB\\VID_1234&PID_0001", "USB\\VID_0D00&PID_0102"}, false},
        {{std::string("USB\\VID_0D00\0&PID_0102", 22)}, false},
        {{"USB\\VID_0D00&PID_0103"}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLibUsbPort::MatchesHardwareIds(c.ids), c.match) << (c.ids.empty() ? "" : c.ids[0]);
}

TEST(LibUsbMatch, FirstMatchingDeviceInBusOrder)
{
    // Index 1 has the right vendor but the wrong product. Indexes 2 and 3 both match and differ
    // only in revision, so the answer is 2; -1 stands for no match.
    const std::vector<libusb_device_descriptor> devices = {Descriptor(0x1D6B, 0x0002), Descriptor(0x0D00, 0x0103),
                                                           Descriptor(0x0D00, 0x0102, 0x0001),
                                                           Descriptor(0x0D00, 0x0102, 0x0002)};
    EXPECT_EQ(CLibUsbPort::FindFirstMatch(devices), 2);
    EXPECT_EQ(CLibUsbPort::FindFirstMatch({Descriptor(0x1D6B, 0x0002)}), -1);
    EXPECT_EQ(CLibUsbPort::FindFirstMatch({}), -1);
}

TEST(LibUsbMatch, AClosedPortMovesNothing)
{
    CLibUsbPort port;
    BYTE buf[64] = {};
    // Preset to 5 so that the failing write has to reset the transferred count itself.
    int n = 5;
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.BulkWrite(IUsbPort::kPipeOut, buf, 64, n, 100));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(port.BulkRead(IUsbPort::kPipeIn, buf, 64, n, 100));
    // Flush and Close report nothing here; the test only requires that they return on a port that
    // was never opened.
    port.Flush(IUsbPort::kPipeIn);
    port.Close();
}
