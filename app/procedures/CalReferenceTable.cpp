/*
 * Builds the reference table and keeps its exact values in the settings under one name per row and
 * channel. The global array starts from InitialRows, loading replaces only dExactA and dExactB,
 * and saving writes those two back. Regions, tolerances and levels come from the constants here
 * and are not stored.
 */
#include "app/procedures/CalReferenceTable.h"

#include "app/AppSettings.h"
#include "foundation/Numbers.h"

#include <cmath>
#include <string>

std::array<SCalReferenceRow, kCalReferenceRows> CCalReferenceTable::InitialRows()
{
    struct SLevels
    {
        double nominal, vdutS0, vdutS1, vdutP0, vdutP1, vsrcS0, vsrcS1, vsrcP0, vsrcP1;
    };
    static constexpr SLevels kLevels[kCalReferenceRows] = {
        {12, 350, 600, 100, 300, 1800, 3000, 2500, 4500},    {28, 600, 800, 300, 500, 1500, 2500, 2500, 4500},
        {50, 800, 1100, 500, 800, 1500, 2500, 2500, 4500},   {75, 1000, 1400, 700, 1000, 1500, 2500, 2500, 4500},
        {100, 1100, 1500, 850, 1150, 1500, 2500, 2500, 4500}, {150, 1300, 1700, 950, 1150, 1500, 2500, 2000, 4000},
        {180, 1300, 1700, 1000, 1250, 1500, 2500, 2000, 4000},
    };
    std::array<SCalReferenceRow, kCalReferenceRows> rows{};
    for (int i = 0; i < kCalReferenceRows; ++i)
    {
        const SLevels& l = kLevels[i];
        // Filled by position, so the order must follow the fields of SCalReferenceRow: three
        // impedances, two regions, two tolerances, then the levels.
        rows[i] = {l.nominal, l.nominal, l.nominal, 1000.0, 1700.0, 1000.0, 1700.0, 0.5, 0.5, l.vdutS0, l.vdutS1,
                   l.vdutP0,  l.vdutP1,  l.vsrcS0,  l.vsrcS1, l.vsrcP0, l.vsrcP1};
    }
    return rows;
}

std::array<SCalReferenceRow, kCalReferenceRows> g_CalReferenceTable = CCalReferenceTable::InitialRows();

std::string CCalReferenceTable::ValueName(const SCalReferenceRow& row, bool bChannelB)
{
    // The nominal is rounded to whole ohms, so two rows that round alike would share a name.
    return zant::Format("CalVerify%1.0fOhm%s", row.dNominal, bChannelB ? "Z2" : "Z1");
}

void CCalReferenceTable::LoadExactValues()
{
    for (SCalReferenceRow& row : g_CalReferenceTable)
    {
        row.dExactA = CAppSettings::GetDouble(ValueName(row, false).c_str(), row.dExactA);
        row.dExactB = CAppSettings::GetDouble(ValueName(row, true).c_str(), row.dExactB);
    }
}

void CCalReferenceTable::SaveExactValues()
{
    // The limit itself is excluded: for 50 ohms, 59 is written (0.18) and 60 is not (0.2). A
    // skipped value leaves the earlier setting in place.
    auto nearNominal = [](double exact, double nominal) { return std::fabs(exact - nominal) / nominal < 0.2; };
    for (const SCalReferenceRow& row : g_CalReferenceTable)
    {
        if (nearNominal(row.dExactA, row.dNominal))
            CAppSettings::SetDouble(ValueName(row, false).c_str(), row.dExactA);
        if (nearNominal(row.dExactB, row.dNominal))
            CAppSettings::SetDouble(ValueName(row, true).c_str(), row.dExactB);
    }
}
