/*
 * Turns instrument operations into command packets, sends them through the inherited transport and
 * decodes what comes back. Most commands are assembled in the shared buffer m_byCommand and short
 * answers are picked out of m_byReply, so one exchange has to finish before the next begins.
 * Construction runs the open sequence, and a closed device makes the sending functions return
 * early with their failure result. Memory writes build a block of their own because the data
 * travels behind the header. The precompensation at the end is plain arithmetic on a trace and
 * needs no device.
 */
#include "instrument/TDRUSB.h"

#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "platform/usb/UsbPortFactory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace
{
// Largest count a 16-bit length field can carry; 65536 would go out as 0, so callers check against
// this before sending.
constexpr int kMaxWireCount = 0xFFFF;

// Any nonzero flag selects bank 1 and zero selects bank 2; the flag itself is not the wire value.
int BankOf(BOOL bRelayBank)
{
    return bRelayBank ? CTDRUSB::kRelayBank : CTDRUSB::kMainBank;
}

// Needs two readable bytes at p, low byte first: 0x34 0x12 gives 0x1234.
unsigned U16At(const BYTE* p)
{
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

// Overwrites two existing elements and does not grow v, so v must already hold nPos + 2 bytes.
// Bits above the low 16 are dropped.
void PutU16(std::vector<BYTE>& v, std::size_t nPos, unsigned nValue)
{
    v[nPos] = static_cast<BYTE>(nValue & 0xFF);
    v[nPos + 1] = static_cast<BYTE>((nValue >> 8) & 0xFF);
}
} // namespace

CTDRUSB::CTDRUSB() : CTDRUSB(CUsbPortFactory::Create()) {}

// The device may be absent here: the result of the open sequence is ignored, and callers find out
// through IsOpen.
CTDRUSB::CTDRUSB(std::shared_ptr<IUsbPort> port) : COrvinUSB(std::move(port))
{
    OpenSequence();
}

CTDRUSB::~CTDRUSB()
{
    // Named with its class because virtual dispatch cannot reach a derived override during
    // destruction. It runs while the base transport still exists, so the closing commands can go
    // out.
    CTDRUSB::Close();
}

// Truncation makes 2.5e-12 s come out as 2 ps. The limits of 9.0e18 lie inside the 64-bit range,
// since converting a double beyond that range is undefined behaviour.
long long CTDRUSB::TimeToPs(double t)
{
    const double dPs = std::trunc(t * 1e12);
    if (std::isnan(dPs))
        return 0;
    if (dPs >= 9.0e18)
        return 9000000000000000000LL;
    if (dPs <= -9.0e18)
        return -9000000000000000000LL;
    return static_cast<long long>(dPs);
}

// Wraps where TimeToPs saturates: 65537 ps becomes 1 and -1 ps becomes 65535. Callers that need a
// range limit have to apply it themselves.
WORD CTDRUSB::TimeToWire(double t)
{
    const double dPs = std::trunc(t * 1e12);
    if (!std::isfinite(dPs))
        return 0;
    // fmod keeps the sign of its first operand, so a negative remainder is lifted by 65536 before
    // the unsigned conversion.
    double dLow = std::fmod(dPs, 65536.0); // exact for every double
    if (dLow < 0)
        dLow += 65536.0;
    return static_cast<WORD>(dLow);
}

// Call after BeginCommand, with nPos + 1 still inside the command buffer. A value over 16 bits
// loses its upper part without notice.
void CTDRUSB::PutWord(int nPos, unsigned nValue)
{
    m_byCommand[nPos] = static_cast<BYTE>(nValue & 0xFF);
    m_byCommand[nPos + 1] = static_cast<BYTE>((nValue >> 8) & 0xFF);
}

// For commands that get no reply: it writes and returns without reading. The result of the write
// is dropped, so callers cannot tell whether it went out.
void CTDRUSB::SendUnanswered(BYTE byCode, BYTE byArg)
{
    if (!IsOpen())
        return;
    BeginCommand(byCode);
    m_byCommand[1] = byArg;
    WriteCommand();
}

BOOL CTDRUSB::OpenSequence()
{
    if (!OpenDevice())
    {
        m_HardwareStatus.Reset();
        return FALSE;
    }
    // A failed read leaves both revisions at 0, below both minimums, so the message then carries
    // both warnings. Opening goes on regardless.
    ReadStatusBlock(m_HardwareStatus);

    std::string message;
    const int nHw = m_HardwareStatus.m_nHardwareRevision;
    const int nFw = m_HardwareStatus.m_nFirmwareRevision;
    if (nHw < kMinHardwareRev || nHw > kMaxHardwareRev)
        message += zant::Format("Hardware Revision level is unexpected (%i)\nExpected range is %i to %i\n\nSystem may "
                                "be unstable and may not generate valid results.\n\n",
                                nHw, kMinHardwareRev, kMaxHardwareRev);
    if (nFw < kMinFirmwareRev || nFw > kMaxFirmwareRev)
        message += zant::Format("Firmware Revision level is unexpected (%i)\nExpected range is %i to %i\n\nSystem may "
                                "be unstable and may not generate valid results.",
                                nFw, kMinFirmwareRev, kMaxFirmwareRev);
    if (!message.empty())
        CPrompt::Message(message, MB_OK);

    // Argument 1 announces the opening; Close sends the same code with 2.
    SendUnanswered(kHandshake, 1);
    return TRUE;
}

BOOL CTDRUSB::Open()
{
    return OpenSequence();
}

void CTDRUSB::Close()
{
    // These commands need the device open, so they precede the base Close. On an object already
    // closed only the base call and the reset remain.
    if (IsOpen())
    {
        SendUnanswered(kHandshake, 2);
        SendUnanswered(kRelays, 0);
        SendUnanswered(kLeds, 0);
    }
    COrvinUSB::Close();
    m_HardwareStatus.Reset();
}

// The pointer refers to the member, so it is not null and later reads change what it shows. A
// failed refresh loses the earlier values, because the read starts with a reset.
CZantHardwareStatus* CTDRUSB::GetHardwareStatus(BOOL bRefresh)
{
    if (!m_HardwareStatus.m_bPresent || bRefresh)
        ReadStatusBlock(m_HardwareStatus);
    return &m_HardwareStatus;
}

void CTDRUSB::ReadStatusBlock(CZantHardwareStatus& status)
{
    status.Reset();
    if (!IsOpen())
        return;
    // Argument 0 asks for the length, which arrives in bytes 2 and 3 of an ordinary reply.
    BeginCommand(kStatus);
    m_byCommand[1] = 0;
    if (!Transact())
        return;
    const int nLength = static_cast<int>(U16At(m_byReply + 2));
    // Argument 1 asks for the block itself. It comes as bulk data, hence WriteCommand and
    // ReadBlock in place of Transact.
    BeginCommand(kStatus);
    m_byCommand[1] = 1;
    if (!WriteCommand())
        return;
    std::vector<BYTE> block;
    if (!ReadBlock(nLength, block))
        return;
    // The block holds running counters, so the computer's time at reading is passed along to turn
    // them into dates.
    status.Parse(block, static_cast<std::int64_t>(std::time(nullptr)));
}

BOOL CTDRUSB::Acquire(std::vector<double>& out, int* pWordA, int* pRefLevel, int nPoints, double tStart,
                      int nOversample, BOOL bFlag)
{
    // Outputs are cleared before any check, so every failing return leaves an empty trace and zero
    // words.
    out.clear();
    if (pWordA != nullptr)
        *pWordA = 0;
    if (pRefLevel != nullptr)
        *pRefLevel = 0;
    // A start before zero is moved to zero, not refused; only one past 65535 ps is.
    const long long nStartPs = std::max(0LL, TimeToPs(tStart));
    // A start the 16-bit field cannot hold would acquire somewhere else: refused unsent.
    if (!IsOpen() || nStartPs > kLastWirePs || nPoints < 0 || nPoints > kMaxWireCount)
        return FALSE;

    BeginCommand(kAcquire);
    PutWord(1, static_cast<unsigned>(nPoints));
    PutWord(3, static_cast<unsigned>(nStartPs));
    PutWord(5, static_cast<unsigned>(nOversample) & 0xFFFF);
    m_byCommand[7] = bFlag ? 1 : 0;
    if (!WriteCommand())
        return FALSE;
    // Two bytes per sample plus two trailer words: 1000 points make 2004 bytes, with the trailer
    // at offsets 2000 and 2002. Zero points are accepted and bring the trailer alone.
    const int nBlock = 2 * nPoints + 4;
    std::vector<BYTE> block;
    // Sampling happens before the data flows, so its allowance is added to the transfer time for
    // the block.
    if (!ReadBlock(nBlock, block, kAcquireTimeoutMs + BlockTimeout(nBlock)))
        return FALSE;

    const BYTE* p = block.data();
    if (pWordA != nullptr)
        *pWordA = static_cast<int>(U16At(p + 2 * nPoints));
    if (pRefLevel != nullptr)
        *pRefLevel = static_cast<int>(U16At(p + 2 * nPoints + 2));
    out.resize(static_cast<std::size_t>(nPoints));
    for (int i = 0; i < nPoints; ++i)
        out[static_cast<std::size_t>(i)] = U16At(p + 2 * i);
    return TRUE;
}

BOOL CTDRUSB::SearchEdge(double tFrom, double tTo, double tStep, double* pEdge)
{
    if (pEdge != nullptr)
        *pEdge = 0;
    if (!IsOpen())
        return FALSE;
    const WORD wFrom = TimeToWire(tFrom);
    // Clamped, unlike start and step: an end of 70 ns goes out as 65535, while wrapping would turn
    // it into about 4464 and cut the search short.
    const WORD wTo = static_cast<WORD>(std::clamp(TimeToPs(tTo), 0LL, static_cast<long long>(kLastWirePs)));
    const WORD wStep = TimeToWire(tStep);
    BeginCommand(kSearchEdge);
    PutWord(1, wFrom);
    PutWord(3, wTo);
    PutWord(5, kEdgeSearchFixed);
    PutWord(7, wStep);

    // The instrument walks every step before it answers: the time-out grows with the steps.
    const unsigned nSteps = wTo > wFrom ? (wTo - wFrom) / std::max<unsigned>(wStep, 1) : 0;
    // From 0 to 10000 ps in steps of 10 there are 1000 steps of 2 ms, giving 3000 + 2000 = 5000
    // ms.
    const unsigned long long nTimeout =
        kEdgeSearchBaseMs + static_cast<unsigned long long>(nSteps) * kEdgeSearchPerStepUs / 1000;
    if (!Transact(static_cast<unsigned>(std::min<unsigned long long>(nTimeout, kEdgeSearchMaxMs))))
        return FALSE;
    const unsigned nPos = U16At(m_byReply + 1);
    // Position 0 means no edge was found, so the call fails and *pEdge stays 0.
    if (nPos == 0)
        return FALSE;
    if (pEdge != nullptr)
        *pEdge = nPos * 1e-12;
    return TRUE;
}

void CTDRUSB::SetChannels(const CCH& channels, BOOL bRelay, BOOL bLed)
{
    // One bit per channel, low eight only. An empty set sends 0, the same value Close uses to
    // switch everything off.
    const BYTE byChannels = static_cast<BYTE>(channels.m_dwMask & 0xFF);
    if (bRelay)
        SendUnanswered(kRelays, byChannels);
    if (bLed)
        SendUnanswered(kLeds, byChannels);
}

// Address comes before length here but after it in ReadMemory; both are int, so a swapped call
// still compiles.
BOOL CTDRUSB::ReadMemoryBlock(std::vector<BYTE>& out, int nAddr, int nLen, BOOL bRelayBank)
{
    out.clear();
    if (!IsOpen() || nLen <= 0 || nLen > kMaxWireCount)
        return FALSE;
    BeginCommand(kMemoryRead);
    m_byCommand[1] = static_cast<BYTE>(BankOf(bRelayBank));
    PutWord(2, static_cast<unsigned>(nAddr) & 0xFFFF);
    PutWord(4, static_cast<unsigned>(nLen));
    if (!WriteCommand())
        return FALSE;
    std::vector<BYTE> block;
    // Three header bytes precede the data, and a zero in the third means the instrument did not
    // deliver it.
    if (!ReadBlock(nLen + 3, block) || block[2] == 0)
        return FALSE;
    out.assign(block.begin() + 3, block.end());
    return TRUE;
}

BOOL CTDRUSB::ReadMemory(void* pDest, int nLen, int nAddr, BOOL bRelayBank)
{
    if (pDest == nullptr || nLen <= 0)
        return FALSE;
    // Cleared first so that a failed read leaves zeros and not old contents.
    std::memset(pDest, 0, static_cast<std::size_t>(nLen));
    std::vector<BYTE> data;
    if (!ReadMemoryBlock(data, nAddr, nLen, bRelayBank))
        return FALSE;
    std::memcpy(pDest, data.data(), data.size());
    return TRUE;
}

BOOL CTDRUSB::ReadMemoryTime(std::int64_t& out, int nAddr, BOOL bRelayBank)
{
    out = 0;
    BYTE by[8] = {};
    if (!ReadMemory(by, sizeof(by), nAddr, bRelayBank))
        return FALSE;
    // Assembled from the last byte down because the lowest byte is stored first.
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | by[i];
    // An out-of-range value, such as -1 from eight 0xFF bytes, becomes 0 with TRUE returned; a
    // failed read gives 0 with FALSE.
    out = CZantHardwareStatus::CheckedTime(static_cast<std::int64_t>(v));
    return TRUE;
}

// A zero-length write returns 0 even when acknowledged, so it looks the same as a failure.
int CTDRUSB::WriteMemory(const void* pSrc, int nLen, int nAddr, BOOL bRelayBank)
{
    if (!IsOpen() || nLen < 0 || nLen > kMaxWireCount || (pSrc == nullptr && nLen > 0))
        return 0;
    // Header of code, bank, address and length, then the data from offset 6, sent as one block.
    std::vector<BYTE> block(6 + static_cast<std::size_t>(nLen), 0);
    block[0] = kMemoryWrite;
    block[1] = static_cast<BYTE>(BankOf(bRelayBank));
    PutU16(block, 2, static_cast<unsigned>(nAddr) & 0xFFFF);
    PutU16(block, 4, static_cast<unsigned>(nLen));
    if (nLen > 0)
        std::memcpy(block.data() + 6, pSrc, static_cast<std::size_t>(nLen));
    if (!WriteBlock(block) || !ReadReply())
        return 0;
    return m_byReply[2] != 0 ? nLen : 0;
}

int CTDRUSB::WriteMemoryBlock(const std::vector<BYTE>& data, int nAddr, BOOL bRelayBank)
{
    // An empty vector may have a null data pointer, which WriteMemory accepts for length 0.
    return WriteMemory(data.data(), static_cast<int>(data.size()), nAddr, bRelayBank);
}

// Stores the byte order ReadMemoryTime expects and returns 8 on success. The range is not checked
// here: a time outside 1970 to 2999 is written as given and reads back as 0.
int CTDRUSB::WriteMemoryTime(std::int64_t t, int nAddr, BOOL bRelayBank)
{
    BYTE by[8];
    auto v = static_cast<std::uint64_t>(t);
    for (BYTE& b : by)
    {
        b = static_cast<BYTE>(v & 0xFF);
        v >>= 8;
    }
    return WriteMemory(by, sizeof(by), nAddr, bRelayBank);
}

BOOL CTDRUSB::StoreMemoryBank(BOOL bRelayBank)
{
    if (!IsOpen())
        return FALSE;
    BeginCommand(kStoreBank);
    m_byCommand[1] = static_cast<BYTE>(BankOf(bRelayBank));
    // The acknowledgement is in reply byte 1 here, not byte 2 as for WriteMemory.
    return Transact(kStoreTimeoutMs) && m_byReply[1] != 0 ? TRUE : FALSE;
}

// Register and value are cut to eight bits, so 256 is sent as 0. TRUE says only that the exchange
// worked; the reply's contents are not examined.
BOOL CTDRUSB::WriteRegister(int nRegister, int nValue)
{
    if (!IsOpen())
        return FALSE;
    BeginCommand(kRegister);
    m_byCommand[1] = static_cast<BYTE>(static_cast<unsigned>(nRegister) & 0xFF);
    m_byCommand[2] = static_cast<BYTE>(static_cast<unsigned>(nValue) & 0xFF);
    return Transact();
}

void CTDRUSB::ApplyHFPrecompensation(const std::vector<double>& in, std::vector<double>& out, int nDelaySamples,
                                     double dGain)
{
    if (&in != &out)
        out = in;
    const int n = static_cast<int>(out.size());
    const int d = nDelaySamples;
    // A negative delay would reach before the trace; it corrects nothing.
    if (d < 0 || n - d < 2)
        return;
    // Pass i of the correction adds -(y[i] - y[i-1]) g to every sample from i + d on; the
    // passes up to j - d have added up to -g (y[j-d] - y[0]) by the time sample j is final.
    double acc = 0.0;
    // With no delay a sample corrects itself: for 0, 10, 10 and gain 0.1 the second becomes 10 - 1
    // = 9, and the third starts at 10 - 1 = 9, sees no further rise and stays 9.
    if (d == 0)
    {
        for (int j = 1; j < n; ++j)
        {
            const double cur = out[j] + acc;
            const double s = -(cur - out[j - 1]) * dGain;
            acc += s;
            out[j] = cur + s;
        }
        return;
    }
    // Must run upward: out[i] is already corrected while out[j] is still raw, which also makes
    // in-place use work. For 0, 10, 10, 10 with d = 1 and gain 0.1, acc is -1 and then -0.9,
    // giving 0, 10, 9, 9.1.
    for (int j = d + 1; j < n; ++j)
    {
        const int i = j - d;
        acc += -(out[i] - out[i - 1]) * dGain;
        out[j] += acc;
    }
}
