/*
 * Holds the open board in memory and carries each change through the state that depends on it. A
 * new measurement enters through TakeMeasurement, which stores the waveform, feeds the overlay
 * ring, brings the group's spread up to date and then has the affected board lines made again. To
 * avoid walking the whole board, the group code relies on indexes and remembered mean ranges,
 * which have to be dropped whenever tests or results change outside that path. Panes learn of
 * changes through UpdateAllViews, though several methods send no hint and leave that to their
 * caller. Questions to the user or the station go through Host(), which also answers when the
 * document stands alone.
 */
#include "app/document/Zant32Doc.h"

#include "app/document/DatalogFile.h"
#include "app/document/SelectionHint.h"
#include "foundation/FilePath.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/RegWrap.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"
#include "platform/TextEncoding.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>

namespace
{

// Status pictures, row-major by group status: entry [testStatus + 4 x groupStatus].
constexpr int kStatusImages[16] = {0, 1, 4, 2, 0, 8, 10, 9, 0, 10, 14, 13, 0, 9, 13, 12};
constexpr int kStatusBitmaps[16] = {0, 660, 664, 659, 0, 668, 667, 666, 0, 667, 665, 662, 0, 666, 662, 661};

// Maps the two states to a place in the 16-entry tables, four test states per group state. Test
// state 2 with group state 1 gives 2 + 4 * 1 = 6, which is image 10 and bitmap 667.
int StatusTableIndex(int testStatus, int groupStatus)
{
    // A state outside 0 to 3 must not index past the tables; it falls back to entry 0, which is
    // image 0 and no bitmap.
    if (testStatus < 0 || testStatus > 3 || groupStatus < 0 || groupStatus > 3)
        return 0;
    return testStatus + 4 * groupStatus;
}

std::string LowerExt(const std::string& path)
{
    // The extension keeps its leading dot, so callers compare with ".zvf" and the like. The cast
    // to unsigned char is needed because tolower is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    std::string ext = CFilePath(path).m_strExt;
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The answers of a station without an application: nothing beyond what needs no access, no
// folders or captions of its own, every question cancelled.
class CDetachedHost final : public IDocumentHost
{
public:
    BOOL CheckAccessLevel(int) override { return FALSE; }
    void OnBoardEmptied() override {}
    void OnBoardLoaded(BOOL, BOOL) override {}
    void SelectTestChannel(CTestSetup*) override {}
    std::string GetDatalogFolder() const override { return {}; }
    ColumnCaptions GetColumnCaptions() const override { return {}; }
    std::string GetStationID() const override { return {}; }
    COLORREF GetColour(UINT) const override { return 0; }
    BOOL ConfirmsWaveformClear() const override { return FALSE; }
    void StartNewBoard(BOOL) override {}
    void PrintAllTests() override {}
    BOOL AskBoardInformation(CDatalogInfo&, std::vector<CDatalogLine>&, const std::string&) override
    {
        return FALSE;
    }
    CBoardArchive::DatalogChoice AskDatalogBeforeSave(const std::string&, const std::string&) override
    {
        // Cancel is the answer that commits to nothing, in line with the other refusals here.
        return CBoardArchive::datalogCancel;
    }
    std::string AskWaveformNotes() override { return {}; }
    // With this answer SaveModified returns FALSE when a changed, unnamed board is to be saved, so
    // the board stays open.
    BOOL SaveUntitledBoard(CZant32Doc&) override { return FALSE; }
};

} // namespace

int GetTestStatusImageIndex(int testStatus, int groupStatus)
{
    return kStatusImages[StatusTableIndex(testStatus, groupStatus)];
}

int GetTestStatusBitmapId(int testStatus, int groupStatus)
{
    return kStatusBitmaps[StatusTableIndex(testStatus, groupStatus)];
}

CZant32Doc::CZant32Doc(IDocumentHost* pHost) : m_pHost(pHost)
{
    // The values the document remembers across runs, under the program's settings key.
    CRegWrap settings(kZantSettingsKey, HKEY_CURRENT_USER);
    DWORD autolog = 0;
    settings.ReadDWORD("Autolog", &autolog, 0);
    // Any nonzero stored number counts as on and is reduced to TRUE, so the destructor writes back
    // exactly 1 or 0.
    m_bAutolog = autolog != 0 ? TRUE : FALSE;
    settings.ReadString("DatalogLastBarcode", m_strLastBarcode, "");
    settings.ReadString("DatalogLastDatecode", m_strLastDatecode, "");
    settings.ReadString("DatalogLastJobNumber", m_strLastJobNumber, "");
    settings.ReadString("DatalogLastOperator", m_strLastOperator, "");
    settings.ReadString("DatalogLastSerialNumber", m_strLastSerialNumber, "");
}

CZant32Doc::~CZant32Doc()
{
    CRegWrap settings(kZantSettingsKey, HKEY_CURRENT_USER);
    settings.WriteDWORD("Autolog", m_bAutolog ? 1 : 0);
    settings.WriteString("DatalogLastBarcode", m_strLastBarcode.c_str());
    settings.WriteString("DatalogLastDatecode", m_strLastDatecode.c_str());
    settings.WriteString("DatalogLastJobNumber", m_strLastJobNumber.c_str());
    settings.WriteString("DatalogLastOperator", m_strLastOperator.c_str());
    settings.WriteString("DatalogLastSerialNumber", m_strLastSerialNumber.c_str());
    // Detaching a pane may lead it back into RemoveView, which would erase from m_Views during the
    // loop, hence the walk over a copy.
    for (IDocumentPane* view : std::vector<IDocumentPane*>(m_Views))
        view->SetPaneDocument(nullptr);
}

IDocumentHost& CZant32Doc::Host() const
{
    // One instance without state serves all documents that have no host, so callers use the
    // reference without testing for null.
    static CDetachedHost detached;
    return m_pHost != nullptr ? *m_pHost : detached;
}

// --- panes --------------------------------------------------------------------------------

void CZant32Doc::AddView(IDocumentPane* pView)
{
    // Null and a pane already in the list are ignored, so a pane gets each hint once.
    if (pView && std::find(m_Views.begin(), m_Views.end(), pView) == m_Views.end())
    {
        // The pane is listed before it is told of the document: if it answers by calling AddView
        // again, the search above finds it and the recursion ends.
        m_Views.push_back(pView);
        if (pView->GetPaneDocument() != this)
            pView->SetPaneDocument(this);
    }
}

void CZant32Doc::RemoveView(IDocumentPane* pView)
{
    auto it = std::find(m_Views.begin(), m_Views.end(), pView);
    if (it == m_Views.end())
        return;
    // Erased before the pane is told, so that a nested RemoveView finds nothing and returns.
    m_Views.erase(it);
    // A pane that has already moved to another document keeps that one.
    if (pView->GetPaneDocument() == this)
        pView->SetPaneDocument(nullptr);
}

void CZant32Doc::UpdateAllViews(IDocumentPane* pSender, int nHint, const CUpdateHintObject* pHint)
{
    // A pane may leave the document while it handles the hint: walk a copy.
    const std::vector<IDocumentPane*> views = m_Views;
    // Membership is looked up again in the live list before each call, so a pane removed by an
    // earlier handler is compared by address only and not called. A pane added meanwhile waits for
    // the next hint. A null sender means that no pane is left out.
    for (IDocumentPane* view : views)
        if (view != pSender && std::find(m_Views.begin(), m_Views.end(), view) != m_Views.end())
            view->OnDocumentUpdate(pSender, nHint, pHint);
}

IDocumentPane* CZant32Doc::FindView(const QMetaObject& cls) const
{
    for (IDocumentPane* view : m_Views)
        if (view->IsPaneOf(cls))
            return view;
    return nullptr;
}

// --- file, title and modified state -------------------------------------------------------

void CZant32Doc::SetPathName(const std::string& path)
{
    // The path is kept as given and only the title is converted. The title is rebuilt without a
    // "*" and the modified flag is not touched, so a caller has to settle the flag separately.
    m_strPathName = path;
    const CFilePath p(path);
    m_strTitle = zant::platform::Utf8ToCp1252(p.m_strFname + p.m_strExt); // shown: Windows-1252
}

bool CZant32Doc::IsWaveformFile() const
{
    return LowerExt(m_strPathName) == ".zvf";
}

void CZant32Doc::SetModified(BOOL bTestListChanged, BOOL bModified)
{
    // For a waveform file the whole request is dropped, the test-list flag included. Clearing the
    // flag still goes through.
    if (bModified && IsWaveformFile())
        return;
    if (bTestListChanged)
        m_bTestListChanged = TRUE;
    // Must be tested before the flag is stored below: the star belongs to the step from unmodified
    // to modified, and repeated calls would otherwise add more.
    if (!IsModified() && bModified)
        m_strTitle += "*";
    SetModifiedFlag(bModified);
}

void CZant32Doc::DeleteContents()
{
    // The host is told first, while the tests still exist, so that it can let go of them before
    // they are destroyed. Path, title, modified flag and cut buffer are left alone here.
    Host().OnBoardEmptied();
    m_Tests.clear();
    // The index entries hold plain pointers to the tests just destroyed.
    DropIndexes();
    m_Timestamp = static_cast<std::int64_t>(std::time(nullptr));
    // Minus one means no current test; zero would name the first test of the next board.
    m_nCurrentTest = -1;
    m_nOverlayTestId = 0;
    ClearOverlayWaveforms();
    m_DatalogLines.clear();
    m_DatalogLines.shrink_to_fit();
    m_BoardLines.clear();
    m_BoardLines.shrink_to_fit();
    m_strPartNumber.clear();
    m_strBoardType.clear();
    m_strCustomer.clear();
    m_strRevisionNumber.clear();
    m_strNotes.clear();
    m_strExtraHeader.clear();
    m_bTestListChanged = FALSE;
    m_Groups.clear();
}

BOOL CZant32Doc::OnNewDocument()
{
    DeleteContents();
    // Cleared directly and not through SetPathName, because the title comes from the string table.
    // An empty path is also what makes SaveModified ask for a name.
    m_strPathName.clear();
    m_strTitle = LoadStr(IDS_UNTITLED);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CZant32Doc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The question shows the name without the modified mark; a single star is enough to strip
    // because SetModified adds just one.
    std::string name = m_strTitle;
    if (!name.empty() && name.back() == '*')
        name.pop_back();
    switch (CPrompt::Message(zant::Format(LoadStr(IDS_SAVE_CHANGES_TO).c_str(), name.c_str()), MB_YESNOCANCEL | MB_ICONEXCLAMATION))
    {
    case IDYES:
        // A board without a name is saved under one the user picks; a cancelled picker keeps
        // the board and refuses the step that asked.
        if (m_strPathName.empty())
            return Host().SaveUntitledBoard(*this);
        // The result of the save is the answer, so a failed write keeps the board from being
        // closed or replaced.
        return OnSaveDocument(m_strPathName);
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

// --- tests and selection ------------------------------------------------------------------

CTestSetup& CZant32Doc::GetTest(int index)
{
    // A bad index is treated as a caller's error and throws, whereas GetCurrentTest returns
    // nullptr because having no current test is a normal state.
    if (index < 0 || index >= GetTestCount())
        throw std::out_of_range("test index");
    return *m_Tests[static_cast<std::size_t>(index)];
}

CTestSetup* CZant32Doc::GetCurrentTest()
{
    if (m_nCurrentTest < 0 || m_nCurrentTest >= GetTestCount())
        return nullptr;
    return m_Tests[static_cast<std::size_t>(m_nCurrentTest)].get();
}

int CZant32Doc::AddTest(const CTestSetup& test)
{
    // It may come with a result and a group.
    DropIndexes();
    // The board owns its own copy and the caller keeps the original. Neither the modified flag nor
    // the panes are touched; both are the caller's part.
    m_Tests.push_back(std::make_unique<CTestSetup>(test));
    return GetTestCount() - 1;
}

void CZant32Doc::SelectTest(int index)
{
    // Fetched first, so that a bad index throws before any selection has changed.
    CTestSetup& chosen = GetTest(index);
    // Read before written: most tests are not selected, and a write would touch each of them.
    for (auto& t : m_Tests)
        if (t->m_bSelected)
            t->m_bSelected = FALSE;
    chosen.m_bSelected = TRUE;
    m_nCurrentTest = index;
    const CSoleSelectionHint sole(index);
    UpdateAllViews(nullptr, HintSelection, &sole);
}

void CZant32Doc::SelectAllTests(BOOL bSelect)
{
    // The current test stays as it is and no hint is sent.
    for (auto& t : m_Tests)
        t->m_bSelected = bSelect;
}

int CZant32Doc::GetSelectedTestCount() const
{
    return static_cast<int>(
        std::count_if(m_Tests.begin(), m_Tests.end(), [](const auto& t) { return t->m_bSelected; }));
}

int CZant32Doc::CountTestsWithState(const int& state) const
{
    return static_cast<int>(
        std::count_if(m_Tests.begin(), m_Tests.end(), [&](const auto& t) { return t->m_Result.GetStatus() == state; }));
}

void CZant32Doc::DeleteSelectedTests(BOOL bToCutBuffer)
{
    // Positions shift with every removal, so the indexes go before the first one.
    DropIndexes();
    // Walking backwards means an erase moves only tests already visited, so no test is skipped.
    for (int i = GetTestCount() - 1; i >= 0; --i)
    {
        auto& test = m_Tests[static_cast<std::size_t>(i)];
        if (!test->m_bSelected)
            continue;
        // Inserting at the front undoes the backward walk: with B and D selected in A B C D, D
        // goes in first and B before it, giving B D. Earlier contents of the buffer stay behind
        // the new ones.
        if (bToCutBuffer)
            m_CutBuffer.insert(m_CutBuffer.begin(), std::make_unique<CTestSetup>(*test));
        m_Tests.erase(m_Tests.begin() + i);
    }
    if (!IsWaveformFile())
        SetModified(TRUE, TRUE);
    // What is kept is the index, not the test: with five tests and test 2 deleted while current,
    // the former test 3 moves to place 2, becomes current and is selected. An index now past the
    // end becomes "none".
    if (m_Tests.empty() || m_nCurrentTest >= GetTestCount())
        m_nCurrentTest = -1;
    else if (m_nCurrentTest >= 0)
        m_Tests[static_cast<std::size_t>(m_nCurrentTest)]->m_bSelected = TRUE;
}

void CZant32Doc::SetInstrumentChannelsForCurrentTest()
{
    Host().SelectTestChannel(GetCurrentTest());
}

void CZant32Doc::ResetAllTestResults()
{
    // The remembered group ranges come from the results about to be cleared; kept, they would let
    // KeepGroupSpread hand out an old spread.
    DropIndexes();
    for (auto& t : m_Tests)
        t->m_Result.Clear();
}

void CZant32Doc::ClearAllWaveforms()
{
    ResetAllTestResults();
    for (auto& t : m_Tests)
        t->m_wfMeasured.SetKind(0);
    m_BoardLines.clear();
    UpdateAllViews(nullptr, HintTestList);
}

// --- overlay ring -------------------------------------------------------------------------

void CZant32Doc::AddOverlayWaveform(const CWaveform& wf, int testId)
{
    // The ring holds measurements of one test at a time, so the first one of another test empties
    // it.
    if (testId != m_nOverlayTestId)
        ClearOverlayWaveforms();
    // Stored after the clearing, which resets the id to 0.
    m_nOverlayTestId = testId;
    if (m_nOverlayLimit <= 0)
        return;
    // While the ring is filling, entries are appended and the newest is the last one.
    if (GetOverlayWaveformCount() < m_nOverlayLimit)
    {
        m_Overlays.push_back(wf);
        m_nOverlayNewest = GetOverlayWaveformCount() - 1;
        return;
    }
    // In a full ring the oldest entry lies right after the newest and is overwritten. With five
    // entries and the newest at 4, next becomes 5 and wraps to 0; the measurement after that goes
    // to 1.
    int next = m_nOverlayNewest + 1;
    if (next >= GetOverlayWaveformCount())
        next = 0;
    m_Overlays[static_cast<std::size_t>(next)] = wf;
    m_nOverlayNewest = next;
}

void CZant32Doc::ClearOverlayWaveforms()
{
    m_Overlays.clear();
    m_nOverlayNewest = 0;
    m_nOverlayTestId = 0;
}

void CZant32Doc::DeleteOverlayWaveform(int index)
{
    if (index < 0 || index >= GetOverlayWaveformCount())
        throw std::out_of_range("overlay index");
    m_Overlays.erase(m_Overlays.begin() + index);
}

void CZant32Doc::SetOverlayWaveformLimit(int limit)
{
    limit = std::max(0, limit);
    // Drops the oldest entry each time round, the one after the newest, or the first when the
    // newest is last. With five entries, newest at 1 and limit 2, index 2 is erased three times
    // and 0 and 1 remain. Erasing the first moves the newest down by one.
    while (GetOverlayWaveformCount() > limit)
    {
        if (m_nOverlayNewest + 1 < GetOverlayWaveformCount())
            m_Overlays.erase(m_Overlays.begin() + (m_nOverlayNewest + 1));
        else
        {
            m_Overlays.erase(m_Overlays.begin());
            --m_nOverlayNewest;
        }
    }
    // Emptying the ring takes the newest index to -1; it goes back to its starting value 0.
    if (m_nOverlayNewest < 0)
        m_nOverlayNewest = 0;
    m_Overlays.shrink_to_fit();
    m_nOverlayLimit = limit;
    UpdateAllViews(nullptr, HintCurrentTest);
}

// --- a new measurement ------------------------------------------------------------------

CZant32Doc::SMeasurementChange CZant32Doc::TakeMeasurement(int index, const CWaveform& wf)
{
    SMeasurementChange change;
    // Checked here because GetTest would throw; the caller gets a change with no tests and no
    // lines.
    if (index < 0 || index >= GetTestCount())
        return change;
    CTestSetup& test = GetTest(index);
    change.bHadResult = test.m_Result.m_bHasResult;
    // Read before SetMeasuredWaveform evaluates the new waveform and replaces the result;
    // KeepGroupSpread needs the old mean to tell whether it was an extreme.
    const double dOldMean = test.m_Result.m_dMean;
    test.SetMeasuredWaveform(wf);
    AddOverlayWaveform(test.m_wfMeasured, test.m_nTestID);
    // Has to be in the list before the group is updated: UpdateGroupSpread takes the first entry
    // as the measured test and appends the others behind it.
    change.tests.push_back(index);
    // Tests without a group carry -1 and skip this step. KeepGroupSpread is the short way, and the
    // group is walked only when it declines.
    const int group = test.m_nGroupSpreadIndex;
    if (group >= 0 && group < static_cast<int>(m_Groups.size()) &&
        !KeepGroupSpread(group, index, change.bHadResult, dOldMean))
        UpdateGroupSpread(group, &change.tests);
    // Comes last, because only now is the list of tests with a moved spread complete.
    RebuildBoardLines(change.tests, change.bHadResult, change.nFirstLine, change.nLineCount);
    return change;
}

// --- groups -------------------------------------------------------------------------------

void CZant32Doc::UpdateAllGroupSpreads()
{
    // One walk of the board serves all groups. It also forgets the old ranges, which the calls
    // below record anew for groups with results.
    IndexGroups();
    for (int g = 0; g < static_cast<int>(m_Groups.size()); ++g)
        if (!m_Groups[static_cast<std::size_t>(g)].IsEmpty())
            UpdateGroupSpread(g);
}

void CZant32Doc::UpdateGroupSpread(int group)
{
    UpdateGroupSpread(group, nullptr);
}

bool CZant32Doc::IsIndexed(const SIndexedTest& entry) const
{
    // The stored pointer is only compared and not followed, so an entry may outlive its test. The
    // position is checked first to keep the lookup within the list.
    return entry.nPosition >= 0 && entry.nPosition < GetTestCount() &&
           m_Tests[static_cast<std::size_t>(entry.nPosition)].get() == entry.pTest;
}

void CZant32Doc::IndexGroups()
{
    // Every range starts as unknown again, because membership may have changed. Tests of groups 0,
    // -1, 0, 1 give group 0 the positions 0 and 2 and group 1 the position 3; the ascending order
    // is what the binary searches rely on.
    m_GroupTests.assign(m_Groups.size(), {});
    m_GroupRanges.assign(m_Groups.size(), {});
    for (std::size_t i = 0; i < m_Tests.size(); ++i)
    {
        const int g = m_Tests[i]->m_nGroupSpreadIndex;
        if (g >= 0 && g < static_cast<int>(m_GroupTests.size()))
            m_GroupTests[static_cast<std::size_t>(g)].push_back({static_cast<int>(i), m_Tests[i].get()});
    }
    m_bGroupsIndexed = true;
}

void CZant32Doc::DropIndexes()
{
    m_bBoardLinesIndexed = false;
    m_BoardLineTests.clear();
    m_bGroupsIndexed = false;
    m_GroupTests.clear();
    m_GroupRanges.clear();
}

BOOL CZant32Doc::KeepGroupSpread(int group, int measured, BOOL bHadResult, double dOldMean)
{
    // Without a range from an earlier walk there is nothing to compare with, so the group is
    // walked.
    if (!m_bGroupsIndexed || group >= static_cast<int>(m_GroupRanges.size()) ||
        m_GroupRanges.size() != m_Groups.size() || !m_GroupRanges[static_cast<std::size_t>(group)].bKnown)
        return FALSE;
    const SGroupRange& range = m_GroupRanges[static_cast<std::size_t>(group)];
    CTestResult& r = m_Tests[static_cast<std::size_t>(measured)]->m_Result;
    // Neither extreme was the measured test's, and its new mean sets none.
    if (bHadResult && !(dOldMean > range.dMin && dOldMean < range.dMax))
        return FALSE;
    // The ends count as inside here, but not for the old mean, whose departure from an end could
    // narrow the range. In a range of 2.0 to 5.0, moving from 3.0 to 5.0 is kept, moving from 5.0
    // to 3.0 is not. Written as a negation so that a mean that is not a number also leads to the
    // walk.
    if (r.m_bHasResult && !(r.m_dMean >= range.dMin && r.m_dMean <= range.dMax))
        return FALSE;
    // It is one of the group's tests as indexed.
    const std::vector<SIndexedTest>& tests = m_GroupTests[static_cast<std::size_t>(group)];
    const auto it = std::lower_bound(tests.begin(), tests.end(), measured,
                                     [](const SIndexedTest& e, int n) { return e.nPosition < n; });
    if (it == tests.end() || it->nPosition != measured || !IsIndexed(*it))
        return FALSE;
    if (r.m_bHasResult)
    {
        // The range is unchanged, so the other tests already carry this spread and only the
        // measured one needs it. A spread equal to the limit still gets status 1.
        const double spread = range.dMax - range.dMin;
        r.m_dSpread = spread;
        r.m_nSpreadStatus = m_Groups[static_cast<std::size_t>(group)].m_dSpreadLimit >= spread ? 1 : 3;
    }
    return TRUE;
}

void CZant32Doc::UpdateGroupSpread(int group, std::vector<int>* pMoved)
{
    if (group < 0 || group >= static_cast<int>(m_Groups.size()))
        throw std::out_of_range("group index");
    // Minus one stands for a full update with no measured test, in which every result of the group
    // is written.
    const int measured = pMoved && !pMoved->empty() ? pMoved->front() : -1;
    // The group's tests as indexed while the index holds (the measured test among them, every
    // entry still naming a test of the group), else as a walk of the board finds them.
    auto indexed = [&](int position)
    {
        if (!m_bGroupsIndexed || m_GroupTests.size() != m_Groups.size())
            return false;
        // With no measured test to look up, an index that exists is enough; its entries are
        // checked in the walk below.
        if (position < 0)
            return true;
        const std::vector<SIndexedTest>& tests = m_GroupTests[static_cast<std::size_t>(group)];
        const auto it = std::lower_bound(tests.begin(), tests.end(), position,
                                         [](const SIndexedTest& e, int n) { return e.nPosition < n; });
        return it != tests.end() && it->nPosition == position && IsIndexed(*it);
    };
    if (!indexed(measured))
        IndexGroups();
    bool bAny = false;
    double dMin = 0.0, dMax = 0.0;
    const CTestResult* pOther = nullptr; // another test's result, holding the group's spread so far
    // Starts over when an entry no longer holds. The index is then freshly built from the board,
    // so the second pass finds all entries valid and the loop ends.
    for (bool bChecked = false; !bChecked;)
    {
        bChecked = true;
        bAny = false;
        pOther = nullptr;
        for (const SIndexedTest& entry : m_GroupTests[static_cast<std::size_t>(group)])
        {
            if (!IsIndexed(entry) || entry.pTest->m_nGroupSpreadIndex != group)
            {
                // This replaces the very list being walked, so the loop has to be left at once.
                IndexGroups();
                bChecked = false;
                break;
            }
            const CTestResult& r = entry.pTest->m_Result;
            if (!r.m_bHasResult)
                continue;
            // The first result sets both ends, since the starting 0.0 is not a mean. Means 2.0,
            // 3.5 and 3.0 give 2.0 to 3.5 and a spread of 1.5: status 1 with a limit of 1.5,
            // status 3 with 1.0.
            dMin = bAny ? std::min(dMin, r.m_dMean) : r.m_dMean;
            dMax = bAny ? std::max(dMax, r.m_dMean) : r.m_dMean;
            bAny = true;
            if (entry.nPosition != measured)
                pOther = &r;
        }
    }
    // No test of the group has a result, so there is no spread to store.
    if (!bAny)
        return;
    // Remembered for KeepGroupSpread, which can then spare the next measurement this walk.
    if (m_GroupRanges.size() == m_Groups.size())
        m_GroupRanges[static_cast<std::size_t>(group)] = {true, dMin, dMax};
    const double spread = dMax - dMin;
    const int status = m_Groups[static_cast<std::size_t>(group)].m_dSpreadLimit >= spread ? 1 : 3;
    // One other result stands for all of them, as they share the spread last written. With no
    // other result, the measured test alone makes up the group.
    if (measured >= 0 && (pOther == nullptr || (pOther->m_dSpread == spread && pOther->m_nSpreadStatus == status)))
    {
        // The group's spread stands (the others keep theirs): only the measured test takes it.
        CTestResult& r = m_Tests[static_cast<std::size_t>(measured)]->m_Result;
        if (r.m_bHasResult)
        {
            r.m_dSpread = spread;
            r.m_nSpreadStatus = status;
        }
        return;
    }
    for (const SIndexedTest& entry : m_GroupTests[static_cast<std::size_t>(group)])
    {
        CTestResult& r = m_Tests[static_cast<std::size_t>(entry.nPosition)]->m_Result;
        if (!r.m_bHasResult)
            continue;
        // Compared before the new values are written below, otherwise nothing would appear to have
        // moved. The measured test is already at the front of the list and is not added twice.
        if (pMoved && (r.m_dSpread != spread || r.m_nSpreadStatus != status) && entry.nPosition != measured)
            pMoved->push_back(entry.nPosition);
        r.m_dSpread = spread;
        r.m_nSpreadStatus = status;
    }
}

void CZant32Doc::ApplyEditedGroups(const std::vector<CZSpread>& edited)
{
    // Brings the list to its fixed size first, so that a board without groups can take the edited
    // ones.
    if (m_Groups.size() != kGroupCount)
        m_Groups.resize(kGroupCount);
    for (int g = 0; g < kGroupCount && g < static_cast<int>(edited.size()); ++g)
    {
        const CZSpread& copy = edited[static_cast<std::size_t>(g)];
        CZSpread& mine = m_Groups[static_cast<std::size_t>(g)];
        // Unchanged groups are passed over, so closing the editor without a change does not mark
        // the board modified.
        if (!(copy != mine))
            continue;
        SetModified(FALSE, TRUE);
        if (copy.IsEmpty())
        {
            // Tests of an emptied group are released as well, or they would join whatever is later
            // entered under the same index.
            mine.Clear();
            for (auto& t : m_Tests)
                if (t->m_nGroupSpreadIndex == g)
                    t->m_nGroupSpreadIndex = -1;
        }
        else
            mine = copy;
    }
    // Runs after all groups are taken over, since it rebuilds the index from the group numbers
    // just changed and applies the new limits.
    UpdateAllGroupSpreads();
    UpdateAllViews(nullptr, HintSelection);
}

// --- board details ------------------------------------------------------------------------

std::string CZant32Doc::FormatTimestamp() const
{
    // The long date and time of the locale, as the board details have always shown them.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(m_Timestamp);
    // In the program's own characters, as every text of the document is kept.
    std::string text = zant::platform::Utf8ToCp1252(QLocale().toString(when, QLocale::LongFormat).toStdString());
    // Cut after the conversion: in Windows-1252 each character is one byte, so the limit cannot
    // split one, as it could in UTF-8.
    if (text.size() > 127)
        text.resize(127);
    return text;
}

BOOL CZant32Doc::ApplyBoardDetails(const std::string& boardType, const std::string& customer,
                                   const std::string& partNumber, const std::string& revisionNumber,
                                   const std::string& notes)
{
    // Equal texts return early, so confirming the editor without a change leaves the board
    // unmodified. No hint is sent in either case.
    if (boardType == m_strBoardType && customer == m_strCustomer && partNumber == m_strPartNumber &&
        revisionNumber == m_strRevisionNumber && notes == m_strNotes)
        return FALSE;
    m_strBoardType = boardType;
    m_strCustomer = customer;
    m_strPartNumber = partNumber;
    m_strRevisionNumber = revisionNumber;
    m_strNotes = notes;
    SetModified(FALSE, TRUE);
    return TRUE;
}

// --- datalog ------------------------------------------------------------------------------

std::string CZant32Doc::GetDatalogFilePath(BOOL bFile) const
{
    // The station's folder wins over the board's own. The parts are joined without adding a
    // separator, so the station's folder has to end in one. The file name is the board's name with
    // its extension replaced by the text from the string table.
    const CFilePath board(m_strPathName);
    std::string folder;
    if (const std::string station = Host().GetDatalogFolder(); !station.empty())
        folder = station;
    else
        folder = board.m_strDrive + board.m_strDir;
    if (!bFile)
        return folder;
    return folder + board.m_strFname + "." + LoadStr(IDS_ZLF);
}

void CZant32Doc::LoadDatalogFile(const char* path)
{
    const ColumnCaptions captions = Host().GetColumnCaptions();
    // A null path means the datalog that belongs to the board; a given path is used as it is.
    const std::string file = path != nullptr ? std::string(path) : GetDatalogFilePath(TRUE);
    // Empties the lines first; a datalog that cannot be used has said why and leaves none.
    CDatalogFile::LoadBoardLines(file, m_DatalogLines, captions);
}

int CZant32Doc::GetSelectedDatalogLineCount() const
{
    return static_cast<int>(std::count_if(m_DatalogLines.begin(), m_DatalogLines.end(),
                                          [](const CDatalogLine& l) { return l.m_bSelected; }));
}
