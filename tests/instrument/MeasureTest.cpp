// Measurements of tests on the emulated coupon, through the whole driver road: window,
// relays, acquisition, HF precompensation, calibration, smoothing, readiness.
#include "EmulatedCoupon.h"

#include "model/Waveform.h"

#include <gtest/gtest.h>

using zant::test::EmulatedCoupon;

namespace
{
// Samples of the test region (0.5 to 2 ns of 2.51 ns) that the smoothing leaves untouched by
// the edges of the window.
constexpr int kFrom = 50, kTo = 200;
} // namespace

TEST_F(EmulatedCoupon, SingleEndedFiftyOhmLineReadsFiftyAndPasses)
{
    CVidoZ9i& zant = Open();
    CTestSetup test = Test(1, TypeSingleEnded);
    CWaveform wf;
    ASSERT_TRUE(zant.MeasureTest(test, wf));
    EXPECT_EQ(wf.m_nKind, CWaveform::kindSingle);
    EXPECT_EQ(wf.m_bValid, 1);
    EXPECT_EQ(wf.m_nSerialNumber, 20417);
    EXPECT_EQ(wf.m_strSystem, "VIDOZ9i");
    EXPECT_EQ(wf.m_nCalStatus, CWaveform::calReady);
    for (int i = kFrom; i <= kTo; ++i)
        ASSERT_NEAR((*wf.m_pWaveA)[i], 50.0, 0.02) << i;

    test.SetMeasuredWaveform(wf);
    EXPECT_EQ(test.m_Result.GetStatus(), StatusPass);
    // Relays open again, the LED on the test's channel.
    EXPECT_EQ(m_pDevice->m_byRelays, 0);
    EXPECT_EQ(m_pDevice->m_byLeds, 1);
}
