// The main window's File, Datalog and Help commands: their rules, the barcode's file, the
// kinds a save writes, the Print dialog's hand-over to the waveform page, and Ctrl+P.
#include "CommandsTestSupport.h"

#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/commands/CommandIds.h"
#include "app/commands/FileCommands.h"
#include "app/document/Zant32Doc.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PrintAllSelectionDlg.h"
#include "app/printing/PrintPreviewDlg.h"
#include "app/printing/PrinterPageMetrics.h"
#include "app/views/DatalogView.h"
#include "app/views/WaveformView.h"
#include "foundation/Archive.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/controls/LoEnglishPainter.h"
#include "foundation/controls/OrvinPrintEngine.h"
#include "resources/StringIds.h"
#include "model/TestSetup.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zant::test;

namespace
{

// Pages of a PDF file (0 when there is none).
int PdfPages(const std::string& path)
{
    if (!std::filesystem::exists(path))
        return 0;
    const std::string pdf = ReadFile(path);
    int pages = 0;
    // The page tree's node reads "/Type /Pages" and starts with the same text, so the 12-character
    // comparison leaves it out. A file with one tree node and one page object gives 1.
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

class MainCommandsTest : public CCommandsTest
{
protected:
    // ASSERT_TRUE works only in a function that returns void, so the bool of StartProgram is
    // checked here.
    void Start() { ASSERT_TRUE(StartProgram()); }
};

} // namespace

TEST_F(MainCommandsTest, RulesRunWhenAMenuOpens)
{
    Start();
    struct Case
    {
        const char* what;
        // Applied after the loop has reset the document and the test loop, so it has to set only
        // what differs from a clean, untitled board.
        std::function<void(CZant32Doc&, CMainFrame&)> set;
        UINT id;
        bool bEnabled;
        int checked; // -1: not checkable
    };
    const auto modified = [](CZant32Doc& d, CMainFrame&) { d.SetModifiedFlag(TRUE); };
    // A waveform file offers neither Save nor Save As, even when modified. The capital letters
    // here and the small ones in the next test show that the extension's case does not matter.
    const auto zvf = [](CZant32Doc& d, CMainFrame&)
    {
        d.SetPathName("/tmp/wave.ZVF");
        d.SetModifiedFlag(TRUE);
    };
    const auto waiting = [](CZant32Doc& d, CMainFrame&) { d.m_BoardLines.resize(1); };
    const auto oneLine = [](CZant32Doc& d, CMainFrame&)
    {
        d.m_DatalogLines.resize(2);
        d.m_DatalogLines[1].m_bSelected = TRUE;
    };
    const auto twoLines = [](CZant32Doc& d, CMainFrame&)
    {
        d.m_DatalogLines.resize(2);
        d.m_DatalogLines[0].m_bSelected = TRUE;
        d.m_DatalogLines[1].m_bSelected = TRUE;
    };
    const auto none = [](CZant32Doc&, CMainFrame&) {};
    const Case cases[] = {
        {"unmodified board", none, ID_FILE_SAVE, false, -1},
        {"modified board", modified, ID_FILE_SAVE, true, -1},
        {"modified .ZVF", zvf, ID_FILE_SAVE, false, -1},
        {"modified .ZVF", zvf, ID_FILE_SAVE_AS, false, -1},
        {"untitled board", none, ID_FILE_SAVE_AS, true, -1},
        {"nothing waiting", none, ID_FILE_SAVE_SNAPSHOT, false, -1},
        {"nothing waiting", none, ID_FILE_PRINT_ALL_WAVEFORMS, false, -1},
        {"nothing waiting", none, ID_DATALOG_NOW, false, -1},
        {"a record waiting", waiting, ID_FILE_SAVE_SNAPSHOT, true, -1},
        {"a record waiting", waiting, ID_DATALOG_NOW, true, -1},
        {"no datalog", none, ID_DATALOG_EXPORT_AS_CSV, false, -1},
        {"no line selected", none, ID_DATALOG_EDIT_LINE, false, -1},
        {"one line selected", oneLine, ID_DATALOG_EDIT_LINE, true, -1},
        {"one line selected", oneLine, ID_DATALOG_EXPORT_AS_CSV, true, -1},
        {"two lines selected", twoLines, ID_DATALOG_EDIT_LINE, false, -1},
        {"creation order", none, ID_DATALOG_CREATION_ORDER, true, 1},
        {"creation order", none, ID_DATALOG_SERIAL_NUMBER, true, 0},
        {"advance after test", [](CZant32Doc&, CMainFrame& f) { f.TestLoop().m_nAutoAdvance = 2; }, ID_DATALOG_AFTER_TEST, true, 1},
        {"advance after test", [](CZant32Doc&, CMainFrame& f) { f.TestLoop().m_nAutoAdvance = 2; }, ID_DATALOG_OFF, true, 0},
        {"unattended", [](CZant32Doc&, CMainFrame& f) { f.TestLoop().m_bUnattended = TRUE; }, ID_BOARD_UNATTENDED_TEST, true, -1},
        {"any", none, ID_HELP_TOPICS, true, -1},
        {"any", none, ID_UTILITIES_PROBE_VERIFICATION, true, -1},
        {"any", none, ID_UTILITIES_CALIBRATE_ZANT, true, -1},
    };
    for (const Case& c : cases)
    {
        // Everything a case can set is put back here, so the cases do not depend on their order.
        m_doc->SetPathName("");
        m_doc->SetModifiedFlag(FALSE);
        m_doc->m_BoardLines.clear();
        m_doc->m_DatalogLines.clear();
        m_frame->TestLoop().m_nAutoAdvance = 0;
        m_frame->TestLoop().m_bUnattended = FALSE;
        c.set(*m_doc, *m_frame);
        // The idle timer is stopped, so opening the menus is what runs the rule against the state
        // just set.
        QAction& a = Shown(c.id);
        EXPECT_EQ(a.isEnabled(), c.bEnabled) << c.what << " " << c.id;
        // An action that cannot be checked also reports unchecked, so -1 covers both kinds of
        // plain command.
        if (c.checked < 0)
            EXPECT_FALSE(a.isChecked()) << c.what << " " << c.id;
        else
            EXPECT_EQ(a.isChecked(), c.checked == 1) << c.what << " " << c.id;
    }
    m_frame->TestLoop().m_bUnattended = FALSE;
}

TEST_F(MainCommandsTest, ACommandTriggeredWhileItsRuleSaysDisabledDoesNothing)
{
    Start();
    m_doc->SetModifiedFlag(TRUE);
    m_doc->SetPathName("/tmp/wave.zvf");
    // Qt ignores trigger() on a disabled action, so the action is enabled by hand to let the
    // command's own check be reached.
    Cmd(ID_FILE_SAVE).setEnabled(true); // a stale state, as a toolbar button could show
    Cmd(ID_FILE_SAVE).trigger();
    EXPECT_TRUE(m_prompt.m_messages.empty());
    EXPECT_TRUE(m_doc->IsModified());
    // The trigger put the state right again, which shows that the rule ran before the command.
    EXPECT_FALSE(Cmd(ID_FILE_SAVE).isEnabled());
}

TEST_F(MainCommandsTest, SortSendsTheHintOnlyOnAChange)
{
    Start();
    CDatalogView& pane = *m_frame->m_pDatalogView;
    pane.m_nSortOrder = CDatalogView::SortCreationOrder;
    // 42 serves as a marker: it survives as long as the order is not rebuilt.
    pane.m_arrRowOrder = {42}; // a reload would rebuild it
    Cmd(ID_DATALOG_CREATION_ORDER).trigger();
    // Choosing the order already in use sends nothing, so the marker is still there.
    EXPECT_EQ(pane.m_arrRowOrder, std::vector<int>{42});
    Cmd(ID_DATALOG_SERIAL_NUMBER).trigger();
    EXPECT_EQ(pane.m_nSortOrder, CDatalogView::SortBySerial);
    EXPECT_NE(pane.m_arrRowOrder, std::vector<int>{42});
}

TEST(FileCommands, BarcodeNamesStayInsideTheTestFileFolder)
{
    struct Case
    {
        const char* scanned;
        const char* expected; // "" refused
    };
    // The rule works on whole path parts, with the backslash counted as a separator. A part that
    // is just ".." is refused even behind a folder, while "a..b.zif" only has dots inside its name
    // and passes. Absolute paths, drive letters and the empty name are refused, and the letter
    // case of the name is kept.
    const Case cases[] = {
        {"Coupon7.zif", "/boards/Coupon7.zif"},
        {"sub/Coupon7.XML", "/boards/sub/Coupon7.XML"},
        {"..", ""},
        {"../etc/passwd", ""},
        {"sub/../../x.zif", ""},
        {"sub\\..\\x.zif", ""},
        {"/etc/passwd", ""},
        {"C:\\boards\\x.zif", ""},
        {"", ""},
        {"a..b.zif", "/boards/a..b.zif"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CFileCommands::BarcodePath("/boards", c.scanned), c.expected) << c.scanned;
        // A folder that already ends in a slash must give the same path, with no doubled slash.
        EXPECT_EQ(CFileCommands::BarcodePath("/boards/", c.scanned), c.expected) << c.scanned;
    }
}

TEST_F(MainCommandsTest, ScannedNamesOpenOnlyExistingRegularFiles)
{
    Start();
    CTempDir dir;
    // A folder with a board's extension exists under the scanned name but is not a regular file.
    std::filesystem::create_directory(dir.File("folder.zif"));
    // Files over the board files' size limit (sparse: no room taken on the disk), a board and
    // a test list, are never read, and the open board's changes are not asked about first.
    for (const char* huge : {"huge.zif", "huge.XML"})
    {
        WriteFile(dir.File(huge), "");
        // truncate needs an existing file, hence the empty one written first. It is stretched to
        // one byte over the limit, the smallest size that must be refused.
        ASSERT_EQ(::truncate(dir.File(huge).c_str(), static_cast<off_t>(CArchive::kMaxFileBytes + 1)), 0);
    }
    // With unsaved changes a real open would ask about saving first, so exactly one message means
    // that the refusal came before that question.
    m_doc->SetModifiedFlag(TRUE);
    for (const char* scanned : {"missing.zif", "folder.zif", "../outside.zif", "huge.zif", "huge.XML"})
    {
        m_prompt.m_messages.clear();
        CFileCommands::OpenScannedFile(m_app, *m_doc, scanned);
        ASSERT_EQ(m_prompt.m_messages.size(), 1U) << scanned;
        // The message repeats the name as it was scanned, not the full path made from it.
        EXPECT_EQ(m_prompt.m_messages[0], zant::Format(LoadStr(IDS_FAILED_TO_OPEN_FILE_282).c_str(), scanned));
        EXPECT_TRUE(m_doc->IsModified()) << "the open board stays";
    }
}

TEST_F(MainCommandsTest, ASaveWritesTheKindItsNameSays)
{
    Start();
    CTempDir dir;
    // Only "taken.zif" exists, so picking "taken" leads to the replace question only if the check
    // runs on the name with its extension added.
    WriteFile(dir.File("taken.zif"), "old");
    struct Case
    {
        CFileCommands::SaveKind kind;
        const char* picked;
        int answer; // to the replace question; 0 none expected
        const char* expected;
    };
    using K = CFileCommands::SaveKind;
    // A name keeps its extension, in its own letter case, when that extension fits the kind being
    // saved; otherwise the kind's extension is added. A board accepts .zif and .snap, so "a.zvf"
    // becomes "a.zvf.zif", while a snapshot turns "s.zif" into "s.zif.snap".
    const Case cases[] = {
        {K::Board, "a.zif", 0, "a.zif"},
        {K::Board, "a.ZIF", 0, "a.ZIF"},
        {K::Board, "a.Snap", 0, "a.Snap"},
        {K::Board, "a", 0, "a.zif"},
        {K::Board, "a.zvf", 0, "a.zvf.zif"},
        {K::Board, "taken", IDNO, ""},
        {K::Board, "taken", IDYES, "taken.zif"},
        {K::Snapshot, "s", 0, "s.snap"},
        {K::Snapshot, "s.SNAP", 0, "s.SNAP"},
        {K::Snapshot, "s.zif", 0, "s.zif.snap"},
        {K::Waveform, "w", 0, "w.zvf"},
        {K::Waveform, "w.Zvf", 0, "w.Zvf"},
    };
    for (const Case& c : cases)
    {
        m_prompt.m_messages.clear();
        m_prompt.m_types.clear();
        m_prompt.m_files.push_back(dir.File(c.picked));
        if (c.answer)
            m_prompt.m_answers.push_back(c.answer);
        const std::string name = CFileCommands::AskSaveName(c.kind, dir.Path(), "");
        // A declined replacement gives an empty name, which is the sign for callers that nothing
        // is to be written.
        EXPECT_EQ(name, *c.expected ? dir.File(c.expected) : std::string()) << c.picked;
        EXPECT_EQ(m_prompt.m_messages.size(), c.answer ? 1U : 0U) << c.picked;
        if (c.answer)
            EXPECT_TRUE(m_prompt.m_types[0] & MB_DEFBUTTON2) << "No is the default";
        // The name must read back as the kind that was saved. A board may have been given a .Snap
        // name, so there the expected name decides. After a refusal "x.zif" stands in, which must
        // read as a board.
        EXPECT_EQ(CFileCommands::KindOfName(name.empty() ? dir.File("x.zif") : name),
                  name.empty() ? K::Board : c.kind == K::Board ? CFileCommands::KindOfName(c.expected) : c.kind);
    }
    // The snapshot name is the part before the hyphen; without a hyphen it is empty.
    EXPECT_EQ(CFileCommands::SnapshotName("Coupon-7.zif"), "Coupon");
    EXPECT_EQ(CFileCommands::SnapshotName("Coupon"), "");
}

TEST_F(MainCommandsTest, SavingTheChangesOfAnUntitledBoardGoesThroughSaveAs)
{
    Start();
    CTempDir dir;
    // One test is enough to tell the kept board from the empty one that New leaves.
    m_doc->AddTest(CTestSetup());
    m_doc->SetModifiedFlag(TRUE);

    // Yes, then Cancel in the picker: the New is refused and the board kept as it was.
    m_prompt.m_answers.push_back(IDYES);
    // An empty file name is how the picker reports Cancel.
    m_prompt.m_files.push_back("");
    Cmd(ID_FILE_NEW).trigger();
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0], "Save changes to Untitled?");
    EXPECT_EQ(m_prompt.m_filters.size(), 1u) << "the save-file picker was shown";
    EXPECT_EQ(m_doc->GetTestCount(), 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_TRUE(m_doc->GetPathName().empty());

    // Yes, then a name: the board is written under it and the New goes ahead.
    m_prompt.m_answers.push_back(IDYES);
    m_prompt.m_files.push_back(dir.File("coupon"));
    Cmd(ID_FILE_NEW).trigger();
    // The messages were not cleared in between, so 2 means one question for each New and nothing
    // more.
    EXPECT_EQ(m_prompt.m_messages.size(), 2u) << "no failure message after the question";
    // The picked name had no extension; the save added .zif.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("coupon.zif")));
    EXPECT_EQ(m_doc->GetTestCount(), 0);
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(MainCommandsTest, CtrlPPrintsThePaneOfTheLastPreviewWithoutADialog)
{
    Start();
    CTempDir dir;
    // Printing goes to this file, so pages can be counted without a printer.
    m_frame->GetPrinter().SetPdfFile(dir.File("out.pdf"));
    m_doc->m_DatalogLines.resize(3);
    m_doc->UpdateAllViews(nullptr, 16);
    // Before any preview: the waveform pane's page.
    Cmd(ID_FILE_PRINT_ACTIVE).trigger();
    EXPECT_EQ(PdfPages(dir.File("out.pdf")), 1);
    // Removed so that the file found later can come only from the second print.
    std::filesystem::remove(dir.File("out.pdf"));

    // File/Print Preview of the datalog with a comment; the preview closes at once.
    m_dialogs.Then(
        [](QDialog& dlg)
        {
            auto& d = dynamic_cast<CPrintAllSelectionDlg&>(dlg);
            EXPECT_TRUE(d.m_pSelected->isHidden()) << "item buttons hidden for the waveform";
            // Choosing the datalog brings up the item buttons at once, which the next line relies
            // on.
            d.m_pPrintout[1]->setChecked(true);
            EXPECT_FALSE(d.m_pAll->isHidden());
            d.m_pComment->setPlainText("Batch 12");
            return true;
        });
    Cmd(ID_FILE_PRINT_PREVIEW).trigger();
    // The preview remembers its pane here, and the print command without a dialog reads it later.
    EXPECT_EQ(m_frame->m_nPrintPane, 1);
    EXPECT_EQ(m_frame->m_pDatalogView->m_PrintInfo.Comment, "Batch 12");
    EXPECT_EQ(CPrintAllSelectionDlg::PrintSelectionComment(), "Batch 12");

    // The dialogs of the preview are already in the list, so the count is compared and not tested
    // for zero.
    const std::size_t shown = m_dialogs.m_shown.size();
    Cmd(ID_FILE_PRINT_ACTIVE).trigger();
    EXPECT_EQ(m_dialogs.m_shown.size(), shown) << "no dialog";
    ASSERT_TRUE(std::filesystem::exists(dir.File("out.pdf")));
    EXPECT_EQ(ReadFile(dir.File("out.pdf")).substr(0, 5), "%PDF-");
    EXPECT_EQ(m_frame->m_pDatalogView->m_PrintInfo.Comment, "Batch 12") << "Ctrl+P keeps the options";
}

TEST_F(MainCommandsTest, TheWaveformChoiceHandsTheCommentToTheWaveformPage)
{
    Start();
    CTempDir dir;
    CAppPrinter& printer = m_frame->GetPrinter();
    printer.SetPdfFile(dir.File("out.pdf"));
    printer.Get()->setPageMargins(QMarginsF(0, 0, 0, 0));
    CWaveformView& pane = *m_frame->m_pWaveformView;
    const auto choose = [](const char* comment)
    {
        // Returns the handler for one selection dialog. Only the comment pointer is captured, by
        // value, since the handler runs after choose has returned.
        return [comment](QDialog& dlg)
        {
            auto& d = dynamic_cast<CPrintAllSelectionDlg&>(dlg);
            d.m_pPrintout[0]->setChecked(true);
            d.m_pComment->setPlainText(comment);
            return true;
        };
    };
    // The preview's page at 100 dpi.
    QImage page;
    const auto render = [&page](QDialog& dlg)
    {
        // The page is drawn while the dialog is open, because the dialog is gone when the command
        // returns; the image outlives it in the captured variable.
        page = dynamic_cast<CPrintPreviewDlg&>(dlg).RenderPage(1, 100.0);
        return false;
    };

    // File/Print Preview with "Waveform": the comment reaches the pane's page, which the
    // preview then shows.
    m_frame->m_nPrintPane = 2;
    m_dialogs.Then(choose("Lot 7"));
    // The answers are used in order: the selection dialog takes the first and the preview that
    // follows it takes this one.
    m_dialogs.Then(render);
    Cmd(ID_FILE_PRINT_PREVIEW).trigger();
    EXPECT_EQ(m_dialogs.m_shown, (std::vector<std::string>{"CPrintAllSelectionDlg", "CPrintPreviewDlg"}));
    EXPECT_EQ(m_frame->m_nPrintPane, 0);
    EXPECT_EQ(pane.m_PrintInfo.Comment, "Lot 7");
    ASSERT_FALSE(page.isNull());

    // The page's measures as the pane takes them on the printer; with no margins one unit is
    // one pixel at 100 dpi. The comment box's left edge runs from line 1 to line 12 at W / 2.
    COrvinPrintEngine e;
    {
        CPrinterPageMetrics metrics(*printer.Get());
        // A painter must end before its paint device is destroyed. Declared after metrics, it is
        // destroyed first when the block closes, before the printer is used again below.
        QPainter painter(&metrics);
        CLoEnglishPainter dc(painter);
        dc.SetFont(*m_app.m_pFont);
        e.SetupPage(dc);
    }
    // The half width is subtracted and not used directly, because integer division rounds down: a
    // width of 827 gives 827 - 413 = 414, not 413.
    const int boxLeft = e.m_nPageWidth - e.m_nPageWidth / 2;
    const auto boxEdge = [&](const QImage& image)
    {
        int dark = 0;
        for (int row = 2 * e.m_nLineHeight; row < 11 * e.m_nLineHeight; ++row)
            dark += qGray(image.pixel(boxLeft, row)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(boxEdge(page), 9 * e.m_nLineHeight) << "the framed comment box";
    // White just left of the edge shows that the dark column is a line and not part of a filled
    // area.
    EXPECT_EQ(qGray(page.pixel(boxLeft - 3, 6 * e.m_nLineHeight)), 255);

    // Ctrl+P prints that page with the comment it kept, no dialog.
    Cmd(ID_FILE_PRINT_ACTIVE).trigger();
    EXPECT_EQ(PdfPages(dir.File("out.pdf")), 1);
    EXPECT_EQ(pane.m_PrintInfo.Comment, "Lot 7");
    EXPECT_EQ(m_dialogs.m_shown.size(), 2u);

    // File/Print with "Waveform" prints directly and leaves the last preview's pane.
    std::filesystem::remove(dir.File("out.pdf"));
    // Set to 2 again so that the check below can tell a kept value from the 0 that a waveform
    // preview would store.
    m_frame->m_nPrintPane = 2;
    m_dialogs.Then(choose("Lot 8"));
    Cmd(ID_FILE_PRINT).trigger();
    EXPECT_EQ(PdfPages(dir.File("out.pdf")), 1);
    EXPECT_EQ(pane.m_PrintInfo.Comment, "Lot 8");
    EXPECT_EQ(m_frame->m_nPrintPane, 2);

    // The pane's own preview has no comment: no box.
    m_dialogs.Then(render);
    pane.OnFilePrintPreview();
    // The second rendering has replaced the page, and the same rows hold no dark pixel: the
    // comment of the last print does not carry over to the pane's own preview.
    EXPECT_EQ(boxEdge(page), 0);
}

TEST_F(MainCommandsTest, HelpTopicsWithoutAGuideShowsCode2)
{
    Start();
    Cmd(ID_HELP_INDEX).trigger();
    ASSERT_EQ(m_prompt.m_messages.size(), 1U);
    // Only the code and the guide's file name are looked for, so the rest of the message can
    // change without breaking the test.
    EXPECT_NE(m_prompt.m_messages[0].find("Error code - 2"), std::string::npos);
    EXPECT_NE(m_prompt.m_messages[0].find("VIDOZ9i_User_Guide.pdf"), std::string::npos);
}
