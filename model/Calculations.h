#pragma once
// Numeric routines on single readings: the approximate-equality test used throughout the
// program to compare doubles, percent difference, back-crosstalk estimate and the
// differential impedance of a pair. Nothing here reports an error except DiffImpedance;
// a division by zero gives an infinite or NaN value, which the limit tests then fail.
#include "foundation/Types.h"

class CCalculations
{
public:
    // TRUE when -dTolerance < a - b < dTolerance (both bounds strict; NaN gives FALSE).
    static BOOL IsWithin(const double& a, const double& b, const double& dTolerance);
    // |a - b| / ((a + b) / 2) * 100.
    static double PercentDifference(const double& a, const double& b);
    // Half the difference of the reflection coefficients of b and a against (c + d) / 2,
    // never below 0 (a odd-mode, b even-mode, c and d the mean impedances of the two lines).
    static double HalfRhoDifference(const double& a, const double& b, const double& c, const double& d);
    // Differential impedance from the odd-mode readings a and b of the two lines and the
    // common-mode reading c (2c is the even-mode impedance). FALSE and 0.0 when the result
    // is not finite or not above 0.
    static BOOL DiffImpedance(double& dOut, double a, double b, double c);

    // Differential impedance combined from an odd-mode and an even-mode impedance against the
    // 50 ohm system: r = 2 rho(odd) - rho(even), Z = (r + 1) / (1 - r) * 100. Unchecked.
    static double CombineOddEven(double dZodd, double dZeven);
    // Reflection coefficient of an impedance against 50 ohms.
    static double Rho(double dZ) { return (dZ - 50.0) / (dZ + 50.0); }
};
