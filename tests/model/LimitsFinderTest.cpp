/*
 * Checks the search for a usable test region on synthetic traces of 251 samples, from the single
 * stages up to the complete search. The early tests call the smoothing, slope, data end and flat
 * run steps on their own. The later ones run FindTestRegion and then AutosetTestLimits, which
 * stores the region found in a test setup. Messages to the operator are caught by a scripted
 * prompt that lives for the length of a test, so their number and order are part of the expected
 * result.
 */
#include "model/TestLimitsFinder.h"
#include "model/TestSetup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{

using Profile = std::array<double, 251>;

Profile Flat(double v)
{
    // The array starts uninitialised; fill() writes all 251 samples before it is returned.
    Profile p;
    p.fill(v);
    return p;
}

// Usable (50 ohms) up to nLast, open (300 ohms) after it.
Profile OpenAfter(int nLast)
{
    // nLast is itself still usable, so OpenAfter(83) holds 84 samples of 50 ohms, and
    // OpenAfter(250) would have no open end at all.
    Profile p = Flat(50.0);
    for (int i = nLast + 1; i < 251; ++i)
        p[i] = 300.0;
    return p;
}

const char* const kTooShort = "Test sample not long enough";
const char* const kNoRegion = "Cannot find suitable test region.\nCheck connection to board.";

} // namespace

TEST(LimitsFinder, SmoothingWindowNarrowsTowardsTheEnds)
{
    Profile in = Flat(0.0);
    in[0] = 10.0;
    in[1] = 30.0;
    // A width of 5 reaches two samples to each side, so this value shows up in out[123] as 5 / 5 =
    // 1 and is out of reach for out[128].
    in[125] = 5.0;
    Profile out{};
    CTestLimitsFinder::SmoothProfile(in.data(), out.data(), 251, 5, 1);
    EXPECT_EQ(out[0], 10.0);              // the sample itself
    EXPECT_DOUBLE_EQ(out[1], 40.0 / 3.0); // three samples
    EXPECT_DOUBLE_EQ(out[2], 40.0 / 5.0); // five samples
    EXPECT_DOUBLE_EQ(out[123], 1.0);
    EXPECT_DOUBLE_EQ(out[128], 0.0);
}

TEST(LimitsFinder, SlopeOfAStraightLineIsExactAlsoNearTheEnds)
{
    Profile line;
    // The window narrows evenly on both sides near the ends, so averaging leaves a straight line
    // as it is and the slope can be compared to 1e-12.
    for (int i = 0; i < 251; ++i)
        line[i] = 40.0 + 0.25 * i;
    struct Case
    {
        double dFrom, dTo, dExpected;
    };
    // Out-of-range positions change only the sample that is read, while the divisor stays the
    // requested distance. From -50 to 250 that gives 250 * 0.25 = 62.5 ohms over 300. A full scale
    // of 251.0 makes one unit of distance equal to one sample.
    const Case cases[] = {
        {10.0, 200.0, 0.25},
        {0.0, 3.0, 0.25},
        {247.0, 250.0, 0.25},
        {-50.0, 250.0, 250 * 0.25 / 300.0}, // before the trace: sample 0
        {0.0, 400.0, 250 * 0.25 / 400.0},   // beyond it: sample 250
        {20.0, 20.0, 0.0},                  // no distance, no slope
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CTestLimitsFinder::SlopeBetween(line.data(), 251.0, c.dFrom, c.dTo), c.dExpected, 1e-12)
            << c.dFrom << ".." << c.dTo;
}

TEST(LimitsFinder, SlopeIsTakenOnTheWholeSmoothedProfile)
{
    Profile p;
    // The fixed seed makes the pseudo-random trace the same on each run, with values from 50 to
    // 82.767.
    unsigned nSeed = 7;
    for (double& v : p)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        v = 50.0 + static_cast<double>((nSeed >> 16) & 0x7FFF) / 1000.0;
    }
    Profile s{};
    CTestLimitsFinder::SmoothProfile(p.data(), s.data(), 251, 5, 8);
    // Smoothing just the stretch between the two ends would narrow the windows there and change
    // the result. The pair {240, 10} runs backwards: numerator and divisor both change sign, so
    // the slope keeps its own.
    const std::pair<int, int> ends[] = {{0, 250}, {3, 7}, {75, 176}, {240, 10}, {100, 101}};
    for (const auto& [nFrom, nTo] : ends)
        EXPECT_EQ(CTestLimitsFinder::SlopeBetween(p.data(), 251.0, nFrom, nTo), (s[nTo] - s[nFrom]) / (nTo - nFrom))
            << nFrom << ".." << nTo;
}

TEST(LimitsFinder, DataEnd)
{
    zant::test::CScriptedPrompt prompt;
    int nEnd = 0;
    Profile allData = OpenAfter(249);
    allData[250] = 219.9; // the last sample is usable: the whole trace is data
    // FALSE has two meanings, told apart by nEnd and the prompt: here the data reach the last
    // sample and no message appears, further down the data are too short and the operator is told.
    EXPECT_EQ(CTestLimitsFinder::FindDataEnd(allData.data(), nEnd), FALSE);
    EXPECT_EQ(nEnd, 250);

    // The limit lies between these two cases: a last usable index of 83 is accepted, 82 is not.
    const Profile longEnough = OpenAfter(83);
    EXPECT_EQ(CTestLimitsFinder::FindDataEnd(longEnough.data(), nEnd), TRUE);
    EXPECT_EQ(nEnd, 83);
    EXPECT_TRUE(prompt.m_messages.empty());

    const Profile tooShort = OpenAfter(82);
    EXPECT_EQ(CTestLimitsFinder::FindDataEnd(tooShort.data(), nEnd), FALSE);
    EXPECT_EQ(nEnd, 82);
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0], kTooShort);
    EXPECT_EQ(prompt.m_types[0], static_cast<unsigned>(MB_OK));

    Profile negative = OpenAfter(100);
    // Only the size of the value makes sample 100 unusable, which moves the end from 100 to 99.
    negative[100] = -230.0; // |value| counts
    EXPECT_EQ(CTestLimitsFinder::FindDataEnd(negative.data(), nEnd), TRUE);
    EXPECT_EQ(nEnd, 99);
}

TEST(LimitsFinder, FlatRunPrefersAShorterRunNearTheEnd)
{
    struct Case
    {
        int nLateLength; // run at 40 .. 40 + n - 1, after a long run at 5 .. 24
        BOOL bFound;
        int nStart, nEnd;
    };
    // The required length is 11. A later run may be a little shorter, and the integer division 99
    // / 10 gives 9, which the run has to exceed.
    const Case cases[] = {
        {10, TRUE, 40, 49}, // 10 > 11 * 9 / 10 = 9
        {9, TRUE, 5, 24},   // 9 is not enough: the long run
        {5, TRUE, 5, 24},   // runs of 5 or fewer never count
        {12, TRUE, 40, 51}, // long enough itself
    };
    for (const Case& c : cases)
    {
        int flags[60] = {};
        for (int i = 5; i < 25; ++i)
            flags[i] = 1;
        for (int i = 40; i < 40 + c.nLateLength; ++i)
            flags[i] = 1;
        // The value -1 cannot be a valid index, so an output that was not set is recognisable.
        int nStart = -1;
        int nEnd = -1;
        EXPECT_EQ(CTestLimitsFinder::FindFlatRun(flags, 60, 11, nStart, nEnd), c.bFound) << c.nLateLength;
        EXPECT_EQ(nStart, c.nStart) << c.nLateLength;
        EXPECT_EQ(nEnd, c.nEnd) << c.nLateLength;
    }
    int flags[20] = {};
    // A run of two is too short to count, yet its start is reported although the call returns
    // FALSE. nStart therefore means nothing without a TRUE result.
    flags[3] = flags[4] = 1;
    int nStart = -1;
    int nEnd = -1;
    EXPECT_EQ(CTestLimitsFinder::FindFlatRun(flags, 20, 11, nStart, nEnd), FALSE);
    EXPECT_EQ(nStart, 3);
    EXPECT_EQ(nEnd, -1);
}

TEST(LimitsFinder, FlatProfileGivesTheNarrowedMiddle)
{
    zant::test::CScriptedPrompt prompt;
    const Profile flat = Flat(50.0);
    double dFrom = -1.0;
    double dTo = -1.0;
    ASSERT_EQ(CTestLimitsFinder().FindTestRegion(flat.data(), 10.0, dFrom, dTo), TRUE);
    // Distances are sample index * scale / 251, so samples 67 and 214 lie at about 2.67 and 8.53
    // on the scale of 10.
    EXPECT_DOUBLE_EQ(dFrom, 67 * 10.0 / 251);
    EXPECT_DOUBLE_EQ(dTo, 214 * 10.0 / 251);
    EXPECT_TRUE(prompt.m_messages.empty());
}

TEST(LimitsFinder, RegionLiesOnTheFlatPartOfALine)
{
    zant::test::CScriptedPrompt prompt;
    // Launch disturbance, a flat line from 40 to 190, a rise into the open end at 215.
    Profile p = Flat(50.0);
    // The disturbance jumps between 62 and 38 ohms every four samples.
    for (int i = 0; i < 40; ++i)
        p[i] = 50.0 + ((i / 4) % 2 == 0 ? 12.0 : -12.0);
    // The rise ends at 50 + 24 * 6 = 194 ohms at sample 214, still usable, so the data end at the
    // jump to 400 and not within the slope.
    for (int i = 190; i < 215; ++i)
        p[i] = 50.0 + (i - 190) * 6.0;
    for (int i = 215; i < 251; ++i)
        p[i] = 400.0;
    double dFrom = 0.0;
    double dTo = 0.0;
    // With a scale of 251.0 the returned distances are sample indices and can be compared with 40
    // and 190 directly.
    ASSERT_EQ(CTestLimitsFinder().FindTestRegion(p.data(), 251.0, dFrom, dTo), TRUE);
    EXPECT_GE(dFrom, 40.0);
    EXPECT_LE(dTo, 190.0);
    EXPECT_GT(dTo - dFrom, 20.0);
}

TEST(LimitsFinder, FailuresTellTheOperatorAndKeepTheRegion)
{
    zant::test::CScriptedPrompt prompt;
    double dFrom = 3.0;
    double dTo = 7.0;
    const Profile shortTrace = OpenAfter(60);
    EXPECT_EQ(CTestLimitsFinder().FindTestRegion(shortTrace.data(), 10.0, dFrom, dTo), FALSE);
    // A ripple that no smoothing flattens: never a flat stretch of 10 samples.
    Profile noisy;
    // The ripple stays between 10 and 90 ohms, so the data end check passes and the failure comes
    // from the search for a flat stretch.
    for (int i = 0; i < 251; ++i)
        noisy[i] = 50.0 + 40.0 * std::sin(i * 2.0 * 3.141592653589793 / 16.0);
    EXPECT_EQ(CTestLimitsFinder().FindTestRegion(noisy.data(), 10.0, dFrom, dTo), FALSE);
    EXPECT_EQ(dFrom, 3.0);
    EXPECT_EQ(dTo, 7.0);
    ASSERT_EQ(prompt.m_messages.size(), 2u);
    EXPECT_EQ(prompt.m_messages[0], kTooShort);
    EXPECT_EQ(prompt.m_messages[1], kNoRegion);
}

TEST(LimitsFinder, AutosetTakesTheRegionAndClearsTheMeasurement)
{
    zant::test::CScriptedPrompt prompt;
    CTestSetup t;
    EXPECT_EQ(t.AutosetTestLimits(), FALSE); // nothing measured
    // Starts at a nonzero value to show that the failed call sets the slope to 0.
    double dSlope = 1.0;
    EXPECT_EQ(t.GetRegionSlope(dSlope), FALSE);
    EXPECT_EQ(dSlope, 0.0);

    double* pA = t.m_wfMeasured.GetArray();
    for (int i = 0; i < 251; ++i)
        pA[i] = 50.0 + 0.1 * i;
    t.m_wfMeasured.m_bValid = TRUE;
    ASSERT_EQ(t.GetRegionSlope(dSlope), TRUE);
    // Samples 75 and 176 are nearest to 3 and 7 inches of the 10 inch scale.
    EXPECT_NEAR(dSlope, 0.1 * (176 - 75) / 4.0, 1e-9);

    t.Evaluate();
    ASSERT_EQ(t.m_Result.m_bHasResult, TRUE);
    // The trace is made flat after the evaluation, so the setup holds an old result for the
    // successful search to clear.
    std::fill(pA, pA + 251, 50.0);
    ASSERT_EQ(t.AutosetTestLimits(), TRUE);
    EXPECT_DOUBLE_EQ(t.m_dTestFrom, 67 * 10.0 / 251);
    EXPECT_DOUBLE_EQ(t.m_dTestTo, 214 * 10.0 / 251);
    EXPECT_EQ(t.m_wfMeasured.m_bValid, FALSE);
    EXPECT_TRUE(t.m_Result.IsUntested());

    // A failed search leaves region, waveform and result.
    CTestSetup f;
    double* pF = f.m_wfMeasured.GetArray();
    // The data end at sample 49, far below the 83 that are needed.
    for (int i = 0; i < 251; ++i)
        pF[i] = i < 50 ? 50.0 : 300.0;
    f.m_wfMeasured.m_bValid = TRUE;
    f.m_Result.m_bHasResult = TRUE;
    EXPECT_EQ(f.AutosetTestLimits(), FALSE);
    EXPECT_EQ(f.m_dTestFrom, 3.0);
    EXPECT_EQ(f.m_dTestTo, 7.0);
    EXPECT_EQ(f.m_wfMeasured.m_bValid, TRUE);
    EXPECT_EQ(f.m_Result.m_bHasResult, TRUE);
    // Just the short trace caused a message; the call on the unmeasured setup failed silently.
    EXPECT_EQ(prompt.m_messages.size(), 1u);
}
