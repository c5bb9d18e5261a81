// The main window's side of remote control: starting and stopping the link from the settings,
// and what the remote commands ask of the station.
#include "app/MainFrame.h"

#include "app/AppSettings.h"
#include "app/Zant32App.h"
#include "app/document/BoardArchive.h"
#include "app/document/Zant32Doc.h"
#include "app/remote/RemoteSettings.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/RegWrap.h"
#include "instrument/ZantUSB.h"

void CMainFrame::StartTCPIP()
{
    CRegWrap reg(CAppSettings::kSettingsKey, HKEY_CURRENT_USER);
    CRemoteSettings settings;
    settings.Read(reg);
    if (m_Remote.StartTCPIP(settings))
        m_timerRemote.start(kRemotePeriodMs);
}

void CMainFrame::StopTCPIP()
{
    m_timerRemote.stop();
    m_Remote.StopTCPIP();
}

int CMainFrame::GetTotalTests() const
{
    return m_doc.GetTestCount();
}

int CMainFrame::GetCurrentTest() const
{
    const int n = m_doc.m_nCurrentTest;
    return n >= 0 && n < m_doc.GetTestCount() ? n : -1;
}

void CMainFrame::SelectTest(int nTest)
{
    m_doc.SelectTest(nTest);
}

bool CMainFrame::IsDemonstrationMode() const
{
    return m_app.m_bDemonstrationMode != 0;
}

bool CMainFrame::IsInstrumentPresent()
{
    CZantUSB* pZant = m_app.GetInstrument();
    return pZant != nullptr && pZant->EnsureConnected(FALSE);
}

std::string CMainFrame::GetSerialNumberText()
{
    std::string text;
    if (CZantUSB* pZant = m_app.GetInstrument())
        pZant->GetSerialNumberText(text, FALSE);
    return text;
}

std::string CMainFrame::GetModelName() const
{
    CZantUSB* pZant = m_app.GetInstrument();
    return pZant != nullptr ? pZant->GetModelName() : std::string();
}

std::string CMainFrame::GetProductVersion() const
{
    return CFileVersionInfo().GetProductVersion();
}

bool CMainFrame::GetAutolog() const
{
    return m_doc.m_bAutolog != 0;
}

void CMainFrame::SetAutolog(bool bOn)
{
    m_doc.m_bAutolog = bOn ? TRUE : FALSE;
}

int CMainFrame::GetAutoAdvance() const
{
    return m_nAutoAdvance;
}

void CMainFrame::SetAutoAdvance(int nMode)
{
    m_nAutoAdvance = nMode;
}

bool CMainFrame::IsModified() const
{
    return m_doc.IsModified() != 0;
}

ERemoteLoad CMainFrame::LoadBoardFile(const std::string& path)
{
    // A kind of file the program does not read is no board for the controller: the open
    // board stays (the File menu's refusal opens an empty board instead).
    const CBoardArchive::FileKind kind = CBoardArchive::GetFileKind(path);
    if (kind == CBoardArchive::fileOldTest || kind == CBoardArchive::fileUnknown)
    {
        CBoardArchive::ShowRefusedMessage(path);
        return ERemoteLoad::LoadError;
    }
    // The controller asked for this board: the open board's changes go without a question.
    m_doc.SetModifiedFlag(FALSE);
    return m_app.OpenDocumentFile(path) ? ERemoteLoad::Loaded : ERemoteLoad::LoadError;
}

ERemoteTestStart CMainFrame::StartRemoteTest()
{
    if (m_bTestBusy || m_doc.GetCurrentTest() == nullptr)
        return ERemoteTestStart::NotReady;
    if (!CanStartTest(FALSE))
        return ERemoteTestStart::NoHardware;
    OnBoardTest();
    return ERemoteTestStart::Started;
}

bool CMainFrame::DatalogNow(const SRemoteBoardInfo& info, std::string& strError)
{
    strError.clear();  // the message the log showed tells what failed
    auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    return m_doc.UpdateDatalog(FALSE, orNull(info.strSerialNumber), orNull(info.strJobNumber),
                               orNull(info.strBarcode), orNull(info.strUserField1)) != 0;
}
