#pragma once
// The result of one evaluation of a test: the overall status and, for each statistic over the
// test region, its value and status; the regression line, the two launch-point values and the
// loss-compensation slope that was applied. Copied by value, never stored: it is always
// recomputed from the measured waveform.
#include "foundation/Types.h"

// Status of a test or of one of its statistics.
enum TestStatus : int
{
    StatusUntested = 0,
    StatusPass = 1,
    StatusIntermediate = 2,
    StatusFail = 3,
};

class CTestResult
{
public:
    // Every value 0 and every status Untested.
    void Clear() { *this = CTestResult(); }
    int GetStatus() const { return m_nStatus; }
    BOOL IsUntested() const { return m_bHasResult == FALSE ? TRUE : FALSE; }

    BOOL m_bHasResult = FALSE; // an evaluation has been made
    int m_nStatus = StatusUntested;
    double m_dMean = 0.0;
    int m_nMeanStatus = StatusUntested;
    double m_dStdDev = 0.0;
    int m_nStdDevStatus = StatusUntested;
    double m_dMax = 0.0;
    int m_nMaxStatus = StatusUntested;
    double m_dMin = 0.0;
    int m_nMinStatus = StatusUntested;
    double m_dDelta = 0.0; // max - min over the region
    int m_nDeltaStatus = StatusUntested;
    double m_dOdd = 0.0; // differential tests: odd-mode impedance
    int m_nOddStatus = StatusUntested;
    double m_dEven = 0.0; // differential tests: even-mode impedance
    int m_nEvenStatus = StatusUntested;
    double m_dCrosstalk = 0.0; // differential tests: back crosstalk
    int m_nCrosstalkStatus = StatusUntested;
    int m_nSpreadStatus = StatusUntested; // written by the board's group evaluation
    double m_dSpread = 0.0;               // largest minus smallest mean of the test's group
    double m_dUnbalance = 0.0;            // differential unbalance in percent
    int m_nUnbalanceStatus = StatusUntested;
    double m_dSlope = 0.0;     // regression slope in ohms per horizontal unit
    double m_dIntercept = 0.0; // regression value at position 0, in ohms
    double m_dR2 = 0.0;
    double m_dStdError = 0.0;
    double m_dLPE1 = 0.0; // extrapolated to launch point 1
    int m_nLPE1Status = StatusUntested;
    double m_dLPE2 = 0.0; // extrapolated to launch point 2
    int m_nLPE2Status = StatusUntested;
    double m_dCompensationSlope = 0.0; // loss-compensation slope applied
};
