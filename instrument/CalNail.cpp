#include "instrument/CalNail.h"

#include <cmath>

namespace
{
constexpr double kTiny = 1e-10;
}

void CCalNail::Clear()
{
    dZ = 0.0;
    dVDUT = 0.0;
    dVsrc = 0.0;
}

BOOL CCalNail::SetFromMeasurement(double refLevel, double mean, double dZRef, BOOL bSingleEnded)
{
    // A reply without a reference level cannot be scaled; it must not become an infinite nail.
    if (refLevel == 0.0 || !std::isfinite(refLevel) || !std::isfinite(mean) || !std::isfinite(dZRef))
    {
        Clear();
        return FALSE;
    }
    dVDUT = (1000.0 / refLevel) * mean;
    dZ = dZRef;
    const double dZSource = bSingleEnded ? 50.0 : 100.0;
    dVsrc = (dZSource + dZRef) * dVDUT / dZRef;
    return IsSet();
}

BOOL CCalNail::IsSet() const
{
    // Written so that a NaN counts as not set.
    return (dZ >= kTiny && dVDUT >= kTiny && dVsrc >= kTiny) ? TRUE : FALSE;
}
