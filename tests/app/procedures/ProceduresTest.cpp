// The instrument's upkeep and the probe verification on the emulated instrument: memory,
// serial, calibration date, the HF spinners, cable learning, the relay test, the relay-and-
// cable tests, the probe verification with its append and the test loop's policy.
#include "testloop/TestLoopFixture.h"

#include "app/AppSettings.h"
#include "app/procedures/CalReferenceTable.h"
#include "app/procedures/CalibrateDlg.h"
#include "app/procedures/LearnCableLengthDlg.h"
#include "app/procedures/ProbeVerifyDlg.h"
#include "app/procedures/ProcedureCommands.h"
#include "app/procedures/RelayTestDlg.h"
#include "emulator/CouponModel.h"
#include "emulator/LineModel.h"
#include "foundation/Numbers.h"
#include "foundation/OrvinEngineeringFmt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace zant::test;

namespace
{

// Each test gets a fresh fixture with a scripted prompt, scripted dialogs and an emulated
// instrument. Tests set up the emulator first, then call a dialog's handlers directly or run a
// command, and compare the dialog, m_pZant and the emulator's own state.
class ProceduresTest : public TestLoopFixture
{
protected:
    // The reference table is a global that outlives a test. The fixture is built anew for each
    // one, so refilling the table here keeps a test that empties it from affecting the next.
    ProceduresTest() { g_CalReferenceTable = CCalReferenceTable::InitialRows(); }
    // The cast is to a reference, so a source of another type throws std::bad_cast instead of
    // handing a null pointer to the test.
    CCouponModel& Model() { return dynamic_cast<CCouponModel&>(m_pDevice->Source()); }
    // Builds an access check that gives a fixed answer and records the level it was asked for. The
    // lambda captures this, so it must not outlive the fixture.
    CProcedureCommands::AccessCheck Access(bool bGranted)
    {
        return [this, bGranted](int nLevel)
        {
            m_nAccessAsked = nLevel;
            return bGranted ? TRUE : FALSE;
        };
    }
    // Holds the last level asked for and is not reset between calls; 0 means that no check has run
    // yet.
    int m_nAccessAsked = 0;
};

} // namespace

TEST_F(ProceduresTest, SpinnersKeepTheirLimitsAndMeasureThePrecompensation)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.m_pHFGroup->isHidden());
    // The instrument keeps the time in seconds and the edit shows whole picoseconds, hence the
    // factor 1e12: 5e-10 s reads 500.
    EXPECT_EQ(dlg.m_editHFTime->text().toStdString(), zant::Format("%1.0f", m_pZant->GetHFPrecompTime() * 1e12));
    struct Case
    {
        bool bGain;
        // Start and expected are in the unit of the edit: a plain number for the gain, picoseconds
        // for the time.
        double start;
        int delta;
        double expected;
    };
    // A delta of -1 raises and +1 lowers, by 0.005 for the gain and 5 ps for the time. Results
    // stop at the limits: 0.2 stays 0.2, 0.003 goes to 0 and not to -0.002, and 998 goes to 1000
    // and not to 1003.
    const Case cases[] = {{true, 0.195, -1, 0.2},   {true, 0.2, -1, 0.2},     {true, 0.003, 1, 0.0},
                          {true, 0.1, 1, 0.095},    {false, 105.0, 1, 100.0}, {false, 998.0, -1, 1000.0},
                          {false, 500.0, -1, 505.0}};
    for (const Case& c : cases)
    {
        CDoubleEdit* edit = c.bGain ? dlg.m_editHFGain : dlg.m_editHFTime;
        edit->SetValue(c.start);
        // Cleared before the spin, so that a result found afterwards can only come from the
        // measurement this spin started.
        dlg.m_testPrecomp.m_Result.Clear();
        if (c.bGain)
            dlg.OnGainSpin(c.delta);
        else
            dlg.OnTimeSpin(c.delta);
        EXPECT_NEAR(edit->GetValue(), c.expected, 1e-12) << c.start;
        if (c.bGain)
            EXPECT_NEAR(m_pZant->GetHFPrecompGain(), c.expected, 1e-12);
        else
            EXPECT_NEAR(m_pZant->GetHFPrecompTime(), c.expected * 1e-12, 1e-20);
        EXPECT_TRUE(dlg.m_testPrecomp.m_Result.m_bHasResult) << c.start;
        // The comparison is with exactly two lines after every case, so a spin has to replace the
        // lines of the one before, not add to them.
        EXPECT_EQ(dlg.GetStatusLines(), (std::vector<std::string>{"100 Ohm Airline -> CH1",
                                                                  "*** Hardware Calibration Now Required ***"}));
    }
    // The up arrow raises.
    dlg.m_editHFGain->SetValue(0.05);
    // Clicking the button also covers its connection to the handler, including the sign: up must
    // arrive as a raise, 0.05 to 0.055.
    dlg.m_pGainUp->click();
    EXPECT_NEAR(dlg.m_editHFGain->GetValue(), 0.055, 1e-12);
    dlg.OnSetHFDefaults();
    EXPECT_EQ(m_pZant->GetHFPrecompGain(), m_pZant->GetDefaultHFPrecompGain());
    EXPECT_EQ(dlg.m_testPrecomp.m_strDescription, "Precomp");
    EXPECT_EQ(dlg.m_PlotView.nLimitStyle, 1); // Absolute
}

// The steps share one dialog and one instrument, and their order matters: initialising comes last
// because it clears the serial and the nail table that the earlier steps rely on.
TEST_F(ProceduresTest, MemorySerialAndCalibrationDate)
{
    CCalibrateDlg dlg(m_pZant);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pSerial->text(), "20417");

    // The serial: leading digits, nothing written without them.
    const int stores = m_pDevice->m_nStores[CEmulatedInstrument::kMainBank];
    // Text without leading digits must not reach the memory. The store count is compared as well
    // as the text, because writing 20417 again would leave the text unchanged but raise the count.
    dlg.m_pSerial->setText("abc");
    dlg.OnUpdateSerial();
    EXPECT_EQ(dlg.m_pSerial->text(), "20417");
    EXPECT_EQ(m_pDevice->m_nStores[CEmulatedInstrument::kMainBank], stores);
    dlg.m_pSerial->setText("31337xyz");
    dlg.OnUpdateSerial();
    EXPECT_EQ(dlg.m_pSerial->text(), "31337");

    // The dump: one line per byte of the main bank.
    dlg.OnDumpNVR();
    const std::vector<std::string> dump = dlg.GetStatusLines();
    // An assertion that stops the test, since the lines below index into the dump.
    ASSERT_EQ(dump.size(), 4096u);
    const auto& bank = m_pDevice->Bank(CEmulatedInstrument::kMainBank);
    // The number is left-aligned in five columns, followed by the character. Bytes 32 to 126 show
    // as themselves and others as a dot: 65 would show 'A', 0 shows '.'.
    EXPECT_EQ(dump[102], zant::Format("Add[ 102] = %-5i \t '%c'", bank[102], bank[102] >= 32 && bank[102] < 127 ? bank[102] : '.'));
    EXPECT_EQ(dump[0], "Add[   0] = 0     \t '.'");

    // The calibration date restarts with the next start-up.
    dlg.OnResetCalDate();
    EXPECT_EQ(dlg.m_pCalDue->text().toStdString(), "Cal. Due " + m_pZant->GetDeferredCalDueText());
    EXPECT_EQ(dlg.m_pNailList->item(1)->text(), "Defered cal start date...");
    EXPECT_TRUE(m_prompt.m_messages.empty());
    // A write the instrument refuses is reported.
    m_pDevice->SetFault(CEmulatedInstrument::kRefuseMemory);
    dlg.OnResetCalDate();
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], LoadStr(IDS_CAL_WRITE_FAILED));
    m_pDevice->ClearFaults();

    // Initialising: No keeps everything; Yes empties the table and sets the HF defaults.
    m_prompt.m_messages.clear();
    dlg.OnInitializeNVR();
    EXPECT_EQ(m_prompt.m_messages.back(), "All Calibration and stored data will be lost !\n\nAre you sure ?");
    // Progress tells the two answers apart: it is still 100 after the first call and drops to 0
    // once the second call is answered with Yes.
    EXPECT_EQ(dlg.GetProgressPercent(), 100);
    m_prompt.m_answers = {IDYES};
    dlg.OnInitializeNVR();
    EXPECT_EQ(dlg.GetProgressPercent(), 0);
    EXPECT_EQ(dlg.m_pProgressText->text(), "0% Complete");
    EXPECT_EQ(dlg.m_pSerial->text(), "");
    // The default gain is checked in the instrument and again in the edit, so a dialog still
    // showing the old value after initialising would fail.
    EXPECT_EQ(m_pZant->GetHFPrecompGain(), m_pZant->GetDefaultHFPrecompGain());
    EXPECT_EQ(dlg.m_editHFGain->GetValue(), m_pZant->GetDefaultHFPrecompGain());
    EXPECT_EQ(dlg.m_pNailList->item(0)->text(), "Ch1, nNails = 0, Relay Sn = 0");
}

TEST_F(ProceduresTest, CableLearningOnBareCablesAndTheRelayTest)
{
    // Default line models take the place of the coupons. Model channels count from 1 while the
    // delay array counts from 0, hence ch - 1 when the delays are zeroed.
    for (int ch = 1; ch <= 4; ++ch)
        Model().SetLine(ch, CLineModel());
    for (int ch = 1; ch <= 4; ++ch)
        m_pZant->m_dCableDelay[ch - 1] = 0.0;
    {
        CLearnCableLengthDlg dlg(m_pZant);
        dlg.OnInitDialog();
        // While All is ticked the four channel boxes are ticked and locked; the user can pick
        // single channels only after All is cleared.
        for (QCheckBox* box : dlg.m_pChannels)
            EXPECT_TRUE(box->isChecked() && !box->isEnabled());
        // Nothing selected: nothing learnt.
        dlg.m_pAll->setChecked(false);
        // setChecked does not emit clicked, so the handler is called directly to apply the change
        // to the channel boxes.
        dlg.OnAll();
        const int stores = m_pDevice->m_nStores[CEmulatedInstrument::kMainBank];
        dlg.OnLearn();
        EXPECT_EQ(m_pDevice->m_nStores[CEmulatedInstrument::kMainBank], stores);
        dlg.m_pChannels[1]->setChecked(true);
        dlg.m_pChannels[3]->setChecked(true);
        dlg.OnLearn();
        EXPECT_TRUE(m_prompt.m_messages.empty());
        // Channel 1 was not ticked, so it must keep exactly the zero set at the start; learning
        // must not touch unselected channels.
        EXPECT_EQ(m_pZant->m_dCableDelay[0], 0.0);
        // Indices 1 and 3 are channels 2 and 4, the ones ticked above. Each learnt delay must lie
        // within 50 ps of the model's own cable delay.
        for (int i : {1, 3})
        {
            EXPECT_NEAR(m_pZant->m_dCableDelay[i], Model().GetCableDelay(i + 1), 50e-12) << i;
            EXPECT_EQ(dlg.m_pDelays[i]->text().toStdString(),
                      COrvinEngineeringFmt(m_pZant->m_dCableDelay[i], "%1.3e").Format());
        }
        dlg.OnAll();
        EXPECT_FALSE(dlg.m_pDate->text().isEmpty());
    }
    {
        // A calibration dialog opened afterwards must show the learnt delay; the two dialogs share
        // it only through m_pZant.
        CCalibrateDlg cal(m_pZant);
        cal.OnInitDialog();
        EXPECT_EQ(cal.m_pCableList->item(2)->text().toStdString(),
                  "EOC for Ch2 " + COrvinEngineeringFmt(m_pZant->m_dCableDelay[1], "%1.3e").Format());
    }
    {
        CRelayTestDlg dlg(m_pZant);
        // Each button toggles one bit, counted from channel 1 as bit 0: the first and third give
        // 0x01 + 0x04 = 0x05, and a second click on the first leaves 0x04.
        dlg.m_pChannels[0]->click();
        dlg.m_pChannels[2]->click();
        EXPECT_EQ(m_pDevice->m_byRelays, 0x05);
        EXPECT_EQ(m_pDevice->m_byLeds, 0x05);
        dlg.m_pChannels[0]->click();
        EXPECT_EQ(m_pDevice->m_byRelays, 0x04);
        // Leaves channels 2 and 3 switched on as the dialog goes out of scope, so the zeros
        // checked after the block show that closing it releases relays and LEDs.
        dlg.m_pChannels[1]->click();
    }
    EXPECT_EQ(m_pDevice->m_byRelays, 0);
    EXPECT_EQ(m_pDevice->m_byLeds, 0);
}

TEST_F(ProceduresTest, RelayAndCableTestsAppendedToTheBoard)
{
    for (int i = 0; i < 10; ++i)
        Doc().AddTest(CouponTest("t" + std::to_string(i)));
    // Everything is selected so that the append can be seen to clear the old selection.
    Doc().SelectAllTests(TRUE);
    // Refused access, or No: the board is unchanged.
    EXPECT_FALSE(CProcedureCommands::RelayAndCableTest(m_pZant, Access(false), Doc()));
    EXPECT_EQ(m_nAccessAsked, 2);
    m_prompt.m_answers = {IDNO};
    EXPECT_FALSE(CProcedureCommands::RelayAndCableTest(m_pZant, Access(true), Doc()));
    EXPECT_EQ(Doc().GetTestCount(), 10);

    // Set before the command runs, because the appended test for Ch2 is checked against a probe
    // length that goes with this 16 ns delay.
    m_pZant->m_dCableDelay[1] = 16e-9;
    CAppSettings::SetDWORD("OrvinInHouseCalEnabled", 1);
    m_prompt.m_answers = {IDYES};
    // Earlier hints are dropped so that the count below covers this command alone.
    m_recorder.m_hints.clear();
    ASSERT_TRUE(CProcedureCommands::RelayAndCableTest(m_pZant, Access(true), Doc()));
    ASSERT_EQ(Doc().GetTestCount(), 14);
    EXPECT_FALSE(Doc().GetTest(0).m_bSelected);
    const char* names[4] = {"Ch1", "Ch2", "Ch3", "Ch4"};
    for (int i = 0; i < 4; ++i)
    {
        const CTestSetup& t = Doc().GetTest(10 + i);
        EXPECT_EQ(t.m_strDescription, names[i]);
        // The channel setup is a bit mask with one bit per channel: Ch1 is 1, Ch3 is 4.
        EXPECT_EQ(t.m_nChannelSetup, 1 << i);
        EXPECT_FALSE(t.m_bSelected);
        EXPECT_EQ(t.m_dTolMinus, 3.0);
        EXPECT_EQ(t.m_nHorizontalUnits, 4);
        EXPECT_EQ(t.m_dWindowWidth, 18.0);
        EXPECT_EQ(CTestSetup::GetVerticalScaleOhmsPerDiv(t.m_nVerticalScale), 5);
    }
    EXPECT_NEAR(Doc().GetTest(11).m_dProbeLength, -12.25, 1e-9);
    // One hint for the whole append, not one for each of the four tests.
    EXPECT_EQ(m_recorder.Count(4), 1);
    EXPECT_TRUE(Doc().IsModified());

    // Without the in-house setting the tolerance is 6 %; an absent instrument adds nothing.
    CAppSettings::SetDWORD("OrvinInHouseCalEnabled", 0);
    m_prompt.m_answers = {IDYES};
    CProcedureCommands::RelayAndCableTest(m_pZant, Access(true), Doc());
    // Index 14 is the first test of the second append: ten originals plus the four added before.
    EXPECT_EQ(Doc().GetTest(14).m_dTolPlus, 6.0);
    m_pDevice->SetFault(CEmulatedInstrument::kUnplugged);
    // The status held from before the fault is dropped, so the command cannot go by an instrument
    // that was still plugged in.
    m_pZant->m_HardwareStatus.Reset();
    m_prompt.m_answers = {IDYES};
    m_prompt.m_messages.clear();
    EXPECT_FALSE(CProcedureCommands::RelayAndCableTest(m_pZant, Access(true), Doc()));
    EXPECT_EQ(m_prompt.m_messages.back(), LoadStr(IDS_CAL_ZANT_NOT_CONNECTED));
    // Ten originals and two appends of four make 18; the failed call added nothing.
    EXPECT_EQ(Doc().GetTestCount(), 18);
}

TEST_F(ProceduresTest, ProbeVerificationWarmUpExpiryAndImages)
{
    // Lines longer than the region: 120 ohms on Ch1, 100 ohms on Ch2.
    Model().SetLine(1, CLineModel::Coupon(120.0, 20e-9, CLineModel::endOpen));
    Model().SetLine(2, CLineModel::Coupon(100.0, 20e-9, CLineModel::endOpen));
    CProbeVerifyDlg dlg(m_pZant);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Probe Verification - Orvin KV400");
    // Stops the test if the count differs, because topLevelItem returns null for a row that does
    // not exist and the lines below dereference it.
    ASSERT_EQ(dlg.m_pList->topLevelItemCount(), 10);
    EXPECT_EQ(dlg.m_pList->topLevelItem(0)->text(0), "Ch1 Single Ended");
    EXPECT_EQ(dlg.m_pList->topLevelItem(4)->text(0), "Ch12 Differential");
    EXPECT_EQ(dlg.m_pList->topLevelItem(9)->text(0), "Ch4 Groundless Differential");
    EXPECT_EQ(dlg.m_pList->topLevelItem(9)->text(1), "Groundless Differential");
    EXPECT_EQ(dlg.m_arrTests[5].m_dNominalZ, 240.0);
    EXPECT_EQ(dlg.m_arrTests[6].m_dTolPlus, 5.5);

    // No selection: nothing.
    dlg.OnTest();
    EXPECT_FALSE(dlg.m_arrTests[0].m_Result.m_bHasResult);

    // Warm-up of 7 minutes 40 seconds left: its message, nothing measured.
    m_pDevice->m_Status.m_dwSecondsCounter = CZantUSB::kWarmUp - 460;
    m_pZant->GetHardwareStatus(TRUE);
    // The row stays selected, so the OnTest after the warm-up has ended measures this same test
    // without another selection.
    dlg.m_pList->topLevelItem(0)->setSelected(true);
    dlg.OnTest();
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0],
              "Required hardware warmup time not complete 7 minutes remain\n\nplease try again later !");
    EXPECT_FALSE(dlg.m_arrTests[0].m_Result.m_bHasResult);
    m_pDevice->m_Status.m_dwSecondsCounter = CZantUSB::kWarmUp + 10;
    m_pZant->GetHardwareStatus(TRUE);

    dlg.OnTest();
    EXPECT_EQ(dlg.m_arrTests[0].m_Result.m_nStatus, StatusPass);
    EXPECT_EQ(dlg.GetItemImage(0), 1);
    // Row 0 is deselected so that the double click concerns row 1 alone; the image of row 0 must
    // still show its pass afterwards.
    dlg.m_pList->clearSelection();
    QTreeWidgetItem* second = dlg.m_pList->topLevelItem(1);
    second->setSelected(true);
    // Emitting the signal runs the connected slot but does not select the row as a mouse would,
    // which is why the row was selected first.
    emit dlg.m_pList->itemDoubleClicked(second, 0);
    EXPECT_EQ(dlg.m_arrTests[1].m_Result.m_nStatus, StatusFail);
    // The images follow the status: 0 without a result, 1 for pass, 2 for fail.
    EXPECT_EQ(dlg.GetItemImage(1), 2);
    EXPECT_EQ(dlg.GetItemImage(0), 1);
    EXPECT_EQ(dlg.GetItemImage(2), 0);

    // An expired calibration blocks every measurement.
    m_pZant->SetDeferredCalStart(static_cast<CZantUSB::Time>(std::time(nullptr)) - 400 * 86400, TRUE);
    m_prompt.m_messages.clear();
    // Row 1 is still selected and holds its failure from above. Clearing that makes the last check
    // show that nothing new was measured.
    dlg.m_arrTests[1].m_Result.Clear();
    dlg.OnTest();
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "Hardware Calibration out of date - Please contact Orvin and arrange Calibration !");
    EXPECT_FALSE(dlg.m_arrTests[1].m_Result.m_bHasResult);
}

TEST_F(ProceduresTest, ProbeVerificationAppendsWithThePasswordAndRestartsTheCountdown)
{
    for (int i = 0; i < 5; ++i)
        Doc().AddTest(CouponTest("t" + std::to_string(i)));
    int restarts = 0;
    auto restart = [&] { ++restarts; };
    // The dialog answered with the append box checked and the first test measured.
    auto answer = [](QDialog& d)
    {
        // Runs while the command has the dialog open. A dialog of another type makes the reference
        // cast throw.
        auto& pv = dynamic_cast<CProbeVerifyDlg&>(d);
        pv.m_pList->topLevelItem(0)->setSelected(true);
        pv.OnTest();
        pv.m_pAppend->click();
        return false; // closed with the close box
    };
    m_dialogs.Then(answer);
    CProcedureCommands::ProbeVerification(m_pZant, Access(false), Doc(), nullptr, nullptr, nullptr, restart);
    EXPECT_EQ(Doc().GetTestCount(), 5);
    // Refused access keeps the tests off the board, yet the countdown restarts, since the
    // verification itself has run.
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(m_nAccessAsked, 2);

    // The station's own prompt takes the dialog's messages while a remote one is installed.
    CScriptedPrompt station;
    // A scripted prompt installs itself when built, so remote, built last, is the current one when
    // the command starts.
    CScriptedPrompt remote;
    m_dialogs.Then(answer);
    m_recorder.m_hints.clear();
    // With 120 seconds of warm-up left, the dialog's OnTest measures nothing and shows its
    // message, which gives the station prompt something to receive.
    m_pDevice->m_Status.m_dwSecondsCounter = CZantUSB::kWarmUp - 120;
    m_pZant->GetHardwareStatus(TRUE);
    CProcedureCommands::ProbeVerification(m_pZant, Access(true), Doc(), nullptr, nullptr, &station, restart);
    // The station prompt is in charge only during the command; afterwards the remote one must be
    // current again.
    EXPECT_EQ(&CPrompt::Get(), &remote);
    EXPECT_EQ(station.m_messages.size(), 1u); // the warm-up message
    EXPECT_TRUE(remote.m_messages.empty());
    // All ten verification tests are appended, 5 + 10 = 15, although only one was selected and the
    // warm-up kept it from being measured.
    ASSERT_EQ(Doc().GetTestCount(), 15);
    EXPECT_EQ(Doc().GetTest(5).m_strDescription, "Ch1 Single Ended");
    EXPECT_EQ(Doc().GetTest(14).m_strDescription, "Ch4 Groundless Differential");
    EXPECT_FALSE(Doc().GetTest(0).m_bSelected);
    EXPECT_EQ(m_recorder.Count(4), 1);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(restarts, 2);
}

TEST_F(ProceduresTest, ProbeVerificationPolicyInEachMode)
{
    struct Case
    {
        int mode, secondsLeft;
        BOOL due;
        bool expected;
    };
    // Mode 0 is not due even with no time left and the flag set. Mode 1 follows the flag and
    // ignores the seconds: 100 left with TRUE is due. Mode 2 follows the seconds and ignores the
    // flag: 1 left is not due, 0 and -5 are.
    const Case cases[] = {{0, 0, TRUE, false}, {1, 0, FALSE, false}, {1, 100, TRUE, true},
                          {2, 1, TRUE, false}, {2, 0, FALSE, true},  {2, -5, FALSE, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CProcedureCommands::IsProbeVerificationDue(c.mode, c.secondsLeft, c.due), c.expected)
            << c.mode << " " << c.secondsLeft << " " << c.due;
}

// Calibrate asks for the administrator and an instrument that answers; the dialog runs and
// the caller's refresh follows its close.
TEST_F(ProceduresTest, CalibrateCommand)
{
    int after = 0;
    EXPECT_FALSE(CProcedureCommands::Calibrate(m_pZant, Access(false), nullptr, nullptr, [&] { ++after; }));
    // Refused access must end the command before the dialog is built.
    EXPECT_TRUE(m_dialogs.m_shown.empty());
    EXPECT_TRUE(CProcedureCommands::Calibrate(m_pZant, Access(true), nullptr, nullptr, [&] { ++after; }));
    ASSERT_EQ(m_dialogs.m_shown.size(), 1u);
    EXPECT_EQ(m_dialogs.m_shown[0], "CCalibrateDlg");
    EXPECT_EQ(after, 1);
    m_pDevice->SetFault(CEmulatedInstrument::kUnplugged);
    // Closing the connection as well makes the command meet the unplugged instrument instead of
    // using the connection opened earlier.
    m_pZant->Close();
    EXPECT_FALSE(CProcedureCommands::Calibrate(m_pZant, Access(true), nullptr, nullptr, [&] { ++after; }));
    EXPECT_EQ(m_prompt.m_messages.back(), LoadStr(IDS_CAL_NOT_AVAILABLE));
    // The refresh belongs to a dialog that has run, so the failed call leaves the count at 1.
    EXPECT_EQ(after, 1);
}
