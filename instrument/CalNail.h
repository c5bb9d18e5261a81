#pragma once
// One calibration point of a channel set: a reference line of known impedance, the level
// measured at the device under test and the source level that the voltage divider of source
// impedance and reference impedance implies. Levels are raw samples scaled by
// 1000 / reference level.
#include "foundation/Types.h"

class CCalNail
{
public:
    CCalNail() = default;
    CCalNail(double dZRef, double dVDUTLevel, double dVsrcLevel) : dZ(dZRef), dVDUT(dVDUTLevel), dVsrc(dVsrcLevel) {}
    virtual ~CCalNail() = default;
    CCalNail(const CCalNail&) = default;
    CCalNail& operator=(const CCalNail&) = default;

    void Clear();

    // Makes the nail from the mean raw sample of a measurement of a reference of impedance
    // dZRef: the level at the device, the reference impedance and the source level behind
    // a source impedance of 50 ohms (one channel) or 100 ohms (a pair). TRUE when all three
    // fields are at least 1e-10. A reference level of 0 or a non-finite figure gives an
    // empty nail and FALSE.
    BOOL SetFromMeasurement(double refLevel, double mean, double dZRef, BOOL bSingleEnded);

    // TRUE when none of the three fields is below 1e-10.
    BOOL IsSet() const;

    double dZ = 0.0;    // impedance of the reference, ohms
    double dVDUT = 0.0; // level at the device under test
    double dVsrc = 0.0; // source level, same scale as dVDUT
};
