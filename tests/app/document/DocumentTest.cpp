// The board document: tests and selection, overlays, groups, modified state, hints.
#include "AppTestSupport.h"

#include "app/commands/BoardCommands.h"
#include "app/dialogs/BoardSetupDlg.h"
#include "app/dialogs/GroupTestDlg.h"
#include "app/document/DatalogUpdateHint.h"
#include "app/document/Zant32Doc.h"
#include "app/views/DatalogView.h"
#include "app/images/StatusImageList.h"
#include "app/views/WaveformView.h"
#include "app/views/Zant32View.h"
#include "foundation/controls/DoubleEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// A pane that records what it was told.
class CRecordingView : public CZant32View
{
public:
    // Passes the hint to the base class first, so the pane behaves like a normal one, and then
    // records it. The cast gives null for a missing or different hint object, and a datalog hint
    // is copied because the object lives only as long as the broadcast.
    void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint) override
    {
        CZant32View::OnUpdate(pSender, nHint, pHint);
        m_hints.push_back(nHint);
        if (auto* d = dynamic_cast<const CDatalogUpdateHint*>(pHint))
            m_datalog.push_back(*d);
    }
    std::vector<int> m_hints;
    std::vector<CDatalogUpdateHint> m_datalog;
};

// A document filled by hand, without frame or measuring. The helpers write tests, results and
// waveforms directly into it, so each test controls exactly the state it starts from.
class DocumentTest : public CAppTest
{
protected:
    // n tests, the given ones selected.
    void Fill(int n, std::initializer_list<int> selected = {})
    {
        // Names the tests T0, T1 and so on by position, which lets later checks see which test
        // ended up where. The selection marks are set directly, since SelectTest would leave only
        // one test selected.
        for (int i = 0; i < n; ++i)
        {
            CTestSetup t;
            t.m_strDescription = "T" + std::to_string(i);
            m_doc.AddTest(t);
        }
        for (int i : selected)
            m_doc.GetTest(i).m_bSelected = TRUE;
    }
    // Each name is followed by a blank, also the last one, so expected texts end in a blank.
    std::string Names()
    {
        std::string s;
        for (int i = 0; i < m_doc.GetTestCount(); ++i)
            s += m_doc.GetTest(i).m_strDescription + " ";
        return s;
    }
    // The level in the first sample serves as a label by which the waveform is recognised in the
    // overlay ring.
    static CWaveform Wave(double level)
    {
        CWaveform wf;
        wf.SetKind(0);
        wf.GetArray()[0] = level;
        wf.m_bValid = TRUE;
        return wf;
    }
    // Gives the levels in storage order, not by age; where the slots do not matter, the tests sort
    // the list first.
    std::vector<double> RingLevels() const
    {
        std::vector<double> v;
        for (const CWaveform& w : m_doc.m_Overlays)
            v.push_back(const_cast<CWaveform&>(w).GetArray()[0]);
        return v;
    }
    // Makes a test look measured as far as the group spread is concerned: a result flag, a mean
    // and a group.
    void Result(int i, double mean, int group)
    {
        CTestSetup& t = m_doc.GetTest(i);
        t.m_nGroupSpreadIndex = group;
        t.m_Result.m_bHasResult = TRUE;
        t.m_Result.m_dMean = mean;
    }
    CTestDocumentHost m_host; // the administrator level, without passwords
    // Declared after the host whose address it takes, so the host is built earlier and destroyed
    // later than the document.
    CZant32Doc m_doc{&m_host};
};

} // namespace

TEST_F(DocumentTest, HintsReachEveryPaneButTheSender)
{
    CZant32View list;
    CWaveformView wave;
    CDatalogView log;
    CRecordingView spy;
    // The casts give the list one common element type; the panes' classes differ. Attaching order
    // matters, as FindView returns the first match.
    for (CZantView* v : {static_cast<CZantView*>(&list), static_cast<CZantView*>(&wave), static_cast<CZantView*>(&log),
                         static_cast<CZantView*>(&spy)})
        v->SetDocument(&m_doc);
    EXPECT_EQ(m_doc.FindView<CWaveformView>(), &wave);
    EXPECT_EQ(m_doc.FindView<CDatalogView>(), &log);
    EXPECT_EQ(m_doc.FindView<CZant32View>(), &list) << "the first of the class or derived from it";

    m_doc.UpdateAllViews(&list, HintSelection);
    // The sender is left out, since it already shows what it is reporting.
    EXPECT_EQ(list.m_nUpdateCount, 0);
    EXPECT_EQ(wave.m_nLastHint, HintSelection);
    EXPECT_EQ(log.m_nLastHint, HintSelection);

    // The datalog hint's object lives with the sender for the broadcast; panes copy it.
    {
        const CDatalogUpdateHint hint(CDatalogUpdateHint::DatalogLinesAppended, 12, 3);
        m_doc.UpdateAllViews(nullptr, HintDatalog, &hint);
    }
    ASSERT_EQ(spy.m_datalog.size(), 1u);
    EXPECT_EQ(spy.m_datalog[0].m_nFirst, 12);
    EXPECT_EQ(spy.m_datalog[0].m_nCount, 3);
    EXPECT_EQ(list.m_nLastHint, HintDatalog);

    Fill(2);
    m_doc.SelectTest(1);
    m_doc.ClearAllWaveforms();
    m_doc.SetOverlayWaveformLimit(2);
    // The sequence follows the calls: the selection broadcast, the datalog broadcast, then
    // SelectTest, ClearAllWaveforms and SetOverlayWaveformLimit with one hint each. Adding tests
    // by Fill sends none.
    EXPECT_EQ(spy.m_hints,
              (std::vector<int>{HintSelection, HintDatalog, HintSelection, HintTestList, HintCurrentTest}));

    // Setting a null document detaches the pane, so it is neither found nor counted any longer.
    wave.SetDocument(nullptr);
    EXPECT_EQ(m_doc.FindView<CWaveformView>(), nullptr);
    EXPECT_EQ(m_doc.GetViews().size(), 3u);
}

TEST_F(DocumentTest, SelectingATest)
{
    Fill(3, {0, 2});
    // Selecting one test drops the marks on 0 and 2 and makes it the current one.
    m_doc.SelectTest(1);
    EXPECT_EQ(m_doc.m_nCurrentTest, 1);
    EXPECT_EQ(m_doc.GetSelectedTestCount(), 1);
    EXPECT_TRUE(m_doc.GetTest(1).m_bSelected);
    // With three tests the valid indexes are 0 to 2; one past the end and a negative one both
    // throw.
    EXPECT_THROW(m_doc.SelectTest(3), std::out_of_range);
    EXPECT_THROW(m_doc.SelectTest(-1), std::out_of_range);
    m_doc.SelectAllTests(TRUE);
    EXPECT_EQ(m_doc.GetSelectedTestCount(), 3);
    m_doc.GetTest(0).m_Result.m_nStatus = 3;
    EXPECT_EQ(m_doc.CountTestsWithState(3), 1);
    EXPECT_EQ(m_doc.CountTestsWithState(0), 2);
}

TEST_F(DocumentTest, DeletingTheSelectedTests)
{
    struct Case
    {
        int current;
        int expectedCurrent;
        const char* currentName;
    };
    // T2 and T4 go, four tests stay. The current index is kept, not the current test: 1 still
    // means T1, 3 now means T5, and 5 lies beyond the end and becomes -1.
    const Case cases[] = {{5, -1, nullptr}, {1, 1, "T1"}, {3, 3, "T5"}};
    for (const Case& c : cases)
    {
        m_doc.DeleteContents();
        // Flag and title are reset for each case, so the star checked below comes from this
        // deletion.
        m_doc.SetModifiedFlag(FALSE);
        m_doc.SetTitle("A12.zif");
        Fill(6, {2, 4});
        m_doc.m_nCurrentTest = c.current;
        m_doc.DeleteSelectedTests(FALSE);
        EXPECT_EQ(Names(), "T0 T1 T3 T5 ");
        EXPECT_EQ(m_doc.m_nCurrentTest, c.expectedCurrent);
        if (c.currentName)
        {
            EXPECT_EQ(m_doc.GetCurrentTest()->m_strDescription, c.currentName);
            // The test now at the current index gets selected, even T5, which was not selected
            // before.
            EXPECT_TRUE(m_doc.GetCurrentTest()->m_bSelected);
        }
        EXPECT_TRUE(m_doc.m_bTestListChanged);
        EXPECT_TRUE(m_doc.IsModified());
        EXPECT_EQ(m_doc.GetTitle(), "A12.zif*");
    }
}

TEST_F(DocumentTest, CutTestsKeepTheirOrderAndTheirOwnIdentity)
{
    Fill(5, {1, 3});
    const int id1 = m_doc.GetTest(1).m_nTestID;
    const int id0 = m_doc.GetTest(0).m_nTestID;
    // TRUE puts the deleted tests into the cut buffer; FALSE, used below, only deletes.
    m_doc.DeleteSelectedTests(TRUE);
    ASSERT_EQ(m_doc.m_CutBuffer.size(), 2u);
    EXPECT_EQ(m_doc.m_CutBuffer[0]->m_strDescription, "T1");
    EXPECT_EQ(m_doc.m_CutBuffer[1]->m_strDescription, "T3");
    // Cut tests get a new ID, so a pasted test cannot be mistaken for the one it came from.
    EXPECT_NE(m_doc.m_CutBuffer[0]->m_nTestID, id1);
    EXPECT_EQ(m_doc.GetTest(0).m_nTestID, id0) << "tests that stay keep their identity";
    // Nothing is selected after the cut, so a second deletion removes nothing: 5 - 2 = 3 stay.
    m_doc.DeleteSelectedTests(FALSE);
    EXPECT_EQ(m_doc.GetTestCount(), 3);
}

TEST_F(DocumentTest, OverlayRing)
{
    m_doc.m_nOverlayLimit = 2;
    // With room for two, the third waveform overwrites the oldest in slot 0: {1, 2} becomes {3,
    // 2}, and the newest index points to 0.
    for (double level : {1.0, 2.0, 3.0})
        m_doc.AddOverlayWaveform(Wave(level), 7);
    EXPECT_EQ(RingLevels(), (std::vector<double>{3.0, 2.0}));
    EXPECT_EQ(m_doc.m_nOverlayNewest, 0);
    // The ring belongs to one test; a waveform with another test ID empties it first.
    m_doc.AddOverlayWaveform(Wave(9.0), 8);
    EXPECT_EQ(RingLevels(), (std::vector<double>{9.0}));
    EXPECT_EQ(m_doc.m_nOverlayTestId, 8);

    m_doc.SetOverlayWaveformLimit(5);
    // 9 is still in the ring, so 10 to 13 fill it up to five; 14 then replaces 9 in slot 0 and 15
    // replaces 10 in slot 1.
    for (double level : {10.0, 11.0, 12.0, 13.0, 14.0, 15.0})
        m_doc.AddOverlayWaveform(Wave(level), 8);
    EXPECT_EQ(RingLevels(), (std::vector<double>{14.0, 15.0, 11.0, 12.0, 13.0}));
    m_doc.SetOverlayWaveformLimit(2);
    std::vector<double> kept = RingLevels();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<double>{14.0, 15.0})) << "the two newest stay";
    // After shrinking, the ring must still know its oldest entry: 16 has to replace 14, not 15.
    m_doc.AddOverlayWaveform(Wave(16.0), 8);
    kept = RingLevels();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<double>{15.0, 16.0}));

    // A limit of 0 empties the ring and makes adding do nothing.
    m_doc.SetOverlayWaveformLimit(0);
    EXPECT_EQ(m_doc.GetOverlayWaveformCount(), 0);
    m_doc.AddOverlayWaveform(Wave(1.0), 8);
    EXPECT_EQ(m_doc.GetOverlayWaveformCount(), 0);
}

TEST_F(DocumentTest, GroupSpreads)
{
    Fill(5);
    m_doc.m_Groups.resize(5);
    m_doc.m_Groups[0].m_strName = "Top";
    m_doc.m_Groups[0].m_dSpreadLimit = 2.0;
    m_doc.m_Groups[1].m_strName = "Zero"; // a limit of 0 passes a spread of 0
    // The spread is the largest mean less the smallest: 52 - 50 = 2.0, exactly the limit of group
    // 0.
    Result(0, 50.0, 0);
    Result(1, 52.0, 0);
    m_doc.GetTest(2).m_nGroupSpreadIndex = 0; // no result: keeps its values
    m_doc.GetTest(2).m_Result.m_dSpread = 99.0;
    Result(3, 48.0, 1);
    Result(4, 60.0, 2); // empty group 2: untouched
    m_doc.GetTest(4).m_Result.m_dSpread = 5.0;
    m_doc.UpdateAllGroupSpreads();
    EXPECT_DOUBLE_EQ(m_doc.GetTest(0).m_Result.m_dSpread, 2.0);
    EXPECT_EQ(m_doc.GetTest(0).m_Result.m_nSpreadStatus, 1) << "equal to the limit passes";
    EXPECT_EQ(m_doc.GetTest(1).m_Result.m_nSpreadStatus, 1);
    EXPECT_DOUBLE_EQ(m_doc.GetTest(2).m_Result.m_dSpread, 99.0);
    // A single measured test has a spread of 0, which passes group 1's limit of 0.
    EXPECT_EQ(m_doc.GetTest(3).m_Result.m_nSpreadStatus, 1);
    EXPECT_DOUBLE_EQ(m_doc.GetTest(4).m_Result.m_dSpread, 5.0);
    // 52.5 - 50 = 2.5 exceeds the limit of 2, and the status of test 0 changes although only test
    // 1 was altered.
    Result(1, 52.5, 0);
    m_doc.UpdateGroupSpread(0);
    EXPECT_EQ(m_doc.GetTest(0).m_Result.m_nSpreadStatus, 3);
    // There are five groups, so 4 is the last valid index.
    EXPECT_THROW(m_doc.UpdateGroupSpread(5), std::out_of_range);
}

TEST_F(DocumentTest, EditedGroups)
{
    Fill(3);
    m_doc.GetTest(0).m_nGroupSpreadIndex = 1;
    m_doc.GetTest(1).m_nGroupSpreadIndex = 0;
    m_doc.m_Groups.resize(5);
    m_doc.m_Groups[1].m_strName = "Inner";
    m_doc.m_Groups[1].m_dSpreadLimit = 3.0;
    m_dialogs.Then(
        [](QDialog& dlg)
        {
            auto& g = dynamic_cast<CGroupTestDlg&>(dlg);
            g.m_editName[0]->setText("Top");
            g.m_editSpread[0]->setText("4");
            // A blank name together with a limit of 0 makes the group empty; tests that point to
            // it must then lose their group.
            g.m_editName[1]->setText(" ");
            g.m_editSpread[1]->setText("0");
            return true;
        });
    m_doc.SetTitle("A.zif");
    CBoardCommands::EditGroups(m_doc);
    EXPECT_EQ(m_doc.m_Groups[0].m_strName, "Top");
    EXPECT_DOUBLE_EQ(m_doc.m_Groups[0].m_dSpreadLimit, 4.0);
    EXPECT_TRUE(m_doc.m_Groups[1].IsEmpty());
    EXPECT_EQ(m_doc.GetTest(0).m_nGroupSpreadIndex, -1) << "its group was emptied";
    EXPECT_EQ(m_doc.GetTest(1).m_nGroupSpreadIndex, 0);
    EXPECT_TRUE(m_doc.IsModified());

    // OK without a change leaves the document as it was.
    m_doc.SetModified(FALSE, FALSE);
    m_dialogs.Then([](QDialog&) { return true; });
    CBoardCommands::EditGroups(m_doc);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(DocumentTest, ModifiedStateAndTitle)
{
    m_doc.SetPathName("/boards/A12.zif");
    EXPECT_EQ(m_doc.GetTitle(), "A12.zif");
    m_doc.SetModified(TRUE, TRUE);
    // Called twice on purpose: the title must get one star, not two.
    m_doc.SetModified(TRUE, TRUE);
    EXPECT_EQ(m_doc.GetTitle(), "A12.zif*");
    EXPECT_TRUE(m_doc.m_bTestListChanged);
    m_doc.SetModified(FALSE, FALSE);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetTitle(), "A12.zif*") << "clearing the flag leaves the title";

    CZant32Doc wave;
    // A waveform file opened as a document never becomes modified. The extension is in capitals
    // here, so its case must not matter.
    wave.SetPathName("/boards/trace.ZVF");
    wave.SetModified(TRUE, TRUE);
    EXPECT_FALSE(wave.IsModified());
    EXPECT_FALSE(wave.m_bTestListChanged);
    EXPECT_EQ(wave.GetTitle(), "trace.ZVF");
}

TEST_F(DocumentTest, DatalogFilePath)
{
    m_doc.SetPathName("C:\\Boards\\A12.zif");
    // The datalog takes the board's folder and name with the extension .zlf; FALSE asks for the
    // folder alone, with its trailing backslash.
    EXPECT_EQ(m_doc.GetDatalogFilePath(TRUE), "C:\\Boards\\A12.zlf");
    EXPECT_EQ(m_doc.GetDatalogFilePath(FALSE), "C:\\Boards\\");
    // A folder set in the host replaces the board's folder, while the file name still comes from
    // the board.
    m_host.m_strDatalogFolder = "D:\\Logs\\";
    EXPECT_EQ(m_doc.GetDatalogFilePath(TRUE), "D:\\Logs\\A12.zlf");
}

TEST_F(DocumentTest, BoardDetails)
{
    m_doc.SetTitle("B.zif");
    m_doc.m_strCustomer = "ACME";
    // 365 days of 86400 seconds after the start of 1970, which is the beginning of 1971 in UTC.
    m_doc.m_Timestamp = 86400 * 365;
    std::string shownTime;
    m_dialogs.Then(
        [&](QDialog& dlg)
        {
            shownTime = dynamic_cast<CBoardSetupDlg&>(dlg).m_strTimestamp;
            return true;
        });
    CBoardCommands::EditBoardDetails(m_doc, FALSE);
    EXPECT_FALSE(m_doc.IsModified()) << "OK with unchanged texts";
    EXPECT_EQ(shownTime, m_doc.FormatTimestamp());
    EXPECT_NE(shownTime.find("1971"), std::string::npos) << shownTime;
    // The format text itself must not show up in place of a date.
    EXPECT_EQ(shownTime.find("%#c"), std::string::npos);
    {
        // A month name of the locale beyond ASCII comes in the program's own characters.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_doc.m_Timestamp = 1772323200 + 86400 * 5; // 6 March 2026
        const std::string german = m_doc.FormatTimestamp();
        // Put back at once, because the default locale applies to the whole process and would
        // change later tests.
        QLocale::setDefault(before);
        // \xE4 is the a-umlaut as one byte; in UTF-8 it would be two bytes and this search would
        // fail.
        EXPECT_NE(german.find("M\xE4rz"), std::string::npos) << german;
        m_doc.m_Timestamp = 86400 * 365;
    }

    m_dialogs.Then(
        [](QDialog& dlg)
        {
            auto& d = dynamic_cast<CBoardSetupDlg&>(dlg);
            d.m_pNotes->setPlainText("line 1\nline 2");
            d.m_pPartNumber->setText("P-7");
            return true;
        });
    CBoardCommands::EditBoardDetails(m_doc, FALSE);
    // The edit control separates lines by LF, the document stores CR LF.
    EXPECT_EQ(m_doc.m_strNotes, "line 1\r\nline 2");
    EXPECT_EQ(m_doc.m_strPartNumber, "P-7");
    EXPECT_EQ(m_doc.m_strCustomer, "ACME");
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(DocumentTest, ContentsReplacedAndSettingsKept)
{
    Fill(2);
    m_doc.m_Groups.resize(5);
    m_doc.m_strNotes = "n";
    m_doc.m_nCurrentTest = 1;
    m_doc.m_bTestListChanged = TRUE;
    m_doc.DeleteContents();
    EXPECT_EQ(m_doc.GetTestCount(), 0);
    EXPECT_EQ(m_doc.m_nCurrentTest, -1);
    EXPECT_TRUE(m_doc.m_Groups.empty());
    EXPECT_EQ(m_doc.m_strNotes, "");
    EXPECT_FALSE(m_doc.m_bTestListChanged);
    // The host is told as well, so that it can follow the emptied board.
    EXPECT_TRUE(m_host.m_bBoardEmptied);
    {
        CZant32Doc other;
        // These are plain member assignments; the values must be kept when this document goes at
        // the end of the block, for the next one to find them.
        other.m_bAutolog = TRUE;
        other.m_strLastSerialNumber = "SN-0041";
    }
    CZant32Doc again;
    EXPECT_TRUE(again.m_bAutolog);
    EXPECT_EQ(again.m_strLastSerialNumber, "SN-0041");
}

TEST(StatusPictures, TablesAreSymmetricAndRowMajorByGroup)
{
    // A second argument of 0 stands for a test without group status and uses the row from 0; with
    // a group status the row starts at 7, so (1, 1) gives 7 + 1 = 8.
    EXPECT_EQ(GetTestStatusImageIndex(1, 0), 1);
    EXPECT_EQ(GetTestStatusImageIndex(3, 0), 2);
    EXPECT_EQ(GetTestStatusImageIndex(2, 0), 4);
    EXPECT_EQ(GetTestStatusImageIndex(1, 1), 8);
    EXPECT_EQ(GetTestStatusImageIndex(3, 3), 12);
    EXPECT_EQ(GetTestStatusImageIndex(2, 2), 14);
    EXPECT_EQ(GetTestStatusBitmapId(1, 0), 660);
    EXPECT_EQ(GetTestStatusBitmapId(3, 2), 662);
    EXPECT_EQ(GetTestStatusBitmapId(0, 3), 0);
    // Status 0 is skipped on both sides, which leaves the nine pairs of 1 to 3: swapping test and
    // group status must give the same picture.
    for (int a = 0; a < 4; ++a)
        for (int b = 1; b < 4; ++b)
            if (a != 0)
            {
                EXPECT_EQ(GetTestStatusImageIndex(a, b), GetTestStatusImageIndex(b, a));
                EXPECT_EQ(GetTestStatusBitmapId(a, b), GetTestStatusBitmapId(b, a));
            }
    // Values outside the table give index 0, the blank picture, instead of reading past its end.
    EXPECT_EQ(GetTestStatusImageIndex(4, 0), 0);
    EXPECT_EQ(GetTestStatusImageIndex(-1, 9), 0);
}

TEST(StatusPictures, FifteenPicturesOfSixteenPixels)
{
    // Qt pixmaps need an application object, so it must exist before the list is built.
    zant::test::EnsureApplication();
    CStatusImageList images;
    ASSERT_EQ(images.GetImageCount(), 15);
    // Tells whether at least one pixel is not fully transparent; an image without pixels counts as
    // not painted.
    auto painted = [&](int i)
    {
        const QImage img = images.GetImage(i).toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ(images.GetImage(i).size(), QSize(16, 16)) << i;
        // Pictures 0 and 7 are the blank starts of the two rows; every other one must show
        // something.
        EXPECT_EQ(painted(i), i != 0 && i != 7) << i;
    }
    // Indexes just outside 0 to 14 must give nothing visible, neither a neighbouring picture nor a
    // crash.
    EXPECT_FALSE(painted(15));
    EXPECT_FALSE(painted(-1));
}
