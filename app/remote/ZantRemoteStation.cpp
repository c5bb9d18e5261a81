/*
 * Answers the remote commands by passing each request to the document or to a callback the frame
 * supplied, so apart from the link object no station state is kept here. The link is built around
 * this object and calls back into it while it serves a command. The instrument is fetched through
 * its callback at each use and may be null, so no method keeps the pointer.
 */
#include "app/remote/ZantRemoteStation.h"

#include "app/AppSettings.h"
#include "app/document/BoardArchive.h"
#include "app/document/Zant32Doc.h"
#include "app/remote/RemoteSettings.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/RegWrap.h"
#include "instrument/ZantUSB.h"

#include <utility>

CZantRemoteStation::CZantRemoteStation(CZant32Doc& doc, SLinks links) : m_doc(doc), m_links(std::move(links))
{
}

bool CZantRemoteStation::StartTCPIP()
{
    // The registry is read again at each start, so stopping and starting the link is enough to
    // pick up edited settings.
    CRegWrap reg(CAppSettings::kSettingsKey, HKEY_CURRENT_USER);
    CRemoteSettings settings;
    settings.Read(reg);
    return m_Remote.StartTCPIP(settings);
}

void CZantRemoteStation::StopTCPIP()
{
    m_Remote.StopTCPIP();
}

int CZantRemoteStation::GetTotalTests() const
{
    return m_doc.GetTestCount();
}

int CZantRemoteStation::GetCurrentTest() const
{
    // The document's index is checked against the present number of tests: with three tests an
    // index of 2 is returned as it is, while 3 or a negative one becomes -1.
    const int n = m_doc.m_nCurrentTest;
    return n >= 0 && n < m_doc.GetTestCount() ? n : -1;
}

void CZantRemoteStation::SelectTest(int nTest)
{
    m_doc.SelectTest(nTest);
}

bool CZantRemoteStation::IsDemonstrationMode() const
{
    return m_links.demonstrationMode();
}

bool CZantRemoteStation::IsInstrumentPresent()
{
    CZantUSB* pZant = m_links.instrument();
    return pZant != nullptr && pZant->EnsureConnected(FALSE);
}

std::string CZantRemoteStation::GetSerialNumberText()
{
    std::string text;
    // Without an instrument the text stays empty, the same answer as for a serial number of 0.
    if (CZantUSB* pZant = m_links.instrument())
        pZant->GetSerialNumberText(text, FALSE);
    return text;
}

std::string CZantRemoteStation::GetModelName() const
{
    CZantUSB* pZant = m_links.instrument();
    return pZant != nullptr ? pZant->GetModelName() : std::string();
}

std::string CZantRemoteStation::GetProductVersion() const
{
    return CFileVersionInfo().GetProductVersion();
}

bool CZantRemoteStation::GetAutolog() const
{
    return m_doc.m_bAutolog != 0;
}

void CZantRemoteStation::SetAutolog(bool bOn)
{
    m_doc.m_bAutolog = bOn ? TRUE : FALSE;
}

int CZantRemoteStation::GetAutoAdvance() const
{
    return m_links.getAutoAdvance();
}

void CZantRemoteStation::SetAutoAdvance(int nMode)
{
    m_links.setAutoAdvance(nMode);
}

bool CZantRemoteStation::IsModified() const
{
    return m_doc.IsModified() != 0;
}

ERemoteLoad CZantRemoteStation::LoadBoardFile(const std::string& path)
{
    // A kind of file the program does not read is no board for the controller: the open
    // board stays (the File menu's refusal opens an empty board instead).
    const CBoardArchive::FileKind kind = CBoardArchive::GetFileKind(path);
    // This check comes before the modified flag is cleared, so a refused file leaves both the open
    // board and its unsaved mark as they were.
    if (kind == CBoardArchive::fileOldTest || kind == CBoardArchive::fileUnknown)
    {
        CBoardArchive::ShowRefusedMessage(path);
        return ERemoteLoad::LoadError;
    }
    // The controller asked for this board: the open board's changes go without a question.
    m_doc.SetModifiedFlag(FALSE);
    return m_links.openBoard(path) ? ERemoteLoad::Loaded : ERemoteLoad::LoadError;
}

ERemoteTestStart CZantRemoteStation::StartRemoteTest()
{
    // Readiness comes first, so the instrument check below is not made while a test is under way
    // or when there is no test to run.
    if (m_links.testBusy() || m_doc.GetCurrentTest() == nullptr)
        return ERemoteTestStart::NotReady;
    if (!m_links.canStartTest())
        return ERemoteTestStart::NoHardware;
    m_links.startTest();
    return ERemoteTestStart::Started;
}

bool CZantRemoteStation::DatalogNow(const SRemoteBoardInfo& info, std::string& strError)
{
    strError.clear();  // the message the log showed tells what failed
    // An empty field is passed on as a null pointer, which means not given. The lambda takes its
    // string by reference because the returned pointer must point into info, which lives until the
    // call below is over; a by-value parameter would leave it dangling.
    auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    return m_doc.UpdateDatalog(FALSE, orNull(info.strSerialNumber), orNull(info.strJobNumber),
                               orNull(info.strBarcode), orNull(info.strUserField1)) != 0;
}
