#pragma once
// The emulated instrument: the device side of the 64-byte command protocol, in-process. It
// answers exactly as the instrument does: nothing to the handshake, relay and LED commands;
// one 64-byte reply, or one block of exactly the asked length padded to 64, to the others; a
// memory write block collected whole before it is acted on; unknown codes ignored.
//
// It holds the status block, two 4096-byte memory banks with working and permanent copies,
// the registers, the active relays and LEDs, and faults a test can switch on. The samples of
// an acquisition come from an ISampleSource (a flat level per relay set by default).
//
// A test or the program makes one, then a port on it:
//     auto emu = std::make_shared<CEmulatedInstrument>();
//     CTDRUSB dev(emu->CreatePort());                 // or InstallAsBackend(emu)
//     emu->m_Status.m_wHardwareRevision = 8;          // status fields
//     emu->Bank(2)[100] = 7;                          // working copy of the main bank
//     emu->SetFault(CEmulatedInstrument::kNoReply);   // faults
#include "emulator/EmulatedStatus.h"
#include "emulator/SampleSource.h"
#include "platform/usb/UsbPort.h"

#include <array>
#include <deque>
#include <memory>
#include <vector>

class CEmulatedInstrument : public std::enable_shared_from_this<CEmulatedInstrument>
{
public:
    static constexpr int kPacketSize = 64;
    static constexpr int kBankSize = 4096;
    static constexpr int kRelayBank = 1; // bank numbers on the wire
    static constexpr int kMainBank = 2;

    enum Fault : unsigned
    {
        kUnplugged = 0x01,          // not found; an open port's transfers fail
        kNoReply = 0x02,            // commands are taken, never answered
        kLateReply = 0x04,          // the answer comes only after the host gave up waiting
        kShortBlock = 0x08,         // every answer arrives one byte short of its content
        kRefuseMemory = 0x10,       // memory reads, writes and stores are refused
        kRevisionOutOfRange = 0x20, // the status block reports hardware 5 and firmware 400
    };

    CEmulatedInstrument();

    // A port connected to this instrument.
    std::shared_ptr<IUsbPort> CreatePort();
    // Makes the emulated instrument the one the program's port factory hands out.
    static void InstallAsBackend(const std::shared_ptr<CEmulatedInstrument>& instrument);

    void SetFault(unsigned nFault, bool bOn = true);
    bool HasFault(unsigned nFault) const { return (m_nFaults & nFault) != 0; }
    void ClearFaults() { m_nFaults = 0; }
    // Memory writes counted from now: nCount writes from the n-th (from 1) on are refused
    // (nCount 0: every later one), as a memory that stops taking writes part way; n 0 or
    // below ends the fault.
    void RefuseWritesFrom(int n, int nCount = 0);

    // Switched off and on: working copies reloaded from permanent, relays and LEDs off, pipes
    // emptied, seconds counter from 0.
    void PowerCycle();

    void SetSource(std::shared_ptr<ISampleSource> source) { m_pSource = std::move(source); }
    ISampleSource& Source() { return *m_pSource; }

    // A bank by its wire number (1 relay, 2 main): the working or the permanent copy.
    std::array<BYTE, kBankSize>& Bank(int nBank, bool bPermanent = false);

    // The device side of the pipes, for the port.
    void ReceiveOut(const BYTE* pData, int nLength);
    // The next answer, at most nMax bytes; false when none came in time.
    bool DeliverIn(BYTE* pData, int nMax, int& nGot);
    void FlushIn() { m_in.clear(); }
    void FlushOut() { m_out.clear(); }
    // Answers queued for the host, late ones included.
    std::size_t PendingIn() const { return m_in.size() + m_late.size(); }

    CEmulatedStatus m_Status;
    std::array<BYTE, 256> m_byRegisters{};
    BYTE m_byRelays = 0;
    BYTE m_byLeds = 0;
    BYTE m_byPingReply[2] = {0x55, 0xAA};      // the alive answer
    int m_nLastHandshake = 0;                  // 1 after opening, 2 before closing
    std::vector<std::vector<BYTE>> m_commands; // every packet or block as received whole
    int m_nStores[3] = {};                     // stores per bank number

private:
    void Execute(const std::vector<BYTE>& cmd);
    void Answer(std::vector<BYTE> content);
    bool MemoryRangeOk(int nBank, int nAddr, int nLen) const;

    unsigned m_nFaults = 0;
    int m_nWritesSeen = 0;
    int m_nRefuseFrom = 0;  // 0: no write is refused
    int m_nRefuseCount = 0; // 0: all from m_nRefuseFrom on
    std::shared_ptr<ISampleSource> m_pSource;
    std::array<std::array<BYTE, kBankSize>, 2> m_working{};
    std::array<std::array<BYTE, kBankSize>, 2> m_permanent{};
    std::vector<BYTE> m_out;              // OUT bytes not yet acted on
    std::deque<std::vector<BYTE>> m_in;   // answers ready for the host
    std::deque<std::vector<BYTE>> m_late; // answers that arrive after the host gave up
};
