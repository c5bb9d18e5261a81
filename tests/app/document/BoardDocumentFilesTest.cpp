// The board document opens and saves its files: the follow-ups of a board load (datalog,
// import question, board details, snapshot lines), refusals and failures that keep the open
// board, the datalog question on save, and the import question run as a pending action.
#include "AppTestSupport.h"
#include "BoardFileRecords.h"

#include "app/MainFrame.h"
#include "app/PendingAction.h"
#include "app/QtPrompt.h"
#include "app/Zant32App.h"
#include "app/commands/FileCommands.h"
#include "app/dialogs/RenameDatalogFileDlg.h"
#include "app/document/RecentFileList.h"
#include "app/document/Zant32Doc.h"

#include <QDir>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace zant::test;

namespace
{

// Gives each test a fresh folder, application and document. The application exists before the test
// body runs, so tests that must prepare files or settings for a start use the other fixture class
// below.
class BoardDocumentFiles : public CAppTest
{
protected:
    CTempDir m_dir;
    CZant32App m_app; // the administrator level, without passwords; its pending actions
    // The document keeps a pointer to the application. Members are built in the order of
    // declaration and destroyed in reverse, so m_app has to stay above m_doc.
    CZant32Doc m_doc{&m_app};

    // Returns the whole path, so a file can be written and opened in one expression. The folder is
    // shared within a test, which means that a file beside it, such as a datalog, is found by its
    // name.
    std::string Put(const std::string& name, const std::string& bytes)
    {
        WriteFile(m_dir.File(name), bytes);
        return m_dir.File(name);
    }
};

} // namespace

TEST_F(BoardDocumentFiles, ABoardLoadAsksWhatItsVersionAndNotesCallFor)
{
    SBoardFixture noNotes = SBoardFixture::Typical();
    noNotes.notes = "";
    // One action is pending after a load, and the version comes before the notes: the 2.0 board
    // has notes too but asks the import question. From 14.0 on, notes call for the board details,
    // and without notes nothing is pending.
    const struct
    {
        const char* name;
        std::string bytes;
        int pending;
        bool modified;
    } cases[] = {
        {"old.zif", OldBoard("2.0", SBoardFixture::Typical()), PendingImportInfo, false},
        {"v13.zif", OldBoard("1.3", noNotes), PendingImportInfo, true},
        {"notes.zif", OldBoard("14.08", SBoardFixture::Typical()), PendingShowBoardDetails, false},
        {"plain.zif", Board16_07(noNotes), PendingNone, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared before each load so that the action found afterwards comes from this file and
        // not from the case before it.
        m_app.SetPendingAction(PendingNone);
        ASSERT_TRUE(m_doc.OnOpenDocument(Put(c.name, c.bytes)));
        EXPECT_EQ(m_app.GetPendingAction(), c.pending);
        EXPECT_EQ(m_doc.IsModified(), c.modified ? TRUE : FALSE);
        // The star follows the modified flag, so the 1.3 board shows it straight after opening
        // although nobody has edited it.
        EXPECT_EQ(m_doc.GetTitle(), std::string(c.name) + (c.modified ? "*" : ""));
        EXPECT_EQ(m_doc.GetTestCount(), 2);
        // Being modified by the load is not a change of the test list: a later save of the 1.3
        // board has no reason to ask about the datalog.
        EXPECT_FALSE(m_doc.m_bTestListChanged);
    }
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(BoardDocumentFiles, ABoardReadsItsDatalog)
{
    const std::string path = Put("A12.zif", Board16_07(SBoardFixture::Typical()));
    // The datalog has to be in place before the board is opened, since the load looks for a file
    // of the same name with the extension .zlf.
    WriteFile(m_dir.File("A12.zlf"), ReadFile(std::string(ZANT_TEST_DATA_DIR) + "/datalog/v17.10.expected.zlf"));
    ASSERT_TRUE(m_doc.OnOpenDocument(path));
    EXPECT_EQ(m_doc.m_DatalogLines.size(), 4u);
}

TEST_F(BoardDocumentFiles, ASnapshotRebuildsTheBoardLinesInTestOrder)
{
    SBoardFixture f = SBoardFixture::Typical();
    f.tests = {SBoardFixture::TestRecord("First", 1, 0x01, 2), SBoardFixture::TestRecord("Untested", 1, 0x04),
               SBoardFixture::TestRecord("Third", 1, 0x10, 3)};
    {
        // A snapshot holds a waveform after every test, so the untested one gets an empty
        // waveform. Without it the third record would be read from the wrong place.
        CBytes empty;
        EmptyWaveform(empty);
        f.tests[1] += empty.Get();
    }
    ASSERT_TRUE(m_doc.OnOpenDocument(Put("A12.SNAP", Board16_07(f))));
    // Three tests give two lines, because the one without a measurement is passed over. The line
    // at index 1 therefore belongs to the test at index 2, and the two indexes must not be mixed.
    ASSERT_EQ(m_doc.m_BoardLines.size(), 2u);
    EXPECT_EQ(m_doc.m_BoardLines[0].GetField(2), "First");
    EXPECT_EQ(m_doc.m_BoardLines[1].GetField(2), "Third");

    // The same board as a board file has no lines.
    ASSERT_TRUE(m_doc.OnOpenDocument(Put("A12.zif", Board16_07(SBoardFixture::Typical()))));
    // The same document held two lines from the snapshot, so this also shows that a load drops the
    // lines of the board before it.
    EXPECT_TRUE(m_doc.m_BoardLines.empty());
}

TEST_F(BoardDocumentFiles, UnreadableFilesKeepTheOpenBoardRefusedOnesLeaveAnEmptyOne)
{
    ASSERT_TRUE(m_doc.OnOpenDocument(Put("A12.zif", Board16_07(SBoardFixture::Typical()))));
    // The three files fail in different ways: one is cut inside its data, one has a version that
    // is not known, and one does not exist. Each must give a single message and leave path, tests
    // and part number of the open board.
    for (const std::string& bad :
         {Put("cut.zif", Board16_07(SBoardFixture::Typical()).substr(0, 500)),
          Put("future.zif", Board16_07(SBoardFixture::Typical(), 18.0)), m_dir.File("missing.snap")})
    {
        m_prompt.m_messages.clear();
        EXPECT_FALSE(m_doc.OnOpenDocument(bad)) << bad;
        EXPECT_EQ(m_prompt.m_messages.size(), 1u);
        EXPECT_EQ(m_doc.GetPathName(), m_dir.File("A12.zif"));
        EXPECT_EQ(m_doc.GetTestCount(), 2);
        EXPECT_EQ(m_doc.m_strPartNumber, "PN-4711");
    }

    m_prompt.m_messages.clear();
    // Clears whatever the earlier loads left pending, so that the check at the end speaks for the
    // text file alone.
    m_app.SetPendingAction(PendingNone);
    const std::string text = Put("notes.txt", "text");
    // A refused file counts as opened: the call returns true, the document takes its path and is
    // left without tests. Callers cannot take the return value as a sign that a board was loaded.
    EXPECT_TRUE(m_doc.OnOpenDocument(text));
    EXPECT_EQ(m_prompt.m_messages,
              std::vector<std::string>{"The file :-\n'" + text + "'\nis not recognised as a valid File !"});
    EXPECT_EQ(m_doc.GetPathName(), text);
    EXPECT_EQ(m_doc.GetTestCount(), 0);
    EXPECT_EQ(m_app.GetPendingAction(), PendingNone);
}

TEST_F(BoardDocumentFiles, ABoardOpenedByARelativeNameKeepsItsWholePath)
{
    const std::string path = Put("rel.zif", Board16_07(SBoardFixture::Typical()));
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back right after the call
    // and before any ASSERT, which would leave the test with the temporary folder still current.
    std::filesystem::current_path(std::filesystem::path(path).parent_path());
    const bool bOpened = m_doc.OnOpenDocument("rel.zif");
    std::filesystem::current_path(before);
    ASSERT_TRUE(bOpened);
    EXPECT_EQ(m_doc.GetPathName(), path);
    // The datalog path is derived from the board's path. Had the bare name been kept, both it and
    // the recent file entry would point elsewhere once the working directory changes.
    EXPECT_EQ(m_doc.GetDatalogFilePath(TRUE).front(), '/') << m_doc.GetDatalogFilePath(TRUE);
    EXPECT_EQ(CRecentFileList::Read().front(), path);
}

TEST_F(BoardDocumentFiles, BoardsInFoldersNamedBeyondAsciiOpenSaveLogAndShowTheirNames)
{
    // A character that Windows-1252 lacks is shown as one question mark, whatever its length in
    // UTF-8: ten bytes for five characters give five marks, and six bytes for two characters give
    // two. When adding a row, note that a hex escape in a string literal swallows following
    // letters from a to f.
    const struct
    {
        const char* folder; // the system's bytes (UTF-8)
        const char* shown;  // the name in a message (Windows-1252)
    } cases[] = {{"M\xC3\xBCller", "M\xFCller"},
                 {"\xD0\x9F\xD0\xBB\xD0\xB0\xD1\x82\xD0\xB0", "?????"},
                 {"\xE5\x9F\xBA\xE6\x9D\xBF", "??"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        const std::string folder = m_dir.File(c.folder);
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/board.zif";
        WriteFile(path, Board16_07(SBoardFixture::Typical()));
        WriteFile(folder + "/board.zlf",
                  ReadFile(std::string(ZANT_TEST_DATA_DIR) + "/datalog/v17.10.expected.zlf"));
        ASSERT_TRUE(m_doc.OnOpenDocument(path));
        // The path is kept in the system's bytes. If the form meant for display were stored, the
        // question marks would name a folder that does not exist, and the datalog and the save
        // would miss theirs.
        EXPECT_EQ(m_doc.GetPathName(), path);
        EXPECT_EQ(m_doc.m_DatalogLines.size(), 4u) << "the datalog beside it";
        ASSERT_TRUE(m_doc.OnSaveDocument(folder + "/saved.zif"));
        EXPECT_TRUE(std::filesystem::exists(folder + "/saved.zif"));

        m_prompt.m_messages.clear();
        EXPECT_FALSE(m_doc.OnOpenDocument(folder + "/missing.zif"));
        ASSERT_EQ(m_prompt.m_messages.size(), 1u);
        // This path is only text to search for in the message, and no such folder is created. It
        // checks that the conversion happens when the message is made.
        const std::string shownPath = m_dir.File(c.shown) + "/missing.zif";
        EXPECT_NE(m_prompt.m_messages[0].find(shownPath), std::string::npos) << m_prompt.m_messages[0];
    }
}

TEST(QtPromptFilters, EachPatternListIsShownOnce)
{
    // The input is pairs of description and patterns separated by bars, and the closing bars must
    // not produce an empty filter. The list in the description is replaced by the real patterns,
    // separated by blanks as Qt expects. A description without a list, such as "Datalogs", gets
    // one added.
    EXPECT_EQ(CQtPrompt::ToNameFilters("Orvin ZANT files (*.zif, *.zvf,*.snap)|*.zif;*.zvf;*.snap|All files (*.*)|*.*||"),
              (QStringList{"Orvin ZANT files (*.zif *.zvf *.snap)", "All files (*.*)"}));
    EXPECT_EQ(CQtPrompt::ToNameFilters("Text (*.txt)|*.txt|"), QStringList{"Text (*.txt)"});
    EXPECT_EQ(CQtPrompt::ToNameFilters("Datalogs|*.zlf|"), QStringList{"Datalogs (*.zlf)"});
}

TEST_F(BoardDocumentFiles, FileOpenStartsInTheTestFileFolderElseAtHome)
{
    // The file only serves to get the path of an existing folder.
    const std::string folder = std::filesystem::path(Put("x.zif", "")).parent_path().string();
    m_app.m_strTestfileDir = folder;
    EXPECT_EQ(m_app.OpenStartFolder(), folder + "/");
    // A folder that is gone falls back to the home folder, not to its nearest existing parent.
    // Both results end with a slash.
    m_app.m_strTestfileDir = folder + "/gone/away";
    EXPECT_EQ(m_app.OpenStartFolder(), QDir::homePath().toStdString() + "/");
}

TEST_F(BoardDocumentFiles, AWaveformFileOpensAsOneCurrentTest)
{
    SBoardFixture f = SBoardFixture::Typical();
    m_app.SetPendingAction(PendingNone);
    ASSERT_TRUE(m_doc.OnOpenDocument(Put("trace.zvf", Zvf14_08(f, 2, {3, 4}))));
    ASSERT_EQ(m_doc.GetTestCount(), 1);
    EXPECT_EQ(m_doc.m_nCurrentTest, 0);
    EXPECT_TRUE(m_doc.GetTest(0).m_bSelected);
    EXPECT_TRUE(m_doc.GetTest(0).m_Result.m_bHasResult);
    // The overlays are tied to the test by its id, so the new test must be entered as their owner
    // for the two traces to count as its own.
    EXPECT_EQ(m_doc.m_nOverlayTestId, m_doc.GetTest(0).m_nTestID);
    EXPECT_EQ(m_doc.GetOverlayWaveformCount(), 2);
    EXPECT_TRUE(m_doc.IsZvfFile());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_app.GetPendingAction(), PendingNone) << "neither the notes nor a datalog follow";
    EXPECT_TRUE(m_doc.m_DatalogLines.empty());

    // Written again from the document, the file holds the same.
    std::vector<CWaveform> overlays = m_doc.m_Overlays;
    // Waveform files keep the 14.08 layout although boards are stored as 16.07, and equal bytes
    // show that the test, the notes and both overlays pass through the document unchanged.
    ASSERT_TRUE(m_doc.WriteZvfFile(m_dir.File("again.zvf").c_str(), m_doc.GetCurrentTest(), f.notes, overlays));
    EXPECT_EQ(ReadFile(m_dir.File("again.zvf")), Zvf14_08(f, 2, {3, 4}));
}

TEST_F(BoardDocumentFiles, SavingAfterATestListChangeSettlesTheDatalog)
{
    SBoardFixture f = SBoardFixture::Typical();
    const std::string path = Put("A12.zif", Board16_07(f));
    ASSERT_TRUE(m_doc.OnOpenDocument(path));
    WriteFile(m_dir.File("A12.zlf"), ReadFile(std::string(ZANT_TEST_DATA_DIR) + "/datalog/v17.10.expected.zlf"));
    // The datalog was written after the board was opened, so it has to be read explicitly. The
    // lines are needed to see later whether a save clears them.
    m_doc.LoadDatalogFile();
    ASSERT_FALSE(m_doc.m_DatalogLines.empty());

    // Cancel: nothing is saved.
    m_doc.GetTest(0).m_strDescription = "renamed";
    // The second argument marks the test list as changed. That mark, not the modified flag alone,
    // is what makes the save ask about the datalog.
    m_doc.SetModified(TRUE, TRUE);
    EXPECT_FALSE(m_doc.OnSaveDocument(path));
    // No answer was prepared for the dialog, and this counts as a cancel: the save returns false
    // before the board file is touched.
    EXPECT_EQ(m_dialogs.m_shown, std::vector<std::string>{"CRenameDatalogFileDlg"});
    EXPECT_EQ(ReadFile(path), Board16_07(f));
    EXPECT_FALSE(m_doc.m_DatalogLines.empty());

    // Rename: the datalog moves to the next numbered name and the board is saved.
    m_dialogs.Then(
        [](QDialog& dlg)
        {
            // The cast to a reference throws if some other dialog appears, so a wrong dialog
            // cannot be answered by mistake.
            auto& r = dynamic_cast<CRenameDatalogFileDlg&>(dlg);
            EXPECT_EQ(std::filesystem::path(r.m_strNewName).filename(), "A121.zlf");
            r.m_nChoice = CRenameDatalogFileDlg::choiceRename;
            // Passing false carries the members to the controls. Without it the choice would be
            // set in the member but not in the radio buttons on screen.
            r.DoDataExchange(false);
            return true;
        });
    EXPECT_TRUE(m_doc.OnSaveDocument(path));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("A121.zlf")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("A12.zlf")));
    // The lines belong to the file that was moved away, so the document starts an empty datalog
    // for the changed test list.
    EXPECT_TRUE(m_doc.m_DatalogLines.empty());
    EXPECT_FALSE(m_doc.m_bTestListChanged);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetTitle(), "A12.zif");
    CZant32Doc reread;
    ASSERT_TRUE(reread.OnOpenDocument(path));
    EXPECT_EQ(reread.GetTest(0).m_strDescription, "renamed");
    // The open document must carry the time that was written to disk, or it would differ from its
    // own file after a save.
    EXPECT_EQ(reread.m_Timestamp, m_doc.m_Timestamp);

    // Save As under a new name asks nothing.
    m_dialogs.m_shown.clear();
    WriteFile(m_dir.File("A12.zlf"), "lines\r\n");
    m_doc.SetModified(TRUE, TRUE);
    EXPECT_TRUE(m_doc.OnSaveDocument(m_dir.File("B7.zif")));
    EXPECT_TRUE(m_dialogs.m_shown.empty());
    // The datalog belongs to A12.zif, which stays on disk with its old tests, so saving as B7.zif
    // leaves it alone even though the test list is marked as changed.
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("A12.zlf")));
    EXPECT_EQ(m_doc.GetPathName(), m_dir.File("B7.zif"));
}

TEST_F(BoardDocumentFiles, TheImportQuestionRunsAsAPendingAction)
{
    SBoardFixture f = SBoardFixture::Typical();
    f.tests = {SBoardFixture::TestRecord("inches", 1, 0x01, 0, 1, 4.7)};
    f.notes = "";
    for (const int answer : {IDNO, IDYES})
    {
        // Opening the file again for each answer brings back the length of 4.7 and an unmodified
        // document, so the second pass does not build on the first.
        ASSERT_TRUE(m_doc.OnOpenDocument(Put("old.zif", OldBoard("1.7", f))));
        ASSERT_EQ(m_app.GetPendingAction(), PendingImportInfo);
        m_prompt.m_answers = {answer};
        CFileCommands::PromptImportInformation(m_doc);
        // Yes changes the probe length from 4.7 to 3.4, which is 1.3 less, and No leaves it. The
        // comparison allows for the rounding of that subtraction. Because the tests themselves
        // change, both the modified flag and the test list flag are set.
        EXPECT_DOUBLE_EQ(m_doc.GetTest(0).m_dProbeLength, answer == IDYES ? 3.4 : 4.7);
        EXPECT_EQ(m_doc.IsModified(), answer == IDYES ? TRUE : FALSE);
        EXPECT_EQ(m_doc.m_bTestListChanged, answer == IDYES ? TRUE : FALSE);
    }
}

TEST_F(BoardDocumentFiles, OpenedAndSavedBoardsHeadTheRecentFileList)
{
    const std::string names[] = {"1.zif", "2.zif", "3.zif", "4.zif", "5.zif", "6.zif"};
    for (const std::string& name : names)
        ASSERT_TRUE(m_doc.OnOpenDocument(Put(name, Board16_07(SBoardFixture()))));
    ASSERT_TRUE(m_doc.OnOpenDocument(m_dir.File("3.zif")));
    // The list holds five names. After six opens it is 6, 5, 4, 3, 2, with 1 pushed out. Opening 3
    // again moves it to the front instead of adding it twice, which gives 3, 6, 5, 4, 2.
    EXPECT_EQ(CRecentFileList::Read(),
              (std::vector<std::string>{m_dir.File("3.zif"), m_dir.File("6.zif"), m_dir.File("5.zif"),
                                        m_dir.File("4.zif"), m_dir.File("2.zif")}));
    EXPECT_FALSE(m_doc.OnOpenDocument(m_dir.File("missing.zif")));
    EXPECT_EQ(CRecentFileList::Read().front(), m_dir.File("3.zif")) << "a failed open is not remembered";

    ASSERT_TRUE(m_doc.OnSaveDocument(m_dir.File("saved.zif")));
    // Saving under a new name puts that name at the head, as opening does, and the head is the
    // file that the next start would reopen.
    EXPECT_EQ(CRecentFileList::GetFileToReopen(), m_dir.File("saved.zif"));
    std::filesystem::remove(m_dir.File("saved.zif"));
    EXPECT_EQ(CRecentFileList::GetFileToReopen(), "") << "a deleted file is not reopened";
}

namespace
{
// Holds no application of its own: each test first writes its files, settings and recent list, and
// only then makes the application that is to start with them.
class BoardFilesAtStartup : public CAppTest
{
};
} // namespace

TEST_F(BoardFilesAtStartup, TheNamedFileElseTheMostRecentOneOpens)
{
    CTempDir dir;
    WriteFile(dir.File("named.zif"), Board16_07(SBoardFixture::Typical()));
    WriteFile(dir.File("recent.zif"), Board16_07(SBoardFixture()));
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n\"DemonstrationMode\"=dword:00000001\r\n");
    // With this entry in the list, the first start has two candidates, so it shows that the file
    // on the command line wins over the recent one.
    CRecentFileList::Add(dir.File("recent.zif"));
    {
        // The block ends the first application before the second is made, as two runs of the
        // program one after the other would.
        CZant32App app;
        app.m_bShowSplash = false;
        ASSERT_TRUE(app.InitInstance({"Zant32", QString::fromStdString(dir.File("named.zif"))}));
        EXPECT_EQ(app.GetDocument()->GetPathName(), dir.File("named.zif"));
        EXPECT_EQ(app.GetDocument()->GetTestCount(), 2);
        EXPECT_EQ(app.GetMainFrame()->windowTitle(), "named.zif - Orvin VIDOZ9i");
    }
    {
        CZant32App app;
        app.m_bShowSplash = false;
        ASSERT_TRUE(app.InitInstance({"Zant32"}));
        EXPECT_EQ(app.GetDocument()->GetPathName(), dir.File("named.zif")) << "the named file became the most recent";
    }
}

TEST_F(BoardFilesAtStartup, BatchConversionLeavesANewBoardAndNothingPending)
{
    CTempDir dir;
    WriteFile(dir.File("open.zif"), Board16_07(SBoardFixture::Typical()));
    WriteFile(dir.File("old.zif"), OldBoard("1.4", SBoardFixture::Typical()));
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n\"DemonstrationMode\"=dword:00000001\r\n");
    CZant32App app;
    app.m_bShowSplash = false;
    ASSERT_TRUE(app.InitInstance({"Zant32", QString::fromStdString(dir.File("open.zif"))}));
    CZant32Doc& doc = *app.GetDocument();
    // The open board is given unsaved changes on purpose. The conversion replaces it without
    // asking, and the message count below would show a question.
    doc.SetModified(TRUE, TRUE);
    m_prompt.m_messages.clear();
    // Answers the choice of the folder in advance. The folder also contains the board that is open
    // at that moment.
    m_prompt.m_files = {dir.Path() + "/"};
    doc.BatchConvertLegacyFiles(TRUE, TRUE);
    EXPECT_EQ(doc.GetTestCount(), 0);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(app.GetPendingAction(), PendingNone);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u) << "no question about the open board, only the report";
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // report begins. The count of 2 includes open.zif, which already has the current layout.
    EXPECT_EQ(m_prompt.m_messages[0].rfind("2 files converted from legacy format", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir.File("Converted/old.zif")));
    // Results go into the Converted subfolder, so even the file that was open with changes keeps
    // its bytes.
    EXPECT_EQ(ReadFile(dir.File("open.zif")), Board16_07(SBoardFixture::Typical())) << "sources are never written";
}
