// The road of one test on the emulated instrument: the Test command and its readiness
// check, the measurement, evaluation and storage, the signals, the unbalance warning, what
// follows a test (chain, advance, stop), the minimum durations, demonstration mode and
// unattended testing.
#include "TestLoopFixture.h"

#include "app/AppSettings.h"
#include "app/dialogs/UnattendedTestPeriodDlg.h"
#include "app/document/WaveformFile.h"
#include "app/procedures/ProbeVerifyDlg.h"
#include "app/views/WaveformView.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"

#include <QCheckBox>
#include <QLineEdit>

#include <chrono>

using namespace zant::test;

namespace
{

// Exercises the frame's test loop at two depths. Test() carries a run and whatever it chains to
// through to the end, while OnBoardTest() followed by single OnIdle() calls halts between steps so
// that the pending action can be read. A request sets the busy flag and a pending run; the run
// leaves its result in the document and the next pending action in the application. Outcomes are
// read from the document and from the recorders for prompts, dialogs, sounds and view hints.
// Looped cases share one application, so state left by one case has to be reset before the next.
class TestLoopTest : public TestLoopFixture
{
protected:
    // A test that fails on the 50-ohm coupon.
    static CTestSetup FailingTest(const std::string& description)
    {
        CTestSetup t = CouponTest(description);
        // The coupon reads about 50 ohms, so a nominal 25 ohms higher puts the mean outside the
        // limits while the measurement itself still succeeds.
        t.m_dNominalZ = 75.0;
        return t;
    }

    // A waveform file holding the measurement of test on the coupon.
    std::string SaveMeasurement(CTestSetup test, const std::string& name)
    {
        // Measures directly on the instrument, past the test loop, so no pending action or busy
        // flag is involved. The instrument must be answering at this moment. The test comes in by
        // value, so storing the waveform does not touch the caller's copy.
        CWaveform wf;
        EXPECT_TRUE(m_pZant->MeasureTest(test, wf));
        test.SetMeasuredWaveform(wf);
        return WriteWaveformFile(name, test);
    }
};

} // namespace

TEST_F(TestLoopTest, OneTestIsMeasuredEvaluatedAndStoredWithItsGroupSpread)
{
    // The vector replaces the document's groups as a whole, so it has the full group count. Only
    // entry 1, the one both tests name as their spread index, gets a limit.
    std::vector<CZSpread> groups(CZant32Doc::kGroupCount);
    groups[1].m_dSpreadLimit = 0.5;
    Doc().m_Groups = groups;
    CTestSetup a = CouponTest("Line A");
    a.m_nGroupSpreadIndex = 1;
    CTestSetup b = CouponTest("Line B");
    b.m_nChannelSetup = 2;
    b.m_nGroupSpreadIndex = 1;
    AddTests({a, b});
    // A limit above 1 matters for the last check: had the ring not been emptied for the second
    // test, the count there would be 2 and not 1.
    Doc().SetOverlayWaveformLimit(5);
    m_app.m_bBeepOnPass = TRUE;

    // The command only books the run and marks the loop busy. The measurement happens in
    // RunPending().
    Frame().OnBoardTest();
    EXPECT_EQ(m_app.m_nPendingAction, PendingRunTest);
    EXPECT_TRUE(Frame().TestLoop().m_bTestBusy);
    RunPending();

    // This reference stays in use after the second run, where it has to show the spread written
    // into the first test. No test may be added in between, since that could move the list's
    // elements.
    const CTestSetup& t = Doc().GetTest(0);
    EXPECT_EQ(t.m_Result.GetStatus(), StatusPass);
    EXPECT_NEAR(t.m_Result.m_dMean, 50.0, 0.5);
    EXPECT_TRUE(t.m_wfMeasured.m_bValid);
    EXPECT_EQ(Doc().GetOverlayWaveformCount(), 1);
    // The overlay ring belongs to one test at a time, known by its id.
    EXPECT_EQ(Doc().m_nOverlayTestId, t.m_nTestID);
    ASSERT_EQ(Doc().m_BoardLines.size(), 1u);
    EXPECT_EQ(Doc().m_BoardLines[0].m_nBoardID, 0);
    EXPECT_NE(Doc().m_BoardLines[0].m_strText.find("|Line A|"), std::string::npos);
    EXPECT_EQ(m_recorder.m_nLastHint, HintCurrentTest);
    // The signal is given exactly once for the run: 1200 is the pitch and 350 the length in
    // milliseconds.
    EXPECT_EQ(m_sounds.m_calls, std::vector<std::string>{"beep 1200 350"});
    EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
    EXPECT_EQ(m_app.m_nPendingAction, PendingNone);
    // The instrument was told the pass: register group 0 leaves the relays off.
    EXPECT_EQ(m_pDevice->m_byRelays, 0);

    // The second of the group: the spread of the two means against the group's limit.
    Doc().SelectTest(1);
    Test();
    // The spread is the distance between the two means. The run of the second test writes it into
    // both results, so the first one changes without being measured again.
    const double spread = std::abs(Doc().GetTest(1).m_Result.m_dMean - t.m_Result.m_dMean);
    EXPECT_DOUBLE_EQ(t.m_Result.m_dSpread, spread);
    EXPECT_DOUBLE_EQ(Doc().GetTest(1).m_Result.m_dSpread, spread);
    EXPECT_EQ(t.m_Result.m_nSpreadStatus, StatusPass);
    EXPECT_EQ(Doc().m_BoardLines.size(), 2u);
    // Another test's measurement empties the overlay ring first.
    EXPECT_EQ(Doc().GetOverlayWaveformCount(), 1);
}

TEST_F(TestLoopTest, ATestThatCannotStartIsRefusedAtOnce)
{
    AddTests({CouponTest("A")});
    // Busy: refused without a message.
    Frame().TestLoop().m_bTestBusy = TRUE;
    // The flag was set by hand with nothing pending, so it alone causes the refusal.
    Frame().OnBoardTest();
    EXPECT_EQ(m_app.m_nPendingAction, PendingNone);
    EXPECT_TRUE(m_prompt.m_messages.empty());
    Frame().TestLoop().m_bTestBusy = FALSE;

    // No instrument answering: message 545 and nothing pending.
    m_pDevice->SetFault(CEmulatedInstrument::kUnplugged);
    m_pZant->IsAlive(TRUE);
    Frame().OnBoardTest();
    EXPECT_EQ(m_app.m_nPendingAction, PendingNone);
    EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], LoadStr(545));
    EXPECT_EQ(m_prompt.m_types[0], static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
    // Asked with TRUE, the check refuses without another message, so the count stays at 1.
    EXPECT_FALSE(Frame().CanStartTest(TRUE));
    EXPECT_EQ(m_prompt.m_messages.size(), 1u);

    // Demonstration mode needs no instrument.
    m_app.m_bDemonstrationMode = TRUE;
    // The instrument is still unplugged here, so only the demonstration flag can make the check
    // agree.
    EXPECT_TRUE(Frame().CanStartTest(FALSE));
    m_app.m_bDemonstrationMode = FALSE;

    // The option model's object on the standard model's hardware: refused; matching: agreed.
    UseInstrument(false, true);
    EXPECT_FALSE(Frame().CanStartTest(TRUE));
    UseInstrument(true, true);
    EXPECT_TRUE(Frame().CanStartTest(TRUE));
    UseInstrument(false, false);
    EXPECT_TRUE(Frame().CanStartTest(TRUE));

    // Without a current test the command and the run-test message do nothing.
    Doc().m_nCurrentTest = -1;
    // An index of -1 stands for no current test. The same message books a run as soon as a test is
    // selected again below.
    Frame().OnRunTestMessage();
    EXPECT_EQ(m_app.m_nPendingAction, PendingNone);
    Doc().SelectTest(0);
    Frame().OnRunTestMessage();
    EXPECT_EQ(m_app.m_nPendingAction, PendingRunTest);
}

TEST_F(TestLoopTest, TheTestCommandIsEnabledOnlyWithACurrentTestAndNoneBusy)
{
    QAction* test = Frame().GetCommand(32831);
    ASSERT_NE(test, nullptr);
    // The command's state is refreshed by UpdateIdleState before each look at it.
    Frame().UpdateIdleState();
    EXPECT_FALSE(test->isEnabled());
    AddTests({CouponTest("A")});
    Frame().UpdateIdleState();
    EXPECT_TRUE(test->isEnabled());
    Frame().TestLoop().m_bTestBusy = TRUE;
    Frame().UpdateIdleState();
    EXPECT_FALSE(test->isEnabled());
}

TEST_F(TestLoopTest, WhatFollowsATestByAutoRunAndAutoAdvance)
{
    struct Case
    {
        const char* name;
        bool bAutorun;
        bool bFail;
        int nAdvance;
        int nCurrent; // the test that is run, of three
        int nPending; // after the test
    };
    // The advance mode is 0 for off, 1 for on pass and 2 for after a test. Auto-run comes before
    // it: the third row fails under mode 1, which alone would stay, and still chains. On the last
    // of the three tests, auto-run has nothing left to chain to and only advances.
    const Case cases[] = {
        {"auto-run chains the next test", true, false, 0, 0, PendingAdvanceAndRun},
        {"auto-run of the last test only advances", true, false, 2, 2, PendingAdvance},
        {"auto-run does not ask the advance mode", true, true, 1, 1, PendingAdvanceAndRun},
        {"off stays", false, false, 0, 0, PendingNone},
        {"on pass after a pass", false, false, 1, 0, PendingAdvance},
        {"on pass after a fail stays", false, true, 1, 0, PendingNone},
        {"after test after a fail", false, true, 2, 0, PendingAdvance},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Doc().m_Tests.clear();
        for (int i = 0; i < 3; ++i)
        {
            CTestSetup t = c.bFail ? FailingTest("T") : CouponTest("T");
            t.m_bAutorunNextTest = c.bAutorun ? TRUE : FALSE;
            Doc().AddTest(t);
        }
        Doc().SelectTest(c.nCurrent);
        Frame().TestLoop().m_nAutoAdvance = c.nAdvance;
        Frame().OnBoardTest();
        // A single idle call carries out the run and leaves what follows still pending. Test()
        // would go on through the chain and hide it.
        m_app.OnIdle();
        EXPECT_EQ(Doc().GetTest(c.nCurrent).m_Result.GetStatus(), c.bFail ? StatusFail : StatusPass);
        EXPECT_EQ(m_app.m_nPendingAction, c.nPending);
        EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
        // The chain: advance, then run again with busy set.
        if (c.nPending == PendingAdvanceAndRun)
        {
            // The second idle call does the advance only and books the next run. Busy stays set
            // between the two tests, so no other command can get in.
            m_app.OnIdle();
            EXPECT_EQ(Doc().m_nCurrentTest, c.nCurrent + 1);
            EXPECT_EQ(m_app.m_nPendingAction, PendingRunTest);
            EXPECT_TRUE(Frame().TestLoop().m_bTestBusy);
        }
        else if (c.nPending == PendingAdvance)
        {
            m_app.OnIdle();
            // From the last test, index 2, the advance wraps to 0. In the other rows it goes one
            // further, and nothing is booked after it.
            EXPECT_EQ(Doc().m_nCurrentTest, c.nCurrent == 2 ? 0 : c.nCurrent + 1);
            EXPECT_EQ(m_app.m_nPendingAction, PendingNone);
            EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
        }
        // A chaining case ends with a run booked and busy set. Left like that, the next case's
        // OnBoardTest() would be refused.
        m_app.SetPendingAction(PendingNone);
        Frame().TestLoop().m_bTestBusy = FALSE;
    }
}

TEST_F(TestLoopTest, ABoardOfAutoRunTestsRunsToItsEndAndIsCleared)
{
    std::vector<CTestSetup> tests;
    for (const char* name : {"One", "Two", "Three"})
    {
        tests.push_back(CouponTest(name));
        // The last test has auto-run too, so the chain arrives at the end of the board by itself
        // instead of stopping at a test without it.
        tests.back().m_bAutorunNextTest = TRUE;
    }
    AddTests(tests);
    m_app.m_bBeepOnPass = TRUE;
    Test();
    // The results are already cleared when Test() returns, so the three tones are the evidence
    // that all three tests ran and passed.
    EXPECT_EQ(m_sounds.m_calls.size(), 3u);
    // Without autolog the end of the board clears it, hint 16 without a hint object.
    EXPECT_EQ(Doc().m_nCurrentTest, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Doc().GetTest(i).m_Result.GetStatus(), StatusUntested);
    EXPECT_TRUE(Doc().m_BoardLines.empty());
    ASSERT_FALSE(m_recorder.m_hints.empty());
    // Only the last hint is looked at, because the runs before the clearing send hints of their
    // own.
    EXPECT_EQ(m_recorder.m_hints.back().nHint, HintDatalog);
    EXPECT_FALSE(m_recorder.m_hints.back().bDatalogHint);
    EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
}

TEST_F(TestLoopTest, MinimumDurationsByModelAndType)
{
    const std::string standard = LoadStr(806), vu2 = LoadStr(807);
    EXPECT_EQ(CMainFrame::GetMinimumTestDurationMs(vu2, TypeSingleEnded), 300);
    EXPECT_EQ(CMainFrame::GetMinimumTestDurationMs(vu2, TypeDifferential), 800);
    EXPECT_EQ(CMainFrame::GetMinimumTestDurationMs(vu2, TypeGroundlessDifferential), 0);
    EXPECT_EQ(CMainFrame::GetMinimumTestDurationMs(standard, TypeSingleEnded), 500);
    EXPECT_EQ(CMainFrame::GetMinimumTestDurationMs(standard, TypeDifferential), 1200);
    EXPECT_EQ(CMainFrame::GetMinimumTestDurationMs(standard, TypeGroundlessDifferential), 0);
    // The name is compared exactly.
    EXPECT_EQ(CMainFrame::GetMinimumTestDurationMs("vidoz9i vu2", TypeSingleEnded), 500);

    // A real measurement is held until its minimum has passed.
    CMainFrame::SetMinimumDurationsHeld(true);
    AddTests({CouponTest("A")});
    for (bool bVu2 : {false, true})
    {
        UseInstrument(bVu2, bVu2);
        const auto start = std::chrono::steady_clock::now();
        // ExecuteTest() is called directly and returns only when the hold is over, so the time
        // around it covers one whole measurement.
        ASSERT_TRUE(Frame().ExecuteTest());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // Only a lower bound is checked, since a busy machine can make the run longer. The
        // single-ended coupon test has to last 300 ms on the one model and 500 ms on the other.
        EXPECT_GE(ms, bVu2 ? 300 : 500);
    }
}

TEST_F(TestLoopTest, SignalsOfPassAndFail)
{
    struct Case
    {
        bool bFail;
        BOOL bBeepPass, bBeepFail;
        const char* passFile;
        const char* failFile;
        std::vector<std::string> calls;
    };
    // This string has to outlive the table, which keeps only a pointer to its characters.
    const std::string missing = m_dir.File("missing.wav");
    // Each outcome looks at its own switch: in the third row a pass stays silent although the
    // failure signal is on, and in the fourth a failure stays silent although the pass signal is
    // on.
    const Case cases[] = {
        {false, TRUE, TRUE, "", "", {"beep 1200 350"}},
        {true, TRUE, TRUE, "", "", {"beep 450 350"}},
        {false, FALSE, TRUE, "", "", {}},
        {true, TRUE, FALSE, "", "", {}},
        // A named file is played even when it is missing (the default sound then); no tone.
        {false, TRUE, FALSE, missing.c_str(), "", {"file " + missing}},
        {true, FALSE, TRUE, "", "fail.wav", {"file fail.wav"}},
    };
    for (const Case& c : cases)
    {
        Doc().m_Tests.clear();
        AddTests({c.bFail ? FailingTest("T") : CouponTest("T")});
        m_app.m_bBeepOnPass = c.bBeepPass;
        m_app.m_bBeepOnFail = c.bBeepFail;
        m_app.m_strBeepPassWavFile = c.passFile;
        m_app.m_strBeepFailWavFile = c.failFile;
        // The calls pile up over the cases, so they are emptied before each run to leave only its
        // own.
        m_sounds.m_calls.clear();
        Test();
        EXPECT_EQ(m_sounds.m_calls, c.calls);
    }
}

TEST_F(TestLoopTest, TheToneIsASineOfItsPitchAndLength)
{
    const std::string pcm = CSoundPlayer::MakeTone(1200, 350);
    // The samples are 16 bits wide on one channel, hence the factor 2 for the bytes. The text
    // holds bare samples without a header.
    ASSERT_EQ(pcm.size(), static_cast<std::size_t>(CSoundPlayer::kSampleRate * 350 / 1000 * 2));
    // Zero crossings upward over the tone give its pitch.
    int crossings = 0;
    // Puts a signed sample together from its two bytes, low byte first. The casts to unsigned char
    // keep a low byte of 0x80 or more from being sign-extended into the high one.
    auto sample = [&](std::size_t i)
    {
        return static_cast<std::int16_t>(static_cast<unsigned char>(pcm[2 * i]) |
                                         (static_cast<unsigned char>(pcm[2 * i + 1]) << 8));
    };
    // A crossing counts only when the sample before it is negative, so the rise out of the very
    // first sample, which is 0, is left out.
    for (std::size_t i = 1; i < pcm.size() / 2; ++i)
        crossings += sample(i - 1) < 0 && sample(i) >= 0 ? 1 : 0;
    // 1200 periods a second over 0.35 s make 420. The tolerance of 2 takes in the uncounted start
    // and rounding at the end.
    EXPECT_NEAR(crossings, 1200 * 0.35, 2);
    // Starting at zero, the tone sets in without a jump.
    EXPECT_EQ(sample(0), 0);
}

TEST_F(TestLoopTest, AFailedMeasurementIsSaidAndKeepsThePreviousResult)
{
    CTestSetup t = CouponTest("A");
    t.m_bAutorunNextTest = TRUE;
    AddTests({t, CouponTest("B")});
    // This first run, with the instrument answering, gives test A the result that the failing run
    // must leave alone.
    Test();
    Doc().SelectTest(0);
    const double mean = Doc().GetTest(0).m_Result.m_dMean;
    m_sounds.m_calls.clear();
    // Both signals are switched on, so silence afterwards shows that the failed measurement
    // counted neither as a pass nor as a failure.
    m_app.m_bBeepOnPass = m_app.m_bBeepOnFail = TRUE;
    m_pDevice->SetFault(CEmulatedInstrument::kNoReply);
    // Test A has auto-run and the mode now advances after a test. The current test staying at 0
    // therefore shows that a failed measurement triggers neither of them.
    Frame().TestLoop().m_nAutoAdvance = 2;
    Test();
    ASSERT_FALSE(m_prompt.m_messages.empty());
    EXPECT_EQ(m_prompt.m_messages.back(), LoadStr(517));
    EXPECT_EQ(Doc().GetTest(0).m_Result.GetStatus(), StatusPass);
    // The means are compared exactly, because the stored value must be the old one and not a new
    // reading close to it.
    EXPECT_EQ(Doc().GetTest(0).m_Result.m_dMean, mean);
    EXPECT_TRUE(m_sounds.m_calls.empty());
    EXPECT_EQ(Doc().m_nCurrentTest, 0);
    EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
}

TEST_F(TestLoopTest, UnbalanceWarningAboveItsLimitOnly)
{
    m_app.m_bDemonstrationMode = TRUE;
    const std::string file = WriteFlatWaveformFile("pair.zvf", 50.0, 55.0, 100.0);
    CTestSetup probe = CouponTest("pair", TypeDifferential);
    probe.m_bDiffUnbalanceEnable = TRUE;
    // A limit far above anything this file gives, so the evaluation below is not disturbed by it.
    // The cases then set their limits from the unbalance it finds.
    probe.m_dDifferentialUnbalance = 1000.0;
    probe.m_dNominalZ = 55.0; // the pair's display trace of this file reads 55.6 ohms
    {
        // The unbalance of this file as the evaluation gives it.
        CWaveform wf;
        ASSERT_TRUE(CWaveformFile::LoadDemonstrationWaveform(file, TypeDifferential, wf));
        probe.SetMeasuredWaveform(wf);
    }
    const double unbalance = probe.m_Result.m_dUnbalance;
    // Keeps the limits in the table, one of them 0.01 lower, well above zero. The pass checked
    // next rules out a failed test as the cause of what follows.
    ASSERT_GT(unbalance, 1.0);
    ASSERT_EQ(probe.m_Result.GetStatus(), StatusPass);

    struct Case
    {
        double limit;
        int answer; // 0: no question expected
        int pendingAfter;
        BOOL bShowSources;
    };
    // A limit equal to the unbalance asks nothing; the value has to be above it, as it is by 0.01
    // in the other rows. Yes shows the source traces and holds back the advance, while No lets the
    // advance go ahead.
    const Case cases[] = {
        {unbalance, 0, PendingAdvance, FALSE},
        {unbalance - 0.01, IDYES, PendingNone, TRUE},
        {unbalance - 0.01, IDNO, PendingAdvance, FALSE},
    };
    for (const Case& c : cases)
    {
        Doc().m_Tests.clear();
        CTestSetup t = probe;
        // The copied probe still carries its result from the evaluation above. It is cleared so
        // that the warning can come only from this run.
        t.m_Result.Clear();
        t.m_dDifferentialUnbalance = c.limit;
        AddTests({t, CouponTest("next")});
        Frame().TestLoop().m_nAutoAdvance = 2;
        // The view starts in the opposite of the state expected after a question, so the check
        // cannot pass on a setting left from before.
        Frame().m_pWaveformView->SetShowDifferential(!c.bShowSources);
        m_prompt.m_messages.clear();
        m_prompt.m_files = {file};
        if (c.answer)
            m_prompt.m_answers = {c.answer};
        Frame().OnBoardTest();
        // One idle call only, so that the advance stays pending and can be compared.
        m_app.OnIdle();
        EXPECT_EQ(m_app.m_nPendingAction, c.pendingAfter);
        if (c.answer)
        {
            ASSERT_EQ(m_prompt.m_messages.size(), 1u);
            EXPECT_EQ(m_prompt.m_messages[0].rfind("Differential Test Unbalance Warning", 0), 0u);
            // The message gives the limit as a percentage with two decimals.
            EXPECT_NE(m_prompt.m_messages[0].find(zant::Format("Warning Limit \t%1.2f%%", c.limit)), std::string::npos);
            EXPECT_EQ(Frame().m_pWaveformView->IsShowDifferential(), c.bShowSources);
        }
        else
            EXPECT_TRUE(m_prompt.m_messages.empty());
        m_app.SetPendingAction(PendingNone);
    }
}

TEST_F(TestLoopTest, EnvelopeTestAsksForAReferenceUntilOneIsTaken)
{
    CTestSetup t = CouponTest("env");
    t.m_nTestMethod = MethodEnvelope;
    AddTests({t});
    // Declining stores nothing and leaves the document unmodified, so the next run has to ask
    // again.
    m_prompt.m_answers = {IDNO};
    Test();
    EXPECT_EQ(m_prompt.m_messages, std::vector<std::string>{LoadStr(589)});
    EXPECT_FALSE(Doc().GetTest(0).m_wfReference.m_bValid);
    EXPECT_FALSE(Doc().IsModified());
    m_prompt.m_answers = {IDYES};
    Test();
    EXPECT_EQ(m_prompt.m_messages.size(), 2u);
    EXPECT_TRUE(Doc().GetTest(0).m_wfReference.m_bValid);
    EXPECT_TRUE(Doc().IsModified());
    // No answer is queued for this run. The reference is held by now, and the message count stays
    // at the 2 of the earlier runs.
    Test();
    EXPECT_EQ(m_prompt.m_messages.size(), 2u);
}

TEST_F(TestLoopTest, ADueProbeVerificationTakesThePlaceOfTheTest)
{
    // In minutes; mode 2 reloads its countdown from it, and 5 minutes come back as 300 seconds.
    CAppSettings::SetDWORD("ProbeLogMinutes", 5);
    struct Case
    {
        int mode, secondsLeft;
        BOOL bDue;
        bool bVerify;
        bool bAppend; // the append box checked in the dialog
    };
    // Mode 0 does not verify even when the flag is set. Mode 1 goes by the flag and ignores the
    // countdown, as 100 seconds left show. Mode 2 goes by the countdown and ignores the flag: 1
    // second left runs the test, while 0 or less verifies.
    const Case cases[] = {
        {0, 0, TRUE, false, false}, {1, 0, FALSE, false, false}, {1, 100, TRUE, true, true},
        {2, 1, TRUE, false, false}, {2, 0, FALSE, true, false},  {2, -5, TRUE, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.secondsLeft << " " << c.bDue);
        Doc().m_Tests.clear();
        AddTests({CouponTest("A")});
        CAppSettings::SetDWORD("ProbeLogMode", static_cast<DWORD>(c.mode));
        m_app.m_nProbeLogMode = c.mode;
        m_app.m_nProbeLogSecondsLeft = c.secondsLeft;
        m_app.m_bProbeVerifyDue = c.bDue;
        m_dialogs.m_shown.clear();
        m_dialogs.Then(
            [&c](QDialog& dlg)
            {
                if (c.bAppend)
                    dynamic_cast<CProbeVerifyDlg&>(dlg).m_pAppend->click();
                return false; // the close box
            });
        Test();
        // Where no verification was due, the queued step was not used. It has to be dropped here
        // or it would answer a dialog of a later case.
        m_dialogs.Clear();
        EXPECT_EQ(m_dialogs.m_shown,
                  c.bVerify ? std::vector<std::string>{"CProbeVerifyDlg"} : std::vector<std::string>{});
        // The verification replaces the run, so the test has a result exactly when no dialog came
        // up.
        EXPECT_EQ(Doc().GetTest(0).m_Result.m_bHasResult != FALSE, !c.bVerify);
        // Appending adds ten tests to the one on the board. It takes effect with the click,
        // although the dialog is then closed without OK.
        EXPECT_EQ(Doc().GetTestCount(), c.bAppend ? 11 : 1);
        EXPECT_EQ(m_app.m_nPendingAction, PendingNone);
        EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
        // Appended or not, a verification reloads the countdown and clears the due flag.
        EXPECT_EQ(m_app.m_nProbeLogSecondsLeft, c.bVerify ? (c.mode == 2 ? 300 : 0) : c.secondsLeft);
        EXPECT_EQ(m_app.m_bProbeVerifyDue, c.bVerify ? FALSE : c.bDue);
    }
}

TEST_F(TestLoopTest, AChainOnABoardWithoutTestsStops)
{
    m_app.SetPendingAction(PendingAdvanceAndRun);
    Frame().TestLoop().m_bTestBusy = TRUE;
    // With no test to advance to, the chain has to release the busy flag itself. Left set, it
    // would keep the Test command refused.
    EXPECT_FALSE(m_app.OnIdle());
    EXPECT_EQ(m_app.m_nPendingAction, PendingNone);
    EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
}

TEST_F(TestLoopTest, DelayBeforeAutoAdvanceIsWaitedBeforeTheAdvance)
{
    AddTests({CouponTest("A"), CouponTest("B")});
    m_app.m_dDelayBeforeAutoAdvance = 0.25;
    // The advance is booked directly, without a run before it, so the time measured is that of the
    // delay alone. OnIdle() does not return until the wait is over.
    m_app.SetPendingAction(PendingAdvance);
    const auto start = std::chrono::steady_clock::now();
    m_app.OnIdle();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(Doc().m_nCurrentTest, 1);
}

TEST_F(TestLoopTest, DemonstrationModeTakesTheWaveformOfAFile)
{
    // Has to come before the instrument is unplugged below, as it takes a real measurement.
    const std::string single = SaveMeasurement(CouponTest("saved"), "single.zvf");
    m_app.m_bDemonstrationMode = TRUE;
    m_pDevice->SetFault(CEmulatedInstrument::kUnplugged);
    AddTests({CouponTest("A"), CouponTest("pair", TypeDifferential), CouponTest("gl", TypeGroundlessDifferential)});

    m_prompt.m_files = {single};
    Test();
    EXPECT_EQ(Doc().GetTest(0).m_Result.GetStatus(), StatusPass);
    ASSERT_FALSE(m_prompt.m_filters.empty());
    EXPECT_EQ(m_prompt.m_filters.back(), LoadStr(248));

    // Cancelled: nothing runs.
    Doc().SelectTest(1);
    // An empty name stands for a cancelled file picker.
    m_prompt.m_files = {""};
    Test();
    EXPECT_TRUE(Doc().GetTest(1).m_Result.IsUntested());
    EXPECT_TRUE(m_prompt.m_messages.empty());

    // A single trace for a differential test: message 800 and no run.
    m_prompt.m_files = {single};
    Test();
    EXPECT_TRUE(Doc().GetTest(1).m_Result.IsUntested());
    // The whole list is compared, which also shows that the cancelled pick before it left no
    // message.
    EXPECT_EQ(m_prompt.m_messages, std::vector<std::string>{LoadStr(800)});

    // Any waveform for a groundless differential test.
    Doc().SelectTest(2);
    m_prompt.m_files = {single};
    Test();
    EXPECT_FALSE(Doc().GetTest(2).m_Result.IsUntested());

    // A file that cannot be read: message 246.
    m_prompt.m_messages.clear();
    m_prompt.m_files = {m_dir.File("none.zvf")};
    Doc().SelectTest(1);
    Test();
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], zant::Format(LoadStr(246).c_str(), m_dir.File("none.zvf").c_str()));
    EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
}

TEST_F(TestLoopTest, ThePeriodDialogKeepsAtLeastItsMinimum)
{
    // Leading digits count and what follows them is dropped, so "4000x" gives 4000. Blanks around
    // the number do no harm. Text without a number, and values below the minimum such as 900, give
    // 1500.
    const struct
    {
        const char* text;
        int period;
    } cases[] = {{"abc", 1500}, {"900", 1500}, {" 2500 ", 2500}, {"", 1500}, {"1500", 1500}, {"4000x", 4000}};
    for (const auto& c : cases)
        EXPECT_EQ(CUnattendedTestPeriodDlg::ParsePeriod(c.text), c.period) << c.text;

    // Opening shows the stored value raised to the minimum; OK stores what was entered.
    CAppSettings::SetDWORD(CUnattendedTestPeriodDlg::kSettingName, 700);
    CUnattendedTestPeriodDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pPeriod->text().toStdString(), "1500");
    dlg.m_pPeriod->setText("abc");
    // The raised value is what gets stored, so an unusable entry cannot bring a short period back
    // at the next opening.
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nPeriodMs, 1500);
    EXPECT_EQ(CAppSettings::GetDWORD(CUnattendedTestPeriodDlg::kSettingName, 0), 1500u);
}

TEST_F(TestLoopTest, UnattendedTestingRunsAtThePeriod)
{
    AddTests({CouponTest("A"), CouponTest("B")});
    Frame().TestLoop().m_nAutoAdvance = 2;
    // Cancel: the mode is on, without its timer.
    Frame().OnUnattendedTest();
    EXPECT_TRUE(Frame().TestLoop().m_bUnattended);
    EXPECT_TRUE(Doc().m_bUnattended);
    EXPECT_FALSE(Frame().m_timerUnattended.isActive());
    // The same command switches the mode off again, and does so without opening the dialog.
    Frame().OnUnattendedTest();
    EXPECT_FALSE(Frame().TestLoop().m_bUnattended);
    EXPECT_FALSE(Doc().m_bUnattended);

    m_dialogs.Then(
        [](QDialog& dlg)
        {
            static_cast<CUnattendedTestPeriodDlg&>(dlg).m_pPeriod->setText("900");
            return true;
        });
    // Taken before the timer starts, so the time measured at the end cannot come out shorter than
    // the ticks really took.
    const auto start = std::chrono::steady_clock::now();
    Frame().OnUnattendedTest();
    // One dialog is from the cancelled start and one from this start.
    ASSERT_EQ(m_dialogs.m_shown.size(), 2u);
    EXPECT_EQ(m_dialogs.m_shown[1], "CUnattendedTestPeriodDlg");
    EXPECT_TRUE(Frame().m_timerUnattended.isActive());
    EXPECT_EQ(Frame().m_timerUnattended.interval(), 1500);
    EXPECT_EQ(CAppSettings::GetDWORD(CUnattendedTestPeriodDlg::kSettingName, 0), 1500u);

    // A tick runs the current test; a tick while one is pending is dropped.
    Frame().OnTimer(CMainFrame::kUnattendedTimer);
    EXPECT_EQ(m_app.m_nPendingAction, PendingRunTest);
    EXPECT_TRUE(Frame().TestLoop().m_bTestBusy);
    // Another kind of pending action is put in by hand. The tick must neither replace it nor queue
    // a run behind it.
    m_app.SetPendingAction(PendingAdvance);
    Frame().OnTimer(CMainFrame::kUnattendedTimer);
    EXPECT_EQ(m_app.m_nPendingAction, PendingAdvance);
    m_app.SetPendingAction(PendingNone);
    Frame().TestLoop().m_bTestBusy = FALSE;

    // Through the event loop: the runs follow the ticks and advance through the board (each
    // run ends with hint 2 from the test routine).
    const int before = m_recorder.Count(HintCurrentTest);
    // Two ticks at 1500 ms need about 3 s. The limit of 6 s ends the loop if the runs do not come,
    // and the count below then fails.
    while (m_recorder.Count(HintCurrentTest) - before < 2 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(6))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m_recorder.Count(HintCurrentTest) - before, 2);
    // The frame's timer may come up to 5 % early.
    EXPECT_GE(took, std::chrono::milliseconds(2 * 1425 - 20));

    Frame().OnUnattendedTest();
    EXPECT_FALSE(Frame().m_timerUnattended.isActive());
}

TEST_F(TestLoopTest, FormatTimeByStrftime)
{
    EXPECT_EQ(CMainFrame::FormatTime(0, nullptr), "");
    // 365 days after the start of 1970, which was not a leap year, the year 1971 begins.
    EXPECT_EQ(CMainFrame::FormatTime(86400 * 365, "%Y"), "1971");
    // A result of 200 characters comes back as empty text, not cut short.
    EXPECT_EQ(CMainFrame::FormatTime(0, std::string(200, 'x').c_str()), "");
}
