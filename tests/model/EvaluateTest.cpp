#include "model/TestLimitsFinder.h"
#include "model/TestSetup.h"

#include <gtest/gtest.h>

#include "foundation/Numbers.h"
#include "model/HorizontalUnit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

// The default test: inches, full scale 10 inches, region 3 .. 7 inches = samples 75 .. 175.
namespace
{

constexpr int kFirst = 75;
constexpr int kLast = 175;

CTestSetup MakeTest(int nMethod, const std::function<double(int)>& trace)
{
    CTestSetup t;
    t.m_nTestMethod = nMethod;
    double* pA = t.m_wfMeasured.GetArray();
    for (int i = 0; i < 251; ++i)
        pA[i] = trace(i);
    t.m_wfMeasured.m_bValid = TRUE;
    return t;
}

CTestSetup MakeFlat(int nMethod, double v)
{
    return MakeTest(nMethod, [v](int) { return v; });
}

// A differential acquisition with constant odd waves a and b and even wave e.
CTestSetup MakeDifferential(double a, double b, double e)
{
    CTestSetup t;
    t.m_nTestType = TypeDifferential;
    t.m_nTestMethod = MethodAverage;
    t.m_nChannelSetup = 0x03;
    t.m_dNominalZ = 100.0;
    double* pA = nullptr;
    double* pB = nullptr;
    double* pE = nullptr;
    t.m_wfMeasured.GetDiffArrays(pA, pB, pE);
    std::fill(pA, pA + 251, a);
    std::fill(pB, pB + 251, b);
    std::fill(pE, pE + 251, e);
    t.m_wfMeasured.m_bValid = TRUE;
    return t;
}

double Rho(double z, double zr)
{
    return (z - zr) / (z + zr);
}

} // namespace

TEST(Evaluate, CombineStatus)
{
    const int table[4][4] = {
        {0, 0, 0, 0},
        {0, 1, 2, 3},
        {0, 2, 2, 3},
        {0, 3, 3, 3},
    };
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(CTestSetup::CombineStatus(a, b), table[a][b]) << a << "," << b;
}

TEST(Evaluate, StatisticsArePopulationFigures)
{
    const double a[] = {9.0, 1.0, 3.0, 7.0};
    double dMean = -1, dStdDev = -1, dMax = -1, dMin = -1;
    CTestSetup::CalcStatistics(a, 4, 1, 2, dMean, dStdDev, dMax, dMin);
    EXPECT_EQ(dMean, 2.0);
    EXPECT_EQ(dStdDev, 1.0);
    EXPECT_EQ(dMax, 3.0);
    EXPECT_EQ(dMin, 1.0);
    CTestSetup::CalcStatistics(a, 4, 2, 0, dMean, dStdDev, dMax, dMin);
    EXPECT_EQ(dMean, 0.0);
    EXPECT_EQ(dMax, 3.0);
    EXPECT_EQ(dMin, 3.0);
    CTestSetup::CalcStatistics(a, 4, 3, 2, dMean, dStdDev, dMax, dMin); // past the end
    EXPECT_EQ(dMean, 0.0);
    EXPECT_EQ(dMax, 7.0);
}

TEST(Evaluate, FlatTraceInAverageTestPasses)
{
    CTestSetup t = MakeFlat(MethodAverage, 50.0);
    t.Evaluate();
    const CTestResult& r = t.m_Result;
    EXPECT_EQ(r.m_bHasResult, TRUE);
    EXPECT_EQ(r.m_dMean, 50.0);
    EXPECT_EQ(r.m_dStdDev, 0.0);
    EXPECT_EQ(r.m_dDelta, 0.0);
    for (int n : {r.m_nMeanStatus, r.m_nStdDevStatus, r.m_nMaxStatus, r.m_nMinStatus, r.m_nDeltaStatus})
        EXPECT_EQ(n, StatusPass);
    EXPECT_EQ(r.m_nStatus, StatusPass);
    EXPECT_EQ(r.m_nOddStatus, StatusUntested); // single ended: no differential figures
    EXPECT_EQ(r.m_nSpreadStatus, StatusUntested);
}

TEST(Evaluate, LimitsAreExclusive)
{
    struct Case
    {
        double v;
        BOOL bIntermediate;
        int nExpected;
    };
    const Case cases[] = {
        {55.0, FALSE, StatusFail},        {54.999, FALSE, StatusPass},      {45.0, FALSE, StatusFail},
        {55.0, TRUE, StatusIntermediate}, {45.0, TRUE, StatusIntermediate}, {55.5, TRUE, StatusIntermediate},
        {56.0, TRUE, StatusFail},         {44.0, TRUE, StatusFail},         {NAN, TRUE, StatusFail},
    };
    for (const Case& c : cases)
    {
        CTestSetup t = MakeFlat(MethodAverage, c.v);
        t.m_bIntermediateToleranceActive = c.bIntermediate;
        t.Evaluate();
        EXPECT_EQ(t.m_Result.m_nMeanStatus, c.nExpected) << c.v << " " << c.bIntermediate;
        EXPECT_EQ(t.m_Result.m_nStatus, c.nExpected) << c.v << " " << c.bIntermediate;
    }
}

TEST(Evaluate, EachMethodJudgesItsOwnFigures)
{
    // Mean 50 inside the band, one sample of the region at 56 outside it.
    const auto spike = [](int i) { return i == 100 ? 56.0 : 50.0; };
    CTestSetup average = MakeTest(MethodAverage, spike);
    average.Evaluate();
    EXPECT_EQ(average.m_Result.m_nMaxStatus, StatusFail);
    EXPECT_EQ(average.m_Result.m_nStatus, StatusPass);
    CTestSetup absolute = MakeTest(MethodAbsolute, spike);
    absolute.Evaluate();
    EXPECT_EQ(absolute.m_Result.m_nStatus, StatusFail);
    EXPECT_DOUBLE_EQ(absolute.m_Result.m_dDelta, 6.0);

    // Max and min inside, the mean outside (a trace hugging the upper limit).
    const auto high = [](int i) { return i % 2 == 0 ? 54.9 : 54.8; };
    CTestSetup absoluteHigh = MakeTest(MethodAbsolute, high);
    absoluteHigh.m_dTolPlus = 9.7; // upper limit 54.85
    absoluteHigh.Evaluate();
    EXPECT_EQ(absoluteHigh.m_Result.m_nStatus, StatusFail);

    // The delta check: off at 0 (and within 1e-4 of it), a delta equal to the maximum passes.
    struct DeltaCase
    {
        double dMax;
        int nDelta;
        int nOverall;
    };
    const DeltaCase deltas[] = {{0.0, 1, 1}, {0.00009, 1, 1}, {6.0, 1, 1}, {5.99, 3, 3}};
    for (const DeltaCase& c : deltas)
    {
        CTestSetup t = MakeTest(MethodAverage, spike);
        t.m_dDeltaOhmsMax = c.dMax;
        t.Evaluate();
        EXPECT_EQ(t.m_Result.m_nDeltaStatus, c.nDelta) << c.dMax;
        EXPECT_EQ(t.m_Result.m_nStatus, c.nOverall) << c.dMax;
    }
}

TEST(Evaluate, RampRegression)
{
    CTestSetup t = MakeTest(MethodAverage, [](int i) { return 40.0 + 0.1 * i; });
    t.Evaluate();
    const CTestResult& r = t.m_Result;
    EXPECT_NEAR(r.m_dSlope, 0.1 / (10.0 / 251), 1e-10); // ohms per inch
    EXPECT_NEAR(r.m_dIntercept, 40.0, 1e-10);           // at sample 0
    EXPECT_NEAR(r.m_dR2, 1.0, 1e-12);
    EXPECT_NEAR(r.m_dStdError, 0.0, 1e-10);
    EXPECT_NEAR(r.m_dMean, 40.0 + 0.1 * 125, 1e-10);
    EXPECT_NEAR(r.m_dMax, 40.0 + 0.1 * kLast, 1e-12);
    EXPECT_NEAR(r.m_dMin, 40.0 + 0.1 * kFirst, 1e-12);
    EXPECT_NEAR(r.m_dStdDev, 0.1 * std::sqrt((101.0 * 101.0 - 1.0) / 12.0), 1e-10);
}

TEST(Evaluate, RegionEdges)
{
    // Beyond the full scale: the region is limited to sample 250.
    CTestSetup wide = MakeTest(MethodAverage, [](int i) { return i == 250 ? 60.0 : 50.0; });
    wide.m_dWindowWidth = 5.0;
    wide.Evaluate();
    EXPECT_EQ(wide.m_Result.m_dMax, 60.0);
    EXPECT_EQ(wide.m_Result.m_nMaxStatus, StatusFail);

    // One or two samples: no r squared and no standard error; one sample has no slope.
    for (double dTo : {3.0, 3.04})
    {
        CTestSetup t = MakeTest(MethodAverage, [](int i) { return 40.0 + i; });
        t.m_dWindowWidth = 10.0; // the full scale stays, whatever the region
        t.m_dTestTo = dTo;
        t.m_dDeltaOhmsMax = 100.0;
        t.Evaluate();
        EXPECT_EQ(t.m_Result.m_bHasResult, TRUE);
        EXPECT_EQ(t.m_Result.m_dR2, 0.0);
        EXPECT_EQ(t.m_Result.m_dStdError, 0.0);
        EXPECT_EQ(std::isnan(t.m_Result.m_dSlope), dTo == 3.0) << dTo;
    }

    // An inverted region checks nothing: the test stays untested.
    CTestSetup inverted = MakeFlat(MethodAverage, 50.0);
    inverted.m_dTestFrom = 7.0;
    inverted.m_dTestTo = 3.0;
    inverted.Evaluate();
    EXPECT_EQ(inverted.m_Result.m_bHasResult, FALSE);
    EXPECT_EQ(inverted.m_Result.m_nStatus, StatusUntested);
}

TEST(Evaluate, ImpedancesAreCappedAt400)
{
    // 50 samples of 450 and 51 of 1300 ohms: mean 879, deviation 425, delta 850.
    CTestSetup t = MakeTest(MethodAbsolute, [](int i) { return i < 125 ? 450.0 : 1300.0; });
    t.Evaluate();
    const CTestResult& r = t.m_Result;
    EXPECT_EQ(r.m_dMean, 400.0);
    EXPECT_EQ(r.m_dMax, 400.0);
    EXPECT_EQ(r.m_dMin, 400.0);
    EXPECT_EQ(r.m_dDelta, 400.0);
    EXPECT_EQ(r.m_dStdDev, 400.0);
    EXPECT_EQ(r.m_nStatus, StatusFail);
}

TEST(Evaluate, LaunchPointExtrapolation)
{
    // A line through 50 ohms at 1 inch and 70.08 ohms at 9 inches.
    const double dPerSample = 0.1;
    const double dPerInch = dPerSample * 251 / 10.0;
    const double dAtZero = 50.0 - dPerInch;
    CTestSetup t = MakeTest(MethodLPE, [&](int i) { return dAtZero + dPerSample * i; });
    t.m_dLPERegressionStart = 3.0;
    t.m_dLPERegressionEnd = 7.0;
    t.m_dTestFrom = 0.0;
    t.m_dTestTo = 0.0;
    t.m_bLPEEnable_2 = TRUE;
    t.m_dLPEZ_2 = 70.0;
    t.m_dDeltaOhmsMax = 1.0; // not part of the LPE verdict
    t.Evaluate();
    const CTestResult& r = t.m_Result;
    EXPECT_NEAR(r.m_dLPE1, 50.0, 1e-9);
    EXPECT_NEAR(r.m_dLPE2, dAtZero + dPerInch * 9.0, 1e-9);
    EXPECT_EQ(r.m_nLPE1Status, StatusPass);
    EXPECT_EQ(r.m_nLPE2Status, StatusPass);
    EXPECT_EQ(r.m_nDeltaStatus, StatusFail);
    EXPECT_EQ(r.m_nStatus, StatusPass);

    t.m_dLPEZ_2 = 60.0; // point 2 now outside its band
    t.Evaluate();
    EXPECT_EQ(t.m_Result.m_nStatus, StatusFail);
    t.m_bLPEEnable_2 = FALSE;
    t.Evaluate();
    EXPECT_EQ(t.m_Result.m_nStatus, StatusPass);
    EXPECT_EQ(t.m_Result.m_nLPE2Status, StatusUntested);

    // The statuses judge the uncapped value; the reported one is capped.
    CTestSetup high = MakeFlat(MethodLPE, 500.0);
    high.m_dNominalZ = 500.0;
    high.m_dLPERegressionStart = 3.0;
    high.m_dLPERegressionEnd = 7.0;
    high.Evaluate();
    EXPECT_EQ(high.m_Result.m_dLPE1, 400.0);
    EXPECT_EQ(high.m_Result.m_nLPE1Status, StatusPass);

    // A single-sample regression has no slope: its launch point fails.
    CTestSetup single = MakeFlat(MethodLPE, 50.0);
    single.m_dLPERegressionStart = 3.0;
    single.m_dLPERegressionEnd = 3.0;
    single.Evaluate();
    EXPECT_EQ(single.m_Result.m_nLPE1Status, StatusFail);
}

TEST(Evaluate, DifferentialFigures)
{
    // Equal lines: odd half the differential mean, no unbalance.
    CTestSetup t = MakeDifferential(50.0, 50.0, 50.0);
    t.Evaluate();
    EXPECT_DOUBLE_EQ(t.m_Result.m_dMean, 100.0);
    EXPECT_DOUBLE_EQ(t.m_Result.m_dOdd, 50.0);
    EXPECT_DOUBLE_EQ(t.m_Result.m_dEven, 50.0);
    EXPECT_EQ(t.m_Result.m_dUnbalance, 0.0);
    EXPECT_EQ(t.m_Result.m_nUnbalanceStatus, StatusPass);
    EXPECT_EQ(t.m_Result.m_nStatus, StatusPass);

    // Unbalance of 45 and 55 is 20 %: at the limit it fails, and never enters the verdict.
    for (double dLimit : {15.0, 20.0, 20.01})
    {
        CTestSetup u = MakeDifferential(45.0, 55.0, 50.0);
        u.m_dDifferentialUnbalance = dLimit;
        u.m_dTolPlus = u.m_dTolMinus = 50.0;
        u.Evaluate();
        EXPECT_DOUBLE_EQ(u.m_Result.m_dUnbalance, 20.0);
        EXPECT_EQ(u.m_Result.m_nUnbalanceStatus, dLimit <= 20.0 ? StatusFail : StatusPass) << dLimit;
        EXPECT_EQ(u.m_Result.m_nStatus, StatusPass);
    }

    // Back crosstalk: half the difference of the even and odd reflections against the lines.
    CTestSetup x = MakeDifferential(50.0, 50.0, 60.0);
    x.m_bBackCrosstalkLimitTest = TRUE;
    x.m_dTolPlus = x.m_dTolMinus = 50.0;
    x.Evaluate();
    const double dOdd = x.m_Result.m_dMean * 0.5;
    const double dExpected = Rho(60.0, 50.0) / 2.0 - Rho(dOdd, 50.0) / 2.0;
    EXPECT_NEAR(x.m_Result.m_dCrosstalk, dExpected, 1e-12);
    EXPECT_EQ(x.m_Result.m_nCrosstalkStatus, StatusPass);
    EXPECT_EQ(x.m_Result.m_nStatus, StatusPass);
    x.m_dBackCrosstalkLimit = x.m_Result.m_dCrosstalk; // equal to the limit passes
    x.Evaluate();
    EXPECT_EQ(x.m_Result.m_nCrosstalkStatus, StatusPass);
    x.m_dBackCrosstalkLimit = 0.05;
    x.Evaluate();
    EXPECT_EQ(x.m_Result.m_nCrosstalkStatus, StatusFail);
    EXPECT_EQ(x.m_Result.m_nStatus, StatusFail);

    // An open line: unbalance 100 and no crosstalk figure.
    CTestSetup open = MakeDifferential(450.0, 50.0, 50.0);
    open.m_bBackCrosstalkLimitTest = TRUE;
    open.Evaluate();
    EXPECT_EQ(open.m_Result.m_dUnbalance, 100.0);
    EXPECT_EQ(open.m_Result.m_dCrosstalk, 0.0);
}

TEST(Evaluate, DifferentialTestByWaveformKind)
{
    // A single trace cannot give differential figures: untested, the compensation slope kept.
    CTestSetup single = MakeFlat(MethodAverage, 100.0);
    single.m_nTestType = TypeDifferential;
    single.m_nLossCompensationMethod = LossUser;
    single.m_fLossCompensation = 0.5;
    single.Evaluate();
    EXPECT_EQ(single.m_Result.m_bHasResult, FALSE);
    EXPECT_EQ(single.m_Result.m_dCompensationSlope, 0.5);

    // A combined trace with its even wave stands for both odd waves: no unbalance.
    CTestSetup kind2;
    kind2.m_nTestType = TypeDifferential;
    kind2.m_dNominalZ = 100.0;
    double* pA = nullptr;
    double* pE = nullptr;
    kind2.m_wfMeasured.GetKind2Arrays(pA, pE);
    std::fill(pA, pA + 251, 100.0);
    std::fill(pE, pE + 251, 55.0);
    kind2.m_wfMeasured.m_bValid = TRUE;
    kind2.Evaluate();
    EXPECT_EQ(kind2.m_Result.m_dUnbalance, 0.0);
    EXPECT_EQ(kind2.m_Result.m_dEven, 55.0);
    EXPECT_EQ(kind2.m_Result.m_dOdd, 50.0);
    EXPECT_EQ(kind2.m_Result.m_nStatus, StatusPass);

    // The combined trace alone has no even wave: no even figure, and a crosstalk check that
    // cannot be made leaves the test untested.
    CTestSetup kind3;
    kind3.m_nTestType = TypeDifferential;
    kind3.m_dNominalZ = 100.0;
    kind3.m_wfMeasured.GetKind3Array(pA);
    std::fill(pA, pA + 251, 100.0);
    kind3.m_wfMeasured.m_bValid = TRUE;
    kind3.Evaluate();
    EXPECT_EQ(kind3.m_Result.m_nStatus, StatusPass);
    EXPECT_EQ(kind3.m_Result.m_dUnbalance, 0.0);
    EXPECT_EQ(kind3.m_Result.m_dEven, 0.0);
    EXPECT_EQ(kind3.m_Result.m_nEvenStatus, StatusUntested);
    kind3.m_bBackCrosstalkLimitTest = TRUE;
    kind3.Evaluate();
    EXPECT_EQ(kind3.m_Result.m_nCrosstalkStatus, StatusUntested);
    EXPECT_EQ(kind3.m_Result.m_nStatus, StatusUntested);
}

TEST(Evaluate, WhatCannotBeEvaluatedStaysUntested)
{
    CTestSetup invalid = MakeFlat(MethodAverage, 50.0);
    invalid.m_wfMeasured.m_bValid = FALSE;
    invalid.m_Result.m_nStatus = StatusPass;
    invalid.Evaluate();
    EXPECT_EQ(invalid.m_Result.m_nStatus, StatusUntested);

    // A kind the record does not know is not evaluated on whatever the display buffer held.
    CTestSetup unknown = MakeFlat(MethodAverage, 50.0);
    unknown.Evaluate();
    ASSERT_EQ(unknown.m_Result.m_nStatus, StatusPass);
    unknown.m_wfMeasured.m_nKind = 7;
    unknown.Evaluate();
    EXPECT_EQ(unknown.m_Result.m_bHasResult, FALSE);

    // A single-ended test asking for crosstalk has its statuses but no verdict.
    CTestSetup crosstalk = MakeFlat(MethodAverage, 50.0);
    crosstalk.m_bBackCrosstalkLimitTest = TRUE;
    crosstalk.Evaluate();
    EXPECT_EQ(crosstalk.m_Result.m_nMeanStatus, StatusPass);
    EXPECT_EQ(crosstalk.m_Result.m_nStatus, StatusUntested);

    // Envelope without a reference.
    CTestSetup envelope = MakeFlat(MethodEnvelope, 50.0);
    envelope.Evaluate();
    EXPECT_EQ(envelope.m_Result.m_bHasResult, FALSE);
}

TEST(Evaluate, SetMeasuredWaveformEvaluates)
{
    CWaveform wf;
    std::fill(wf.GetArray(), wf.GetArray() + 251, 50.0);
    wf.m_bValid = TRUE;
    CTestSetup t;
    t.SetMeasuredWaveform(wf);
    EXPECT_EQ(t.m_wfMeasured.m_bValid, TRUE);
    EXPECT_EQ(t.m_Result.m_nStatus, StatusPass);
}

TEST(Evaluate, EnvelopeBandAndWindow)
{
    // Reference: 50 ohms with a step to 60 at sample 120. Band 4 ohms (+/- 2).
    const auto reference = [](int i) { return i < 120 ? 50.0 : 60.0; };
    struct Case
    {
        double dShiftOhms;
        int nShiftSamples;
        double dWindowInches; // m_dTolMinus
        double dBand;         // m_dTolPlus
        int nExpected;
    };
    const Case cases[] = {
        {0.0, 0, 0.0, 4.0, StatusPass},  // equal traces, any band wider than 0
        {0.0, 0, 0.0, 0.0, StatusFail},  // a band of 0 ohms passes nothing
        {1.9, 0, 0.0, 4.0, StatusPass},  // shifted inside the band
        {-2.0, 0, 0.0, 4.0, StatusFail}, // on the band's edge is outside
        {2.5, 0, 0.0, 4.0, StatusFail},  // outside
        {0.0, 2, 0.0, 4.0, StatusFail},  // the step late by 2 samples, no window
        {0.0, 2, 0.2, 4.0, StatusPass},  // a window of 5 samples finds it
        {0.0, 3, 0.2, 4.0, StatusFail},  // 3 late is beyond half the window
    };
    for (const Case& c : cases)
    {
        CTestSetup t = MakeTest(MethodEnvelope, [&](int i) { return reference(i - c.nShiftSamples) + c.dShiftOhms; });
        double* pRef = t.m_wfReference.GetArray();
        for (int i = 0; i < 251; ++i)
            pRef[i] = reference(i);
        t.m_wfReference.m_bValid = TRUE;
        t.m_dTolMinus = c.dWindowInches;
        t.m_dTolPlus = c.dBand;
        t.Evaluate();
        EXPECT_EQ(t.m_Result.m_nStatus, c.nExpected)
            << c.dShiftOhms << " " << c.nShiftSamples << " " << c.dWindowInches << " " << c.dBand;
    }
}

TEST(Evaluate, EnvelopeStaysOnTheTraceWhenTheRegionPassesTheFullScale)
{
    CTestSetup t = MakeFlat(MethodEnvelope, 50.0);
    std::fill(t.m_wfReference.GetArray(), t.m_wfReference.GetArray() + 251, 50.0);
    t.m_wfReference.m_bValid = TRUE;
    t.m_dWindowWidth = 5.0; // region 3 .. 7 inches reaches past the 5 inch scale
    t.m_dTolMinus = 4.0;    // a window of 200 samples
    t.m_dTolPlus = 1.0;
    t.Evaluate();
    EXPECT_EQ(t.m_Result.m_nStatus, StatusPass);
    EXPECT_EQ(t.CheckEnvelope(), TRUE);
}

TEST(Evaluate, LossCompensation)
{
    const auto ramp = [](int i) { return 40.0 + 0.1 * i; };
    const double dPerInch = 0.1 * 251 / 10.0;

    // User slope removes the ramp from sample 0 on.
    CTestSetup user = MakeTest(MethodAverage, ramp);
    user.m_nLossCompensationMethod = LossUser;
    user.m_fLossCompensation = dPerInch;
    user.Evaluate();
    EXPECT_NEAR(user.m_Result.m_dMean, 40.0, 1e-9);
    EXPECT_NEAR(user.m_Result.m_dSlope, 0.0, 1e-9);
    EXPECT_EQ(user.m_Result.m_dCompensationSlope, dPerInch);
    EXPECT_EQ((*user.m_wfMeasured.m_pWaveA)[100], 50.0); // the measured samples stay

    // From 2 inches (sample 50) on: the trace is flat at its value there.
    user.m_dLossStartDist = 2.0;
    user.Evaluate();
    EXPECT_NEAR(user.m_Result.m_dMean, 45.0, 1e-9);
    EXPECT_NEAR((*user.m_wfMeasured.m_pDisplay)[20], 42.0, 1e-12);

    // Normalized: the slope measured over the region is taken out, and kept in the result.
    // Over a 25.1 inch scale the region ends lie on samples 30 and 70.
    CTestSetup normalized = MakeTest(MethodAverage, ramp);
    normalized.m_nLossCompensationMethod = LossNormalized;
    normalized.m_dWindowWidth = 25.1;
    normalized.Evaluate();
    EXPECT_NEAR(normalized.m_Result.m_dCompensationSlope, 1.0, 1e-9);
    EXPECT_NEAR(CTestLimitsFinder::SlopeBetween(normalized.m_wfMeasured.m_pDisplay->data(), 25.1, 3.0, 7.0), 0.0, 1e-9);
    EXPECT_NEAR(normalized.m_Result.m_dSlope, 0.0, 1e-9);

    // ApplyLossCompensation in place, as the plot calls it.
    double trace[251];
    for (int i = 0; i < 251; ++i)
        trace[i] = ramp(i);
    CTestSetup plot;
    plot.m_nLossCompensationMethod = LossUser;
    plot.m_fLossCompensation = dPerInch;
    EXPECT_EQ(plot.ApplyLossCompensation(trace, trace), dPerInch);
    EXPECT_NEAR(trace[250], 40.0, 1e-9);
}

namespace
{

// The Envelope check as it was first written, kept as the reference: every sample looks at
// every reference value of its window.
bool EnvelopeByFullScan(const CTestSetup& t)
{
    const double dFullScalePs = t.GetFullScale(HU_PS);
    const auto toIndex = [&](double x) {
        const double ps = CTestSetup::ConvertHorizontal(x, t.m_nHorizontalUnits, HU_PS, t.m_dVP);
        return std::clamp(zant::TruncToInt(ps * CTestSetup::kPoints / dFullScalePs), 0, CTestSetup::kPoints - 1);
    };
    const int i0 = toIndex(t.m_dTestFrom);
    const int i1 = toIndex(t.m_dTestTo);
    const int w = zant::TruncToInt(CTestSetup::ConvertHorizontal(t.m_dTolMinus, t.m_nHorizontalUnits, HU_PS, t.m_dVP) *
                                   CTestSetup::kPoints / dFullScalePs);
    const int h = w / 2;
    const double dHalfBand = t.m_dTolPlus * 0.5;
    const double* pRef = t.m_wfReference.m_pDisplay->data();
    const double* pMeasured = t.m_wfMeasured.m_pDisplay->data();
    for (int i = i0; i <= i1; ++i)
    {
        const int lo = std::max(i - h, i0);
        const int hi = std::min(i + h, i1);
        bool bInside = false;
        for (int j = lo; j <= hi && !bInside; ++j)
            bInside = pRef[j] - dHalfBand < pMeasured[i] && pMeasured[i] < pRef[j] + dHalfBand;
        if (!bInside)
            return false;
    }
    return true;
}

} // namespace

TEST(Evaluate, EnvelopeByTheSlidingWindowAgreesWithTheFullScanOnRandomReferences)
{
    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Windows of 0, 1, 2 and 5 samples and the widest; regions at the start, the end and over
    // the whole trace (full scale 10 inches).
    const double windows[] = {0.0, 10.0 / 251 * 1.01, 10.0 / 251 * 2.01, 10.0 / 251 * 5.01, 10.0, 25.0};
    const std::pair<double, double> regions[] = {{0.0, 10.0}, {0.0, 2.0}, {8.0, 10.0}, {3.0, 7.0}};
    const double roughness[] = {0.01, 0.2, 1.0, 5.0};  // step of the reference against the band
    int nPassed = 0;
    int nFailed = 0;
    for (int round = 0; round < 40; ++round)
        for (const double dWindow : windows)
            for (const auto& [dFrom, dTo] : regions)
                for (const double dRough : roughness)
                {
                    CTestSetup t = MakeFlat(MethodEnvelope, 0.0);
                    t.m_dTolPlus = 2.0;
                    t.m_dTolMinus = dWindow;
                    t.m_dTestFrom = dFrom;
                    t.m_dTestTo = dTo;
                    double* pRef = t.m_wfReference.GetArray();
                    double v = 50.0;
                    for (int i = 0; i < 251; ++i)
                        pRef[i] = v += dRough * t.m_dTolPlus * unit(random);
                    const int nShift = static_cast<int>(3.0 * unit(random));
                    const double dOffset = 0.6 * t.m_dTolPlus * unit(random);
                    double* pMeasured = t.m_wfMeasured.GetArray();
                    for (int i = 0; i < 251; ++i)
                        pMeasured[i] = pRef[std::clamp(i + nShift, 0, 250)] + dOffset + 0.1 * unit(random);
                    t.m_wfReference.m_bValid = TRUE;
                    t.m_wfReference.GetDisplayData();
                    t.m_wfMeasured.GetDisplayData();
                    const bool bExpected = EnvelopeByFullScan(t);
                    ASSERT_EQ(t.CheckEnvelope() != FALSE, bExpected)
                        << "round " << round << " window " << dWindow << " region " << dFrom << ".." << dTo
                        << " roughness " << dRough;
                    ++(bExpected ? nPassed : nFailed);
                }
    EXPECT_GT(nPassed, 100);
    EXPECT_GT(nFailed, 100);
}
