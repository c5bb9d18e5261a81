#pragma once
// Converts a horizontal value between HorizontalUnit codes, through metres, with a velocity
// factor: a length is the round-trip time times the velocity factor times the speed of light,
// halved. The order of operations is fixed, so results match stored and printed values to
// the last bit.
#include "model/HorizontalUnit.h"

#include <string>

class CConvert
{
public:
    // The speed of light the instrument's time base was calibrated with, in m/s.
    static constexpr double kSpeedOfLight = 299792459.0;

    // The value in the target unit; unchanged when both units are equal. A source unit
    // outside 0..6 takes the value as metres, a target unit outside 0..6 returns metres.
    double Convert(double dValue, int nFrom, int nTo) const;
    // Convert, then printed with GetFormat of the target unit.
    std::string Format(double dValue, int nFrom, int nTo) const;
    // "%1.3f" for metres, "%1.0f" for millimetres and picoseconds, "%1.2f" otherwise.
    static std::string GetFormat(int nUnit);

    // The two halves of a conversion with the velocity factor dVp, also used by the signal
    // maths; bKnown tells whether the unit is one of 0..6 (the value is left as it is if not).
    static double ToMetres(double dValue, int nUnit, double dVp, bool& bKnown);
    static double FromMetres(double dMetres, int nUnit, double dVp, bool& bKnown);

    double m_dVp = 1.0; // relative velocity factor of the line
};
