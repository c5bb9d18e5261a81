#pragma once
// The instrument's status block as last read: revisions, acquisition limits, running time and
// temperature, error count, the built-in step and baseline calibrations, active relays and
// LEDs, the health of its two memory banks, board serial number and commissioning date, with
// the report lines of the about box. Times are seconds since 1970-01-01 00:00:00 UTC.
#include "foundation/Types.h"
#include "model/CH.h"

#include <cstdint>
#include <string>
#include <vector>

class CZantHardwareStatus
{
public:
    // Block lengths: every model, and the second model with its baseline calibration.
    static constexpr int kBaseLength = 67;
    static constexpr int kModel9Length = 80;
    // Stored times beyond 2999-12-31 23:59:59 UTC, or before 1970, are taken as not set.
    static constexpr std::int64_t kLastTime = 32503679999LL;

    CZantHardwareStatus() = default;

    void Reset() { *this = CZantHardwareStatus(); }

    // Fills the fields from a block read at computer time tNow. FALSE (and reset) when the block
    // is shorter than its model needs: nothing half-read is kept.
    BOOL Parse(const std::vector<BYTE>& block, std::int64_t tNow);

    // 0 no instrument or none of a known model, 7 for hardware revisions 6 to 8, 9 for 9.
    int GetModel() const;
    static std::string GetModelName(int nModel);
    static std::string GetStatusText(int nState);

    // The about box's lines; the up time is counted to tNow.
    void GetReportLines(std::vector<std::string>& lines) const;
    void GetReportLines(std::vector<std::string>& lines, std::int64_t tNow) const;

    // The end of the longest sweep, in seconds from the step: maximum data points times minimum
    // sample interval; 0 while the instrument is not present.
    double GetSweepEnd() const { return m_bPresent ? m_nMaxDataPoints * m_dMinSampleInterval : 0.0; }

    // 0 for a stored time outside 1970 .. 2999.
    static std::int64_t CheckedTime(std::int64_t t) { return t < 0 || t > kLastTime ? 0 : t; }

    BOOL m_bPresent = FALSE;
    int m_nHardwareRevision = 0;
    int m_nFirmwareRevision = 0;
    int m_nMaxDataPoints = 0;
    double m_dMinSampleInterval = 0.0; // seconds
    std::int64_t m_tPowerUp = 0;
    double m_dTemperature = 0.0; // degrees Celsius
    int m_nErrorCount = 0;
    std::int64_t m_tStepCal = 0;
    int m_nBaselineStep = 0; // picoseconds, these six
    int m_nBaselineStart = 0;
    int m_nBaselineEnd = 0;
    int m_nIncidentStep = 0;
    int m_nIncidentStart = 0;
    int m_nIncidentEnd = 0;
    int m_nBaselineDAC1 = 0;
    int m_nStepEvalCount = 0;
    int m_nStepCalCount = 0;
    CCH m_RelayChannels;
    CCH m_LedChannels;
    int m_nOversamples = 0;
    int m_nMainNVRPresent = 0;
    int m_nMainDataClean = 0;
    int m_nMainMirrorClean = 0;
    int m_nMainDataEqualsMirror = 0;
    int m_nMainDataRecCtr = 0;
    int m_nMainMirrorRecCtr = 0;
    int m_nRelayNVRPresent = 0;
    int m_nRelayDataClean = 0;
    int m_nRelayMirrorClean = 0;
    int m_nRelayDataEqualsMirror = 0;
    int m_nRelayDataRecCtr = 0;
    int m_nRelayMirrorRecCtr = 0;
    int m_nBoardSerial = 0;
    std::int64_t m_tCommission = 0;
    BOOL m_bAutocal = FALSE;
    int m_nBaselineDAC2 = 0;
    std::int64_t m_tBaselineCal = 0;
    int m_nLevelEvalCount = 0;
    int m_nBaselineCalCount = 0;
    int m_nBaselineLevel = 0;
};
