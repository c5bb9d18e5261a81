// The one instrument warning and its priority.
#include "app/HardwareWarning.h"

#include <gtest/gtest.h>

namespace
{

// One row of inputs and the text expected from them. A warnDays of 0 turns off the due warning but
// not the expired one, and an eolPercent of 0 turns off the relay-life warning.
struct WarningCase
{
    const char* name;
    bool bPresent;
    bool bHasDue;
    // Added to kNow to form the due date, so a negative value means already expired.
    std::int64_t dueFromNow; // seconds
    DWORD warnDays;
    int relaySerial;
    // The relay-board warning is expected when this differs from relaySerial.
    int calRelaySerial;
    DWORD eolPercent;
    int lifePercent[4];
    const char* expected;
};

// A fixed clock handed to Compute, which keeps the day limits independent of the time the test
// runs.
constexpr std::int64_t kNow = 1700000000;
constexpr std::int64_t kDay = 86400;

} // namespace

// Rows that meet several conditions at once pin the order: expired, then due, then relay board
// changed, then relay life. An absent instrument silences them all.
TEST(HardwareWarning, OneWarningInPriorityOrder)
{
    const WarningCase cases[] = {
        {"absent", false, true, -kDay, 30, 1, 2, 10, {0, 0, 0, 0}, ""},
        {"expired wins over all",
         true,
         true,
         -1,
         30,
         1,
         2,
         10,
         {0, 0, 0, 0},
         "Calibration Expired - unsuitable for quality controlled measurements"},
        {"due in 30 days 23 hours counts as 30",
         true,
         true,
         30 * kDay + 23 * 3600,
         30,
         5,
         5,
         10,
         {100, 100, 100, 100},
         "Cal. Due <due>"},
        {"due in 31 days: none", true, true, 31 * kDay, 30, 5, 5, 10, {100, 100, 100, 100}, ""},
        {"due warning off, expired still reported",
         true,
         true,
         -kDay,
         0,
         5,
         5,
         10,
         {100, 100, 100, 100},
         "Calibration Expired - unsuitable for quality controlled measurements"},
        {"due warning off", true, true, kDay, 0, 5, 5, 10, {100, 100, 100, 100}, ""},
        {"relay board changed", true, true, 100 * kDay, 30, 7, 5, 10, {0, 0, 0, 0}, "HF Relay not calibrated !"},
        {"due hides relay warnings", true, true, kDay, 30, 7, 5, 10, {0, 0, 0, 0}, "Cal. Due <due>"},
        {"relay near end of life on ch3",
         true,
         true,
         100 * kDay,
         30,
         5,
         5,
         10,
         {50, 40, 9, 100},
         "HF Relay near end of life - contact Orvin"},
        {"at the threshold is not below", true, true, 100 * kDay, 30, 5, 5, 10, {10, 10, 10, 10}, ""},
        {"relay-life warning off", true, true, 100 * kDay, 30, 5, 5, 0, {0, 0, 0, 0}, ""},
        {"no due date", true, false, 0, 30, 5, 5, 10, {100, 100, 100, 100}, ""},
    };
    for (const WarningCase& c : cases)
    {
        int asked = 0;
        CHardwareWarning::Source s;
        s.isPresent = [&] { return c.bPresent; };
        s.getDueDate = [&](std::int64_t& due)
        {
            // The date is filled in even when the source reports none, so the "no due date" row
            // checks that the return value decides. There the date equals kNow.
            due = kNow + c.dueFromNow;
            return c.bHasDue;
        };
        s.getDueText = [] { return std::string("<due>"); };
        s.readRelaySerial = [&] { return c.relaySerial; };
        s.getCalRelaySerial = [&] { return c.calRelaySerial; };
        s.getRelayLifePercent = [&](DWORD mask)
        {
            ++asked;
            // Channel masks are single bits: 1, 2 and 4 select entries 0, 1 and 2, and the
            // remaining mask selects entry 3.
            const int index = mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : 3;
            return c.lifePercent[index];
        };
        EXPECT_EQ(CHardwareWarning::Compute(s, kNow, c.warnDays, c.eolPercent), c.expected) << c.name;
    }
}

// Checks which channels are queried, not the text returned.
TEST(HardwareWarning, RelayLifeStopsAtTheFirstChannelBelowTheThreshold)
{
    std::vector<DWORD> asked;
    CHardwareWarning::Source s;
    s.isPresent = [] { return true; };
    s.getDueDate = [](std::int64_t& due)
    {
        // 100 days lies beyond the 30-day warning and the serials agree, so nothing of higher
        // priority ends the check before relay life.
        due = kNow + 100 * kDay;
        return true;
    };
    s.readRelaySerial = [] { return 3; };
    s.getCalRelaySerial = [] { return 3; };
    s.getRelayLifePercent = [&](DWORD mask)
    {
        asked.push_back(mask);
        // Channel 1 reports 100 and channel 2 reports 1, below the threshold of 10, so masks 4 and
        // 8 must not be asked for.
        return mask == 2 ? 1 : 100;
    };
    CHardwareWarning::Compute(s, kNow, 30, 10);
    EXPECT_EQ(asked, (std::vector<DWORD>{1, 2}));
}
