#pragma once
// The emulated instrument's own description of itself, every field settable, and its
// encoding as the status block the instrument sends (67 bytes, 80 for hardware revision 9).
#include "foundation/Types.h"

#include <cstdint>
#include <vector>

class CEmulatedStatus
{
public:
    // The block with the given active relays and LEDs.
    std::vector<BYTE> Encode(BYTE byRelays, BYTE byLeds) const;

    BYTE m_byFirst = 0; // byte 0, not examined by the host
    WORD m_wHardwareRevision = 9;
    WORD m_wFirmwareRevision = 300;
    WORD m_wMinSampleIntervalFs = 5000; // 5 ps
    WORD m_wMaxDataPoints = 2048;
    std::uint32_t m_dwSecondsCounter = 0; // seconds since power-up
    std::int16_t m_nTemperatureCenti = 2500;
    BYTE m_byErrorCount = 0;
    std::uint32_t m_dwStepCalCounter = 0; // seconds counter at the last step calibration
    WORD m_wBaselineStep = 0, m_wBaselineStart = 0, m_wBaselineEnd = 0;
    WORD m_wIncidentStep = 0, m_wIncidentStart = 0, m_wIncidentEnd = 0;
    WORD m_wBaselineDAC1 = 0, m_wStepEvalCount = 0, m_wStepCalCount = 0;
    BYTE m_byOversamples = 8;
    BYTE m_byMainPresent = 1, m_byMainDataClean = 1, m_byMainMirrorClean = 1, m_byMainDataEqualsMirror = 1;
    WORD m_wMainDataRecCtr = 0, m_wMainMirrorRecCtr = 0;
    BYTE m_byRelayPresent = 1, m_byRelayDataClean = 1, m_byRelayMirrorClean = 1, m_byRelayDataEqualsMirror = 1;
    WORD m_wRelayDataRecCtr = 0, m_wRelayMirrorRecCtr = 0;
    WORD m_wBoardSerial = 1001;
    std::int64_t m_tCommission = 0; // seconds since 1970-01-01 00:00:00 UTC
    // Only in the block of hardware revision 9:
    BYTE m_byAutocal = 1;
    WORD m_wBaselineDAC2 = 0;
    std::uint32_t m_dwBaselineCalCounter = 0;
    WORD m_wLevelEvalCount = 0, m_wBaselineCalCount = 0, m_wBaselineLevel = 0;
    // Block length: -1 as the revision asks, else exactly this many bytes (cut or zero-padded).
    int m_nLength = -1;
};
