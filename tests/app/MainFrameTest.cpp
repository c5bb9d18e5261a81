// The main window: splitter proportions, commands, closing, the start-up picture.
#include "AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/MainFrame.h"
#include "app/SplashWnd.h"
#include "app/Zant32App.h"
#include "app/ZantSplitterWnd.h"
#include "app/settings/PasswordStore.h"
#include "app/document/Zant32Doc.h"
#include "foundation/controls/BitmapResources.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// The base fixture is built before m_app and destroyed after it, so the fresh settings file and
// the unplugged emulator are in place for the whole life of the application object.
class MainFrameTest : public CAppTest
{
protected:
    // Brings up the full program without splash or single-instance check and waits for its layout.
    // It must return void because the ASSERT macros leave it with a plain return.
    void Start(int width = 1000, int height = 800)
    {
        m_app.m_bShowSplash = false;
        m_app.m_bShowWindow = false;
        m_app.m_bSingleInstance = false;
        ASSERT_TRUE(m_app.InitInstance({"Zant32"}));
        m_frame = m_app.GetMainFrame();
        m_frame->resize(width, height);
        m_frame->show();
        // Layout happens in the event loop; a last extent above 0 shows that the inner splitter
        // has been laid out, and pane sizes mean little before that.
        ASSERT_TRUE(SpinUntil([&] { return m_frame->m_wndSplitterInner->m_nLastExtent > 0; }));
        Spin(20);
    }
    CZant32App m_app;
    CMainFrame* m_frame = nullptr;
};

} // namespace

TEST_F(MainFrameTest, StoredProportionsAreAppliedWithinTheirLimits)
{
    struct Case
    {
        DWORD vertical, horizontal;
        int outerPercent, innerPercent;
    };
    // Stored values are clamped: the outer split to 10..85 and the inner to 20..70. The last row
    // lies within both ranges and passes unchanged.
    const Case cases[] = {{5, 90, 10, 70}, {95, 10, 85, 20}, {65, 20, 65, 20}};
    for (const Case& c : cases)
    {
        // Each case gets its own file, so the percentages written by ExitInstance do not reach the
        // next one. The fixture's file is named again when the case ends.
        CFreshSettings fresh;
        CAppSettings::SetDWORD("VerticalSplitPercent", c.vertical);
        CAppSettings::SetDWORD("HorizontalSplitPercent", c.horizontal);
        CZant32App app;
        app.m_bShowSplash = false;
        app.m_bShowWindow = false;
        app.m_bSingleInstance = false;
        ASSERT_TRUE(app.InitInstance({"Zant32"}));
        CMainFrame* frame = app.GetMainFrame();
        frame->resize(1000, 800);
        frame->show();
        ASSERT_TRUE(SpinUntil([&] { return frame->m_wndSplitterInner->m_nLastExtent > 0; }));
        CZantSplitterWnd* outer = frame->m_wndSplitterOuter;
        CZantSplitterWnd* inner = frame->m_wndSplitterInner;
        EXPECT_EQ(outer->PaneSize(0), outer->Extent() * c.outerPercent / 100) << c.vertical;
        EXPECT_EQ(inner->PaneSize(0), inner->Extent() * c.innerPercent / 100) << c.horizontal;
        EXPECT_EQ(outer->Extent(), frame->height()) << "the whole frame, bars included";
        EXPECT_EQ(inner->Extent(), outer->width());
        // Leaving the program writes the shares back, so the clamped values are expected in the
        // settings, not those stored at the start.
        app.ExitInstance();
        EXPECT_EQ(CAppSettings::GetDWORD("VerticalSplitPercent", 0), static_cast<DWORD>(c.outerPercent)) << c.vertical;
        const DWORD written = CAppSettings::GetDWORD("HorizontalSplitPercent", 0);
        // A share worked back from whole pixels can come out one lower: 70 % of 996 is 697 pixels,
        // and 697 * 100 / 996 truncates to 69.
        EXPECT_TRUE(written == static_cast<DWORD>(c.innerPercent) || written == static_cast<DWORD>(c.innerPercent - 1))
            << written;
    }
}

TEST_F(MainFrameTest, ADraggedBarSnapsBackAndAResizeKeepsTheShare)
{
    Start(1000, 800);
    CZantSplitterWnd* inner = m_frame->m_wndSplitterInner;
    const int extent = inner->Extent();
    // The user drags the test list to 80 % of the width.
    inner->setSizes({extent * 80 / 100, extent - extent * 80 / 100});
    // setSizes moves the bar as a drag would; the limits take effect in this recalculation, which
    // brings 80 % back to 70 %.
    inner->RecalcLayout();
    EXPECT_EQ(inner->PaneSize(0), extent * 70 / 100);
    const int percent = inner->GetPanePercent(0, 0);
    EXPECT_TRUE(percent == 70 || percent == 69) << percent;
    // Dragging below the lower limit snaps to it.
    inner->setSizes({10, extent - 10});
    inner->RecalcLayout();
    EXPECT_EQ(inner->PaneSize(0), extent * 20 / 100);

    // The window grows: the first pane keeps its share.
    inner->setSizes({extent * 40 / 100, extent - extent * 40 / 100});
    // 40 % lies between the limits of 20 and 70, so this position is kept and becomes the share to
    // preserve.
    inner->RecalcLayout();
    m_frame->resize(1500, 900);
    // The resize reaches the splitter through events, so wait for its recorded extent to change
    // before measuring.
    ASSERT_TRUE(SpinUntil([&] { return inner->m_nLastExtent != extent; }));
    Spin(20);
    const double share = static_cast<double>(inner->PaneSize(0)) / inner->Extent();
    // The tolerance of one percentage point allows for rounding to whole pixels.
    EXPECT_NEAR(share, 0.40, 0.01);
}

TEST_F(MainFrameTest, AButtonOrMenuItemUnderThePointerShowsItsPromptAndToolTip)
{
    Start();
    QAction* open = m_frame->GetCommand(57601);
    EXPECT_EQ(open->text(), "Open...") << "the menu text stays the command's own row";
    EXPECT_EQ(open->toolTip(), "Open");
    QWidget* button = m_frame->m_wndToolBar->widgetForAction(open);
    ASSERT_NE(button, nullptr);
    // The event is sent straight to the button, so the real pointer plays no part and the prompt
    // can be checked at once.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(m_frame->statusBar()->currentMessage(), "Open an existing board file");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(m_frame->statusBar()->currentMessage(), "");
    // The message pane's idle text shows whenever no prompt does.
    const auto readyShown = [&]
    {
        for (QLabel* label : m_frame->statusBar()->findChildren<QLabel*>())
            if (label->text() == "Ready")
                return label->isVisibleTo(m_frame->statusBar());
        // The idle text is a label of its own, not the current message, so its visibility is
        // checked separately; no such label counts as not shown.
        return false;
    };
    EXPECT_TRUE(readyShown());

    // A menu item under the pointer: the File menu's Save As.
    QMenu* file = m_frame->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    QAction* saveAs = m_frame->GetCommand(57604);
    file->popup(m_frame->mapToGlobal(QPoint(0, 0)));
    // The popup must be on screen before the simulated mouse move, or the menu may not pick up the
    // item.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QTest::mouseMove(file, file->actionGeometry(saveAs).center());
    ASSERT_TRUE(SpinUntil([&] { return file->activeAction() == saveAs; }));
    EXPECT_EQ(m_frame->statusBar()->currentMessage(), "Save the board under a new name");
    EXPECT_FALSE(readyShown());
    file->hide();
    ASSERT_TRUE(SpinUntil([&] { return m_frame->statusBar()->currentMessage().isEmpty(); }));
    EXPECT_TRUE(readyShown());
}

TEST_F(MainFrameTest, ACommandWithoutAHandlerIsDisabled)
{
    Start();
    // Enabled and checked states are refreshed here, so call it before reading them and again
    // after changing what they depend on.
    m_frame->UpdateIdleState();
    EXPECT_TRUE(m_frame->GetCommand(57601)->isEnabled()) << "Open";
    EXPECT_FALSE(m_frame->GetCommand(32831)->isEnabled()) << "Test";
    EXPECT_TRUE(m_frame->GetCommand(57600)->isEnabled()) << "New";
    EXPECT_TRUE(m_frame->GetCommand(57664)->isEnabled()) << "About";
    EXPECT_EQ(m_frame->GetCommand(57600)->text(), "New");
    EXPECT_EQ(m_frame->GetCommand(57600)->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(m_frame->GetCommand(32831)->shortcuts().size(), 3);

    // Logging off is offered only while a password is set.
    EXPECT_FALSE(m_frame->GetCommand(32937)->isEnabled());
    // Storing an operator password is enough to make logging off available; the store holds its
    // hash, not the text.
    CAppSettings::SetString(CPasswordStore::kOperatorValue, CPasswordStore::Hash("op"));
    m_frame->UpdateIdleState();
    EXPECT_TRUE(m_frame->GetCommand(32937)->isEnabled());
    // Raised first so that the drop to AccessNone shows the command worked.
    m_app.m_nAccessLevel = AccessAdministrator;
    m_frame->GetCommand(32937)->trigger();
    EXPECT_EQ(m_app.m_nAccessLevel, AccessNone);

    // Auto advance and autolog tick as their state says.
    m_frame->GetCommand(32841)->trigger();
    EXPECT_EQ(m_frame->TestLoop().m_nAutoAdvance, 2);
    EXPECT_TRUE(m_frame->GetCommand(32841)->isChecked());
    EXPECT_FALSE(m_frame->GetCommand(32839)->isChecked());
    m_frame->GetCommand(32842)->trigger();
    EXPECT_TRUE(m_app.GetDocument()->m_bAutolog);
    EXPECT_EQ(m_frame->StatusPane(148)->text(), "* Logging *");
}

TEST_F(MainFrameTest, ARefusedCloseLeavesTheRemoteLinkRunning)
{
    Start();
    CZant32Doc* doc = m_app.GetDocument();
    // An unmodified document would give the close nothing to ask about, and the refusal could not
    // be tested.
    doc->SetModified(FALSE, TRUE);
    // Started by hand, since the test needs only a running timer to see whether closing stops it.
    m_frame->m_timerRemote.start();
    m_prompt.m_answers.push_back(IDCANCEL);
    EXPECT_FALSE(m_frame->close());
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_TRUE(m_frame->m_timerRemote.isActive());
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "Save changes to Untitled?");

    // Answering No discards the changes and lets the close go through, and only then must the
    // remote timer stop.
    m_prompt.m_answers.push_back(IDNO);
    EXPECT_TRUE(m_frame->close());
    EXPECT_FALSE(m_frame->m_timerRemote.isActive());
}

TEST_F(MainFrameTest, SplashPictureFollowsTheModelAndGoesAtAKeyPress)
{
    EnsureApplication();
    CSplashWnd::EnableSplashScreen(true);
    // Of these names only the exact "VIDOZ9i" selects 690; the Vu2 model and an unknown name both
    // get 691.
    const std::pair<const char*, UINT> cases[] = {{"VIDOZ9i", 690}, {"VIDOZ9i Vu2", 691}, {"other", 691}};
    for (const auto& [model, bitmap] : cases)
    {
        CAppSettings::SetString("AttachedHardwareModel", model);
        CZant32Doc doc;
        CZant32App app;
        // Declared after the document and application it is built from, so it is destroyed before
        // them.
        CMainFrame frame(app, doc);
        frame.OnCreate();
        ASSERT_NE(CSplashWnd::Current(), nullptr) << model;
        EXPECT_EQ(CSplashWnd::Current()->m_nBitmapId, bitmap) << model;
        CSplashWnd* first = CSplashWnd::Current();
        // A second request while a splash is up must leave the same object in place.
        CSplashWnd::ShowSplashScreen(690, &frame);
        EXPECT_EQ(CSplashWnd::Current(), first) << "one splash at a time";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&press)) << "the press does nothing else";
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
        // With the splash gone, the same key must pass through to the program.
        QKeyEvent later(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&later));
    }
    // The switch is shared by the whole process, so it is turned off again for the tests that
    // follow.
    CSplashWnd::EnableSplashScreen(false);
    // An id without a picture gives a null image.
    EXPECT_TRUE(CSplashWnd::DrawBitmap(1).isNull());
}

TEST_F(MainFrameTest, ToolbarPicturesComeFromTheirBitmaps)
{
    Start();
    EXPECT_EQ(m_frame->m_ImageListNormal.GetImageCount(), 13);
    EXPECT_EQ(m_frame->m_ImageListDisabled.GetImageCount(), 13);
    EXPECT_EQ(m_frame->m_ImageListHot.GetImageCount(), 13);
    // No pixel keeps the pictures' background colour.
    const QImage first = m_frame->m_ImageListNormal.GetImage(0);
    ASSERT_EQ(first.size(), QSize(48, 48));
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            ASSERT_NE(first.pixelColor(x, y), QColor(0, 128, 128)) << x << "," << y;
    for (UINT id : {659u, 664u, 668u})
        EXPECT_EQ(CBitmapResources::Load(id).size(), QSize(16, 16)) << id;
    EXPECT_EQ(CBitmapResources::Load(690).width(), 480);
}

TEST_F(MainFrameTest, OpenAsksForABoardFileAndACancelChangesNothing)
{
    Start();
    // An empty file name is the scripted form of cancelling the file prompt.
    m_prompt.m_files.push_back("");
    m_frame->GetCommand(57601)->trigger();
    // Exactly one recorded filter proves that the prompt was reached, so the unchanged title below
    // is due to the cancel and not to a command that did nothing.
    ASSERT_EQ(m_prompt.m_filters.size(), 1u);
    EXPECT_EQ(m_prompt.m_filters[0], "Orvin ZANT files (*.zif, *.zvf,*.snap)|*.zif;*.zvf;*.snap|All files (*.*)|*.*||");
    EXPECT_EQ(m_frame->windowTitle(), "Untitled - Orvin VIDOZ9i");
}
