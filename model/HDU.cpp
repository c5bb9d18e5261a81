#include "model/HDU.h"

#include "foundation/StringTable.h"

namespace
{
constexpr UINT IDS_UNKNOWN_UNIT = 501;
// String ids of the unit names, in unit-number order.
constexpr UINT kNameIds[] = {500, 142, 141, 139, 140, 138, 137};
constexpr const char* kSuffixes[] = {"s", "ns", "ps", "m", "mm", "ft", "in"};
constexpr int kUnitCount = 7;
} // namespace

CHDU::CHDU(const char* pszName) : m_nUnit(seconds)
{
    if (pszName == nullptr)
        return;
    for (int i = 0; i < kUnitCount; ++i)
    {
        if (LoadStr(kNameIds[i]) == pszName)
        {
            m_nUnit = i;
            return;
        }
    }
}

std::string CHDU::GetUnitName(int nUnit)
{
    if (nUnit < 0 || nUnit >= kUnitCount)
        return LoadStr(IDS_UNKNOWN_UNIT);
    return LoadStr(kNameIds[nUnit]);
}

std::string CHDU::GetUnitSuffix(int nUnit)
{
    if (nUnit < 0 || nUnit >= kUnitCount)
        return LoadStr(IDS_UNKNOWN_UNIT);
    return kSuffixes[nUnit];
}
