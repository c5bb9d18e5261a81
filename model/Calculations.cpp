/*
 * Compares and combines single readings in plain double arithmetic, letting infinities and NaN run
 * through except in DiffImpedance, which checks what CombineOddEven returns.
 */
#include "model/Calculations.h"

#include <cmath>

BOOL CCalculations::IsWithin(const double& a, const double& b, const double& dTolerance)
{
    const double d = a - b;
    return (-dTolerance < d && d < dTolerance) ? TRUE : FALSE;
}

double CCalculations::PercentDifference(const double& a, const double& b)
{
    return std::fabs(a - b) / ((a + b) * 0.5) * 100.0;
}

double CCalculations::HalfRhoDifference(const double& a, const double& b, const double& c, const double& d)
{
    const double zr = (c + d) * 0.5;
    const double diff = (b - zr) / (2.0 * (b + zr)) - (a - zr) / (2.0 * (a + zr));
    // NaN stays NaN (the limit test fails it) rather than becoming 0.
    return diff < 0.0 ? 0.0 : diff;
}

double CCalculations::CombineOddEven(double dZodd, double dZeven)
{
    // With both impedances at 50 ohms r is 0 and the result 100 ohms; r = 1 divides by zero.
    const double r = 2.0 * Rho(dZodd) - Rho(dZeven);
    return (r + 1.0) / (1.0 - r) * 100.0;
}

BOOL CCalculations::DiffImpedance(double& dOut, double a, double b, double c)
{
    const double z = CombineOddEven(std::sqrt(a * b), 2.0 * c);
    // A negative product a * b makes the square root NaN, which is turned away here.
    if (!std::isfinite(z) || !(z > 0.0))
    {
        dOut = 0.0;
        return FALSE;
    }
    dOut = z;
    return TRUE;
}
