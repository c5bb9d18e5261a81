// The instrument's commands byte by byte and how each answer is read, on the emulated
// instrument through the transport.
#include "UsbRig.h"

#include <cmath>
#include <limits>

using CommandSetTest = UsbRig;

TEST_F(CommandSetTest, AcquisitionSendsItsHeaderAndReadsTheSamplesAndTrailer)
{
    CTDRUSB& dev = Device();
    m_pSource->m_levels[0x03] = 1234;
    m_pSource->m_wWordA = 77;
    m_pSource->m_wRefLevel = 4000;
    dev.SetChannels(CCH(0x03), TRUE, TRUE);
    // Drops the commands that SetChannels sent, so that command 0 below is the acquisition.
    Forget();

    std::vector<double> trace;
    int nWordA = -1, nRef = -1;
    ASSERT_TRUE(dev.Acquire(trace, &nWordA, &nRef, 251, 12e-9, 8, TRUE));
    // Words travel low byte first: 251 points are FB 00, and 12 ns is 12000 ps, hex 2EE0, sent as
    // E0 2E. The averaging argument 8 follows as 08 00, then the final TRUE as 01.
    EXPECT_EQ(Sent(0, 8), (Bytes{0x29, 0xFB, 0x00, 0xE0, 0x2E, 0x08, 0x00, 0x01}));
    EXPECT_EQ(ReadSizes(), (std::vector<int>{512}));
    ASSERT_EQ(trace.size(), 251u);
    // Checking both ends shows that the trailer's words 77 and 4000 did not slip in among the
    // samples.
    EXPECT_EQ(trace.front(), 1234.0);
    EXPECT_EQ(trace.back(), 1234.0);
    EXPECT_EQ(nWordA, 77);
    EXPECT_EQ(nRef, 4000);
    EXPECT_EQ(m_pSource->m_lastRequest.m_nSampleIntervalFs, 5000);
}

TEST_F(CommandSetTest, AcquisitionStartTimesOnTheWire)
{
    struct Case
    {
        double tStart;
        BYTE lo, hi;
    };
    // A negative start is held at 0. 3.75 ns comes out just under 3750 ps in floating point and is
    // cut to 3749, hex 0EA5. 65.535 ns is the last time that fits in 16 bits.
    const Case cases[] = {{-1e-9, 0x00, 0x00}, {3.75e-9, 0xA5, 0x0E}, {65.535e-9, 0xFF, 0xFF}};
    CTDRUSB& dev = Device();
    for (const auto& c : cases)
    {
        Forget();
        std::vector<double> trace;
        EXPECT_TRUE(dev.Acquire(trace, nullptr, nullptr, 10, c.tStart, 1, FALSE)) << c.tStart;
        EXPECT_EQ(Sent(0, 8), (Bytes{0x29, 10, 0, c.lo, c.hi, 1, 0, 0})) << c.tStart;
    }
}

TEST_F(CommandSetTest, AcquisitionBeyondTheWireRangeIsRefusedUnsent)
{
    // The outputs start filled because a refusal has to clear them, not leave the figures of an
    // earlier acquisition.
    CTDRUSB& dev = Device();
    std::vector<double> trace{1.0};
    int nWordA = 5, nRef = 5;
    for (double t : {65.536e-9, 70e-9, 1.0, std::numeric_limits<double>::infinity()})
    {
        EXPECT_FALSE(dev.Acquire(trace, &nWordA, &nRef, 251, t, 8, TRUE)) << t;
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(nWordA, 0);
        EXPECT_EQ(nRef, 0);
    }
    EXPECT_EQ(m_pPort->m_nTransfers, 0);
}

TEST_F(CommandSetTest, TimesTravelAsTheLow16BitsOfWholePicoseconds)
{
    // 70 ns is 70000 ps, and 70000 - 65536 = 4464. The conversion itself wraps, which is why
    // Acquire checks the range before using it.
    EXPECT_EQ(CTDRUSB::TimeToWire(70e-9), 4464);
    EXPECT_EQ(CTDRUSB::TimeToWire(3.75e-9), 3749);
    EXPECT_EQ(CTDRUSB::TimeToWire(std::nan("")), 0);
    EXPECT_EQ(CTDRUSB::TimeToWire(1e300), CTDRUSB::TimeToWire(1e300)); // defined, no trap
    EXPECT_EQ(CTDRUSB::TimeToPs(std::nan("")), 0);
    // Fractions are cut toward zero, for negative times too.
    EXPECT_EQ(CTDRUSB::TimeToPs(-2.5e-12), -2);
}

TEST_F(CommandSetTest, EdgeSearchBytesAndAnswer)
{
    CTDRUSB& dev = Device();
    double dEdge = 1.0;
    EXPECT_FALSE(dev.SearchEdge(10e-9, 40e-9, 20e-12, &dEdge));
    // After the command byte come four words, low byte first: start 10000, end 40000, a further
    // 40000 and step 20, in ps. The third word stays 40000 in the next test as well, where the end
    // differs.
    EXPECT_EQ(Sent(0, 9), (Bytes{0x31, 0x10, 0x27, 0x40, 0x9C, 0x40, 0x9C, 0x14, 0x00}));
    EXPECT_EQ(dEdge, 0.0);

    m_pSource->m_wEdgePs = 12345;
    EXPECT_TRUE(dev.SearchEdge(10e-9, 40e-9, 20e-12, &dEdge));
    EXPECT_DOUBLE_EQ(dEdge, 12345e-12);
}

TEST_F(CommandSetTest, EdgeSearchEndIsHeldAtTheLastWireTime)
{
    CTDRUSB& dev = Device();
    m_pSource->m_wEdgePs = 65000;
    double dEdge = 0;
    // 2048 x 40 ps is 81920 ps. Unlike an acquisition, which is refused beyond the range, the
    // search is sent with its end held at 65535.
    EXPECT_TRUE(dev.SearchEdge(0, 2048 * 40e-12, 1e-12, &dEdge)); // sweep end beyond 65.535 ns
    EXPECT_EQ(Sent(0, 9), (Bytes{0x31, 0, 0, 0xFF, 0xFF, 0x40, 0x9C, 0x01, 0x00}));
    EXPECT_DOUBLE_EQ(dEdge, 65000e-12);
}

TEST_F(CommandSetTest, MemoryReadBytesAndRefusal)
{
    CTDRUSB& dev = Device();
    auto& bank = m_pEmu->Bank(CEmulatedInstrument::kMainBank);
    bank[102] = 0x11, bank[103] = 0x22, bank[104] = 0x33, bank[105] = 0x44;
    BYTE dest[4] = {9, 9, 9, 9};
    ASSERT_TRUE(dev.ReadMemory(dest, 4, 102, FALSE));
    // The command is followed by the bank, 2 for FALSE, then address 102 and length 4, each low
    // byte first.
    EXPECT_EQ(Sent(0, 6), (Bytes{0x23, 0x02, 0x66, 0x00, 0x04, 0x00}));
    // Four bytes are wanted, but the transfer is a full block of 64.
    EXPECT_EQ(ReadSizes(), (std::vector<int>{64}));
    EXPECT_EQ(Bytes(dest, dest + 4), (Bytes{0x11, 0x22, 0x33, 0x44}));

    m_pEmu->SetFault(CEmulatedInstrument::kRefuseMemory);
    EXPECT_FALSE(dev.ReadMemory(dest, 4, 102, FALSE));
    // A refused read zeroes the caller's buffer, so the bytes of the earlier read cannot pass for
    // new ones. The block form empties its vector instead.
    EXPECT_EQ(Bytes(dest, dest + 4), (Bytes{0, 0, 0, 0}));
    Bytes out{1};
    EXPECT_FALSE(dev.ReadMemoryBlock(out, 102, 4, FALSE));
    EXPECT_TRUE(out.empty());
    m_pEmu->ClearFaults();
    EXPECT_FALSE(dev.ReadMemoryBlock(out, 0, 0, TRUE)) << "a read of no data reports failure";
}

TEST_F(CommandSetTest, StoredTimesOutsideTheirRangeReadAsZero)
{
    struct Case
    {
        std::int64_t stored, expected;
    };
    // The upper bound is exclusive: the value one below it is returned unchanged.
    const Case cases[] = {{-1, 0}, {32503680000LL, 0}, {32503679999LL, 32503679999LL}, {1700000000, 1700000000}};
    CTDRUSB& dev = Device();
    for (const auto& c : cases)
    {
        auto& bank = m_pEmu->Bank(CEmulatedInstrument::kRelayBank);
        // The unsigned copy makes the shifts below well defined and turns -1 into eight FF bytes,
        // laid down lowest byte first.
        auto v = static_cast<std::uint64_t>(c.stored);
        for (int i = 0; i < 8; ++i, v >>= 8)
            bank[200 + i] = static_cast<BYTE>(v);
        std::int64_t t = 123;
        // A value out of range still counts as a successful read; only the return value tells it
        // from the refused read below, which gives 0 too.
        EXPECT_TRUE(dev.ReadMemoryTime(t, 200, TRUE));
        EXPECT_EQ(t, c.expected) << c.stored;
    }
    m_pEmu->SetFault(CEmulatedInstrument::kRefuseMemory);
    std::int64_t t = 123;
    EXPECT_FALSE(dev.ReadMemoryTime(t, 200, TRUE));
    EXPECT_EQ(t, 0);
}

TEST_F(CommandSetTest, MemoryWritesArePaddedBlocksAndStoresMakeThemPermanent)
{
    CTDRUSB& dev = Device();
    Bytes data(59);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i + 1);
    // The result counts the data bytes, without header or padding.
    EXPECT_EQ(dev.WriteMemoryBlock(data, 300, FALSE), 59);
    EXPECT_EQ(dev.WriteMemoryBlock(Bytes(1792, 0xA5), 1000, FALSE), 1792);
    // Six header bytes and the data are rounded up to a multiple of 64: 6 + 59 = 65 becomes 128,
    // and 6 + 1792 = 1798 becomes 1856.
    EXPECT_EQ(WriteSizes(), (std::vector<int>{128, 1856}));
    // Address 300 is 2C 01 and length 59 is 3B 00; the last 01 is already the first data byte.
    EXPECT_EQ(Sent(0, 7), (Bytes{0x24, 0x02, 0x2C, 0x01, 0x3B, 0x00, 0x01}));
    const Bytes& first = m_pEmu->m_commands[0];
    // Header and data take up bytes 0 to 64, so everything from 65 on is padding and must be zero.
    EXPECT_TRUE(std::all_of(first.begin() + 65, first.end(), [](BYTE b) { return b == 0; }));

    auto& working = m_pEmu->Bank(CEmulatedInstrument::kMainBank);
    auto& permanent = m_pEmu->Bank(CEmulatedInstrument::kMainBank, true);
    EXPECT_EQ(working[300], 1);
    EXPECT_EQ(working[358], 59);
    EXPECT_EQ(permanent[300], 0) << "a write changes only the working copy";

    Forget();
    EXPECT_TRUE(dev.StoreMemoryBank(FALSE));
    EXPECT_TRUE(dev.StoreMemoryBank(TRUE));
    EXPECT_EQ(Sent(0, 2), (Bytes{'%', 2}));
    EXPECT_EQ(Sent(1, 2), (Bytes{'%', 1}));
    EXPECT_EQ(permanent[300], 1);

    // Overwrites address 300 without a store, so the power cycle below must discard it.
    EXPECT_EQ(dev.WriteMemoryTime(-1, 300, FALSE), 8);
    m_pEmu->PowerCycle();
    EXPECT_EQ(working[300], 1) << "a power cycle reloads the permanent copy";
}

TEST_F(CommandSetTest, ChannelsAndRegisters)
{
    CTDRUSB& dev = Device();
    // The first flag addresses the relays and the second the LEDs; only the chosen set gets a
    // command.
    dev.SetChannels(CCH(0x03), FALSE, TRUE);
    ASSERT_EQ(m_pEmu->m_commands.size(), 1u);
    EXPECT_EQ(Sent(0, 2), (Bytes{'(', 0x03}));
    dev.SetChannels(CCH(0x1C0), TRUE, FALSE); // bits above channel 8 do not travel
    EXPECT_EQ(Sent(1, 2), (Bytes{0x27, 0xC0}));
    EXPECT_EQ(ReadSizes(), std::vector<int>{}) << "relay and LED commands are not answered";

    const CZantHardwareStatus* pStatus = dev.GetHardwareStatus(TRUE);
    // The two masks are kept apart: the later relay command did not disturb the LEDs set before
    // it.
    EXPECT_EQ(pStatus->m_RelayChannels.m_dwMask, 0xC0u);
    EXPECT_EQ(pStatus->m_LedChannels.m_dwMask, 0x03u);

    Forget();
    EXPECT_TRUE(dev.WriteRegister(0x112, 0x1FF));
    // Register number and value each travel as their low byte, 112 as 12 and 1FF as FF.
    EXPECT_EQ(Sent(0, 3), (Bytes{'6', 0x12, 0xFF}));
    EXPECT_EQ(m_pEmu->m_byRegisters[0x12], 0xFF);
}

TEST_F(CommandSetTest, OpeningReadsTheStatusAndShakesHands)
{
    CTDRUSB& dev = Device();
    ASSERT_TRUE(dev.Open());
    // The order is fixed: both '0' requests go out before the '!' handshake.
    ASSERT_EQ(m_pEmu->m_commands.size(), 3u);
    EXPECT_EQ(Sent(0, 2), (Bytes{'0', 0}));
    EXPECT_EQ(Sent(1, 2), (Bytes{'0', 1}));
    EXPECT_EQ(Sent(2, 2), (Bytes{'!', 1}));
    EXPECT_EQ(m_pEmu->m_nLastHandshake, 1);
    EXPECT_TRUE(dev.m_HardwareStatus.m_bPresent);
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(CommandSetTest, RevisionWarningTexts)
{
    const std::string hwText = "Hardware Revision level is unexpected (5)\nExpected range is 6 to 99\n\nSystem may be "
                               "unstable and may not generate valid results.\n\n";
    const std::string fwText = "Firmware Revision level is unexpected (400)\nExpected range is 200 to 399\n\nSystem "
                               "may be unstable and may not generate valid results.";
    struct Case
    {
        WORD hw, fw;
        std::vector<std::string> shown;
    };
    // Both ranges include their ends, so 6, 99, 200 and 399 stay silent. When both revisions are
    // out of range, one message carries both texts, hardware first.
    const Case cases[] = {{5, 400, {hwText + fwText}}, {6, 200, {}},      {99, 399, {}}, {9, 300, {}},
                          {5, 300, {hwText}},          {9, 400, {fwText}}};
    for (const auto& c : cases)
    {
        m_pEmu->m_Status.m_wHardwareRevision = c.hw;
        m_pEmu->m_Status.m_wFirmwareRevision = c.fw;
        // Messages and types are cleared together so that entry 0 of each belongs to the current
        // case.
        m_prompt.m_messages.clear();
        m_prompt.m_types.clear();
        // Constructing the object on the port already opens it, which is when the warning appears.
        CTDRUSB dev(m_pPort);
        EXPECT_TRUE(dev.IsOpen());
        EXPECT_EQ(m_prompt.m_messages, c.shown) << c.hw << " " << c.fw;
        if (!c.shown.empty())
        {
            EXPECT_EQ(m_prompt.m_types[0] & MB_TYPEMASK, unsigned(MB_OK));
        }
    }
}

TEST_F(CommandSetTest, AFailedStatusReadStillOpensAndWarnsWithRevisionZero)
{
    m_pEmu->SetFault(CEmulatedInstrument::kShortBlock);
    CTDRUSB dev(m_pPort);
    EXPECT_TRUE(dev.IsOpen());
    EXPECT_FALSE(dev.m_HardwareStatus.m_bPresent);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this text.
    EXPECT_EQ(m_prompt.m_messages[0].rfind("Hardware Revision level is unexpected (0)", 0), 0u);
}

TEST_F(CommandSetTest, AClosedObjectSendsNothing)
{
    // The fault must be set before Device() is called, so that the object never gets open.
    m_pEmu->SetFault(CEmulatedInstrument::kUnplugged);
    CTDRUSB& dev = Device();
    // The outputs start non-zero to show that each failing call still resets them.
    std::vector<double> trace{1};
    double dEdge = 1;
    BYTE dest[2] = {7, 7};
    std::int64_t t = 5;
    EXPECT_FALSE(dev.Acquire(trace, nullptr, nullptr, 10, 0, 1, TRUE));
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(dev.SearchEdge(0, 1e-9, 1e-12, &dEdge));
    EXPECT_EQ(dEdge, 0.0);
    EXPECT_FALSE(dev.ReadMemory(dest, 2, 0, TRUE));
    EXPECT_EQ(dest[0] | dest[1], 0);
    EXPECT_FALSE(dev.ReadMemoryTime(t, 0, TRUE));
    EXPECT_EQ(t, 0);
    EXPECT_EQ(dev.WriteMemory(dest, 2, 0, TRUE), 0);
    EXPECT_FALSE(dev.StoreMemoryBank(TRUE));
    EXPECT_FALSE(dev.WriteRegister(1, 1));
    dev.SetChannels(CCH(0x01), TRUE, TRUE);
    EXPECT_FALSE(dev.GetHardwareStatus(TRUE)->m_bPresent);
    // Covers the calls above that have no result to check, such as SetChannels: none of them
    // reached the port.
    EXPECT_EQ(m_pPort->m_nTransfers, 0);
}
