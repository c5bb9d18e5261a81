/*
 * Opens the tabbed settings dialog for an administrator, fills its pages from the stored settings
 * and the host's current values, and applies them after OK. OnConfig checks the access level; Run
 * then calls FillPages, shows the first page and runs the dialog modally. A page sets up its
 * controls when its tab is first shown, and on OK the pages that were shown move their controls
 * into their members. WriteBack stores the members and tells the host what to reload, so a page
 * nobody opened hands back what FillPages gave it.
 */
#include "app/settings/ConfigSheet.h"

#include "app/AccessLevel.h"
#include "app/AppSettings.h"
#include "app/ModalRunner.h"
#include "app/QtText.h"
#include "app/settings/OperatorPermissions.h"
#include "app/settings/PasswordStore.h"
#include "app/document/UpdateHint.h"
#include "app/remote/RemoteControl.h"
#include "app/remote/RemoteSettings.h"
#include "app/settings/ConfigP1.h"
#include "app/settings/ConfigP10.h"
#include "app/settings/ConfigP11.h"
#include "app/settings/ConfigP2.h"
#include "app/settings/ConfigP3.h"
#include "app/settings/ConfigP5.h"
#include "app/settings/ConfigP6.h"
#include "app/settings/ConfigP7.h"
#include "app/settings/ConfigP8.h"
#include "app/settings/SettingsHost.h"
#include "app/colours/ColorListArr.h"
#include "app/settings/ConfigP4.h"
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/Prompt.h"
#include "foundation/RegWrap.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace
{

// Turns a stored number into a strict TRUE or FALSE, so a stored 2 also counts as on.
BOOL AsBool(DWORD value)
{
    return value != 0 ? TRUE : FALSE;
}

// Keeps the stored form of a switch at 0 or 1, whatever non-zero value the BOOL holds.
DWORD AsDWORD(BOOL value)
{
    return value != 0 ? 1 : 0;
}

// The stored minutes of the timed probe verification; 0 counts as the default two hours, as
// the countdown takes it.
int ProbeMinutesShown(DWORD stored)
{
    // The limit is applied before the cast, because a DWORD above INT_MAX would not fit the int.
    return stored == 0 ? 120 : static_cast<int>(std::min<DWORD>(stored, INT_MAX));
}

// One password after OK: only an edited field counts; its text equal to its confirmation is
// the new password (empty: none), otherwise the message and the old one stays.
void WritePassword(const char* valueName, bool bEdited, const std::string& text, const std::string& confirm,
                   UINT mismatchId)
{
    if (!bEdited)
        return;
    if (text != confirm)
    {
        CPrompt::Message(LoadStr(mismatchId), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An empty string stands for "no password", which is what FillPages and WriteBack test for; it
    // is therefore stored as it is and not hashed. Other text is stored only as its hash.
    CAppSettings::SetString(valueName, text.empty() ? std::string() : CPasswordStore::Hash(text));
}

} // namespace

// Returns TRUE only when the sheet was left with OK. A refused password, a level below
// administrator and a cancelled sheet all give FALSE, with no page value written.
BOOL CConfigSheet::OnConfig(ISettingsHost& host, QWidget* parent)
{
    if (host.GetAccessLevel() != AccessAdministrator)
    {
        if (!host.CheckPassword(IDS_AN_ADMINISTRATOR_PASSWORD_IS))
            return FALSE;
        // Passing the password check does not prove administrator level, so the level is read
        // again; the user is told when it falls short.
        if (host.GetAccessLevel() != AccessAdministrator)
        {
            CPrompt::Message(LoadStr(IDS_THE_PASSWORD_THAT_YOU), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    CConfigSheet sheet(host, parent);
    return sheet.Run() == IDOK ? TRUE : FALSE;
}

void CConfigSheet::RunFirstUse(ISettingsHost& host, QWidget* parent)
{
    // A missing value counts as 1, so a station without this setting gets the sheet.
    if (CAppSettings::GetDWORD("UserIsAVirgin", 1) == 0)
        return;
    OnConfig(host, parent);
    // Cleared whatever OnConfig returned: a cancelled sheet or a refused password also uses up the
    // first run.
    CAppSettings::SetDWORD("UserIsAVirgin", 0);
}

CConfigSheet::CConfigSheet(ISettingsHost& host, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_CONFIG_458)), parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    AddButtons(layout);

    m_pGeneral = new CConfigP1(m_pTabs);
    m_pDatalog = new CConfigP2(m_pTabs);
    m_pPrompts = new CConfigP3(m_pTabs);
    m_pColours = new CConfigP4(m_pTabs);
    // Without a language folder the page is not made, so the code that uses m_pLanguage has to
    // test it for null. Tab numbers after the colours then move down by one, which is why pages
    // are compared by pointer and not by index.
    if (CConfigP5::HasLanguageFolder(m_host.GetExeDirectory()))
        m_pLanguage = new CConfigP5(m_pTabs);
    m_pPaths = new CConfigP6(m_pTabs);
    m_pProbeTest = new CConfigP7(m_pTabs);
    m_pPermissions = new CConfigP8(m_pTabs);
    m_pTcpip = new CConfigP10(m_pTabs);
    m_pImport = new CConfigP11(m_pTabs);

    m_pTabs->addTab(m_pGeneral, ToQt(LoadStr(IDS_PAGE_GENERAL)));
    m_pTabs->addTab(m_pDatalog, ToQt(LoadStr(IDS_DATALOG_434)));
    m_pTabs->addTab(m_pPrompts, ToQt(LoadStr(IDS_PAGE_PROMPTS)));
    m_pTabs->addTab(m_pColours, ToQt(LoadStr(IDS_PAGE_COLORS)));
    if (m_pLanguage != nullptr)
        m_pTabs->addTab(m_pLanguage, ToQt(LoadStr(IDS_PAGE_LANGUAGE)));
    m_pTabs->addTab(m_pPaths, ToQt(LoadStr(IDS_PAGE_PATHS)));
    m_pTabs->addTab(m_pProbeTest, ToQt(LoadStr(IDS_PAGE_PROBE_TEST)));
    m_pTabs->addTab(m_pPermissions, ToQt(LoadStr(IDS_PAGE_EDIT_PERMISSIONS)));
    m_pTabs->addTab(m_pTcpip, ToQt(LoadStr(IDS_PAGE_TCPIP)));
    m_pTabs->addTab(m_pImport, ToQt(LoadStr(IDS_PAGE_IMPORT)));
    // Connected last on purpose: adding the first tab makes it current and emits currentChanged,
    // which would set up the first page before FillPages has given it values.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CConfigSheet::OnTabShown);
}

CConfigSheet::~CConfigSheet() = default;

int CConfigSheet::PageCount() const
{
    return m_pTabs->count();
}

// Has to run before a page is shown, since OnInitDialog copies these members into the controls
// once. Values the host holds come from its snapshot, the others straight from the stored
// settings.
void CConfigSheet::FillPages()
{
    const ISettingsHost::SCurrentValues v = m_host.GetCurrentValues();

    // The page learns only whether a password is set, not its stored hash.
    m_pGeneral->m_bAdminSet = !CAppSettings::GetString(CPasswordStore::kAdminValue, "").empty();
    m_pGeneral->m_bOperatorSet = !CAppSettings::GetString(CPasswordStore::kOperatorValue, "").empty();
    m_pGeneral->m_bDemonstrationMode = v.bDemonstrationMode;
    m_pGeneral->m_strHardwareModel = CAppSettings::GetString("AttachedHardwareModel", LoadStr(IDS_VIDOZ9I_806));
    m_pGeneral->SetDefaultTestEditor(m_host.GetDefaultTestEditor());

    m_pDatalog->m_strStationID = v.strStationID;
    m_pDatalog->m_strLogfileDir = v.strLogfileDir;
    for (int i = 0; i < 4; ++i)
        m_pDatalog->m_strUserField[i] = v.strUserField[i];
    m_pDatalog->m_nDateFormat = static_cast<int>(CAppSettings::GetDWORD("UserDateFormat", 0));
    m_pDatalog->m_bDupeCheckSerialNumbers = v.bDupeCheckSerialNumbers;

    m_pPrompts->m_bConfirmSetupDelete = v.bConfirmSetupDelete;
    m_pPrompts->m_bShowNotesOnFileLoad = AsBool(CAppSettings::GetDWORD("ShowNotesOnFileLoad", 1));
    m_pPrompts->m_bSetupOnNewFile = AsBool(CAppSettings::GetDWORD("SetupOnNewFile", 1));
    m_pPrompts->m_bConfirmWaveformClear = v.bConfirmWaveformClear;
    m_pPrompts->m_bBeepOnPass = v.bBeepOnPass;
    m_pPrompts->m_strPassWavFile = v.strBeepPassWavFile;
    m_pPrompts->m_bBeepOnFail = v.bBeepOnFail;
    m_pPrompts->m_strFailWavFile = v.strBeepFailWavFile;
    m_pPrompts->m_dDelayBeforeAutoAdvance = v.dDelayBeforeAutoAdvance;
    m_pPrompts->m_nRelayEOLWarningPercent =
        static_cast<int>(std::min<DWORD>(CAppSettings::GetDWORD("RelayEOLWarningPercent", 10), INT_MAX));
    // The value name is spelled the same way in WriteBack; changing it in one place would separate
    // reading from writing, and changing both would drop the values already stored.
    m_pPrompts->m_nCalDueWarningDays =
        static_cast<int>(std::min<DWORD>(CAppSettings::GetDWORD("CalDueWarningDaya", 30), INT_MAX));

    m_pColours->m_strScheme = CAppSettings::GetString("CurrentClrScheme", LoadStr(IDS_DEFAULT_445));

    // Kept apart from the page's copy so that WriteBack can tell whether the user picked another
    // language.
    m_strStoredLanguage = CAppSettings::GetString("Language", LoadStr(IDS_ENGLISH_316));
    if (m_pLanguage != nullptr)
    {
        m_pLanguage->m_strLanguage = m_strStoredLanguage;
        m_pLanguage->m_strExeDir = m_host.GetExeDirectory();
    }

    m_pPaths->m_strExeDir = m_host.GetExeDirectory();
    m_pPaths->m_strFolder[CConfigP6::TestFiles] = v.strTestfileDir;
    m_pPaths->m_strFolder[CConfigP6::Waveforms] = v.strWaveformDir;
    m_pPaths->m_strFolder[CConfigP6::ProbeLog] = CAppSettings::GetString("ProbeLogDir", "");

    m_pProbeTest->m_nMode = static_cast<int>(std::min<DWORD>(CAppSettings::GetDWORD("ProbeLogMode", 0), INT_MAX));
    // The raw number is kept beside the displayed one, because a stored 0 is shown as 120 and
    // WriteBack must be able to tell an untouched period from a new one.
    m_dwStoredProbeMinutes = CAppSettings::GetDWORD("ProbeLogMinutes", 120);
    m_nOpenedProbeMinutes = ProbeMinutesShown(m_dwStoredProbeMinutes);
    // 135 minutes open as 2 hours and 15 minutes, a stored 0 as 2 hours and 0 minutes.
    m_pProbeTest->m_nHours = m_nOpenedProbeMinutes / 60;
    m_pProbeTest->m_nMinutes = m_nOpenedProbeMinutes % 60;

    m_pPermissions->LoadPermissions(&m_host.GetOperatorPermissions());

    CRegWrap reg(CAppSettings::kSettingsKey, HKEY_CURRENT_USER);
    CRemoteSettings remote;
    remote.Read(reg);
    m_pTcpip->m_bEnabled = AsBool(remote.m_dwEnabled);
    m_pTcpip->m_bDebugFile = AsBool(remote.m_dwDebugFile);
    m_pTcpip->m_nPort = static_cast<int>(std::min<DWORD>(remote.m_dwPort, INT_MAX));
    m_pTcpip->m_strID = remote.m_strID;
    m_pTcpip->m_strServer = remote.m_strServer;
    // The debug file lives in the per-user data folder: its real path is shown.
    m_pTcpip->m_strDebugFileName =
        COrvinDebugTextFile::ResolvePath(CFilePath(CRemoteControl::kDebugFileName)).GetPath();
}

// Sets up a page on its first showing; later visits leave it alone, so edits survive a change of
// tabs. An index of -1 gives a null widget, which falls through without effect.
void CConfigSheet::OnTabShown(int index)
{
    QWidget* page = m_pTabs->widget(index);
    if (page == m_pColours)
    {
        // The colours page is tracked by a flag of the sheet, while the other pages track it
        // themselves in ShowFirstTime; OnOK makes the same distinction.
        if (!m_bColoursShown)
        {
            m_bColoursShown = true;
            m_pColours->OnInitDialog();
        }
        return;
    }
    if (auto* p = qobject_cast<CConfigPage*>(page))
        p->ShowFirstTime();
}

void CConfigSheet::ShowPage(int index)
{
    if (index < 0 || index >= m_pTabs->count())
        return;
    // Selecting the tab that is already current emits no signal, so the page is set up directly.
    // Run depends on this for page 0, which became current while the tabs were added.
    if (m_pTabs->currentIndex() == index)
        OnTabShown(index);
    else
        m_pTabs->setCurrentIndex(index);
}

int CConfigSheet::Run()
{
    FillPages();
    ShowPage(0);
    // Anything but acceptance returns before WriteBack, so the values filled into the pages are
    // dropped with the sheet.
    if (CModalRunner::Run(*this) != QDialog::Accepted)
        return IDCANCEL;
    WriteBack();
    return IDOK;
}

void CConfigSheet::OnOK()
{
    // Controls of a page that was not shown were not filled from its members; reading them back
    // would replace the stored values with blanks, so such pages are skipped.
    for (int i = 0; i < m_pTabs->count(); ++i)
    {
        QWidget* page = m_pTabs->widget(i);
        if (page == m_pColours)
        {
            if (m_bColoursShown)
                m_pColours->OnOK();
        }
        else if (auto* p = qobject_cast<CConfigPage*>(page); p != nullptr && p->WasShown())
            p->OnOK();
    }
    // The qualified call goes straight to Qt's accept, past an override in a derived class, and
    // gives Run the Accepted result it waits for.
    QDialog::accept();
}

// Applies the pages in a fixed order: values are stored or handed to the host before the host call
// that depends on them. Keep each reload after its own group when adding a setting.
void CConfigSheet::WriteBack()
{
    // Qt stacks override cursors, so this needs the matching restore at the end; a return in
    // between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One working copy serves the whole function. Each step changes its own fields and passes the
    // full set, so later calls carry the earlier changes along.
    ISettingsHost::SCurrentValues v = m_host.GetCurrentValues();

    // 1. Passwords.
    WritePassword(CPasswordStore::kAdminValue, m_pGeneral->m_bAdminEdited, m_pGeneral->m_strAdminPassword,
                  m_pGeneral->m_strAdminConfirm, IDS_ADMINISTRATOR_PASSWORD_AND);
    WritePassword(CPasswordStore::kOperatorValue, m_pGeneral->m_bOperatorEdited, m_pGeneral->m_strOperatorPassword,
                  m_pGeneral->m_strOperatorConfirm, IDS_OPERATOR_PASSWORD_AND);

    // 2. Log off on leaving the sheet while a password protects the station.
    const bool bAnyPassword = !CAppSettings::GetString(CPasswordStore::kAdminValue, "").empty() ||
                              !CAppSettings::GetString(CPasswordStore::kOperatorValue, "").empty();
    // The passwords were read after step 1, so one that was just set already counts and one just
    // removed no longer does.
    if (bAnyPassword && m_pGeneral->m_bLogoffOnExit)
        m_host.SetAccessLevel(AccessNone);

    // 3. Demonstration mode and model; the instrument is made anew whether or not they changed.
    CAppSettings::SetDWORD("DemonstrationMode", AsDWORD(m_pGeneral->m_bDemonstrationMode));
    CAppSettings::SetString("AttachedHardwareModel", m_pGeneral->m_strHardwareModel);
    v.bDemonstrationMode = m_pGeneral->m_bDemonstrationMode;
    // The host receives the new demonstration mode before it is asked to make the instrument anew.
    m_host.SetCurrentValues(v);
    m_host.RecreateInstrument(m_pGeneral->m_strHardwareModel);

    // 4. Datalog.
    CAppSettings::SetString("StationID", m_pDatalog->m_strStationID);
    CAppSettings::SetString("LogfileDir", m_pDatalog->m_strLogfileDir);
    // Indexes 0 to 3 are stored as UserField1 to UserField4.
    for (int i = 0; i < 4; ++i)
        CAppSettings::SetString(("UserField" + std::to_string(i + 1)).c_str(), m_pDatalog->m_strUserField[i]);
    CAppSettings::SetDWORD("UserDateFormat", static_cast<DWORD>(std::clamp(m_pDatalog->m_nDateFormat, 0, 2)));
    CAppSettings::SetDWORD("DupeCheckSerialNumbers", AsDWORD(m_pDatalog->m_bDupeCheckSerialNumbers));
    v.strStationID = m_pDatalog->m_strStationID;
    v.strLogfileDir = m_pDatalog->m_strLogfileDir;
    for (int i = 0; i < 4; ++i)
        v.strUserField[i] = m_pDatalog->m_strUserField[i];
    v.bDupeCheckSerialNumbers = m_pDatalog->m_bDupeCheckSerialNumbers;
    m_host.SetCurrentValues(v);
    // The date format is not passed through v, so it has to be in the settings before the host
    // loads it.
    m_host.LoadUserDateFormat();

    // 5. Prompts; a sound file is kept only while its beep is on.
    const CConfigP3& p = *m_pPrompts;
    // Switching a beep off also clears its stored file, so switching it on later starts without
    // one.
    const std::string passWav = p.m_bBeepOnPass ? p.m_strPassWavFile : std::string();
    const std::string failWav = p.m_bBeepOnFail ? p.m_strFailWavFile : std::string();
    CAppSettings::SetDWORD("ConfirmSetupDelete", AsDWORD(p.m_bConfirmSetupDelete));
    CAppSettings::SetDWORD("ShowNotesOnFileLoad", AsDWORD(p.m_bShowNotesOnFileLoad));
    CAppSettings::SetDWORD("SetupOnNewFile", AsDWORD(p.m_bSetupOnNewFile));
    CAppSettings::SetDWORD("ConfirmWaveformClear", AsDWORD(p.m_bConfirmWaveformClear));
    CAppSettings::SetDWORD("BeepOnPass", AsDWORD(p.m_bBeepOnPass));
    CAppSettings::SetString("BeepPassWavFile", passWav);
    CAppSettings::SetDWORD("BeepOnFail", AsDWORD(p.m_bBeepOnFail));
    CAppSettings::SetString("BeepFailWavFile", failWav);
    CAppSettings::SetDouble("DelayBeforeAutoAdvance", p.m_dDelayBeforeAutoAdvance);
    // A negative number would turn into a huge DWORD in the cast, -1 into 4294967295, so it is
    // raised to 0 first.
    CAppSettings::SetDWORD("RelayEOLWarningPercent", static_cast<DWORD>(std::max(p.m_nRelayEOLWarningPercent, 0)));
    CAppSettings::SetDWORD("CalDueWarningDaya", static_cast<DWORD>(std::max(p.m_nCalDueWarningDays, 0)));
    v.bConfirmSetupDelete = p.m_bConfirmSetupDelete;
    v.bConfirmWaveformClear = p.m_bConfirmWaveformClear;
    v.bBeepOnPass = p.m_bBeepOnPass;
    v.strBeepPassWavFile = passWav;
    v.bBeepOnFail = p.m_bBeepOnFail;
    v.strBeepFailWavFile = failWav;
    v.dDelayBeforeAutoAdvance = p.m_dDelayBeforeAutoAdvance;
    m_host.SetCurrentValues(v);

    // 6. Colour scheme.
    const std::string scheme = m_pColours->m_strScheme.empty() ? LoadStr(IDS_DEFAULT_445) : m_pColours->m_strScheme;
    CColorListArr loaded;
    loaded.LoadFromRegistry(CColorListArr::SchemeSubkey(scheme).c_str(), false);
    // Contents are compared as well as the name: a scheme whose colours were changed under the
    // same name still reaches the host, while an unchanged one is not set again.
    if (!loaded.IsEqual(m_host.GetColourScheme()) ||
        scheme != CAppSettings::GetString("CurrentClrScheme", LoadStr(IDS_DEFAULT_445)))
    {
        CAppSettings::SetString("CurrentClrScheme", scheme);
        m_host.SetColourScheme(loaded);
    }

    // 7. Language, when its page was shown.
    if (m_pLanguage != nullptr && m_pLanguage->WasShown() && m_pLanguage->m_strLanguage != m_strStoredLanguage)
    {
        // Only the setting is written and a message shown; no text is reloaded here.
        CAppSettings::SetString("Language", m_pLanguage->m_strLanguage);
        CPrompt::Message(LoadStr(IDS_THE_CHANGE_IN_LANGUAGE), MB_OK | MB_ICONINFORMATION);
    }

    // 8. Folders.
    CAppSettings::SetString("TestfileDir", m_pPaths->m_strFolder[CConfigP6::TestFiles]);
    CAppSettings::SetString("WaveformDir", m_pPaths->m_strFolder[CConfigP6::Waveforms]);
    CAppSettings::SetString("ProbeLogDir", m_pPaths->m_strFolder[CConfigP6::ProbeLog]);
    v.strTestfileDir = m_pPaths->m_strFolder[CConfigP6::TestFiles];
    v.strWaveformDir = m_pPaths->m_strFolder[CConfigP6::Waveforms];
    m_host.SetCurrentValues(v);

    // 9. Probe verification: the countdown is set again only when mode or period changed.
    const int mode = std::clamp(m_pProbeTest->m_nMode, 0, 2);
    // 1 hour and 30 minutes give 90; negative parts count as 0.
    const int minutes = 60 * std::max(m_pProbeTest->m_nHours, 0) + std::max(m_pProbeTest->m_nMinutes, 0);
    // The period as it opened keeps its stored form (a stored 0 stays 0).
    const bool bMinutesChanged = minutes != m_nOpenedProbeMinutes;
    CAppSettings::SetDWORD("ProbeLogMode", static_cast<DWORD>(mode));
    // If 0 was stored and the page still says 2 hours, 0 is written back; a new period of 90 is
    // written as 90.
    CAppSettings::SetDWORD("ProbeLogMinutes", bMinutesChanged ? static_cast<DWORD>(minutes) : m_dwStoredProbeMinutes);
    // Both values are stored before the host loads them. Skipping the load when nothing changed
    // lets a running countdown go on.
    if (bMinutesChanged || mode != m_host.GetProbeLogMode())
        m_host.LoadProbeLogSettings();

    // 10. The datalog again, its folder may have changed.
    m_host.ReloadDatalog();

    // 11. Operator rights.
    m_pPermissions->SavePermissions(&m_host.GetOperatorPermissions());

    // 12. Remote control restarted with the values.
    CAppSettings::SetDWORD("TCPIPEnabled", AsDWORD(m_pTcpip->m_bEnabled));
    CAppSettings::SetDWORD("EnableTCPIPDbgFile", AsDWORD(m_pTcpip->m_bDebugFile));
    // A negative port is stored as 0, for the same reason as the percentages and days above.
    CAppSettings::SetDWORD("TCPIPPort", static_cast<DWORD>(std::max(m_pTcpip->m_nPort, 0)));
    CAppSettings::SetString("TCPIPID", m_pTcpip->m_strID);
    CAppSettings::SetString("TCPIPServer", m_pTcpip->m_strServer);
    // Comes after the five values are stored, so the restart finds the complete set.
    m_host.RestartRemoteControl();

    // 13. Hardware warning and the panes.
    m_host.UpdateHardwareWarning();
    // The views are told last, when the instrument, colours, folders and rights are already in
    // place.
    m_host.UpdateAllViews(HintRebuild);
    m_host.UpdateAllViews(HintColours);
    QApplication::restoreOverrideCursor();
}
