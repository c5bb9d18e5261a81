// The instrument object: initialisation from its memory, serials, dates, relay wear, cable
// learning, the calibration table in memory, the acquisition window and the display maths.
#include "EmulatedCoupon.h"

#include "instrument/VidoZ9iVu2.h"
#include "model/Waveform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

using zant::test::EmulatedCoupon;

namespace
{
CZantUSB::Time Now()
{
    return static_cast<CZantUSB::Time>(std::time(nullptr));
}

// Sets the time zone for the life of the object.
class CTimeZone
{
public:
    explicit CTimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~CTimeZone()
    {
        ::setenv("TZ", m_old.c_str(), 1);
        ::tzset();
    }

private:
    std::string m_old = "UTC";
};

void PutMain(CEmulatedInstrument& emu, int nAddr, const std::string& bytes)
{
    std::memcpy(&emu.Bank(CEmulatedInstrument::kMainBank)[nAddr], bytes.data(), bytes.size());
}
} // namespace

TEST_F(EmulatedCoupon, InitialisesFromTheCommissionedImage)
{
    CVidoZ9i& zant = Open();
    EXPECT_FALSE(zant.IsInitialized());
    ASSERT_TRUE(zant.Initialize());
    EXPECT_TRUE(zant.IsInitialized());
    EXPECT_EQ(zant.GetSerialNumber(), 20417);
    std::string text;
    zant.GetSerialNumberText(text, FALSE);
    EXPECT_EQ(text, "20417");
    for (int ch = 1; ch <= 4; ++ch)
        EXPECT_EQ(zant.GetChannelDelay(CCH(1 << (ch - 1))), m_pModel->GetCableDelay(ch));
    EXPECT_EQ(zant.GetChannelDelay(CCH(3)), m_pModel->GetCableDelay(1));
    EXPECT_EQ(zant.GetChannelDelay(CCH(16)), 16e-9);
    EXPECT_TRUE(zant.IsCalTableComplete());
    EXPECT_EQ(zant.GetHFPrecompGain(), 0.0); // the model has no echo
    EXPECT_EQ(zant.GetRelaySerialText(), "3309");
    EXPECT_EQ(zant.GetCalRelaySerial(), 3309);
    EXPECT_EQ(zant.GetRelayCountText(CCH(8)), "48950");
    EXPECT_EQ(zant.GetVersionText(), "Fw-300, Hw-006, BSn-1001");
    EXPECT_EQ(zant.GetBoardSerialText(), "1001");
    EXPECT_EQ(zant.GetModelName(), "VIDOZ9i");
    EXPECT_FALSE(zant.IsDeferredCalExpired());
    // Register group 1 was written.
    EXPECT_EQ(m_pDevice->m_byRegisters[108], 0xFF);
    EXPECT_EQ(m_pDevice->m_byRegisters[120], 0xFF);
}

TEST_F(EmulatedCoupon, InitialisesFromABlankImageAndAFailedRead)
{
    CVidoZ9i& zant = Open(blank);
    ASSERT_TRUE(zant.Initialize());
    EXPECT_EQ(zant.GetSerialNumber(), 0);
    std::string text = "x";
    zant.GetSerialNumberText(text, FALSE);
    EXPECT_EQ(text, "");
    EXPECT_EQ(zant.GetChannelDelay(CCH(1)), 16e-9);
    EXPECT_FALSE(zant.IsCalTableComplete());
    EXPECT_EQ(zant.FindCalPt(CCH(1))->GetNailCount(), 0);
    // The start of the calibration period reads 0: the period has long run out.
    EXPECT_TRUE(zant.IsDeferredCalExpired());

    // Memory refused: zeros everywhere, but the instrument is in use.
    Open();
    m_pDevice->SetFault(CEmulatedInstrument::kRefuseMemory);
    ASSERT_TRUE(m_pZant->Initialize());
    EXPECT_EQ(m_pZant->GetSerialNumber(), 0);
    EXPECT_FALSE(m_pZant->IsCalTableComplete());
    EXPECT_EQ(m_pZant->GetRelayLifePercent(CCH(1)), 100);
    int percent = 7;
    EXPECT_FALSE(m_pZant->TryGetRelayLifePercent(CCH(1), percent));
    EXPECT_EQ(percent, 0);

    // No answer: not initialised, and the ping has closed the device.
    m_pDevice->ClearFaults();
    Open();
    m_pDevice->SetFault(CEmulatedInstrument::kNoReply);
    EXPECT_FALSE(m_pZant->Initialize());
    EXPECT_FALSE(m_pZant->IsInitialized());
    EXPECT_FALSE(m_pZant->IsOpen());
}

TEST_F(EmulatedCoupon, SerialNumberIsCachedAndWrittenThrough)
{
    CVidoZ9i& zant = Open(blank);
    std::string text;
    zant.GetSerialNumberText(text, FALSE);
    EXPECT_EQ(text, "");
    ASSERT_TRUE(zant.SetSerialNumber(4242));
    EXPECT_EQ(m_pDevice->m_nStores[CEmulatedInstrument::kMainBank], 1);
    // Serial 0 was cached: the next text reads the memory again.
    zant.GetSerialNumberText(text, FALSE);
    EXPECT_EQ(text, "4242");
    PutMain(*m_pDevice, 102, zant::test::CBytes().I32(77).Get());
    zant.GetSerialNumberText(text, FALSE);
    EXPECT_EQ(text, "4242");
    zant.GetSerialNumberText(text, TRUE);
    EXPECT_EQ(text, "77");
}

TEST_F(EmulatedCoupon, DeferredCalibrationPeriod)
{
    CVidoZ9i& zant = Open();
    const CZantUSB::Time marker = CZantUSB::GetDeferredCalUnsetMarker();
    EXPECT_EQ(marker, 3043029966); // 2066-06-06 06:06:06 in UTC

    // Unset: the due date is a year from now, both texts say so, nothing has expired.
    zant.SetDeferredCalStart(marker, TRUE);
    CZantUSB::Time due = 0;
    EXPECT_TRUE(zant.GetDeferredCalDueDate(due));
    EXPECT_NEAR(static_cast<double>(due - Now()), 31536000.0, 5.0);
    EXPECT_EQ(zant.GetDeferredCalStartText(), "Defered cal start date...");
    EXPECT_EQ(zant.GetDeferredCalDueText(), "Defered cal start date...");
    EXPECT_FALSE(zant.IsDeferredCalExpired());

    // Written in one time zone, read in the farthest other one: still unset.
    {
        CTimeZone kiribati("<+14>-14");
        EXPECT_TRUE(CZantUSB::IsDeferredCalUnsetMarker(marker));
        EXPECT_EQ(zant.GetDeferredCalStartText(), "Defered cal start date...");
    }
    EXPECT_FALSE(CZantUSB::IsDeferredCalUnsetMarker(marker + 15 * 3600));

    // The first start-up replaces it by now.
    ASSERT_TRUE(zant.StartDeferredCalIfUnset());
    CZantUSB::Time start = 0;
    zant.ReadMemoryTime(start, 1002, FALSE);
    EXPECT_NEAR(static_cast<double>(start - Now()), 0.0, 5.0);

    // A set start: dates in local time, expiry after 365 days.
    zant.SetDeferredCalStart(1767225600, TRUE); // 2026-01-01 00:00 UTC
    EXPECT_EQ(zant.GetDeferredCalStartText(), "Thursday, January 01, 2026");
    EXPECT_EQ(zant.GetDeferredCalDueText(), "Friday, January 01, 2027");
    zant.SetDeferredCalStart(Now() - 400 * 86400, TRUE);
    EXPECT_TRUE(zant.IsDeferredCalExpired());
    zant.SetDeferredCalStart(Now() - 300 * 86400, TRUE);
    EXPECT_FALSE(zant.IsDeferredCalExpired());
}

TEST_F(EmulatedCoupon, RelayCountsLiveInTheSettingsBetweenRunsAndReachTheRelayBank)
{
    CVidoZ9i& zant = Open();
    ASSERT_TRUE(zant.Initialize());
    CTestSetup test = Test(4, TypeSingleEnded);
    CWaveform wf;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(zant.MeasureTest(test, wf));
    int count = 0;
    ASSERT_TRUE(zant.GetRelayCount(CCH(4), count));
    EXPECT_EQ(count, m_Image.m_nRelayCounts[2] + 3);
    EXPECT_EQ(RelayBankCount(3), m_Image.m_nRelayCounts[2]);
    EXPECT_FALSE(zant.GetRelayCount(CCH(3), count));
    EXPECT_EQ(count, 0);

    // A lost connection: the pending operations go to the settings under the serial number.
    zant.Close();
    DWORD stored = 0;
    CRegWrap reg(CZantUSB::kSettingsKey, HKEY_CURRENT_USER);
    reg.ReadDWORD("RelayCount_Sn20417_Ch3", &stored, 0);
    EXPECT_EQ(stored, 3u);
    // The next initialisation adds them to the relay bank and removes them from the settings
    // at once: a program that dies before any later save adds them only once.
    ASSERT_TRUE(zant.Initialize());
    EXPECT_EQ(RelayBankCount(3), m_Image.m_nRelayCounts[2] + 3);
    EXPECT_EQ(zant.GetPendingRelayOps(3), 0);
    stored = 99;
    reg.ReadDWORD("RelayCount_Sn20417_Ch3", &stored, 0);
    EXPECT_EQ(stored, 0u);
    ASSERT_TRUE(zant.Initialize());
    EXPECT_EQ(RelayBankCount(3), m_Image.m_nRelayCounts[2] + 3);

    // Never lowered.
    EXPECT_FALSE(zant.UpdateRelayCountNVR(CCH(4), 10, TRUE));
    EXPECT_EQ(RelayBankCount(3), m_Image.m_nRelayCounts[2] + 3);
    EXPECT_FALSE(zant.UpdateRelayCountNVR(CCH(3), 1 << 30, TRUE));
}

TEST(RelayLife, PercentTruncatesAndNamesFollowTheChannel)
{
    EXPECT_EQ(CZantUSB::GetRelayCountValueName(20417, CCH(8)), "RelayCount_Sn20417_Ch4");
    EXPECT_EQ(CZantUSB::GetRelayCountValueName(20417, CCH(3)), "");
    EXPECT_EQ(CZantUSB::GetRelayCountValueName(20417, CCH(16)), "");
}

TEST_F(EmulatedCoupon, RelayLifePercent)
{
    const struct
    {
        std::int32_t count;
        int percent;
    } cases[] = {{0, 100}, {500000, 50}, {999999, 0}, {1000000, 0}, {1500000, -50}};
    for (const auto& c : cases)
    {
        m_Image.m_nRelayCounts[0] = c.count;
        CVidoZ9i& zant = Open();
        EXPECT_EQ(zant.GetRelayLifePercent(CCH(1)), c.percent) << c.count;
    }
    EXPECT_EQ(m_pZant->GetRelayLifePercent(CCH(3)), 100);

    // A count at the top of its range stays there with operations pending.
    m_Image.m_nRelayCounts[0] = INT_MAX;
    CVidoZ9i& worn = Open();
    worn.m_nPendingRelayOps[0] = 10;
    int count = 0;
    ASSERT_TRUE(worn.GetRelayCount(CCH(1), count));
    EXPECT_EQ(count, INT_MAX);
    EXPECT_EQ(worn.GetRelayLifePercent(CCH(1)), -214648);

    // A pending count at the top of its range (from the settings) that the relay bank cannot
    // take: a further test keeps it there.
    ASSERT_TRUE(worn.Initialize());
    worn.m_nPendingRelayOps[0] = INT_MAX;
    m_pDevice->SetFault(CEmulatedInstrument::kRefuseMemory);
    CTestSetup test = Test(1, TypeSingleEnded);
    CWaveform wf;
    EXPECT_TRUE(worn.MeasureTest(test, wf));
    EXPECT_EQ(worn.GetPendingRelayOps(1), INT_MAX);
    m_pDevice->ClearFaults();
}

TEST_F(EmulatedCoupon, CableLearningStoresEachChannelAndReportsAFailedSearch)
{
    // Bare cables on Ch1 and Ch2; Ch3 ends in a matched line, where no edge shows.
    m_pModel->SetLine(1, CLineModel());
    m_pModel->SetLine(2, CLineModel());
    CLineModel matched;
    matched.AddSegment(50.0, 1e-9);
    matched.SetEnd(CLineModel::endMatched);
    m_pModel->SetLine(3, matched);
    m_pModel->SetCableDelay(1, 7.5e-9);
    m_pModel->SetCableDelay(2, 9.95e-9); // within the sweep of 2048 points at 5 ps
    CVidoZ9i& zant = Open();
    ASSERT_TRUE(zant.Initialize());
    EXPECT_EQ(zant.GetChannelDelay(CCH(4)), m_pModel->GetCableDelay(3)); // from the image

    EXPECT_TRUE(zant.LearnCableLength(CCH(3)));
    EXPECT_NEAR(zant.GetChannelDelay(CCH(1)), 7.5e-9, 30e-12);
    EXPECT_NEAR(zant.GetChannelDelay(CCH(2)), 9.95e-9, 30e-12);
    double stored = 0.0;
    std::memcpy(&stored, &m_pDevice->Bank(CEmulatedInstrument::kMainBank, true)[114], 8);
    EXPECT_EQ(stored, zant.m_dCableDelay[1]);
    CZantUSB::Time learnt = 0;
    zant.GetCableCalTime(learnt);
    EXPECT_NEAR(static_cast<double>(learnt - Now()), 0.0, 5.0);
    EXPECT_EQ(m_pDevice->m_byRelays, 0);
    EXPECT_EQ(m_pDevice->m_byLeds, 0);

    // The failed search stores 0 (no old delay survives) and says so.
    EXPECT_FALSE(zant.LearnCableLength(CCH(4)));
    EXPECT_EQ(zant.m_dCableDelay[2], 0.0);
    std::memcpy(&stored, &m_pDevice->Bank(CEmulatedInstrument::kMainBank, true)[122], 8);
    EXPECT_EQ(stored, 0.0);
    EXPECT_EQ(zant.GetChannelDelay(CCH(4)), 16e-9);
}

// A save that a memory write refuses part way stores nothing and leaves the working copy as
// it was, so the old calibration stays whole; it is reported. So is a refused store.
TEST_F(EmulatedCoupon, CalibrationSaveFailingPartWayKeepsTheOldCalibration)
{
    CVidoZ9i& zant = Open(commissioned);
    ASSERT_TRUE(zant.LoadCalFromNVR());
    const std::vector<CCalPt> old = zant.m_CalTable;
    const auto permanent = m_pDevice->Bank(CEmulatedInstrument::kMainBank, true);
    const auto working = m_pDevice->Bank(CEmulatedInstrument::kMainBank);
    for (CCalPt& pt : zant.m_CalTable)
        for (CCalNail& nail : pt.m_Nails)
            nail.dVDUT += 3.0;
    const int stores = m_pDevice->m_nStores[CEmulatedInstrument::kMainBank];
    for (int nFrom : {1, 40, 130})
    {
        m_pDevice->RefuseWritesFrom(nFrom, 1);
        EXPECT_FALSE(zant.SaveCalToNVR(TRUE)) << nFrom;
        EXPECT_EQ(m_pDevice->Bank(CEmulatedInstrument::kMainBank), working) << nFrom;
    }
    m_pDevice->RefuseWritesFrom(0);
    EXPECT_EQ(m_pDevice->m_nStores[CEmulatedInstrument::kMainBank], stores);
    EXPECT_EQ(m_pDevice->Bank(CEmulatedInstrument::kMainBank, true), permanent);
    ASSERT_TRUE(zant.LoadCalFromNVR());
    for (int k = 0; k < CZantUSB::kCalEntries; ++k)
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(zant.m_CalTable[k].m_Nails[j].dVDUT, old[k].m_Nails[j].dVDUT);

    // Writes that stay refused: nothing stored, the failure reported.
    m_pDevice->RefuseWritesFrom(10);
    EXPECT_FALSE(zant.SaveCalToNVR(TRUE));
    EXPECT_EQ(m_pDevice->Bank(CEmulatedInstrument::kMainBank, true), permanent);
    m_pDevice->RefuseWritesFrom(0);
    m_pDevice->SetFault(CEmulatedInstrument::kRefuseMemory);
    EXPECT_FALSE(zant.SaveCalToNVR(TRUE));
    EXPECT_FALSE(zant.SetDeferredCalStart(CZantUSB::GetDeferredCalUnsetMarker(), TRUE));
    m_pDevice->ClearFaults();
    EXPECT_TRUE(zant.SaveCalToNVR(TRUE));
    EXPECT_EQ(m_pDevice->m_nStores[CEmulatedInstrument::kMainBank], stores + 1);
}

TEST_F(EmulatedCoupon, CalibrationTableInMemory)
{
    CVidoZ9i& zant = Open(blank);
    m_pDevice->Bank(CEmulatedInstrument::kRelayBank)[28] = 0xED; // relay board 3309
    m_pDevice->Bank(CEmulatedInstrument::kRelayBank)[29] = 0x0C;
    ASSERT_FALSE(zant.LoadCalFromNVR());
    EXPECT_EQ(zant.FindCalPt(CCH(5))->m_CH.m_dwMask, 1u); // no entry of its own: Ch1's
    EXPECT_EQ(zant.FindCalPt(CCH(12))->m_CH.m_dwMask, 12u);

    // Seven nails of two references each: truncated to 0.01 ohm and 0.1 of a level.
    for (CCalPt& pt : zant.m_CalTable)
    {
        for (int j = 0; j < 7; ++j)
            pt.AddNail(CCalNail(10.0 + 20 * j + 0.0199, 300.0 + 150 * j + 0.0999, 2000.09));
    }
    EXPECT_TRUE(zant.IsCalTableComplete());
    zant.SetHFPrecompensation(0.07, 680e-12, FALSE);
    ASSERT_TRUE(zant.SaveCalToNVR(TRUE));
    const auto& permanent = m_pDevice->Bank(CEmulatedInstrument::kMainBank, true);
    EXPECT_EQ(permanent[1000], 1);
    EXPECT_EQ(permanent[1001], 0);
    EXPECT_EQ(permanent[1010] | (permanent[1011] << 8), 3309 & 0xFFFF);
    zant.SetHFPrecompensation(0.0, 0.0, FALSE);
    ASSERT_TRUE(zant.LoadCalFromNVR());
    EXPECT_EQ(zant.GetHFPrecompGain(), 0.07);
    EXPECT_EQ(zant.GetHFPrecompTime(), 680e-12);
    const CCalNail& n = zant.FindCalPt(CCH(8))->m_Nails[1];
    EXPECT_DOUBLE_EQ(n.dZ, 30.01);
    EXPECT_DOUBLE_EQ(n.dVDUT, 450.0);
    EXPECT_DOUBLE_EQ(n.dVsrc, 2000.0);
    // The unset marker starts the period at the next start-up.
    EXPECT_EQ(zant.GetDeferredCalStartText(), "Defered cal start date...");

    // An entry of 5 nails over a record of 7 keeps the old nails of slots 5 and 6.
    CCalPt* pt = zant.FindCalPt(CCH(1));
    pt->m_Nails.resize(5);
    for (CCalNail& nail : pt->m_Nails)
        nail.dVDUT += 1.0;
    zant.SaveCalToNVR(TRUE);
    ASSERT_TRUE(zant.LoadCalFromNVR());
    pt = zant.FindCalPt(CCH(1));
    ASSERT_EQ(pt->GetNailCount(), 7);
    EXPECT_DOUBLE_EQ(pt->m_Nails[4].dVDUT, 901.0);
    EXPECT_DOUBLE_EQ(pt->m_Nails[5].dVDUT, 1050.0);

    // A nail with a stored 0 is not loaded; 6 nails make the table incomplete.
    PutMain(*m_pDevice, 1050 + 2, zant::test::CBytes().U16(0).Get());
    ASSERT_TRUE(zant.LoadCalFromNVR());
    EXPECT_EQ(zant.FindCalPt(CCH(1))->GetNailCount(), 6);
    EXPECT_FALSE(zant.IsCalTableComplete());
    zant.FindCalPt(CCH(1))->AddNail(CCalNail(1, 1, 1));
    zant.FindCalPt(CCH(1))->AddNail(CCalNail(1, 1, 1));
    EXPECT_FALSE(zant.IsCalTableComplete()); // 8

    // Erasing the memory: no calibration, the period's start reads 0.
    ASSERT_TRUE(zant.InitializeNVR());
    EXPECT_FALSE(zant.LoadCalFromNVR());
    EXPECT_TRUE(zant.IsDeferredCalExpired());
    std::vector<BYTE> dump;
    ASSERT_TRUE(zant.DumpNVR(dump));
    EXPECT_EQ(dump.size(), 4096u);
    EXPECT_EQ(dump[1000], 0);

    zant.m_CalTable.clear();
    EXPECT_THROW(zant.FindCalPt(CCH(1)), std::invalid_argument);
}

TEST_F(EmulatedCoupon, AcquisitionWindow)
{
    CVidoZ9i& zant = Open();
    ASSERT_TRUE(zant.Initialize());
    double tStart = 0, tMin = 0, tPair = 0;
    int over = 0;
    CTestSetup t(FALSE);
    t.m_nHorizontalUnits = 4;
    t.m_dWindowWidth = 10.0; // 10 ns at 5 ps
    t.m_dProbeLength = 0.0;
    t.m_nChannelSetup = 16; // Ch5: never learnt
    zant.ComputeAcquisitionWindow(t, tStart, tMin, tPair, over);
    EXPECT_EQ(over, 8);
    EXPECT_DOUBLE_EQ(tStart, 16e-9);
    EXPECT_DOUBLE_EQ(tMin, 15.75e-9);
    EXPECT_DOUBLE_EQ(tPair, 3.75e-9);

    zant.m_dCableDelay[0] = 2e-9;
    t.m_nChannelSetup = 1;
    t.m_dProbeLength = 1.0;
    zant.ComputeAcquisitionWindow(t, tStart, tMin, tPair, over);
    EXPECT_DOUBLE_EQ(tStart, 3.75e-9);
    EXPECT_DOUBLE_EQ(tMin, 3.75e-9);

    zant.m_dCableDelay[0] = 9e-9;
    t.m_dProbeLength = -0.5;
    zant.ComputeAcquisitionWindow(t, tStart, tMin, tPair, over);
    EXPECT_DOUBLE_EQ(tStart, 8.5e-9);
    EXPECT_DOUBLE_EQ(tMin, 8.25e-9);

    // A probe in inches goes through the fixed velocity factor 0.66, not the test's.
    t.m_nHorizontalUnits = 1;
    t.m_dWindowWidth = 10.0;
    t.m_dProbeLength = 4.7;
    t.m_dVP = 0.5;
    zant.ComputeAcquisitionWindow(t, tStart, tMin, tPair, over);
    const double probe = 4.7 * 0.0254 * 2.0 / (0.66 * 299792459.0);
    EXPECT_NEAR(tStart, 9e-9 + probe, 1e-15);
    EXPECT_NEAR(tMin, 9e-9 - 2.5e-10, 1e-15);
}

TEST(HFPrecompensation, LinearRecursionMatchesTheStepByStepCorrection)
{
    // The correction as the instrument's makers describe it: a pass per sample.
    auto literal = [](const std::vector<double>& in, int d, double g)
    {
        std::vector<double> out = in;
        const int n = static_cast<int>(out.size());
        if (n - d < 2)
            return out;
        for (int i = 1; i <= n - d - 1; ++i)
        {
            const double s = -(out[i] - out[i - 1]) * g;
            for (int j = i + d; j < n; ++j)
                out[j] += s;
        }
        return out;
    };
    std::vector<double> x(300);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 21000.0 + (i > 40 ? 4000.0 : 0.0) + (i > 120 ? -2500.0 : 0.0) + 30.0 * std::sin(0.3 * i);
    for (int d : {0, 1, 2, 17, 34, 298, 299, 300, 400})
    {
        for (double g : {0.0, 0.07, 0.1, -0.2})
        {
            const std::vector<double> expected = literal(x, d, g);
            std::vector<double> out;
            CTDRUSB::ApplyHFPrecompensation(x, out, d, g);
            ASSERT_EQ(out.size(), expected.size());
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_NEAR(out[i], expected[i], 1e-7) << d << " " << g << " " << i;
            std::vector<double> inPlace = x;
            CTDRUSB::ApplyHFPrecompensation(inPlace, inPlace, d, g);
            ASSERT_EQ(inPlace, out);
        }
    }
    std::vector<double> out;
    CTDRUSB::ApplyHFPrecompensation(x, out, -3, 0.1);
    EXPECT_EQ(out, x);
}

TEST(ZantDisplay, MilliRhoAndStepSizes)
{
    double z[] = {50.0, 150.0, 0.0, CWaveform::kNoData};
    CZantUSB::ImpedanceToMilliRho(z, z, FALSE, 4);
    EXPECT_DOUBLE_EQ(z[0], 0.0);
    EXPECT_DOUBLE_EQ(z[1], 500.0);
    EXPECT_DOUBLE_EQ(z[2], -1000.0);
    EXPECT_DOUBLE_EQ(z[3], CWaveform::kNoData);
    double d[] = {100.0};
    CZantUSB::ImpedanceToMilliRho(d, d, TRUE, 1);
    EXPECT_DOUBLE_EQ(d[0], 0.0);
    EXPECT_EQ(CZantUSB::GetRhoStepSize(0.0, 100.0, 8, FALSE), 200);
    EXPECT_EQ(CZantUSB::GetRhoStepSize(50.0, 50.5, 8, FALSE), 1);
    EXPECT_EQ(CZantUSB::GetRhoStepSize(-40.0, 100.0, 1, FALSE), 500);
}

TEST_F(EmulatedCoupon, ModelsRegistersChannelsAndWarmUp)
{
    CVidoZ9i& zant = Open();
    CVidoZ9iVu2 vu2(m_pDevice->CreatePort());
    EXPECT_EQ(vu2.GetModelName(), "VIDOZ9i Vu2");
    EXPECT_EQ(vu2.GetDefaultHFPrecompGain(), 0.1);
    EXPECT_EQ(vu2.GetDefaultHFPrecompTime(), 2.8e-10);
    EXPECT_EQ(zant.GetDefaultHFPrecompGain(), 0.07);
    EXPECT_EQ(zant.GetDefaultHFPrecompTime(), 6.8e-10);
    EXPECT_TRUE(zant.HasHFPrecompensation());

    m_pDevice->m_byRegisters.fill(0);
    EXPECT_FALSE(zant.SetRegisterGroup(3));
    EXPECT_EQ(m_pDevice->m_byRegisters, decltype(m_pDevice->m_byRegisters){});
    EXPECT_TRUE(zant.SetRegisterGroup(0));
    EXPECT_EQ(m_pDevice->m_byRegisters[198], 0xFF);
    EXPECT_EQ(m_pDevice->m_byRegisters[210], 0xFF);

    CTestSetup test = Test(12, TypeDifferential);
    zant.SelectTestChannel(&test);
    EXPECT_EQ(m_pDevice->m_byLeds, 12);
    EXPECT_EQ(m_pDevice->m_byRelays, 0);
    zant.SelectTestChannel(nullptr);
    EXPECT_EQ(m_pDevice->m_byLeds, 0);

    const struct
    {
        std::uint32_t counter;
        CZantUSB::Time remaining;
    } cases[] = {{1000, 200}, {1200, 0}, {5000, 0}};
    for (const auto& c : cases)
    {
        m_pDevice->m_Status.m_dwSecondsCounter = c.counter;
        zant.GetHardwareStatus(TRUE);
        EXPECT_NEAR(static_cast<double>(zant.GetWarmUpRemaining()), static_cast<double>(c.remaining), 1.0);
    }
    EXPECT_TRUE(zant.IsAlive(TRUE));
    m_pDevice->SetFault(CEmulatedInstrument::kNoReply);
    EXPECT_FALSE(zant.IsAlive(TRUE));
    EXPECT_EQ(zant.GetWarmUpRemaining(), 1200);
    EXPECT_FALSE(zant.EnsureConnected(FALSE));
    m_pDevice->ClearFaults();
    EXPECT_TRUE(zant.EnsureConnected(TRUE));
}
