/*
 * Carries the settings sheet's reads and changes over to the running application object, its
 * document and its main frame. Plain values are copied in one block each way, while the remaining
 * calls reload, rebuild or refresh what depends on them. Nothing is cached here, so each call sees
 * the application's present state. The document and the frame may be absent, and calls that need
 * them then do nothing.
 */
#include "app/settings/AppSettingsHost.h"

#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/editor/TestEditor.h"
#include "foundation/Prompt.h"
#include "app/settings/OperatorPermissions.h"
#include "app/document/Zant32Doc.h"

int CAppSettingsHost::GetAccessLevel() const
{
    return m_app.m_nAccessLevel;
}

void CAppSettingsHost::SetAccessLevel(int level)
{
    m_app.m_nAccessLevel = level;
}

BOOL CAppSettingsHost::CheckPassword(UINT promptId)
{
    return m_app.CheckPassword(promptId);
}

// Takes a snapshot by value, so the sheet can edit it freely without changing the application.
// SetCurrentValues mirrors this list: a new setting needs a line in both, otherwise the block
// would carry its initial value back over the application's.
ISettingsHost::SCurrentValues CAppSettingsHost::GetCurrentValues() const
{
    SCurrentValues v;
    v.bDemonstrationMode = m_app.m_bDemonstrationMode;
    v.strStationID = m_app.m_strStationID;
    v.strLogfileDir = m_app.m_strLogfileDir;
    for (int i = 0; i < 4; ++i)
        v.strUserField[i] = m_app.m_strUserField[i];
    v.bDupeCheckSerialNumbers = m_app.m_bDupeCheckSerialNumbers;
    v.bConfirmSetupDelete = m_app.m_bConfirmSetupDelete;
    v.bConfirmWaveformClear = m_app.m_bConfirmWaveformClear;
    v.bBeepOnPass = m_app.m_bBeepOnPass;
    v.strBeepPassWavFile = m_app.m_strBeepPassWavFile;
    v.bBeepOnFail = m_app.m_bBeepOnFail;
    v.strBeepFailWavFile = m_app.m_strBeepFailWavFile;
    v.dDelayBeforeAutoAdvance = m_app.m_dDelayBeforeAutoAdvance;
    v.strTestfileDir = m_app.m_strTestfileDir;
    v.strWaveformDir = m_app.m_strWaveformDir;
    return v;
}

// Overwrites every listed member, changed or not, so the caller should start from GetCurrentValues
// and alter only what was edited. Only the application's members are assigned here.
void CAppSettingsHost::SetCurrentValues(const SCurrentValues& v)
{
    m_app.m_bDemonstrationMode = v.bDemonstrationMode;
    m_app.m_strStationID = v.strStationID;
    m_app.m_strLogfileDir = v.strLogfileDir;
    for (int i = 0; i < 4; ++i)
        m_app.m_strUserField[i] = v.strUserField[i];
    m_app.m_bDupeCheckSerialNumbers = v.bDupeCheckSerialNumbers;
    m_app.m_bConfirmSetupDelete = v.bConfirmSetupDelete;
    m_app.m_bConfirmWaveformClear = v.bConfirmWaveformClear;
    m_app.m_bBeepOnPass = v.bBeepOnPass;
    m_app.m_strBeepPassWavFile = v.strBeepPassWavFile;
    m_app.m_bBeepOnFail = v.bBeepOnFail;
    m_app.m_strBeepFailWavFile = v.strBeepFailWavFile;
    m_app.m_dDelayBeforeAutoAdvance = v.dDelayBeforeAutoAdvance;
    m_app.m_strTestfileDir = v.strTestfileDir;
    m_app.m_strWaveformDir = v.strWaveformDir;
}

void CAppSettingsHost::RecreateInstrument(const std::string& model)
{
    // The object for the new model has to exist before a connection is tried. The outcome of the
    // connection is not handed back to the caller.
    m_app.CreateInstrument(model.c_str());
    m_app.ConnectInstrument();
}

void CAppSettingsHost::LoadUserDateFormat()
{
    // The application's function returns the format, and this assignment puts it into use.
    m_app.m_strDateFormat = m_app.LoadUserDateFormat();
}

const CColorListArr& CAppSettingsHost::GetColourScheme() const
{
    // This is a reference to the application's own list, not a copy, so a later SetColourScheme
    // shows through it. A caller that wants the old colours back must copy them first.
    return m_app.m_ColourScheme;
}

void CAppSettingsHost::SetColourScheme(const CColorListArr& scheme)
{
    m_app.m_ColourScheme = scheme;
}

int CAppSettingsHost::GetProbeLogMode() const
{
    return m_app.m_nProbeLogMode;
}

void CAppSettingsHost::LoadProbeLogSettings()
{
    m_app.LoadProbeLogSettings();
}

void CAppSettingsHost::ReloadDatalog()
{
    if (CZant32Doc* doc = m_app.GetDocument())
        doc->LoadDatalogFile();
}

COperatorPermissions& CAppSettingsHost::GetOperatorPermissions()
{
    // The permissions are created and loaded on the first request and then kept by the
    // application. Later calls return the same object, so changes made through the reference are
    // seen by its other users and are not overwritten by another load.
    if (!m_app.m_pOperatorPermissions)
    {
        m_app.m_pOperatorPermissions = std::make_unique<COperatorPermissions>();
        m_app.m_pOperatorPermissions->Load();
    }
    return *m_app.m_pOperatorPermissions;
}

void CAppSettingsHost::RestartRemoteControl()
{
    if (CMainFrame* frame = m_app.GetMainFrame())
    {
        // The link reads its settings only while starting, so the new values must already be
        // stored when this is called, and the running link has to be stopped first.
        frame->StopTCPIP();
        frame->StartTCPIP();
    }
}

void CAppSettingsHost::UpdateHardwareWarning()
{
    m_app.UpdateHardwareWarning();
}

void CAppSettingsHost::UpdateAllViews(int hint)
{
    if (CZant32Doc* doc = m_app.GetDocument())
        doc->UpdateAllViews(nullptr, hint);
}

std::string CAppSettingsHost::GetExeDirectory() const
{
    return CZant32App::GetExeDirectory();
}

std::function<bool(CTestSetup&)> CAppSettingsHost::GetDefaultTestEditor()
{
    // The editor starts from the test as given (not from the stored defaults); the page saves
    // it as the default test on OK.
    CZant32App* app = &m_app;
    return [app](CTestSetup& test)
    {
        // The function captures the application pointer and not this host, so it stays usable
        // after the host is gone, but not after the application is. The instrument and the
        // permissions are fetched at each call, so they are current when the editor opens.
        CTestEditor editor(&test, nullptr, nullptr, app->GetInstrument(), app->GetPermissions(FALSE, FALSE), 4, FALSE,
                           nullptr, CPrompt::Get());
        // Has to be set before DoModal, while the editor has not yet run.
        editor.m_bDefaultsFromRegistry = FALSE;
        return editor.DoModal() == IDOK;
    };
}
