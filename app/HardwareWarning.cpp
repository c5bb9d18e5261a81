#include "app/HardwareWarning.h"

#include "foundation/Numbers.h"
#include "foundation/StringTable.h"

std::string CHardwareWarning::Compute(const Source& source, std::int64_t now, DWORD calDueWarningDays,
                                      DWORD relayEOLPercent)
{
    std::string warning;
    if (!source.isPresent || !source.isPresent())
        return warning;

    std::int64_t due = 0;
    if (source.getDueDate && source.getDueDate(due))
    {
        if (now > due)
            warning = LoadStr(577);
        else if (calDueWarningDays != 0 && (due - now) / kSecondsPerDay <= static_cast<std::int64_t>(calDueWarningDays))
            warning = zant::Format(LoadStr(553).c_str(), source.getDueText ? source.getDueText().c_str() : "");
    }

    const int relaySerial = source.readRelaySerial ? source.readRelaySerial() : 0;
    if (warning.empty() && source.getCalRelaySerial && relaySerial != source.getCalRelaySerial())
        warning = LoadStr(548);

    if (relayEOLPercent != 0 && warning.empty() && source.getRelayLifePercent)
    {
        for (DWORD mask : {1u, 2u, 4u, 8u})
        {
            if (source.getRelayLifePercent(mask) < static_cast<int>(relayEOLPercent))
            {
                warning = LoadStr(705);
                break;
            }
        }
    }
    return warning;
}
