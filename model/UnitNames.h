#pragma once
// The lookup the horizontal and vertical display units share: a unit's name is a string-table
// text, the table of ids in unit-number order.
#include "foundation/Types.h"

#include <span>
#include <string>

namespace zant
{

// The name of unit nUnit; "???" for a unit outside the table.
std::string UnitName(std::span<const UINT> nameIds, int nUnit);
// The first unit of order whose name is pszName; nNotFound when none is (or pszName is null).
int FindUnitByName(std::span<const UINT> nameIds, std::span<const int> order, const char* pszName, int nNotFound);

} // namespace zant
