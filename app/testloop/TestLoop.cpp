/*
 * Runs board tests through pending actions: a command only marks the loop busy and queues a run,
 * and the queued action later measures, stores, signals and chooses the next step. The busy flag
 * spans the time from queueing to the end of the run and keeps a second start out. Results go to
 * the document, which refreshes the panes. A remote command that waits for a test gets its reply
 * as soon as the outcome is known, before the operator is asked anything about the result.
 */
#include "app/testloop/TestLoop.h"
#include "app/remote/RemotePrompt.h"
#include "app/remote/ZantRemoteStation.h"

#include "app/AppSettings.h"
#include "app/PendingAction.h"
#include "app/SoundPlayer.h"
#include "app/dialogs/UnattendedTestPeriodDlg.h"
#include "app/document/DatalogUpdateHint.h"
#include "app/document/WaveformFile.h"
#include "app/document/Zant32Doc.h"
#include "app/procedures/ProcedureCommands.h"
#include "app/views/WaveformView.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"
#include "model/TestSetup.h"
#include "model/Waveform.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

namespace
{
// Shared by every loop in the process, not kept per object.
bool g_bHoldMinimumDuration = true;

// The wait cursor for as long as the test routine runs.
class CWaitCursor
{
public:
    CWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors, so each set needs exactly one restore; a copy would restore
    // twice.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

void SleepMs(long long ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

CTestLoop::CTestLoop(SLinks links, CZant32Doc& doc, CZantRemoteStation& station, QWidget* pDialogParent,
                     QTimer& timerUnattended)
    : m_links(std::move(links)), m_doc(doc), m_Station(station), m_pDialogParent(pDialogParent),
      m_timerUnattended(timerUnattended)
{
}

CTestLoop::~CTestLoop() = default;

// --- starting a test ----------------------------------------------------------------------

void CTestLoop::OnBoardTest()
{
    if (m_doc.GetCurrentTest() == nullptr)
        return;
    if (!CanStartTest(FALSE))
        return;
    // Set before the action is queued, so a second command arriving before the run starts is
    // refused by CanStartTest.
    m_bTestBusy = TRUE;
    m_links.setPendingAction(PendingRunTest);
}

void CTestLoop::OnRunTestMessage()
{
    ++m_nRunTestMessages;
    if (m_doc.GetCurrentTest() != nullptr)
        OnBoardTest();
}

BOOL CTestLoop::CanStartTest(BOOL bSilent)
{
    if (m_bTestBusy)
        return FALSE;
    // Stored waveforms stand in for the instrument here, so its state does not matter.
    if (m_links.demonstrationMode())
        return TRUE;
    BOOL bReady = FALSE;
    if (CZantUSB* pZant = m_links.instrument(); pZant && pZant->IsAlive(FALSE))
    {
        const CZantHardwareStatus* pStatus = pZant->GetHardwareStatus(FALSE);
        const int model = pStatus ? pStatus->GetModel() : 0;
        // Compares the name of the model the hardware reports with the name the instrument object
        // carries; without a status, model 0 is looked up.
        bReady = CZantHardwareStatus::GetModelName(model) == pZant->GetModelName() ? TRUE : FALSE;
    }
    if (!bReady && !bSilent)
        CPrompt::Message(LoadStr(IDS_UNABLE_TO_START_THE), MB_OK | MB_ICONEXCLAMATION);
    return bReady;
}

// --- pending actions ----------------------------------------------------------------------

void CTestLoop::AdvanceToNextTest(int code)
{
    // Blocks the calling thread for the whole delay: 1.5 seconds gives 1500 ms. Values up to 0.001
    // count as no delay.
    if (m_links.delayBeforeAutoAdvance() > 0.001)
        SleepMs(zant::TruncToInt(m_links.delayBeforeAutoAdvance() * 1000.0));
    m_doc.AdvanceToNextTest(0);
    // The chain runs the test now current; a board without tests has none to run.
    if (code == PendingAdvance || m_doc.GetCurrentTest() == nullptr)
    {
        m_links.setPendingAction(PendingNone);
        m_bTestBusy = FALSE;
    }
    else
    {
        // Busy stays set across the chain, so neither the Test command nor the unattended tick can
        // slip in before the next run.
        m_links.setPendingAction(PendingRunTest);
        m_bTestBusy = TRUE;
    }
}

// --- one test -----------------------------------------------------------------------------

int CTestLoop::GetMinimumTestDurationMs(const std::string& modelName, int testType)
{
    const bool bVu2 = modelName == LoadStr(IDS_VIDOZ9I_VU2);
    switch (testType)
    {
    case TypeSingleEnded:
        return bVu2 ? 300 : 500;
    case TypeDifferential:
        return bVu2 ? 800 : 1200;
    default:
        return 0;
    }
}

void CTestLoop::SetMinimumDurationsHeld(bool bHold)
{
    g_bHoldMinimumDuration = bHold;
}

bool CTestLoop::IsProbeVerificationDue() const
{
    // The link is optional; calling an empty std::function would throw, so without it no
    // verification is ever due.
    if (!m_links.probeLog)
        return false;
    const SProbeLog log = m_links.probeLog();
    return CProcedureCommands::IsProbeVerificationDue(log.nMode, log.nSecondsLeft, log.bDue);
}

BOOL CTestLoop::ExecuteTest()
{
    if (IsProbeVerificationDue())
    {
        // The verification takes the place of the test. A remote controller is not kept
        // waiting for the operator: it hears now that the run has no result, and the
        // verification, its messages and the password are the station's.
        SendOwedTestReply(false);
        if (m_links.probeVerification)
            m_links.probeVerification();
        // Drops any waiting action, so a chain of tests does not carry on by itself after the
        // verification.
        m_links.setPendingAction(PendingNone);
        return FALSE;
    }
    CWaitCursor wait;
    CTestSetup* pTest = m_doc.GetCurrentTest();
    if (pTest == nullptr)
        return FALSE;
    CWaveform wf;
    if (!m_links.demonstrationMode())
    {
        // Taken before the measurement, so only the remainder is waited out: a differential run of
        // 900 ms with a minimum of 1200 ms sleeps 300 ms more. The steady clock is not moved by
        // changes to the system time.
        const auto start = std::chrono::steady_clock::now();
        CZantUSB* pZant = m_links.instrument();
        if (pZant == nullptr || !pZant->MeasureTest(*pTest, wf))
        {
            // Marks the waveform invalid whatever the measurement left in it, so the check further
            // down ends the run without storing it.
            wf.SetKind(0);
            wf.m_bValid = FALSE;
            CPrompt::Message(LoadStr(IDS_FAILED_TO_EXECUTE_TEST), MB_OK | MB_ICONEXCLAMATION);
        }
        if (g_bHoldMinimumDuration)
        {
            // Without an instrument object a fixed model name still gives a minimum, so a failed
            // run is held to it too.
            const std::string model = pZant ? pZant->GetModelName() : LoadStr(IDS_VIDOZ9I_806);
            const auto minimum = std::chrono::milliseconds(GetMinimumTestDurationMs(model, pTest->m_nTestType));
            const auto passed = std::chrono::steady_clock::now() - start;
            if (passed < minimum)
                std::this_thread::sleep_for(minimum - passed);
        }
    }
    else
        LoadDemonstrationWaveform(*pTest, wf);

    // Covers a failed measurement and a cancelled file choice alike; the document has not been
    // touched yet.
    if (!wf.m_bValid)
        return FALSE;

    // The document stores the result and makes again the lines of the tests it changed.
    const CZant32Doc::SMeasurementChange change = m_doc.TakeMeasurement(m_doc.m_nCurrentTest, wf);
    // The reply does not depend on anything asked from here on (this run's evaluation stands),
    // so a remote controller has it now and the operator is asked at the station.
    SendOwedTestReply(true);

    if (pTest->m_nTestMethod == MethodEnvelope && !pTest->m_wfReference.m_bValid)
        AskToUseAsReference(*pTest);
    // The datalog pane redraws only the waiting lines the measurement made again.
    const CDatalogUpdateHint made(CDatalogUpdateHint::BoardLinesMade, change.nFirstLine, change.nLineCount);
    m_doc.UpdateAllViews(nullptr, HintCurrentTest, &made);
    return TRUE;
}

void CTestLoop::LoadDemonstrationWaveform(CTestSetup& test, CWaveform& wf)
{
    // Invalid from the start, so cancelling the picker makes ExecuteTest return FALSE.
    wf.SetKind(0);
    wf.m_bValid = FALSE;
    std::string path;
    BrowseWaveformFile(path);
    if (path.empty())
        return;
    CWaveformFile::LoadDemonstrationWaveform(path, test.m_nTestType, wf);
}

void CTestLoop::BrowseWaveformFile(std::string& path)
{
    path.clear();
    // A separate string, so whatever a cancelled picker leaves in it never reaches the caller.
    std::string chosen;
    if (CPrompt::Get().BrowseForFile(true, LoadStr(IDS_SELECT_WAVEFORM_FILE), LoadStr(IDS_ZVF), std::string(),
                                     LoadStr(IDS_ORVIN_ZANT_WAVEFORM_FILES), chosen))
        path = chosen;
}

void CTestLoop::ShowDifferentialSources(BOOL bShow)
{
    // The waveform pane keeps the differential display and its cursor attachment; the panes
    // redraw from it.
    if (CWaveformView* pWaveformView = m_links.waveformView ? m_links.waveformView() : nullptr)
    {
        pWaveformView->SetShowDifferential(bShow);
        if (!bShow)
            pWaveformView->SetVCursorAttach(0);
    }
    m_doc.UpdateAllViews(nullptr, HintCurrentTest);
}

CTestResult* CTestLoop::GetCurrentTestResult()
{
    CTestSetup* pTest = m_doc.GetCurrentTest();
    // Points into the current test itself, so changes made through it change that test.
    return pTest ? &pTest->m_Result : nullptr;
}

std::string CTestLoop::FormatTime(std::int64_t t, const char* format)
{
    if (format == nullptr)
        return std::string();
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm local{};
    if (localtime_r(&tt, &local) == nullptr)
        return std::string();
    char buffer[128];
    // strftime returns 0 when the text and its terminator do not fit, so an overlong result comes
    // back empty, not cut short.
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

void CTestLoop::SignalResult(int status)
{
    const bool bPass = status == StatusPass;
    const SSignals beeps = m_links.beeps();
    // A pass needs its own setting; otherwise the status must be a fail with the fail setting on.
    // A status that is neither stays silent.
    if (bPass ? !beeps.bBeepOnPass : (status != StatusFail || !beeps.bBeepOnFail))
        return;
    const std::string& file = bPass ? beeps.strPassWavFile : beeps.strFailWavFile;
    if (!file.empty())
        CSoundPlayer::PlaySoundFile(file);
    else
        CSoundPlayer::Beep(bPass ? 1200 : 450, 350);
}

void CTestLoop::AskToUseAsReference(CTestSetup& test)
{
    if (CPrompt::Message(LoadStr(IDS_ENVELOPE_TEST_REQUIRES_A), MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
    {
        test.m_wfReference = test.m_wfMeasured;
        m_doc.SetModified(FALSE, TRUE);
    }
}

void CTestLoop::SendOwedTestReply(bool bNewResult)
{
    // ExecuteTest calls this on its way and RunTestAndProcess again after it, so this check
    // decides whether a reply goes out. With no current test a default outcome is sent.
    if (m_Station.Control().IsTestReplyOwed())
    {
        const CTestSetup* pRun = m_doc.GetCurrentTest();
        m_Station.Control().TcpipSendTestReply(
            pRun ? CRemoteControl::MakeTestOutcome(m_doc.m_nCurrentTest, *pRun, bNewResult) : SRemoteTestOutcome());
    }
    // Released even when no reply was owed, and only after the reply, so later questions appear at
    // the station.
    m_pRunPrompt.reset();
}

void CTestLoop::RunTestAndProcess()
{
    // Must come before ExecuteTest, whose failure message would otherwise go to the station's own
    // prompt during a remote test.
    m_pRunPrompt = m_Station.Control().RoutePromptForOwedTest();
    const BOOL bMeasured = ExecuteTest();
    // A run that stored no result still owes its reply.
    SendOwedTestReply(bMeasured != 0);
    if (!bMeasured)
        m_bTestBusy = FALSE;
    else if (CTestSetup* pTest = m_doc.GetCurrentTest())
    {
        const int status = pTest->m_Result.GetStatus();
        SignalResult(status);
        // Register group 0 stands for a pass and 1 for every other status; demonstration mode
        // leaves the instrument alone.
        if (CZantUSB* pZant = m_links.instrument(); pZant && !m_links.demonstrationMode())
            pZant->SetRegisterGroup(status == StatusPass ? 0 : 1);
        m_bTestBusy = FALSE;

        bool bStop = false;
        // Asked only for a differential test that passed: with a limit of 5.0, a measured 6.2 asks
        // and 5.0 does not. Yes shows the sources and stops here; No hides them and goes on to the
        // next step.
        if (pTest->m_nTestType == TypeDifferential && status == StatusPass &&
            pTest->m_Result.m_dUnbalance > pTest->m_dDifferentialUnbalance)
        {
            const std::string text = zant::Format(LoadStr(IDS_DIFFERENTIAL_TEST_UNBALANCE_WARNING).c_str(),
                                                  pTest->m_dDifferentialUnbalance, pTest->m_Result.m_dUnbalance);
            bStop = CPrompt::Message(text, MB_YESNO) == IDYES;
            ShowDifferentialSources(bStop ? TRUE : FALSE);
        }
        if (!bStop)
        {
            // The test's own autorun setting outranks the auto-advance mode and applies to a
            // failed test too. With five tests, index 3 advances and runs index 4, while index 4
            // only advances, which ends the chain.
            if (pTest->m_bAutorunNextTest)
                m_links.setPendingAction(m_doc.m_nCurrentTest + 1 < m_doc.GetTestCount() ? PendingAdvanceAndRun
                                                                                         : PendingAdvance);
            else if ((m_nAutoAdvance == 1 && status == StatusPass) || m_nAutoAdvance == 2)
                m_links.setPendingAction(PendingAdvance);
        }
    }
    else
        m_bTestBusy = FALSE;
}

// --- unattended testing -------------------------------------------------------------------

void CTestLoop::OnUnattendedTest()
{
    // The same command switches the mode on and off, and the document keeps a copy of the state.
    m_bUnattended = m_bUnattended ? FALSE : TRUE;
    m_doc.m_bUnattended = m_bUnattended;
    if (m_bUnattended)
    {
        CUnattendedTestPeriodDlg dlg(m_pDialogParent);
        if (dlg.DoModal() == IDOK)
        {
            m_timerUnattended.setInterval(dlg.m_nPeriodMs);
            m_timerUnattended.start();
        }
    }
    else
        m_timerUnattended.stop();
}

void CTestLoop::OnUnattendedTick()
{
    // The order matters: while busy no action is requested, and busy is set only when the request
    // was accepted. Setting it after a refusal would block later tests, with no run of its own to
    // clear it.
    if (!m_bTestBusy && m_links.requestPendingAction(PendingRunTest))
        m_bTestBusy = TRUE;
}
