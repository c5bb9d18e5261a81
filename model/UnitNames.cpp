/*
 * Turns unit numbers into string-table texts and finds the number for a text, checking each number
 * against the id table before indexing.
 */
#include "model/UnitNames.h"

#include "foundation/StringTable.h"
#include "resources/StringIds.h"

namespace zant
{

std::string UnitName(std::span<const UINT> nameIds, int nUnit)
{
    if (nUnit < 0 || nUnit >= static_cast<int>(nameIds.size()))
        return LoadStr(IDS_UNKNOWN_VALUE);
    return LoadStr(nameIds[static_cast<std::size_t>(nUnit)]);
}

int FindUnitByName(std::span<const UINT> nameIds, std::span<const int> order, const char* pszName, int nNotFound)
{
    if (pszName == nullptr)
        return nNotFound;
    // The sequence in order decides between units with equal texts; numbers outside the table are
    // skipped.
    for (int unit : order)
        if (unit >= 0 && unit < static_cast<int>(nameIds.size()) &&
            LoadStr(nameIds[static_cast<std::size_t>(unit)]) == pszName)
            return unit;
    return nNotFound;
}

} // namespace zant
