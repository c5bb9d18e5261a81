// Datalogging of the board document: the end of a board (log it or clear it), the board
// information of a logged board, the records appended to the datalog file, the waveform
// files and the snapshot saved with a logged board, the lines of the current board not yet
// logged, reading the datalog, deleting logged boards and replacing one logged line.
#include "app/document/Zant32Doc.h"

#include "app/document/BoardArchive.h"
#include "app/document/DatalogFile.h"
#include "app/document/DatalogInfo.h"
#include "app/document/DatalogUpdateHint.h"
#include "foundation/FileException.h"
#include "foundation/GenerateNextFilename.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/SerialString.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

// --- end of the board ---------------------------------------------------------------------

BOOL CZant32Doc::AdvanceToNextTest(int)
{
    // While a test remains, the next one is selected and FALSE says the board is not finished;
    // every path past this block returns TRUE.
    if (m_nCurrentTest + 1 < GetTestCount())
    {
        SelectTest(m_nCurrentTest + 1);
        return FALSE;
    }
    // The selection goes back to the first test before the board is logged or cleared, so it ends
    // there even if logging fails or the user answers No.
    if (GetTestCount() > 0)
        SelectTest(0);
    if (m_bAutolog)
    {
        // The result is ignored: TRUE from this method means the end of the test list was reached,
        // not that the board was logged.
        UpdateDatalog(m_bUnattended ? FALSE : TRUE, nullptr, nullptr, nullptr, nullptr);
        return TRUE;
    }
    if (Host().ConfirmsWaveformClear() &&
        CPrompt::Message(LoadStr(IDS_CLEAR_ALL_WAVEFORMS_THE), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return TRUE;
    ClearAllWaveforms();
    UpdateAllViews(nullptr, HintDatalog);
    return TRUE;
}

// --- logging the board --------------------------------------------------------------------

BOOL CZant32Doc::UpdateDatalog(BOOL bAsk, const char* serialNumber, const char* jobNumber, const char* barcode,
                               const char* userField1)
{
    // Nothing to log counts as success. m_BoardLines holds lines only for tests with a result, so
    // a board with no results yet ends here without a question.
    if (m_Tests.empty() || m_BoardLines.empty())
        return TRUE;
    if (IsModified() && m_bTestListChanged)
    {
        CPrompt::Message(LoadStr(IDS_CANNOT_UPDATE_DATALOG_UNTIL), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CDatalogInfo info;
    if (!FillDatalogInfo(info, bAsk))
        return FALSE;
    // The caller's strings count only when nobody is asked. A null pointer leaves the field as
    // filled, while an empty string replaces it.
    if (!bAsk)
    {
        if (serialNumber)
            info.m_strSerialNumber = serialNumber;
        if (jobNumber)
            info.m_strJobNumber = jobNumber;
        if (barcode)
            info.m_strBarcode = barcode;
        if (userField1)
            info.m_strUserValue[0] = userField1;
    }

    CDatalogFile file;
    file.m_Captions = Host().GetColumnCaptions();
    const std::string path = GetDatalogFilePath(TRUE);
    if (!file.OpenDatalog(path.c_str()))
        return FALSE;
    // Taken before the insert below, so it is the index of the board's first new line. With 40
    // lines in memory and 6 tests, the hint at the end carries 40 and 6.
    const int nFirst = static_cast<int>(m_DatalogLines.size());
    std::vector<CDatalogLine> lines;
    lines.reserve(m_Tests.size());
    // Every test gets a line here, including those without a result, so the logged board can have
    // more lines than m_BoardLines.
    for (const auto& test : m_Tests)
        lines.emplace_back(*test, m_Groups, info);
    try
    {
        file.AppendBoard(lines);
    }
    catch (const CFileException&)
    {
        // The board's lines are not in the datalog: keep the board and its results.
        file.Close();
        CBoardArchive::ShowAccessMessage(path);
        return FALSE;
    }
    // Memory follows the file: the lines join m_DatalogLines only once the append has succeeded,
    // so a failed one leaves the list as it was.
    m_DatalogLines.insert(m_DatalogLines.end(), lines.begin(), lines.end());
    file.Close();

    // The waveforms, the snapshot and the printout need the measured results, so all three come
    // before ClearAllWaveforms. None of them reports back, and the board counts as logged whatever
    // their outcome.
    if (info.m_bAutosaveWaveforms)
        AutoSaveWaveforms(info);
    if (info.m_bAutosaveSnapshot)
        SaveBoardSnapshot(info);
    if (info.m_bPrintWaveforms)
        PrintAllTests(info);

    ClearAllWaveforms();
    const CDatalogUpdateHint hint(CDatalogUpdateHint::DatalogLinesAppended, nFirst, static_cast<int>(lines.size()));
    UpdateAllViews(nullptr, HintDatalog, &hint);
    return TRUE;
}

// Fills the board information in one of two ways. Without a question, it holds the station and
// board fields and the current time; otherwise the last accepted entries are offered to the user,
// and FALSE means the user did not confirm.
BOOL CZant32Doc::FillDatalogInfo(CDatalogInfo& info, BOOL bAsk)
{
    info.m_strStation = Host().GetStationID();
    info.m_strDateFormat = Host().GetColumnCaptions().m_strDateFormat;
    info.m_strCustomer = m_strCustomer;
    info.m_strBoardType = m_strBoardType;
    info.m_strPartNumber = m_strPartNumber;
    info.m_strRevisionNumber = m_strRevisionNumber;
    if (!bAsk)
    {
        info.StampDateTime(std::time(nullptr));
        return TRUE;
    }

    info.m_strBarcode = m_strLastBarcode;
    info.m_strDateCode = m_strLastDatecode;
    info.m_strJobNumber = m_strLastJobNumber;
    info.m_strOperator = m_strLastOperator;
    info.m_strSerialNumber = NextSerialNumber(m_strLastSerialNumber);
    for (int i = 0; i < 4; ++i)
        info.m_strUserValue[i] = m_strUserFieldValue[i];
    info.m_nPassCount = CountTestsWithState(StatusPass);
    info.m_nFailCount = CountTestsWithState(StatusFail);
    info.m_nUntestedCount = CountTestsWithState(StatusUntested);

    // The views are refreshed before the answer is looked at, so this happens after a cancel too.
    const BOOL bOK = Host().AskBoardInformation(info, m_DatalogLines, GetPathName());
    UpdateAllViews(nullptr, HintSelection);
    if (!bOK)
        return FALSE;
    // Only confirmed entries are remembered, so a cancel leaves the former proposals in place.
    // This precedes the writing of the datalog: the next serial number is derived from the one
    // accepted here even if that writing fails.
    m_strLastBarcode = info.m_strBarcode;
    m_strLastSerialNumber = info.m_strSerialNumber;
    m_strLastDatecode = info.m_strDateCode;
    m_strLastOperator = info.m_strOperator;
    m_strLastJobNumber = info.m_strJobNumber;
    for (int i = 0; i < 4; ++i)
        m_strUserFieldValue[i] = info.m_strUserValue[i];
    return TRUE;
}

std::string CZant32Doc::NextSerialNumber(const std::string& last)
{
    CSerialString serial;
    serial = last;
    serial.IncrementTrailingNumber(1);
    return serial;
}

// --- files saved with a logged board ------------------------------------------------------

std::string CZant32Doc::MakeSafeFileNamePart(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as negative and
        // fall under the 0x20 test; they pass through unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only runs of two or more points are replaced: "A..B" and "A...B" both give "A_B", while
        // the single point in "1.5" stays.
        if (c == '.' && i + 1 < text.size() && text[i + 1] == '.')
        {
            // ".." (or a longer run of points) becomes one "_".
            while (i + 1 < text.size() && text[i + 1] == '.')
                ++i;
            out += '_';
            continue;
        }
        // Each control character, path separator or other reserved character gives its own "_", so
        // "A/B:1" becomes "A_B_1". Different texts can therefore end in the same name.
        const bool bBad = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                          c == '"' || c == '<' || c == '>' || c == '|';
        out += bBad ? '_' : static_cast<char>(c);
    }
    return out;
}

// Writes one waveform file for each test with a valid measured waveform, named from the serial
// number and the test description. No overlays are passed on.
void CZant32Doc::AutoSaveWaveforms(const CDatalogInfo& info)
{
    const std::string serial = MakeSafeFileNamePart(info.m_strSerialNumber);
    std::vector<CWaveform> noOverlays;
    for (auto& test : m_Tests)
    {
        if (!test->m_wfMeasured.m_bValid)
            continue;
        const std::string name = serial + " " + MakeSafeFileNamePart(test->m_strDescription);
        const std::string path = CGenerateNextFilename::NextIfExists(
            info.m_TargetFolder.m_strDrive.c_str(), info.m_TargetFolder.m_strDir.c_str(), name.c_str(), ".zvf");
        // The notes take the serial number and description as entered; only the file name needs
        // the replaced characters.
        const std::string notes =
            zant::Format(LoadStr(IDS_AUTO_SAVED_WAVEFORM_FILE).c_str(), info.m_strSerialNumber.c_str(), test->m_strDescription.c_str(),
                         info.m_strDateCode.c_str(), info.m_strDate.c_str(), info.m_strOperator.c_str(),
                         info.m_strJobNumber.c_str());
        // The first file that cannot be written (message 246) ends the autosave.
        if (!WriteZvfFile(path.c_str(), test.get(), notes, noOverlays))
            return;
    }
}

// Names the snapshot after the serial number alone, without the search for a free name that the
// waveform files use, so the same serial number and folder give the same path.
void CZant32Doc::SaveBoardSnapshot(const CDatalogInfo& info)
{
    CFilePath path;
    path.m_strDrive = info.m_TargetFolder.m_strDrive;
    path.m_strDir = info.m_TargetFolder.m_strDir;
    path.m_strFname = MakeSafeFileNamePart(info.m_strSerialNumber);
    path.SetExt(635);
    // A snapshot that cannot be written is reported (message 246) and logging goes on.
    SaveToFile(path.GetPath().c_str());
}

void CZant32Doc::PrintAllTests(const CDatalogInfo&)
{
    // The pages are the waveform pane's and the printer the station's: the host prints them.
    Host().PrintAllTests();
}

// --- the datalog in memory ----------------------------------------------------------------

void CZant32Doc::RebuildBoardDatalogLines()
{
    // The two vectors run in parallel: entry k of m_BoardLineTests names the test behind line k.
    // Walking the tests in order keeps the positions ascending, which the binary search in
    // RebuildBoardLines relies on.
    m_BoardLines.clear();
    m_BoardLineTests.clear();
    // The current board is not logged yet, so its lines are made with empty board information.
    const CDatalogInfo none;
    for (std::size_t i = 0; i < m_Tests.size(); ++i)
        if (m_Tests[i]->m_Result.m_bHasResult)
        {
            m_BoardLines.emplace_back(*m_Tests[i], m_Groups, none);
            m_BoardLineTests.push_back({static_cast<int>(i), m_Tests[i].get()});
        }
    m_bBoardLinesIndexed = true;
    // The same walk would find the groups' tests again.
    IndexGroups();
}

void CZant32Doc::RebuildBoardDatalogLines(const std::vector<int>& changed, BOOL bHadResult)
{
    int nFirstLine = 0;
    int nLineCount = 0;
    RebuildBoardLines(changed, bHadResult, nFirstLine, nLineCount);
}

// Remakes only the lines touched by a measurement. The first entry of changed is the measured test
// and bHadResult tells whether it had a result before; the others are tests whose existing lines
// must be refreshed. The output is the range of lines affected, with a count of 0 when there are
// none.
void CZant32Doc::RebuildBoardLines(const std::vector<int>& changed, BOOL bHadResult, int& nFirstLine, int& nLineCount)
{
    nFirstLine = nLineCount = 0;
    if (changed.empty())
        return;
    // The fallback whenever the index cannot be relied on; the reported range is then the whole
    // list.
    auto rebuildAll = [&]
    {
        RebuildBoardDatalogLines();
        nFirstLine = 0;
        nLineCount = static_cast<int>(m_BoardLines.size());
    };
    const int first = changed.front();
    if (!m_bBoardLinesIndexed || m_BoardLineTests.size() != m_BoardLines.size() || first < 0 || first >= GetTestCount())
    {
        rebuildAll();
        return;
    }
    // The range of the lines made again.
    std::size_t lo = SIZE_MAX, hi = 0;
    auto made = [&](std::size_t line)
    {
        lo = std::min(lo, line);
        hi = std::max(hi, line + 1);
    };
    // The line of a test is the first whose test is not before it.
    auto lineOf = [&](int index)
    {
        return static_cast<std::size_t>(std::lower_bound(m_BoardLineTests.begin(), m_BoardLineTests.end(), index,
                                                         [](const SIndexedTest& e, int n) { return e.nPosition < n; }) -
                                        m_BoardLineTests.begin());
    };
    const std::size_t n = m_BoardLineTests.size();
    const std::size_t at = lineOf(first);
    const bool bHasLine = at < n && m_BoardLineTests[at].nPosition == first;
    // The measured test has a line exactly when it had a result, and the lines around the place
    // still name their tests; else the lines do not match the results and are all made again.
    if (bHasLine != (bHadResult != FALSE) || (at < n && !IsIndexed(m_BoardLineTests[at])) ||
        (at > 0 && !IsIndexed(m_BoardLineTests[at - 1])))
    {
        rebuildAll();
        return;
    }
    CTestSetup& test = GetTest(first);
    const CDatalogInfo none;
    const auto offset = static_cast<std::ptrdiff_t>(at);
    // Marked before the change below, so the place of an erased line is reported as well.
    if (bHadResult || test.m_Result.m_bHasResult)
        made(at);
    // A result before and after replaces the line, a lost result erases it, a new one inserts it,
    // and none at either time changes nothing. Erasing and inserting act on both vectors at the
    // same offset to keep them parallel. The stored positions are test indexes, so the entries
    // behind need no renumbering.
    if (bHadResult && test.m_Result.m_bHasResult)
        m_BoardLines[at] = CDatalogLine(test, m_Groups, none);
    else if (bHadResult)
    {
        m_BoardLines.erase(m_BoardLines.begin() + offset);
        m_BoardLineTests.erase(m_BoardLineTests.begin() + offset);
    }
    else if (test.m_Result.m_bHasResult)
    {
        m_BoardLines.insert(m_BoardLines.begin() + offset, CDatalogLine(test, m_Groups, none));
        m_BoardLineTests.insert(m_BoardLineTests.begin() + offset, SIndexedTest{first, &test});
    }
    // Looked up after the insert or erase, so the line numbers are already final. These tests
    // should have a line if they have a result; if one is not found, everything is made again.
    for (std::size_t k = 1; k < changed.size(); ++k)
    {
        const int index = changed[k];
        if (index < 0 || index >= GetTestCount() || index == first || !GetTest(index).m_Result.m_bHasResult)
            continue;
        const std::size_t line = lineOf(index);
        if (line >= m_BoardLineTests.size() || m_BoardLineTests[line].nPosition != index ||
            !IsIndexed(m_BoardLineTests[line]))
        {
            rebuildAll();
            return;
        }
        m_BoardLines[line] = CDatalogLine(GetTest(index), m_Groups, none);
        made(line);
    }
    // Still lo above hi when no line was marked, which leaves the zeros set at the start.
    if (lo < hi)
    {
        nFirstLine = static_cast<int>(lo);
        nLineCount = static_cast<int>(hi - lo);
    }
}

void CZant32Doc::DeleteSelectedDatalogEntries()
{
    CDatalogFile file;
    file.m_Captions = Host().GetColumnCaptions();
    if (!file.OpenDatalog(GetDatalogFilePath(TRUE).c_str()))
        return;
    std::vector<int> ids;
    // One selected line is enough to delete its whole board. Comparing with the last id drops
    // repeats because the lines of a board stand together: selected lines of boards 3, 3 and 5
    // give 3 and 5.
    for (const CDatalogLine& line : m_DatalogLines)
        if (line.m_bSelected && (ids.empty() || ids.back() != line.m_nBoardID))
            ids.push_back(line.m_nBoardID);
    file.DeleteBoards(ids);
    file.Close();
    // The list is read again from the closed file rather than edited in memory, so it shows what
    // the file now holds.
    LoadDatalogFile();
    UpdateAllViews(nullptr, HintDatalog);
}

BOOL CZant32Doc::ReplaceDatalogLine(int index, const CDatalogLine& edited)
{
    if (index < 0 || index >= static_cast<int>(m_DatalogLines.size()))
        return FALSE;
    const int boardId = m_DatalogLines[static_cast<std::size_t>(index)].m_nBoardID;
    // Counts back to the start of the board, giving a position that begins at 1. With board ids 7,
    // 7, 8, 8, 8, index 3 is position 2 of board 8.
    int position = 0;
    for (int i = index; i >= 0 && m_DatalogLines[static_cast<std::size_t>(i)].m_nBoardID == boardId; --i)
        ++position;
    CDatalogFile file;
    file.m_Captions = Host().GetColumnCaptions();
    if (!file.OpenDatalog(GetDatalogFilePath(TRUE).c_str()))
        return FALSE;
    const BOOL bReplaced = file.ReplaceLine(edited, boardId, position);
    file.Close();
    // The line in memory changes only after the file has accepted the replacement.
    if (!bReplaced)
        return FALSE;
    CDatalogLine& line = m_DatalogLines[static_cast<std::size_t>(index)];
    // The board id and the selection belong to the place in the list, so they are kept whatever
    // the edited line carries.
    const BOOL bSelected = line.m_bSelected;
    line = edited;
    line.m_nBoardID = boardId;
    line.m_bSelected = bSelected;
    const CDatalogUpdateHint hint(CDatalogUpdateHint::DatalogLineEdited, index, 1);
    UpdateAllViews(nullptr, HintDatalog, &hint);
    return TRUE;
}
