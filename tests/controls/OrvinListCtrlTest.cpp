/*
 * Drives a COrvinListCtrl whose model fetches its cells from a callback, and checks its CSV
 * export, its row selection by mouse and its background colour. For an export the test queues the
 * file name the scripted prompt will answer with, calls ExportCSV and compares the file's bytes
 * and the messages shown. The queue must be filled before each export, because the export asks for
 * its file.
 */
#include "foundation/controls/OrvinListCtrl.h"

#include "support/QtTestApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include <string>
#include <vector>

namespace
{

class OrvinListCtrlTest : public testing::Test, public zant::test::CApplicationFirst
{
protected:
    // A pane's rows: the list asks for every cell.
    void Fill(const QStringList& titles, std::vector<std::vector<QString>> rows)
    {
        // The callback reads m_rows through this whenever a cell is wanted, so the rows are stored
        // first and must not shrink below the row count given to the model.
        m_rows = std::move(rows);
        m_list.ListModel().SetColumns(titles);
        m_list.ListModel().SetCellSource([this](int r, int c) { return m_rows[r][c]; });
        m_list.ListModel().SetRowCount(static_cast<int>(m_rows.size()));
    }

    // Exports rows first up to but not including end; -1 means through the last row. The result is
    // the whole file, and since calls reuse one name, it also shows that an earlier export is
    // replaced, not appended to.
    std::string Export(int first, int end, BOOL* pResult = nullptr)
    {
        m_prompt.m_files.push_back(m_dir.File("out.csv"));
        const BOOL result = m_list.ExportCSV("Board 7-2.zlf", first, end, FALSE);
        if (pResult != nullptr)
            *pResult = result;
        return zant::test::ReadFile(m_dir.File("out.csv"));
    }

    zant::test::CTempDir m_dir;
    zant::test::CScriptedPrompt m_prompt;
    COrvinListCtrl m_list;
    std::vector<std::vector<QString>> m_rows;
};

} // namespace

// Whichever of the two characters comes first cuts the name, then outer blanks go: "Board 7-2.zlf"
// ends at the dash, "  Lot 4 .zif" becomes "Lot 4". A name starting with a dash leaves nothing.
TEST_F(OrvinListCtrlTest, OfferedNameIsCutAtTheFirstPointOrDash)
{
    const std::pair<const char*, const char*> cases[] = {{"Board 7-2.zlf", "Board 7"},
                                                         {"Coupon.2", "Coupon"},
                                                         {"  Lot 4 .zif", "Lot 4"},
                                                         {"-x", ""},
                                                         {"plain", "plain"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(COrvinListCtrl::OfferedName(in), out) << in;
}

TEST_F(OrvinListCtrlTest, ExportWritesHeaderAndRowsByteForByte)
{
    Fill({"Test", "Z", "Status"}, {{"1", "50.1", "Pass"}, {"2", "49.7", "Fail"}});
    BOOL result = FALSE;
    // Every cell, the last one too, is followed by a comma, and lines end in CR LF.
    EXPECT_EQ(Export(0, -1, &result), "Test,Z,Status,\r\n1,50.1,Pass,\r\n2,49.7,Fail,\r\n");
    EXPECT_TRUE(result);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "2 Lines Exported to\n'" + m_dir.File("out.csv") + "'");
    EXPECT_EQ(m_prompt.m_filters.back(), "CSV files (*.csv)|*.csv|All files (*.*)|*.*||");

    // Range (1, 2) is the second row alone; an end of 9 is cut to the two rows there are. The
    // header is written in either case.
    EXPECT_EQ(Export(1, 2), "Test,Z,Status,\r\n2,49.7,Fail,\r\n");
    EXPECT_EQ(Export(0, 9), "Test,Z,Status,\r\n1,50.1,Pass,\r\n2,49.7,Fail,\r\n");
}

TEST_F(OrvinListCtrlTest, ExportQuotesSpecialCellsAndKeepsLongCellsWhole)
{
    const QString longCell(300, QChar('x'));
    Fill({"Name, first", "Note"}, {{"a \"b\"", "line1\nline2"}, {longCell, QString::fromUtf8("\xC2\xB5m")}});
    // A comma, a quote or a line break puts a cell in quotes, and quotes inside are doubled. The
    // break within a cell stays a bare LF. The micro sign, two bytes in UTF-8, is written as the
    // single byte 0xB5 (octal 265).
    EXPECT_EQ(Export(0, -1),
              "\"Name, first\",Note,\r\n\"a \"\"b\"\"\",\"line1\nline2\",\r\n" + std::string(300, 'x') + ",\265m,\r\n");
}

TEST_F(OrvinListCtrlTest, CancelledOrUnwritableExportReturnsFalse)
{
    Fill({"A"}, {{"1"}});
    // An empty file name stands for a cancelled dialog: the export returns FALSE and shows
    // nothing, unlike the failure to open below.
    m_prompt.m_files.push_back("");
    EXPECT_FALSE(m_list.ExportCSV("x", 0, -1, FALSE));
    EXPECT_TRUE(m_prompt.m_messages.empty());

    // The folder does not exist, so the file cannot be created there.
    const std::string path = m_dir.File("missing/out.csv");
    m_prompt.m_files.push_back(path);
    EXPECT_FALSE(m_list.ExportCSV("x", 0, -1, FALSE));
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "The file\n'" + path + "'\ncould not be accessed.");
}

TEST_F(OrvinListCtrlTest, ClickBesideTheCellsSelectsTheRowAtThatHeight)
{
    Fill({"A", "B"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}});
    m_list.resize(400, 300);
    // The two columns take 120 pixels of the 400, so x = 300 falls to the right of the cells.
    m_list.horizontalHeader()->resizeSection(0, 60);
    m_list.horizontalHeader()->resizeSection(1, 60);
    m_list.show();
    const int y1 = m_list.rowViewportPosition(1) + m_list.rowHeight(1) / 2;
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, {}, QPoint(300, y1));
    EXPECT_EQ(m_list.m_ptClick, QPoint(300, y1));
    auto selected = m_list.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);

    // Under the last row there is nothing to select, and the click must also clear the row
    // selected above.
    const int below = m_list.rowViewportPosition(2) + m_list.rowHeight(2) + 20;
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, {}, QPoint(300, below));
    EXPECT_TRUE(m_list.selectionModel()->selectedRows().isEmpty());
}

TEST_F(OrvinListCtrlTest, CellsFollowTheBackgroundColour)
{
    Fill({"A"}, {{"1"}});
    const QModelIndex cell = m_list.ListModel().index(0, 0);
    // Until a colour is set the model returns an invalid value, which leaves the background to the
    // view.
    EXPECT_FALSE(m_list.ListModel().data(cell, Qt::BackgroundRole).isValid());
    m_list.SetBkColor(RGB(10, 20, 30));
    EXPECT_TRUE(m_list.m_bBkColourSet);
    // A COLORREF keeps red in its lowest byte, a QRgb keeps blue there; unequal components would
    // expose a swap as 30, 20, 10.
    EXPECT_EQ(m_list.ListModel().data(cell, Qt::BackgroundRole).value<QColor>(), QColor(10, 20, 30));
}
