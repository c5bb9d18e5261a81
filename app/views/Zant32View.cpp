/*
 * Shows a board document's tests as list rows and passes clicks, deletions and print requests back
 * to that document. Hints arrive in OnUpdate, which picks a refresh ranging from one row up to
 * FullRebuild; reloading the rows ends in ShowDocumentSelection, which copies the document's
 * selection flags and current test to the list. Clicks travel the other way through
 * OnSelectionChanged. With n tests, row n is the end row and has no test behind it, so a row must
 * be below n before it may index m_Tests. The column ids must be read before the first rebuild,
 * because GetCellText chooses its text by them.
 */
#include "app/views/Zant32View.h"

#include "app/AppSettings.h"
#include "app/ModalRunner.h"
#include "app/QtText.h"
#include "app/commands/CommandIds.h"
#include "app/document/SelectionHint.h"
#include "app/document/Zant32Doc.h"
#include "app/printing/ListPrintout.h"
#include "app/views/DisplayTab.h"
#include "app/views/PropertiesPage.h"
#include "app/views/PropertiesSheet.h"
#include "app/images/StatusImageList.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/OrvinListCtrl.h"
#include "model/Calculations.h"
#include "model/OrvinSIStructures.h"
#include "resources/StringIds.h"

#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The format must hold exactly one floating-point conversion, since nothing here checks it against
// the argument. With "%1.2f", 49.876 becomes "49.88".
std::string F(const char* format, double value)
{
    return zant::Format(format, value);
}

// "%2.3f %s": a horizontal value with the short name of the test's unit.
std::string WithUnit(const CTestSetup& t, double value)
{
    // The temporary unit string lives until the whole call ends, so its c_str() is valid while the
    // text is formatted. A value of 6 gives "6.000" followed by the unit.
    return zant::Format("%2.3f %s", value, CTestSetup::GetUnitString(t.m_nHorizontalUnits, TRUE).c_str());
}

} // namespace

namespace
{

// Static storage makes this description ready before the base constructor receives it, which
// happens before any member of the view is set up.
constexpr CListPane::SListPaneKind kTestListPane = {CZant32View::kListId,
                                                    CZant32View::kColumnsSubkey,
                                                    CZant32View::kWidthsSubkey,
                                                    FALSE,
                                                    713,
                                                    714,
                                                    ID_TESTLIST_SELECT_COLUMNS,
                                                    2};

} // namespace

CZant32View::CZant32View(SPaneServices services, QWidget* parent)
    : CListPane(kTestListPane, std::move(services), parent)
{
    setObjectName("Zant32View");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTab = new CDisplayTab(this);
    if (m_Services.pFont)
        m_pTab->setFont(*m_Services.pFont);
    QIcon tabIcon;
    if (m_Services.pImageList)
        tabIcon = m_Services.pImageList->GetIcon(kTabPicture);
    // Adding the list as a tab page hands it to the tab widget as its parent, while m_pList goes
    // on pointing to it for the rest of the pane's code.
    m_pTab->addTab(m_pList, tabIcon, QString());
    layout->addWidget(m_pTab);

    // The model asks for a picture each time it needs one, so a new result shows after a redraw
    // without being stored in the model. The lambda holds this, so the model must not call it
    // after the view is gone.
    m_pList->ListModel().SetPictureSource(
        [this](int row) -> QVariant
        {
            const int picture = GetRowPicture(row);
            // An empty QVariant means no picture. It covers both a negative index and a pane that
            // was given no image list.
            if (picture < 0 || !m_Services.pImageList)
                return QVariant();
            return m_Services.pImageList->GetImage(picture);
        });
    // A double click starts the test once; the Enter key is the main window's Test command.
    connect(m_pList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OnDblClk(index.row()); });
}

int CZant32View::TestCount() const
{
    // No document counts as no tests, which leaves ReloadRows with the end row alone.
    return GetDocument() ? GetDocument()->GetTestCount() : 0;
}

// --- set-up and hints -----------------------------------------------------------------------

void CZant32View::OnInitialUpdate()
{
    if (m_Services.pImageList)
        m_pTab->setTabIcon(0, m_Services.pImageList->GetIcon(kTabPicture));
    m_pTab->setCurrentIndex(0);
    // The column ids have to be in place first: the base call below sends HintRebuild through the
    // virtual OnUpdate, which comes back to this class and runs FullRebuild.
    ReadColumns();
    // The first rebuild reads the stored widths without writing the defaults over them.
    CZantView::OnInitialUpdate();
    m_bInitialised = TRUE;
}

void CZant32View::OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint)
{
    CZantView::OnUpdate(pSender, nHint, pHint);
    CZant32Doc* doc = GetDocument();
    switch (nHint)
    {
    case HintSelection:
    {
        // A hint without an object, or with one of another type, makes the cast null. The -1 then
        // has ShowDocumentSelection read every test's flag instead of selecting one known row.
        const auto* sole = dynamic_cast<const CSoleSelectionHint*>(pHint);
        ShowDocumentSelection(sole != nullptr ? sole->m_nTest : -1);
        if (doc && doc->m_nCurrentTest >= 0 && doc->m_nCurrentTest < TestCount())
            m_pList->scrollTo(m_pList->ListModel().index(doc->m_nCurrentTest, 0), QAbstractItemView::EnsureVisible);
        if (doc)
            doc->SetInstrumentChannelsForCurrentTest();
        break;
    }
    case HintCurrentTest:
        // Just the current test's row is redrawn, so the row count, the selection and the scroll
        // position stay as they are.
        if (doc && doc->m_nCurrentTest >= 0)
            m_pList->ListModel().RedrawRows(doc->m_nCurrentTest, doc->m_nCurrentTest);
        break;
    case HintTestList:
        ReloadRows();
        break;
    case HintColours:
        ApplyColours();
        break;
    // These hints change nothing in the list, so they return before the viewport repaint that
    // follows the other cases.
    case HintDatalog:
    case HintNone:
        return;
    // HintRebuild from OnInitialUpdate lands here, and so does a hint with no case of its own: an
    // unfamiliar change costs a full rebuild rather than leaving old rows on show.
    default:
        FullRebuild();
        break;
    }
    m_pList->viewport()->update();
}

void CZant32View::FullRebuild()
{
    // The widths must be saved before RebuildColumns replaces the columns they belong to.
    if (m_bInitialised)
        SaveColumnWidths();
    // Columns come before rows because ReloadRows restores the selection, and
    // ShowDocumentSelection can build none while the model has no columns.
    RebuildColumns();
    ReloadRows();
    ApplyColours();
    CZant32Doc* doc = GetDocument();
    if (!doc)
        return;
    // A rebuild moves the selection to the first test. An empty board has no test 0, so the call
    // is skipped.
    if (doc->GetTestCount() > 0)
        doc->SelectTest(0);
    doc->SetInstrumentChannelsForCurrentTest();
}

void CZant32View::ReloadRows()
{
    // The flag marks the row count change as the pane's own work rather than a user's click. It is
    // lowered again before ShowDocumentSelection, which puts the selection back from the document.
    m_bShowingSelection = true;
    m_pList->setUpdatesEnabled(false);
    // The extra row is the end row: 4 tests give 5 rows, with tests in rows 0 to 3 and the end row
    // at 4.
    m_pList->ListModel().SetRowCount(TestCount() + 1);
    m_pList->setUpdatesEnabled(true);
    m_bShowingSelection = false;
    ShowDocumentSelection();
}

void CZant32View::ShowDocumentSelection(int nSole)
{
    CZant32Doc* doc = GetDocument();
    COrvinListModel& model = m_pList->ListModel();
    const int n = TestCount();
    const int columns = model.columnCount();
    QItemSelection selection;
    // A valid nSole selects its row across all columns at once. A value outside 0 to n-1, such as
    // the default -1, falls through to the flags.
    if (doc && columns > 0 && nSole >= 0 && nSole < n)
        selection.select(model.index(nSole, 0), model.index(nSole, columns - 1));
    else if (doc && columns > 0)
    {
        selection = RowRuns(n, [doc](int i) { return doc->m_Tests[static_cast<std::size_t>(i)]->m_bSelected != 0; });
        // The model can still hold the row count from before a change in the document, so the end
        // row is selected only if it exists there.
        if (doc->m_nCurrentTest == -1 && n < model.rowCount())
            selection.select(model.index(n, 0), model.index(n, columns - 1));
    }
    ShowSelection(selection);
    if (doc)
    {
        // A current test of -1, or one beyond the list, puts the list's current index on the end
        // row. With 4 tests, -1 becomes row 4.
        const int current = doc->m_nCurrentTest >= 0 && doc->m_nCurrentTest < n ? doc->m_nCurrentTest : n;
        m_bShowingSelection = true;
        // NoUpdate moves the current index without touching the selection just shown, so a
        // multiple selection survives.
        if (current < model.rowCount())
            m_pList->selectionModel()->setCurrentIndex(model.index(current, 0), QItemSelectionModel::NoUpdate);
        m_bShowingSelection = false;
    }
}

// --- selection ------------------------------------------------------------------------------

void CZant32View::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    CZant32Doc* doc = GetDocument();
    if (!doc)
        return;
    const int n = TestCount();
    // Turns a selection into sorted row numbers without duplicates. The ranges may come in any
    // order and may split one row by columns, so comparing with the last row alone is not enough:
    // rows 4, 5, 1, 4 become 1, 4, 5.
    auto rows = [](const QItemSelection& s)
    {
        std::vector<int> r;
        for (const QItemSelectionRange& range : s)
            for (int row = range.top(); row <= range.bottom(); ++row)
                if (r.empty() || r.back() != row)
                    r.push_back(row);
        std::sort(r.begin(), r.end());
        r.erase(std::unique(r.begin(), r.end()), r.end());
        return r;
    };
    const std::vector<int> gone = rows(deselected);
    const std::vector<int> come = rows(selected);
    // Flags are cleared before others are set, and both loops run before GetSelectedTestCount is
    // asked, so that the count describes the new selection. The end row has no flag and is passed
    // over.
    for (int r : gone)
        if (r < n)
            doc->m_Tests[static_cast<std::size_t>(r)]->m_bSelected = FALSE;
    for (int r : come)
        if (r < n)
            doc->m_Tests[static_cast<std::size_t>(r)]->m_bSelected = TRUE;
    if (!come.empty())
    {
        // A multiple selection does not move the current test.
        if (doc->GetSelectedTestCount() > 1)
            return;
        // The highest newly selected row becomes current. The end row stands for no current test
        // and is stored as -1.
        const int r = come.back();
        doc->m_nCurrentTest = r < n ? r : -1;
        doc->UpdateAllViews(this, HintSelection);
        doc->SetInstrumentChannelsForCurrentTest();
        return;
    }
    // Deselected down to one row: that test becomes the only selected and current one.
    const QModelIndexList left = m_pList->selectionModel()->selectedRows();
    // Example: test 2 is current and test 5 is added, so the count is 2 and test 2 stays current.
    // When test 2 is then deselected, nothing is newly selected, row 5 alone is left, and
    // SelectTest(5) makes it current.
    if (left.size() == 1)
    {
        const int r = left.front().row();
        if (r >= 0 && r < n && r != doc->m_nCurrentTest)
            doc->SelectTest(r);
    }
}

void CZant32View::OnDblClk(int row)
{
    CZant32Doc* doc = GetDocument();
    // The row is not used: the test that starts is the document's current one, which
    // OnSelectionChanged has set from the click.
    if (doc && doc->GetCurrentTest() != nullptr && m_Services.startTest)
        m_Services.startTest();
}

// --- cells ----------------------------------------------------------------------------------

int CZant32View::GetRowPicture(int row) const
{
    CZant32Doc* doc = GetDocument();
    // The end row and rows out of range share one picture, so a caller need not check the row
    // first.
    if (!doc || row < 0 || row >= TestCount())
        return kEndRowPicture;
    const CTestResult& result = doc->m_Tests[static_cast<std::size_t>(row)]->m_Result;
    // A test without a result has no status to read, so it returns before GetStatus is asked.
    if (!result.m_bHasResult)
        return 0;
    return GetTestStatusImageIndex(result.GetStatus(), result.m_nSpreadStatus);
}

std::string CZant32View::GetRowText(int row, int position) const
{
    CZant32Doc* doc = GetDocument();
    if (!doc || row < 0 || position < 0)
        return std::string();
    if (row < TestCount())
        return GetCellText(*doc->m_Tests[static_cast<std::size_t>(row)], position);
    // The end row carries its text in the first column only, whichever column the user placed
    // there.
    return position == 0 && row == TestCount() ? LoadStr(IDS_END_ROW) : std::string();
}

std::string CZant32View::GetCellText(const CTestSetup& t, int position) const
{
    if (position < 0 || position >= static_cast<int>(m_arrColumns.size()))
        return std::string();
    const CTestResult& r = t.m_Result;
    const bool result = r.m_bHasResult != 0;
    const bool differential = t.m_nTestType == TypeDifferential;
    const bool lpe = t.m_nTestMethod == MethodLPE;
    // The group stays null when the test's index lies outside the document's groups, and the two
    // group columns are then blank.
    const CZSpread* group = nullptr;
    if (const CZant32Doc* doc = GetDocument();
        doc && t.m_nGroupSpreadIndex >= 0 && t.m_nGroupSpreadIndex < static_cast<int>(doc->m_Groups.size()))
        group = &doc->m_Groups[static_cast<std::size_t>(t.m_nGroupSpreadIndex)];
    // The switch runs on the column id, not the position, so reordering the columns needs no
    // change here. A blank cell means that the value does not apply to this test or that there is
    // no result yet.
    switch (m_arrColumns[static_cast<std::size_t>(position)])
    {
    case 2:
        return t.m_strDescription;
    case 3:
        return F("%1.2f", t.m_dNominalZ);
    case 4:
        return t.m_strLayer;
    case 5:
        return F("%2.2f", t.m_dTolPlus);
    case 6:
        return F("%2.2f", t.m_dTolMinus);
    case 7:
        return F("%2.2f", t.m_dVP);
    case 8:
        if (t.m_nLossCompensationMethod == LossUser)
            return t.FormatLossCompensation();
        // The slope is part of the measured result, so this method shows nothing until the test
        // has run, while the user's own value above shows at once.
        if (t.m_nLossCompensationMethod == LossNormalized && result)
            return zant::Format("%2.3f ohm/%s", r.m_dCompensationSlope,
                                CHDU::GetUnitSuffix(t.GetHDU().m_nUnit).c_str());
        return std::string();
    case 9:
        switch (t.m_nTestMethod)
        {
        case MethodAverage:
            return LoadStr(IDS_METHOD_AVG);
        case MethodAbsolute:
            return LoadStr(IDS_METHOD_ABS);
        case MethodLPE:
            return LoadStr(IDS_METHOD_LPE);
        default:
            return LoadStr(IDS_METHOD_ENV);
        }
    case 10:
        return t.GetTestTypeString();
    case 11:
        return CTestSetup::GetUnitString(t.m_nHorizontalUnits, FALSE);
    case 12:
        // Only scales 0 to 5 are passed on to the lookup; others leave the cell blank.
        if (t.m_nVerticalScale < 0 || t.m_nVerticalScale > 5)
            return std::string();
        // The format comes from the string table, so the conversion in that text must match the
        // type of the value passed here.
        return zant::Format(LoadStr(IDS_OHM_PER_DIV).c_str(), CTestSetup::GetVerticalScaleOhmsPerDiv(t.m_nVerticalScale));
    case 13:
        return WithUnit(t, t.m_dProbeLength);
    case 14:
        // Tests of the LPE method leave the from and to cells blank; their regression range has
        // columns 33 and 34.
        return lpe ? std::string() : WithUnit(t, t.m_dTestFrom);
    case 15:
        return lpe ? std::string() : WithUnit(t, t.m_dTestTo);
    case 16:
        return result ? F("%1.2f", r.m_dMean) : std::string();
    case 17:
        return result ? F("%1.2f", r.m_dStdDev) : std::string();
    case 18:
        return result ? F("%1.2f", r.m_dMax) : std::string();
    case 19:
        return result ? F("%1.2f", r.m_dMin) : std::string();
    case 20:
        return result && differential ? F("%1.2f", r.m_dOdd) : std::string();
    case 21:
        return result && differential ? F("%1.2f", r.m_dEven) : std::string();
    case 22:
        // An even value of 100 shows "50.00", while one of 400 or more shows "400.00".
        return result && differential ? F("%1.2f", r.m_dEven >= 400.0 ? 400.0 : r.m_dEven / 2) : std::string();
    case 23:
        return t.GetChannelDigits();
    case 24:
        return group ? group->m_strName : std::string();
    case 25:
        return group ? F("%1.2f", group->m_dSpreadLimit) : std::string();
    case 26:
        return result && differential ? F("%1.2f%%", t.m_dDifferentialUnbalance) : std::string();
    case 27:
        return result && differential ? F("%1.2f%%", r.m_dUnbalance) : std::string();
    case 28:
        return t.m_nLossCompensationMethod != LossDefault ? t.FormatHorizontal(t.m_dLossStartDist) : std::string();
    case 29:
        // The stored value is a fraction, so 0.035 shows as "3.5%".
        return result && differential ? F("%1.1f%%", r.m_dCrosstalk * 100) : std::string();
    case 30:
        return differential && t.m_bBackCrosstalkLimitTest ? F("%1.3f", t.m_dBackCrosstalkLimit) : std::string();
    case 31:
        return differential && t.m_bBackCrosstalkLimitTest ? LoadStr(IDS_YES) : std::string();
    case 32:
        return LoadStr(t.m_bLPEEnable_2 ? IDS_YES : IDS_NO);
    case 33:
        return lpe ? t.FormatHorizontal(t.m_dLPERegressionStart) : std::string();
    case 34:
        return lpe ? t.FormatHorizontal(t.m_dLPERegressionEnd) : std::string();
    case 36:
        return lpe && t.m_bLPEEnable_2 ? F("%1.2f", t.m_dLPEZ_2) : std::string();
    case 37:
        return lpe ? WithUnit(t, t.m_dLPEAt_1) : std::string();
    case 38:
        return t.m_bLPEEnable_2 ? WithUnit(t, t.m_dLPEAt_2) : std::string();
    case 39:
        return result && lpe ? F("%1.2f", r.m_dLPE1) : std::string();
    case 40:
        return result && t.m_bLPEEnable_2 ? F("%1.2f", r.m_dLPE2) : std::string();
    case 41:
        return t.GetLossCompensationMethodString();
    case 42:
        return COrvinSIStructures::GetStructureName(t.m_nStructureNumber);
    case 43:
        return LoadStr(t.m_bIntermediateToleranceActive ? IDS_YES : IDS_NO);
    case 44:
        return t.m_bIntermediateToleranceActive ? F("%2.2f", t.m_dIntermediateTolPlus) : std::string();
    case 45:
        return t.m_bIntermediateToleranceActive ? F("%2.2f", t.m_dIntermediateTolMinus) : std::string();
    case 46:
        return CCalculations::IsWithin(t.m_dDeltaOhmsMax, 0.0, 0.0001) ? std::string() : F("%1.2f", t.m_dDeltaOhmsMax);
    case 47:
        return result ? F("%1.2f", r.m_dDelta) : std::string();
    // A column id without a case gets a visible text, which sets it apart from a blank cell.
    default:
        return LoadStr(IDS_UNKNOWN_VALUE);
    }
}

// --- commands -------------------------------------------------------------------------------

bool CZant32View::OnUpdateBoardDelete() const
{
    // The count comes from the tests' flags, so selecting the end row alone does not enable the
    // command.
    return GetDocument() && GetDocument()->GetSelectedTestCount() > 0;
}

void CZant32View::OnBoardDelete()
{
    CZant32Doc* doc = GetDocument();
    if (!doc || !OnUpdateBoardDelete())
        return;
    // A missing access callback counts as a refusal. The check comes before the question, so a
    // user without access is not asked to confirm.
    if (!m_Services.checkAccessLevel || !m_Services.checkAccessLevel(2))
        return;
    // A missing callback here means the opposite of the one above: the deletion goes ahead without
    // a question.
    if (m_Services.confirmSetupDelete && m_Services.confirmSetupDelete())
    {
        const std::string question =
            zant::Format(LoadStr(IDS_TESTS_WILL_BE_LOST).c_str(), doc->GetSelectedTestCount());
        // The second button, No, is the default, so pressing Enter at once keeps the tests.
        if (CPrompt::Message(question, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    doc->DeleteSelectedTests(FALSE);
    // The list is told first so that its rows match the remaining tests before one of them is
    // selected. The null sender names no pane as the cause.
    doc->UpdateAllViews(nullptr, HintTestList);
    // If the deletion left no current test, the last one is chosen: with 4 tests left,
    // SelectTest(3). An empty board keeps -1.
    if (doc->m_nCurrentTest == -1 && doc->GetTestCount() > 0)
        doc->SelectTest(doc->GetTestCount() - 1);
}

void CZant32View::OnProperties()
{
    CZant32Doc* doc = GetDocument();
    if (!doc)
        return;
    CPropertiesSheet sheet(ToQt(LoadStr(IDS_TEST_FILE)), this);
    CPropertiesPage& page = sheet.Page();
    page.m_strLine[0] = LoadStr(IDS_TESTFILE_PATH);
    page.m_strLine[1] = doc->GetPathName();
    page.m_strLine[3] = zant::Format(LoadStr(IDS_TESTS_PER_BOARD).c_str(), doc->GetTestCount());
    page.m_strLine[5] = LoadStr(IDS_FILE_LAST_MODIFIED);
    page.m_strLine[6] = doc->FormatTimestamp();
    sheet.DoModal();
}

QMenu* CZant32View::CreateContextMenu()
{
    // The caller owns the menu, but the view is its Qt parent and deletes it if it still exists
    // when the view is destroyed.
    auto* menu = new QMenu(this);
    CListPaneColumns::MenuBuilder build(*menu, *this, m_Services);
    build.Frame(ID_FILE_SAVE_SNAPSHOT);
    build.Separator();
    build.Frame(ID_BOARD_EDIT);
    build.Frame(ID_BOARD_INSERT_TDR_TEST);
    build.Separator();
    build.Frame(ID_BOARD_CUT);
    build.Frame(ID_BOARD_COPY);
    build.Frame(ID_BOARD_PASTE);
    build.Separator();
    build.Frame(ID_DATALOG_NOW);
    build.AutoAdvance();
    build.Separator();
    build.Frame(ID_BOARD_CLEAR_ALL_WAVEFORMS);
    build.Separator();
    AddPrintAndColumnItems(build);
    return menu;
}

std::unique_ptr<CListPrintout> CZant32View::MakePrintout() const
{
    CListPrintout::SSource s;
    CListPaneColumns::FillPrintSource(s, *m_pList, m_arrColumns, m_PrintInfo, m_Services, GetDocument());
    // The end row is not counted, so it is not printed. Without a document the count is 0, and the
    // lambdas below, which use doc unchecked, must not be called.
    s.nItems = TestCount();
    const CZant32Doc* doc = GetDocument();
    // The lambdas read the tests when called and hold plain pointers, so the printout must be used
    // while the view and the document exist and the tests stay in place.
    s.isSelected = [doc](int item) { return doc->m_Tests[static_cast<std::size_t>(item)]->m_bSelected != 0; };
    s.cellText = [this, doc](int item, int position)
    { return GetCellText(*doc->m_Tests[static_cast<std::size_t>(item)], position); };
    s.bitmapId = [doc](int item) -> UINT
    {
        const CTestResult& r = doc->m_Tests[static_cast<std::size_t>(item)]->m_Result;
        // An id of 0 stands for a test without a result, which has no status bitmap.
        return r.m_bHasResult ? static_cast<UINT>(GetTestStatusBitmapId(r.GetStatus(), r.m_nSpreadStatus)) : 0u;
    };
    return std::make_unique<CListPrintout>(std::move(s));
}
