/*
 * Owns the parts of the running program and brings them up and down in order: language, fonts,
 * settings, instrument, document, main frame, then the connection to the instrument. Work that
 * must wait until the current handler has finished is stored as one pending action code, which the
 * idle runner carries out through OnIdle. The document and the panes come here for colours,
 * permissions, the printer and questions to the operator. Much of the state is read from the
 * settings at start-up, in two batches around the creation of the window. ExitInstance undoes the
 * start and may be called more than once.
 */
#include "app/Zant32App.h"

#include "app/AppSettings.h"
#include "app/HardwareWarning.h"
#include "app/IdleRunner.h"
#include "app/LanguageFile.h"
#include "app/MainFrame.h"
#include "app/QtText.h"
#include "app/SingleInstance.h"
#include "app/SplashWnd.h"
#include "app/commands/BoardCommands.h"
#include "app/commands/DatalogCommands.h"
#include "app/commands/FileCommands.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/HardwareWarningDlg.h"
#include "app/settings/OperatorPermissions.h"
#include "app/settings/PasswordStore.h"
#include "app/settings/PswdValidate.h"
#include "app/document/RecentFileList.h"
#include "app/document/Zant32Doc.h"
#include "app/images/AppBitmaps.h"
#include "app/images/StatusImageList.h"
#include "app/printing/AppPrinter.h"
#include "app/settings/AppSettingsHost.h"
#include "app/settings/ConfigSheet.h"
#include "app/views/WaveformView.h"
#include "app/views/ZantView.h"
#include "emulator/EmulatorConfig.h"
#include "foundation/FilePath.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/SettingsNotices.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"
#include "foundation/controls/HotLink.h"
#include "instrument/VidoZ9i.h"
#include "instrument/VidoZ9iVu2.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"
#include "model/OrvinSIStructures.h"
#include "platform/AtomicFile.h"
#include "platform/usb/UsbPortFactory.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>

// Both positions are filled by ReadSecondSettings and written back by ExitInstance.
QPoint g_ptTestEditorDlgPos;
QPoint g_ptDatalogInfoDlgPos;

namespace
{

CZant32App* g_pApp = nullptr;

} // namespace

CZant32App::CZant32App(QObject* parent) : QObject(parent)
{
    // The first object made is the one Get() returns; a later one leaves it alone, and the
    // destructor clears the pointer only for its own object.
    if (!g_pApp)
        g_pApp = this;
    m_pIdleRunner = std::make_unique<CIdleRunner>();
    // The result tells the runner whether an action is still waiting and it has to come round
    // again.
    m_pIdleRunner->SetAction([this] { return OnIdle() != 0; });
    m_pIdleRunner->SetBlockedCheck([] { return CIdleRunner::IsModalOpen(); });
}

CZant32App::~CZant32App()
{
    // Covers a start that failed halfway as well as a caller that did not call ExitInstance.
    if (m_bStarted)
        ExitInstance();
    if (g_pApp == this)
        g_pApp = nullptr;
}

CZant32App* CZant32App::Get()
{
    return g_pApp;
}

std::string CZant32App::GetExeDirectory()
{
    const CFilePath exe = CFilePath::ExePath();
    return exe.m_strDrive + exe.m_strDir;
}

// --- start-up -----------------------------------------------------------------------------

BOOL CZant32App::InitInstance(const QStringList& args)
{
    // One copy per user and settings file: a second start brings the first to the front.
    if (m_bSingleInstance)
    {
        m_pInstance = std::make_unique<CSingleInstance>();
        if (!m_pInstance->Claim())
        {
            // "--run-test" asks the running copy for a test, as other programs do.
            CSingleInstance::SendToRunning(args.contains("--run-test") ? CSingleInstance::kRunTestMessage
                                                                       : CSingleInstance::kActivateMessage);
            // The refused copy leaves before m_bStarted is set, so its ExitInstance does nothing
            // and does not overwrite the stored dialog positions.
            m_pInstance.reset();
            return FALSE;
        }
        connect(m_pInstance.get(), &CSingleInstance::activateRequested, this, &CZant32App::OnActivateRequested);
        connect(m_pInstance.get(), &CSingleInstance::runTestRequested, this, &CZant32App::OnRunTestRequested);
    }
    // Set before anything is built, so that a failure further down is still torn down by
    // ExitInstance.
    m_bStarted = true;
    CSplashWnd::EnableSplashScreen(m_bShowSplash);

    // The language comes first: the font choice reads a string from the table, and so do the
    // defaults of several settings below.
    LoadLanguage(GetExeDirectory());
    CreateFonts();
    m_pImageList = std::make_unique<CStatusImageList>();
    m_pSIStructures = std::make_unique<COrvinSIStructures>();

    // Creates the instrument object and the colour scheme too, so both exist before the document
    // and its panes.
    ReadFirstSettings();

    // The document with its frame and panes, an empty board until a file is opened below.
    m_pDocument = std::make_unique<CZant32Doc>(this);
    m_pDocument->OnNewDocument();
    m_pMainFrame = std::make_unique<CMainFrame>(*this, *m_pDocument);
    m_pMainFrame->setWindowIcon(QIcon(QPixmap::fromImage(CAppBitmaps::Draw(CAppBitmaps::kMainFrameIcon))));
    // 1280 x 800 where the screen has room; never larger than what the screen leaves free
    // (a high display scale makes a small screen of a large one), so the status bar and the
    // datalog pane stay in sight.
    QSize size(1280, 800);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
    {
        const QRect free = screen->availableGeometry();
        // With 1366 x 728 free the window becomes 1280 x 728: each side is cut on its own.
        size = size.boundedTo(free.size());
        m_pMainFrame->move(free.topLeft());
    }
    m_pMainFrame->resize(size);
    if (!m_pMainFrame->OnCreate() || !m_pMainFrame->OnCreateClient())
        return FALSE;
    m_pMainFrame->UpdateTitle();
    InitialUpdateViews();
    // The file named on the command line, else the most recent one when it still exists.
    bool bFileNamed = false;
    // Argument 0 is the program, and words starting with '-' are options. Several files are opened
    // in turn, so the last one that can be read stays. A named file that fails still keeps the
    // recent one from being opened.
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith('-') && !args[i].isEmpty())
        {
            OpenDocumentFile(FromQtPath(args[i]));
            bFileNamed = true;
        }
    if (const std::string recent = CRecentFileList::GetFileToReopen(); !bFileNamed && !recent.empty())
        OpenDocumentFile(recent);
    if (m_bShowWindow)
        m_pMainFrame->show();
    // What the settings store had to do (lines left out, a file moved aside, a save that
    // failed) is told once, now and whenever it happens later.
    CSettingsNotices::SetScheduler(
        [this] { QMetaObject::invokeMethod(this, [] { CSettingsNotices::Report(); }, Qt::QueuedConnection); });
    CSettingsNotices::Report();

    // By now the window is up and the board is loaded, so a successful connection can set the
    // channels for the current test straight away.
    ConnectInstrument();
    ReadSecondSettings();

    m_pOperatorPermissions = std::make_unique<COperatorPermissions>();
    // The operator starts with every permission off and gets what Load() finds; the
    // administrator's set is all on and is not loaded.
    m_pOperatorPermissions->SetAll(FALSE);
    m_pOperatorPermissions->Load();
    m_pAdminPermissions = std::make_unique<COperatorPermissions>();
    m_pAdminPermissions->SetAll(TRUE);

    // First use: the settings sheet, whatever its outcome; the step is then done.
    {
        CAppSettingsHost host(*this);
        CConfigSheet::RunFirstUse(host, m_pMainFrame.get());
    }

    m_pMainFrame->StartTCPIP();

    // Demonstration mode skips the calibration and relay checks, and so does an instrument that
    // does not answer. The dialog appears only when the check has produced a text.
    if (!m_bDemonstrationMode && m_pInstrument && m_pInstrument->EnsureConnected(TRUE))
    {
        if (m_pInstrument->EnsureConnected(FALSE))
            m_pInstrument->StartDeferredCalIfUnset();
        UpdateHardwareWarning();
        if (!m_strHardwareWarning.empty())
        {
            std::string serial;
            m_pInstrument->GetSerialNumberText(serial, FALSE);
            CHardwareWarningDlg dlg(m_pMainFrame.get());
            dlg.m_nSerialNumber = zant::AtoI(serial);
            dlg.m_strWarning = m_strHardwareWarning;
            dlg.m_bExpired = m_pInstrument->IsDeferredCalExpired();
            dlg.DoModal();
        }
    }

    // The panes were first filled before the instrument, the second batch of settings and the
    // permissions were there, so they are refreshed once more.
    m_pDocument->UpdateAllViews(nullptr, HintCurrentTest);
    m_pMainFrame->UpdateIdleState();
    return TRUE;
}

void CZant32App::ReadFirstSettings()
{
    // The stored folder is used as it is; the default is built with a closing '/', as
    // GetExeDirectory() joins its parts without adding one.
    m_strTestfileDir = CAppSettings::GetString("TestfileDir", GetExeDirectory() + "Testfiles" + "/");
    m_strLogfileDir = CAppSettings::GetString("LogfileDir", "");
    // The setting names count from 1, UserField1 to UserField4, while the array counts from 0.
    for (int i = 0; i < 4; ++i)
        m_strUserField[i] = CAppSettings::GetString(zant::Format("UserField%d", i + 1).c_str(), "");
    m_bDemonstrationMode = CAppSettings::GetDWORD("DemonstrationMode", 0) != 0 ? TRUE : FALSE;
    m_strWaveformDir = CAppSettings::GetString("WaveformDir", "");
    m_dDelayBeforeAutoAdvance = CAppSettings::GetDouble("DelayBeforeAutoAdvance", 0.0);
    CreateInstrument(CAppSettings::GetString("AttachedHardwareModel", CZantHardwareStatus::GetModelName(7)).c_str());
    // Has to run before the countdown is zeroed: in mode 2 with 120 minutes it sets 7200 seconds,
    // which would otherwise stand.
    LoadProbeLogSettings();
    // In the timed mode the first test after start-up asks for a probe verification.
    m_nProbeLogSecondsLeft = 0;
    const std::string scheme = CAppSettings::GetString("CurrentClrScheme", LoadStr(IDS_DEFAULT_445));
    // The scheme name is the last part of the key, so CurrentClrScheme chooses which stored set of
    // colours is read.
    m_ColourScheme.LoadFromRegistry((std::string(CColorListArr::kSchemesKey) + "\\" + scheme).c_str(), FALSE);
}

void CZant32App::ReadSecondSettings()
{
    // These values are not needed to build the window, and the defaults may come from the language
    // loaded earlier.
    m_strStationID = CAppSettings::GetString("StationID", LoadStr(IDS_TEST_STATION_1));
    m_strDateFormat = LoadUserDateFormat();
    m_bConfirmSetupDelete = CAppSettings::GetDWORD("ConfirmSetupDelete", 1) != 0 ? TRUE : FALSE;
    m_bConfirmWaveformClear = CAppSettings::GetDWORD("ConfirmWaveformClear", 0) != 0 ? TRUE : FALSE;
    m_bBeepOnPass = CAppSettings::GetDWORD("BeepOnPass", 0) != 0 ? TRUE : FALSE;
    m_strBeepPassWavFile = CAppSettings::GetString("BeepPassWavFile", "");
    m_bBeepOnFail = CAppSettings::GetDWORD("BeepOnFail", 0) != 0 ? TRUE : FALSE;
    m_strBeepFailWavFile = CAppSettings::GetString("BeepFailWavFile", "");
    m_bDupeCheckSerialNumbers = CAppSettings::GetDWORD("DupeCheckSerialNumbers", 1) != 0 ? TRUE : FALSE;
    // Coordinates are kept as unsigned numbers. On a screen left of the main one, -5 is stored as
    // 4294967291 and the cast turns it back into -5.
    g_ptTestEditorDlgPos = QPoint(static_cast<int>(CAppSettings::GetDWORD("TestEditorDlgXPosition", 0)),
                                  static_cast<int>(CAppSettings::GetDWORD("TestEditorDlgYPosition", 0)));
    g_ptDatalogInfoDlgPos = QPoint(static_cast<int>(CAppSettings::GetDWORD("DatalogInfoDlgXPosition", 0)),
                                   static_cast<int>(CAppSettings::GetDWORD("DatalogInfoDlgYPosition", 0)));
}

int CZant32App::ExitInstance()
{
    if (!m_bStarted)
        return 0;
    // Cleared first, so that a second call, such as the one from the destructor, returns above.
    m_bStarted = false;
    CAppSettings::SetDWORD("TestEditorDlgXPosition", static_cast<DWORD>(g_ptTestEditorDlgPos.x()));
    CAppSettings::SetDWORD("TestEditorDlgYPosition", static_cast<DWORD>(g_ptTestEditorDlgPos.y()));
    CAppSettings::SetDWORD("DatalogInfoDlgXPosition", static_cast<DWORD>(g_ptDatalogInfoDlgPos.x()));
    CAppSettings::SetDWORD("DatalogInfoDlgYPosition", static_cast<DWORD>(g_ptDatalogInfoDlgPos.y()));
    // The scheduler holds a pointer to this object, so it must go before the object does; notices
    // raised from here on have no scheduler.
    CSettingsNotices::SetScheduler(nullptr);
    CSplashWnd::HideSplashScreen();
    // The frame was built on references to the document and this object, so it goes first, then
    // the document. The font, the images and the instrument follow once no window is left to use
    // them.
    m_pMainFrame.reset();
    m_pDocument.reset();
    m_pFont.reset();
    m_pImageList.reset();
    m_pSIStructures.reset();
    m_pInstrument.reset();
    m_pInstance.reset();
    m_pOperatorPermissions.reset();
    m_pAdminPermissions.reset();
    return 0;
}

void CZant32App::OnActivateRequested()
{
    // The request comes from another process and may arrive while there is no frame yet; it is
    // then dropped.
    if (m_pMainFrame)
        m_pMainFrame->BringToFront();
}

void CZant32App::OnRunTestRequested()
{
    if (m_pMainFrame)
        m_pMainFrame->OnRunTestMessage();
}

// --- pending action -----------------------------------------------------------------------

BOOL CZant32App::OnIdle(long)
{
    // A copy is kept because the action may change the member; the refresh at the end compares
    // what was waiting with what waits now.
    const int code = m_nPendingAction;
    switch (code)
    {
    case PendingAdvance:
    case PendingRunTest:
    case PendingRemoteCommand:
    case PendingAdvanceAndRun:
        // The frame is given the code and the member is left as it is here. Without a frame it is
        // cleared, or the runner would come round for nothing.
        if (m_pMainFrame)
            m_pMainFrame->RunPendingAction(code);
        else
            m_nPendingAction = PendingNone;
        break;
    case PendingShowBoardDetails:
    case PendingEditBoardDetails:
        // The code stays set while the dialog is open, so RequestPendingAction refuses other work
        // until it closes; a waiting code is cleared afterwards.
        if (m_pDocument)
            CBoardCommands::EditBoardDetails(*m_pDocument, code == PendingShowBoardDetails ? TRUE : FALSE);
        m_nPendingAction = PendingNone;
        break;
    case PendingImportInfo:
        // Cleared before the prompt, unlike the case above, so an action set while the import runs
        // survives it.
        m_nPendingAction = PendingNone;
        if (m_pDocument)
            CFileCommands::PromptImportInformation(*m_pDocument);
        break;
    default:
        break;
    }
    // The status bar and the command states once the work has settled: a chain of tests
    // refreshes them at its end (each refresh walks the whole board), and the frame's
    // idle-update timer keeps them current meanwhile.
    if (m_pMainFrame && code != PendingNone && m_nPendingAction == PendingNone)
        m_pMainFrame->UpdateIdleState();
    return m_nPendingAction != PendingNone ? TRUE : FALSE;
}

void CZant32App::SetPendingAction(int code)
{
    // Only the codes of the table: an unknown code would keep the runner coming round forever.
    if (code < PendingNone || code > PendingAdvanceAndRun)
        return;
    // Replaces whatever was waiting without asking; callers that must not push out other work use
    // RequestPendingAction. PendingNone cancels and needs no kick.
    m_nPendingAction = code;
    if (code != PendingNone)
        m_pIdleRunner->Kick();
}

bool CZant32App::RequestPendingAction(int code)
{
    // The remote poll gives way: its code only says "look at the link", and a command waiting
    // there stays in the link's receive slot for a later tick.
    const bool bPollGivesWay = m_nPendingAction == PendingRemoteCommand && code != PendingRemoteCommand;
    // With PendingRunTest waiting, a request for PendingAdvance returns false and changes nothing;
    // with PendingRemoteCommand waiting, it takes the place.
    if (m_nPendingAction != PendingNone && !bPollGivesWay)
        return false;
    SetPendingAction(code);
    // SetPendingAction ignores codes outside its range without a word, so the member is compared
    // to tell whether this one was taken.
    return m_nPendingAction == code;
}

bool CZant32App::IsActionBlocked() const
{
    // True also while the runner is in the middle of an action, not just when a dialog is open.
    return m_pIdleRunner->IsRunning() || CIdleRunner::IsModalOpen();
}

// --- colours ------------------------------------------------------------------------------

COLORREF CZant32App::GetColour(UINT itemId) const
{
    const CColorListItem* item = m_ColourScheme.FindById(itemId);
    // An id the scheme does not know gives 0, which is black.
    return item ? item->m_crColour : 0;
}

// --- instrument ---------------------------------------------------------------------------

void CZant32App::CreateInstrument(const char* modelName)
{
    // The old instrument is destroyed before the new one is made, so the two do not exist side by
    // side. Pointers to the old one are invalid from here on.
    m_pInstrument.reset();
    InstallEmulatedInstrument();
    // Only the exact name of model 9 selects it; null, an empty text or any other name gives model
    // 7. The null test must come first, as comparing a string with a null pointer is undefined.
    if (modelName && CZantHardwareStatus::GetModelName(9) == modelName)
    {
        m_nInstrumentModel = 9;
        m_pInstrument = std::make_unique<CVidoZ9iVu2>();
    }
    else
    {
        m_nInstrumentModel = 7;
        m_pInstrument = std::make_unique<CVidoZ9i>();
    }
    m_pInstrument->GetHardwareStatus(TRUE);
}

void CZant32App::ConnectInstrument()
{
    if (m_bDemonstrationMode || !m_pInstrument)
        return;
    // Override cursors are stacked, so each one set needs its own restore; the result is therefore
    // kept and tested after the cursor is back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL ok = m_pInstrument->Initialize();
    QApplication::restoreOverrideCursor();
    if (ok && m_pDocument)
        m_pDocument->SetInstrumentChannelsForCurrentTest();
}

bool CZant32App::IsInstrumentPresent() const
{
    return m_pInstrument && m_pInstrument->IsAlive(FALSE);
}

void CZant32App::SelectTestChannel(CTestSetup* pTest)
{
    if (m_pInstrument)
        m_pInstrument->SelectTestChannel(pTest);
}

bool CZant32App::UseEmulatedInstrument()
{
    return CUsbPortFactory::WantsEmulator();
}

void CZant32App::InstallEmulatedInstrument()
{
    static bool s_bInstalled = false;
    if (s_bInstalled || !UseEmulatedInstrument())
        return;
    // Set before the attempt: CreateInstrument can run again when the model changes, and a failed
    // set-up is then neither retried nor reported a second time.
    s_bInstalled = true;
    std::string error;
    if (!CEmulatorConfig::InstallFromEnvironment(error))
        CPrompt::Message(zant::Format(LoadStr(IDS_EMULATOR_SETUP_FAILED).c_str(), error.c_str()), MB_OK | MB_ICONEXCLAMATION);
}

void CZant32App::LoadProbeLogSettings()
{
    m_nProbeLogMode = static_cast<int>(CAppSettings::GetDWORD("ProbeLogMode", 0));
    // A stored 0 counts as the default two hours, as the settings sheet shows it; the period
    // stays within what the countdown's seconds can hold.
    const DWORD stored = CAppSettings::GetDWORD("ProbeLogMinutes", 120);
    // INT_MAX / 60 is 35791394 minutes, which makes 2147483640 seconds and still fits an int. The
    // limit is applied while the value is unsigned, so a huge one cannot turn negative in the
    // cast.
    const int minutes = stored == 0 ? 120 : static_cast<int>(std::min<DWORD>(stored, INT_MAX / 60));
    // Only mode 2 counts down; the other modes keep 0.
    m_nProbeLogSecondsLeft = m_nProbeLogMode == 2 ? minutes * 60 : 0;
}

std::string CZant32App::LoadUserDateFormat() const
{
    // Month first for 1, year first for 2, and day first for 0 and any unknown number.
    switch (CAppSettings::GetDWORD("UserDateFormat", 0))
    {
    case 1:
        return "%m/%d/%y";
    case 2:
        return "%y/%m/%d";
    default:
        return "%d/%m/%y";
    }
}

void CZant32App::UpdateHardwareWarning()
{
    CZantUSB* usb = m_pInstrument.get();
    CHardwareWarning::Source source;
    // This is the one callback that tests for a missing instrument. The others use the pointer
    // directly, so they may be called only after this one has returned true.
    source.isPresent = [usb] { return usb && usb->EnsureConnected(FALSE); };
    source.getDueDate = [usb](std::int64_t& due) { return usb->GetDeferredCalDueDate(due) != 0; };
    source.getDueText = [usb] { return usb->GetDeferredCalDueText(); };
    source.readRelaySerial = [usb]
    {
        int serial = 0;
        usb->ReadRelaySerial(serial);
        return serial;
    };
    source.getCalRelaySerial = [usb] { return usb->GetCalRelaySerial(); };
    source.getRelayLifePercent = [usb](DWORD mask) { return usb->GetRelayLifePercent(CCH(mask)); };
    // The stored text is replaced at each call, so a warning that no longer applies disappears.
    // The two settings are the days before the due date and the percentage of relay life, 30 and
    // 10 by default.
    m_strHardwareWarning = CHardwareWarning::Compute(source, static_cast<std::int64_t>(std::time(nullptr)),
                                                     CAppSettings::GetDWORD("CalDueWarningDaya", 30),
                                                     CAppSettings::GetDWORD("RelayEOLWarningPercent", 10));
}

// --- other programs and files -------------------------------------------------------------

void CZant32App::RunReportGenerator(const char* argument)
{
    static constexpr const char* kProgramName = "RIRAVEDIRav.exe";
    std::string path = CAppSettings::GetString("LUMOPath", "");
    // A stored path wins; without one the program is expected in the folder of this executable.
    if (path.empty())
        path = GetExeDirectory() + kProgramName;
    // Comes round again only after a new file has been picked, to check that it exists.
    // Cancelling, a successful start and a failed start all leave the function.
    for (;;)
    {
        const QString program = ToQt(path);
        if (!QFileInfo::exists(program))
        {
            // Let the operator find the program; nothing is stored unless it starts.
            std::string chosen;
            const std::string title =
                zant::Format(LoadStr(IDS_LOCATE_REQUIRED_FILE).c_str(), (std::string("'") + kProgramName + "'").c_str());
            if (!CPrompt::Get().BrowseForFile(true, title, "exe", "", LoadStr(IDS_ORVIN_DATALOG_REPORT_GENERATOR), chosen) || chosen.empty())
                return;
            path = chosen;
            continue;
        }
        // The datalog path goes over as one argument, never through a command line.
        QProcess process;
        process.setProgram(program);
        process.setArguments({ToQt(argument ? argument : "")});
        // A detached program keeps running after this process object is destroyed at the end of
        // the pass.
        if (process.startDetached())
        {
            CAppSettings::SetString("LUMOPath", path);
            return;
        }
        CPrompt::Message(zant::Format(LoadStr(IDS_REPORT_PROGRAM_NOT_STARTED).c_str(),
                                      static_cast<int>(process.error()), path.c_str(), argument ? argument : ""),
                         MB_OK | MB_ICONERROR);
        return;
    }
}

BOOL CZant32App::OpenDocumentFile(const std::string& path)
{
    // A board that cannot be read leaves the open one as it was.
    if (!m_pDocument || !m_pDocument->SaveModified() || !m_pDocument->OnOpenDocument(path))
        return FALSE;
    if (m_pMainFrame)
        m_pMainFrame->UpdateTitle();
    InitialUpdateViews();
    return TRUE;
}

void CZant32App::InitialUpdateViews()
{
    // Called after each change of board; before the document exists there is nothing to set up.
    if (!m_pDocument)
        return;
    // A pane may leave the document while it sets itself up: walk a copy.
    const std::vector<IDocumentPane*> views = m_pDocument->GetViews();
    for (IDocumentPane* view : views)
        view->OnInitialUpdate();
}

CAppPrinter& CZant32App::GetPrinter()
{
    // Made at first use. An orientation chosen before that is kept in m_bPrintPortrait and handed
    // over here.
    if (!m_pPrinter)
    {
        m_pPrinter = std::make_unique<CAppPrinter>();
        m_pPrinter->SetOrientation(m_bPrintPortrait);
    }
    return *m_pPrinter;
}

void CZant32App::SetPrinterOrientation(BOOL bPortrait)
{
    m_bPrintPortrait = bPortrait;
    if (m_pPrinter)
        m_pPrinter->SetOrientation(bPortrait);
}

// --- commands -----------------------------------------------------------------------------

void CZant32App::OnFileNew()
{
    if (!m_pDocument || !m_pDocument->SaveModified())
        return;
    // File access by relative name then starts in the test-file folder.
    if (!m_strTestfileDir.empty())
        QDir::setCurrent(ToQtPath(m_strTestfileDir));
    m_pDocument->OnNewDocument();
    // A new board starts with its details, editable, unless the operator turned that off.
    if (CAppSettings::GetDWORD("SetupOnNewFile", 1) != 0)
        SetPendingAction(PendingEditBoardDetails);
    if (m_pMainFrame)
        m_pMainFrame->UpdateTitle();
    InitialUpdateViews();
}

std::string CZant32App::OpenStartFolder() const
{
    // The test-file folder when it is there, else the user's home; with its '/' it is a folder
    // for the picker, and the name field stays empty.
    std::string folder = m_strTestfileDir;
    // With an error code, an unreadable or missing folder gives false instead of throwing.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(CFilePath::NativePath(folder), error))
        folder = FromQtPath(QDir::homePath());
    // "/data/tests" becomes "/data/tests/"; an empty home folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

void CZant32App::OnFileOpen()
{
    std::string chosen;
    if (!CPrompt::Get().BrowseForFile(true, LoadStr(IDS_OPEN_TITLE), "zif", OpenStartFolder(), LoadStr(IDS_ORVIN_ZANT_FILES_ZIF), chosen) ||
        chosen.empty())
        return;
    OpenDocumentFile(chosen);
}

void CZant32App::OnAppAbout()
{
    CAboutDlg dlg(GetInstrument(), m_nInstrumentModel, m_pMainFrame.get());
    dlg.DoModal();
}

void CZant32App::OnVisitWebsite()
{
    // The dialog is built for the link it holds and is not shown.
    CAboutDlg dlg(GetInstrument(), m_nInstrumentModel, m_pMainFrame.get());
    dlg.m_linkWebsite->OpenLink();
}

void CZant32App::OnCheckForUpdates()
{
    CAboutDlg dlg(GetInstrument(), m_nInstrumentModel, m_pMainFrame.get());
    dlg.m_linkUpdates->OpenLink();
}

void CZant32App::OnConfig()
{
    CAppSettingsHost host(*this);
    CConfigSheet::OnConfig(host, m_pMainFrame.get());
}

// --- access levels ------------------------------------------------------------------------

bool CZant32App::IsAnyPasswordSet()
{
    return !CAppSettings::GetString(CPasswordStore::kAdminValue, "").empty() ||
           !CAppSettings::GetString(CPasswordStore::kOperatorValue, "").empty();
}

BOOL CZant32App::CheckPassword(UINT promptId)
{
    // With no password stored, everyone works as administrator and no dialog appears.
    if (!IsAnyPasswordSet())
    {
        m_nAccessLevel = AccessAdministrator;
        return TRUE;
    }
    CPswdValidate dlg(promptId, m_pMainFrame.get());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // Both are tried, so that with one text for both the operator level wins.
    if (CPasswordStore::CheckAndUpgrade(CPasswordStore::kAdminValue, dlg.m_strPassword))
        m_nAccessLevel = AccessAdministrator;
    if (CPasswordStore::CheckAndUpgrade(CPasswordStore::kOperatorValue, dlg.m_strPassword))
        m_nAccessLevel = AccessOperator;
    // TRUE says that the dialog was confirmed, not that the password matched. A wrong one leaves
    // the level as it was, so callers have to look at m_nAccessLevel again.
    return TRUE;
}

// --- what the document asks of the station ------------------------------------------------

void CZant32App::OnBoardLoaded(BOOL bNeedsImportInformation, BOOL bHasNotes)
{
    // The import question replaces any waiting action, while the notes only ask for the place.
    // When a board needs both, the request for the notes is refused and the import question stays.
    if (bNeedsImportInformation)
        SetPendingAction(PendingImportInfo);
    if (bHasNotes && CAppSettings::GetDWORD("ShowNotesOnFileLoad", 1) != 0)
        RequestPendingAction(PendingShowBoardDetails);
}

ColumnCaptions CZant32App::GetColumnCaptions() const
{
    ColumnCaptions captions;
    for (int i = 0; i < 4; ++i)
        captions.m_strUserField[static_cast<std::size_t>(i)] = m_strUserField[i];
    captions.m_strDateFormat = m_strDateFormat;
    return captions;
}

void CZant32App::StartNewBoard(BOOL bClearPending)
{
    // OnFileNew may have set the board-details action; a caller that starts boards by itself
    // clears it here, before the idle runner can open the dialog.
    OnFileNew();
    if (bClearPending)
        SetPendingAction(PendingNone);
}

BOOL CZant32App::AskBoardInformation(CDatalogInfo& info, std::vector<CDatalogLine>& lines, const std::string& boardPath)
{
    return CDatalogCommands::AskBoardInformation(*this, info, lines, boardPath);
}

CBoardArchive::DatalogChoice CZant32App::AskDatalogBeforeSave(const std::string& oldName, const std::string& newName)
{
    return CFileCommands::AskDatalogBeforeSave(oldName, newName);
}

void CZant32App::PrintAllTests()
{
    if (m_pMainFrame && m_pMainFrame->m_pWaveformView)
        m_pMainFrame->m_pWaveformView->PrintAllTests();
}

std::string CZant32App::AskWaveformNotes()
{
    return CFileCommands::AskWaveformNotes();
}

BOOL CZant32App::SaveUntitledBoard(CZant32Doc& doc)
{
    return CFileCommands::SaveBoardAs(*this, doc);
}

BOOL CZant32App::CheckAccessLevel(int nLevel)
{
    // The administrator passes whatever level is asked for; the others are compared by number. The
    // level is read at each call, so the second use sees what the password check has changed.
    auto satisfied = [&] { return m_nAccessLevel == AccessAdministrator || m_nAccessLevel >= nLevel; };
    if (satisfied())
        return TRUE;
    if (!CheckPassword(nLevel >= AccessAdministrator ? 474 : 481))
        return FALSE;
    // Checked again because a confirmed dialog may have held a wrong password, or the operator's
    // where the administrator's was needed.
    if (satisfied())
        return TRUE;
    CPrompt::Message(LoadStr(IDS_THE_PASSWORD_THAT_YOU), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

COperatorPermissions* CZant32App::GetPermissions(BOOL bPromptOperator, BOOL bPromptIfNone)
{
    // With no level there is no set of permissions, and the result is null; callers must test for
    // it.
    auto ofLevel = [this]() -> COperatorPermissions*
    {
        switch (m_nAccessLevel)
        {
        case AccessAdministrator:
            return m_pAdminPermissions.get();
        case AccessOperator:
            return m_pOperatorPermissions.get();
        default:
            return nullptr;
        }
    };
    if (m_nAccessLevel == AccessAdministrator)
        return ofLevel();
    // An administrator has left above and is not asked. An operator is asked with bPromptOperator,
    // for instance to move up, and a user without a level with bPromptIfNone.
    if ((m_nAccessLevel == AccessOperator && bPromptOperator) || (m_nAccessLevel == AccessNone && bPromptIfNone))
        CheckPassword(561);
    // Looked up after the prompt, so a new level counts at once; a cancelled prompt gives the set
    // of the level held before.
    return ofLevel();
}

// --- language and fonts -------------------------------------------------------------------

std::string CZant32App::FindLanguageFile(const std::string& exeDir, const std::string& name)
{
    // The name comes from the settings and goes straight into a path, so it is checked before the
    // path is put together. "German" then leads to lang/German.lng below exeDir.
    if (!CLanguageFile::IsPlainName(name))
        return std::string();
    // The folder is spelt both ways; a case-sensitive file system may hold either.
    for (const char* folder : {"lang", "Lang"})
    {
        const std::string path = exeDir + folder + "/" + name + ".lng";
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return std::string();
}

void CZant32App::LoadLanguage(const std::string& exeDir)
{
    const std::string english = LoadStr(kDefaultLanguageId);
    std::string name = CAppSettings::GetString("Language", "");
    if (name.empty())
        name = english;
    // The built-in texts need no file. Each early return below also leaves them in place, without
    // a message as long as the file could not be read or parsed.
    if (name == english)
        return;
    const std::string path = FindLanguageFile(exeDir, name);
    if (path.empty())
        return;
    std::error_code ec;
    // The size is tested before the whole file is read into memory. When the size cannot be found,
    // ec is set and the file is skipped.
    if (std::filesystem::file_size(path, ec) > CLanguageFile::kMaxFileBytes || ec)
        return;
    std::string bytes;
    std::map<UINT, std::string> entries;
    std::string error;
    if (zant::platform::ReadWholeFile(path, bytes) != 0 || !CLanguageFile::Parse(bytes, entries, error))
        return;
    // An id missing from the file reads as empty text rather than being added to the map.
    auto text = [&](UINT id)
    {
        auto it = entries.find(id);
        return it == entries.end() ? std::string() : it->second;
    };
    const int codePage = zant::AtoI(text(319));
    // Entry 319 of the file names its code page and entry 320 the program version it was made for;
    // both must fit before any text is used.
    if (codePage != static_cast<int>(kValidCodePage))
    {
        CPrompt::Message(zant::Format(LoadStr(IDS_THE_LANGUAGE_REQUIRES_CODEPAGE).c_str(), name.c_str(), codePage), MB_OK | MB_ICONEXCLAMATION);
        // Stored so that the next start takes the built-in texts and does not repeat the message.
        CAppSettings::SetString("Language", english);
        return;
    }
    const std::string version = CFileVersionInfo().GetProductVersion();
    // Compared as text, so "5.1" does not match "5.10" and each new version needs its own language
    // file.
    if (text(320) != version)
    {
        CPrompt::Message(zant::Format(LoadStr(IDS_THE_SOFTWARE_VERSION_V).c_str(), version.c_str(), text(320).c_str()),
                         MB_OK | MB_ICONEXCLAMATION);
        CAppSettings::SetString("Language", english);
        return;
    }
    // The map is moved from here, so text() must not be used after this line.
    CStringTable::SetOverrides(std::move(entries));
}

void CZant32App::CreateFonts()
{
    // The Windows faces are mapped to what the machine has.
    QFont::insertSubstitutions("MS Sans Serif", {"DejaVu Sans", "Liberation Sans", "Sans Serif"});
    auto font = std::make_unique<QFont>("MS Sans Serif");
    font->setPointSizeF(8.5);
    font->setWeight(QFont::Normal);
    font->setStyleHint(QFont::SansSerif);
    // The language names itself through a table string, so a loaded language file decides the font
    // as well. Lower case makes the comparisons below independent of its spelling.
    std::string language = LoadStr(IDS_ENGLISH_512);
    // The cast to unsigned char is required: tolower is undefined for the negative values that
    // bytes above 127 can have as char.
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (language == "japan")
    {
        // The face name is spelt as UTF-8 bytes, so it does not depend on the encoding of the
        // source. A new font object drops the settings made above, which is why size, weight and
        // style hint are set again.
        font = std::make_unique<QFont>(QString::fromUtf8("\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7"
                                                         "\xE3\x83\x83\xE3\x82\xAF"));
        font->setPointSizeF(10.0);
        font->setWeight(QFont::Thin);
        font->setStyleHint(QFont::SansSerif);
    }
    else if (language == "taiwan")
        font->setPointSizeF(12.0);
    // The former font is destroyed here, so a pointer obtained from m_pFont earlier is no longer
    // valid.
    m_pFont = std::move(font);
}
