// The transport's rules as the command set relies on them: packet rounding, whole replies,
// ping and reconnection, finite time-outs, no stale command bytes.
#include "UsbRig.h"

#include "platform/usb/UsbPortFactory.h"

#include <algorithm>
#include <cstdlib>

using TransportTest = UsbRig;

// A write is padded with zeros to the next multiple of 64 bytes: 70 bytes go out as 128, the last
// 58 of them zero. A block that already fills its packet, like the 64 bytes here, gains no extra
// one.
TEST_F(TransportTest, BlocksAreFilledUpToWholePackets)
{
    CTDRUSB& dev = Device();
    Bytes block(70, 0x7F); // a code the instrument ignores
    ASSERT_TRUE(dev.WriteBlock(block));
    Bytes exact(64, 0x7F);
    ASSERT_TRUE(dev.WriteBlock(exact));
    ASSERT_EQ(WriteSizes(), (std::vector<int>{128, 64}));
    const Bytes& sent = m_pPort->m_log[0].m_data;
    EXPECT_TRUE(std::all_of(sent.begin(), sent.begin() + 70, [](BYTE b) { return b == 0x7F; }));
    EXPECT_TRUE(std::all_of(sent.begin() + 70, sent.end(), [](BYTE b) { return b == 0; }));
}

TEST_F(TransportTest, ReadBlockNeedsEveryByteAskedFor)
{
    CTDRUSB& dev = Device();
    // Filled beforehand, so the check for an empty vector proves that a failed read clears its
    // output.
    Bytes out{1, 2, 3};
    EXPECT_FALSE(dev.ReadBlock(0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(m_pPort->m_log.empty()) << "a read of nothing moves nothing";

    // 67 bytes come as one 128-byte transfer; one byte fewer fails.
    m_pEmu->m_Status.m_wHardwareRevision = 8;
    CZantHardwareStatus status;
    dev.ReadStatusBlock(status);
    EXPECT_TRUE(status.m_bPresent);
    // The status exchange makes two reads: a single packet first, then the 67 bytes rounded up to
    // two packets.
    EXPECT_EQ(ReadSizes(), (std::vector<int>{64, 128}));

    // The same status object is reused with m_bPresent still true, so the failed read has to clear
    // it.
    m_pEmu->SetFault(CEmulatedInstrument::kShortBlock);
    dev.ReadStatusBlock(status);
    EXPECT_FALSE(status.m_bPresent);
}

TEST_F(TransportTest, PingOnClosedObjectWithoutInstrumentFailsQuietly)
{
    // The fault comes before Device(), whose first call constructs the driver, so that the driver
    // starts out closed. Device() then resets the counts, and the one open counted below is Ping's
    // own attempt.
    m_pEmu->SetFault(CEmulatedInstrument::kUnplugged);
    CTDRUSB& dev = Device();
    EXPECT_FALSE(dev.IsOpen());
    EXPECT_FALSE(dev.Ping());
    EXPECT_EQ(m_pPort->m_nOpens, 1);
    EXPECT_EQ(m_pPort->m_nTransfers, 0);
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(TransportTest, PingPicksUpAnInstrumentPluggedInAgainAndDropsALostOne)
{
    m_pEmu->SetFault(CEmulatedInstrument::kUnplugged);
    CTDRUSB& dev = Device();
    m_pEmu->SetFault(CEmulatedInstrument::kUnplugged, false);
    EXPECT_TRUE(dev.Ping());
    EXPECT_TRUE(dev.IsOpen());
    EXPECT_TRUE(dev.m_HardwareStatus.m_bPresent);
    // Open sequence first ('0' 0, '0' 1, '!' 1), then the ping itself.
    ASSERT_EQ(m_pEmu->m_commands.size(), 4u);
    EXPECT_EQ(Sent(2, 2), (Bytes{'!', 1}));
    EXPECT_EQ(Sent(3, 2), (Bytes{0x01, 0}));

    m_pEmu->SetFault(CEmulatedInstrument::kUnplugged);
    EXPECT_FALSE(dev.Ping());
    EXPECT_FALSE(dev.IsOpen());
    EXPECT_FALSE(dev.m_HardwareStatus.m_bPresent);
}

TEST_F(TransportTest, OnlyTheExactAliveAnswerCounts)
{
    // One wrong second byte, the right bytes swapped, and all zeros; the accepted answer is 0x55,
    // 0xAA.
    const BYTE answers[][2] = {{0x55, 0xAB}, {0xAA, 0x55}, {0x00, 0x00}};
    for (const auto& a : answers)
    {
        CTDRUSB& dev = Device();
        // Each failed ping closes the driver, so the second and third rounds have to open it
        // again.
        ASSERT_TRUE(dev.IsOpen() || dev.Open());
        m_pEmu->m_byPingReply[0] = a[0];
        m_pEmu->m_byPingReply[1] = a[1];
        EXPECT_FALSE(dev.Ping()) << int(a[0]) << " " << int(a[1]);
        EXPECT_FALSE(dev.IsOpen());
    }
    m_pEmu->m_byPingReply[0] = 0x55;
    m_pEmu->m_byPingReply[1] = 0xAA;
    // The driver is still closed from the last round, so this ping also has to reopen it.
    EXPECT_TRUE(Device().Ping());
}

TEST_F(TransportTest, AReplyShorterThanAPacketIsAFailedExchange)
{
    CTDRUSB& dev = Device();
    m_pEmu->SetFault(CEmulatedInstrument::kShortBlock);
    EXPECT_FALSE(dev.Transact());
    // The short answer must not stay queued, or the next exchange would read it as its own reply.
    EXPECT_EQ(m_pEmu->PendingIn(), 0u);
}

TEST_F(TransportTest, EveryCommandStartsFromAClearedPacket)
{
    CTDRUSB& dev = Device();
    double dEdge = 0;
    // Puts arguments into the command packet that would show up behind the shorter relay command
    // if the packet were not cleared.
    dev.SearchEdge(10e-9, 40e-9, 20e-12, &dEdge);
    dev.SetChannels(CCH(0x05), TRUE, FALSE);
    const Bytes& relays = m_pEmu->m_commands.back();
    ASSERT_EQ(relays.size(), 64u);
    EXPECT_EQ(relays[0], 0x27);
    EXPECT_EQ(relays[1], 0x05);
    EXPECT_TRUE(std::all_of(relays.begin() + 2, relays.end(), [](BYTE b) { return b == 0; }));
}

TEST_F(TransportTest, EveryTransferHasAFiniteTimeOutSizedToTheWork)
{
    CTDRUSB& dev = Device();
    std::vector<double> trace;
    double dEdge = 0;
    dev.Acquire(trace, nullptr, nullptr, 251, 1e-9, 8, TRUE);
    dev.StoreMemoryBank(FALSE);
    // Both searches cover 10.24 ns: 10240 steps of 1 ps here, 512 steps of 20 ps in the next call.
    dev.SearchEdge(0, 10.24e-9, 1e-12, &dEdge);
    dev.SearchEdge(0, 10.24e-9, 20e-12, &dEdge);
    dev.Ping();
    std::vector<unsigned> reads;
    for (const auto& t : m_pPort->m_log)
    {
        EXPECT_GT(t.m_nTimeoutMs, 0u);
        if (t.m_byEndpoint == IUsbPort::kPipeIn)
            reads.push_back(t.m_nTimeoutMs);
    }
    // Each of the five calls makes exactly one read, so the indexes below follow the call order
    // and reads[4] belongs to the ping.
    ASSERT_EQ(reads.size(), 5u);
    const unsigned nPlain = reads[4];
    EXPECT_EQ(nPlain, COrvinUSB::kCommandTimeoutMs);
    EXPECT_GT(reads[0], nPlain);                     // acquisition block
    EXPECT_GE(reads[1], COrvinUSB::kStoreTimeoutMs); // bank store
    EXPECT_GT(reads[2], reads[3]);                   // fine search waits longer than a coarse one
    EXPECT_GT(reads[2], 10000u);
    EXPECT_LE(reads[2], CTDRUSB::kEdgeSearchMaxMs);
}

TEST_F(TransportTest, CloseIsHarmlessTwiceAndOnAClosedObjectSendsNothing)
{
    CTDRUSB& dev = Device();
    dev.Close();
    // Device() has discarded the opening commands, so these three come from Close alone.
    ASSERT_EQ(m_pEmu->m_commands.size(), 3u);
    EXPECT_EQ(Sent(0, 2), (Bytes{'!', 2}));
    EXPECT_EQ(Sent(1, 2), (Bytes{0x27, 0}));
    EXPECT_EQ(Sent(2, 2), (Bytes{'(', 0}));
    EXPECT_FALSE(dev.IsOpen());
    EXPECT_FALSE(dev.m_HardwareStatus.m_bPresent);
    // Set by hand, since the first Close has already cleared it and the second would otherwise
    // have nothing to reset.
    dev.m_HardwareStatus.m_bPresent = TRUE;
    dev.Close();
    EXPECT_EQ(m_pEmu->m_commands.size(), 3u);
    EXPECT_FALSE(dev.m_HardwareStatus.m_bPresent) << "closing a closed object still resets the status";
}

TEST_F(TransportTest, ThePortFactoryHandsOutTheEmulatorOnlyWhenAskedFor)
{
    ::setenv("ZANT_USB", "emulator", 1);
    CEmulatedInstrument::InstallAsBackend(m_pEmu);
    {
        // Built without a port, so the driver gets one from the factory. The inner scope destroys
        // it before the backend changes.
        CTDRUSB dev;
        EXPECT_TRUE(dev.IsOpen());
        EXPECT_EQ(dev.m_HardwareStatus.m_nHardwareRevision, 9);
    }
    CEmulatedInstrument::InstallAsBackend(nullptr);
    {
        CTDRUSB dev; // asked for, none installed: no silent fallback to hardware
        EXPECT_FALSE(dev.IsOpen());
        EXPECT_FALSE(dev.Ping());
    }
    // The request stays in force with no emulator installed, which is why the driver above stayed
    // closed.
    EXPECT_TRUE(CUsbPortFactory::WantsEmulator());
    // TearDown fails if answers are left in the IN pipe.
    m_pEmu->FlushIn();
}
