#pragma once
// The test loop: the Test command and its readiness check, the pending actions that run and
// advance tests, the measurement (or the stored waveform of demonstration mode) with its
// minimum duration, the handing of the result to the document, the pass and fail signals,
// the unbalance warning, and the unattended mode. The frame owns one and forwards its
// commands and pending actions to it; the loop gets what it asks of the application (its
// links), the document, the remote station (for a test owed to a remote command), the window
// its dialogs belong to and the unattended timer at construction.
#include "foundation/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CRemotePrompt;
class CTestResult;
class CTestSetup;
class CWaveformView;
class CWaveform;
class CZantUSB;
class CZant32Doc;
class CZantRemoteStation;
class QTimer;
class QWidget;

class CTestLoop
{
public:
    // The pass and fail beeps of the settings.
    struct SSignals
    {
        bool bBeepOnPass = false;
        bool bBeepOnFail = false;
        std::string strPassWavFile; // empty: a beep
        std::string strFailWavFile;
    };
    // What decides whether a probe verification is due before a test.
    struct SProbeLog
    {
        int nMode = 0; // 0 on demand, 1 after each new or opened board, 2 timed
        int nSecondsLeft = 0;
        BOOL bDue = FALSE;
    };
    // What the loop asks of the application.
    struct SLinks
    {
        std::function<CZantUSB*()> instrument; // the current instrument object, or none
        std::function<bool()> demonstrationMode;
        std::function<void(int)> setPendingAction;
        std::function<bool(int)> requestPendingAction;  // FALSE when another action waits
        std::function<double()> delayBeforeAutoAdvance; // seconds
        std::function<SSignals()> beeps;
        std::function<CWaveformView*()> waveformView; // the pane that keeps the differential display
        // The probe-verification mode, its countdown and the flag that a new board wants one.
        std::function<SProbeLog()> probeLog;
        // The probe verification (its dialog, the append, the countdown restarted).
        std::function<void()> probeVerification;
    };

    CTestLoop(SLinks links, CZant32Doc& doc, CZantRemoteStation& station, QWidget* pDialogParent,
              QTimer& timerUnattended);
    ~CTestLoop();
    CTestLoop(const CTestLoop&) = delete;
    CTestLoop& operator=(const CTestLoop&) = delete;

    // Board/Test: when CanStartTest agrees, busy and pending action 2.
    void OnBoardTest();
    // Another start of the program asked for a test.
    void OnRunTestMessage();
    int m_nRunTestMessages = 0;
    // FALSE while a test is under way, or (outside demonstration mode) when the instrument is
    // absent or of another model than the configured one; message 545 unless bSilent.
    BOOL CanStartTest(BOOL bSilent);
    // Pending actions 1 and 7: to the next test, and for 7 on to running it.
    void AdvanceToNextTest(int code);
    // ExecuteTest, then the signal, the outcome to the instrument, the unbalance warning and
    // the next step (chain, advance or stop). A remote test command gets its reply as soon
    // as the run's result is stored (or the run ends without one); until then the run's
    // information messages go to the remote-control debug file, and whatever asks the operator
    // something is shown at the station.
    void RunTestAndProcess();
    // The envelope question: the run's waveform as the test's reference, the board modified.
    void AskToUseAsReference(CTestSetup& test);
    // The probe verification when the policy says one is due (nothing pending afterwards,
    // FALSE: the operator starts the test again); else measures (or in demonstration mode
    // loads) the current test, hands it to the document and refreshes the panes; TRUE when a
    // valid waveform was stored.
    BOOL ExecuteTest();
    void LoadDemonstrationWaveform(CTestSetup& test, CWaveform& wf);
    // The waveform-file picker; path empty on Cancel.
    static void BrowseWaveformFile(std::string& path);
    void ShowDifferentialSources(BOOL bShow);
    CTestResult* GetCurrentTestResult();
    // Local time by strftime into at most 127 characters; empty for a null format.
    static std::string FormatTime(std::int64_t t, const char* format);
    // Board/Unattended Test.
    void OnUnattendedTest();
    // The unattended timer's tick: a test unless one is under way.
    void OnUnattendedTick();
    // The shortest time a measurement of a test type may take on a model (0: none).
    static int GetMinimumTestDurationMs(const std::string& modelName, int testType);
    // Benchmarks set the minimum durations aside.
    static void SetMinimumDurationsHeld(bool bHold);

    BOOL m_bTestBusy = FALSE;
    int m_nAutoAdvance = 0; // 0 "Off", 1 "On Pass", 2 "After Test"
    BOOL m_bUnattended = FALSE;

private:
    // The pass or fail signal of a result status.
    void SignalResult(int status);
    // Whether the probe-verification policy takes a verification in place of the test.
    bool IsProbeVerificationDue() const;
    // Sends the reply a remote test command waits for (bNewResult: this run stored a result
    // in the current test), if one is owed, and puts the station's own prompt back.
    void SendOwedTestReply(bool bNewResult);

    SLinks m_links;
    CZant32Doc& m_doc;
    CZantRemoteStation& m_Station;
    QWidget* m_pDialogParent;
    QTimer& m_timerUnattended;
    // The remote test's prompt while its run has not stored a result.
    std::unique_ptr<CRemotePrompt> m_pRunPrompt;
};
