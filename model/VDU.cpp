#include "model/VDU.h"

#include "foundation/StringTable.h"

namespace
{
constexpr UINT IDS_UNKNOWN_UNIT = 501;
// String ids of the unit names, in unit-number order.
constexpr UINT kNameIds[] = {504, 505, 159, 502};
constexpr int kUnitCount = 4;
} // namespace

CVDU::CVDU(const char* pszName) : m_nUnit(rho)
{
    if (pszName == nullptr)
        return;
    // The order in which names are tried: volts first, then rho, mrho, ohms.
    constexpr int kOrder[] = {volts, rho, mrho, ohms};
    for (int unit : kOrder)
    {
        if (LoadStr(kNameIds[unit]) == pszName)
        {
            m_nUnit = unit;
            return;
        }
    }
}

std::string CVDU::GetUnitName(int nUnit)
{
    if (nUnit < 0 || nUnit >= kUnitCount)
        return LoadStr(IDS_UNKNOWN_UNIT);
    return LoadStr(kNameIds[nUnit]);
}
