// The datalog pane on a document: record cells, grouping by serial (checked against the
// plain form that compares every remaining record), rows of the waiting records, the datalog
// hint of each kind, deleting boards, the CSV export, the properties and the selection.
#include "ListPaneFixture.h"

#include "app/AppSettings.h"
#include "app/commands/CommandIds.h"
#include "app/document/DatalogColumns.h"
#include "app/document/DatalogFile.h"
#include "app/document/DatalogUpdateHint.h"
#include "app/views/DatalogView.h"
#include "app/views/PropertiesPage.h"
#include "app/views/PropertiesSheet.h"
#include "app/views/SelectColumsDlg.h"
#include "foundation/RegWrap.h"
#include "foundation/SerialString.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include <random>

using namespace zant::test;

namespace
{

// The text of a record: 68 fields, "0" unless given, each followed by "|".
std::string RecordText(std::initializer_list<std::pair<int, std::string>> fields)
{
    // Field numbers count from 1, so field n goes to slot n - 1: {2, "Pair 1"} lands in f[1]. The
    // index is unchecked, so a caller must keep n between 1 and CDatalogLine::kFields.
    std::vector<std::string> f(CDatalogLine::kFields, "0");
    for (const auto& [n, v] : fields)
        f[static_cast<std::size_t>(n - 1)] = v;
    std::string text;
    for (const std::string& v : f)
        text += v + "|";
    return text;
}

// The defaults are written first and the extra fields last, so an entry in more replaces a
// default: {2, "Pair 1"} wins over the "B1" of board 1. The board ID goes into m_nBoardID and not
// into a field, which is why Open passes it to AppendRecordLine separately.
CDatalogLine Record(int board, const std::string& serial, int status = 1,
                    std::initializer_list<std::pair<int, std::string>> more = {})
{
    CDatalogLine line(RecordText({}).c_str());
    line.m_nBoardID = board;
    line.SetField(24, serial.c_str());
    line.SetFieldInt(16, status);
    line.SetField(2, ("B" + std::to_string(board)).c_str());
    for (const auto& [n, v] : more)
        line.SetField(n, v.c_str());
    return line;
}

// Grouping by serial exactly as it reads: for every placed record, compare every other.
std::vector<int> LiteralSerialOrder(const std::vector<CDatalogLine>& lines, int nTests)
{
    const int n = static_cast<int>(lines.size());
    std::vector<int> key(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        CSerialString s;
        s = lines[static_cast<std::size_t>(i)].GetField(24);
        // Grouping looks at the number that ends the serial and not at the prefix, so A7 and B7
        // both get key 7 and fall into one group.
        key[static_cast<std::size_t>(i)] = s.GetTrailingNumber();
    }
    std::vector<bool> placed(static_cast<std::size_t>(n), false);
    std::vector<int> order;
    // Starting at -1 admits a key of -1 or more. Later last holds the key picked most recently,
    // which was the smallest left, so the >= test shuts out no remaining record.
    int last = -1;
    for (;;)
    {
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (!placed[static_cast<std::size_t>(i)] && key[static_cast<std::size_t>(i)] >= last &&
                (best < 0 || key[static_cast<std::size_t>(i)] < key[static_cast<std::size_t>(best)]))
                best = i;
        if (best < 0)
            break;
        int at = best;
        last = key[static_cast<std::size_t>(at)];
        // The record is marked before the inner search because with nTests 0 that search begins at
        // the record itself and would find it again without end.
        placed[static_cast<std::size_t>(at)] = true;
        order.push_back(at);
        for (;;)
        {
            // The chain steps at least nTests records ahead, which for whole boards leads to the
            // same test of a later board. It never turns back: records jumped over wait for the
            // next round of the outer loop. With nTests 0 or 1 it visits equal keys in index
            // order.
            int found = -1;
            for (int i = at + nTests; i < n; ++i)
                if (!placed[static_cast<std::size_t>(i)] && key[static_cast<std::size_t>(i)] == last)
                {
                    found = i;
                    break;
                }
            if (found < 0)
                break;
            at = found;
            placed[static_cast<std::size_t>(at)] = true;
            order.push_back(at);
        }
    }
    return order;
}

// Puts a datalog view on the fixture's document, with a temporary folder for the board and its
// log. A test builds records, calls Open to write, load and show them, then changes m_doc and
// sends the hints itself. Flags gives record indices while SelectedRows gives rows; the two differ
// once the pane is grouped by serial.
class DatalogPaneTest : public ListPaneFixture
{
protected:
    // The base class is complete before m_view is built, so Services() can hand out callbacks that
    // refer to this object. They read its members when called, so a test may change
    // m_bAccessGranted or m_captions later.
    DatalogPaneTest() : m_view(Services())
    {
        m_view.resize(700, 300);
        m_view.SetDocument(&m_doc);
        // The path must be set before Open, because LoadDatalogFile takes no argument and Open
        // writes the log as board.zlf beside this name.
        m_doc.SetPathName(m_dir.File("board.zif"));
    }
    // tests tests, and the datalog file written with the records, read back by the document.
    void Open(int tests, const std::vector<CDatalogLine>& records)
    {
        for (int i = 0; i < tests; ++i)
            m_doc.AddTest(CTestSetup());
        std::string text = CDatalogFile::FormatHeader(1000) + "\r\n" + CDatalogColumns::BuildColumnLine({}) + "\r\n";
        for (const CDatalogLine& r : records)
            CDatalogFile::AppendRecordLine(text, r.m_nBoardID, r.m_strText);
        WriteFile(m_dir.File("board.zlf"), text);
        m_doc.LoadDatalogFile();
        ASSERT_EQ(m_doc.m_DatalogLines.size(), records.size());
        // The view is set up after the load so that its first rows come from the records. Showing
        // it and running the events gives the rows positions, which the click helpers need.
        m_view.OnInitialUpdate();
        m_view.show();
        QCoreApplication::processEvents();
    }
    COrvinListCtrl& List() { return *m_view.List(); }
    std::vector<int> Flags()
    {
        std::vector<int> rows;
        for (int i = 0; i < static_cast<int>(m_doc.m_DatalogLines.size()); ++i)
            if (m_doc.m_DatalogLines[static_cast<std::size_t>(i)].m_bSelected)
                rows.push_back(i);
        return rows;
    }
    // Three boards of two records (IDs 4, 5, 6), serials as given.
    std::vector<CDatalogLine> ThreeBoards()
    {
        // The serial numbers 3, 1, 2 run against the board order, so grouping really moves rows:
        // to records 2, 3, 4, 5, 0, 1. Board 6 has status 3 so that its picture differs.
        return {Record(4, "SN3"), Record(4, "SN3"), Record(5, "SN1"), Record(5, "SN1"), Record(6, "SN2", 3),
                Record(6, "SN2", 3)};
    }
    int Rows() { return List().ListModel().rowCount(); }

    CTempDir m_dir;
    CDatalogView m_view;
};

} // namespace

// Column ids and record fields are numbered apart: id 16 shows field 17 and id 49 shows field 24,
// while id 2 shows field 2. The three records cover filled cells, cells left blank although their
// field is filled, and codes without a text.
TEST_F(DatalogPaneTest, CellsShowTheRecordsFields)
{
    const CDatalogLine diff = Record(1, "SN7", 1,
                                     {{2, "Pair 1"}, {9, "3"}, {10, "1"}, {11, "3"}, {12, "4"}, {17, "85.12"},
                                      {21, "42.5"}, {43, "15.00"}, {44, "2.5"}, {46, "1.2%"}, {49, "0.25"},
                                      {50, "1"}, {51, "1"}, {52, "1.0 in"}, {56, "9 in"}, {57, "50.1"},
                                      {58, "49.9"}, {59, "2"}, {60, "11"}, {42, "3"}, {47, "3"}, {1, "ZANT_1"}, {33, "U1"}});
    const CDatalogLine untested = Record(1, "SN7", 0, {{9, "7"}, {10, "x"}, {11, "9"}, {12, "6"}, {17, "85.12"},
                                                        {59, "abc"}, {47, "9"}, {61, "1"}, {62, "11.5"}});
    // Fields 21 and 43 are filled on purpose: columns 20 and 26 must stay empty for a single-ended
    // record all the same.
    const CDatalogLine single = Record(1, "SN7", 2, {{10, "0"}, {21, "42.5"}, {43, "15.00"}, {9, "1"}});
    struct Case
    {
        const CDatalogLine* record;
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {&diff, 2, "Pair 1"},
        {&diff, 9, "LPE"},
        {&diff, 10, "Differential"},
        {&diff, 11, "Millimetres"},
        {&diff, 12, "2 Ohm / Div"},
        {&diff, 16, "85.12"},
        {&diff, 20, "42.5"},
        {&diff, 26, "15.00%"},
        {&diff, 27, "2.5%"},
        {&diff, 29, "1.2%"},
        {&diff, 30, "0.25"},
        {&diff, 31, "Yes"},
        {&diff, 32, "Yes"},
        {&diff, 33, "1.0 in"},
        {&diff, 38, "9 in"},
        {&diff, 39, "50.1"},
        {&diff, 40, "49.9"},
        {&diff, 41, "Normalized"},
        {&diff, 49, "SN7"},
        {&diff, 58, "U1"},
        {&diff, 62, "ZANT_1"},
        {&diff, 64, "Pass"},
        {&diff, 66, "Fail"},
        {&diff, 67, "Calibration out of date !"},
        {&untested, 9, "???"},
        {&untested, 10, "???"},
        {&untested, 11, ""},
        {&untested, 12, ""},
        {&untested, 16, ""},
        {&untested, 64, ""},
        {&untested, 41, "???"},
        {&untested, 67, "???"},
        {&untested, 43, "Yes"},
        {&untested, 44, "11.5"},
        {&untested, 66, ""},
        {&single, 9, "Abs"},
        {&single, 10, "Single Ended"},
        {&single, 20, ""},
        {&single, 26, ""},
        {&single, 32, "No"},
        {&single, 33, ""},
        {&single, 64, "Intermediate"},
        {&single, 35, "???"},
        {&single, 1234, "???"},
    };
    for (const Case& c : cases)
    {
        // The second argument of GetCellText is a position in m_arrColumns, so one id placed there
        // and position 0 test that column without any row being shown.
        m_view.m_arrColumns = {c.id};
        EXPECT_EQ(m_view.GetCellText(*c.record, 0), c.text) << "column " << c.id;
    }
}

TEST(DatalogGrouping, MatchesThePlainFormOnGeneratedDatalogs)
{
    // The serials of a busy station: repeats, serials without digits, prefixes that share a number.
    const std::vector<std::string> serials = {"SN10", "SN2", "A7", "B7", "none", "SN2", "X", "SN0010", "7", "SN2"};
    // The fixed seed and the plain use of % give the same datalogs on each run, so a mismatch can
    // be repeated.
    std::mt19937 random(20417);
    // With 0 tests std::max holds the record count at 1, so such a datalog is not empty. With 7
    // tests a board gets 7 records, or 6 when it falls short, which shifts the boards behind it.
    for (int nTests : {0, 1, 3, 7})
        for (int boards : {1, 5, 40})
        {
            std::vector<CDatalogLine> lines;
            for (int b = 0; b < boards; ++b)
            {
                const std::string& serial = serials[random() % serials.size()];
                // Mostly whole boards, now and then one record short: T does not divide n.
                const int records = std::max(1, nTests - (random() % 4 == 0 ? 1 : 0));
                for (int r = 0; r < records; ++r)
                    lines.push_back(Record(b + 1, serial));
            }
            std::vector<int> order;
            CDatalogView::SortRowsBySerial(lines, nTests, order);
            EXPECT_EQ(order, LiteralSerialOrder(lines, nTests)) << nTests << " tests, " << boards << " boards";
        }

    // Boards sharing a serial are interleaved test by test; no digits come first.
    std::vector<CDatalogLine> lines = {Record(1, "A7"), Record(1, "A7"), Record(2, "none"), Record(2, "none"),
                                       Record(3, "B7"), Record(3, "B7")};
    std::vector<int> order;
    // Traced with 2 tests: records 2 and 3 lead because their serial has no digits. Record 0 then
    // looks from index 2 on, passes the placed 2 and 3 and takes 4; the next round starts at 1 and
    // takes 5.
    CDatalogView::SortRowsBySerial(lines, 2, order);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 0, 4, 1, 5}));
}

TEST_F(DatalogPaneTest, AnEmptyDatalogShowsOnlyTheEndRow)
{
    Open(2, {});
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(List(), 0, 0), "* End *");
    // Selecting everything must still leave the end row out; the test-list pane, by contrast, lets
    // its end row be selected.
    List().selectAll();
    EXPECT_TRUE(SelectedRows(List()).empty()) << "never selected";
    EXPECT_FALSE(m_view.OnUpdateDeleteBoards());
}

TEST_F(DatalogPaneTest, WaitingRecordsComeAndGoWithTheHints)
{
    Open(2, ThreeBoards());
    ASSERT_EQ(Rows(), 7);
    EXPECT_EQ(Cell(List(), 2, 0), "B5");
    EXPECT_EQ(m_view.GetRowPicture(4), GetTestStatusImageIndex(3, 0));

    // A tested board's records wait between the file and the end, with the overlay.
    m_doc.m_BoardLines = {Record(0, "SN9"), Record(0, "SN9")};
    m_doc.UpdateAllViews(nullptr, HintCurrentTest);
    ASSERT_EQ(Rows(), 9);
    EXPECT_EQ(m_view.m_nShownPendingLines, 2);
    EXPECT_EQ(Cell(List(), 6, 0), "B0");
    EXPECT_EQ(Cell(List(), 8, 0), "* End *");
    const QModelIndex waiting = List().ListModel().index(6, 0);
    const QPixmap picture = List().ListModel().data(waiting, Qt::DecorationRole).value<QPixmap>();
    // The pictures are compared as QImage, which compares pixels. The status is painted first and
    // the overlay over it; the order matters where they overlap.
    EXPECT_EQ(picture.toImage(), [&]
              {
                  QPixmap made(16, 16);
                  made.fill(Qt::transparent);
                  QPainter p(&made);
                  p.drawPixmap(0, 0, m_images.GetImage(GetTestStatusImageIndex(1, 0)));
                  p.drawPixmap(0, 0, m_images.GetImage(CDatalogView::kWaitingOverlay));
                  p.end();
                  return made.toImage();
              }());
    EXPECT_TRUE(List().viewport()->rect().contains(List().visualRect(List().ListModel().index(8, 0)).center()))
        << "scrolled to the end";

    // Logged: two records appended (kind 0), the waiting ones gone.
    m_doc.m_DatalogLines.push_back(Record(7, "SN9"));
    m_doc.m_DatalogLines.push_back(Record(7, "SN9"));
    // The row count alone cannot show this change: 6 logged, 2 waiting and the end row were 9, and
    // 8 logged, none waiting and the end row are 9 again. The cells below tell them apart.
    m_doc.m_BoardLines.clear();
    m_doc.m_DatalogLines[0].m_bSelected = TRUE;
    m_doc.UpdateAllViews(nullptr, HintSelection);
    // The hint gives the first record and the number of records: 6 and 2 stand for records 6 and
    // 7.
    const CDatalogUpdateHint appended(CDatalogUpdateHint::DatalogLinesAppended, 6, 2);
    m_doc.UpdateAllViews(nullptr, HintDatalog, &appended);
    ASSERT_EQ(Rows(), 9);
    EXPECT_EQ(m_view.m_nShownPendingLines, 0);
    EXPECT_EQ(Cell(List(), 7, 0), "B7");
    EXPECT_EQ(Cell(List(), 8, 0), "* End *");

    // An edited record is drawn again from its fields.
    m_doc.m_DatalogLines[7].SetField(2, "edited");
    const CDatalogUpdateHint edited(CDatalogUpdateHint::DatalogLineEdited, 7, 1);
    m_doc.UpdateAllViews(nullptr, HintDatalog, &edited);
    EXPECT_EQ(Cell(List(), 7, 0), "edited");

    // Grouped by serial: a hint without an object reloads in the new order; the flags stay shown.
    m_view.m_nSortOrder = CDatalogView::SortBySerial;
    m_doc.m_DatalogLines[2].m_bSelected = TRUE;
    m_doc.UpdateAllViews(nullptr, HintDatalog);
    // m_arrRowOrder maps a row to its record. Boards 4 to 7 have the keys 3, 1, 2 and 9, so board
    // 5 comes first and board 7 stays last.
    EXPECT_EQ(m_view.m_arrRowOrder, (std::vector<int>{2, 3, 4, 5, 0, 1, 6, 7}));
    EXPECT_EQ(Cell(List(), 0, 0), "B5");
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{0, 4})) << "records 2 and 0";

    // Back in creation order and a record appended: every row shows its own record again.
    m_view.m_nSortOrder = CDatalogView::SortCreationOrder;
    m_doc.m_DatalogLines.push_back(Record(8, "SN1"));
    const CDatalogUpdateHint more(CDatalogUpdateHint::DatalogLinesAppended, 8, 1);
    // Adding one row would be too little here: the earlier rows still stand in serial order, so
    // this hint has to bring the whole map back to creation order.
    m_doc.UpdateAllViews(nullptr, HintDatalog, &more);
    EXPECT_EQ(m_view.m_arrRowOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(DatalogPaneTest, ClicksAndSelectAllSetTheRecordsFlags)
{
    Open(2, ThreeBoards());
    m_view.m_nSortOrder = CDatalogView::SortBySerial;
    // Setting m_nSortOrder moves no row by itself; the pane regroups on this hint, which the spy
    // records as well.
    m_doc.UpdateAllViews(nullptr, HintDatalog);
    Click(List(), 0);
    EXPECT_EQ(Flags(), (std::vector<int>{2})) << "row 0 shows record 2 (serial 1)";
    Click(List(), 3, Qt::ControlModifier);
    EXPECT_EQ(Flags(), (std::vector<int>{2, 5}));
    m_doc.m_BoardLines = {Record(0, "SN9")};
    m_doc.UpdateAllViews(nullptr, HintCurrentTest);
    // The list now holds six record rows, a waiting row and the end row. The last two must drop
    // out of the list's own selection too.
    List().selectAll();
    EXPECT_EQ(Flags(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(m_doc.m_BoardLines[0].m_bSelected) << "waiting records are not selected in the document";
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m_spy.m_hints, (std::vector<int>{HintDatalog, HintCurrentTest})) << "the selection sends no hint";
}

TEST_F(DatalogPaneTest, DeleteTakesWholeBoardsAfterTheAdministratorAndTheQuestion)
{
    Open(2, ThreeBoards());
    // One record of board 5, which follows board 4 with one of its records selected.
    Click(List(), 1);
    Click(List(), 3, Qt::ControlModifier);

    m_bAccessGranted = false;
    // The command widens the selection to whole boards, asks for access, asks the question and
    // then deletes. A refused access stops it with the wider selection in place and no message
    // shown.
    m_view.OnCommand(ID_BOARD_DELETE);
    EXPECT_EQ(Flags(), (std::vector<int>{0, 1, 2, 3})) << "whole boards shown before the check";
    EXPECT_EQ(SelectedRows(List()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(m_doc.m_DatalogLines.size(), 6u);
    EXPECT_TRUE(m_prompt.m_messages.empty());

    m_bAccessGranted = true;
    m_prompt.m_answers = {IDNO};
    m_view.OnCommand(ID_BOARD_DELETE);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "4 lines will be lost from the Datalog file\n\nDo you wish to continue?");
    EXPECT_EQ(m_prompt.m_types[0], static_cast<unsigned>(MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION));
    EXPECT_EQ(m_doc.m_DatalogLines.size(), 6u);

    m_prompt.m_answers = {IDYES};
    m_view.OnCommand(ID_BOARD_DELETE);
    ASSERT_EQ(m_doc.m_DatalogLines.size(), 2u);
    EXPECT_EQ(m_doc.m_DatalogLines[0].m_nBoardID, 6);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(m_prompt.m_nBeeps, 1);
    EXPECT_FALSE(m_view.OnUpdateDeleteBoards());
}

TEST_F(DatalogPaneTest, TheExportHoldsTheFileAndTheWaitingRecords)
{
    Open(2, ThreeBoards());
    m_doc.m_BoardLines = {Record(0, "SN9"), Record(0, "SN9")};
    m_doc.UpdateAllViews(nullptr, HintTestList);
    m_prompt.m_files = {m_dir.File("out.csv")};
    m_view.ExportCSV();
    const std::string csv = ReadFile(m_dir.File("out.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Description,Layer,Average,Job Number,Board Serial,Date,Time,");
    // One header line, 6 file records and 2 waiting ones. The message below says 8 because it
    // leaves the header out.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 6 + 2);
    EXPECT_EQ(csv.find("* End *"), std::string::npos);
    EXPECT_EQ(m_prompt.m_messages.back(), "8 Lines Exported to\n'" + m_dir.File("out.csv") + "'");
}

TEST_F(DatalogPaneTest, PropertiesCountBoardsAndShowTheDates)
{
    std::vector<CDatalogLine> records = ThreeBoards();
    records.front().SetField(28, "01/02/26");
    records.back().SetField(28, "03/04/26");
    Open(2, records);
    // Three waiting records at 2 tests per board count as one board, 3 / 2 = 1. No hint is needed,
    // since OnProperties takes its numbers from the document.
    m_doc.m_BoardLines = {Record(0, "SN9"), Record(0, "SN9"), Record(0, "SN9")};
    struct Expected
    {
        std::vector<std::string> lines;
    };
    // The action is queued before OnProperties opens the sheet and carries its own copy of the
    // expected lines. Lines past the end of that list are not compared.
    auto check = [&](std::vector<std::string> expected)
    {
        m_dialogs.Then(
            [expected](QDialog& d)
            {
                auto& sheet = dynamic_cast<CPropertiesSheet&>(d);
                EXPECT_EQ(sheet.windowTitle(), "Datalog Properties");
                for (std::size_t i = 0; i < expected.size(); ++i)
                    EXPECT_EQ(sheet.Page().m_strLine[i], expected[i]) << "line " << i + 1;
                return true;
            });
        m_view.OnProperties();
    };
    const std::string path = m_dir.File("board.zlf");
    check({"Datalog File Path", path, "", "2 Tests Per Board / Coupon", "3 Boards / Coupons Logged",
           "1 Boards await Logging", "Datalog Start Date \t01/02/26", "Datalog End Date \t03/04/26", ""});

    // A board without tests counts the file's boards by their IDs; none waits.
    m_doc.m_Tests.clear();
    // Without tests there is no number to divide by, so the IDs 4, 5 and 6 give the 3 boards. The
    // three waiting records are still in m_BoardLines, yet count as 0 boards.
    check({"Datalog File Path", path, "", "0 Tests Per Board / Coupon", "3 Boards / Coupons Logged",
           "0 Boards await Logging"});

    // An empty file has no dates.
    m_doc.m_DatalogLines.clear();
    m_doc.m_BoardLines.clear();
    m_doc.UpdateAllViews(nullptr, HintDatalog);
    check({"Datalog File Path", path, "", "0 Tests Per Board / Coupon", "0 Boards / Coupons Logged",
           "0 Boards await Logging", "", ""});
}

TEST_F(DatalogPaneTest, ColumnsAndTheirWidthsAreTheDatalogsOwn)
{
    CRegWrap(CAppSettings::SubKey("TestlistColumnWidths").c_str(), HKEY_CURRENT_USER).WriteDWORD("Column2", 77);
    Open(2, ThreeBoards());
    EXPECT_EQ(m_view.m_arrColumns, (std::vector<UINT>{2, 4, 16, 52, 49, 53, 54}));
    m_captions.m_strUserField[1] = "Panel";
    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& dlg = dynamic_cast<CSelectColumsDlg&>(d);
            // The second reset discards the ids {59, 2} set in between, so the pane leaves the
            // dialog with its default columns and "Description" first.
            dlg.OnReset();
            dlg.m_arrShownIds = {59, 2};
            dlg.OnReset();
            return true;
        });
    m_view.SelectColumns();
    EXPECT_EQ(List().ListModel().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Description");
    m_view.m_arrColumns = {59, 2};
    m_view.OnUpdate(nullptr, HintRebuild, nullptr);
    EXPECT_EQ(List().ListModel().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Panel");
    DWORD w = 0;
    // Column 54 is one of the default columns and not in {59, 2}, so a width found under it was
    // saved for the columns in use before the replacement.
    CRegWrap(CAppSettings::SubKey(CDatalogView::kWidthsSubkey).c_str(), HKEY_CURRENT_USER).ReadDWORD("Column54", &w, 0);
    EXPECT_GT(w, 0u) << "saved under the ids the columns were built for";
    CRegWrap(CAppSettings::SubKey("TestlistColumnWidths").c_str(), HKEY_CURRENT_USER).ReadDWORD("Column2", &w, 0);
    EXPECT_EQ(w, 77u) << "the test list's widths stay";

    std::unique_ptr<QMenu> menu(m_view.CreateContextMenu());
    std::vector<UINT> ids;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && !a->menu())
            ids.push_back(a->data().toUInt());
    EXPECT_EQ(ids, (std::vector<UINT>{32922, 32863, 32842, 32843, 32969, 32855, 32857, 57606, 32846, 32909}));
}
