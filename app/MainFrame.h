#pragma once
// The main window: toolbar, status bar and the three panes of the board document in two
// nested splitters that keep their proportions across resizes and runs (test list and
// waveform side by side above, the datalog below); the program's timers (instrument ping
// and probe-verification countdown, unattended re-run, remote-control poll), the start-up
// picture, dropped files, and the commands that have a handler on the frame.
#include "app/remote/ZantRemoteStation.h"
#include "app/testloop/TestLoop.h"
#include "foundation/Types.h"
#include "foundation/controls/Orvin24BitImageList.h"

#include <QAction>
#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CAppPrinter;
class CDatalogView;
class CTestResult;
class CTestSetup;
class CWaveform;
class CWaveformView;
class CZant32App;
class CZant32Doc;
class CZant32View;
class CZantSplitterWnd;
class CZantView;
struct SPaneServices;
class QLabel;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char* kWindowClass = "OrvinVIDOZ9i";
    static constexpr int kPingTimer = 120;
    static constexpr int kUnattendedTimer = 125;
    static constexpr int kRemoteTimer = 429;
    static constexpr int kPingPeriodMs = 1000;
    static constexpr int kRemotePeriodMs = 250;
    static constexpr int kIdleUpdateMs = 200;

    // The panes' state the status bar shows, read from memory only.
    struct SInstrumentPaneState
    {
        bool bPresent = false;
        std::string strModel;
        std::string strSerial;
        int nWarmUpSeconds = 0;
        bool bRemote = false;
        std::string strSocketState;
        bool bUnattended = false;
    };

    CMainFrame(CZant32App& app, CZant32Doc& doc);
    ~CMainFrame() override; // writes "AutoAdvance"

    // Builds bars and timers (frame creation) and the splitters with their panes.
    bool OnCreate();
    bool OnCreateClient();

    // --- status bar texts ----------------------------------------------------------------
    static std::string FormatTestStepPane(int nTests, int nCurrent, int nSelected);
    static std::string FormatLoggedPane(int nLines, int nSelected);
    static std::string FormatLoggingPane(bool bAutolog);
    static std::string FormatInstrumentPane(const SInstrumentPaneState& state);
    static std::string FormatVersionPane();
    static std::string FormatDouble(double value);
    // Refreshes the status-bar panes and the enabled and ticked state of every command.
    void UpdateIdleState();
    // Runs every command's enable and tick rule (a menu opening, a key or button pressed).
    void UpdateCommandStates();
    QLabel* StatusPane(UINT id) const;

    // --- timers and pending actions --------------------------------------------------------
    void OnTimer(int nTimer);
    // Carries out pending actions 1, 2, 5 and 7 (the test loop and the remote control give
    // them their work); clears or replaces the code.
    void RunPendingAction(int code);
    int m_nLastPendingRun = 0;
    // The remote-control link: started from the settings ("TCPIPEnabled" and the rest), its
    // 250 ms tick asks for pending action 5; the station it serves is m_Station.
    void StartTCPIP();
    void StopTCPIP();
    // Another start of the program asked for a test.
    void OnRunTestMessage() { m_TestLoop.OnRunTestMessage(); }
    // Another start of the program asked this window to the front.
    void BringToFront();

    // --- test loop (app/testloop/TestLoop.h) ----------------------------------------------
    // The frame's test commands; the loop does the work.
    CTestLoop& TestLoop() { return m_TestLoop; }
    void OnBoardTest() { m_TestLoop.OnBoardTest(); }
    // A double-click on a test row.
    void StartTest() { m_TestLoop.OnBoardTest(); }
    BOOL CanStartTest(BOOL bSilent) { return m_TestLoop.CanStartTest(bSilent); }
    void RunTestAndProcess() { m_TestLoop.RunTestAndProcess(); }
    BOOL ExecuteTest() { return m_TestLoop.ExecuteTest(); }
    void ShowDifferentialSources(BOOL bShow) { m_TestLoop.ShowDifferentialSources(bShow); }
    CTestResult* GetCurrentTestResult() { return m_TestLoop.GetCurrentTestResult(); }
    void OnUnattendedTest() { m_TestLoop.OnUnattendedTest(); }
    // Utilities/Probe Verification, and the test loop when a verification is due: the dialog
    // on the instrument, its tests appended for the administrator, then the countdown reloaded
    // and the due flag cleared.
    void ProbeVerification();
    static std::string FormatTime(std::int64_t t, const char* format) { return CTestLoop::FormatTime(t, format); }
    static int GetMinimumTestDurationMs(const std::string& modelName, int testType)
    {
        return CTestLoop::GetMinimumTestDurationMs(modelName, testType);
    }
    static void SetMinimumDurationsHeld(bool bHold) { CTestLoop::SetMinimumDurationsHeld(bHold); }

    // --- commands --------------------------------------------------------------------------
    // The command registry. How to add a command: give it a named id in
    // app/commands/CommandIds.h (its menu text is the string-table row of the same number, its
    // prompt and tool tip a row of commandprompts.inc named in CommandPrompts.cpp), put it in
    // the menu or toolbar table of MainFrame.cpp, and install its handler
    // (and update rule) with SetCommandHandler from the file of its menu in app/commands/;
    // a handler that runs a dialog takes what the dialog needs from the document and its host.
    // The action of a command id (nullptr when the menus lack it).
    QAction* GetCommand(UINT id) const;
    // Gives a command its handler and optional update rule; a command without one is disabled.
    void SetCommandHandler(UINT id, std::function<void()> handler, std::function<void(QAction&)> update = {});
    void OnLogoff();
    // File/Open XML File: the exchange-file picker; the chosen file is imported as the board.
    void OnFileOpenXmlFile();

    // The pane last focused or clicked (the test list at start); the commands the panes serve
    // go to it.
    CZantView* GetActivePane() const { return m_pActivePane; }
    // The application's printer (the application object owns it).
    CAppPrinter& GetPrinter();
    void SetActivePane(CZantView* pPane);

    // Writes the splitter proportions ("VerticalSplitPercent", "HorizontalSplitPercent").
    void SaveSplitterPercents();

    // Members, in the frame's order.
    int m_nPrintPane = 0;
    QToolBar* m_wndToolBar = nullptr;
    CZantSplitterWnd* m_wndSplitterOuter = nullptr;
    CZantSplitterWnd* m_wndSplitterInner = nullptr;
    CZant32View* m_pTestListView = nullptr;
    CWaveformView* m_pWaveformView = nullptr;
    CDatalogView* m_pDatalogView = nullptr;
    // The serial the status bar shows, asked of the instrument once per connection (an
    // instrument without a serial is not asked over USB at every idle update).
    bool m_bStatusSerialAsked = false;
    std::string m_strStatusSerial;
    COrvin24BitImageList m_ImageListNormal;   // toolbar pictures of bitmaps 253,
    COrvin24BitImageList m_ImageListHot;      // 255
    COrvin24BitImageList m_ImageListDisabled; // and 254
    CZantRemoteStation m_Station;             // the remote-control link and what it serves
    QTimer m_timerPing;                       // 120
    QTimer m_timerUnattended;                 // 125
    QTimer m_timerRemote;                     // 429
    QTimer m_timerIdleUpdate;                 // status bar and command states
    CTestLoop m_TestLoop;                     // the Test command, its pending actions, unattended mode

    // The frame's title from the document ("Untitled - Orvin VIDOZ9i").
    void UpdateTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct SCommand
    {
        QAction* action = nullptr;
        std::function<void()> handler;
        std::function<void(QAction&)> update;
    };

    QAction* MakeCommand(UINT id, const QString& key = QString());
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void InstallFrameCommands();
    void InstallTestLoopCommands();
    // What the list panes are given of the program.
    SPaneServices MakePaneServices();
    // Commands that the active pane serves (Delete).
    void InstallPaneCommands();

    CZant32App& m_app;
    CZant32Doc& m_doc;
    std::map<UINT, SCommand> m_Commands;
    std::map<UINT, QLabel*> m_StatusPanes;
    QLabel* m_pMessagePane = nullptr;
    CZantView* m_pActivePane = nullptr;
};
