// The column catalogue as the panes see it and the column chooser, driven through its methods.
#include "AppTestSupport.h"

#include "app/views/ColumnManipulator.h"
#include "app/views/SelectColumsDlg.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Checks how column ids turn into names, headers and default sets, then drives the chooser by
// calling its handlers without an event loop. Open() hands the dialog its headings, shown ids and
// defaults, and the dialog fills its two lists from them. Tests then select rows, call a handler
// and compare the texts or ids left in the lists. RunColumnChooser is tested apart from that, with
// queued steps acting on the dialog it opens itself.
QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// Earlier selections are dropped first, so that exactly the given rows end up selected. The rows
// must exist, as the item pointer is used unchecked.
void SelectRows(QListWidget& list, std::initializer_list<int> rows)
{
    list.clearSelection();
    for (int r : rows)
        list.item(r)->setSelected(true);
}

class ColumnChooserTest : public CAppTest
{
protected:
    // A chooser of the test-list pane showing ids, as RunColumnChooser sets it up.
    void Open(std::vector<UINT> ids, int mode = CColumnManipulator::ModeTestList)
    {
        // The three inputs have to be in place before OnInitDialog(), which builds the lists from
        // them.
        m_dlg.m_arrHeadings = CColumnManipulator().GetHeadings(mode);
        m_dlg.m_arrShownIds = std::move(ids);
        CColumnManipulator::GetDefaultColumns(m_dlg.m_arrDefaultIds, mode != CColumnManipulator::ModeTestList);
        m_dlg.OnInitDialog();
    }
    bool Enabled(int id) const { return m_dlg.Button(id)->isEnabled(); }
    CSelectColumsDlg m_dlg;
};

} // namespace

TEST(ColumnManipulator, NamesMapsAndHeadersFollowTheCatalogueAndTheStation)
{
    EXPECT_EQ(CColumnManipulator::MapColumnId(22, TRUE), 64);
    EXPECT_EQ(CColumnManipulator::MapColumnId(1, FALSE), 62);
    // Ids without a counterpart map to 0.
    EXPECT_EQ(CColumnManipulator::MapColumnId(35, TRUE), 0);
    EXPECT_EQ(CColumnManipulator::MapColumnId(67, FALSE), 0);

    ColumnCaptions captions;
    captions.m_strDateFormat = "%m/%d/%y";
    const CColumnManipulator plain(captions);
    // A user field without a caption of its own is marked as unused. Once the station names it,
    // ids 58 and 33 both show that one caption.
    EXPECT_EQ(plain.GetColumnName(58, TRUE), "User Field 1(unused)");
    // The order in brackets comes from the station's date format with the percent signs removed.
    EXPECT_EQ(plain.GetColumnHeader(28, FALSE), "Date(m/d/y)");
    EXPECT_EQ(plain.GetColumnHeader(53, TRUE), "Date");
    EXPECT_EQ(plain.GetColumnName(35, TRUE), "");
    captions.m_strUserField[0] = "Panel";
    const CColumnManipulator named(captions);
    EXPECT_EQ(named.GetColumnName(58, TRUE), "Panel");
    EXPECT_EQ(named.GetColumnName(33, FALSE), "Panel");

    // The 7 must be gone afterwards: the defaults replace the list and are not added to it.
    std::vector<UINT> ids = {7};
    CColumnManipulator::GetDefaultColumns(ids, FALSE);
    EXPECT_EQ(ids, (std::vector<UINT>{2, 16}));
    CColumnManipulator::GetDefaultColumns(ids, TRUE);
    EXPECT_EQ(ids, (std::vector<UINT>{2, 4, 16, 52, 49, 53, 54}));
}

TEST(ColumnManipulator, EachPaneIsOfferedItsColumns)
{
    const std::vector<Heading> testList = CColumnManipulator().GetHeadings(CColumnManipulator::ModeTestList);
    // The ids from 2 to 47 are 46, and without 35 there remain 45.
    ASSERT_EQ(testList.size(), 45u);
    for (const Heading& h : testList)
        EXPECT_TRUE(h.m_nId >= 2 && h.m_nId <= 47 && h.m_nId != 35) << h.m_nId;
    EXPECT_EQ(CColumnManipulator().GetHeadings(CColumnManipulator::ModeDatalog).size(), 66u);
    EXPECT_TRUE(CColumnManipulator().GetHeadings(7).empty());
}

TEST_F(ColumnChooserTest, AvailableColumnsAreSortedWithoutRegardToCaseAndComeBackToTheirPlace)
{
    Open({2, 16});
    const QStringList available = Texts(*m_dlg.AvailableList());
    // 45 columns are offered and two of them are shown already, which leaves 43.
    ASSERT_EQ(available.size(), 43);
    for (int i = 1; i < available.size(); ++i)
        EXPECT_LE(QString::compare(available[i - 1], available[i], Qt::CaseInsensitive), 0) << available[i].toStdString();
    // By character code the capital P sorts before the small a, which would put "LPE1At" first.
    EXPECT_LT(available.indexOf("Layer"), available.indexOf("LPE1At")) << "case-sensitive order would swap them";

    // Add "Layer" and take it back: it returns to its sorted place, and the neighbour is selected.
    const int layer = static_cast<int>(available.indexOf("Layer"));
    SelectRows(*m_dlg.AvailableList(), {layer});
    m_dlg.OnSelChangeAvailable();
    m_dlg.OnAdd();
    EXPECT_EQ(Texts(*m_dlg.ShownList()), (QStringList{"Description", "Average", "Layer"}));
    // The row number is the same as before, but it now belongs to the item that moved up into the
    // gap.
    EXPECT_TRUE(m_dlg.AvailableList()->item(layer)->isSelected());
    SelectRows(*m_dlg.ShownList(), {2});
    m_dlg.OnRemove();
    EXPECT_EQ(Texts(*m_dlg.AvailableList()), available);
    EXPECT_TRUE(m_dlg.ShownList()->item(1)->isSelected()) << "the last item takes the removed one's place";
}

TEST_F(ColumnChooserTest, ButtonsFollowTheSelection)
{
    Open({2, 16, 4});
    struct Case
    {
        std::vector<int> shown;
        bool remove, up, down;
    };
    // Remove needs a selection but must leave at least one column shown, so it is off with all
    // three selected. Moving takes exactly one selected row, not the first for up and not the last
    // for down.
    const Case cases[] = {
        {{}, false, false, false},
        {{0}, true, false, true},
        {{1}, true, true, true},
        {{2}, true, true, false},
        {{0, 2}, true, false, false},
        {{0, 1, 2}, false, false, false},
    };
    for (const Case& c : cases)
    {
        m_dlg.ShownList()->clearSelection();
        for (int r : c.shown)
            m_dlg.ShownList()->item(r)->setSelected(true);
        EXPECT_EQ(Enabled(CSelectColumsDlg::IDC_REMOVE), c.remove) << c.shown.size();
        EXPECT_EQ(Enabled(CSelectColumsDlg::IDC_MOVE_UP), c.up) << c.shown.size();
        EXPECT_EQ(Enabled(CSelectColumsDlg::IDC_MOVE_DOWN), c.down) << c.shown.size();
        EXPECT_FALSE(Enabled(CSelectColumsDlg::IDC_ADD));
        EXPECT_TRUE(Enabled(CSelectColumsDlg::IDC_RESET));
    }

    // A selection in one list clears the other's.
    SelectRows(*m_dlg.AvailableList(), {0});
    EXPECT_TRUE(m_dlg.ShownList()->selectedItems().isEmpty());
    EXPECT_TRUE(Enabled(CSelectColumsDlg::IDC_ADD));
    SelectRows(*m_dlg.ShownList(), {1});
    EXPECT_TRUE(m_dlg.AvailableList()->selectedItems().isEmpty());
    EXPECT_FALSE(Enabled(CSelectColumsDlg::IDC_ADD));

    // Move Up and Down carry the selected item along.
    m_dlg.OnMoveDown();
    // The 16 in row 1 changes places with the 4 below it. The two moves up that follow bring it to
    // the front only if the selection travels with it.
    EXPECT_EQ(CSelectColumsDlg::ListIds(*m_dlg.ShownList()), (std::vector<UINT>{2, 4, 16}));
    EXPECT_TRUE(m_dlg.ShownList()->item(2)->isSelected());
    m_dlg.OnMoveUp();
    m_dlg.OnMoveUp();
    EXPECT_EQ(CSelectColumsDlg::ListIds(*m_dlg.ShownList()), (std::vector<UINT>{16, 2, 4}));
}

TEST_F(ColumnChooserTest, AnIdThePaneDoesNotOfferKeepsItsPlaceAndComesBack)
{
    Open({2, 49, 16, 1234});
    // Neither 49 nor 1234 is offered by this pane, so their rows have no text. The ids stay behind
    // the empty rows and OK hands them back in the same order.
    EXPECT_EQ(Texts(*m_dlg.ShownList()), (QStringList{"Description", "", "Average", ""}));
    m_dlg.OnOK();
    EXPECT_EQ(m_dlg.m_arrShownIds, (std::vector<UINT>{2, 49, 16, 1234}));
}

TEST_F(ColumnChooserTest, RunningTheChooserReplacesTheIdsOnlyOnOK)
{
    std::vector<UINT> ids = {4, 5, 6};
    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& dlg = dynamic_cast<CSelectColumsDlg&>(d);
            EXPECT_EQ(dlg.windowTitle(), "Select Testlist Display Columns");
            dlg.OnReset();
            // Returning true closes the dialog with OK, false with Cancel.
            return true;
        });
    CColumnManipulator().RunColumnChooser(ids, CColumnManipulator::ModeTestList);
    EXPECT_EQ(ids, (std::vector<UINT>{2, 16}));

    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& dlg = dynamic_cast<CSelectColumsDlg&>(d);
            EXPECT_EQ(dlg.windowTitle(), "Select Datalog Display Columns");
            // The datalog defaults are seven ids, so a reset that got through in spite of Cancel
            // would show in the list.
            dlg.OnReset();
            return false;
        });
    CColumnManipulator().RunColumnChooser(ids, CColumnManipulator::ModeDatalog);
    EXPECT_EQ(ids, (std::vector<UINT>{2, 16})) << "Cancel leaves the caller's list";
}
