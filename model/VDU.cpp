#include "model/VDU.h"

#include "model/UnitNames.h"

namespace
{
// String ids of the unit names, in unit-number order.
constexpr UINT kNameIds[] = {504, 505, 159, 502};
// The order in which names are tried: volts first, then rho, mrho, ohms.
constexpr int kOrder[] = {CVDU::volts, CVDU::rho, CVDU::mrho, CVDU::ohms};
} // namespace

CVDU::CVDU(const char* pszName) : m_nUnit(zant::FindUnitByName(kNameIds, kOrder, pszName, rho)) {}

std::string CVDU::GetUnitName(int nUnit)
{
    return zant::UnitName(kNameIds, nUnit);
}
