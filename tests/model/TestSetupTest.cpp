/*
 * Checks the in-memory behaviour of CTestSetup: identity and copying, the full scale and its range
 * tables, limits, texts and the entry of loss and scale values. Most tests are tables of cases
 * that set fields on a test and compare what the getters derive from them. The full scale ties
 * several of them together: the evaluated end of a test is enlarged by 11 percent and rounded up
 * to a range of the unit's table, and positions turn into sample indexes over that scale. Lengths
 * and times convert into each other through the velocity factor.
 */
#include "model/TestSetup.h"
#include "model/HorizontalUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Construction and copy construction take the next number, while assignment copies the settings
// and leaves the target's number alone. The checks on consecutive numbers hold only while no other
// CTestSetup is created in between.
TEST(TestSetup, IdentityIsNewForEveryTestAndCopyButKeptByAssignment)
{
    CTestSetup a;
    CTestSetup b;
    EXPECT_EQ(b.m_nTestID, a.m_nTestID + 1);
    CTestSetup copy(a);
    EXPECT_EQ(copy.m_nTestID, b.m_nTestID + 1);

    a.m_strDescription = "L3 50R";
    a.m_bSelected = 7;
    a.m_nSpare[9] = 42;
    a.m_wfMeasured.GetArray()[5] = 51.0;
    a.m_Result.m_nStatus = StatusFail;
    // Remembered before the assignment, because afterwards there would be nothing left to compare
    // the identity with.
    const int nIdB = b.m_nTestID;
    b = a;
    EXPECT_EQ(b.m_nTestID, nIdB);
    EXPECT_EQ(b.m_strDescription, "L3 50R");
    EXPECT_EQ(b.m_bSelected, 7);
    EXPECT_EQ(b.m_nSpare[9], 42);
    EXPECT_EQ((*b.m_wfMeasured.m_pWaveA)[5], 51.0);
    EXPECT_EQ(b.m_Result.m_nStatus, StatusFail);

    // A list of tests keeps each identity through inserts and reallocation.
    std::vector<std::unique_ptr<CTestSetup>> list;
    // The list holds pointers, so growth and inserts at the front move the pointers and not the
    // tests. After 20 front inserts the first test stands last and is still the same object.
    list.push_back(std::make_unique<CTestSetup>());
    const int nFirst = list[0]->m_nTestID;
    for (int i = 0; i < 20; ++i)
        list.insert(list.begin(), std::make_unique<CTestSetup>());
    EXPECT_EQ(list.back()->m_nTestID, nFirst);
}

// A start distance has a meaning only with loss compensation. The assignment clears it in the
// target alone: the source still holds 2.0, which the second assignment copies once a method is
// selected.
TEST(TestSetup, AssignmentDropsLossStartWithoutCompensation)
{
    CTestSetup src;
    src.m_dLossStartDist = 2.0;
    CTestSetup dst;
    dst = src;
    EXPECT_EQ(dst.m_dLossStartDist, 0.0);
    src.m_nLossCompensationMethod = LossUser;
    dst = src;
    EXPECT_EQ(dst.m_dLossStartDist, 2.0);
}

TEST(TestSetup, DefaultsAndFullScale)
{
    CTestSetup t;
    EXPECT_EQ(t.m_dVersion, 21.11);
    EXPECT_EQ(t.m_nTestMethod, MethodAbsolute);
    EXPECT_EQ(t.m_nHorizontalUnits, HU_INCHES);
    EXPECT_EQ(t.m_bDiffUnbalanceEnable, TRUE);
    EXPECT_EQ(t.m_dIntermediateTolPlus, 12.0);
    EXPECT_EQ(t.m_nGroupSpreadIndex, -1);
    EXPECT_EQ(t.m_nStructureNumber, 11);
    EXPECT_EQ(t.m_dLPEAt_1, 1.0);
    EXPECT_EQ(t.m_dLPEAt_2, 9.0);
    EXPECT_EQ(t.GetFullScale(HU_INCHES), 10.0);
    // The 10 inch scale converts by 25.4 to 254 mm.
    EXPECT_DOUBLE_EQ(t.GetFullScale(HU_MILLIMETRES), 254.0);
    // 10 inches are 0.254 m, so the signal travels 0.508 m there and back. At 0.66 of the speed of
    // light that takes about 2.567 ns.
    EXPECT_NEAR(t.GetFullScale(HU_NS), 2.5674327241732575, 1e-15);
    EXPECT_FALSE(t.m_wfMeasured.m_bValid);
    EXPECT_TRUE(t.m_Result.IsUntested());
    EXPECT_EQ(t.m_Result.GetStatus(), StatusUntested);
}

// Without a fixed window, the furthest evaluated position times 1.11 is rounded up to the next
// range. For 9.01 that is 10.0011, just past 10, so 12.5 is chosen.
TEST(TestSetup, FullScaleFollowsTheEvaluatedEnd)
{
    struct Case
    {
        int nMethod;
        double dTestTo;
        double dRegressionEnd;
        double dLPEAt2;
        BOOL bLPE2;
        double dWindow;
        double dExpected;
    };
    // In the LPE rows the test end of 7 plays no part. With the second point enabled, 8 times 1.11
    // is 8.88 and gives 10. Without it the regression end decides: 4 times 1.11 is 4.44 and gives
    // 5.
    const Case cases[] = {
        {MethodAbsolute, 7.0, 0.0, 9.0, FALSE, 0.0, 10.0},   // 7.77 rounds up to 10
        {MethodAbsolute, 9.0, 0.0, 9.0, FALSE, 0.0, 10.0},   // 9.99
        {MethodAbsolute, 9.01, 0.0, 9.0, FALSE, 0.0, 12.5},  // 10.0011
        {MethodAbsolute, 91.0, 0.0, 9.0, FALSE, 0.0, 100.0}, // beyond the list: the largest
        {MethodAbsolute, 7.0, 0.0, 9.0, FALSE, 12.0, 12.0},  // a fixed window wins
        {MethodAbsolute, 7.0, 0.0, 9.0, FALSE, 1e-16, 10.0}, // within 1e-15 of 0: none
        {MethodLPE, 7.0, 4.0, 8.0, TRUE, 0.0, 10.0},         {MethodLPE, 7.0, 4.0, 8.0, FALSE, 0.0, 5.0},
    };
    for (const Case& c : cases)
    {
        CTestSetup t;
        t.m_nTestMethod = c.nMethod;
        t.m_dTestTo = c.dTestTo;
        t.m_dLPERegressionEnd = c.dRegressionEnd;
        // Kept below the regression end of 4, so the first launch point cannot be the furthest
        // position.
        t.m_dLPEAt_1 = 1.0;
        t.m_dLPEAt_2 = c.dLPEAt2;
        t.m_bLPEEnable_2 = c.bLPE2;
        t.m_dWindowWidth = c.dWindow;
        EXPECT_EQ(t.GetFullScale(HU_INCHES), c.dExpected) << c.dTestTo << " " << c.nMethod;
    }
}

TEST(TestSetup, RangeTablesAndFirstRangeForALength)
{
    struct Case
    {
        int nUnit;
        std::size_t nEntries;
        double dFirst;
        double dLast;
    };
    const Case cases[] = {
        {HU_FEET, 19, 0.2, 7.0},
        {HU_INCHES, 20, 2.5, 100.0},
        {HU_METRES, 20, 0.065, 2.0},
        {HU_MILLIMETRES, 20, 65.0, 2000},
        {HU_NS, 17, 0.6, 22.0},
        {HU_PS, 17, 600.0, 22000.0},
        {HU_SECONDS, 17, 600e-12, 22000e-12},
    };
    // Starts with an entry so that the first size check shows the table replaces the contents
    // instead of adding to them.
    std::vector<double> ranges{1.0};
    for (const Case& c : cases)
    {
        CTestSetup::GetRangeTable(ranges, c.nUnit);
        ASSERT_EQ(ranges.size(), c.nEntries) << c.nUnit;
        EXPECT_DOUBLE_EQ(ranges.front(), c.dFirst) << c.nUnit;
        EXPECT_DOUBLE_EQ(ranges.back(), c.dLast) << c.nUnit;
        EXPECT_DOUBLE_EQ(CTestSetup::GetMaxRange(c.nUnit), c.dLast);
    }
    CTestSetup::GetRangeTable(ranges, HU_FEET);
    EXPECT_EQ(ranges[2], 0.6); // the stored double, not a sum of steps
    // A number that is no unit empties the vector, so callers must expect an empty table before
    // using front or back.
    CTestSetup::GetRangeTable(ranges, 7);
    EXPECT_TRUE(ranges.empty());

    EXPECT_EQ(CTestSetup::GetRangeForLength(7.0, HU_INCHES, HU_INCHES, 0.66), 10.0);
    // 95 times 1.11 is 105.45, beyond the table, so the largest range is returned even though it
    // leaves less than the usual margin.
    EXPECT_EQ(CTestSetup::GetRangeForLength(95.0, HU_INCHES, HU_INCHES, 0.66), 100.0);
    EXPECT_EQ(CTestSetup::GetRangeForLength(90.0, HU_MILLIMETRES, HU_MILLIMETRES, 0.66), 100.0);
    // The range is chosen in the unit of the length and converted afterwards: 7 gives 10 inches,
    // which is 254 mm.
    EXPECT_DOUBLE_EQ(CTestSetup::GetRangeForLength(7.0, HU_INCHES, HU_MILLIMETRES, 0.66), 254.0);
    EXPECT_EQ(CTestSetup::GetRangeForLength(1.0, HU_NS, HU_NS, 0.66), 2.0);
}

// Out-of-range numbers get a substitute in these getters. An unknown unit counts as inches, and a
// vertical scale index is held at the ends of its table: -3 gives entry 0 with 50 ohms, 6 gives
// the last entry with 1 ohm.
TEST(TestSetup, UnknownHorizontalUnitFallsBackToInchesWithoutThrowing)
{
    CTestSetup t;
    t.m_nHorizontalUnits = 9;
    EXPECT_NO_THROW(t.GetFullScale(HU_INCHES));
    EXPECT_EQ(t.GetHDU().m_nUnit, CHDU::inches);
    EXPECT_EQ(CTestSetup::GetMaxRange(-1), 100.0);
    EXPECT_EQ(CTestSetup::GetVerticalScaleOhmsPerDiv(-3), 50);
    EXPECT_EQ(CTestSetup::GetVerticalScaleOhmsPerDiv(6), 1);
    EXPECT_EQ(CTestSetup::GetVerticalScaleOhmsPerDiv(3), 5);
}

// 251 samples span the 10 inch scale in 250 steps, 25 per inch, so 3 inches is index 75. Positions
// before the start are held at 0, and the position is converted to the scale's unit first.
TEST(TestSetup, PositionsToSampleIndexes)
{
    CTestSetup t;
    EXPECT_EQ(t.DistanceToIndex(10.0, HU_INCHES, 251), 250);
    EXPECT_EQ(t.DistanceToIndex(-1.0, HU_INCHES, 251), 0);
    EXPECT_EQ(t.DistanceToIndex(3.0, HU_INCHES, 251), 75);
    EXPECT_EQ(t.DistanceToIndex(254.0, HU_MILLIMETRES, 251), 250);
}

// Limits are percentages around an impedance: 50 with 10 percent gives 55 and 45, with 12 percent
// 56 and 44. A limit that does not apply to the method, or is switched off, reads 0, so callers
// must not take 0 for a real limit.
TEST(TestSetup, LimitsOfEachMethod)
{
    struct Case
    {
        int nMethod;
        BOOL bIntermediate;
        double dUpper, dLower, dUpperInt, dLowerInt, dLPEUpper, dLPELower, dLPEUpperInt2, dLPELowerInt2;
    };
    // Z 50, tolerances 10 %, intermediate 12 %, LPE point 2 at 60 ohms.
    const Case cases[] = {
        {MethodAbsolute, FALSE, 55.0, 45.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {MethodAbsolute, TRUE, 55.0, 45.0, 56.0, 44.0, 0.0, 0.0, 0.0, 0.0},
        {MethodAverage, TRUE, 55.0, 45.0, 56.0, 44.0, 0.0, 0.0, 0.0, 0.0},
        {MethodEnvelope, TRUE, 55.0, 55.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, // lower is Z + window / 2
        {MethodLPE, FALSE, 55.0, 45.0, 0.0, 0.0, 55.0, 45.0, 0.0, 0.0},
        {MethodLPE, TRUE, 55.0, 45.0, 56.0, 44.0, 55.0, 45.0, 67.2, 52.8},
    };
    for (const Case& c : cases)
    {
        CTestSetup t;
        t.m_nTestMethod = c.nMethod;
        t.m_bIntermediateToleranceActive = c.bIntermediate;
        // The second LPE point has an impedance of its own, so its intermediate limits are 60 plus
        // and minus 12 percent: 67.2 and 52.8. The argument TRUE selects the first point, which
        // uses the nominal impedance.
        t.m_dLPEZ_2 = 60.0;
        EXPECT_DOUBLE_EQ(t.GetUpperLimit(), c.dUpper) << c.nMethod;
        EXPECT_DOUBLE_EQ(t.GetLowerLimit(), c.dLower) << c.nMethod;
        EXPECT_DOUBLE_EQ(t.GetUpperIntermediateLimit(), c.dUpperInt) << c.nMethod;
        EXPECT_DOUBLE_EQ(t.GetLowerIntermediateLimit(), c.dLowerInt) << c.nMethod;
        EXPECT_DOUBLE_EQ(t.GetLPEUpperLimit(TRUE), c.dLPEUpper) << c.nMethod;
        EXPECT_DOUBLE_EQ(t.GetLPELowerLimit(TRUE), c.dLPELower) << c.nMethod;
        EXPECT_DOUBLE_EQ(t.GetLPEUpperIntermediateLimit(FALSE), c.dLPEUpperInt2) << c.nMethod;
        EXPECT_DOUBLE_EQ(t.GetLPELowerIntermediateLimit(FALSE), c.dLPELowerInt2) << c.nMethod;
    }
    // The table covers only the intermediate limits of the second point. Here its ordinary limits
    // follow: 60 plus and minus 10 percent.
    CTestSetup lpe;
    lpe.m_nTestMethod = MethodLPE;
    lpe.m_dLPEZ_2 = 60.0;
    EXPECT_DOUBLE_EQ(lpe.GetLPEUpperLimit(FALSE), 66.0);
    EXPECT_DOUBLE_EQ(lpe.GetLPELowerLimit(FALSE), 54.0);
}

TEST(TestSetup, TextGetters)
{
    CTestSetup t;
    // 0x85 sets bits 0, 2 and 7. Each channel has a fixed place in the text, so channels 1, 3 and
    // 8 appear and the others become dashes.
    t.m_nChannelSetup = 0x85;
    EXPECT_EQ(t.GetChannelDigits(), "1-3----8");
    t.m_nChannelSetup = 0x03;
    EXPECT_EQ(t.GetChannelDigits(), "12------");

    // The number is taken to be in the test's unit already. The unit only selects the decimals and
    // the suffix, so 3.456 becomes "3 mm" without any conversion.
    EXPECT_EQ(t.FormatHorizontal(3.456), "3.46 in");
    t.m_nHorizontalUnits = HU_MILLIMETRES;
    EXPECT_EQ(t.FormatHorizontal(3.456), "3 mm");
    t.m_nHorizontalUnits = HU_SECONDS;
    EXPECT_EQ(t.FormatHorizontal(1e-9), "0.00 ");

    const std::pair<int, const char*> types[] = {
        {1, "Single Ended"}, {2, "Differential"}, {3, "Groundless Differential"}, {0, "???"}};
    for (const auto& [n, text] : types)
    {
        t.m_nTestType = n;
        EXPECT_EQ(t.GetTestTypeString(), text);
    }
    const std::pair<int, const char*> losses[] = {{0, "Default"}, {1, "User"}, {2, "Normalized"}, {3, "???"}};
    for (const auto& [n, text] : losses)
    {
        t.m_nLossCompensationMethod = n;
        EXPECT_EQ(t.GetLossCompensationMethodString(), text);
    }

    EXPECT_EQ(CTestSetup::GetUnitString(HU_FEET, FALSE), "Feet");
    EXPECT_EQ(CTestSetup::GetUnitString(HU_INCHES, TRUE), "in");
    EXPECT_EQ(CTestSetup::GetUnitString(HU_PS, FALSE), "ps");
    // Seconds have no unit text, and an unknown number is treated the same way here instead of
    // falling back to inches.
    EXPECT_EQ(CTestSetup::GetUnitString(HU_SECONDS, FALSE), "");
    EXPECT_EQ(CTestSetup::GetUnitString(-1, TRUE), "");

    EXPECT_EQ(CTestSetup::GetLossPerUnitFormat(HU_INCHES), "%1.2f Ohms / Inch");
    EXPECT_EQ(CTestSetup::GetLossPerUnitFormat(HU_MILLIMETRES), "%1.4f Ohms / mm");
    EXPECT_EQ(CTestSetup::GetLossPerUnitFormat(HU_SECONDS), " Ohms / Foot");
    EXPECT_EQ(CTestSetup::GetLossPerUnitString(HU_NS), "Ohms / ns");
    EXPECT_EQ(CTestSetup::GetLossPerUnitNumberFormat(HU_PS), "%1.5f");
    CTestSetup inches;
    inches.m_fLossCompensation = 0.25;
    EXPECT_EQ(inches.FormatLossCompensation(), "0.25 Ohms / Inch");
}

TEST(TestSetup, LossCompensationEntryIsLimited)
{
    struct MaxCase
    {
        int nUnit;
        double dMax;
    };
    // One limit expressed in each unit: 60 ohms per foot is 5 per inch or 196.85 per metre. A
    // nanosecond of round trip covers about 0.0989 m at velocity factor 0.66, which gives 19.47
    // per ns.
    const MaxCase maxima[] = {{HU_FEET, 60.0},          {HU_INCHES, 5.0},
                              {HU_METRES, 196.8503937}, {HU_MILLIMETRES, 0.1968503937},
                              {HU_NS, 19.4747},         {HU_PS, 0.0194747}};
    for (const MaxCase& c : maxima)
        EXPECT_NEAR(CTestSetup::GetMaxLossCompensation(c.nUnit), c.dMax, c.dMax * 1e-5) << c.nUnit;

    // Collects the messages shown while it exists, so the number of entries tells which calls
    // warned the user.
    zant::test::CScriptedPrompt prompt;
    CTestSetup t;
    // FALSE reports that the value was limited, not that it was refused: the maximum of 5.0 is
    // stored. The last argument only decides whether a message is shown.
    EXPECT_EQ(t.SetLossCompensation(6.0, HU_INCHES, TRUE), FALSE);
    EXPECT_DOUBLE_EQ(t.m_fLossCompensation, 5.0);
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0], "Compensation of 6.00 Ohms / Inch is too large.\nCompensation figure has been "
                                    "limited to the maximum allowed (5.00 Ohms / Inch)");
    EXPECT_EQ(prompt.m_types[0] & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));

    EXPECT_EQ(t.SetLossCompensation(6.0, HU_INCHES, FALSE), FALSE);
    EXPECT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(t.SetLossCompensation(4.0, HU_INCHES, TRUE), TRUE);
    EXPECT_DOUBLE_EQ(t.m_fLossCompensation, 4.0);
    EXPECT_EQ(t.SetLossCompensation(0.0, HU_INCHES, TRUE), TRUE);
    EXPECT_EQ(t.m_fLossCompensation, 0.0);
    // A slope per foot into an inches test: the length per ohm converts.
    EXPECT_EQ(t.SetLossCompensation(12.0, HU_FEET, TRUE), TRUE);
    // 12 ohms per foot are 1 ohm per inch, so the entry stays below the limit of 5 after
    // conversion.
    EXPECT_DOUBLE_EQ(t.m_fLossCompensation, 1.0);
}

// The setter takes ohms per division and stores the table index: 5 ohms is index 3. A value that
// is not in the table returns FALSE and leaves the index as it was.
TEST(TestSetup, VerticalScaleTakesOnlyTableValues)
{
    CTestSetup t;
    EXPECT_EQ(t.SetVerticalScale(5), TRUE);
    EXPECT_EQ(t.m_nVerticalScale, 3);
    EXPECT_EQ(t.SetVerticalScale(7), FALSE);
    EXPECT_EQ(t.m_nVerticalScale, 3);
    EXPECT_EQ(CTestSetup::GetRegistryKeyPath(nullptr), "Software\\Orvin\\Orvin VIDOZ9i\\Settings\\DefaultTest");
    EXPECT_EQ(CTestSetup::GetRegistryKeyPath("Board7"), "Software\\Orvin\\Orvin VIDOZ9i\\Settings\\Board7");
}

// Display units and horizontal units are numbered differently, so they must be mapped and never
// cast. GetHDU has to invert the mapping for all seven numbers.
TEST(TestSetup, HorizontalUnitsFromDisplayUnitNumbers)
{
    CTestSetup t;
    const std::pair<int, int> map[] = {{0, HU_SECONDS},     {1, HU_NS},   {2, HU_PS},    {3, HU_METRES},
                                       {4, HU_MILLIMETRES}, {5, HU_FEET}, {6, HU_INCHES}};
    for (const auto& [nHdu, nUnit] : map)
    {
        t.SetHorizontalUnits(CHDU(nHdu));
        EXPECT_EQ(t.m_nHorizontalUnits, nUnit);
        EXPECT_EQ(t.GetHDU().m_nUnit, nHdu);
    }
    t.SetHorizontalUnits(CHDU(7));
    EXPECT_EQ(t.m_nHorizontalUnits, HU_INCHES);
}
