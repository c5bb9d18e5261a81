/*
 * Converts in two steps, ToMetres and then FromMetres, so each unit needs one factor per direction
 * instead of one for each pair of units. Format adds the printing, with the decimals chosen by the
 * target unit.
 */
#include "model/Convert.h"

#include "foundation/Numbers.h"

namespace
{
constexpr double kMetresPerInch = 0.0254;
constexpr double kMetresPerFoot = 0.0254 * 12.0; // 0.30479999999999996 in double precision
} // namespace

double CConvert::ToMetres(double dValue, int nUnit, double dVp, bool& bKnown)
{
    bKnown = true;
    switch (nUnit)
    {
    case HU_FEET:
        // Multiplied step by step from the left; a single multiplication by kMetresPerFoot can
        // round differently in the last bit.
        return dValue * 0.0254 * 12.0;
    case HU_INCHES:
        return dValue * kMetresPerInch;
    case HU_METRES:
        return dValue;
    case HU_MILLIMETRES:
        return dValue * 0.001;
    case HU_NS:
        // With dVp = 1, 10 ns gives 10e-9 * 299792459 * 0.5, about 1.499 m.
        return dValue * 1e-9 * dVp * kSpeedOfLight * 0.5;
    case HU_PS:
        return dValue * 1e-12 * dVp * kSpeedOfLight * 0.5;
    case HU_SECONDS:
        return dValue * 1e-9 * dVp * kSpeedOfLight * 0.5 * 1e9;
    default:
        bKnown = false;
        return dValue;
    }
}

double CConvert::FromMetres(double dMetres, int nUnit, double dVp, bool& bKnown)
{
    bKnown = true;
    switch (nUnit)
    {
    case HU_FEET:
        return dMetres / kMetresPerFoot;
    case HU_INCHES:
        return dMetres / kMetresPerInch;
    case HU_METRES:
        return dMetres;
    case HU_MILLIMETRES:
        return dMetres * 1000.0;
    case HU_NS:
        // The constant is the speed of light in metres per nanosecond. A dVp of 0 divides by zero
        // here.
        return dMetres / (dVp * 0.299792459) * 2.0;
    case HU_PS:
        return dMetres / (dVp * 0.000299792459) * 2.0;
    case HU_SECONDS:
        return dMetres / (dVp * 0.299792459) * 2.0 / 1e9;
    default:
        bKnown = false;
        return dMetres;
    }
}

double CConvert::Convert(double dValue, int nFrom, int nTo) const
{
    // Equal units skip the trip through metres, which could change the last bit.
    if (nFrom == nTo)
        return dValue;
    bool bKnown = false;
    const double dMetres = ToMetres(dValue, nFrom, m_dVp, bKnown);
    return FromMetres(dMetres, nTo, m_dVp, bKnown);
}

std::string CConvert::Format(double dValue, int nFrom, int nTo) const
{
    // The temporary string from GetFormat lives until the whole expression ends, so its pointer
    // stays valid during the call.
    return zant::Format(GetFormat(nTo).c_str(), Convert(dValue, nFrom, nTo));
}

std::string CConvert::GetFormat(int nUnit)
{
    switch (nUnit)
    {
    case HU_METRES:
        return "%1.3f";
    case HU_MILLIMETRES:
    case HU_PS:
        return "%1.0f";
    default:
        return "%1.2f";
    }
}
