#pragma once
// Automatic search for a test region on a measured impedance profile: the flat middle of the
// line under test, after the launch disturbance and before the open end. Also measures the
// slope of a profile between two positions. Works on fixed arrays of 251 samples on the
// stack and never reads or writes more; allocates nothing.
#include "foundation/Types.h"

class CTestLimitsFinder
{
public:
    static constexpr int kPoints = 251;

    // Finds a region on the profile (251 samples over the total span dSpan) and writes it, in
    // the unit of dSpan, to dFrom and dTo. On failure the operator is told why (too short a
    // trace, or no region found) and dFrom and dTo keep their values.
    BOOL FindTestRegion(const double* pProfile, double dSpan, double& dFrom, double& dTo) const;

    // Slope of the smoothed profile between the samples nearest dFrom and dTo, in ohms per
    // unit of dSpan. Positions outside the span take the first or last sample; equal positions
    // give 0.
    static double SlopeBetween(const double* pProfile, double dSpan, double dFrom, double dTo);

    // Centred moving average of nWidth samples (narrower towards the ends), nPasses times.
    static void SmoothProfile(const double* pIn, double* pOut, int n, int nWidth, int nPasses);

    // Where usable data (below 220 ohms) ends. FALSE with nEnd 250 when the whole trace is
    // data; FALSE (and the operator told) when the data ends before sample 83.
    static BOOL FindDataEnd(const double* pProfile, int& nEnd);

    // A run of more than nMinRun consecutive flags, searched from the end; a shorter run of
    // at least 6 nearer the end wins when it is longer than nine tenths of nMinRun.
    static BOOL FindFlatRun(const int* pFlags, int n, int nMinRun, int& nStart, int& nEnd);

    static constexpr int kSmoothWidth = 5;
    static constexpr int kSmoothPasses = 8;
    static constexpr int kMinDataEnd = 83;
    static constexpr double kUsableOhms = 220.0;

private:
    // SmoothProfile computing only what pOut[nLo .. nHi] depends on; the other samples of pOut
    // are left undefined.
    static void SmoothRange(const double* pIn, double* pOut, int n, int nWidth, int nPasses, int nLo, int nHi);
};
