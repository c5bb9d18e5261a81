// The Board menu's commands on the test list: insert, edit, cut/copy/paste, clear all,
// references, the region from the cursors, autoset and the region's slope.
#include "AppTestSupport.h"

#include "app/commands/BoardTestCommands.h"
#include "app/document/Zant32Doc.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <gtest/gtest.h>

#include <set>

using namespace zant::test;

namespace
{

// Runs the Board commands directly on a document, with no main window, and checks the list, the
// flags, the questions asked and the update hints. The fixture fills a command context with
// lambdas that answer from its own fields, so a test sets the administrator state, denied
// permissions, cursors and editor result as plain variables before it calls a command. The
// recorder is attached to the document as a view and keeps the hints in the order they arrive.
// Fill comes first and Select next, since Select also empties the recorded hints.
class CHintRecorder : public IDocumentPane
{
public:
    void OnDocumentUpdate(IDocumentPane*, int nHint, const CUpdateHintObject*) override { m_hints.push_back(nHint); }
    CZant32Doc* GetPaneDocument() const override { return m_pDoc; }
    void SetPaneDocument(CZant32Doc* pDoc) override { m_pDoc = pDoc; }
    bool IsPaneOf(const QMetaObject&) const override { return false; }
    void OnInitialUpdate() override {}
    CZant32Doc* m_pDoc = nullptr;
    std::vector<int> m_hints;
};

class BoardTestCommandsTest : public CAppTest
{
protected:
    BoardTestCommandsTest()
    {
        m_doc.SetModifiedFlag(FALSE);
        m_ctx.checkAdministrator = [this] { return m_bAdmin; };
        // The name is recorded before the answer is given, so m_asked tells a permission that was
        // refused from one that was never asked for.
        m_ctx.checkPermission = [this](const char* name) -> BOOL
        {
            m_asked.push_back(name);
            return m_denied.count(name) == 0 ? TRUE : FALSE;
        };
        m_ctx.runEditor = [this](CTestSetup& t, BOOL bMulti, BOOL mask[kTestEditGroupCount]) -> BOOL
        {
            m_editorMulti.push_back(bMulti);
            // The copy is taken before m_edit runs, so it holds what the command handed to the
            // editor and not what the editor made of it.
            m_editorSaw.push_back(t);
            if (!m_edit)
                return FALSE;
            m_edit(t, mask);
            return TRUE;
        };
        m_ctx.getCursorRange = [this](int& c1, int& c2) -> BOOL
        {
            c1 = m_c1;
            c2 = m_c2;
            return TRUE;
        };
        // The cursor position counts thousandths of the full scale: 200 with a full scale of 10.0
        // gives 2.0.
        m_ctx.getCursorStart = [this](double fullScale) { return m_c1 / 1000.0 * fullScale; };
        m_ctx.vCursorsShown = [this] { return m_bVCursors; };
        m_ctx.switchVCursorsOn = [this] { m_bVCursors = TRUE; };
    }
    // m_pane is declared after m_doc and so is destroyed first. Detaching it here keeps the
    // document from holding a pointer to a dead view. This also runs for tests that never called
    // Fill and so never attached the pane.
    ~BoardTestCommandsTest() override { m_doc.RemoveView(&m_pane); }

    void Fill(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            CTestSetup t;
            t.m_strDescription = "T" + std::to_string(i);
            m_doc.AddTest(t);
        }
        // Both flags are cleared after the tests are added, so a flag found set later comes from
        // the command under test. The pane is attached last for the same reason: it records no
        // hints from the filling.
        m_doc.SetModifiedFlag(FALSE);
        m_doc.m_bTestListChanged = FALSE;
        m_doc.AddView(&m_pane);
    }
    void Select(std::initializer_list<int> which, int current)
    {
        // The old selection goes first, so exactly the listed tests end up selected. The current
        // test is set separately and may be -1 for none.
        m_doc.SelectAllTests(FALSE);
        for (int i : which)
            m_doc.GetTest(i).m_bSelected = TRUE;
        m_doc.m_nCurrentTest = current;
        // Cleared last, so that the hints found later are those sent after this selection.
        m_pane.m_hints.clear();
    }
    // A measured ramp of 40 + i * step ohms, evaluated.
    static void Measure(CTestSetup& t, double step = 0.01)
    {
        double* p = t.m_wfMeasured.GetArray();
        // With the default step, point 10 holds 40 + 10 * 0.01 = 40.1, the value the reference
        // test looks for.
        for (int i = 0; i < CWaveform::kPoints; ++i)
            p[i] = 40.0 + i * step;
        t.m_wfMeasured.m_bValid = TRUE;
        t.Evaluate();
    }
    std::string Names()
    {
        // Gives the order and the selection in one string: two tests with the first selected read
        // "T0* T1 ", with a blank after the last name too.
        std::string s;
        for (int i = 0; i < m_doc.GetTestCount(); ++i)
            s += m_doc.GetTest(i).m_strDescription + (m_doc.GetTest(i).m_bSelected ? "* " : " ");
        return s;
    }

    CZant32Doc m_doc;
    CHintRecorder m_pane;
    // Built from m_doc, which therefore has to be declared above it.
    SBoardCommandContext m_ctx{m_doc, m_prompt};
    BOOL m_bAdmin = TRUE;
    std::set<std::string> m_denied;
    std::vector<std::string> m_asked;
    std::function<void(CTestSetup&, BOOL*)> m_edit; // null: the editor is cancelled
    std::vector<BOOL> m_editorMulti;
    std::vector<CTestSetup> m_editorSaw;
    // With a full scale of 10.0 the two default cursors stand at 2.0 and 7.0.
    int m_c1 = 200;
    int m_c2 = 700;
    BOOL m_bVCursors = TRUE;
};

TEST_F(BoardTestCommandsTest, InsertGoesBeforeTheCurrentTestAndCancelRestoresTheList)
{
    Fill(5);
    Select({2}, 2);
    // The identity shows that a cancelled insert leaves the former test itself at index 2, not a
    // copy with a new number.
    const int formerId = m_doc.GetTest(2).m_nTestID;
    CBoardTestCommands::InsertTest(m_ctx); // the editor is cancelled
    EXPECT_EQ(Names(), "T0 T1 T2* T3 T4 ");
    EXPECT_EQ(m_doc.m_nCurrentTest, 2);
    EXPECT_EQ(m_doc.GetTest(2).m_nTestID, formerId);
    EXPECT_FALSE(m_doc.IsModified());

    m_edit = [](CTestSetup& t, BOOL*) { t.m_strDescription = "new"; };
    CBoardTestCommands::InsertTest(m_ctx);
    // The new test takes index 2, the former T2 moves to 3, and the selection passes to the new
    // test alone.
    EXPECT_EQ(Names(), "T0 T1 new* T2 T3 T4 ");
    EXPECT_EQ(m_doc.m_nCurrentTest, 2);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.m_bTestListChanged);
    EXPECT_EQ(m_pane.m_hints.back(), HintTestList);
    EXPECT_EQ(m_editorMulti.back(), FALSE);
}

TEST_F(BoardTestCommandsTest, InsertWithoutCurrentTestAppendsAndARefusalChangesNothing)
{
    Fill(2);
    Select({}, -1);
    m_edit = [](CTestSetup& t, BOOL*) { t.m_strDescription = "new"; };
    CBoardTestCommands::InsertTest(m_ctx);
    EXPECT_EQ(Names(), "T0 T1 new* ");
    EXPECT_EQ(m_doc.m_nCurrentTest, 2);

    // m_edit is still set and "new" is still selected, so an Insert or a Cut that got past the
    // administrator check would show in the names or in the cut buffer.
    m_bAdmin = FALSE;
    m_doc.SetModifiedFlag(FALSE);
    CBoardTestCommands::InsertTest(m_ctx);
    CBoardTestCommands::Cut(m_ctx);
    CBoardTestCommands::Paste(m_ctx);
    CBoardTestCommands::SaveAllAsReferences(m_ctx);
    EXPECT_EQ(Names(), "T0 T1 new* ");
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.m_CutBuffer.empty());
}

// The size of the change decides what the command does. No change sends no hint, a new description
// keeps the measurement and refreshes the current test only, and a new m_dVP drops the measurement
// and marks the test list as changed.
TEST_F(BoardTestCommandsTest, SingleEditBySeverity)
{
    Fill(2);
    Measure(m_doc.GetTest(0));
    Select({0}, 0);

    m_edit = [](CTestSetup&, BOOL*) {}; // OK without a change
    CBoardTestCommands::EditTest(m_ctx);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_pane.m_hints.empty());

    m_edit = [](CTestSetup& t, BOOL*) { t.m_strDescription = "renamed"; };
    CBoardTestCommands::EditTest(m_ctx);
    EXPECT_EQ(m_doc.GetTest(0).m_strDescription, "renamed");
    EXPECT_FALSE(m_doc.GetTest(0).m_Result.IsUntested()); // re-evaluated, kept
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.m_bTestListChanged);
    EXPECT_EQ(m_pane.m_hints.back(), HintCurrentTest);

    m_edit = [](CTestSetup& t, BOOL*) { t.m_dVP = 0.5; };
    CBoardTestCommands::EditTest(m_ctx);
    EXPECT_TRUE(m_doc.GetTest(0).m_Result.IsUntested());
    // The trace goes together with the result, so no waveform taken under the old m_dVP stays
    // beside the new value.
    EXPECT_FALSE(m_doc.GetTest(0).m_wfMeasured.m_bValid);
    EXPECT_TRUE(m_doc.m_bTestListChanged);

    // Cancel changes nothing.
    m_edit = nullptr;
    m_doc.SetModifiedFlag(FALSE);
    CBoardTestCommands::EditTest(m_ctx);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(BoardTestCommandsTest, MultiEditAsksThenCopiesTheFlaggedGroups)
{
    Fill(3);
    Select({0, 2}, 0);
    // 75.0 differs from both the default 50.0 and the edited 60.0, so a declined edit, a reset to
    // the default and an applied edit can be told apart.
    m_doc.GetTest(0).m_dNominalZ = 75.0;
    // Finds the group that holds the nominal impedance instead of fixing its number here. Two
    // default tests differ in that value alone, so comparing them with one group flagged at a time
    // gives a difference just for the group that contains it.
    const int nominalGroup = [] {
        CTestSetup a;
        CTestSetup b;
        b.m_dNominalZ = 60.0;
        for (int g = 0; g < kTestEditGroupCount; ++g)
        {
            BOOL mask[kTestEditGroupCount] = {};
            mask[g] = TRUE;
            if (a.CompareSelectedGroups(b, mask) != 0)
                return g;
        }
        return -1;
    }();
    // Without a match the index would be -1, and the editor lambda below would write in front of
    // the mask array.
    ASSERT_GE(nominalGroup, 0);
    m_edit = [nominalGroup](CTestSetup& t, BOOL* mask)
    {
        t.m_dNominalZ = 60.0;
        mask[nominalGroup] = TRUE;
    };

    m_prompt.m_answers = {IDNO};
    CBoardTestCommands::EditTest(m_ctx);
    ASSERT_EQ(m_prompt.m_messages.size(), 1U);
    // The number put into the question is the count of selected tests, here tests 0 and 2.
    EXPECT_EQ(m_prompt.m_messages[0], zant::Format(LoadStr(IDS_THIS_EDIT_ACTION_WILL).c_str(), 2));
    EXPECT_EQ(m_prompt.m_types[0], static_cast<unsigned>(MB_YESNO | MB_ICONWARNING));
    EXPECT_EQ(m_doc.GetTest(0).m_dNominalZ, 75.0);
    EXPECT_FALSE(m_doc.IsModified());
    // The editor saw a blank test of the built-in defaults in multi-item mode.
    EXPECT_EQ(m_editorMulti.back(), TRUE);
    EXPECT_EQ(m_editorSaw.back().m_strDescription, "");

    m_prompt.m_answers = {IDYES};
    CBoardTestCommands::EditTest(m_ctx);
    EXPECT_EQ(m_doc.GetTest(0).m_dNominalZ, 60.0);
    EXPECT_EQ(m_doc.GetTest(2).m_dNominalZ, 60.0);
    EXPECT_EQ(m_doc.GetTest(1).m_dNominalZ, 50.0); // not selected
    // The editor's test had an empty description, but its group was not flagged, so the selected
    // tests keep their own names.
    EXPECT_EQ(m_doc.GetTest(0).m_strDescription, "T0");
    EXPECT_TRUE(m_doc.IsModified());
    // The hints were last cleared in Select, so this exact list also shows that the declined edit
    // before it sent none.
    EXPECT_EQ(m_pane.m_hints, (std::vector<int>{HintTestList, HintDatalog}));

    // Every selected test already holds the values: no question, nothing changes.
    m_doc.SetModifiedFlag(FALSE);
    m_prompt.m_messages.clear();
    CBoardTestCommands::EditTest(m_ctx);
    EXPECT_TRUE(m_prompt.m_messages.empty());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(BoardTestCommandsTest, CopyCutPasteKeepTheBufferAndGiveNewIdentities)
{
    Fill(3);
    Select({0, 2}, 0);
    CBoardTestCommands::Copy(m_doc);
    EXPECT_FALSE(m_doc.IsModified());
    ASSERT_EQ(m_doc.m_CutBuffer.size(), 2U);
    // The buffer holds copies with identities of their own, not the tests of the list.
    EXPECT_NE(m_doc.m_CutBuffer[0]->m_nTestID, m_doc.GetTest(0).m_nTestID);
    EXPECT_TRUE(CBoardTestCommands::CanPaste(m_doc));

    Select({1}, 1);
    CBoardTestCommands::Paste(m_ctx);
    // The paste goes in before current test 1. The pasted tests become the selection, the first of
    // them becomes current, and T1 moves on to index 3.
    EXPECT_EQ(Names(), "T0 T0* T2* T1 T2 ");
    EXPECT_EQ(m_doc.m_nCurrentTest, 1);
    EXPECT_TRUE(m_doc.m_bTestListChanged);
    CBoardTestCommands::Paste(m_ctx);
    // The first paste left the buffer full and the current index at 1, so the second one lands in
    // front of the first.
    EXPECT_EQ(Names(), "T0 T0* T2* T0 T2 T1 T2 ");
    std::set<int> ids;
    for (int i = 0; i < m_doc.GetTestCount(); ++i)
        ids.insert(m_doc.GetTest(i).m_nTestID);
    // 3 tests and two pastes of 2 make 7. The set drops duplicates, so 7 entries mean that no
    // paste reused an identity.
    EXPECT_EQ(ids.size(), 7U);

    m_doc.SelectAllTests(TRUE);
    CBoardTestCommands::Cut(m_ctx);
    EXPECT_EQ(m_doc.GetTestCount(), 0);
    // Cut replaces the buffer: it holds the 7 tests just cut, not those 7 plus the 2 copied
    // earlier.
    EXPECT_EQ(m_doc.m_CutBuffer.size(), 7U);
    EXPECT_EQ(m_pane.m_hints.back(), HintTestList);
}

TEST_F(BoardTestCommandsTest, ClearAllAndSaveAllAsReferencesAnsweredNoChangeNothing)
{
    Fill(2);
    Measure(m_doc.GetTest(0));
    // Test 1 gets a reference but no measurement, the case in which saving all as references later
    // removes a reference instead of storing one.
    m_doc.GetTest(1).m_wfReference.GetArray();
    m_doc.GetTest(1).m_wfReference.m_bValid = TRUE;
    Select({1}, 1);

    // The answers are used in order, the first by Clear All and the second by Save All.
    m_prompt.m_answers = {IDNO, IDNO};
    CBoardTestCommands::ClearAllWaveforms(m_ctx, TRUE);
    CBoardTestCommands::SaveAllAsReferences(m_ctx);
    ASSERT_EQ(m_prompt.m_messages.size(), 2U);
    EXPECT_EQ(m_prompt.m_messages[0], LoadStr(IDS_CLEAR_ALL_WAVEFORMS_THE));
    EXPECT_EQ(m_prompt.m_messages[1], LoadStr(IDS_REFERENCE_WAVEFORM_S_WILL));
    // Both questions make No the default button, so pressing Enter by habit loses no waveforms.
    for (unsigned type : m_prompt.m_types)
        EXPECT_EQ(type, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_FALSE(m_doc.GetTest(0).m_Result.IsUntested());
    EXPECT_TRUE(m_doc.GetTest(1).m_wfReference.m_bValid);
    EXPECT_FALSE(m_doc.IsModified());

    m_prompt.m_answers = {IDYES};
    CBoardTestCommands::SaveAllAsReferences(m_ctx);
    EXPECT_TRUE(m_doc.GetTest(0).m_wfReference.m_bValid);
    EXPECT_DOUBLE_EQ(m_doc.GetTest(0).m_wfReference.GetArray()[10], 40.1);
    // Saving moves the trace: test 0 now has it as its reference and counts as untested again.
    // Test 1 had nothing measured, so its old reference is gone.
    EXPECT_TRUE(m_doc.GetTest(0).m_Result.IsUntested());
    EXPECT_FALSE(m_doc.GetTest(1).m_wfReference.m_bValid);
    EXPECT_TRUE(m_doc.IsModified());

    // Without the confirmation setting Clear All clears at once and selects the first test.
    Measure(m_doc.GetTest(1));
    m_prompt.m_messages.clear();
    CBoardTestCommands::ClearAllWaveforms(m_ctx, FALSE);
    EXPECT_TRUE(m_prompt.m_messages.empty());
    EXPECT_TRUE(m_doc.GetTest(1).m_Result.IsUntested());
    EXPECT_EQ(Names(), "T0* T1 ");
    EXPECT_EQ(m_doc.m_nCurrentTest, 0);
}

TEST_F(BoardTestCommandsTest, SnapTakesTheBandBetweenTheCursorsOnBothFieldPairs)
{
    struct Case
    {
        int method;
        int lo;
        int hi;
        double from;
        double to;
    };
    // The cursors at 200 and 700 span 2.0 to 7.0 on the 10-inch scale, a band 5.0 wide. 10 percent
    // of it gives 2.0 + 0.5 = 2.5 and 90 percent gives 2.0 + 4.5 = 6.5, while 0 and 100 percent
    // give the cursors themselves.
    for (const Case& c : {Case{MethodAbsolute, 10, 90, 2.5, 6.5}, Case{MethodAbsolute, 0, 100, 2.0, 7.0},
                          Case{MethodLPE, 10, 90, 2.5, 6.5}})
    {
        m_doc.m_Tests.clear();
        CTestSetup t;
        t.m_nTestMethod = c.method;
        t.m_dWindowWidth = 10.0; // a fixed 10-inch full scale
        m_doc.AddTest(t);
        Select({0}, 0);
        m_asked.clear();
        CBoardTestCommands::SnapLimitsToPercent(m_ctx, c.lo, c.hi);
        const CTestSetup& r = m_doc.GetTest(0);
        // The test method decides which pair of fields the command writes, so the values are read
        // back from the same pair.
        const double from = c.method == MethodLPE ? r.m_dLPERegressionStart : r.m_dTestFrom;
        const double to = c.method == MethodLPE ? r.m_dLPERegressionEnd : r.m_dTestTo;
        EXPECT_DOUBLE_EQ(from, c.from);
        EXPECT_DOUBLE_EQ(to, c.to);
        // The same two permissions are asked for in the same order whichever pair is written.
        EXPECT_EQ(m_asked, (std::vector<std::string>{"OpEditTestFrom", "OpEditTestTo"}));
    }
}

TEST_F(BoardTestCommandsTest, SnapThatChangesTheFullScale)
{
    Fill(1);
    CTestSetup& t = m_doc.GetTest(0);
    t.m_dTestFrom = 1.0;
    t.m_dTestTo = 2.0; // an automatic full scale
    t.m_wfReference.GetArray();
    t.m_wfReference.m_bValid = TRUE;
    Select({0}, 0);
    // Taken before the snap, because the scale follows the test limits here and is a different one
    // afterwards.
    const double fullScale = t.GetFullScale(t.m_nHorizontalUnits);
    m_c1 = 0;
    m_c2 = 1000; // the whole span: the new end beyond the old range

    // Untested: applied without a question, the reference dropped.
    CBoardTestCommands::SnapLimitsToPercent(m_ctx, 0, 100);
    EXPECT_TRUE(m_prompt.m_messages.empty());
    // 100 percent of a band that ends at cursor 1000 is the end of the old scale.
    EXPECT_DOUBLE_EQ(t.m_dTestTo, fullScale);
    // The case needs a scale that really moved, since the lost reference and the question further
    // down depend on it.
    ASSERT_NE(t.GetFullScale(t.m_nHorizontalUnits), fullScale);
    EXPECT_FALSE(t.m_wfReference.m_bValid);
    EXPECT_TRUE(m_doc.IsModified());

    // Tested: asked; No restores both ends.
    t.m_dTestFrom = 1.0;
    t.m_dTestTo = 2.0;
    // Measured again at the restored limits, so the command now has a result to lose and must ask
    // first.
    Measure(t);
    m_doc.SetModifiedFlag(FALSE);
    m_prompt.m_answers = {IDNO};
    CBoardTestCommands::SnapLimitsToPercent(m_ctx, 0, 100);
    ASSERT_EQ(m_prompt.m_messages.size(), 1U);
    EXPECT_EQ(m_prompt.m_messages[0], LoadStr(IDS_THE_NEW_VALUES_OF_TEST_FROM));
    EXPECT_EQ(t.m_dTestFrom, 1.0);
    EXPECT_EQ(t.m_dTestTo, 2.0);
    EXPECT_FALSE(t.m_Result.IsUntested());
    EXPECT_FALSE(m_doc.IsModified());

    // A refused permission changes nothing and asks nothing more.
    m_denied = {"OpEditTestFrom"};
    CBoardTestCommands::SnapLimitsToPercent(m_ctx, 0, 100);
    CBoardTestCommands::AutosetLimits(m_ctx);
    EXPECT_EQ(t.m_dTestTo, 2.0);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(BoardTestCommandsTest, SlopeOfTheRegion)
{
    Fill(1);
    CTestSetup& t = m_doc.GetTest(0);
    // A fixed full scale of 10.0 puts the first cursor at 2.0, the start position expected further
    // down.
    t.m_dWindowWidth = 10.0;
    Select({0}, 0);

    // Without the vertical cursors: asked to switch them on, nothing else.
    m_bVCursors = FALSE;
    Measure(t);
    m_prompt.m_answers = {IDYES};
    CBoardTestCommands::CalcSlope(m_ctx);
    // The cursors are now on, but the command stops there and has to be called again to work out a
    // slope.
    EXPECT_TRUE(m_bVCursors);
    EXPECT_EQ(m_prompt.m_messages.back(), LoadStr(IDS_CURSOR_POSITION_IS_REQUIRED));
    EXPECT_FALSE(m_doc.IsModified());

    // A falling trace: reported as negative, nothing stored.
    Measure(t, -0.01);
    m_prompt.m_messages.clear();
    CBoardTestCommands::CalcSlope(m_ctx);
    ASSERT_EQ(m_prompt.m_messages.size(), 1U);
    EXPECT_NE(m_prompt.m_messages[0].find(LoadStr(IDS_SLOPE_IS_NEGATIVE_AND)), std::string::npos);
    // rfind with start 0 can match only at the very beginning, so this checks that the message
    // opens with the slope text.
    EXPECT_EQ(m_prompt.m_messages[0].rfind(LoadStr(IDS_SLOPE_OF_THE_SIGNAL_MEASURED), 0), 0U);
    EXPECT_EQ(t.m_nLossCompensationMethod, static_cast<int>(LossDefault));

    // A rising trace declined, then refused, then applied.
    Measure(t, 0.01);
    double slope = 0.0;
    ASSERT_TRUE(t.GetRegionSlope(slope));
    // Neither round stores anything: No declines the offer, and Yes then meets the denied
    // permission.
    for (int answer : {IDNO, IDYES})
    {
        m_prompt.m_messages.clear();
        m_prompt.m_types.clear();
        m_prompt.m_answers = {answer};
        m_denied = {"OpEditLossCompensation"};
        m_asked.clear();
        CBoardTestCommands::CalcSlope(m_ctx);
        ASSERT_EQ(m_prompt.m_messages.size(), 1U);
        EXPECT_NE(m_prompt.m_messages[0].find(zant::Format(LoadStr(IDS_START_POSITION_AT_FIRST).c_str(), 2.0,
                                                           CTestSetup::GetUnitString(t.m_nHorizontalUnits, TRUE).c_str())),
                  std::string::npos);
        // No is the default here too, so the compensation changes only on a deliberate Yes.
        EXPECT_EQ(m_prompt.m_types[0], static_cast<unsigned>(MB_YESNO | MB_DEFBUTTON2));
        EXPECT_EQ(m_asked.size(), answer == IDYES ? 1U : 0U); // asked only when applying
        EXPECT_EQ(t.m_nLossCompensationMethod, static_cast<int>(LossDefault));
    }
    m_denied.clear();
    m_prompt.m_answers = {IDYES};
    // Switched on beforehand so that the command can be seen to switch it off when it applies the
    // slope.
    t.m_bLPEEnable_2 = TRUE;
    CBoardTestCommands::CalcSlope(m_ctx);
    EXPECT_EQ(t.m_nLossCompensationMethod, 1);
    // Cursor 200 of 1000 on a scale of 10.0 gives 2.0.
    EXPECT_DOUBLE_EQ(t.m_dLossStartDist, 2.0);
    EXPECT_FALSE(t.m_bLPEEnable_2);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.m_bTestListChanged);
}

TEST_F(BoardTestCommandsTest, EnableRules)
{
    Fill(2);
    Select({}, -1);
    EXPECT_FALSE(CBoardTestCommands::CanEdit(m_doc));
    // Nothing has been cut or copied yet, so the buffer is empty.
    EXPECT_FALSE(CBoardTestCommands::CanPaste(m_doc));
    EXPECT_FALSE(CBoardTestCommands::CanClearAll(m_doc));
    EXPECT_FALSE(CBoardTestCommands::CanAutoset(m_doc));
    Select({0, 1}, 0);
    EXPECT_TRUE(CBoardTestCommands::CanEdit(m_doc));
    EXPECT_FALSE(CBoardTestCommands::CanSnap(m_doc, TRUE)); // two selected
    Select({0}, 0);
    EXPECT_TRUE(CBoardTestCommands::CanSnap(m_doc, TRUE));
    EXPECT_FALSE(CBoardTestCommands::CanSnap(m_doc, FALSE));
    EXPECT_FALSE(CBoardTestCommands::CanCalcSlope(m_doc)); // untested
    Measure(m_doc.GetTest(0));
    EXPECT_TRUE(CBoardTestCommands::CanAutoset(m_doc));
    EXPECT_TRUE(CBoardTestCommands::CanCalcSlope(m_doc));
    // The same measured test loses the slope command through its method alone.
    m_doc.GetTest(0).m_nTestMethod = MethodLPE;
    EXPECT_FALSE(CBoardTestCommands::CanCalcSlope(m_doc));
}

} // namespace
