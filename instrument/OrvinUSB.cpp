/*
 * Carries command packets, replies and blocks over the port, all through the private Write and
 * Read, which record the byte count and drain the IN pipe when a transfer fails. A command starts
 * with BeginCommand, has its parameters filled into m_byCommand, and goes out through Transact or
 * WriteCommand. Ping builds on the same steps and reaches the derived class's Open when the port
 * is closed.
 */
#include "instrument/OrvinUSB.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr BYTE kPingCode = 0x01;
constexpr BYTE kAlive0 = 0x55;
constexpr BYTE kAlive1 = 0xAA;
} // namespace

COrvinUSB::COrvinUSB(std::shared_ptr<IUsbPort> port) : m_pPort(std::move(port)) {}

COrvinUSB::~COrvinUSB()
{
    ClosePort();
}

// Gives 64 for 1 and for 64, and 128 for 65.
int COrvinUSB::RoundUp(int n)
{
    return n <= 0 ? 0 : (n + kPacketSize - 1) / kPacketSize * kPacketSize;
}

// A block of 1000 bytes takes 16 packets, which gives 3000 + 16 * 2 = 3032 ms.
unsigned COrvinUSB::BlockTimeout(int n)
{
    return kBlockTimeoutMs + kPerPacketTimeoutMs * static_cast<unsigned>(RoundUp(n) / kPacketSize);
}

void COrvinUSB::ClosePort()
{
    if (m_pPort)
        m_pPort->Close();
}

void COrvinUSB::Close()
{
    ClosePort();
}

BOOL COrvinUSB::IsOpen() const
{
    return m_pPort && m_pPort->IsOpen() ? TRUE : FALSE;
}

BOOL COrvinUSB::OpenDevice()
{
    ClosePort();
    if (!m_pPort || !m_pPort->Open())
        return FALSE;
    m_pPort->Flush(IUsbPort::kPipeOut);
    m_pPort->Flush(IUsbPort::kPipeIn);
    return TRUE;
}

void COrvinUSB::DrainIn()
{
    if (IsOpen())
        m_pPort->Flush(IUsbPort::kPipeIn);
}

BOOL COrvinUSB::Write(const BYTE* pData, int nLength, unsigned nTimeoutMs)
{
    if (!IsOpen())
        return FALSE;
    int nDone = 0;
    const bool bOk = m_pPort->BulkWrite(IUsbPort::kPipeOut, pData, nLength, nDone, nTimeoutMs);
    m_dwTransferred = static_cast<DWORD>(std::max(nDone, 0));
    if (bOk && nDone == nLength)
        return TRUE;
    DrainIn();
    return FALSE;
}

// Asks for nLength bytes but accepts any count from nNeeded up: a block of 100 bytes requests 128
// and succeeds with 100.
BOOL COrvinUSB::Read(BYTE* pData, int nLength, int nNeeded, unsigned nTimeoutMs)
{
    if (!IsOpen())
        return FALSE;
    int nDone = 0;
    const bool bOk = m_pPort->BulkRead(IUsbPort::kPipeIn, pData, nLength, nDone, nTimeoutMs);
    m_dwTransferred = static_cast<DWORD>(std::max(nDone, 0));
    if (bOk && nDone >= nNeeded)
        return TRUE;
    DrainIn();
    return FALSE;
}

void COrvinUSB::BeginCommand(BYTE byCode)
{
    std::memset(m_byCommand, 0, sizeof(m_byCommand));
    m_byCommand[0] = byCode;
}

BOOL COrvinUSB::WriteCommand(unsigned nTimeoutMs)
{
    return Write(m_byCommand, kPacketSize, nTimeoutMs);
}

BOOL COrvinUSB::ReadReply(unsigned nTimeoutMs)
{
    // Reading into a local packet leaves m_byReply with the previous reply when the read fails.
    BYTE byReply[kPacketSize] = {};
    if (!Read(byReply, kPacketSize, kPacketSize, nTimeoutMs))
        return FALSE;
    std::memcpy(m_byReply, byReply, sizeof(m_byReply));
    return TRUE;
}

BOOL COrvinUSB::Transact(unsigned nTimeoutMs)
{
    // The caller's time-out applies to the reply alone; sending keeps the plain command limit.
    if (!WriteCommand(kCommandTimeoutMs))
        return FALSE;
    return ReadReply(nTimeoutMs);
}

BOOL COrvinUSB::WriteBlock(const std::vector<BYTE>& block)
{
    if (!IsOpen())
        return FALSE;
    const int nLength = static_cast<int>(block.size());
    std::vector<BYTE> padded(static_cast<std::size_t>(RoundUp(nLength)), 0);
    std::copy(block.begin(), block.end(), padded.begin());
    return Write(padded.data(), static_cast<int>(padded.size()), BlockTimeout(nLength));
}

BOOL COrvinUSB::ReadBlock(int n, std::vector<BYTE>& out, unsigned nTimeoutMs)
{
    if (!IsOpen())
        return FALSE;
    out.clear();
    if (n <= 0)
        return FALSE;
    std::vector<BYTE> scratch(static_cast<std::size_t>(RoundUp(n)), 0);
    if (!Read(scratch.data(), static_cast<int>(scratch.size()), n, nTimeoutMs != 0 ? nTimeoutMs : BlockTimeout(n)))
        return FALSE;
    scratch.resize(static_cast<std::size_t>(n));
    out = std::move(scratch);
    return TRUE;
}

BOOL COrvinUSB::Ping()
{
    if (!IsOpen() && !Open())
        return FALSE;
    BeginCommand(kPingCode);
    // Transact must be tested first, since after a failure m_byReply can still hold an earlier
    // answer.
    if (Transact() && m_byReply[0] == kAlive0 && m_byReply[1] == kAlive1)
        return TRUE;
    Close();
    return FALSE;
}
