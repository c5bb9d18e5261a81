// The emulated instrument on the wire, without the driver: which commands are answered and how,
// write blocks collected whole, memory banks, power cycle and faults.
#include "emulator/EmulatedInstrument.h"
#include "emulator/EmulatedUsbPort.h"
#include "emulator/LevelSampleSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

// The host's end of the connection: it owns an emulated instrument and an opened port to it, and
// turns transfers into whole byte vectors. Tests also reach past the wire into m_pEmu to set up
// state or look at the effects.
class Wire
{
public:
    Wire() { EXPECT_TRUE(m_pPort->Open()); }

    bool Send(Bytes packet, std::size_t nPadTo = 64)
    {
        // Short packets are filled with zeros to nPadTo, and longer ones keep their size, so a
        // 128-byte block is not cut.
        packet.resize(std::max(packet.size(), nPadTo), 0);
        int n = 0;
        // A transfer counts as sent only when the port reports success and the full number of
        // bytes.
        return m_pPort->BulkWrite(IUsbPort::kPipeOut, packet.data(), static_cast<int>(packet.size()), n, 100) &&
               n == static_cast<int>(packet.size());
    }

    // One read of up to nMax bytes; empty when nothing came.
    Bytes Receive(int nMax = 64)
    {
        Bytes buf(static_cast<std::size_t>(nMax));
        int n = 0;
        // A failed read and a read of zero bytes both come back as an empty vector, so callers
        // can't tell them apart.
        if (!m_pPort->BulkRead(IUsbPort::kPipeIn, buf.data(), nMax, n, 100))
            return {};
        buf.resize(static_cast<std::size_t>(n));
        return buf;
    }

    std::shared_ptr<CEmulatedInstrument> m_pEmu = std::make_shared<CEmulatedInstrument>();
    // Has to stand after m_pEmu: members are initialised in the order of declaration, and the port
    // is created from the instrument.
    std::shared_ptr<IUsbPort> m_pPort = m_pEmu->CreatePort();
};

// Reads a 16-bit value with the low byte first: 0x34 0x12 gives 0x1234. The index isn't checked,
// so callers assert the reply's size where they need to be sure that i + 1 exists.
unsigned U16(const Bytes& b, std::size_t i)
{
    return b[i] | (b[i + 1] << 8);
}
} // namespace

TEST(Emulator, OnlyAnsweringCommandsAnswer)
{
    Wire w;
    for (BYTE code : {BYTE('!'), BYTE(0x27), BYTE('('), BYTE(0x7F), BYTE(0x00)})
    {
        ASSERT_TRUE(w.Send({code, 3}));
        EXPECT_EQ(w.m_pEmu->PendingIn(), 0u) << int(code);
    }
    // The same 3 went out with each code, so these fields show that commands without a reply still
    // took effect.
    EXPECT_EQ(w.m_pEmu->m_byRelays, 3);
    EXPECT_EQ(w.m_pEmu->m_byLeds, 3);
    EXPECT_EQ(w.m_pEmu->m_nLastHandshake, 3);

    ASSERT_TRUE(w.Send({0x01}));
    const Bytes alive = w.Receive();
    ASSERT_EQ(alive.size(), 64u);
    EXPECT_EQ(alive[0], 0x55);
    EXPECT_EQ(alive[1], 0xAA);
    EXPECT_TRUE(w.Receive().empty()) << "exactly one reply";
}

TEST(Emulator, StatusLengthThenBlockOfExactlyThatLength)
{
    Wire w;
    w.m_pEmu->m_Status.m_wHardwareRevision = 8;
    w.m_pEmu->m_Status.m_wBoardSerial = 0x1234;
    ASSERT_TRUE(w.Send({'0', 0}));
    const Bytes len = w.Receive();
    ASSERT_EQ(len.size(), 64u);
    // Subcommand 0 reports the length of the status block in bytes 2 and 3. It depends on the
    // hardware revision: 67 for revision 8, and 80 for revision 9 below.
    EXPECT_EQ(U16(len, 2), 67u);
    ASSERT_TRUE(w.Send({'0', 1}));
    // 67 bytes need two packets of 64, so the host has to ask for 128.
    const Bytes block = w.Receive(128);
    ASSERT_EQ(block.size(), 128u) << "67 bytes padded to whole packets";
    EXPECT_EQ(U16(block, 1), 8u);
    EXPECT_EQ(U16(block, 5), 5000u) << "5 ps sample interval by default";
    EXPECT_EQ(U16(block, 57), 0x1234u);

    w.m_pEmu->m_Status.m_wHardwareRevision = 9;
    ASSERT_TRUE(w.Send({'0', 0}));
    EXPECT_EQ(U16(w.Receive(), 2), 80u);
}

TEST(Emulator, AcquisitionGivesTheLevelOfTheActiveRelaysAndTheTrailer)
{
    Wire w;
    auto source = std::make_shared<CLevelSampleSource>();
    // The level is filed under the relay byte, so it is delivered only if the 0x0C sent by command
    // 0x27 reaches the source.
    source->m_levels[0x0C] = 0x0ABC;
    source->m_wRefLevel = 0x0FED;
    source->m_wWordA = 9;
    w.m_pEmu->SetSource(source);
    ASSERT_TRUE(w.Send({0x27, 0x0C}));
    // Asks for 3 samples, low byte first, from 0x2710 = 10000 ps, with oversampling 4 and the flag
    // set. The request kept by the source is compared with these numbers below.
    ASSERT_TRUE(w.Send({')', 3, 0, 0x10, 0x27, 4, 0, 1}));
    const Bytes block = w.Receive(64);
    ASSERT_EQ(block.size(), 64u);
    EXPECT_EQ(U16(block, 0), 0x0ABCu);
    // Three samples of two bytes fill bytes 0 to 5, this being the last of them. The trailer
    // follows directly, with word A at 6 and the reference level at 8.
    EXPECT_EQ(U16(block, 4), 0x0ABCu);
    EXPECT_EQ(U16(block, 6), 9u);
    EXPECT_EQ(U16(block, 8), 0x0FEDu);
    EXPECT_EQ(source->m_lastRequest.m_nStartPs, 10000);
    EXPECT_EQ(source->m_lastRequest.m_nOversample, 4);
    EXPECT_TRUE(source->m_lastRequest.m_bFlag);
    EXPECT_EQ(source->m_lastRequest.m_byRelays, 0x0C);
}

TEST(Emulator, WriteBlockIsCollectedWholeBeforeItActs)
{
    Wire w;
    // The header takes 6 bytes: command, bank, offset and length. With 100 data bytes that makes
    // 106, which is rounded up to two packets.
    Bytes block = {'$', 2, 0x10, 0x00, 100, 0}; // 100 bytes at 16 of the main bank: 128 on the wire
    for (int i = 0; i < 100; ++i)
        block.push_back(static_cast<BYTE>(i + 1));
    block.resize(128, 0);
    ASSERT_TRUE(w.Send(Bytes(block.begin(), block.begin() + 64)));
    EXPECT_EQ(w.m_pEmu->Bank(2)[16], 0) << "half a block does nothing yet";
    EXPECT_EQ(w.m_pEmu->PendingIn(), 0u);
    ASSERT_TRUE(w.Send(Bytes(block.begin() + 64, block.end())));
    const Bytes reply = w.Receive();
    ASSERT_EQ(reply.size(), 64u);
    EXPECT_NE(reply[2], 0);
    EXPECT_EQ(w.m_pEmu->Bank(2)[16], 1);
    // The data covers addresses 16 to 115, so the last one holds the last value, 100. The padding
    // after it is not data.
    EXPECT_EQ(w.m_pEmu->Bank(2)[115], 100);
    // Both packets are recorded as one command of 128 bytes, not as two.
    ASSERT_EQ(w.m_pEmu->m_commands.size(), 1u);
    EXPECT_EQ(w.m_pEmu->m_commands[0].size(), 128u);
}

TEST(Emulator, BanksStoreAndPowerCycle)
{
    Wire w;
    w.m_pEmu->Bank(1)[4095] = 0x77;
    ASSERT_TRUE(w.Send({'#', 1, 0xFF, 0x0F, 1, 0})); // the last byte of the relay bank
    Bytes r = w.Receive();
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[3], 0x77);
    // Offset 4095 is still valid, but two bytes from there would end past the bank. The whole read
    // is refused with a 0 in the status byte.
    ASSERT_TRUE(w.Send({'#', 1, 0xFF, 0x0F, 2, 0})); // one beyond the end: refused
    EXPECT_EQ(w.Receive()[2], 0);
    ASSERT_TRUE(w.Send({'#', 3, 0, 0, 1, 0})); // no such bank
    EXPECT_EQ(w.Receive()[2], 0);

    w.m_pEmu->PowerCycle();
    EXPECT_EQ(w.m_pEmu->Bank(1)[4095], 0) << "an unstored write is lost at power-off";
    // The power cycle has cleared the byte, so it is set again before the store command makes it
    // permanent.
    w.m_pEmu->Bank(1)[4095] = 0x77;
    ASSERT_TRUE(w.Send({'%', 1}));
    EXPECT_EQ(w.Receive()[1], 1);
    EXPECT_EQ(w.m_pEmu->m_nStores[1], 1);
    w.m_pEmu->PowerCycle();
    EXPECT_EQ(w.m_pEmu->Bank(1)[4095], 0x77);
    // Bank 0 can't be stored, and the reply says so with 0 where bank 1 gave 1.
    ASSERT_TRUE(w.Send({'%', 0}));
    EXPECT_EQ(w.Receive()[1], 0);
}

TEST(Emulator, Faults)
{
    Wire w;
    // A fault stays in force until ClearFaults, so each section clears its own before the next one
    // begins.
    w.m_pEmu->SetFault(CEmulatedInstrument::kShortBlock);
    ASSERT_TRUE(w.Send({'#', 2, 0, 0, 4, 0}));
    EXPECT_EQ(w.Receive().size(), 6u) << "one byte short of the 7-byte block";
    w.m_pEmu->ClearFaults();

    w.m_pEmu->SetFault(CEmulatedInstrument::kLateReply);
    ASSERT_TRUE(w.Send({0x01}));
    EXPECT_TRUE(w.Receive().empty()) << "not there while the host waits";
    EXPECT_EQ(w.m_pEmu->PendingIn(), 1u) << "but it arrives afterwards";
    // The late reply has to be thrown away, otherwise the next read would take it for the answer
    // to a newer command.
    w.m_pPort->Flush(IUsbPort::kPipeIn);
    EXPECT_EQ(w.m_pEmu->PendingIn(), 0u);
    w.m_pEmu->ClearFaults();

    w.m_pEmu->SetFault(CEmulatedInstrument::kNoReply);
    ASSERT_TRUE(w.Send({0x01}));
    EXPECT_TRUE(w.Receive().empty());
    EXPECT_EQ(w.m_pEmu->PendingIn(), 0u);
    w.m_pEmu->ClearFaults();

    w.m_pEmu->SetFault(CEmulatedInstrument::kRevisionOutOfRange);
    ASSERT_TRUE(w.Send({'0', 1}));
    const Bytes block = w.Receive(128);
    // With this fault the status block carries 5 as the revision, whatever m_Status holds.
    EXPECT_EQ(U16(block, 1), 5u);
    EXPECT_EQ(U16(block, 3), 400u);
    w.m_pEmu->ClearFaults();

    w.m_pEmu->SetFault(CEmulatedInstrument::kUnplugged);
    EXPECT_FALSE(w.Send({0x01})) << "transfers of an unplugged instrument fail";
    // The port is closed first so that the next line tests a fresh Open, which has to fail until
    // the fault is cleared.
    w.m_pPort->Close();
    EXPECT_FALSE(w.m_pPort->Open());
    w.m_pEmu->ClearFaults();
    EXPECT_TRUE(w.m_pPort->Open());
}

TEST(Emulator, PortRefusesTransfersWithoutATimeOutOrOnTheWrongPipe)
{
    Wire w;
    BYTE packet[64] = {0x01};
    int n = 0;
    EXPECT_FALSE(w.m_pPort->BulkWrite(IUsbPort::kPipeOut, packet, 64, n, 0));
    EXPECT_FALSE(w.m_pPort->BulkWrite(IUsbPort::kPipeIn, packet, 64, n, 100));
    EXPECT_FALSE(w.m_pPort->BulkRead(IUsbPort::kPipeOut, packet, 64, n, 100));
    // A refused transfer must not reach the instrument, so none of the attempts may appear in its
    // command record.
    EXPECT_EQ(w.m_pEmu->m_commands.size(), 0u);
}
