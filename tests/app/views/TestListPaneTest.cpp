// The test-list pane on a document: rows and cells, the selection that follows the document
// both ways, the hints, deleting tests, the columns and their widths, its menu and properties.
#include "ListPaneFixture.h"

#include "app/AppSettings.h"
#include "app/MainFrame.h"
#include "app/views/WaveformView.h"
#include "app/commands/CommandIds.h"
#include "app/views/ColumnManipulator.h"
#include "app/views/PropertiesPage.h"
#include "app/views/PropertiesSheet.h"
#include "app/views/SelectColumsDlg.h"
#include "app/views/Zant32View.h"
#include "foundation/RegWrap.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>

using namespace zant::test;

namespace
{

// Puts the test-list view on the fixture's document. Open adds the tests, shows the pane and then
// empties the spy, so a test sees only hints sent after that. Column ids and widths in the
// registry must be written before Open, because the pane reads them while it builds its columns.
// Rows and test indices agree here, and the row after the last test is the end row.
class TestListPaneTest : public ListPaneFixture
{
protected:
    TestListPaneTest() : m_view(Services())
    {
        m_view.resize(600, 400);
        m_view.SetDocument(&m_doc);
    }
    // n tests "T0".."Tn-1"; then the pane set up for the board, shown.
    void Open(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            CTestSetup t;
            t.m_strDescription = "T" + std::to_string(i);
            m_doc.AddTest(t);
        }
        m_view.OnInitialUpdate();
        m_view.show();
        QCoreApplication::processEvents();
        m_spy.m_hints.clear();
    }
    COrvinListCtrl& List() { return *m_view.List(); }
    std::vector<int> Flags()
    {
        std::vector<int> rows;
        for (int i = 0; i < m_doc.GetTestCount(); ++i)
            if (m_doc.GetTest(i).m_bSelected)
                rows.push_back(i);
        return rows;
    }
    static void WriteWidth(UINT id, DWORD width)
    {
        CRegWrap(CAppSettings::SubKey(CZant32View::kWidthsSubkey).c_str(), HKEY_CURRENT_USER)
            .WriteDWORD(("Column" + std::to_string(id)).c_str(), width);
    }
    // The subkey is a parameter so that the datalog's widths can be read too. A missing value
    // reads as 0.
    static DWORD ReadWidth(const char* subkey, UINT id)
    {
        DWORD w = 0;
        CRegWrap(CAppSettings::SubKey(subkey).c_str(), HKEY_CURRENT_USER)
            .ReadDWORD(("Column" + std::to_string(id)).c_str(), &w, 0);
        return w;
    }
    // Measured with the header's own font, so the expected widths hold whatever font the machine
    // supplies.
    int HeaderWidth(const QString& title) { return List().horizontalHeader()->fontMetrics().horizontalAdvance(title); }

    CZant32View m_view;
};

// Works on its own copy, so the caller keeps the test without a result beside the one with it. The
// odd, unbalance, crosstalk and LPE values are fixed; mean and even are the caller's.
CTestSetup Evaluated(CTestSetup t, double mean, double even = 0.0)
{
    t.m_Result.m_bHasResult = TRUE;
    t.m_Result.m_nStatus = StatusPass;
    t.m_Result.m_dMean = mean;
    t.m_Result.m_dEven = even;
    t.m_Result.m_dOdd = 49.5;
    t.m_Result.m_dUnbalance = 2.5;
    t.m_Result.m_dCrosstalk = 0.0123;
    t.m_Result.m_dLPE1 = 51.25;
    return t;
}

} // namespace

TEST_F(TestListPaneTest, CellsShowEachColumnOfTheTest)
{
    CTestSetup plain;
    plain.m_strDescription = "Line A";
    plain.m_strLayer = "L3";
    plain.m_dNominalZ = 50;
    plain.m_nHorizontalUnits = 1; // inches
    plain.m_dProbeLength = 4.7;
    plain.m_nVerticalScale = 2;
    plain.m_nTestMethod = MethodAverage;
    CTestSetup lpe = plain;
    lpe.m_nTestMethod = MethodLPE;
    lpe.m_dLPEAt_1 = 1.5;
    CTestSetup lpeDone = Evaluated(lpe, 50.0);
    // The even values 401 and 120 try column 22 in two ways: 120 shows 60.00, its half, while 401
    // shows 400.00 and not 200.50.
    CTestSetup diff = Evaluated(plain, 90.0, 401.0);
    diff.m_nTestType = TypeDifferential;
    diff.m_bBackCrosstalkLimitTest = TRUE;
    diff.m_dBackCrosstalkLimit = 0.25;
    CTestSetup diffLow = Evaluated(plain, 90.0, 120.0);
    diffLow.m_nTestType = TypeDifferential;
    // Copied from diff with its results in place, so the empty cells of this test come from its
    // type and not from missing values.
    CTestSetup groundless = diff;
    groundless.m_nTestType = TypeGroundlessDifferential;
    CTestSetup grouped = plain;
    grouped.m_nGroupSpreadIndex = 1;
    grouped.m_nVerticalScale = 9;
    grouped.m_nTestMethod = MethodEnvelope;
    // So small a value leaves column 46 empty, as for a test that sets none, whereas 0.001 in
    // delta shows "0.00": rounding to zero is not the same as being absent.
    grouped.m_dDeltaOhmsMax = 0.00005;
    CTestSetup delta = plain;
    delta.m_dDeltaOhmsMax = 0.001;
    // The groups must be there before a cell looks up a test's group index; index 1 then gives
    // "Pairs" and 2.50.
    m_doc.m_Groups.resize(CZant32Doc::kGroupCount);
    m_doc.m_Groups[1].m_strName = "Pairs";
    m_doc.m_Groups[1].m_dSpreadLimit = 2.5;

    struct Case
    {
        const CTestSetup* test;
        UINT id;
        const char* text;
    };
    // Scaling differs by value: a crosstalk of 0.0123 shows as 1.2%, but an unbalance of 2.5 as
    // 2.50%. Column 39 stays empty until a result exists, as lpe and lpeDone show with the same
    // settings.
    const Case cases[] = {
        {&plain, 2, "Line A"},
        {&plain, 3, "50.00"},
        {&plain, 4, "L3"},
        {&plain, 9, "Avg"},
        {&plain, 10, "Single Ended"},
        {&plain, 11, "Inches"},
        {&plain, 12, "10 Ohm / Div"},
        {&plain, 13, "4.700 in"},
        {&plain, 14, "3.000 in"},
        {&plain, 16, ""},
        {&plain, 24, ""},
        {&plain, 32, "No"},
        {&plain, 46, ""},
        {&lpe, 9, "LPE"},
        {&lpe, 14, ""},
        {&lpe, 15, ""},
        {&lpe, 37, "1.500 in"},
        {&lpe, 39, ""},
        {&lpeDone, 39, "51.25"},
        {&lpeDone, 16, "50.00"},
        {&diff, 20, "49.50"},
        {&diff, 21, "401.00"},
        {&diff, 22, "400.00"},
        {&diffLow, 22, "60.00"},
        {&diff, 27, "2.50%"},
        {&diff, 29, "1.2%"},
        {&diff, 30, "0.250"},
        {&diff, 31, "Yes"},
        {&groundless, 10, "Groundless Differential"},
        {&groundless, 20, ""},
        {&groundless, 21, ""},
        {&groundless, 22, ""},
        {&groundless, 27, ""},
        {&groundless, 29, ""},
        {&groundless, 31, ""},
        {&grouped, 9, "Env"},
        {&grouped, 12, ""},
        {&grouped, 24, "Pairs"},
        {&grouped, 25, "2.50"},
        {&grouped, 46, ""},
        {&delta, 46, "0.00"},
        {&plain, 35, "???"},
        {&plain, 48, "???"},
        {&plain, 999, "???"},
    };
    for (const Case& c : cases)
    {
        m_view.m_arrColumns = {c.id};
        EXPECT_EQ(m_view.GetCellText(*c.test, 0), c.text) << "column " << c.id << " of " << c.test->m_strDescription;
    }
}

TEST_F(TestListPaneTest, AnEmptyBoardShowsTheEndRowSelected)
{
    Open(0);
    ASSERT_EQ(List().ListModel().rowCount(), 1);
    EXPECT_EQ(Cell(List(), 0, 0), "* End *");
    EXPECT_EQ(Cell(List(), 0, 1), "");
    EXPECT_EQ(m_view.GetRowPicture(0), 0);
    // Unlike the datalog pane, this one selects its end row when the board has no tests, and the
    // document then has no current test, -1.
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{0}));
    EXPECT_EQ(m_doc.m_nCurrentTest, -1);
    // Starts as true so that the false must come from the call, which returns true even while it
    // turns the command off.
    bool bEnabled = true;
    EXPECT_TRUE(m_view.OnUpdateCommand(ID_BOARD_DELETE, bEnabled));
    EXPECT_FALSE(bEnabled) << "nothing to delete";
}

TEST_F(TestListPaneTest, AfterTheInitialUpdateTestZeroIsTheOnlySelectedAndCurrentTest)
{
    CRegWrap(CAppSettings::kSettingsKey, HKEY_CURRENT_USER).WriteUIntArray(CZant32View::kColumnsSubkey, "Column", {4, 2, 77});
    Open(5);
    EXPECT_EQ(m_view.m_arrColumns, (std::vector<UINT>{4, 2, 77}));
    EXPECT_EQ(List().ListModel().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Description");
    EXPECT_EQ(List().ListModel().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "")
        << "a foreign id has no name";
    EXPECT_EQ(Cell(List(), 3, 1), "T3");
    EXPECT_EQ(Cell(List(), 3, 2), "???");
    EXPECT_EQ(List().ListModel().rowCount(), 6);
    EXPECT_EQ(Cell(List(), 5, 0), "* End *");
    EXPECT_EQ(m_doc.m_nCurrentTest, 0);
    EXPECT_EQ(Flags(), (std::vector<int>{0}));
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{0}));

    // A result gives its row the status picture.
    m_doc.GetTest(2) = Evaluated(m_doc.GetTest(2), 50.0);
    m_doc.GetTest(2).m_Result.m_nStatus = StatusFail;
    // No hint is sent, since GetRowPicture looks at the document's test when asked. Test 1 has no
    // result and gives picture 0.
    EXPECT_EQ(m_view.GetRowPicture(2), GetTestStatusImageIndex(StatusFail, StatusUntested));
    EXPECT_EQ(m_view.GetRowPicture(1), 0);
}

TEST_F(TestListPaneTest, ClicksMakeTheTestCurrentAndControlClicksKeepIt)
{
    Open(6);
    // Taken after Open, so that the updates of the setup do not count; the click must leave it
    // unchanged while the spy hears one hint.
    const int ownHints = m_view.m_nUpdateCount;
    Click(List(), 2);
    EXPECT_EQ(m_doc.m_nCurrentTest, 2);
    EXPECT_EQ(Flags(), (std::vector<int>{2}));
    EXPECT_EQ(m_spy.m_hints, (std::vector<int>{HintSelection})) << "the other panes hear hint 1";
    EXPECT_EQ(m_view.m_nUpdateCount, ownHints) << "the pane is not told its own change";

    Click(List(), 4, Qt::ControlModifier);
    EXPECT_EQ(Flags(), (std::vector<int>{2, 4}));
    EXPECT_EQ(m_doc.m_nCurrentTest, 2) << "a second selected test keeps the current one";
    // The count stays at 1: adding a test to the selection leaves the current one as it was, and
    // the spy hears nothing more.
    EXPECT_EQ(m_spy.m_hints.size(), 1u);

    // Deselecting the current test leaves one selected: it becomes the current test.
    Click(List(), 2, Qt::ControlModifier);
    EXPECT_EQ(Flags(), (std::vector<int>{4}));
    EXPECT_EQ(m_doc.m_nCurrentTest, 4);
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{4}));

    // The end row is no test at all.
    Click(List(), 6);
    // Row 6 comes after tests 0 to 5, so clicking it clears the flags and sets the current test to
    // -1.
    EXPECT_EQ(m_doc.m_nCurrentTest, -1);
    EXPECT_TRUE(Flags().empty());

    // Shift extends without moving the current test.
    Click(List(), 1);
    Click(List(), 3, Qt::ShiftModifier);
    EXPECT_EQ(Flags(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m_doc.m_nCurrentTest, 1);
}

TEST_F(TestListPaneTest, TheListFollowsTheDocumentsHints)
{
    Open(4);
    m_doc.SelectTest(3);
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{3}));
    // Setting the flag directly tells no pane, so the hint has to follow. SelectTest above needs
    // none, because it tells the panes itself.
    m_doc.GetTest(1).m_bSelected = TRUE;
    m_doc.UpdateAllViews(nullptr, HintSelection);
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{1, 3}));
    EXPECT_EQ(m_doc.m_nCurrentTest, 3) << "showing the document's selection writes nothing back";

    CTestSetup extra;
    extra.m_strDescription = "T4";
    m_doc.AddTest(extra);
    m_doc.UpdateAllViews(nullptr, HintTestList);
    // Five tests and the end row. The selection of tests 1 and 3 must survive the update of the
    // rows.
    EXPECT_EQ(List().ListModel().rowCount(), 6);
    EXPECT_EQ(Cell(List(), 4, 0), "T4");
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{1, 3}));

    m_doc.UpdateAllViews(nullptr, HintColours);
    // The fixture's getColour turns id 713 into (201, 127, 53) for the background and id 714 into
    // (202, 134, 66) for the text, so swapped ids would show.
    EXPECT_EQ(List().ListModel().data(List().ListModel().index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(713 % 256, (713 * 7) % 256, (713 * 13) % 256));
    EXPECT_EQ(List().ListModel().data(List().ListModel().index(0, 0), Qt::ForegroundRole).value<QColor>(),
              QColor(714 % 256, (714 * 7) % 256, (714 * 13) % 256));

    // The datalog's hint leaves the list alone.
    m_doc.GetTest(0).m_bSelected = TRUE;
    // Test 0 is flagged in the document, but this hint must not bring the flag into the list. It
    // stays behind until SelectTest(2) clears it.
    m_doc.UpdateAllViews(nullptr, HintDatalog);
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{1, 3}));

    m_doc.SelectTest(2); // the document's one selected test, told with the hint, clears the others
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{2}));
    m_doc.GetTest(1).m_bSelected = TRUE;
    m_doc.GetTest(3).m_bSelected = TRUE;
    m_doc.UpdateAllViews(nullptr, HintSelection);
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{1, 2, 3}));
}

TEST_F(TestListPaneTest, DoubleClickStartsTheCurrentTestOnce)
{
    Open(3);
    // A double click as the user makes it: a click, and the second press is the double click.
    Click(List(), 1);
    // The start goes through the fixture's startTest callback, which counts. The click and the
    // double click together must give one start.
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(List(), 1));
    EXPECT_EQ(m_doc.m_nCurrentTest, 1);
    EXPECT_EQ(m_nStartTests, 1);
    Click(List(), 3);
    // With 3 tests, row 3 is the end row. The click before this has left no current test, so the
    // count stays where it was.
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(List(), 3));
    EXPECT_EQ(m_nStartTests, 1) << "no current test on the end row";
}

TEST_F(TestListPaneTest, DeleteAsksTheAdministratorAndThenTheQuestion)
{
    Open(5);
    Click(List(), 3);
    Click(List(), 4, Qt::ControlModifier);

    m_bAccessGranted = false;
    m_view.OnCommand(ID_BOARD_DELETE);
    // Level 2 is asked for before any message; a refusal ends the command with nothing deleted and
    // no question put.
    EXPECT_EQ(m_accessAsked, (std::vector<int>{2}));
    EXPECT_EQ(m_doc.GetTestCount(), 5);
    EXPECT_TRUE(m_prompt.m_messages.empty());

    m_bAccessGranted = true;
    m_prompt.m_answers = {IDNO};
    m_view.OnCommand(ID_BOARD_DELETE);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0],
              "This action will result in the loss of 2 Test(s)\n\nDo you wish to continue?");
    EXPECT_EQ(m_prompt.m_types[0], static_cast<unsigned>(MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION));
    EXPECT_EQ(m_doc.GetTestCount(), 5);

    // The last tests, the current one among them: the new last test becomes current.
    m_prompt.m_answers = {IDYES};
    // Tests 3 and 4 go, so the current index 3 no longer exists. It drops to 2, the last of the
    // three left, which becomes the selected test as well.
    m_view.OnCommand(ID_BOARD_DELETE);
    EXPECT_EQ(m_doc.GetTestCount(), 3);
    EXPECT_EQ(m_doc.m_nCurrentTest, 2);
    EXPECT_EQ(Flags(), (std::vector<int>{2}));
    EXPECT_EQ(List().ListModel().rowCount(), 4);
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{2}));

    // Without the question, and everything: the end row stays selected.
    m_bConfirmDelete = false;
    m_doc.SelectAllTests(TRUE);
    m_doc.UpdateAllViews(nullptr, HintSelection);
    m_view.OnCommand(ID_BOARD_DELETE);
    // The two messages are those of the earlier attempts: with confirmSetupDelete answering false,
    // no further question is put.
    EXPECT_EQ(m_prompt.m_messages.size(), 2u);
    EXPECT_EQ(m_doc.GetTestCount(), 0);
    EXPECT_EQ(m_doc.m_nCurrentTest, -1);
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{0}));
    bool bEnabled = true;
    m_view.OnUpdateCommand(ID_BOARD_DELETE, bEnabled);
    EXPECT_FALSE(bEnabled);
}

TEST_F(TestListPaneTest, WidthsAreStoredByColumnId)
{
    CRegWrap(CAppSettings::kSettingsKey, HKEY_CURRENT_USER).WriteUIntArray(CZant32View::kColumnsSubkey, "Column", {2, 16, 4});
    WriteWidth(2, 10);
    WriteWidth(16, 80);
    WriteWidth(4, 0x10000 + 60);
    CRegWrap(CAppSettings::SubKey("DatalogColumnWidths").c_str(), HKEY_CURRENT_USER).WriteDWORD("Column2", 123);
    Open(2);
    QHeaderView* header = List().horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), HeaderWidth("Description") + 15) << "below 15: the header text and 15";
    EXPECT_EQ(header->sectionSize(1), 80);
    EXPECT_EQ(header->sectionSize(2), 60) << "the low 16 bits";
    // No columns were built before the first rebuild, so there are no widths to save. Saving at
    // this point would replace the stored 10 with the computed width.
    EXPECT_EQ(ReadWidth(CZant32View::kWidthsSubkey, 2), 10u) << "the first rebuild writes nothing";

    // The chooser removes "Description": the widths go under the ids they were built for.
    header->resizeSection(1, 95);
    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& dlg = dynamic_cast<CSelectColumsDlg&>(d);
            dlg.ShownList()->item(0)->setSelected(true);
            dlg.OnRemove();
            return true;
        });
    m_view.SelectColumns();
    EXPECT_EQ(m_view.m_arrColumns, (std::vector<UINT>{16, 4}));
    std::vector<UINT> stored;
    CRegWrap(CAppSettings::kSettingsKey, HKEY_CURRENT_USER).ReadUIntArray(CZant32View::kColumnsSubkey, "Column", stored);
    EXPECT_EQ(stored, (std::vector<UINT>{16, 4}));
    // Id 16 stood at position 1 when it was resized to 95 and stands at 0 now. Pairing the old
    // positions with the new ids would have put 95 under id 4.
    EXPECT_EQ(ReadWidth(CZant32View::kWidthsSubkey, 16), 95u);
    EXPECT_EQ(header->sectionSize(0), 95) << "the other columns keep their widths";
    EXPECT_EQ(header->sectionSize(1), 60);
    EXPECT_EQ(ReadWidth("DatalogColumnWidths", 2), 123u) << "the datalog's widths stay";

    // A cancelled chooser stores the ids too and rebuilds.
    m_view.SelectColumns();
    EXPECT_EQ(m_view.m_arrColumns, (std::vector<UINT>{16, 4}));
}

TEST_F(TestListPaneTest, TheContextMenuServesThePanesOwnItems)
{
    Open(2);
    std::unique_ptr<QMenu> menu(m_view.CreateContextMenu());
    std::vector<UINT> ids;
    std::vector<bool> enabled;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && !a->menu())
        {
            // The two vectors grow together, so an index means the same action in both:
            // enabled[11] belongs to id 32845 and enabled[12] to 32909.
            ids.push_back(a->data().toUInt());
            enabled.push_back(a->isEnabled());
        }
    const std::vector<UINT> expected = {32973, 32779, 32786, 57635, 57634, 57637, 32843, 32885,
                                        32855, 32857, 57606, 32845, 32909};
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(enabled[11]) << "Select Columns";
    EXPECT_TRUE(enabled[12]) << "Properties";
    EXPECT_FALSE(enabled[1]) << "the main window's commands are its own (none here)";

    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& sheet = dynamic_cast<CPropertiesSheet&>(d);
            EXPECT_EQ(sheet.windowTitle(), "Test File Properties");
            EXPECT_EQ(sheet.Page().m_strLine[0], "Testfile Path");
            EXPECT_EQ(sheet.Page().m_strLine[1], "/boards/a.zif");
            EXPECT_EQ(sheet.Page().m_strLine[3], "2 Tests Per Board / Coupon");
            EXPECT_EQ(sheet.Page().m_strLine[5], "File last modified");
            EXPECT_FALSE(sheet.Page().m_strLine[6].empty());
            return true;
        });
    // The path is set after the menu was made and the check was queued. The sheet still shows it,
    // because its lines are filled when the command runs.
    m_doc.SetPathName("/boards/a.zif");
    for (QAction* a : menu->actions())
        if (a->data().toUInt() == ID_PANE_PROPERTIES)
            a->trigger();
    EXPECT_EQ(m_dialogs.m_shown, (std::vector<std::string>{"CPropertiesSheet"}));
}

namespace
{

// Runs the whole application instead of a pane on its own, so a command travels from the frame's
// action through the active pane to the document. A test must call Start first, because m_frame is
// null until then, and end with ExitInstance.
class TestListInProgramTest : public CAppTest
{
protected:
    void Start()
    {
        m_app.m_bShowSplash = false;
        m_app.m_bShowWindow = false;
        m_app.m_bSingleInstance = false;
        ASSERT_TRUE(m_app.InitInstance({"Zant32"}));
        m_frame = m_app.GetMainFrame();
        m_frame->resize(1000, 700);
        m_frame->show();
        QCoreApplication::processEvents();
    }
    std::string DemoBoard()
    {
        // The data path is cut at its last "/tests/data" and continued into the examples:
        // "/src/tests/data" becomes "/src/examples/boards/DemoBoard.zif". The board is then
        // copied, so the program opens a file of its own and the example is left alone.
        std::string examples = ZANT_TEST_DATA_DIR;
        examples = examples.substr(0, examples.rfind("/tests/data")) + "/examples/boards/DemoBoard.zif";
        const std::string copy = m_settings.Dir().File("DemoBoard.zif");
        WriteFile(copy, ReadFile(examples));
        return copy;
    }
    CZant32App m_app;
    CMainFrame* m_frame = nullptr;
};

} // namespace

TEST_F(TestListInProgramTest, AnOpenedBoardShowsItsTestsWithTestZeroCurrent)
{
    Start();
    CZant32View& view = *m_frame->m_pTestListView;
    EXPECT_EQ(view.List()->ListModel().rowCount(), 1) << "the empty board at start";
    ASSERT_TRUE(m_app.OpenDocumentFile(DemoBoard()));
    CZant32Doc& doc = *m_app.GetDocument();
    ASSERT_EQ(doc.GetTestCount(), 4);
    EXPECT_EQ(view.List()->ListModel().rowCount(), 5);
    EXPECT_EQ(doc.m_nCurrentTest, 0);
    EXPECT_EQ(doc.GetSelectedTestCount(), 1);
    EXPECT_TRUE(doc.GetTest(0).m_bSelected);
    EXPECT_TRUE(view.List()->selectionModel()->isRowSelected(0, QModelIndex()));

    // Delete goes to the active pane: the test list, for the administrator.
    m_app.m_nAccessLevel = AccessAdministrator;
    m_app.m_bConfirmSetupDelete = FALSE;
    m_frame->SetActivePane(m_frame->m_pTestListView);
    // UpdateIdleState refreshes the enabled state of the commands, so it has to follow a change of
    // the active pane before the action is checked.
    m_frame->UpdateIdleState();
    QAction* del = m_frame->GetCommand(ID_BOARD_DELETE);
    ASSERT_TRUE(del->isEnabled());
    del->trigger();
    EXPECT_EQ(doc.GetTestCount(), 3);
    EXPECT_EQ(view.List()->ListModel().rowCount(), 4);

    // While the waveform pane is active the command is disabled and does nothing.
    m_frame->SetActivePane(m_frame->m_pWaveformView);
    m_frame->UpdateIdleState();
    EXPECT_FALSE(del->isEnabled());
    // A test is selected on purpose, so that the command would have something to delete if it
    // still reached the test list.
    doc.SelectTest(0);
    del->trigger();
    EXPECT_EQ(doc.GetTestCount(), 3);
    m_app.ExitInstance();
}
