// The calibration nail, one calibration entry and its conversion of raw samples to ohms.
#include "instrument/CalPt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int kRef = 21000; // a reference level: raw = level x 21

double Ohms(const CCalPt& pt, double dLevel)
{
    std::vector<double> s{dLevel * kRef / 1000.0};
    pt.VoltsToOhms(s, kRef);
    return s[0];
}

// Nails of a source of the given level and impedance, as a calibration on references would
// make them.
CCalPt Calibrated(const CCH& ch, double dVs, double dRs, std::initializer_list<double> refs)
{
    CCalPt pt(ch);
    const bool bSingle = ch.GetCount() == 1;
    for (double z : refs)
    {
        const double level = dVs * z / (z + dRs);
        CCalNail nail;
        EXPECT_TRUE(nail.SetFromMeasurement(kRef, level * kRef / 1000.0, z, bSingle ? TRUE : FALSE));
        pt.AddNail(nail);
    }
    return pt;
}
} // namespace

TEST(CalNail, FromMeasurementOfPairAndSingleReference)
{
    CCalNail pair;
    EXPECT_TRUE(pair.SetFromMeasurement(kRef, 1.5 * kRef, 100.0, FALSE));
    EXPECT_DOUBLE_EQ(pair.dVDUT, 1500.0);
    EXPECT_DOUBLE_EQ(pair.dVsrc, 3000.0);
    EXPECT_DOUBLE_EQ(pair.dZ, 100.0);

    CCalNail single;
    EXPECT_TRUE(single.SetFromMeasurement(20000, 20000.0, 50.0, TRUE));
    EXPECT_DOUBLE_EQ(single.dVDUT, 1000.0);
    EXPECT_DOUBLE_EQ(single.dVsrc, 2000.0);

    single.Clear();
    EXPECT_EQ(single.dZ + single.dVDUT + single.dVsrc, 0.0);
}

TEST(CalNail, NoReferenceLevelOrNonFiniteFiguresGiveAnEmptyNail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double ref, mean, z;
    } cases[] = {{0.0, 1000.0, 50.0},
                 {nan, 1000.0, 50.0},
                 {kRef, nan, 50.0},
                 {kRef, 1000.0, nan},
                 {std::numeric_limits<double>::infinity(), 1000.0, 50.0}};
    for (const auto& c : cases)
    {
        CCalNail nail(1.0, 2.0, 3.0);
        EXPECT_FALSE(nail.SetFromMeasurement(c.ref, c.mean, c.z, TRUE));
        EXPECT_TRUE(std::isfinite(nail.dVDUT) && std::isfinite(nail.dVsrc));
        EXPECT_FALSE(nail.IsSet());
    }
    CCalNail zeroLevel;
    EXPECT_FALSE(zeroLevel.SetFromMeasurement(kRef, 0.0, 50.0, TRUE)); // a level of 0 is not a nail
}

TEST(CalPt, EmptyEntryUsesFixedSourceLevels)
{
    const CCalPt single(CCH(1)), pair(CCH(3));
    EXPECT_DOUBLE_EQ(Ohms(single, 1000.0), 50.0);
    EXPECT_DOUBLE_EQ(Ohms(single, 2000.0), 1000.0);
    EXPECT_DOUBLE_EQ(Ohms(single, 2600.0), 1000.0);
    EXPECT_DOUBLE_EQ(Ohms(pair, 1500.0), 100.0);
    EXPECT_DOUBLE_EQ(Ohms(pair, 600.0), 25.0);
    EXPECT_DOUBLE_EQ(Ohms(pair, 3000.0), 1000.0);
    // A reference level of 0 cannot scale anything: every sample reads open, nothing is NaN.
    std::vector<double> s{0.0, 1000.0};
    single.VoltsToOhms(s, 0);
    EXPECT_EQ(s, (std::vector<double>{1000.0, 1000.0}));
}

TEST(CalPt, SourceLevelIsHeldBeyondTheEndNailsAndInterpolatedBetween)
{
    CCalPt one(CCH(1));
    one.AddNail(CCalNail(50.0, 1000.0, 2100.0));
    for (double v : {100.0, 1000.0, 1900.0})
        EXPECT_DOUBLE_EQ(one.SourceLevelAt(v), 2100.0);

    CCalPt pt(CCH(2));
    pt.AddNail(CCalNail(75.0, 1200.0, 1950.0));
    pt.AddNail(CCalNail(12.0, 400.0, 2050.0));
    pt.AddNail(CCalNail(50.0, 1000.0, 2000.0));
    const double expected[][2] = {{100.0, 2050.0},  {400.0, 2050.0},  {700.0, 2025.0}, {1000.0, 2000.0},
                                  {1100.0, 1975.0}, {1200.0, 1950.0}, {1900.0, 1950.0}};
    for (const auto& e : expected)
        EXPECT_DOUBLE_EQ(pt.SourceLevelAt(e[0]), e[1]) << e[0];
    EXPECT_DOUBLE_EQ(Ohms(pt, 1000.0), 50.0);
}

TEST(CalPt, NailsStaySortedAndTheSameReferenceIsReplaced)
{
    CCalPt pt(CCH(1));
    pt.AddNail(CCalNail(50.0, 1000.0, 2000.0));
    pt.AddNail(CCalNail(12.0, 400.0, 2000.0));
    pt.AddNail(CCalNail(51.0, 1000.0, 2001.0)); // equal level: after the earlier one
    ASSERT_EQ(pt.GetNailCount(), 3);
    EXPECT_EQ(pt.m_Nails[0].dZ, 12.0);
    EXPECT_EQ(pt.m_Nails[1].dZ, 50.0);
    EXPECT_EQ(pt.m_Nails[2].dZ, 51.0);

    CCalPt r(CCH(1));
    r.AddNail(CCalNail(100.0, 1300.0, 2000.0));
    r.ReplaceOrAddNail(CCalNail(109.9, 1330.0, 2000.0)); // 9.9 % off: the same reference
    ASSERT_EQ(r.GetNailCount(), 1);
    EXPECT_EQ(r.m_Nails[0].dZ, 109.9);
    r.ReplaceOrAddNail(CCalNail(98.91, 1290.0, 2000.0)); // 10 % below 109.9: another reference
    ASSERT_EQ(r.GetNailCount(), 2);
    EXPECT_EQ(r.m_Nails[0].dZ, 98.91);
    EXPECT_EQ(r.m_Nails[1].dZ, 109.9);
}

TEST(CalPt, CalibratedEntryReadsExactlyBetweenItsReferences)
{
    // The source level behind a divider is linear in the measured level, so the nails'
    // interpolation is exact between the lowest and the highest reference.
    const CCalPt single = Calibrated(CCH(1), 1980.0, 51.0, {12, 28, 50, 75, 100, 150, 180});
    const CCalPt pair = Calibrated(CCH(3), 1970.0, 60.0, {6, 14, 25, 37.5, 50, 75, 90});
    for (double z : {12.0, 20.0, 42.5, 50.0, 66.6, 123.0, 180.0})
        EXPECT_NEAR(Ohms(single, 1980.0 * z / (z + 51.0)), z, 1e-9) << z;
    for (double z : {6.0, 10.0, 25.0, 31.0, 80.0, 90.0})
        EXPECT_NEAR(Ohms(pair, 1970.0 * z / (z + 60.0)), z, 1e-9) << z;
    // The open line reaches the source level.
    EXPECT_EQ(Ohms(single, 1980.0), 1000.0);
}
