/*
 * Drives the instrument through its two memory banks and turns raw acquisitions into calibrated
 * waveforms. Initialize pings, then fills the cached serial number, cable delays, calibration
 * table and pending relay counts, which the other methods share. A measurement computes its time
 * window, selects channels, acquires with a lead-in, converts volts to ohms through the matching
 * table entry and then counts the relay operations. Memory writes become permanent only when
 * StoreMemoryBank follows, so a group of writes ends with one store. Relay counts wait in this
 * object, pass to the relay bank in batches and are kept in the user's settings when the object
 * closes.
 */
#include "instrument/ZantUSB.h"

#include "foundation/Numbers.h"
#include "foundation/RegWrap.h"
#include "foundation/StringTable.h"
#include "model/TDRCalculations.h"
#include "model/TestSetup.h"
#include "model/Waveform.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace
{

// Main bank.
constexpr int kSerialAddr = 102;
// Four 8-byte delays fill 106 to 137, and the calibration time, gain and time constants below
// follow without a gap, so none of these fields can grow in place.
constexpr int kCableDelayAddr = 106; // Ch1; Ch2 to Ch4 follow 8 bytes apart
constexpr int kCableCalTimeAddr = 138;
constexpr int kHFGainAddr = 146;
constexpr int kHFTimeAddr = 154;
constexpr int kCalValidAddr = 1000;
// An 8-byte time fills 1002 to 1009, between the 2-byte valid flag and the 2-byte relay serial.
// SaveCalToNVR backs up all three as one region.
constexpr int kDeferredCalAddr = 1002;
constexpr int kCalRelaySerialAddr = 1010;
constexpr int kNailAddr = 1050;
// Seven nails of 6 bytes each. Nail j of entry k lies at 1050 + 42k + 6j, so nail 3 of entry 2 is
// at 1152, and the six entries end before 1302.
constexpr int kEntryBytes = 42;
constexpr int kNailBytes = 6;
constexpr int kClearedBytes = 1792;
constexpr int kDumpBytes = 4096;
// Relay bank.
constexpr int kRelayCountAddr = 12; // Ch1; Ch2 to Ch4 follow 4 bytes apart
constexpr int kRelaySerialAddr = 28;
constexpr int kRelayOwnerAddr = 40;

constexpr BOOL kOnRelayBank = TRUE;
constexpr BOOL kOnMainBank = FALSE;

constexpr double kMinDelay = 1e-10; // a learnt delay below this was never learnt
constexpr double kEarliestStart = 3.75e-9;
constexpr double kLeadIn = 2.5e-10;
constexpr double kProbeVp = 0.66;
constexpr int kSmoothWidth = 15;
constexpr int kRegisterValue = 0xFF;
constexpr CZantUSB::Time kMarkerTolerance = 14 * 3600; // the widest time-zone offset
constexpr int kRelayLife = 1000000;

// The position in this list is also the record number in memory, so reordering it would attach
// stored nails to other channels. Masks 3 and 12 are the pairs Ch1 with Ch2 and Ch3 with Ch4.
const DWORD kEntryMasks[CZantUSB::kCalEntries] = {1, 2, 4, 8, 3, 12};

CZantUSB::Time Now()
{
    return static_cast<CZantUSB::Time>(std::time(nullptr));
}

// Gives an empty text when the time cannot be converted. The classic locale keeps the output the
// same whatever the global locale is.
std::string FormatLocalDate(CZantUSB::Time t, const std::string& format)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (localtime_r(&tt, &tm) == nullptr)
        return std::string();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&tm, format.c_str());
    return out.str();
}

// Whether points nOversample sample intervals of dt apart can be asked of the instrument:
// a wider spacing would go out as its low 16 bits and acquire another window.
bool WindowCanBeAcquired(double dt, int nOversample)
{
    // A NaN interval fails the first comparison as well. A count of 0 arises when the wanted
    // spacing is under half an interval.
    return dt > 0.0 && nOversample >= 1 && nOversample <= 0xFFFF;
}

// Low 16 bits of a stored nail figure in its fixed-point unit, truncated toward zero.
std::uint16_t NailWord(double value, double dUnitsPerOne)
{
    // With 100 units per ohm, 50.25 ohm becomes 5025, and 655.35 ohm is the largest impedance the
    // word can represent.
    return static_cast<std::uint16_t>(static_cast<unsigned>(zant::TruncToInt(value * dUnitsPerOne)) & 0xFFFFu);
}
} // namespace

// After Close the loaded flag is FALSE and this save does nothing. It matters for an object
// destroyed while still open.
CZantUSB::~CZantUSB()
{
    SaveRelayCountsToRegistry();
}

// The order matters: the save needs the serial number and the pending counts, which
// ClearCachedState resets, and it may have to read the serial number while the connection is still
// up.
void CZantUSB::Close()
{
    SaveRelayCountsToRegistry();
    CTDRUSB::Close();
    ClearCachedState();
}

// Zeroing the serial number forces a fresh read after the next open, so one instrument's identity,
// delays and counts are not carried over to another.
void CZantUSB::ClearCachedState()
{
    m_nSerialNumber = 0;
    m_bInitialized = FALSE;
    m_bRelayCountsLoaded = FALSE;
    std::fill(std::begin(m_nPendingRelayOps), std::end(m_nPendingRelayOps), 0);
    std::fill(std::begin(m_dCableDelay), std::end(m_dCableDelay), 0.0);
    m_dHFPrecompGain = 0.0;
    m_dHFPrecompTime = 0.0;
    BuildDefaultCalTable();
}

// ---------------------------------------------------------------------------------------
// Connection and life cycle

BOOL CZantUSB::Initialize()
{
    // Both flags drop before the ping, so after a failed ping the object counts as uninitialised
    // and a later save leaves the settings alone.
    m_bInitialized = FALSE;
    m_bRelayCountsLoaded = FALSE;
    if (!Ping())
        return FALSE;
    // The serial number comes first because it is part of the name of each stored relay count.
    const int serial = ReadSerialIfUnset();
    SetRegisterGroup(1);
    {
        CRegWrap reg(kSettingsKey, HKEY_CURRENT_USER);
        for (int i = 0; i < kRelayChannels; ++i)
        {
            // Starts at 0 so that a missing value means no pending operations.
            DWORD dw = 0;
            reg.ReadDWORD(GetRelayCountValueName(serial, CCH(1 << i)).c_str(), &dw, 0);
            m_nPendingRelayOps[i] = static_cast<int>(dw);
        }
    }
    // The stored counts are this object's now: the flush that puts them into the relay bank
    // also removes them from the settings, so a later start never adds them twice.
    m_bRelayCountsLoaded = TRUE;
    FlushRelayCounts(TRUE);
    // The relay bank records which instrument it last worked with. It is rewritten and stored only
    // when that differs, which spares a store at each start.
    std::int32_t owner = 0;
    ReadMemory(&owner, 4, kRelayOwnerAddr, kOnRelayBank);
    if (owner != serial)
    {
        const std::int32_t s = serial;
        WriteMemory(&s, 4, kRelayOwnerAddr, kOnRelayBank);
        StoreMemoryBank(kOnRelayBank);
    }
    // Channels never learnt are kept as read. GetChannelDelay replaces too small values when they
    // are used.
    for (int i = 0; i < kRelayChannels; ++i)
        ReadMemory(&m_dCableDelay[i], 8, kCableDelayAddr + 8 * i, kOnMainBank);
    // The result is ignored on purpose of the default table: without a valid flag the table stays
    // at its defaults and initialisation still succeeds.
    LoadCalFromNVR();
    m_bInitialized = TRUE;
    return TRUE;
}

// Without bPing this reports the last known state and causes no USB traffic. A failed ping resets
// the whole hardware status, including the power-up time that the warm-up check uses.
BOOL CZantUSB::IsAlive(BOOL bPing)
{
    if (bPing)
    {
        if (Ping())
            m_HardwareStatus.m_bPresent = TRUE;
        else
            m_HardwareStatus.Reset();
    }
    return m_HardwareStatus.m_bPresent;
}

// The answer comes from the hardware status after the attempt, not from the result of Open.
BOOL CZantUSB::EnsureConnected(BOOL bTryOpen)
{
    if (m_HardwareStatus.m_bPresent)
        return TRUE;
    if (bTryOpen)
        Open();
    return m_HardwareStatus.m_bPresent;
}

// ---------------------------------------------------------------------------------------
// Serial numbers and versions

int CZantUSB::ReadSerialIfUnset()
{
    // Zero doubles as "not read yet", so a failed read, which gives 0, is tried again at the next
    // call.
    if (m_nSerialNumber == 0)
        ReadMemory(&m_nSerialNumber, 4, kSerialAddr, kOnMainBank);
    return m_nSerialNumber;
}

int CZantUSB::GetSerialNumber()
{
    return ReadSerialIfUnset();
}

// bReread bypasses the cached number and also refreshes it for the other methods. A serial number
// of 0 gives an empty text, not "0".
void CZantUSB::GetSerialNumberText(std::string& out, BOOL bReread)
{
    if (!bReread && m_nSerialNumber != 0)
    {
        out = zant::Format("%i", m_nSerialNumber);
        return;
    }
    ReadMemory(&m_nSerialNumber, 4, kSerialAddr, kOnMainBank);
    out = m_nSerialNumber != 0 ? zant::Format("%i", m_nSerialNumber) : std::string();
}

// The cache is cleared, not set to n, so the next reader gets what the memory really holds even
// when the write fails.
BOOL CZantUSB::SetSerialNumber(int n)
{
    m_nSerialNumber = 0;
    const std::int32_t value = n;
    if (WriteMemory(&value, 4, kSerialAddr, kOnMainBank) == 0)
        return FALSE;
    return StoreMemoryBank(kOnMainBank);
}

std::string CZantUSB::GetBoardSerialText() const
{
    return zant::Format("%i", m_HardwareStatus.m_nBoardSerial);
}

// Revisions are padded to three digits, so firmware 7 reads "Fw-007", while the board serial is
// not padded.
std::string CZantUSB::GetVersionText() const
{
    return zant::Format("Fw-%03i, Hw-%03i, BSn-%i", m_HardwareStatus.m_nFirmwareRevision,
                        m_HardwareStatus.m_nHardwareRevision, m_HardwareStatus.m_nBoardSerial);
}

BOOL CZantUSB::ReadRelaySerial(int& nSerial)
{
    std::int32_t value = 0;
    const BOOL ok = ReadMemory(&value, 4, kRelaySerialAddr, kOnRelayBank);
    nSerial = value;
    return ok;
}

std::string CZantUSB::GetRelaySerialText()
{
    int serial = 0;
    if (!ReadRelaySerial(serial))
        return std::string();
    return zant::Format("%i", serial);
}

// SaveCalToNVR keeps only the low 16 bits of the relay-board serial. A board numbered 70000 reads
// back here as 4464, so compare it only with the low word of ReadRelaySerial.
int CZantUSB::GetCalRelaySerial()
{
    std::uint16_t value = 0;
    ReadMemory(&value, 2, kCalRelaySerialAddr, kOnMainBank);
    return value;
}

// ---------------------------------------------------------------------------------------
// Cable delays

double CZantUSB::GetChannelDelay(const CCH& channels) const
{
    // A pair takes the delay of its first channel alone.
    const int i = RelayIndex(channels.GetFirst());
    // The negated comparison also sends a NaN from memory to the default of 16 ns.
    if (i < 0 || !(m_dCableDelay[i] >= kMinDelay))
        return kDefaultCableDelay;
    return m_dCableDelay[i];
}

// Searches the selected channels one at a time, writes each result into the main bank and stores
// the bank once at the end. Channels outside the set keep their delays. The cached delays change
// too, so the next measurement uses the new values without another Initialize.
BOOL CZantUSB::LearnCableLength(const CCH& channels)
{
    if (!Ping())
    {
        m_HardwareStatus.Reset();
        return FALSE;
    }
    m_HardwareStatus.m_bPresent = TRUE;
    BOOL bAllFound = TRUE;
    for (int i = 0; i < kRelayChannels; ++i)
    {
        const CCH channel(1 << i);
        if (!(channels.m_dwMask & channel.m_dwMask))
            continue;
        SetChannels(channel, TRUE, TRUE);
        // A failed search leaves 0 here: no delay of an earlier learning survives it.
        if (!SearchEdge(0.0, m_HardwareStatus.GetSweepEnd(), 1e-12, &m_dCableDelay[i]))
            bAllFound = FALSE;
        WriteMemory(&m_dCableDelay[i], 8, kCableDelayAddr + 8 * i, kOnMainBank);
    }
    SetChannels(CCH(), TRUE, TRUE);
    // The date is stamped and the bank stored even after a failed search, because the zero written
    // for that channel has to become permanent too.
    WriteMemoryTime(Now(), kCableCalTimeAddr, kOnMainBank);
    const BOOL bStored = StoreMemoryBank(kOnMainBank);
    return (bStored && bAllFound) ? TRUE : FALSE;
}

void CZantUSB::GetCableCalTime(Time& out)
{
    ReadMemoryTime(out, kCableCalTimeAddr, kOnMainBank);
}

// ---------------------------------------------------------------------------------------
// HF precompensation

BOOL CZantUSB::SetHFPrecompensation(double dGain, double dTime, BOOL bStore)
{
    // The cached values take effect at the next acquisition even without bStore. They are then
    // lost at Close unless SaveCalToNVR writes them along with the nails first.
    m_dHFPrecompGain = dGain;
    m_dHFPrecompTime = dTime;
    if (!bStore)
        return TRUE;
    WriteMemory(&m_dHFPrecompGain, 8, kHFGainAddr, kOnMainBank);
    WriteMemory(&m_dHFPrecompTime, 8, kHFTimeAddr, kOnMainBank);
    return StoreMemoryBank(kOnMainBank);
}

// ---------------------------------------------------------------------------------------
// Relay-operation counters

int CZantUSB::RelayIndex(const CCH& channel)
{
    switch (channel.m_dwMask)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return -1;
    }
}

// The current count is the stored one plus what is still pending here: 120000 stored and 300
// pending give 120300. A pair or an empty set gives FALSE with a count of 0.
BOOL CZantUSB::GetRelayCount(const CCH& channel, int& nCount)
{
    nCount = 0;
    const int i = RelayIndex(channel);
    if (i < 0)
        return FALSE;
    std::int32_t stored = 0;
    if (!ReadMemory(&stored, 4, kRelayCountAddr + 4 * i, kOnRelayBank))
        return FALSE;
    // Whatever the memory holds, the sum stays an int.
    const long long total = static_cast<long long>(stored) + m_nPendingRelayOps[i];
    nCount = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
    return TRUE;
}

std::string CZantUSB::GetRelayCountText(const CCH& channel)
{
    int count = 0;
    if (!GetRelayCount(channel, count))
        return std::string();
    return zant::Format("%i", count);
}

BOOL CZantUSB::TryGetRelayLifePercent(const CCH& channel, int& nPercent)
{
    int count = 0;
    nPercent = 0;
    if (!GetRelayCount(channel, count))
        return FALSE;
    // 250000 operations leave 75 percent. Past the rated million the figure turns negative:
    // 1500000 operations give -50.
    nPercent = zant::TruncToInt(100.0 - static_cast<double>(count) / kRelayLife * 100.0);
    return TRUE;
}

// An unreadable counter shows as 100 percent here. Callers that must tell this from a new relay
// use TryGetRelayLifePercent.
int CZantUSB::GetRelayLifePercent(const CCH& channel)
{
    int percent = 0;
    return TryGetRelayLifePercent(channel, percent) ? percent : 100;
}

// Moves pending operations into the relay bank. One channel reaching 5000 is enough to write all
// four, so that a single store covers them; bForce writes whatever is pending.
BOOL CZantUSB::FlushRelayCounts(BOOL bForce)
{
    ReadSerialIfUnset();
    const bool bDue = std::any_of(std::begin(m_nPendingRelayOps), std::end(m_nPendingRelayOps),
                                  [](int n) { return n >= kRelayFlushCount; });
    if (!bForce && !bDue)
        return TRUE;
    for (int i = 0; i < kRelayChannels; ++i)
    {
        const CCH channel(1 << i);
        int total = 0;
        // A pending count is cleared only after its total was written, so a channel that could not
        // be read or written keeps its operations for the next flush.
        if (GetRelayCount(channel, total) && UpdateRelayCountNVR(channel, total, FALSE))
            m_nPendingRelayOps[i] = 0;
    }
    // The settings are updated only after the store. Channels now at zero lose their value there,
    // and a channel that failed above keeps its remaining count.
    if (StoreMemoryBank(kOnRelayBank))
        SaveRelayCountsToRegistry();
    return TRUE;
}

BOOL CZantUSB::UpdateRelayCountNVR(const CCH& channel, int nCount, BOOL bStore)
{
    const int i = RelayIndex(channel);
    if (i < 0)
        return FALSE;
    std::int32_t stored = 0;
    if (!ReadMemory(&stored, 4, kRelayCountAddr + 4 * i, kOnRelayBank))
        return FALSE;
    // The stored count can only rise. With nothing pending the total equals the stored value, so
    // no write takes place, and a smaller total cannot turn the counter back.
    if (!(nCount > stored))
        return FALSE;
    const std::int32_t value = nCount;
    if (bStore)
    {
        const int written = WriteMemory(&value, 4, kRelayCountAddr + 4 * i, kOnRelayBank);
        StoreMemoryBank(kOnRelayBank);
        return written != 0;
    }
    // Without bStore the value waits for the caller's StoreMemoryBank, which lets FlushRelayCounts
    // store once for four channels.
    return WriteMemory(&value, 4, kRelayCountAddr + 4 * i, kOnRelayBank) != 0;
}

BOOL CZantUSB::SaveRelayCountsToRegistry()
{
    // Before the stored counts were read, saving would delete them.
    if (!m_bRelayCountsLoaded)
        return FALSE;
    const int serial = ReadSerialIfUnset();
    CRegWrap reg(kSettingsKey, HKEY_CURRENT_USER);
    for (int i = 0; i < kRelayChannels; ++i)
    {
        const std::string name = GetRelayCountValueName(serial, CCH(1 << i));
        // Nothing pending deletes the value instead of writing 0, so the settings list only
        // operations that the relay bank does not have yet.
        if (m_nPendingRelayOps[i] != 0)
            reg.WriteDWORD(name.c_str(), static_cast<DWORD>(m_nPendingRelayOps[i]));
        else
            reg.DeleteValue(name.c_str());
    }
    return TRUE;
}

std::string CZantUSB::GetRelayCountValueName(int nSerial, const CCH& channel)
{
    const int i = RelayIndex(channel);
    if (i < 0)
        return std::string();
    // Serial 1234 with mask 4 gives "RelayCount_Sn1234_Ch3". The serial number keeps the counts of
    // several instruments on one computer apart.
    return zant::Format("RelayCount_Sn%i_Ch%i", nSerial, i + 1);
}

// Adds one to each channel in the set, so mask 3 raises Ch1 and Ch2. The batching in the flush
// keeps ordinary measurements from writing to memory each time.
void CZantUSB::CountRelayOperations(const CCH& channels)
{
    for (int i = 0; i < kRelayChannels; ++i)
    {
        // A count read back from the settings may already stand at the top of its range.
        if ((channels.m_dwMask & (1u << i)) && m_nPendingRelayOps[i] < INT_MAX)
            ++m_nPendingRelayOps[i];
    }
    FlushRelayCounts(FALSE);
}

// ---------------------------------------------------------------------------------------
// Deferred calibration

CZantUSB::Time CZantUSB::GetDeferredCalUnsetMarker()
{
    // Years count from 1900 and months from 0, so this is 6 June 2066, 06:06:06 local time. The
    // negative daylight-saving field lets mktime decide whether summer time applies.
    std::tm tm{};
    tm.tm_year = 166;
    tm.tm_mon = 5;
    tm.tm_mday = 6;
    tm.tm_hour = 6;
    tm.tm_min = 6;
    tm.tm_sec = 6;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        throw std::invalid_argument("calendar conversion of the unset calibration date failed");
    return static_cast<Time>(t);
}

BOOL CZantUSB::IsDeferredCalUnsetMarker(Time t)
{
    // The marker is written as local time; read in another time zone or season it has moved
    // by the difference of the offsets, never by more than the widest offset.
    const Time marker = GetDeferredCalUnsetMarker();
    // Subtracting the smaller from the larger gives the distance either way. Up to 50400 seconds
    // still counts as the marker.
    const Time diff = t > marker ? t - marker : marker - t;
    return diff <= kMarkerTolerance ? TRUE : FALSE;
}

CZantUSB::Time CZantUSB::ReadDeferredCalStart()
{
    Time start = 0;
    ReadMemoryTime(start, kDeferredCalAddr, kOnMainBank);
    return start;
}

BOOL CZantUSB::GetDeferredCalDueDate(Time& out)
{
    Time start = ReadDeferredCalStart();
    // While no start is set, the due date stays a full period ahead of now, so an unstarted
    // calibration cannot expire. A start of 0, as InitializeNVR leaves it, is not the marker: its
    // due date falls at the beginning of 1971 and the calibration counts as expired.
    if (IsDeferredCalUnsetMarker(start))
        start = Now();
    out = start + kCalPeriod;
    return TRUE;
}

BOOL CZantUSB::IsDeferredCalExpired()
{
    Time due = 0;
    GetDeferredCalDueDate(due);
    return Now() > due ? TRUE : FALSE;
}

std::string CZantUSB::GetDeferredCalStartText()
{
    const Time start = ReadDeferredCalStart();
    if (IsDeferredCalUnsetMarker(start))
        return LoadStr(IDS_DEFERED_CAL_START_DATE);
    return FormatLocalDate(start, LoadStr(IDS_N704));
}

std::string CZantUSB::GetDeferredCalDueText()
{
    if (IsDeferredCalUnsetMarker(ReadDeferredCalStart()))
        return LoadStr(IDS_DEFERED_CAL_START_DATE);
    Time due = 0;
    GetDeferredCalDueDate(due);
    return FormatLocalDate(due, LoadStr(IDS_N704));
}

// Starts the 365-day period once; later calls leave a running period untouched.
BOOL CZantUSB::StartDeferredCalIfUnset()
{
    Time start = 0;
    const BOOL bRead = ReadMemoryTime(start, kDeferredCalAddr, kOnMainBank);
    // A failed read leaves 0, which is not the marker, so nothing is written and FALSE goes back.
    // A period already running gives TRUE.
    if (!IsDeferredCalUnsetMarker(start))
        return bRead;
    if (WriteMemoryTime(Now(), kDeferredCalAddr, kOnMainBank) == 0)
        return FALSE;
    return StoreMemoryBank(kOnMainBank);
}

BOOL CZantUSB::SetDeferredCalStart(Time start, BOOL bStore)
{
    if (WriteMemoryTime(start, kDeferredCalAddr, kOnMainBank) == 0)
        return FALSE;
    return bStore ? StoreMemoryBank(kOnMainBank) : TRUE;
}

// ---------------------------------------------------------------------------------------
// Readiness, channels, registers

CZantUSB::Time CZantUSB::GetWarmUpRemaining() const
{
    // Without an instrument the power-up time means nothing, so the full 1200 seconds are
    // reported. Otherwise an instrument powered up 300 seconds ago has 900 left.
    if (!m_HardwareStatus.m_bPresent)
        return kWarmUp;
    const Time now = Now();
    const Time powerUp = static_cast<Time>(m_HardwareStatus.m_tPowerUp);
    if (now - powerUp >= kWarmUp)
        return 0;
    return powerUp + kWarmUp - now;
}

// A null test selects an empty channel set. With a closed connection the call does nothing.
void CZantUSB::SelectTestChannel(CTestSetup* pTest)
{
    if (!IsOpen())
        return;
    SetChannels(pTest != nullptr ? CCH(pTest->m_nChannelSetup) : CCH(), FALSE, TRUE);
}

// Returns the result of the group's last write; an unknown group writes nothing. Initialize
// selects group 1 and MeasureTest group 2.
BOOL CZantUSB::SetRegisterGroup(int nGroup)
{
    switch (nGroup)
    {
    case 0:
        WriteRegister(198, kRegisterValue);
        return WriteRegister(210, kRegisterValue);
    case 1:
        WriteRegister(108, kRegisterValue);
        return WriteRegister(120, kRegisterValue);
    case 2:
        return WriteRegister(45, kRegisterValue);
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------------------------------
// Memory tools

BOOL CZantUSB::InitializeNVR()
{
    // The range covers the serial number, cable delays, precompensation, valid flag and all nail
    // records, but not the relay bank. The cached copies in this object stay until they are read
    // again.
    const std::vector<BYTE> zeros(kClearedBytes, 0);
    if (WriteMemoryBlock(zeros, 0, kOnMainBank) == 0)
        return FALSE;
    return StoreMemoryBank(kOnMainBank);
}

BOOL CZantUSB::DumpNVR(std::vector<BYTE>& out)
{
    return ReadMemoryBlock(out, 0, kDumpBytes, kOnMainBank);
}

// ---------------------------------------------------------------------------------------
// Display conversions

void CZantUSB::ImpedanceToMilliRho(const double* pOhms, double* pOut, BOOL bDifferential, int n)
{
    // The reference is 100 ohm for a pair and 50 ohm for a single line. 75 ohm on a single line
    // gives 1000 * 25 / 125 = 200, and points without data keep their marker so the plot can still
    // recognise them.
    const double z0 = bDifferential ? 100.0 : 50.0;
    for (int i = 0; i < n; ++i)
    {
        const double z = pOhms[i];
        pOut[i] = (z == CWaveform::kNoData) ? CWaveform::kNoData : 1000.0 * (z - z0) / (z + z0);
    }
}

int CZantUSB::GetRhoStepSize(double z1, double z2, int nSteps, BOOL bDifferential)
{
    const double z0 = bDifferential ? 100.0 : 50.0;
    auto rho = [z0](double z) { return (z - z0) / (z + z0); };
    // Going from 50 to 150 ohm on a single line spans 0.5, which in 8 steps is 62.5 thousandths
    // each and rounds up to 100.
    const double step = (rho(z2) - rho(z1)) / nSteps * 1000.0;
    static const int sizes[] = {1, 2, 5, 10, 20, 50, 100, 200, 500};
    for (int s : sizes)
    {
        // The negated comparison ends the search at 1 for a negative or NaN step too, as when z2
        // lies below z1.
        if (!(s < step))
            return s;
    }
    return 500; // only a span reaching negative impedances gets here: the coarsest step
}

// ---------------------------------------------------------------------------------------
// Calibration table

void CZantUSB::BuildDefaultCalTable()
{
    // Clearing the vector invalidates pointers obtained from FindCalPt, so none may be kept across
    // this call, a load or a Close.
    m_CalTable.clear();
    for (DWORD mask : kEntryMasks)
        m_CalTable.emplace_back(CCH(mask));
}

// Matches the exact set: mask 3 finds the pair's own entry, not that of Ch1. A set without an
// entry, such as mask 5, falls back to the first one, Ch1. The pointer refers into the table.
CCalPt* CZantUSB::FindCalPt(const CCH& channels)
{
    if (m_CalTable.empty())
        throw std::invalid_argument("the calibration table is empty");
    for (CCalPt& pt : m_CalTable)
    {
        if (pt.m_CH.m_dwMask == channels.m_dwMask)
            return &pt;
    }
    return &m_CalTable.front();
}

BOOL CZantUSB::IsCalTableComplete() const
{
    // Complete means six entries, each with the full number of nails and each nail set.
    // LoadCalFromNVR can leave fewer, since it drops unset nails.
    if (m_CalTable.size() != kCalEntries)
        return FALSE;
    for (const CCalPt& pt : m_CalTable)
    {
        if (pt.GetNailCount() != CCalPt::kCompleteNails)
            return FALSE;
        for (const CCalNail& nail : pt.m_Nails)
        {
            if (!nail.IsSet())
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CZantUSB::LoadCalFromNVR()
{
    BuildDefaultCalTable();
    // One byte is enough: SaveCalToNVR writes a 16-bit 1, whose low byte comes first on a
    // little-endian host.
    BYTE flag = 0;
    ReadMemory(&flag, 1, kCalValidAddr, kOnMainBank);
    if (flag != 1)
        return FALSE;
    for (int k = 0; k < static_cast<int>(m_CalTable.size()); ++k)
    {
        CCalPt& pt = m_CalTable[k];
        // The default nails have to go first, or the stored ones would be added to them.
        pt.m_Nails.clear();
        for (int j = 0; j < CCalPt::kCompleteNails; ++j)
        {
            const int addr = kNailAddr + kEntryBytes * k + kNailBytes * j;
            std::uint16_t z = 0, vsrc = 0, vdut = 0;
            ReadMemory(&z, 2, addr, kOnMainBank);
            ReadMemory(&vsrc, 2, addr + 2, kOnMainBank);
            ReadMemory(&vdut, 2, addr + 4, kOnMainBank);
            // The record holds impedance, source level, then device level, but the constructor
            // takes the device level before the source level. A stored 5000 becomes 50.00 ohm, and
            // 1234 a level of 123.4.
            const CCalNail nail(z / 100.0, vdut / 10.0, vsrc / 10.0);
            if (nail.IsSet())
                pt.AddNail(nail);
        }
    }
    ReadMemory(&m_dHFPrecompGain, 8, kHFGainAddr, kOnMainBank);
    ReadMemory(&m_dHFPrecompTime, 8, kHFTimeAddr, kOnMainBank);
    return TRUE;
}

BOOL CZantUSB::SaveCalToNVR(BOOL bStore)
{
    // The regions the save overwrites, read first: a save that fails part way writes them
    // back, so the working copy keeps the old calibration whole and nothing is stored.
    struct SRegion
    {
        int nAddr;
        int nLen;
        std::vector<BYTE> old;
    };
    // The regions are 16 bytes for gain and time, 12 from the valid flag through the relay serial,
    // and 252 for the nails. A field added to the save must lie inside one of them, or a failed
    // save will not restore it.
    SRegion regions[] = {{kHFGainAddr, 16, {}},
                         {kCalValidAddr, kCalRelaySerialAddr + 2 - kCalValidAddr, {}},
                         {kNailAddr, kEntryBytes * kCalEntries, {}}};
    for (SRegion& r : regions)
        if (!ReadMemoryBlock(r.old, r.nAddr, r.nLen, kOnMainBank) || static_cast<int>(r.old.size()) != r.nLen)
            return FALSE;

    BOOL bOk = TRUE;
    // The first short write sets bOk to FALSE, and each later call then does nothing, so the steps
    // below need no checks of their own.
    auto write = [&](const void* p, int nLen, int nAddr)
    {
        if (bOk && WriteMemory(p, nLen, nAddr, kOnMainBank) != nLen)
            bOk = FALSE;
    };
    for (int k = 0; k < static_cast<int>(m_CalTable.size()) && bOk; ++k)
    {
        const CCalPt& pt = m_CalTable[k];
        const int count = pt.GetNailCount();
        // An entry without nails, or with more than a record holds, is skipped and its stored
        // record stays.
        if (count < 1 || count > CCalPt::kCompleteNails)
            continue;
        // An entry of fewer nails leaves the later slots of its record as they were.
        for (int j = 0; j < count; ++j)
        {
            const CCalNail& nail = pt.m_Nails[j];
            const int addr = kNailAddr + kEntryBytes * k + kNailBytes * j;
            const std::uint16_t z = NailWord(nail.dZ, 100.0);
            const std::uint16_t vsrc = NailWord(nail.dVsrc, 10.0);
            const std::uint16_t vdut = NailWord(nail.dVDUT, 10.0);
            write(&z, 2, addr);
            write(&vsrc, 2, addr + 2);
            write(&vdut, 2, addr + 4);
        }
    }
    const std::uint16_t valid = 1;
    write(&valid, 2, kCalValidAddr);
    int relaySerial = 0;
    ReadRelaySerial(relaySerial);
    const std::uint16_t relayLow = static_cast<std::uint16_t>(static_cast<unsigned>(relaySerial) & 0xFFFFu);
    write(&relayLow, 2, kCalRelaySerialAddr);
    // A new calibration begins with no start date; its period runs only after
    // StartDeferredCalIfUnset or SetDeferredCalStart.
    if (bOk && WriteMemoryTime(GetDeferredCalUnsetMarker(), kDeferredCalAddr, kOnMainBank) != 8)
        bOk = FALSE;
    // The precompensation goes in with the rest; the one store below makes it all permanent.
    write(&m_dHFPrecompGain, 8, kHFGainAddr);
    write(&m_dHFPrecompTime, 8, kHFTimeAddr);
    if (bOk && bStore && !StoreMemoryBank(kOnMainBank))
        bOk = FALSE;
    // Also reached when only the store failed. The old bytes must go back then, or a later store
    // for some other field would make the new calibration permanent.
    if (!bOk)
        for (const SRegion& r : regions)
            WriteMemoryBlock(r.old, r.nAddr, kOnMainBank);
    return bOk;
}

// ---------------------------------------------------------------------------------------
// Measurement

double CZantUSB::SampleInterval() const
{
    return m_HardwareStatus.m_dMinSampleInterval;
}

void CZantUSB::ComputeAcquisitionWindow(const CTestSetup& test, double& tStart, double& tMinStart,
                                        double& tPairMinStart, int& nOversample) const
{
    const double fs = test.GetFullScale(6);
    const double p = CTestSetup::ConvertHorizontal(test.m_dProbeLength, test.m_nHorizontalUnits, 6, kProbeVp);
    const double d = GetChannelDelay(CCH(test.m_nChannelSetup));
    // The trace starts at the end of cable and probe, but not before 3.75 ns. With a 16 ns delay
    // and a 1 ns probe it starts at 17 ns, and tMinStart becomes 17 - 1.25 = 15.75 ns.
    tStart = std::max(kEarliestStart, d + p);
    // A negative probe length must not push the earliest start later, so then only the lead-in is
    // subtracted.
    tMinStart = (p >= 0.0) ? tStart - (p + kLeadIn) : tStart - kLeadIn;
    tMinStart = std::max(tMinStart, kEarliestStart);
    tPairMinStart = kEarliestStart;
    const double dt = SampleInterval();
    // Adding half an interval rounds to the nearest count: a spacing of 2.6 intervals gives 3.
    nOversample = zant::TruncToInt((dt * 0.5 + fs / CWaveform::kPoints) / dt);
}

BOOL CZantUSB::AcquireAligned(std::vector<double>& trace, int& nRefLevel, double tStart, double tMinStart, int nPoints,
                              int nOversample)
{
    const double step = nOversample * SampleInterval();
    // Whole points that fit between tMinStart and tStart. For 17 and 15.75 ns at a step of 0.1 ns,
    // k is 12 and the acquisition starts at 15.8 ns, so point 12 falls on tStart and nothing is
    // taken before tMinStart.
    const int k = std::max(0, zant::TruncToInt((tStart - tMinStart) / step));
    nRefLevel = 0;
    // A lead-in of more points than a count can hold (a probe length of a damaged board)
    // can never be acquired.
    if (nPoints < 0 || k > INT_MAX - nPoints)
        return FALSE;
    const double t0 = tStart - k * step;
    std::vector<double> raw;
    int wordA = 0;
    if (!Acquire(raw, &wordA, &nRefLevel, nPoints + k, t0, nOversample, TRUE))
        return FALSE;
    // The correction runs while the lead-in is still in place, so the first point kept has real
    // samples before it. Its delay is given in points of the current step.
    CTDRUSB::ApplyHFPrecompensation(raw, trace, zant::TruncToInt(m_dHFPrecompTime / step), m_dHFPrecompGain);
    // The limit guards the erase when the trace is shorter than the lead-in; the result is then
    // empty, which AcquireWaveform reports as a failure.
    trace.erase(trace.begin(), trace.begin() + std::min<std::size_t>(k, trace.size()));
    trace.shrink_to_fit();
    return TRUE;
}

BOOL CZantUSB::AcquireWaveform(std::vector<double>& out, double tStart, double tMinStart, int nPoints, int nOversample,
                               CCalPt* pCal)
{
    int refLevel = 0;
    if (!AcquireAligned(out, refLevel, tStart, tMinStart, nPoints, nOversample))
        return FALSE;
    // The reference level must come from the same acquisition as the trace. Smoothing follows the
    // conversion and so works on ohms.
    pCal->VoltsToOhms(out, refLevel);
    CTDRCalculations::Smooth(out, kSmoothWidth, CTDRCalculations::gaussian, 0, -1);
    return out.empty() ? FALSE : TRUE;
}

void CZantUSB::StampWaveform(CWaveform& wf) const
{
    // Uses the cached serial number, so callers run ReadSerialIfUnset first.
    wf.m_bValid = 1;
    wf.m_nSerialNumber = m_nSerialNumber;
    wf.m_strSystem = GetModelName();
}

BOOL CZantUSB::MeasureTest(CTestSetup& test, CWaveform& result)
{
    result.SetKind(CWaveform::kindSingle);
    const CCH m(test.m_nChannelSetup);
    // A failed Initialize does not stop the measurement; a trace that still comes through is
    // marked calNotInitialised.
    if (!m_bInitialized)
        Initialize();
    double tStart = 0.0, tMinStart = 0.0, tPairMinStart = 0.0;
    int nOversample = 0;
    ComputeAcquisitionWindow(test, tStart, tMinStart, tPairMinStart, nOversample);
    // Has to follow Initialize, which selects group 1.
    SetRegisterGroup(2);

    // Without a sample interval, or with points closer than one interval (or farther apart
    // than the 16-bit oversampling field can say), no acquisition can give the test's trace:
    // fail before the first one.
    const bool bWindowOk = WindowCanBeAcquired(SampleInterval(), nOversample);
    std::vector<double> work;
    auto copyInto = [&work](double* pDest, double dScale, double dOffset)
    {
        // Copies no more than the waveform holds; after a shorter trace the remaining points keep
        // their earlier values.
        const std::size_t n = std::min<std::size_t>(work.size(), CWaveform::kPoints);
        for (std::size_t i = 0; i < n; ++i)
            pDest[i] = work[i] * dScale + dOffset;
    };
    bool bOk = false;
    if (bWindowOk && test.m_nTestType == TypeDifferential)
    {
        double *pA = nullptr, *pB = nullptr, *pEven = nullptr;
        result.GetDiffArrays(pA, pB, pEven);
        const CCH first = m.GetFirst();
        SetChannels(first, TRUE, TRUE);
        bOk = AcquireWaveform(work, tStart, tMinStart, CWaveform::kPoints, nOversample, FindCalPt(first));
        if (bOk)
        {
            // The first channel's trace goes into both arrays, so pB has data even when the second
            // channel is not measured below.
            copyInto(pB, 1.0, 0.0);
            copyInto(pA, 1.0, 0.0);
            SetChannels(m, TRUE, TRUE);
            // The pair uses the earlier limit of 3.75 ns, which gives it a longer lead-in than a
            // single channel.
            bOk = AcquireWaveform(work, tStart, tPairMinStart, CWaveform::kPoints, nOversample, FindCalPt(m));
        }
        if (bOk)
        {
            // The pair's calibrated values are doubled: 50 ohm in the trace is stored as 100.
            copyInto(pEven, 2.0, 0.0);
            // Only these two checks need the second channel on its own, so other tests save a
            // channel change and an acquisition.
            if (test.m_bBackCrosstalkLimitTest || test.m_bDiffUnbalanceEnable)
            {
                const CCH second = m.GetChannel(2);
                SetChannels(second, TRUE, TRUE);
                bOk = AcquireWaveform(work, tStart, tMinStart, CWaveform::kPoints, nOversample, FindCalPt(second));
                if (bOk)
                    copyInto(pB, 1.0, 0.0);
            }
        }
    }
    else if (bWindowOk && (test.m_nTestType == TypeSingleEnded || test.m_nTestType == TypeGroundlessDifferential))
    {
        SetChannels(m, TRUE, TRUE);
        double* pWave = result.GetArray();
        bOk = AcquireWaveform(work, tStart, tMinStart, CWaveform::kPoints, nOversample, FindCalPt(m));
        // The groundless type stores each point 1 ohm higher, so 50 becomes 51; the single-ended
        // type stores it unchanged.
        if (bOk)
            copyInto(pWave, 1.0, test.m_nTestType == TypeGroundlessDifferential ? 1.0 : 0.0);
    }

    if (bOk)
    {
        CountRelayOperations(m);
        ReadSerialIfUnset();
        StampWaveform(result);
        // The first condition that applies wins, so an expired calibration hides a running
        // warm-up, and a hardware error shows only when the others are clear.
        if (!m_bInitialized)
            result.m_nCalStatus = CWaveform::calNotInitialised;
        else if (IsDeferredCalExpired())
            result.m_nCalStatus = CWaveform::calExpired;
        else if (GetWarmUpRemaining() != 0)
            result.m_nCalStatus = CWaveform::calWarmingUp;
        else if (m_HardwareStatus.m_nErrorCount != 0)
            result.m_nCalStatus = CWaveform::calHardwareError;
        else
            result.m_nCalStatus = CWaveform::calReady;
    }
    else
    {
        // Nothing of a partial measurement remains.
        result.SetKind(CWaveform::kindSingle);
    }
    // Runs after success and failure alike, unlike MeasureCalPoint, which returns early when its
    // acquisition fails.
    SetChannels(CCH(), TRUE, FALSE);
    SetChannels(m, FALSE, TRUE);
    return bOk ? TRUE : FALSE;
}

BOOL CZantUSB::MeasureCalPoint(CTestSetup* pTest, CWaveform* pWf, CCalNail* pNail)
{
    // Both outputs are reset before anything can fail, so an early return leaves no earlier nail
    // or trace behind.
    pNail->Clear();
    pWf->SetKind(CWaveform::kindSingle);
    const CCH m(pTest->m_nChannelSetup);
    double tStart = 0.0, tMinStart = 0.0, tPairMinStart = 0.0;
    int nOversample = 0;
    ComputeAcquisitionWindow(*pTest, tStart, tMinStart, tPairMinStart, nOversample);
    if (!WindowCanBeAcquired(SampleInterval(), nOversample))
        return FALSE;
    SetChannels(m, TRUE, TRUE);
    std::vector<double> trace;
    int refLevel = 0;
    // A failed acquisition leaves the relays engaged, as the calibration procedure expects.
    if (!AcquireAligned(trace, refLevel, tStart, m.IsDiffPair() ? tPairMinStart : tMinStart, CWaveform::kPoints,
                        nOversample))
        return FALSE;
    SetChannels(CCH(), TRUE, FALSE);
    SetChannels(m, FALSE, TRUE);

    // The mean is taken from corrected raw levels, before the conversion to ohms below overwrites
    // the trace. Both ends count, so indices 100 to 109 sum ten samples and divide by ten.
    const int n = static_cast<int>(trace.size());
    const int iFrom = pTest->DistanceToIndex(pTest->m_dTestFrom, pTest->m_nHorizontalUnits, n);
    const int iTo = pTest->DistanceToIndex(pTest->m_dTestTo, pTest->m_nHorizontalUnits, n);
    // A region that ends before it starts has no mean: the nail stays empty.
    double mean = std::numeric_limits<double>::quiet_NaN();
    if (iTo >= iFrom && n > 0)
    {
        double sum = 0.0;
        for (int i = iFrom; i <= iTo; ++i)
            sum += trace[i];
        mean = sum / (iTo - iFrom + 1);
    }
    pNail->SetFromMeasurement(refLevel, mean, pTest->m_dNominalZ, m.GetCount() == 1 ? TRUE : FALSE);

    // A temporary entry holding just this nail does the conversion, so the calibration table stays
    // unchanged until the caller decides to use the nail.
    CCalPt single(m);
    single.AddNail(*pNail);
    single.VoltsToOhms(trace, refLevel);
    CTDRCalculations::Smooth(trace, kSmoothWidth, CTDRCalculations::gaussian, 0, -1);
    double* pWave = pWf->GetArray();
    std::copy_n(trace.begin(), std::min<std::size_t>(trace.size(), CWaveform::kPoints), pWave);

    CountRelayOperations(m);
    ReadSerialIfUnset();
    StampWaveform(*pWf);
    // Set without the expiry, warm-up and error checks that MeasureTest makes.
    pWf->m_nCalStatus = CWaveform::calReady;
    return TRUE;
}
