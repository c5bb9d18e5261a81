#pragma once
// The instrument's command set over the transport: one command code per 64-byte packet with
// little-endian arguments behind it, answered by a reply packet, a bulk block or not at all.
// Opens and closes the instrument with its handshake and revision check, reads the status
// block, acquires raw traces, searches an edge, switches relays and LEDs, reads, writes and
// stores the two memory banks and writes registers. Failures are results only (FALSE or 0);
// the one message is the revision warning at opening.
//
// Wire times are whole picoseconds in 16-bit fields (0 .. 65.535 ns). An acquisition that
// would start later is refused before anything is sent; the end of an edge search is held at
// 65.535 ns so that a search over the whole sweep still works.
#include "instrument/OrvinUSB.h"
#include "instrument/ZantHardwareStatus.h"
#include "model/CH.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTDRUSB : public COrvinUSB
{
public:
    // Command codes.
    static constexpr BYTE kHandshake = '!';
    static constexpr BYTE kStatus = '0';
    static constexpr BYTE kAcquire = ')';
    static constexpr BYTE kSearchEdge = '1';
    static constexpr BYTE kRelays = 0x27;
    static constexpr BYTE kLeds = '(';
    static constexpr BYTE kMemoryRead = '#';
    static constexpr BYTE kMemoryWrite = '$';
    static constexpr BYTE kStoreBank = '%';
    static constexpr BYTE kRegister = '6';
    // Memory banks on the wire.
    static constexpr BYTE kRelayBank = 1;
    static constexpr BYTE kMainBank = 2;
    static constexpr WORD kEdgeSearchFixed = 40000;
    static constexpr int kLastWirePs = 65535;
    // Accepted revision ranges of the open sequence.
    static constexpr int kMinHardwareRev = 6, kMaxHardwareRev = 99;
    static constexpr int kMinFirmwareRev = 200, kMaxFirmwareRev = 399;
    // Time-outs: an acquisition runs the sampling first; the edge search walks its steps.
    static constexpr unsigned kAcquireTimeoutMs = 5000;
    static constexpr unsigned kEdgeSearchBaseMs = 3000;
    static constexpr unsigned kEdgeSearchPerStepUs = 2000;
    static constexpr unsigned kEdgeSearchMaxMs = 180000;

    // Builds the object on the port the program chose (CUsbPortFactory) and runs the open
    // sequence; without an instrument it exists closed with the status block reset.
    CTDRUSB();
    explicit CTDRUSB(std::shared_ptr<IUsbPort> port);
    ~CTDRUSB() override;

    // The open sequence: device, status block, revision check, handshake. TRUE once the device
    // is open, whether or not the status block could be read.
    BOOL Open() override;
    // Closing handshake, relays and LEDs off, then the device closed and the status reset.
    void Close() override;

    // The status block, read afresh when not present or bRefresh.
    CZantHardwareStatus* GetHardwareStatus(BOOL bRefresh);
    // The two status commands and the parse; every failed step leaves status reset.
    void ReadStatusBlock(CZantHardwareStatus& status);

    // One raw trace of nPoints samples (0 .. 65535 as they came) from tStart seconds, the points
    // nOversample minimum sample intervals apart; the two trailer words beside it.
    BOOL Acquire(std::vector<double>& out, int* pWordA, int* pRefLevel, int nPoints, double tStart, int nOversample,
                 BOOL bFlag);
    // The instrument's edge position between tFrom and tTo in steps of tStep (seconds).
    BOOL SearchEdge(double tFrom, double tTo, double tStep, double* pEdge);

    // Relays and/or LEDs of the channel set; not answered.
    void SetChannels(const CCH& channels, BOOL bRelay, BOOL bLed);

    // Memory: bRelayBank TRUE is the relay-board bank, FALSE the main bank. Reads leave zeros
    // (an empty array, time 0) on failure; writes return the data length, or 0.
    BOOL ReadMemory(void* pDest, int nLen, int nAddr, BOOL bRelayBank);
    BOOL ReadMemoryBlock(std::vector<BYTE>& out, int nAddr, int nLen, BOOL bRelayBank);
    BOOL ReadMemoryTime(std::int64_t& out, int nAddr, BOOL bRelayBank);
    int WriteMemory(const void* pSrc, int nLen, int nAddr, BOOL bRelayBank);
    int WriteMemoryBlock(const std::vector<BYTE>& data, int nAddr, BOOL bRelayBank);
    int WriteMemoryTime(std::int64_t t, int nAddr, BOOL bRelayBank);
    // Makes the bank's working copy permanent.
    BOOL StoreMemoryBank(BOOL bRelayBank);

    BOOL WriteRegister(int nRegister, int nValue);

    // The high-frequency precompensation of one raw trace: out = in with every rise of the
    // corrected trace echoed, scaled by -dGain, nDelaySamples later, which cancels the echo
    // the instrument's pulse path adds. For d >= 1: y[j] = x[j] for j <= d, else
    // y[j] = x[j] - g (y[j-d] - y[0]); for d = 0 each step also corrects its own sample. Only
    // a copy when fewer than d + 2 samples are held or d is negative. in and out may be the
    // same array. Linear time.
    static void ApplyHFPrecompensation(const std::vector<double>& in, std::vector<double>& out, int nDelaySamples,
                                       double dGain);

    // Low 16 bits of the whole picoseconds of t (truncated toward zero; NaN and infinities 0).
    static WORD TimeToWire(double t);
    // Whole picoseconds of t, truncated toward zero and saturated (NaN 0).
    static long long TimeToPs(double t);

    CZantHardwareStatus m_HardwareStatus;

private:
    BOOL OpenSequence();
    void PutWord(int nPos, unsigned nValue);
    void SendUnanswered(BYTE byCode, BYTE byArg);
};
