/*
 * Plays the device end of the USB command exchange. ReceiveOut gathers the port's bytes, cuts
 * complete commands off the front, records and executes them; Execute changes the state and queues
 * a reply through Answer, and DeliverIn hands the replies out in order. An acquisition or edge
 * search uses the relays set at that moment, so the relay command must come first. Memory write
 * commands change the working copy of a bank; a store command copies it to the permanent one, from
 * which PowerCycle reloads.
 */
#include "emulator/EmulatedInstrument.h"

#include "emulator/EmulatedUsbPort.h"
#include "emulator/LevelSampleSource.h"
#include "platform/usb/UsbPortFactory.h"

#include <algorithm>

namespace
{
constexpr BYTE kPing = 0x01, kHandshake = '!', kStatus = '0', kAcquire = ')', kSearchEdge = '1', kRelays = 0x27,
               kLeds = '(', kMemoryRead = '#', kMemoryWrite = '$', kStoreBank = '%', kRegister = '6';
constexpr int kWriteHeader = 6;

// Low byte first: 0x34 0x12 reads as 0x1234. The caller must make sure that nPos + 1 lies inside
// the vector.
unsigned U16At(const std::vector<BYTE>& v, std::size_t nPos)
{
    return static_cast<unsigned>(v[nPos]) | (static_cast<unsigned>(v[nPos + 1]) << 8);
}

void PutU16(std::vector<BYTE>& v, std::size_t nPos, unsigned nValue)
{
    v[nPos] = static_cast<BYTE>(nValue & 0xFF);
    v[nPos + 1] = static_cast<BYTE>((nValue >> 8) & 0xFF);
}

std::size_t RoundUp(std::size_t n)
{
    // Whole packets stay as they are: 64 gives 64, 65 gives 128, and 0 gives 0.
    return (n + CEmulatedInstrument::kPacketSize - 1) / CEmulatedInstrument::kPacketSize *
           CEmulatedInstrument::kPacketSize;
}
} // namespace

CEmulatedInstrument::CEmulatedInstrument() : m_pSource(std::make_shared<CLevelSampleSource>()) {}

std::shared_ptr<IUsbPort> CEmulatedInstrument::CreatePort()
{
    // The instrument must already be owned by a shared_ptr, or shared_from_this throws.
    return std::make_shared<CEmulatedUsbPort>(shared_from_this());
}

void CEmulatedInstrument::InstallAsBackend(const std::shared_ptr<CEmulatedInstrument>& instrument)
{
    if (!instrument)
    {
        CUsbPortFactory::SetEmulatorMaker({});
        return;
    }
    // The factory's maker holds no ownership: once the last owner lets the instrument go, it
    // returns null instead of a port.
    std::weak_ptr<CEmulatedInstrument> weak = instrument;
    CUsbPortFactory::SetEmulatorMaker(
        [weak]() -> std::shared_ptr<IUsbPort>
        {
            const auto device = weak.lock();
            return device ? device->CreatePort() : nullptr;
        });
}

void CEmulatedInstrument::SetFault(unsigned nFault, bool bOn)
{
    m_nFaults = bOn ? (m_nFaults | nFault) : (m_nFaults & ~nFault);
}

void CEmulatedInstrument::PowerCycle()
{
    // Faults, registers, the command record, the store counts and the write refusal are left as
    // they were.
    m_working = m_permanent;
    m_byRelays = 0;
    m_byLeds = 0;
    m_nLastHandshake = 0;
    m_out.clear();
    m_in.clear();
    m_late.clear();
    m_Status.m_dwSecondsCounter = 0;
}

std::array<BYTE, CEmulatedInstrument::kBankSize>& CEmulatedInstrument::Bank(int nBank, bool bPermanent)
{
    // Any number other than the relay bank's selects the main bank, so the command handlers check
    // the wire number before they call this.
    const std::size_t i = nBank == kRelayBank ? 0 : 1;
    return bPermanent ? m_permanent[i] : m_working[i];
}

void CEmulatedInstrument::RefuseWritesFrom(int n, int nCount)
{
    // The count restarts, so n is relative to this call and not to the instrument's first write.
    m_nWritesSeen = 0;
    m_nRefuseFrom = n > 0 ? n : 0;
    m_nRefuseCount = nCount > 0 ? nCount : 0;
}

bool CEmulatedInstrument::MemoryRangeOk(int nBank, int nAddr, int nLen) const
{
    // The address comes from U16At and cannot be negative, so only the upper end is checked: at
    // 4090 a length of 6 fits, 7 does not.
    return !HasFault(kRefuseMemory) && (nBank == kRelayBank || nBank == kMainBank) && nLen > 0 &&
           nAddr + nLen <= kBankSize;
}

void CEmulatedInstrument::ReceiveOut(const BYTE* pData, int nLength)
{
    m_out.insert(m_out.end(), pData, pData + nLength);
    // Whole packets are acted on as they complete; a memory write block only once all of it
    // (its header's length, padded to whole packets) has come.
    while (m_out.size() >= static_cast<std::size_t>(kPacketSize))
    {
        std::size_t nNeed = kPacketSize;
        // The length at bytes 4 and 5 can be read because at least 64 bytes are present. A write
        // of 100 bytes needs 106 with its header, so 128 are awaited.
        if (m_out[0] == kMemoryWrite)
            nNeed = RoundUp(kWriteHeader + U16At(m_out, 4));
        // An incomplete block stays in m_out, and the next ReceiveOut continues it.
        if (m_out.size() < nNeed)
            break;
        std::vector<BYTE> cmd(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(nNeed));
        m_out.erase(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(nNeed));
        m_commands.push_back(cmd);
        Execute(cmd);
    }
}

void CEmulatedInstrument::Answer(std::vector<BYTE> content)
{
    if (HasFault(kNoReply) || content.empty())
        return; // an empty block sends nothing
    // The size before padding is kept for the short-block fault: a 67-byte status normally goes
    // out as 128 bytes, with the fault as 66.
    const std::size_t nContent = content.size();
    content.resize(RoundUp(nContent), 0);
    if (HasFault(kShortBlock))
        content.resize(nContent > 0 ? nContent - 1 : 0);
    (HasFault(kLateReply) ? m_late : m_in).push_back(std::move(content));
}

bool CEmulatedInstrument::DeliverIn(BYTE* pData, int nMax, int& nGot)
{
    nGot = 0;
    // The read that finds nothing still fails; late answers are moved over for the following one.
    if (m_in.empty())
    {
        // The host's wait is over; what was late arrives now and waits in the pipe.
        for (auto& late : m_late)
            m_in.push_back(std::move(late));
        m_late.clear();
        return false;
    }
    std::vector<BYTE>& front = m_in.front();
    // One read never spans two answers, and a small nMax leaves the rest at the front: a 128-byte
    // block read 64 at a time takes two calls.
    const std::size_t n = std::min(front.size(), static_cast<std::size_t>(nMax));
    std::copy(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n), pData);
    nGot = static_cast<int>(n);
    if (n < front.size())
        front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n));
    else
        m_in.pop_front();
    return true;
}

void CEmulatedInstrument::Execute(const std::vector<BYTE>& cmd)
{
    // Replies of one packet start as zeros behind the echoed command code, so a result byte left
    // untouched reports 0. ReceiveOut passes at least 64 bytes, which makes the fixed offsets into
    // cmd valid.
    std::vector<BYTE> reply(kPacketSize, 0);
    reply[0] = cmd[0];
    switch (cmd[0])
    {
    case kPing:
        reply[0] = m_byPingReply[0];
        reply[1] = m_byPingReply[1];
        Answer(reply);
        break;
    case kHandshake:
        m_nLastHandshake = cmd[1];
        break;
    case kRelays:
        m_byRelays = cmd[1];
        break;
    case kLeds:
        m_byLeds = cmd[1];
        break;
    case kStatus:
    {
        // A copy, so that the revision fault changes what is reported and not the fields a test
        // has set.
        CEmulatedStatus status = m_Status;
        if (HasFault(kRevisionOutOfRange))
        {
            status.m_wHardwareRevision = 5;
            status.m_wFirmwareRevision = 400;
        }
        const std::vector<BYTE> block = status.Encode(m_byRelays, m_byLeds);
        // The host asks in two steps: 0 returns the block's length in bytes 2 and 3, 1 the block
        // itself. Any other value gets no answer.
        if (cmd[1] == 0)
        {
            PutU16(reply, 2, static_cast<unsigned>(block.size()));
            Answer(reply);
        }
        else if (cmd[1] == 1)
        {
            Answer(block);
        }
        break;
    }
    case kAcquire:
    {
        ISampleSource::CRequest request;
        request.m_nPoints = static_cast<int>(U16At(cmd, 1));
        request.m_nStartPs = static_cast<int>(U16At(cmd, 3));
        request.m_nOversample = static_cast<int>(U16At(cmd, 5));
        request.m_bFlag = cmd[7] != 0;
        request.m_byRelays = m_byRelays;
        request.m_byLeds = m_byLeds;
        request.m_nSampleIntervalFs = m_Status.m_wMinSampleIntervalFs;
        std::vector<WORD> samples;
        WORD wWordA = 0, wRef = 0;
        m_pSource->Acquire(request, samples, wWordA, wRef);
        // The reply's size follows the request even if the source returns another count. 1000
        // points make 2004 bytes with the two trailing words, sent as 2048.
        samples.resize(static_cast<std::size_t>(request.m_nPoints), 0);
        std::vector<BYTE> block(2 * samples.size() + 4, 0);
        for (std::size_t i = 0; i < samples.size(); ++i)
            PutU16(block, 2 * i, samples[i]);
        PutU16(block, 2 * samples.size(), wWordA);
        PutU16(block, 2 * samples.size() + 2, wRef);
        Answer(block);
        break;
    }
    case kSearchEdge:
        // The result overwrites bytes 1 and 2 of the reply; the step is read from byte 7 of the
        // command, not byte 5.
        PutU16(reply, 1,
               m_pSource->SearchEdge(static_cast<int>(U16At(cmd, 1)), static_cast<int>(U16At(cmd, 3)),
                                     static_cast<int>(U16At(cmd, 7)), m_byRelays));
        Answer(reply);
        break;
    case kMemoryRead:
    {
        const int nBank = cmd[1];
        const int nAddr = static_cast<int>(U16At(cmd, 2));
        const int nLen = static_cast<int>(U16At(cmd, 4));
        // A refused read has the same length as a good one; byte 2 stays 0 and the data are zeros.
        std::vector<BYTE> block(static_cast<std::size_t>(nLen) + 3, 0);
        block[0] = kMemoryRead;
        block[1] = static_cast<BYTE>(nBank);
        if (MemoryRangeOk(nBank, nAddr, nLen))
        {
            const auto& bank = Bank(nBank);
            block[2] = 1;
            std::copy(bank.begin() + nAddr, bank.begin() + nAddr + nLen, block.begin() + 3);
        }
        Answer(block);
        break;
    }
    case kMemoryWrite:
    {
        const int nBank = cmd[1];
        const int nAddr = static_cast<int>(U16At(cmd, 2));
        const int nLen = static_cast<int>(U16At(cmd, 4));
        // Refused and out-of-range writes count too, which fixes the window: from 3 with a count
        // of 2, the third and fourth writes are refused and the fifth is taken again.
        ++m_nWritesSeen;
        const bool bRefused = m_nRefuseFrom > 0 && m_nWritesSeen >= m_nRefuseFrom &&
                              (m_nRefuseCount == 0 || m_nWritesSeen < m_nRefuseFrom + m_nRefuseCount);
        if (!bRefused && MemoryRangeOk(nBank, nAddr, nLen))
        {
            std::copy(cmd.begin() + kWriteHeader, cmd.begin() + kWriteHeader + nLen, Bank(nBank).begin() + nAddr);
            reply[2] = 1;
        }
        Answer(reply);
        break;
    }
    case kStoreBank:
    {
        const int nBank = cmd[1];
        if (!HasFault(kRefuseMemory) && (nBank == kRelayBank || nBank == kMainBank))
        {
            Bank(nBank, true) = Bank(nBank);
            // Indexed by the wire number, which the check above has limited to 1 or 2.
            ++m_nStores[nBank];
            reply[1] = 1;
        }
        Answer(reply);
        break;
    }
    case kRegister:
        m_byRegisters[cmd[1]] = cmd[2];
        reply[1] = 1;
        Answer(reply);
        break;
    default:
        break; // unknown codes are ignored
    }
}
