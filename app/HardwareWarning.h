#pragma once
// The one instrument warning the station shows (in the plot and in the hardware-warning box):
// an expired calibration period, a calibration falling due, an uncalibrated relay board, a
// relay near the end of its life, in that priority. The instrument is asked through the
// functions of Source, so the rule is the same for every instrument model.
#include "foundation/Types.h"

#include <cstdint>
#include <functional>
#include <string>

class CHardwareWarning
{
public:
    struct Source
    {
        std::function<bool()> isPresent;                    // stored present flag, no hardware access
        std::function<bool(std::int64_t& due)> getDueDate;  // end of the calibration period
        std::function<std::string()> getDueText;            // that date as the operator reads it
        std::function<int()> readRelaySerial;               // relay board fitted now
        std::function<int()> getCalRelaySerial;             // relay board at the last calibration
        std::function<int(DWORD mask)> getRelayLifePercent; // remaining life of one channel's relay
    };

    static constexpr std::int64_t kSecondsPerDay = 86400;

    // The warning text, empty for none. calDueWarningDays 0 switches the due warning off,
    // relayEOLPercent 0 the relay-life warning.
    static std::string Compute(const Source& source, std::int64_t now, DWORD calDueWarningDays, DWORD relayEOLPercent);
};
