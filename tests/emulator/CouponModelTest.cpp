// The emulated coupon: lattice reflections, sources, acquisitions, edge search and the
// memory images it fits.
#include "emulator/CouponModel.h"
#include "emulator/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr std::uint8_t kCh1 = 1, kCh2 = 2, kPair12 = 3, kPair34 = 12;

// Time well inside a flat stretch: after the cable, the probe and dAfter into the coupon.
double Inside(const CCouponModel& m, int nChannel, double dAfter)
{
    return m.GetCableDelay(nChannel) + m.GetLine(nChannel).m_dProbeDelay + dAfter;
}

CLineModel Line(double dZ, double dDelay, CLineModel::EndKind nEnd)
{
    return CLineModel::Coupon(dZ, dDelay, nEnd);
}

std::uint16_t U16(const std::vector<std::uint8_t>& b, int a)
{
    return static_cast<std::uint16_t>(b[a] | (b[a + 1] << 8));
}
} // namespace

TEST(LineModel, LatticeFollowsMultipleReflections)
{
    // 75 ohms for 1 ns, then 50 ohms for 1 ns, matched end.
    CLineModel line;
    line.AddSegment(75.0, 1e-9);
    line.AddSegment(50.0, 1e-9);
    line.SetEnd(CLineModel::endMatched);
    const auto a = line.GetArrivals(CLineModel::modeOdd, 100e-9);
    ASSERT_GE(a.size(), 3u);
    EXPECT_DOUBLE_EQ(a[0].dTime, 0.0);
    EXPECT_NEAR(a[0].dAmplitude, 0.2, 1e-15);
    EXPECT_NEAR(a[1].dTime, 1e-9, 1e-21);
    EXPECT_NEAR(a[1].dAmplitude, 1.2 * -0.2 * 0.8, 1e-15);
    EXPECT_NEAR(a[2].dTime, 2e-9, 1e-21);
    EXPECT_NEAR(a[2].dAmplitude, 1.2 * -0.2 * -0.2 * -0.2 * 0.8, 1e-15);

    // A mismatched line with an open end: every wave comes back, the sum tends to +1.
    CLineModel open;
    open.AddSegment(28.0, 0.5e-9);
    const auto b = open.GetArrivals(CLineModel::modeOdd, 1e-6);
    double sum = 0.0;
    for (const auto& x : b)
        sum += x.dAmplitude;
    EXPECT_NEAR(sum, 1.0, 1e-6);
}

TEST(CouponModel, IdealSourceLevelsReadTheLineThroughTheEmptyCalibration)
{
    CCouponModel m;
    m.SetLine(1, Line(50.0, 3e-9, CLineModel::endOpen));
    m.SetLine(2, Line(75.0, 3e-9, CLineModel::endMatched));
    m.SetPairLine(3, CLineModel::PairCoupon(50.0, 60.0, 3e-9, CLineModel::endMatched));

    EXPECT_NEAR(m.LevelAt(kCh1, 1e-9), 1000.0, 1e-9);                 // the incident step on the cable
    EXPECT_NEAR(m.LevelAt(kCh1, Inside(m, 1, 1.5e-9)), 1000.0, 1e-9); // a matched 50-ohm line
    EXPECT_NEAR(m.LevelAt(kCh1, Inside(m, 1, 4e-9)), 2000.0, 1e-9);   // its open end
    EXPECT_NEAR(m.LevelAt(kCh2, Inside(m, 2, 1.5e-9)), 1000.0 * 2 * 75 / 125, 1e-9);
    // One line of the pair sees the average reflection of both modes, the pair the even mode.
    const double rho = (0.0 + 10.0 / 110.0) / 2.0;
    EXPECT_NEAR(m.LevelAt(4, Inside(m, 3, 1.5e-9)), 1000.0 * (1 + rho), 1e-9);
    EXPECT_NEAR(m.LevelAt(kPair34, Inside(m, 3, 1.5e-9)), 3000.0 * 30.0 / 130.0, 1e-9);
    // Before the step has left, nothing.
    EXPECT_NEAR(m.LevelAt(kCh1, -1e-9), 0.0, 1e-9);
}

TEST(CouponModel, AcquisitionScalesRoundsAndClamps)
{
    CCouponModel m;
    m.SetLine(1, Line(50.0, 3e-9, CLineModel::endOpen));
    std::vector<std::uint16_t> s;
    std::uint16_t wordA = 1, ref = 0;
    m.Sample(kCh1, 4, 5000, 1e-9, s, wordA, ref);
    EXPECT_EQ(ref, CCouponModel::kDefaultRefLevel);
    EXPECT_EQ(s, (std::vector<std::uint16_t>(4, 21000)));
    m.SetRefLevel(40000);
    m.Sample(kCh1, 1, static_cast<int>(Inside(m, 1, 5e-9) * 1e12), 1e-9, s, wordA, ref);
    EXPECT_EQ(s[0], 65535); // 2000 x 40 clamps
}

TEST(CouponModel, NoiseIsSeededAndOffByDefault)
{
    CCouponModel a, b, quiet;
    a.SetNoise(2.0, 7);
    b.SetNoise(2.0, 7);
    std::vector<std::uint16_t> sa, sb, sq;
    std::uint16_t w, r;
    a.Sample(kCh1, 50, 20000, 10e-12, sa, w, r);
    b.Sample(kCh1, 50, 20000, 10e-12, sb, w, r);
    quiet.Sample(kCh1, 50, 20000, 10e-12, sq, w, r);
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sq);
    EXPECT_EQ(sq, std::vector<std::uint16_t>(50, 42000)); // the open cable end, no noise
}

TEST(CouponModel, HFEchoRepeatsTheLinesChangesOnly)
{
    CCouponModel m, echo;
    m.SetLine(1, Line(75.0, 5e-9, CLineModel::endMatched));
    echo.SetLine(1, Line(75.0, 5e-9, CLineModel::endMatched));
    echo.SetHFEcho(0.1, 680e-12);
    std::vector<std::uint16_t> s0, s1;
    std::uint16_t w, r;
    const int start = static_cast<int>(Inside(m, 1, 0.0) * 1e12) - 400;
    m.Sample(kCh1, 100, start, 20e-12, s0, w, r);
    echo.Sample(kCh1, 100, start, 20e-12, s1, w, r);
    // Before the coupon's step plus the echo delay the traces agree; well after it the echo
    // adds a tenth of the step (1200 - 1000 levels, 20 x 21 raw).
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(s0[i], s1[i]) << i;
    EXPECT_EQ(s1[99] - s0[99], 420);
}

TEST(CouponModel, EdgeSearchFindsTheOpenCableEnd)
{
    CCouponModel m; // nothing attached: the cable ends open
    const int edge = m.FindEdge(kCh2, 0, 65535, 1, 40000);
    const int cable = static_cast<int>(m.GetCableDelay(2) * 1e12);
    EXPECT_GE(edge, cable);
    EXPECT_LE(edge, cable + 35);
    m.SetLine(2, Line(50.0, 2e-9, CLineModel::endMatched));
    EXPECT_EQ(m.FindEdge(kCh2, 0, 65535, 1, 40000), 0);
}

TEST(MemoryImage, CommissionedCalibrationFitsTheAcceptedLevelRanges)
{
    // The accepted ranges of a nail's device level and source level for each reference row,
    // single channels and pairs, as the calibration procedure checks them.
    const double vdutSingle[7][2] = {{350, 600},   {600, 800},   {800, 1100}, {1000, 1400},
                                     {1100, 1500}, {1300, 1700}, {1300, 1700}};
    const double vdutPair[7][2] = {{100, 300},  {300, 500},  {500, 800},  {700, 1000},
                                   {850, 1150}, {950, 1150}, {1000, 1250}};
    const double vsrcSingle[7][2] = {{1800, 3000}, {1500, 2500}, {1500, 2500}, {1500, 2500},
                                     {1500, 2500}, {1500, 2500}, {1500, 2500}};
    const double vsrcPair[7][2] = {{2500, 4500}, {2500, 4500}, {2500, 4500}, {2500, 4500},
                                   {2500, 4500}, {2000, 4000}, {2000, 4000}};
    CCouponModel m;
    m.UseRealisticSources();
    CMemoryImage image;
    std::vector<std::uint8_t> main, relay;
    image.BuildCommissioned(m, 1'800'000'000, main, relay);
    ASSERT_EQ(main.size(), 4096u);
    for (int k = 0; k < 6; ++k)
    {
        const bool pair = k >= 4;
        for (int j = 0; j < 7; ++j)
        {
            const int a = 1050 + 42 * k + 6 * j;
            const double z = U16(main, a) / 100.0, vsrc = U16(main, a + 2) / 10.0, vdut = U16(main, a + 4) / 10.0;
            const double nominal = CMemoryImage::kReferenceOhms[j] / (pair ? 2.0 : 1.0);
            const auto& vd = pair ? vdutPair[j] : vdutSingle[j];
            const auto& vs = pair ? vsrcPair[j] : vsrcSingle[j];
            EXPECT_NEAR(z, nominal, 0.005);
            EXPECT_TRUE(vdut >= vd[0] && vdut <= vd[1]) << k << " " << j << " " << vdut;
            EXPECT_TRUE(vsrc >= vs[0] && vsrc <= vs[1]) << k << " " << j << " " << vsrc;
        }
    }
    EXPECT_EQ(U16(main, 1000), 1);
    EXPECT_EQ(U16(main, 1010), image.m_nRelaySerial);
    std::int64_t calStart = 0;
    std::memcpy(&calStart, &main[1002], 8);
    EXPECT_EQ(calStart, 1'800'000'000 - 30 * 86400);
    double delay = 0.0;
    std::memcpy(&delay, &main[114], 8);
    EXPECT_EQ(delay, m.GetCableDelay(2));

    // The ideal source's nails are the empty calibration's figures: 2000 and 3000.
    CCouponModel ideal;
    image.BuildCommissioned(ideal, 1'800'000'000, main, relay);
    EXPECT_EQ(U16(main, 1050 + 2), 20000);
    EXPECT_EQ(U16(main, 1050 + 42 * 4 + 2), 30000);
}
