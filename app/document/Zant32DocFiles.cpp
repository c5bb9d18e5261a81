// The board document's files: opening a board, snapshot or waveform file by its extension,
// saving the board and its snapshots, waveform files of the current test, and the updates of
// old boards. The formats themselves are CBoardArchive, CWaveformFile and
// CLegacyBoardConverter; here the document takes what they read and hands them what it holds.
#include "app/document/Zant32Doc.h"

#include "app/document/BoardArchive.h"
#include "app/document/DatalogInfo.h"
#include "app/document/LegacyBoardConverter.h"
#include "app/document/RecentFileList.h"
#include "app/document/WaveformFile.h"
#include "foundation/Archive.h"
#include "foundation/FilePath.h"
#include "foundation/Prompt.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QCursor>

#include <filesystem>

#include <span>

namespace
{

// A file refused by its extension: an empty board under that path.
void OpenEmpty(CZant32Doc& doc, const std::string& path)
{
    doc.DeleteContents();
    doc.SetPathName(path);
    doc.SetModifiedFlag(FALSE);
}

} // namespace

void CZant32Doc::LendBoard(CBoardContent& board)
{
    board.m_Timestamp = m_Timestamp;
    board.m_strPartNumber = m_strPartNumber;
    board.m_strBoardType = m_strBoardType;
    board.m_strCustomer = m_strCustomer;
    board.m_strRevisionNumber = m_strRevisionNumber;
    board.m_strNotes = m_strNotes;
    board.m_strExtraHeader = m_strExtraHeader;
    board.m_Tests = std::move(m_Tests);
    board.m_Groups = std::move(m_Groups);
}

void CZant32Doc::ReturnBoard(CBoardContent& board)
{
    m_Timestamp = board.m_Timestamp;
    m_Tests = std::move(board.m_Tests);
    m_Groups = std::move(board.m_Groups);
}

void CZant32Doc::TakeBoard(CBoardContent& board, const std::string& path, int nKind, double dVersion,
                           BOOL bMarkModified)
{
    DeleteContents();
    m_Timestamp = board.m_Timestamp;
    m_strPartNumber = std::move(board.m_strPartNumber);
    m_strBoardType = std::move(board.m_strBoardType);
    m_strCustomer = std::move(board.m_strCustomer);
    m_strRevisionNumber = std::move(board.m_strRevisionNumber);
    m_strNotes = std::move(board.m_strNotes);
    m_strExtraHeader = std::move(board.m_strExtraHeader);
    m_Tests = std::move(board.m_Tests);
    m_Groups = std::move(board.m_Groups);
    SetPathName(path);
    SetModifiedFlag(FALSE);

    if (nKind == CBoardArchive::fileWaveform)
    {
        // One test with its overlays; no datalog and no pending action follow.
        m_Overlays = std::move(board.m_Overlays);
        m_nOverlayTestId = board.m_nOverlayTestId;
        m_nOverlayNewest = m_Overlays.empty() ? 0 : static_cast<int>(m_Overlays.size()) - 1;
        if (board.m_nCurrentTest == 0 && !m_Tests.empty())
            SelectTest(0);
        return;
    }

    if (nKind == CBoardArchive::fileSnapshot)
    {
        // The results came with the snapshot: the group spreads and the current board's lines.
        UpdateAllGroupSpreads();
        RebuildBoardDatalogLines();
    }
    if (bMarkModified)
        SetModified(FALSE, TRUE);

    LoadDatalogFile();
    Host().OnBoardLoaded(CBoardArchive::NeedsImportInformation(dVersion) ? TRUE : FALSE,
                         m_strNotes.empty() ? FALSE : TRUE);
}

namespace
{

// The path made whole against the current folder; an empty or whole path stays as it is.
std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return error ? path : whole.lexically_normal().string();
}

} // namespace

BOOL CZant32Doc::OnOpenDocument(const std::string& name)
{
    // Every path the board keeps (its own, its datalog's, the recent list's) is whole, so a
    // start from another folder finds the same files.
    const std::string path = AbsolutePath(name);
    CBoardArchive::COpenResult r = CBoardArchive::Open(path);
    switch (r.m_nStatus)
    {
    case CBoardArchive::openLoaded:
        TakeBoard(r.m_content, path, r.m_nKind, r.m_dVersion, r.m_bMarkModified);
        CRecentFileList::Add(path);
        return TRUE;
    case CBoardArchive::openRefused:
        OpenEmpty(*this, path);
        CRecentFileList::Add(path);
        return TRUE;
    default:
        return FALSE;
    }
}

void CZant32Doc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        SerializeBoardFile(ar, nullptr);
        return;
    }
    const std::string path = ar.GetFilePath();
    switch (CBoardArchive::GetFileKind(path))
    {
    case CBoardArchive::fileBoard:
    case CBoardArchive::fileSnapshot:
    {
        double dVersion = 0.0;
        SerializeBoardFile(ar, &dVersion);
        break;
    }
    case CBoardArchive::fileWaveform:
        LoadZvfFile(ar);
        break;
    default:
        CBoardArchive::ShowRefusedMessage(path);
        OpenEmpty(*this, path);
        break;
    }
}

void CZant32Doc::SerializeBoardFile(CArchive& ar, double* pVersion)
{
    if (ar.IsStoring())
    {
        CBoardContent board;
        LendBoard(board);
        CBoardArchive::Store(board, ar, CBoardArchive::Now());
        ReturnBoard(board);
        return;
    }
    CBoardContent board;
    BOOL bMarkModified = FALSE;
    const double dVersion = CBoardArchive::Load(board, ar, &bMarkModified);
    if (pVersion != nullptr)
        *pVersion = dVersion;
    if (dVersion > 0.01)
        TakeBoard(board, ar.GetFilePath(), CBoardArchive::GetFileKind(ar.GetFilePath()), dVersion, bMarkModified);
}

void CZant32Doc::LoadZvfFile(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    CBoardContent board;
    if (CWaveformFile::Load(board, ar) > 0.0)
        TakeBoard(board, ar.GetFilePath(), CBoardArchive::fileWaveform, 0.0, FALSE);
}

BOOL CZant32Doc::SaveToFile(const char* path)
{
    CBoardContent board;
    LendBoard(board);
    const BOOL bSaved = CBoardArchive::SaveToFile(board, path, CBoardArchive::Now());
    ReturnBoard(board);
    return bSaved;
}

BOOL CZant32Doc::OnSaveDocument(const std::string& name)
{
    const std::string path = AbsolutePath(name);
    if (!Host().CheckAccessLevel(2))
        return FALSE;
    if (m_bTestListChanged)
    {
        // The datalog no longer matches the tests: delete or rename it when it is this board's.
        const auto ask = [this](const std::string& oldName, const std::string& newName)
        { return Host().AskDatalogBeforeSave(oldName, newName); };
        if (!CBoardArchive::SettleDatalogBeforeSave(path, m_strPathName, GetDatalogFilePath(TRUE), ask))
            return FALSE;
        m_DatalogLines.clear();
        m_DatalogLines.shrink_to_fit();
    }
    if (!SaveToFile(path.c_str()))
        return FALSE;
    m_bTestListChanged = FALSE;
    SetPathName(path);
    SetModifiedFlag(FALSE);
    CRecentFileList::Add(path);
    return TRUE;
}

BOOL CZant32Doc::WriteZvfFile(const char* path, CTestSetup* test, const std::string& notes,
                              std::vector<CWaveform>& overlays)
{
    if (test == nullptr)
        return FALSE;
    CWaveformFile::CBoardHeader header;
    header.m_strPartNumber = m_strPartNumber;
    header.m_strBoardType = m_strBoardType;
    header.m_strCustomer = m_strCustomer;
    header.m_strRevisionNumber = m_strRevisionNumber;
    header.m_Timestamp = m_Timestamp;
    return CWaveformFile::Write(path, *test, notes, header, overlays);
}

BOOL CZant32Doc::SaveCurrentTestWaveform(const char* path)
{
    // Cancel writes the file too, with empty notes.
    return WriteZvfFile(path, GetCurrentTest(), Host().AskWaveformNotes(), m_Overlays);
}

void CZant32Doc::UpdateProbeLengths()
{
    CLegacyBoardConverter::UpdateProbeLengths(m_Tests);
    if (!IsWaveformFile())
        SetModified(TRUE, TRUE);
}

void CZant32Doc::ImportInformationTaken()
{
    if (!IsWaveformFile())
        SetModified(TRUE, TRUE);
}

void CZant32Doc::BatchConvertLegacyFiles(BOOL bMoveChannels12To34, BOOL bModifyProbeLengths)
{
    // The open board goes without the question; the batch never touches the document.
    SetModifiedFlag(FALSE);
    Host().StartNewBoard(FALSE);
    const std::string source = CFilePath::BrowseForFolder(IDS_SELECT_SOURCE_FOLDER_CONTAINING).GetPath();
    if (source.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CLegacyBoardConverter::CBatchReport report =
        CLegacyBoardConverter::ConvertFolder(source, bMoveChannels12To34, bModifyProbeLengths, CBoardArchive::Now());
    Host().StartNewBoard(TRUE);
    QApplication::restoreOverrideCursor();
    CPrompt::Message(CLegacyBoardConverter::FormatReport(report));
}
