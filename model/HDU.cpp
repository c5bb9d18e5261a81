/*
 * Translates between three views of a display unit: its number, its texts and the HorizontalUnit
 * code that the conversion code works with. The number serves as a table index for the suffixes,
 * while the two code mappings are written out because the numberings differ.
 */
#include "model/HDU.h"

#include "foundation/StringTable.h"
#include "model/HorizontalUnit.h"
#include "model/UnitNames.h"
#include "resources/StringIds.h"

namespace
{
// String ids of the unit names, in unit-number order.
constexpr UINT kNameIds[] = {500, 142, 141, 139, 140, 138, 137};
// Indexed by unit number, so the order must follow the Unit enum.
constexpr const char* kSuffixes[] = {"s", "ns", "ps", "m", "mm", "ft", "in"};
constexpr int kUnitCount = 7;
constexpr int kOrder[] = {0, 1, 2, 3, 4, 5, 6};
} // namespace

CHDU::CHDU(const char* pszName) : m_nUnit(zant::FindUnitByName(kNameIds, kOrder, pszName, seconds)) {}

std::string CHDU::GetUnitName(int nUnit)
{
    return zant::UnitName(kNameIds, nUnit);
}

std::string CHDU::GetUnitSuffix(int nUnit)
{
    if (nUnit < 0 || nUnit >= kUnitCount)
        return LoadStr(IDS_UNKNOWN_VALUE);
    return kSuffixes[nUnit];
}

int CHDU::ToHorizontalUnit(int nUnit)
{
    switch (nUnit)
    {
    case seconds:
        return HU_SECONDS;
    case nanoseconds:
        return HU_NS;
    case picoseconds:
        return HU_PS;
    case metres:
        return HU_METRES;
    case millimetres:
        return HU_MILLIMETRES;
    case feet:
        return HU_FEET;
    case inches:
        return HU_INCHES;
    default:
        // No HorizontalUnit code is negative, so CConvert reports this one as unknown.
        return -1;
    }
}

int CHDU::FromHorizontalUnit(int nHorizontalUnit)
{
    switch (nHorizontalUnit)
    {
    case HU_FEET:
        return feet;
    case HU_METRES:
        return metres;
    case HU_MILLIMETRES:
        return millimetres;
    case HU_NS:
        return nanoseconds;
    case HU_PS:
        return picoseconds;
    case HU_SECONDS:
        return seconds;
    default:
        // HU_INCHES arrives here too. Unknown numbers therefore don't survive a round trip: 9
        // becomes -1 and comes back as 6.
        return inches;
    }
}
