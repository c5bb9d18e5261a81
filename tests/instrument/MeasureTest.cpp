// Measurements of tests on the emulated coupon, through the whole driver road: window,
// relays, acquisition, HF precompensation, calibration, smoothing, readiness.
#include "EmulatedCoupon.h"

#include "emulator/EmulatorConfig.h"
#include "emulator/LevelSampleSource.h"
#include "model/Waveform.h"
#include "platform/usb/UsbPortFactory.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST_F(EmulatedCoupon, GroundlessDifferentialReadsExactlyOneOhmHigher)
{
    CVidoZ9i& zant = Open();
    CTestSetup single = Test(3, TypeSingleEnded);
    CTestSetup groundless = Test(3, TypeGroundlessDifferential);
    CWaveform a, b;
    ASSERT_TRUE(zant.MeasureTest(single, a));
    ASSERT_TRUE(zant.MeasureTest(groundless, b));
    EXPECT_EQ(b.m_nKind, CWaveform::kindSingle);
    for (int i = 0; i < CWaveform::kPoints; ++i)
        ASSERT_EQ((*b.m_pWaveA)[i], (*a.m_pWaveA)[i] + 1.0) << i;
    // Two 50-ohm lines driven together: the pair entry reads them in parallel.
    EXPECT_NEAR((*a.m_pWaveA)[100], 25.0, 0.02);
}

TEST_F(EmulatedCoupon, DifferentialMakesTwoOrThreeAcquisitionsAsItsFlagsAsk)
{
    CVidoZ9i& zant = Open();
    const struct
    {
        BOOL bCrosstalk, bUnbalance;
        int nAcquisitions;
    } cases[] = {{FALSE, FALSE, 2}, {TRUE, FALSE, 3}, {FALSE, TRUE, 3}};
    for (const auto& c : cases)
    {
        CTestSetup test = Test(12, TypeDifferential);
        test.m_bBackCrosstalkLimitTest = c.bCrosstalk;
        test.m_bDiffUnbalanceEnable = c.bUnbalance;
        const int before = m_pSource->m_nAcquisitions;
        CWaveform wf;
        ASSERT_TRUE(zant.MeasureTest(test, wf));
        EXPECT_EQ(m_pSource->m_nAcquisitions - before, c.nAcquisitions);
        ASSERT_EQ(wf.m_nKind, CWaveform::kindDifferential);
        if (c.nAcquisitions == 2)
        {
            EXPECT_EQ(*wf.m_pWaveB, *wf.m_pWaveA);
        }
        // Each line sees the average reflection of its two modes, the even wave is twice the
        // pair's reading, and together they give twice the odd-mode impedance.
        const double rho = (10.0 / 110.0) / 2.0;
        EXPECT_NEAR((*wf.m_pWaveA)[100], 50.0 * (1 + rho) / (1 - rho), 0.02);
        EXPECT_NEAR((*wf.m_pWaveB)[100], 50.0 * (1 + rho) / (1 - rho), 0.02);
        EXPECT_NEAR((*wf.m_pWaveEven)[100], 60.0, 0.04);
        CWaveform::Trace display;
        wf.GetDisplayData(display);
        for (int i = kFrom; i <= kTo; ++i)
            ASSERT_NEAR(display[i], 100.0, 0.05) << i;
        test.SetMeasuredWaveform(wf);
        EXPECT_EQ(test.m_Result.GetStatus(), StatusPass);
    }
}

TEST_F(EmulatedCoupon, FailingAcquisitionLeavesAnEmptyResult)
{
    CVidoZ9i& zant = Open();
    for (int failAt : {1, 2, 3})
    {
        CTestSetup test = Test(3, TypeDifferential);
        test.m_bDiffUnbalanceEnable = TRUE;
        m_pSource->m_nAcquisitions = 0;
        m_pSource->m_nFailAt = failAt;
        CWaveform wf;
        EXPECT_FALSE(zant.MeasureTest(test, wf)) << failAt;
        EXPECT_EQ(wf.m_nKind, CWaveform::kindSingle);
        EXPECT_EQ(wf.m_bValid, 0);
        EXPECT_EQ(wf.m_nSerialNumber, 0);
        EXPECT_EQ(*wf.m_pWaveA, CWaveform::Trace{});
        // The relays are opened and the LED shows the test's channels all the same.
        EXPECT_EQ(m_pDevice->m_byRelays, 0);
        EXPECT_EQ(m_pDevice->m_byLeds, 3);
        m_pDevice->ClearFaults();
    }
    m_pSource->m_nFailAt = 0;
    // A test type of no kind fails the same way after the start register was written.
    CTestSetup odd = Test(1, 4);
    CWaveform wf;
    m_pDevice->m_byRegisters[45] = 0;
    EXPECT_FALSE(zant.MeasureTest(odd, wf));
    EXPECT_EQ(m_pDevice->m_byRegisters[45], 0xFF);
}

TEST_F(EmulatedCoupon, WindowWithoutSamplesFailsBeforeTheFirstAcquisition)
{
    CVidoZ9i& zant = Open();
    CTestSetup narrow = Test(1, TypeSingleEnded);
    narrow.m_nHorizontalUnits = 5; // ps
    narrow.m_dWindowWidth = 600.0; // 2.4 ps a point at 5 ps: oversampling 0
    narrow.m_dProbeLength = 210.0;
    CWaveform wf;
    EXPECT_FALSE(zant.MeasureTest(narrow, wf));
    EXPECT_EQ(m_pSource->m_nAcquisitions, 0);
    EXPECT_TRUE(zant.IsInitialized());
    EXPECT_EQ(m_pDevice->m_byRelays, 0);
    EXPECT_EQ(m_pDevice->m_byLeds, 1);

    // Points farther apart than the 16-bit oversampling field can say: the same.
    CTestSetup wide = Test(1, TypeSingleEnded);
    wide.m_dWindowWidth = 1e6; // 1 ms: about 800 000 intervals a point
    EXPECT_FALSE(zant.MeasureTest(wide, wf));
    EXPECT_EQ(m_pSource->m_nAcquisitions, 0);
    CCalNail nail;
    EXPECT_FALSE(zant.MeasureCalPoint(&wide, &wf, &nail));
    EXPECT_EQ(m_pSource->m_nAcquisitions, 0);

    // No sample interval in the status block: the same.
    m_pDevice->m_Status.m_wMinSampleIntervalFs = 0;
    zant.GetHardwareStatus(TRUE);
    CTestSetup test = Test(1, TypeSingleEnded);
    EXPECT_FALSE(zant.MeasureTest(test, wf));
    EXPECT_EQ(m_pSource->m_nAcquisitions, 0);
}

TEST_F(EmulatedCoupon, ProbeLengthBeyondAnyWindowFailsTheMeasurement)
{
    // A board file can hold any probe length: the lead-in it asks for exceeds every count
    // the instrument can acquire, and nothing is sent.
    CVidoZ9i& zant = Open();
    CTestSetup test = Test(1, TypeSingleEnded);
    test.m_dProbeLength = 1e12; // ns
    CWaveform wf;
    EXPECT_FALSE(zant.MeasureTest(test, wf));
    EXPECT_EQ(m_pSource->m_nAcquisitions, 0);
    EXPECT_EQ(wf.m_bValid, 0);
}

namespace
{
// An instrument whose ping goes unanswered while everything else works.
class CDeafToPing : public CVidoZ9i
{
public:
    using CVidoZ9i::CVidoZ9i;
    BOOL Ping() override { return FALSE; }
};
} // namespace

TEST_F(EmulatedCoupon, ReadinessCodes)
{
    CVidoZ9i& zant = Open();
    CTestSetup test = Test(1, TypeSingleEnded);
    CWaveform wf;

    m_pDevice->m_Status.m_dwSecondsCounter = 100; // warming up
    zant.GetHardwareStatus(TRUE);
    ASSERT_TRUE(zant.MeasureTest(test, wf));
    EXPECT_EQ(wf.m_nCalStatus, CWaveform::calWarmingUp);

    m_pDevice->m_Status.m_dwSecondsCounter = 4000;
    m_pDevice->m_Status.m_byErrorCount = 2;
    zant.GetHardwareStatus(TRUE);
    ASSERT_TRUE(zant.MeasureTest(test, wf));
    EXPECT_EQ(wf.m_nCalStatus, CWaveform::calHardwareError);

    // An expired calibration period comes before warming up and errors.
    m_pDevice->m_Status.m_dwSecondsCounter = 100;
    zant.GetHardwareStatus(TRUE);
    zant.SetDeferredCalStart(static_cast<CZantUSB::Time>(std::time(nullptr)) - 400 * 86400, TRUE);
    ASSERT_TRUE(zant.MeasureTest(test, wf));
    EXPECT_EQ(wf.m_nCalStatus, CWaveform::calExpired);

    // Not initialised comes first of all.
    CDeafToPing deaf(m_pDevice->CreatePort());
    ASSERT_TRUE(deaf.MeasureTest(test, wf));
    EXPECT_FALSE(deaf.IsInitialized());
    EXPECT_EQ(wf.m_nCalStatus, CWaveform::calNotInitialised);
}

TEST_F(EmulatedCoupon, RelayOperationsCountOncePerTest)
{
    CVidoZ9i& zant = Open();
    CWaveform wf;
    CTestSetup diff = Test(3, TypeDifferential);
    diff.m_bDiffUnbalanceEnable = TRUE;
    ASSERT_TRUE(zant.MeasureTest(diff, wf));
    CTestSetup ch5 = Test(16, TypeSingleEnded);
    ASSERT_TRUE(zant.MeasureTest(ch5, wf));
    EXPECT_EQ(zant.GetPendingRelayOps(1), 1);
    EXPECT_EQ(zant.GetPendingRelayOps(2), 1);
    EXPECT_EQ(zant.GetPendingRelayOps(3), 0);
    EXPECT_EQ(zant.GetPendingRelayOps(4), 0);

    // The 5000th operation on a channel writes the totals and clears the pending counts.
    const std::int32_t stored = RelayBankCount(1);
    zant.m_nPendingRelayOps[0] = 4998;
    CTestSetup ch1 = Test(1, TypeSingleEnded);
    ASSERT_TRUE(zant.MeasureTest(ch1, wf));
    EXPECT_EQ(RelayBankCount(1), stored);
    ASSERT_TRUE(zant.MeasureTest(ch1, wf));
    EXPECT_EQ(RelayBankCount(1), stored + 5000);
    EXPECT_EQ(zant.GetPendingRelayOps(1), 0);
    EXPECT_EQ(RelayBankCount(2), m_Image.m_nRelayCounts[1] + 1);
}

TEST_F(EmulatedCoupon, CalibrationPointOfAPairReference)
{
    // A flat level: raw 3000 at reference level 2000 is level 1500 on Ch1+Ch2.
    auto flat = std::make_shared<CLevelSampleSource>();
    flat->m_levels[3] = 3000;
    flat->m_wRefLevel = 2000;
    m_pDevice->SetSource(flat);
    CVidoZ9i& zant = Open(blank);
    CTestSetup test = Test(3, TypeSingleEnded);
    test.m_dNominalZ = 100.0;
    CWaveform wf;
    CCalNail nail;
    ASSERT_TRUE(zant.MeasureCalPoint(&test, &wf, &nail));
    EXPECT_DOUBLE_EQ(nail.dVDUT, 1500.0);
    EXPECT_DOUBLE_EQ(nail.dVsrc, 3000.0);
    EXPECT_DOUBLE_EQ(nail.dZ, 100.0);
    for (double z : *wf.m_pWaveA)
        ASSERT_DOUBLE_EQ(z, 100.0);
    EXPECT_EQ(wf.m_bValid, 1);
    EXPECT_EQ(wf.m_nCalStatus, CWaveform::calReady);
    EXPECT_EQ(zant.GetPendingRelayOps(1), 1);
    EXPECT_EQ(zant.GetPendingRelayOps(2), 1);
    EXPECT_EQ(m_pDevice->m_byRelays, 0);

    // A reply without a reference level makes no nail and reads open, nothing infinite.
    flat->m_wRefLevel = 0;
    ASSERT_TRUE(zant.MeasureCalPoint(&test, &wf, &nail));
    EXPECT_FALSE(nail.IsSet());
    EXPECT_EQ((*wf.m_pWaveA)[100], 1000.0);
    zant.FindCalPt(CCH(3))->AddNail(CCalNail(std::nan(""), HUGE_VAL, -HUGE_VAL));
    EXPECT_TRUE(zant.SaveCalToNVR(FALSE));
    flat->m_wRefLevel = 2000;

    // A failed acquisition leaves the relays engaged and the nail empty.
    m_pDevice->SetFault(CEmulatedInstrument::kShortBlock);
    EXPECT_FALSE(zant.MeasureCalPoint(&test, &wf, &nail));
    EXPECT_EQ(m_pDevice->m_byRelays, 3);
    EXPECT_FALSE(nail.IsSet());
}

TEST_F(EmulatedCoupon, CalibrationOnTheCouponReadsItsReferencesBack)
{
    // Calibrate Ch2 from a blank instrument on the realistic source, as the calibration
    // procedure does, then read a line between the references.
    CVidoZ9i& zant = Open(blank);
    CTestSetup test = Test(2, TypeSingleEnded);
    test.m_nHorizontalUnits = 5;
    test.m_dWindowWidth = 2510.0;
    test.m_dProbeLength = 210.0;
    test.m_dTestFrom = 1000.0;
    test.m_dTestTo = 1700.0;
    zant.SetHFPrecompensation(0.0, 0.0, FALSE);
    for (double z : CMemoryImage::kReferenceOhms)
    {
        m_pModel->SetLine(2, CLineModel::Coupon(z, 10e-9, CLineModel::endMatched));
        m_pModel->SetCableDelay(2, 16e-9); // the delay an unlearnt channel is measured with
        test.m_dNominalZ = z;
        CWaveform wf;
        CCalNail nail;
        ASSERT_TRUE(zant.MeasureCalPoint(&test, &wf, &nail));
        EXPECT_NEAR(nail.dVDUT, m_pModel->SteadyLevel(2, z), 0.05);
        zant.FindCalPt(CCH(2))->ReplaceOrAddNail(nail);
    }
    EXPECT_EQ(zant.FindCalPt(CCH(2))->GetNailCount(), 7);
    ASSERT_TRUE(zant.SaveCalToNVR(TRUE));
    ASSERT_TRUE(zant.LoadCalFromNVR());
    EXPECT_EQ(zant.FindCalPt(CCH(2))->GetNailCount(), 7);

    CLineModel line = m_pModel->GetLine(2);
    line.m_Segments[0].dZOdd = line.m_Segments[0].dZEven = 62.0;
    m_pModel->SetLine(2, line);
    CTestSetup measure = Test(2, TypeSingleEnded);
    CWaveform wf;
    ASSERT_TRUE(zant.MeasureTest(measure, wf));
    for (int i = kFrom; i <= kTo; ++i)
        ASSERT_NEAR((*wf.m_pWaveA)[i], 62.0, 0.02) << i;
}

TEST_F(EmulatedCoupon, PrecompensationRemovesTheInstrumentsEcho)
{
    // The echo of the model's default 680 ps at 0.07; 20 ps a point puts it on the grid.
    m_pModel->SetHFEcho(CVidoZ9i::kDefaultHFGain, CVidoZ9i::kDefaultHFTime);
    CLineModel line;
    line.SetProbe(50.0, 210e-12);
    line.AddSegment(40.0, 1e-9);
    line.AddSegment(65.0, 1e-9);
    line.SetEnd(CLineModel::endOpen);
    m_pModel->SetLine(1, line);
    CVidoZ9i& zant = Open(); // the image holds the echo's gain and time
    CTestSetup test = Test(1, TypeSingleEnded);
    test.m_dWindowWidth = 5.02;
    CWaveform corrected, plain;
    ASSERT_TRUE(zant.MeasureTest(test, corrected));
    m_pModel->SetHFEcho(0.0, 0.0);
    zant.SetHFPrecompensation(0.0, 0.0, FALSE);
    ASSERT_TRUE(zant.MeasureTest(test, plain));
    // Up to where the smoothing reaches the open end at sample 100, whose steep levels turn
    // the last bit of a sample into ohms without bound.
    for (int i = 0; i < 90; ++i)
        ASSERT_NEAR((*corrected.m_pWaveA)[i], (*plain.m_pWaveA)[i], 0.02) << i;
    EXPECT_NEAR((*plain.m_pWaveA)[30], 40.0, 0.02);
    // The second segment is seen through the first one's impedance steps.
    EXPECT_NEAR((*plain.m_pWaveA)[80], 65.0, 1.0);
}

TEST(EmulatorConfigRun, ExampleConfigurationMeasuresAndEvaluatesItsCoupons)
{
    // The run command's road: the configuration file names the image and the coupons, the
    // port factory hands out the emulated instrument, the model is created without a port.
    std::string root = ZANT_TEST_DATA_DIR;
    root.erase(root.rfind("/tests/data"));
    ::setenv("ZANT_EMULATOR_CONFIG", (root + "/examples/emulator-50ohm.cfg").c_str(), 1);
    CUsbPortFactory::SetUseEmulator(true);
    std::string error;
    ASSERT_TRUE(CEmulatorConfig::InstallFromEnvironment(error)) << error;
    ::unsetenv("ZANT_EMULATOR_CONFIG");
    {
        CVidoZ9i zant;
        ASSERT_TRUE(zant.IsOpen());
        ASSERT_TRUE(zant.Initialize());
        EXPECT_TRUE(zant.IsCalTableComplete());
        EXPECT_EQ(zant.GetSerialNumber(), 20417);

        CTestSetup single = EmulatedCoupon::Test(1, TypeSingleEnded);
        CWaveform wf;
        ASSERT_TRUE(zant.MeasureTest(single, wf));
        EXPECT_EQ(wf.m_nCalStatus, CWaveform::calReady);
        single.SetMeasuredWaveform(wf);
        EXPECT_EQ(single.m_Result.GetStatus(), StatusPass);
        EXPECT_NEAR(single.m_Result.m_dMean, 50.0, 0.02);

        CTestSetup diff = EmulatedCoupon::Test(12, TypeDifferential);
        ASSERT_TRUE(zant.MeasureTest(diff, wf));
        diff.SetMeasuredWaveform(wf);
        EXPECT_EQ(diff.m_Result.GetStatus(), StatusPass);
        EXPECT_NEAR(diff.m_Result.m_dMean, 100.0, 0.05);
    }
    CEmulatedInstrument::InstallAsBackend(nullptr);
    CUsbPortFactory::SetUseEmulator(false);
}

TEST_F(EmulatedCoupon, IdealSourceReadsTheLineThroughTheEmptyTable)
{
    // A blank instrument measures with the unlearnt 16 ns: the cables are that long here.
    m_pModel->UseIdealSources();
    const CLineModel line = CLineModel::Coupon(75.0, 4e-9, CLineModel::endOpen);
    m_pModel->SetLine(1, line);
    m_pModel->SetLine(2, line);
    m_pModel->SetCableDelay(1, 16e-9);
    CVidoZ9i& zant = Open(blank);
    CWaveform wf;
    CTestSetup single = Test(1, TypeSingleEnded);
    ASSERT_TRUE(zant.MeasureTest(single, wf));
    for (int i = kFrom; i <= kTo; ++i)
        ASSERT_NEAR((*wf.m_pWaveA)[i], 75.0, 0.005) << i;
    CTestSetup pair = Test(3, TypeSingleEnded);
    ASSERT_TRUE(zant.MeasureTest(pair, wf));
    for (int i = kFrom; i <= kTo; ++i)
        ASSERT_NEAR((*wf.m_pWaveA)[i], 37.5, 0.005) << i;
    // The blank memory gives no serial and a long expired period.
    EXPECT_EQ(wf.m_nSerialNumber, 0);
    EXPECT_EQ(wf.m_nCalStatus, CWaveform::calExpired);
}
