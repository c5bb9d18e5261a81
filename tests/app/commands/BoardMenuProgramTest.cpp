// The Board menu's commands in the program on the emulated instrument: their enabled state
// from the document, insert through the editor, the CSV export of a measured test.
#include "testloop/TestLoopFixture.h"

#include "app/commands/CommandIds.h"
#include "app/editor/TestEditor.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Runs Board menu actions through the main frame of the started program and checks what the
// document, the log of shown dialogs and the exported file hold afterwards. Each scenario first
// puts tests into the document, then queues any dialog or file answers, and triggers the action
// last, because the answers must be waiting when the dialog opens. A dialog with no queued answer
// counts as cancelled.
class BoardMenuProgramTest : public TestLoopFixture
{
protected:
    bool Enabled(UINT id)
    {
        // An action keeps the state of its last update, so without this call a check right after
        // AddTests or Test would read a state older than the document.
        Frame().UpdateIdleState();
        return Frame().GetCommand(id)->isEnabled();
    }
};

TEST_F(BoardMenuProgramTest, EnabledStatesFollowTheDocument)
{
    struct Row
    {
        UINT id;
        bool empty;    // no tests
        bool selected; // one untested test selected
        bool measured; // that test measured, the cut buffer filled
    };
    const Row rows[] = {
        {ID_BOARD_INSERT_TDR_TEST, true, true, true},
        {ID_BOARD_EDIT, false, true, true},
        {ID_BOARD_COPY, false, true, true},
        {ID_BOARD_CUT, false, true, true},
        {ID_BOARD_PASTE, false, false, true},
        {ID_BOARD_CLEAR_ALL_WAVEFORMS, false, false, true},
        {ID_BOARD_SAVE_ALL_WAVEFORMS_AS_REFERENCES, true, true, true},
        {ID_BOARD_AUTOSET_TEST_LIMITS, false, false, true},
        {ID_WAVEFORM_SAVE_WAVEFORM_AS_CSV, false, false, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Enabled(r.id), r.empty) << r.id;
    AddTests({CouponTest("A")});
    for (const Row& r : rows)
        EXPECT_EQ(Enabled(r.id), r.selected) << r.id;
    Test();
    ASSERT_FALSE(Doc().GetTest(0).m_Result.IsUntested());
    // Copy fills the cut buffer, which turns Paste from false in the second column to true in the
    // third.
    Frame().GetCommand(ID_BOARD_COPY)->trigger();
    for (const Row& r : rows)
        EXPECT_EQ(Enabled(r.id), r.measured) << r.id;
}

TEST_F(BoardMenuProgramTest, InsertThroughTheEditorAndCancel)
{
    AddTests({CouponTest("A"), CouponTest("B")});
    Doc().SetModifiedFlag(FALSE);
    Frame().GetCommand(ID_BOARD_INSERT_TDR_TEST)->trigger(); // no answer: the editor is cancelled
    ASSERT_EQ(Doc().GetTestCount(), 2);
    EXPECT_EQ(Doc().m_nCurrentTest, 0);
    EXPECT_TRUE(Doc().GetTest(0).m_bSelected);
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_EQ(m_dialogs.m_shown.size(), 1U);
    EXPECT_EQ(m_dialogs.m_shown[0], "CTestEditor");

    m_dialogs.Then([](QDialog&) { return true; });
    Frame().GetCommand(ID_BOARD_INSERT_TDR_TEST)->trigger();
    ASSERT_EQ(Doc().GetTestCount(), 3);
    // The new test went in before current test 0, which pushed "A" from index 0 to 1.
    EXPECT_EQ(Doc().GetTest(1).m_strDescription, "A");
    EXPECT_EQ(Doc().m_nCurrentTest, 0);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(BoardMenuProgramTest, CsvOfTheMeasuredTest)
{
    AddTests({CouponTest("A")});
    Test();
    const std::string out = m_dir.File("A.csv");
    m_prompt.m_files = {out};
    m_dialogs.Then([](QDialog&) { return true; }); // 1000 points preset
    Frame().GetCommand(ID_WAVEFORM_SAVE_WAVEFORM_AS_CSV)->trigger();
    const auto lines = ReadLines(out);
    // 1000 points, the blank line at index 1000 and two closing lines make 1003.
    ASSERT_EQ(lines.size(), 1003U);
    EXPECT_EQ(lines[1000], "");
    EXPECT_EQ(lines[1002], "2.51, ns, Window Width");
    const std::string bytes = ReadFile(out);
    EXPECT_EQ(bytes.substr(bytes.find('\n') - 1, 2), "\r\n");
}

} // namespace
