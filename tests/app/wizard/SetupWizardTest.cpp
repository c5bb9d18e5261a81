// The set-up wizard in the program on the emulated instrument: the channel behind the probe is
// set up per page (first the probe tip in air, then a trace of known delay with an open end),
// so the probe length and the region follow from the line's delays; relays and LEDs are read
// from the emulated instrument.
#include "testloop/TestLoopFixture.h"

#include "app/commands/BoardTestCommands.h"
#include "app/commands/CommandIds.h"
#include "app/plot/WaveformWnd.h"
#include "app/wizard/SetupWizard.h"
#include "app/wizard/WizardP1.h"
#include "app/wizard/WizardP2.h"
#include "app/wizard/WizardP3.h"
#include "emulator/CouponModel.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "foundation/controls/SystemDisplayScaling.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zant::test;

namespace
{

// One way of a round-trip time on a line of velocity factor 0.66, in inches: the unit and
// factor of a new test with the built-in defaults.
double Inches(double dRoundTrip)
{
    return dRoundTrip * 0.66 * 299792459.0 * 0.5 / 0.0254;
}

// The edge search walks a 20 ps grid from 200 ps before the cable's end: an open is found at
// the first step after it arrives, 5 ps after it with the delays below, give or take the
// picosecond by which the wire's whole picoseconds truncate the start.
// Round trips of the probe and of the trace behind it: the probe's open shows 1.26 ns, the
// trace's open 2.26 ns behind the cable.
constexpr double kProbe = 1.255e-9;
constexpr double kTrace = 1.0e-9;
// The probe length counts from 250 ps behind the cable; the region spans 0.4 to 0.7 of the
// trace's one way, from 125 ps on.
constexpr double kProbeLength = 1.26e-9 - 250e-12;
constexpr double kRegionFrom = (2.26e-9 - 250e-12) * 0.2 + 125e-12;
constexpr double kRegionTo = (2.26e-9 - 250e-12) * 0.35 + 125e-12;
constexpr double kGrid = 1.5e-12 * 0.66 * 299792459.0 * 0.5 / 0.0254; // 1.5 ps in inches

class SetupWizardTest : public TestLoopFixture
{
protected:
    SetupWizardTest()
    {
        // A sharp step: the search sees an open at once, so its time is the line's delay.
        Model().SetRiseTime(1e-12);
        for (int ch = 1; ch <= 4; ++ch)
            ProbeInAir(ch);
        AddTests({CouponTest("A"), CouponTest("B"), CouponTest("C")});
        Doc().SelectTest(1);
        Doc().SetModifiedFlag(FALSE);
        m_prompt.m_messages.clear();
    }

    CCouponModel& Model() { return dynamic_cast<CCouponModel&>(m_pDevice->Source()); }

    void ProbeInAir(int ch)
    {
        CLineModel line;
        line.SetProbe(50.0, kProbe);
        line.SetEnd(CLineModel::endOpen);
        Model().SetLine(ch, line);
    }
    void ProbeOnTrace(int ch, CLineModel::EndKind nEnd = CLineModel::endOpen)
    {
        CLineModel line;
        line.SetProbe(50.0, kProbe);
        line.AddSegment(50.0, kTrace);
        line.SetEnd(nEnd);
        Model().SetLine(ch, line);
    }

    // The relay and LED commands the emulator received since the last call, in order.
    std::vector<std::string> ChannelCommands()
    {
        std::vector<std::string> out;
        for (const auto& cmd : m_pDevice->m_commands)
            if (cmd.size() >= 2 && (cmd[0] == CTDRUSB::kRelays || cmd[0] == CTDRUSB::kLeds))
                out.push_back(std::string(cmd[0] == CTDRUSB::kRelays ? "relays " : "leds ") + std::to_string(cmd[1]));
        m_pDevice->m_commands.clear();
        return out;
    }

    // Runs the Setup Wizard command; drive works on the wizard and says whether it is
    // finished (true: Finish).
    void RunCommand(std::function<bool(CSetupWizard&)> drive)
    {
        m_dialogs.Then([drive](QDialog& dlg) { return drive(dynamic_cast<CSetupWizard&>(dlg)); });
        Frame().GetCommand(ID_BOARD_SETUP_WIZARD)->trigger();
        m_dialogs.Clear();
    }

    // Page 1's Next with the probe in air, then page 2's with the probe on the trace.
    void ToPage3(CSetupWizard& w)
    {
        ProbeInAir(1);
        w.next();
        ASSERT_EQ(w.currentId(), 1);
        ProbeOnTrace(1);
        w.next();
        ASSERT_EQ(w.currentId(), 2);
    }

    // The page as it shows, saved for a look by eye when ZANT_WIZARD_PNG names a folder.
    static void Snapshot(CSetupWizard& w)
    {
        const char* dir = std::getenv("ZANT_WIZARD_PNG");
        if (dir == nullptr)
            return;
        w.resize(w.sizeHint().expandedTo(QSize(720, 560)));
        w.show();
        QCoreApplication::processEvents();
        w.grab().save(QString("%1/wizard-page%2.png").arg(dir).arg(w.currentId() + 1));
        w.hide();
    }

    std::string Names()
    {
        std::string s;
        for (int i = 0; i < Doc().GetTestCount(); ++i)
            s += Doc().GetTest(i).m_strDescription + (Doc().GetTest(i).m_bSelected ? "* " : " ");
        return s;
    }
};

TEST_F(SetupWizardTest, FinishInsertsTheMeasuredTestBeforeTheCurrentOne)
{
    const double d = Model().GetCableDelay(1);
    ASSERT_DOUBLE_EQ(m_pZant->GetChannelDelay(CCH(1)), d); // the delay the instrument learnt
    m_pDevice->m_commands.clear();
    std::vector<std::string> channels;
    RunCommand(
        [&](CSetupWizard& w)
        {
            EXPECT_EQ(w.windowTitle().toStdString(), "Setup Wizard");
            EXPECT_EQ(w.currentId(), 0);
            CWizardP1& p1 = *w.GetPage1();
            EXPECT_TRUE(p1.m_pType[0]->isChecked());
            EXPECT_EQ(p1.m_pChannels->currentText().toStdString(), "Ch1");
            QTest::keyClicks(p1.m_pDescription, "Wizard");
            p1.m_pImpedance->setText("55.5");
            ToPage3(w);
            channels = ChannelCommands();
            return true;
        });

    ASSERT_EQ(Doc().GetTestCount(), 4);
    EXPECT_EQ(Names(), "A Wizard* B C ");
    EXPECT_EQ(Doc().m_nCurrentTest, 1);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Doc().m_bTestListChanged);
    const CTestSetup& t = Doc().GetTest(1);
    EXPECT_EQ(t.m_nTestType, TypeSingleEnded);
    EXPECT_EQ(t.m_nChannelSetup, 1);
    EXPECT_DOUBLE_EQ(t.m_dNominalZ, 55.5);
    EXPECT_NEAR(t.m_dProbeLength, Inches(kProbeLength), kGrid);
    // The region as far as the cursors' per-mille steps place it.
    const double fs = t.GetFullScale(t.m_nHorizontalUnits);
    EXPECT_NEAR(t.m_dTestFrom, Inches(kRegionFrom), kGrid + fs / 1000.0);
    EXPECT_NEAR(t.m_dTestTo, Inches(kRegionTo), kGrid + fs / 1000.0);
    EXPECT_TRUE(t.m_wfMeasured.m_bValid);
    EXPECT_FALSE(t.m_Result.IsUntested());

    // Page 1: the channel selected, the search, the relays released; page 2: the channel
    // selected, the search, the measurement (which ends with the test's LEDs), relays off.
    ASSERT_GE(channels.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(channels.begin(), channels.begin() + 6),
              (std::vector<std::string>{"relays 1", "leds 1", "relays 0", "leds 1", "relays 1", "leds 1"}));
    EXPECT_EQ(std::vector<std::string>(channels.end() - 3, channels.end()),
              (std::vector<std::string>{"relays 0", "leds 1", "relays 0"}));
    EXPECT_EQ(m_pDevice->m_byRelays, 0);
    EXPECT_EQ(m_pDevice->m_byLeds, 1);
}

TEST_F(SetupWizardTest, ChannelListAndMaskFollowTheTypeAndIndex)
{
    struct Row
    {
        int nType;  // radio 1..3
        int nIndex; // list entry
        std::vector<std::string> list;
        int nMask;
        int nSearched; // relay of the channel searched
    };
    const std::vector<std::string> singles = {"Ch1", "Ch2", "Ch3", "Ch4"};
    const std::vector<std::string> pairs = {"Ch1 & Ch2 (Differential)", "Ch3 & Ch4 (Differential)"};
    const std::vector<std::string> groundless = {"Ch1 (Groundless Differential)", "Ch2 (Groundless Differential)",
                                                 "Ch3 (Groundless Differential)", "Ch4 (Groundless Differential)"};
    const Row rows[] = {
        {1, 0, singles, 1, 1}, {1, 3, singles, 8, 8},    {2, 0, pairs, 3, 1},
        {2, 1, pairs, 12, 4},  {3, 2, groundless, 4, 4}, {3, 1, groundless, 2, 2},
    };
    for (const Row& r : rows)
    {
        CTestSetup test(FALSE);
        CSetupWizard w(&test, m_pZant, m_app.m_pFont.get(), m_prompt);
        w.restart();
        CWizardP1& p1 = *w.GetPage1();
        QTest::mouseClick(p1.m_pType[r.nType - 1], Qt::LeftButton);
        std::vector<std::string> list;
        for (int i = 0; i < p1.m_pChannels->count(); ++i)
            list.push_back(p1.m_pChannels->itemText(i).toStdString());
        EXPECT_EQ(list, r.list) << r.nType;
        EXPECT_EQ(p1.m_pChannels->currentIndex(), 0);
        p1.m_pChannels->setCurrentIndex(r.nIndex);
        m_pDevice->m_commands.clear();
        w.next();
        EXPECT_EQ(w.currentId(), 1) << r.nType << " " << r.nIndex;
        EXPECT_EQ(test.m_nTestType, r.nType);
        EXPECT_EQ(test.m_nChannelSetup, r.nMask);
        const std::vector<std::string> expected = {"relays " + std::to_string(r.nSearched),
                                                   "leds " + std::to_string(r.nSearched), "relays 0",
                                                   "leds " + std::to_string(r.nMask)};
        EXPECT_EQ(ChannelCommands(), expected) << r.nType << " " << r.nIndex;
        // Every channel's probe gives the same length against its own cable.
        EXPECT_NEAR(test.m_dProbeLength, Inches(kProbeLength), kGrid) << r.nType << " " << r.nIndex;
    }
}

TEST_F(SetupWizardTest, NoOpenFoundKeepsEitherPageOpenAndTheTestUnchanged)
{
    CTestSetup test(FALSE);
    test.m_strDescription = "untouched";
    CSetupWizard w(&test, m_pZant, m_app.m_pFont.get(), m_prompt);
    w.restart();
    QTest::mouseClick(w.GetPage1()->m_pType[1], Qt::LeftButton); // the pair of channels 1 and 2
    w.GetPage1()->m_pDescription->setText("typed");

    // Page 1: the probe tip touches a matched line, so no open shows.
    CLineModel matched;
    matched.SetProbe(50.0, kProbe);
    matched.SetEnd(CLineModel::endMatched);
    Model().SetLine(1, matched);
    const CTestSetup before = test;
    m_pDevice->m_commands.clear();
    w.next();
    EXPECT_EQ(w.currentId(), 0);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "oops!");
    EXPECT_EQ(ChannelCommands(), (std::vector<std::string>{"relays 1", "leds 1", "relays 0", "leds 3"}));
    EXPECT_EQ(test.Compare(before), 0);
    EXPECT_EQ(test.m_strDescription, "untouched");
    EXPECT_DOUBLE_EQ(test.m_dProbeLength, before.m_dProbeLength);
    EXPECT_EQ(test.m_nChannelSetup, before.m_nChannelSetup);

    // The probe placed again: page 1 goes on.
    ProbeInAir(1);
    w.next();
    ASSERT_EQ(w.currentId(), 1);
    EXPECT_EQ(test.m_nChannelSetup, 3);

    // Page 2: the trace ends matched.
    ProbeOnTrace(1, CLineModel::endMatched);
    m_prompt.m_messages.clear();
    const CTestSetup afterPage1 = test;
    m_pDevice->m_commands.clear();
    w.next();
    EXPECT_EQ(w.currentId(), 1);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "oops!");
    EXPECT_EQ(ChannelCommands(), (std::vector<std::string>{"relays 1", "leds 1", "relays 0", "leds 3"}));
    EXPECT_EQ(m_pDevice->m_byRelays, 0);
    EXPECT_EQ(m_pDevice->m_byLeds, 3);
    EXPECT_EQ(test.Compare(afterPage1), 0);
    EXPECT_DOUBLE_EQ(test.m_dTestFrom, afterPage1.m_dTestFrom);
    EXPECT_DOUBLE_EQ(test.m_dTestTo, afterPage1.m_dTestTo);
    EXPECT_FALSE(test.m_wfMeasured.m_bValid);
}

TEST_F(SetupWizardTest, AFailedMeasurementIsToldAndTheTestKeepsItsWaveform)
{
    CTestSetup test(FALSE);
    CSetupWizard w(&test, m_pZant, m_app.m_pFont.get(), m_prompt);
    w.restart();
    w.next();
    ASSERT_EQ(w.currentId(), 1);
    // A window far wider than the instrument's sampling can space 251 points over.
    test.m_dWindowWidth = 1e7;
    ProbeOnTrace(1);
    m_prompt.m_messages.clear();
    w.next();
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], LoadStr(IDS_FAILED_TO_EXECUTE_TEST));
    EXPECT_EQ(w.currentId(), 2);
    EXPECT_FALSE(test.m_wfMeasured.m_bValid);
    EXPECT_TRUE(test.m_Result.IsUntested());
    EXPECT_NEAR(test.m_dTestFrom, Inches(kRegionFrom), kGrid);
    EXPECT_EQ(m_pDevice->m_byRelays, 0);
}

TEST_F(SetupWizardTest, CancelOnEachPageRestoresTheBoard)
{
    for (int page = 0; page < 3; ++page)
    {
        RunCommand(
            [this, page](CSetupWizard& w)
            {
                if (page >= 1)
                {
                    ProbeInAir(1);
                    w.next();
                }
                if (page >= 2)
                {
                    ProbeOnTrace(1);
                    w.next();
                }
                EXPECT_EQ(w.currentId(), page);
                return false;
            });
        EXPECT_EQ(Names(), "A B* C ") << page;
        EXPECT_EQ(Doc().m_nCurrentTest, 1);
        EXPECT_FALSE(Doc().IsModified());
    }
    EXPECT_EQ(m_dialogs.m_shown, (std::vector<std::string>(3, "CSetupWizard")));
}

TEST_F(SetupWizardTest, WithoutTheInstrumentTheWizardDoesNotOpen)
{
    m_pDevice->SetFault(CEmulatedInstrument::kUnplugged);
    m_pZant->IsAlive(TRUE); // the program notices
    RunCommand([](CSetupWizard&) { return true; });
    EXPECT_TRUE(m_dialogs.m_shown.empty());
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], LoadStr(IDS_UNABLE_TO_START_THE));
    EXPECT_EQ(Names(), "A B* C ");
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(SetupWizardTest, FinishTakesTheCursorsInOrderAndNeverAnEmptyRegion)
{
    struct Row
    {
        double a, b; // cursor values in per mille of the full scale
        double from, to;
    };
    const Row rows[] = {{400, 400, 400, 401}, {800, 200, 200, 800}, {100, 600, 100, 600}};
    for (const Row& r : rows)
    {
        CTestSetup test(FALSE);
        CSetupWizard w(&test, m_pZant, m_app.m_pFont.get(), m_prompt);
        w.restart();
        ToPage3(w);
        CWaveformWnd& plot = *w.GetPage3()->GetPlot();
        const double fs = plot.GetFullScale();
        EXPECT_DOUBLE_EQ(fs, test.GetFullScale(test.m_nHorizontalUnits));
        plot.SetCursorValue(r.a * fs / 1000.0 + fs / 1e6, CWaveformWnd::kV1);
        plot.SetCursorValue(r.b * fs / 1000.0 + fs / 1e6, CWaveformWnd::kV2);
        // A ramp of 1 Ohm per point as the measured trace, evaluated over the default region.
        double* p = test.m_wfMeasured.GetArray();
        for (int i = 0; i < CWaveform::kPoints; ++i)
            p[i] = 20.0 + i;
        test.Evaluate();
        const double dDefaultMean = test.m_Result.m_dMean;
        w.accept(); // Finish
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_NEAR(test.m_dTestFrom, r.from * fs / 1000.0, 1e-9) << r.a << " " << r.b;
        EXPECT_NEAR(test.m_dTestTo, r.to * fs / 1000.0, 1e-9) << r.a << " " << r.b;
        // The result is that of the region kept.
        CTestSetup evaluated = test;
        evaluated.Evaluate();
        EXPECT_DOUBLE_EQ(test.m_Result.m_dMean, evaluated.m_Result.m_dMean);
        EXPECT_NE(test.m_Result.m_dMean, dDefaultMean);
    }
}

TEST_F(SetupWizardTest, PagesShowTheTestAndBackKeepsIt)
{
    CTestSetup test(FALSE);
    test.m_strDescription = "Stripline";
    test.m_dNominalZ = 42.0;
    CSetupWizard w(&test, m_pZant, m_app.m_pFont.get(), m_prompt);
    w.restart();
    CWizardP1& p1 = *w.GetPage1();
    EXPECT_EQ(p1.m_pDescription->text().toStdString(), "Stripline");
    EXPECT_EQ(p1.m_pImpedance->text().toStdString(), "42.00");
    // The captions: the application font at 25 points in pixels, bold.
    const QFont& caption = w.GetCaptionFont();
    EXPECT_EQ(caption.pixelSize(), CSystemDisplayScaling::PointsToPixels(25.0, nullptr));
    EXPECT_EQ(caption.weight(), QFont::Bold);
    EXPECT_EQ(caption.family(), m_app.m_pFont->family());
    int nCaptions = 0;
    for (QWizardPage* page : {static_cast<QWizardPage*>(w.GetPage1()), static_cast<QWizardPage*>(w.GetPage2()),
                              static_cast<QWizardPage*>(w.GetPage3())})
        for (QLabel* label : page->findChildren<QLabel*>())
            nCaptions += label->font() == caption ? 1 : 0;
    EXPECT_EQ(nCaptions, 5);

    QTest::mouseClick(p1.m_pType[2], Qt::LeftButton);
    p1.m_pChannels->setCurrentIndex(1); // channel 2
    Snapshot(w);
    w.next();
    Snapshot(w);
    ProbeOnTrace(2);
    w.next();
    Snapshot(w);
    ASSERT_EQ(w.currentId(), 2);
    const CWaveformWnd* plot = w.GetPage3()->GetPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->GetId(), CWizardP3::kPlotId);
    EXPECT_EQ(plot->GetCursorPosition(CWaveformWnd::kV1),
              static_cast<int>(1000.0 / plot->GetFullScale() * test.m_dTestFrom));
    EXPECT_EQ(plot->GetCursorPosition(CWaveformWnd::kV2),
              static_cast<int>(1000.0 / plot->GetFullScale() * test.m_dTestTo));

    // Back twice: page 1 shows what the operator chose, the test keeps what the pages stored.
    const CTestSetup stored = test;
    w.back();
    w.back();
    ASSERT_EQ(w.currentId(), 0);
    EXPECT_TRUE(p1.m_pType[2]->isChecked());
    EXPECT_EQ(p1.m_pChannels->currentIndex(), 1);
    EXPECT_EQ(test.Compare(stored), 0);
    EXPECT_DOUBLE_EQ(test.m_dTestTo, stored.m_dTestTo);
    // Next again measures again, on the same plot.
    ProbeInAir(2);
    test.m_wfMeasured.SetKind(CWaveform::kindSingle);
    w.next();
    ProbeOnTrace(2);
    w.next();
    ASSERT_EQ(w.currentId(), 2);
    EXPECT_EQ(w.GetPage3()->GetPlot(), plot);
    EXPECT_EQ(test.m_nChannelSetup, 2);
    EXPECT_EQ(test.m_nTestType, TypeGroundlessDifferential);
    EXPECT_TRUE(test.m_wfMeasured.m_bValid);
}

} // namespace
