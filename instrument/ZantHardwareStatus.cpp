/*
 * Decodes the instrument's status block into fields and turns those fields into lines of text.
 * Parse walks the bytes strictly in order with a small reader, and converts device counters into
 * calendar times using the computer time it is given. The hardware revision read early on decides
 * the model, which in turn decides whether a second group of fields follows. The report functions
 * work from the stored fields alone, so they can run without the device, and take their wording
 * and date pattern mostly from the string table.
 */
#include "instrument/ZantHardwareStatus.h"

#include "foundation/Numbers.h"
#include "foundation/OrvinEngineeringFmt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <ctime>
#include <optional>

namespace
{

constexpr const char* kEngineering = "%1.3e";

// Little-endian reader over a block whose length was checked beforehand.
class CBlockReader
{
public:
    // Holds a reference, so the block must outlive the reader.
    explicit CBlockReader(const std::vector<BYTE>& block) : m_block(block) {}
    // Each read moves the position on without a bounds check; the caller compares the block size
    // with the full layout first.
    unsigned U8() { return m_block[m_nPos++]; }
    unsigned U16()
    {
        const unsigned v = m_block[m_nPos] | (m_block[m_nPos + 1] << 8);
        m_nPos += 2;
        return v;
    }
    std::uint32_t U32()
    {
        // The low half is read in its own statement because C++ does not fix the order in which
        // the operands of | are evaluated, and each read moves the position.
        const std::uint32_t lo = U16();
        return lo | (static_cast<std::uint32_t>(U16()) << 16);
    }
    std::int64_t I64()
    {
        // Same reason as in U32: the low 32 bits come first on the wire and must be read first.
        const std::uint64_t lo = U32();
        return static_cast<std::int64_t>(lo | (static_cast<std::uint64_t>(U32()) << 32));
    }
    void Skip(std::size_t n) { m_nPos += n; }

private:
    const std::vector<BYTE>& m_block;
    std::size_t m_nPos = 0;
};

// Expands the "%x" fields of a pattern by field(letter), which gives the text of the field or
// nullopt for a letter it does not know (kept as it stands); "%%" is a percent sign.
template <typename Field> std::string ExpandPattern(const std::string& pattern, Field field)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        // A percent sign at the very end has no letter after it and is copied as text.
        if (pattern[i] != '%' || i + 1 >= pattern.size())
        {
            text += pattern[i];
            continue;
        }
        // Steps onto the letter; the loop's own increment then passes it. Inserted text is not
        // scanned again, so "%%d" yields "%d".
        const char c = pattern[++i];
        if (c == '%')
        {
            text += '%';
            continue;
        }
        const std::optional<std::string> value = field(c);
        // The braces build a two-character string; with parentheses this would be a repeat count
        // and a character.
        text += value ? *value : std::string{'%', c};
    }
    return text;
}

// Date and time texts in local time with English names, whatever the locale of the program.
std::string FormatLocalTime(std::int64_t t, const std::string& pattern)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // A time the C library cannot convert gives an empty text. A time of 0 does convert, and shows
    // as the local date around 1 January 1970.
    if (localtime_r(&tt, &tm) == nullptr)
        return {};
    return ExpandPattern(pattern,
                         [&](char c) -> std::optional<std::string>
                         {
                             switch (c)
                             {
                             case 'a':
                                 return kDays[tm.tm_wday];
                             case 'b':
                                 // The first three letters serve as the short name, so one table
                                 // covers both forms.
                                 return std::string(kMonths[tm.tm_mon]).substr(0, 3);
                             case 'B':
                                 return kMonths[tm.tm_mon];
                             case 'd':
                                 return zant::Format("%02d", tm.tm_mday);
                             case 'Y':
                                 return zant::Format("%d", tm.tm_year + 1900);
                             case 'H':
                                 return zant::Format("%02d", tm.tm_hour);
                             case 'M':
                                 return zant::Format("%02d", tm.tm_min);
                             case 'S':
                                 return zant::Format("%02d", tm.tm_sec);
                             default:
                                 return std::nullopt;
                             }
                         });
}

// A span of seconds after a pattern with %D (whole days), %H, %M and %S (within the day).
std::string FormatSpan(std::int64_t nSeconds, const std::string& pattern)
{
    const auto n = static_cast<long long>(nSeconds);
    return ExpandPattern(pattern,
                         [&](char c) -> std::optional<std::string>
                         {
                             switch (c)
                             {
                             case 'D':
                                 return zant::Format("%lld", n / 86400);
                             case 'H':
                                 return zant::Format("%lld", n / 3600 % 24);
                             case 'M':
                                 return zant::Format("%lld", n / 60 % 60);
                             case 'S':
                                 return zant::Format("%lld", n % 60);
                             default:
                                 return std::nullopt;
                             }
                         });
}

std::string Engineering(double dValue)
{
    return COrvinEngineeringFmt(dValue, kEngineering).Format();
}

// The loaded text is itself the format, so it must hold one conversion that takes an int. The
// value is narrowed to int to match it.
std::string LineI(UINT id, long long nValue)
{
    return zant::Format(LoadStr(id).c_str(), static_cast<int>(nValue));
}

// As LineI, but the loaded text must hold a string conversion.
std::string LineS(UINT id, const std::string& value)
{
    return zant::Format(LoadStr(id).c_str(), value.c_str());
}

// Any nonzero value counts as true, so raw status bytes can be passed straight in.
std::string Choice(int nValue, UINT idTrue, UINT idFalse)
{
    return LoadStr(nValue != 0 ? idTrue : idFalse);
}
} // namespace

BOOL CZantHardwareStatus::Parse(const std::vector<BYTE>& block, std::int64_t tNow)
{
    Reset();
    // The first 67 bytes are common to all models, so this one check covers every read up to the
    // commissioning time.
    if (block.size() < static_cast<std::size_t>(kBaseLength))
        return FALSE;
    // Has to be set before GetModel is called below, which answers 0 while the block is not
    // present and would skip the model 9 fields.
    m_bPresent = TRUE; // the model of the block follows from its revision
    CBlockReader in(block);
    // From here the order of the reads is the layout of the block; moving, adding or dropping one
    // shifts every field after it.
    in.Skip(1);
    m_nHardwareRevision = static_cast<int>(in.U16());
    m_nFirmwareRevision = static_cast<int>(in.U16());
    // The raw unit is the femtosecond: 200 means 2e-13 s.
    m_dMinSampleInterval = in.U16() * 1e-15;
    m_nMaxDataPoints = static_cast<int>(in.U16());
    // Seconds the instrument has been running; taking them from tNow gives the moment of power-up.
    // Held in 64 signed bits so that the differences below may be negative.
    const std::int64_t nCounter = in.U32();
    m_tPowerUp = tNow - nCounter;
    // Hundredths of a degree, signed: 2550 is 25.5, and 0xFF9C is -100, thus -1.0. Without the
    // 16-bit signed cast the latter would read as 654.36.
    m_dTemperature = static_cast<std::int16_t>(in.U16()) / 100.0;
    m_nErrorCount = static_cast<int>(in.U8());
    // The calibration is stamped with the running counter, not a date. With tNow 1000000, counter
    // 500 and stamp 200 the result is 999700, which is 200 seconds after power-up.
    m_tStepCal = tNow + (static_cast<std::int64_t>(in.U32()) - nCounter);
    // The order of this list is the order on the wire, so it cannot be rearranged for looks.
    for (int* pField : {&m_nBaselineStep, &m_nBaselineStart, &m_nBaselineEnd, &m_nIncidentStep, &m_nIncidentStart,
                        &m_nIncidentEnd, &m_nBaselineDAC1, &m_nStepEvalCount, &m_nStepCalCount})
        *pField = static_cast<int>(in.U16());
    // Each channel set is one byte used as a bit mask.
    m_RelayChannels = CCH(static_cast<DWORD>(in.U8()));
    m_LedChannels = CCH(static_cast<DWORD>(in.U8()));
    m_nOversamples = static_cast<int>(in.U8());
    for (int* pField : {&m_nMainNVRPresent, &m_nMainDataClean, &m_nMainMirrorClean, &m_nMainDataEqualsMirror})
        *pField = static_cast<int>(in.U8());
    m_nMainDataRecCtr = static_cast<int>(in.U16());
    m_nMainMirrorRecCtr = static_cast<int>(in.U16());
    for (int* pField : {&m_nRelayNVRPresent, &m_nRelayDataClean, &m_nRelayMirrorClean, &m_nRelayDataEqualsMirror})
        *pField = static_cast<int>(in.U8());
    m_nRelayDataRecCtr = static_cast<int>(in.U16());
    m_nRelayMirrorRecCtr = static_cast<int>(in.U16());
    m_nBoardSerial = static_cast<int>(in.U16());
    // Already an absolute time, unlike the counters above, so tNow is not involved and only the
    // range is checked.
    m_tCommission = CheckedTime(in.I64());

    // Revision 9 alone carries the extra 13 bytes. For other revisions these fields keep their
    // reset values, and the report still prints them.
    if (GetModel() == 9)
    {
        // A revision 9 block of 67 to 79 bytes passed the first check but is too short here, so
        // the fields already filled are discarded along with the present mark.
        if (block.size() < static_cast<std::size_t>(kModel9Length))
        {
            Reset();
            return FALSE;
        }
        m_bAutocal = in.U8() != 0 ? TRUE : FALSE;
        m_nBaselineDAC2 = static_cast<int>(in.U16());
        // Converted like the step calibration, from a counter stamp to a date.
        m_tBaselineCal = tNow + (static_cast<std::int64_t>(in.U32()) - nCounter);
        m_nLevelEvalCount = static_cast<int>(in.U16());
        m_nBaselineCalCount = static_cast<int>(in.U16());
        m_nBaselineLevel = static_cast<int>(in.U16());
    }
    return TRUE;
}

// Revisions above 9 give 0 even though the block is present and its common fields are filled. The
// open sequence accepts revisions up to 99, so a result of 0 does not by itself mean that nothing
// is connected.
int CZantHardwareStatus::GetModel() const
{
    if (!m_bPresent)
        return 0;
    if (m_nHardwareRevision >= 6 && m_nHardwareRevision <= 8)
        return 7;
    return m_nHardwareRevision == 9 ? 9 : 0;
}

std::string CZantHardwareStatus::GetModelName(int nModel)
{
    // Any number other than 7 or 9 gets the text for no instrument, including the 0 of an
    // unrecognised revision.
    return LoadStr(nModel == 7 ? IDS_VIDOZ9I_806 : nModel == 9 ? IDS_VIDOZ9I_VU2 : IDS_NO_ZANT);
}

std::string CZantHardwareStatus::GetStatusText(int nState)
{
    // States 0 and 1 have texts of their own; all others share the one for an unknown value.
    return LoadStr(nState == 0 ? IDS_NO_TDR_FOUND : nState == 1 ? IDS_READY : IDS_UNKNOWN_VALUE);
}

void CZantHardwareStatus::GetReportLines(std::vector<std::string>& lines) const
{
    // Reads the clock once, so all lines of the report refer to the same moment.
    GetReportLines(lines, static_cast<std::int64_t>(std::time(nullptr)));
}

void CZantHardwareStatus::GetReportLines(std::vector<std::string>& lines, std::int64_t tNow) const
{
    lines.clear();
    // Without a block the report is a single line, not a list of zeros.
    if (!m_bPresent)
    {
        lines.push_back(LoadStr(IDS_NO_TDR));
        return;
    }
    const std::string dateFormat = LoadStr(IDS_N696);
    auto date = [&](std::int64_t t) { return FormatLocalTime(t, dateFormat); };
    // The stored positions are whole picoseconds: 1500 is formatted as 1.5e-9 seconds.
    auto seconds = [](int nPs) { return Engineering(nPs * 1e-12); };
    // Counted from the stored power-up time, so the up time keeps growing between reports without
    // a new status read. It relies on the computer clock not being changed in between.
    const std::int64_t nUp = tNow - m_tPowerUp;

    lines.push_back(LineS(IDS_MAIN_COMMISSION, date(m_tCommission)));
    lines.push_back(LineI(IDS_BOARD_SERIAL_129, m_nBoardSerial));
    lines.push_back(LineS(IDS_HARDWARE_MODEL, GetModelName(GetModel())));
    lines.push_back(LineI(IDS_HARDWARE_REV, m_nHardwareRevision));
    lines.push_back(LineI(IDS_FIRMWARE_REV, m_nFirmwareRevision));
    lines.push_back(LineI(IDS_MAX_DATA_POINTS, m_nMaxDataPoints));
    lines.push_back(LineS(IDS_MIN_ISP, Engineering(m_dMinSampleInterval)));
    lines.push_back(LoadStr(IDS_SWEEP_START_MIN_0));
    // The same product as GetSweepEnd; the check above has already dealt with the absent case.
    lines.push_back(LineS(IDS_SWEEP_END_MAX, Engineering(m_nMaxDataPoints * m_dMinSampleInterval)));
    // Uses a fixed pattern with seconds and no year, where the other dates follow the pattern from
    // the string table.
    lines.push_back(LineS(IDS_POWER_UP_AT, FormatLocalTime(m_tPowerUp, "\t%d %B %H:%M:%S")));
    // One span spread over four lines: each text holds its own field letter, and FormatSpan picks
    // the matching part.
    for (UINT id : {IDS_UP_TIME_DAYS, IDS_HOURS, IDS_MINUTES, IDS_SECONDS_540})
        lines.push_back(FormatSpan(nUp, LoadStr(id)));
    lines.push_back(zant::Format(LoadStr(IDS_TEMP_C_670).c_str(), m_dTemperature));
    lines.push_back(LineI(IDS_HW_ERROR_COUNT, m_nErrorCount));
    lines.push_back(LineS(IDS_AUTOCAL, Choice(m_bAutocal, IDS_YES, IDS_NO)));
    lines.push_back(LineS(IDS_BASELINE_CAL, date(m_tBaselineCal)));
    lines.push_back(LineI(IDS_LEVEL_EVAL_COUNT, m_nLevelEvalCount));
    lines.push_back(LineI(IDS_BASELINE_CAL_COUNT, m_nBaselineCalCount));
    lines.push_back(LineI(IDS_BASELINE_LEVEL, m_nBaselineLevel));
    lines.push_back(LineI(IDS_BASELINE_DAC2, m_nBaselineDAC2));
    lines.push_back(LineS(IDS_BASELINE_STEP_CAL, date(m_tStepCal)));
    lines.push_back(LineI(IDS_STEP_EVAL_COUNT, m_nStepEvalCount));
    lines.push_back(LineI(IDS_STEP_CAL_COUNT, m_nStepCalCount));
    lines.push_back(LineI(IDS_BASELINE_DAC1, m_nBaselineDAC1));
    lines.push_back(LineS(IDS_BASELINE_START_AT, seconds(m_nBaselineStart)));
    lines.push_back(LineS(IDS_BASELINE_END_AT, seconds(m_nBaselineEnd)));
    lines.push_back(LineS(IDS_BASELINE_STEP_AT, seconds(m_nBaselineStep)));
    lines.push_back(LineS(IDS_INCIDENT_START_AT, seconds(m_nIncidentStart)));
    lines.push_back(LineS(IDS_INCIDENT_END_AT, seconds(m_nIncidentEnd)));
    lines.push_back(LineS(IDS_INCIDENT_STEP_AT, seconds(m_nIncidentStep)));
    lines.push_back(LineS(IDS_RELAY_ACTIVE, m_RelayChannels.GetName()));
    lines.push_back(LineS(IDS_LED_ACTIVE, m_LedChannels.GetName()));
    lines.push_back(LineI(IDS_OVERSAMPLES, m_nOversamples));

    // Both rows must keep the same order, since the loop below reads them by index: 0 to 3 are
    // flags shown as words, 4 and 5 are counters shown as numbers.
    const int nBanks[2][6] = {{m_nMainNVRPresent, m_nMainDataClean, m_nMainMirrorClean, m_nMainDataEqualsMirror,
                               m_nMainDataRecCtr, m_nMainMirrorRecCtr},
                              {m_nRelayNVRPresent, m_nRelayDataClean, m_nRelayMirrorClean, m_nRelayDataEqualsMirror,
                               m_nRelayDataRecCtr, m_nRelayMirrorRecCtr}};
    const UINT idHeads[2] = {IDS_MAIN_NVR, IDS_RELAY_NVR};
    // The two banks share every text except the heading, so a line added here appears in both.
    for (int b = 0; b < 2; ++b)
    {
        const int* v = nBanks[b];
        lines.push_back(LineS(idHeads[b], Choice(v[0], IDS_PRESENT, IDS_MISSING)));
        lines.push_back(LineS(IDS_DATA, Choice(v[1], IDS_CLEAN, IDS_DIRTY)));
        lines.push_back(LineS(IDS_MIRROR, Choice(v[2], IDS_CLEAN, IDS_DIRTY)));
        lines.push_back(LineS(IDS_DATA_MIRROR, Choice(v[3], IDS_YES, IDS_NO)));
        lines.push_back(LineI(IDS_DATA_REC_CTR, v[4]));
        lines.push_back(LineI(IDS_MIRROR_REC_CTR, v[5]));
    }
}
