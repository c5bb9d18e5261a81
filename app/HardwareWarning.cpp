/*
 * Picks one warning text by asking the source in a fixed order and stopping at the first hit. A
 * source function that is not set skips its check, and an instrument that is absent gives no
 * warning.
 */
#include "app/HardwareWarning.h"

#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

std::string CHardwareWarning::Compute(const Source& source, std::int64_t now, DWORD calDueWarningDays,
                                      DWORD relayEOLPercent)
{
    std::string warning;
    if (!source.isPresent || !source.isPresent())
        return warning;

    std::int64_t due = 0;
    if (source.getDueDate && source.getDueDate(due))
    {
        // The division drops the part day: 907200 seconds left are 10.5 days and count as 10, so a
        // limit of 10 already warns. At now == due the period has not yet expired.
        if (now > due)
            warning = LoadStr(IDS_CALIBRATION_EXPIRED_UNSUITABLE_FOR);
        else if (calDueWarningDays != 0 && (due - now) / kSecondsPerDay <= static_cast<std::int64_t>(calDueWarningDays))
            warning = zant::Format(LoadStr(IDS_CAL_DUE_553).c_str(), source.getDueText ? source.getDueText().c_str() : "");
    }

    const int relaySerial = source.readRelaySerial ? source.readRelaySerial() : 0;
    if (warning.empty() && source.getCalRelaySerial && relaySerial != source.getCalRelaySerial())
        warning = LoadStr(IDS_HF_RELAY_NOT_CALIBRATED);

    if (relayEOLPercent != 0 && warning.empty() && source.getRelayLifePercent)
    {
        for (DWORD mask : {1u, 2u, 4u, 8u})
        {
            if (source.getRelayLifePercent(mask) < static_cast<int>(relayEOLPercent))
            {
                warning = LoadStr(IDS_HF_RELAY_NEAR_END);
                break;
            }
        }
    }
    return warning;
}
