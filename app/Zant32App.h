#pragma once
// The one application object of Zant32. It carries the program from start to exit: one copy
// per user and settings file, the language and the user-interface font, the status pictures,
// the settings of the whole program, the instrument of the configured model, the document and
// the main window, the access level and the operators' edit rights, the colour scheme; and it
// runs the one pending action from the idle runner, never inside a command or a timer.
#include "app/AccessLevel.h"
#include "app/PendingAction.h"
#include "app/document/DocumentHost.h"
#include "app/colours/ColorListArr.h"
#include "foundation/Types.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

class CAppPrinter;
class CIdleRunner;
class CMainFrame;
class COperatorPermissions;
class COrvinSIStructures;
class CSingleInstance;
class CStatusImageList;
class CTestSetup;
class CZant32Doc;
class CZantUSB;
class QTranslator;

// Dialog positions remembered across runs.
extern QPoint g_ptTestEditorDlgPos;
extern QPoint g_ptDatalogInfoDlgPos;

class CZant32App : public QObject, public IDocumentHost
{
    Q_OBJECT
public:
    static constexpr UINT kDefaultLanguageId = 316; // "English"
    static constexpr DWORD kValidCodePage = 1252;   // the program's texts are Windows-1252

    explicit CZant32App(QObject* parent = nullptr);
    ~CZant32App() override;

    // The application object (nullptr before it is made and after it is gone).
    static CZant32App* Get();

    // --- start and end --------------------------------------------------------------------
    // Start-up; FALSE ends the program (another copy runs, or the window could not be made).
    BOOL InitInstance(const QStringList& args);
    // Shut-down; returns the exit code.
    int ExitInstance();

    // Start-up options of the tests and of the run without a display.
    bool m_bShowSplash = true;
    bool m_bShowWindow = true;
    bool m_bSingleInstance = true;

    // --- pending action -------------------------------------------------------------------
    // Carries out the pending action once; TRUE when an action is pending afterwards.
    BOOL OnIdle(long count = 0);
    // Sets the code, replacing what is pending (the Test command, the document's requests).
    void SetPendingAction(int code);
    // Sets the code only while none is pending; FALSE when the request was dropped.
    bool RequestPendingAction(int code);
    int GetPendingAction() const { return m_nPendingAction; }
    // TRUE while no action may start: one is being carried out, a test runs, or a dialog or
    // message box of the program is open.
    bool IsActionBlocked() const;
    CIdleRunner* GetIdleRunner() const { return m_pIdleRunner.get(); }

    // --- what the application owns ---------------------------------------------------------
    CZant32Doc* GetDocument() const { return m_pDocument.get(); }
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    // Drive and directory of the running program, ending in "/".
    static std::string GetExeDirectory();
    // The current colour of the scheme item whose name has string id itemId; 0 when none.
    COLORREF GetColour(UINT itemId) const override;
    const CStatusImageList* GetImageList() const { return m_pImageList.get(); }

    // --- instrument -------------------------------------------------------------------------
    // Makes the instrument object of the model ("VIDOZ9i Vu2" exactly: the option model, else
    // the standard one), which opens the instrument when present, and reads its status.
    void CreateInstrument(const char* modelName);
    // The instrument object (never kept by its users: it is replaced after the settings).
    CZantUSB* GetInstrument() const { return m_pInstrument.get(); }
    // Brings the instrument into working state (not in demonstration mode).
    void ConnectInstrument();
    // The instrument's stored present flag; no hardware access.
    bool IsInstrumentPresent() const;
    // Shows the test's channels on the instrument (all off for nullptr).
    void SelectTestChannel(CTestSetup* pTest) override;
    // TRUE when the emulated instrument is asked for (ZANT_USB=emulator or the setting); it is
    // then set up once per run, as ZANT_EMULATOR_CONFIG describes or as the commissioned
    // instrument with 50-ohm coupons.
    static bool UseEmulatedInstrument();
    static void InstallEmulatedInstrument();
    void LoadProbeLogSettings();
    std::string LoadUserDateFormat() const;
    void UpdateHardwareWarning();

    // --- other programs and files -------------------------------------------------------------
    // Starts the report program with the argument (an argument list, never a command line).
    void RunReportGenerator(const char* argument);
    // Opens a board file as the document; FALSE when it cannot be opened.
    BOOL OpenDocumentFile(const std::string& path);
    // Every pane sets itself up for the new or opened board.
    void InitialUpdateViews();
    // The printer of every printout (made on first use on the system's default printer).
    CAppPrinter& GetPrinter();
    void SetPrinterOrientation(BOOL bPortrait);

    // --- commands ---------------------------------------------------------------------------
    void OnFileNew();
    // The file picker (board files, in the board-file folder); the chosen board is opened.
    void OnFileOpen();
    // The folder File/Open starts in, ending in '/'.
    std::string OpenStartFolder() const;
    void OnAppAbout();
    void OnVisitWebsite();
    void OnCheckForUpdates();
    // Utilities/Config...: the settings sheet (also once on first use).
    void OnConfig();

    // --- access levels ----------------------------------------------------------------------
    // The password prompt; FALSE only when cancelled.
    BOOL CheckPassword(UINT promptId);
    // TRUE when the level satisfies nLevel (1 or 2), after a prompt when needed.
    BOOL CheckAccessLevel(int nLevel) override;
    // The edit rights of the current level, after a prompt when asked; nullptr for none.
    COperatorPermissions* GetPermissions(BOOL bPromptOperator, BOOL bPromptIfNone);
    // TRUE when an administrator or operator password is set.
    static bool IsAnyPasswordSet();
    void OnLogoff() { m_nAccessLevel = AccessNone; }

    // --- what the document asks of the station (DocumentHost.h) -------------------------------
    void OnBoardEmptied() override { m_bProbeVerifyDue = TRUE; }
    void OnBoardLoaded(BOOL bNeedsImportInformation, BOOL bHasNotes) override;
    std::string GetDatalogFolder() const override { return m_strLogfileDir; }
    ColumnCaptions GetColumnCaptions() const override;
    std::string GetStationID() const override { return m_strStationID; }
    BOOL ConfirmsWaveformClear() const override { return m_bConfirmWaveformClear; }
    void StartNewBoard(BOOL bClearPending) override;
    void PrintAllTests() override;
    BOOL AskBoardInformation(CDatalogInfo& info, std::vector<CDatalogLine>& lines,
                             const std::string& boardPath) override;
    CBoardArchive::DatalogChoice AskDatalogBeforeSave(const std::string& oldName, const std::string& newName) override;
    std::string AskWaveformNotes() override;
    BOOL SaveUntitledBoard(CZant32Doc& doc) override;

    // --- language and fonts -------------------------------------------------------------------
    // Loads the language file named by "Language" from the "lang" folder of exeDir.
    void LoadLanguage(const std::string& exeDir);
    // The language file of name in exeDir's "lang" (or "Lang") folder; empty when none or when
    // the name is not a plain file name.
    static std::string FindLanguageFile(const std::string& exeDir, const std::string& name);
    void CreateFonts();

    // --- members, as the settings fill them --------------------------------------------------
    BOOL m_bDemonstrationMode = FALSE;
    int m_nPendingAction = PendingNone;
    BOOL m_bConfirmSetupDelete = FALSE;
    BOOL m_bConfirmWaveformClear = FALSE;
    BOOL m_bBeepOnPass = FALSE;
    std::string m_strBeepPassWavFile;
    std::string m_strBeepFailWavFile;
    BOOL m_bBeepOnFail = FALSE;
    BOOL m_bDupeCheckSerialNumbers = TRUE;
    double m_dDelayBeforeAutoAdvance = 0.0; // seconds
    std::unique_ptr<COperatorPermissions> m_pOperatorPermissions;
    std::unique_ptr<COperatorPermissions> m_pAdminPermissions;
    int m_nProbeLogMode = 0; // 0 on demand, 1 after each new or opened board, 2 timed
    int m_nProbeLogSecondsLeft = 0;
    BOOL m_bProbeVerifyDue = FALSE;
    std::unique_ptr<QFont> m_pFont;
    int m_nInstrumentModel = 0; // 7 or 9: the model CreateInstrument chose
    std::string m_strTestfileDir;
    std::string m_strWaveformDir;
    std::string m_strLogfileDir;
    std::string m_strStationID;
    std::string m_strUserField[4];
    std::string m_strDateFormat;
    std::string m_strHardwareWarning;
    std::unique_ptr<COrvinSIStructures> m_pSIStructures;
    int m_nAccessLevel = AccessNone;
    CColorListArr m_ColourScheme;
    BOOL m_bPrintPortrait = FALSE;

private:
    void OnActivateRequested();
    void OnRunTestRequested();
    void ReadFirstSettings();
    void ReadSecondSettings();

    std::unique_ptr<CZantUSB> m_pInstrument;
    std::unique_ptr<CAppPrinter> m_pPrinter;
    std::unique_ptr<CSingleInstance> m_pInstance;
    std::unique_ptr<CIdleRunner> m_pIdleRunner;
    std::unique_ptr<CStatusImageList> m_pImageList;
    std::unique_ptr<CZant32Doc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    bool m_bStarted = false;
};
