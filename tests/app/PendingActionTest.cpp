// The pending action: who may set it, who carries it out, and when the idle runner runs.
#include "AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/IdleRunner.h"
#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/dialogs/BoardSetupDlg.h"
#include "app/document/Zant32Doc.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Checks the single slot m_nPendingAction: who may fill it, and how OnIdle empties it again by
// handing the code to the main frame or to a dialog. Each test gets its own started application
// from the fixture, with no splash, window or single-copy check. Tests that are about scheduling
// set the code through SetPendingAction, which also wakes the idle runner. Others write the member
// directly and call OnIdle or OnTimer themselves, so that nothing depends on the event loop.
class PendingActionTest : public CAppTest
{
protected:
    PendingActionTest()
    {
        // These have to be set ahead of InitInstance, so that start-up already runs with them.
        m_app.m_bShowSplash = false;
        m_app.m_bShowWindow = false;
        m_app.m_bSingleInstance = false;
        // GoogleTest's fatal ASSERT macros cannot be used in a constructor. A failed start is
        // therefore only recorded, and the test body still runs.
        EXPECT_TRUE(m_app.InitInstance({"Zant32"}));
    }
    CZant32App m_app;
};

} // namespace

TEST_F(PendingActionTest, RequestsTakeTheCodeOnlyWhileNoneIsPending)
{
    EXPECT_TRUE(m_app.RequestPendingAction(PendingShowBoardDetails));
    EXPECT_FALSE(m_app.RequestPendingAction(PendingRemoteCommand));
    EXPECT_EQ(m_app.m_nPendingAction, PendingShowBoardDetails);
    // The Test command and the document's own requests overwrite.
    m_app.SetPendingAction(PendingRunTest);
    EXPECT_EQ(m_app.m_nPendingAction, PendingRunTest);
    m_app.SetPendingAction(PendingImportInfo);
    EXPECT_EQ(m_app.m_nPendingAction, PendingImportInfo);
    // A code outside the table is never set, so the runner cannot come round forever.
    m_app.SetPendingAction(8);
    m_app.SetPendingAction(-1);
    EXPECT_EQ(m_app.m_nPendingAction, PendingImportInfo);
}

TEST_F(PendingActionTest, FileNewAsksForTheEditableBoardDetailsUnlessTurnedOff)
{
    // Setting 1 must leave PendingEditBoardDetails in the slot, setting 0 must leave it empty.
    const struct
    {
        DWORD setting;
        int pending;
    } cases[] = {{1, PendingEditBoardDetails}, {0, PendingNone}};
    for (const auto& c : cases)
    {
        CAppSettings::SetDWORD("SetupOnNewFile", c.setting);
        // Without this, the round with setting 0 would still find the code left by the round with
        // setting 1.
        m_app.SetPendingAction(PendingNone);
        m_app.OnFileNew();
        EXPECT_EQ(m_app.m_nPendingAction, c.pending) << c.setting;
    }
    m_app.SetPendingAction(PendingNone);
}

TEST_F(PendingActionTest, WithRemoteControlOnThePollGivesWayAndWaitsWhileADialogIsOpen)
{
    CMainFrame& frame = *m_app.GetMainFrame();
    m_app.SetPendingAction(PendingNone);
    frame.OnTimer(CMainFrame::kRemoteTimer);
    ASSERT_EQ(m_app.m_nPendingAction, PendingRemoteCommand);
    // A board opened while the poll waits still shows its notes.
    EXPECT_TRUE(m_app.RequestPendingAction(PendingShowBoardDetails));
    EXPECT_EQ(m_app.m_nPendingAction, PendingShowBoardDetails);
    // Giving way works in one direction only: the board request replaced the waiting poll, but a
    // poll cannot replace the board request.
    EXPECT_FALSE(m_app.RequestPendingAction(PendingRemoteCommand));

    m_app.SetPendingAction(PendingNone);
    {
        // The block ends the dialog's life, so the tick after it finds no modal window and is
        // taken again.
        QDialog box;
        box.setModal(true);
        box.show();
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        frame.OnTimer(CMainFrame::kRemoteTimer);
        EXPECT_EQ(m_app.m_nPendingAction, PendingNone) << "asked while a dialog is open";
    }
    frame.OnTimer(CMainFrame::kRemoteTimer);
    EXPECT_EQ(m_app.m_nPendingAction, PendingRemoteCommand);
    m_app.SetPendingAction(PendingNone);
}

TEST_F(PendingActionTest, EachCodeGoesToItsRunner)
{
    struct Case
    {
        int code;
        int frameRun;       // code the main frame ran, 0 none
        const char* dialog; // dialog shown, or nullptr
        // Compared only in rows that name a dialog; the other rows leave it false.
        bool bReadOnly;
    };
    // PendingImportInfo expects neither a frame run nor a dialog: OnIdle just uses the code up.
    const Case cases[] = {
        {PendingAdvance, PendingAdvance, nullptr, false},
        {PendingRunTest, PendingRunTest, nullptr, false},
        {PendingShowBoardDetails, 0, "CBoardSetupDlg", true},
        {PendingEditBoardDetails, 0, "CBoardSetupDlg", false},
        {PendingRemoteCommand, PendingRemoteCommand, nullptr, false},
        {PendingImportInfo, 0, nullptr, false},
        {PendingAdvanceAndRun, PendingAdvanceAndRun, nullptr, false},
    };
    for (const Case& c : cases)
    {
        CMainFrame* frame = m_app.GetMainFrame();
        // The frame remembers its last run across rounds. Without the reset, the
        // PendingShowBoardDetails row, which expects 0, would still see PendingRunTest from the
        // row before.
        frame->m_nLastPendingRun = 0;
        m_dialogs.m_shown.clear();
        bool bReadOnly = false;
        m_dialogs.Then(
            [&](QDialog& dlg)
            {
                bReadOnly = static_cast<CBoardSetupDlg&>(dlg).m_bReadOnly != 0;
                return false;
            });
        // Written directly and followed by OnIdle, so the action is carried out within this round
        // and not by the runner later.
        m_app.m_nPendingAction = c.code;
        EXPECT_FALSE(m_app.OnIdle()) << c.code;
        EXPECT_EQ(m_app.m_nPendingAction, PendingNone) << c.code;
        EXPECT_EQ(frame->m_nLastPendingRun, c.frameRun) << c.code;
        if (c.dialog)
        {
            ASSERT_EQ(m_dialogs.m_shown.size(), 1u) << c.code;
            EXPECT_EQ(m_dialogs.m_shown[0], c.dialog);
            EXPECT_EQ(bReadOnly, c.bReadOnly) << c.code;
        }
        else
        {
            EXPECT_TRUE(m_dialogs.m_shown.empty()) << c.code;
            // No dialog came to use the handler queued above, so it is dropped here and cannot
            // answer in a later round.
            m_dialogs.Clear();
        }
    }
}

TEST_F(PendingActionTest, TheRunnerComesOnlyWhileAnActionWaits)
{
    CIdleRunner* runner = m_app.GetIdleRunner();
    Spin(50);
    EXPECT_FALSE(runner->IsScheduled()) << "nothing pending, nothing scheduled";
    m_app.SetPendingAction(PendingAdvance);
    // Checked before the event loop gets a turn, while the action is still waiting.
    EXPECT_TRUE(runner->IsScheduled());
    EXPECT_TRUE(SpinUntil([&] { return m_app.m_nPendingAction == PendingNone; }));
    EXPECT_EQ(m_app.GetMainFrame()->m_nLastPendingRun, PendingAdvance);
    Spin(30);
    EXPECT_FALSE(runner->IsScheduled());
}

TEST_F(PendingActionTest, NothingStartsWhileADialogIsOpen)
{
    QDialog open;
    open.setModal(true);
    open.show();
    ASSERT_TRUE(m_app.IsActionBlocked());
    m_app.SetPendingAction(PendingAdvance);
    Spin(200);
    // The action is held back, not dropped: the code is still in the slot and the frame has run
    // nothing.
    EXPECT_EQ(m_app.m_nPendingAction, PendingAdvance);
    EXPECT_EQ(m_app.GetMainFrame()->m_nLastPendingRun, 0);
    open.hide();
    // Nothing sets the action again after the dialog is hidden; the waiting code has to be picked
    // up by itself.
    EXPECT_TRUE(SpinUntil([&] { return m_app.m_nPendingAction == PendingNone; }));
}

TEST_F(PendingActionTest, ATimerTickThatFindsAnActionPendingIsDropped)
{
    CMainFrame* frame = m_app.GetMainFrame();
    m_app.m_nPendingAction = PendingShowBoardDetails;
    frame->OnTimer(CMainFrame::kRemoteTimer);
    frame->OnTimer(CMainFrame::kUnattendedTimer);
    EXPECT_EQ(m_app.m_nPendingAction, PendingShowBoardDetails);
    // The dropped unattended tick must not have marked a test as busy either.
    EXPECT_FALSE(frame->TestLoop().m_bTestBusy);

    m_app.m_nPendingAction = PendingNone;
    frame->OnTimer(CMainFrame::kRemoteTimer);
    EXPECT_EQ(m_app.m_nPendingAction, PendingRemoteCommand);

    m_app.m_nPendingAction = PendingNone;
    frame->OnTimer(CMainFrame::kUnattendedTimer);
    EXPECT_EQ(m_app.m_nPendingAction, PendingRunTest);
    EXPECT_TRUE(frame->TestLoop().m_bTestBusy);
    // Only the slot is emptied; m_bTestBusy stays set from the tick before. The next tick is thus
    // turned down because of the busy test and not because of a waiting action.
    m_app.m_nPendingAction = PendingNone;
    frame->OnTimer(CMainFrame::kUnattendedTimer);
    EXPECT_EQ(m_app.m_nPendingAction, PendingNone) << "no second run while a test is busy";
}

TEST_F(PendingActionTest, PingTimerCountsTheTimedProbeVerificationDown)
{
    CMainFrame* frame = m_app.GetMainFrame();
    // Each row is mode, seconds before and seconds after one tick. Only mode 2 counts: 3 becomes
    // 2, and 0 stays 0 instead of going negative. Modes 1 and 0 leave the 3 alone.
    const std::tuple<int, int, int> cases[] = {{2, 3, 2}, {2, 0, 0}, {1, 3, 3}, {0, 3, 3}};
    for (const auto& [mode, left, after] : cases)
    {
        m_app.m_nProbeLogMode = mode;
        m_app.m_nProbeLogSecondsLeft = left;
        frame->OnTimer(CMainFrame::kPingTimer);
        EXPECT_EQ(m_app.m_nProbeLogSecondsLeft, after) << mode << " " << left;
    }
}
