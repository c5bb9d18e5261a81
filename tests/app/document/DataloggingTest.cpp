// Datalogging at the end of a board: the board information asked or not, the records in
// the datalog file, the waveform files and snapshot saved under safe names, the cleared
// board and the datalog hint; the lines of the current board; reading, deleting boards and
// replacing a logged line.
#include "testloop/TestLoopFixture.h"

#include "app/AppSettings.h"
#include "app/commands/DatalogCommands.h"
#include "app/dialogs/DatalogInfoDlg.h"
#include "app/dialogs/DatalogLineEditDlg.h"
#include "app/printing/AppPrinter.h"
#include "app/settings/PasswordStore.h"
#include "app/document/BoardArchive.h"
#include "app/document/DatalogInfo.h"
#include "app/document/WaveformFile.h"
#include "foundation/StringTable.h"

#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>

using namespace zant::test;

namespace
{

// Runs whole boards through the test loop with scripted dialogs and prompts, then checks what
// reached the disk, the document's line lists and the recorded hints. The tests measure through
// the frame, end the board with Test(), AdvanceToNextTest or UpdateDatalog, and read the datalog
// file again for each check, so that file and memory are compared separately.
class DataloggingTest : public TestLoopFixture
{
protected:
    // The texts set here come back in the records: the station in field 1, the customer in field
    // 30. Autolog is on for every test that does not turn it off itself.
    DataloggingTest()
    {
        Doc().m_strPartNumber = "PN-1";
        Doc().m_strCustomer = "Customer";
        Doc().m_bAutolog = TRUE;
        m_app.m_strStationID = "STATION 7";
        m_app.m_strDateFormat = "%d/%m/%y";
    }

    // The information dialog's answer: the proposal kept, then the serial number, the
    // autosaves and the target folder entered, and OK.
    void AnswerInformation(const std::string& serial, const std::string& target)
    {
        // Only queues the answer; the lambda runs when the dialog opens, long after this method
        // has returned. That is why the serial number and the folder are captured by value.
        m_dialogs.Then(
            [this, serial, target](QDialog& d)
            {
                auto& dlg = static_cast<CDatalogInfoDlg&>(d);
                // Copied before any control is touched, so m_asked holds the proposal as the
                // dialog received it and not the answer.
                m_asked.push_back(*dlg.m_pInfo);
                static_cast<QLineEdit*>(dlg.Control(CDatalogInfoDlg::IDC_SERIAL))
                    ->setText(QString::fromStdString(serial));
                static_cast<QCheckBox*>(dlg.Control(CDatalogInfoDlg::IDC_SAVEWAVEFORMS))->setChecked(true);
                static_cast<QCheckBox*>(dlg.Control(CDatalogInfoDlg::IDC_SAVESNAPSHOT))->setChecked(true);
                // The folder is set in the dialog's member directly, so no folder chooser has to
                // be scripted.
                dlg.m_TargetFolder = CFilePath(target);
                return true;
            });
    }

    // Measures the tests at the indexes, without advancing.
    void Measure(std::initializer_list<int> indexes)
    {
        // SelectTest comes first because ExecuteTest takes no index and works on the current test.
        // A failed ASSERT leaves only this helper; the calling test runs on.
        for (int i : indexes)
        {
            Doc().SelectTest(i);
            ASSERT_TRUE(Frame().ExecuteTest());
        }
    }

    // The record lines of the board's datalog file (after its two header lines).
    std::vector<std::string> Records()
    {
        // The file is read anew on each call, so a vector taken earlier stays as a picture of the
        // state before a change.
        std::vector<std::string> lines = ReadLines(Doc().GetDatalogFilePath(TRUE));
        // Without this check begin() + 2 would lie beyond the end for a datalog that has no header
        // lines yet.
        if (lines.size() < 2)
            return {};
        return std::vector<std::string>(lines.begin() + 2, lines.end());
    }

    // Counts fields from behind the board ID: in "1 |STATION 7|..." field 1 is "STATION 7". The
    // numbers are therefore the same as those used with GetField on the lines in memory.
    static std::string Field(const std::string& record, int n)
    {
        // The record as the file holds it: the board ID first.
        return CDatalogLine(record.substr(record.find('|') + 1).c_str()).GetField(n);
    }

    std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // A directory iterator gives the entries in no fixed order; sorting makes the list
        // comparable with a literal one.
        std::sort(names.begin(), names.end());
        return names;
    }

    // One entry for each information dialog answered through AnswerInformation, in the order
    // shown.
    std::vector<CDatalogInfo> m_asked;
};

} // namespace

// Follows one board from the last measurement to the cleared document. The steps depend on each
// other: the files and records need the waveforms, so the clearing has to come after them and the
// hint last.
TEST_F(DataloggingTest, TheEndOfABoardWithAutologAsksAppendsSavesAndClears)
{
    std::vector<CTestSetup> tests;
    // The names are chosen for their file names. The second "Line A" would overwrite the first
    // file and gets a 1 appended, "Line A1"; in "Pair/../C" both slashes and the pair of dots
    // become one underscore each, "Pair___C".
    for (const char* name : {"Line A", "Line A", "Pair/../C"})
    {
        tests.push_back(CouponTest(name));
        // With this set on each test, the single Test() call below measures all three and reaches
        // the end of the board.
        tests.back().m_bAutorunNextTest = TRUE;
    }
    AddTests(tests);
    Doc().m_strLastSerialNumber = "AB0099";
    Doc().m_strLastOperator = "Ann";
    const std::string target = m_dir.File("saved") + "/";
    std::filesystem::create_directory(target);
    // Has to be queued before Test(), since the dialog opens inside that call. In file names
    // "../SN:1" becomes "__SN_1": the two dots, the slash and the colon give one underscore each.
    AnswerInformation("../SN:1", target);
    Test();

    // The information was proposed from the remembered values, with the board's counts.
    ASSERT_EQ(m_asked.size(), 1u);
    // The remembered AB0099 counted up by one, with the width of the number kept.
    EXPECT_EQ(m_asked[0].m_strSerialNumber, "AB0100");
    EXPECT_EQ(m_asked[0].m_strOperator, "Ann");
    EXPECT_EQ(m_asked[0].m_strStation, "STATION 7");
    EXPECT_EQ(m_asked[0].m_strPartNumber, "PN-1");
    EXPECT_EQ(m_asked[0].m_nPassCount, 3);
    EXPECT_EQ(m_asked[0].m_nFailCount, 0);
    // What is remembered is the serial number as entered, neither the proposal nor the form made
    // safe for file names.
    EXPECT_EQ(Doc().m_strLastSerialNumber, "../SN:1");

    // One record per test with board ID 1.
    const std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 3u);
    for (const std::string& r : records)
    {
        // The file writes the board ID with a blank before the separator, so the text up to the
        // first '|' is "1 " and not "1".
        EXPECT_EQ(r.substr(0, r.find('|')), "1 ");
        EXPECT_EQ(Field(r, 1), "STATION 7");
        EXPECT_EQ(Field(r, 16), "1");
        // The record keeps the serial number unchanged; only file names get the replaced
        // characters.
        EXPECT_EQ(Field(r, 24), "../SN:1");
        EXPECT_EQ(Field(r, 30), "Customer");
    }
    ASSERT_EQ(Doc().m_DatalogLines.size(), 3u);
    EXPECT_EQ(Doc().m_DatalogLines[2].m_nBoardID, 1);

    // Waveform files and the snapshot under names that stay in the target folder.
    EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"__SN_1 Line A.zvf", "__SN_1 Line A1.zvf",
                                                         "__SN_1 Pair___C.zvf", "__SN_1.snap"}));
    CBoardArchive::COpenResult snap = CBoardArchive::Open(target + "__SN_1.snap");
    ASSERT_EQ(snap.m_nStatus, CBoardArchive::openLoaded);
    ASSERT_EQ(snap.m_content.m_Tests.size(), 3u);
    // A valid waveform in the snapshot shows that it was written before the board was cleared.
    EXPECT_TRUE(snap.m_content.m_Tests[2]->m_wfMeasured.m_bValid);
    CBoardArchive::COpenResult zvf = CBoardArchive::Open(target + "__SN_1 Line A.zvf");
    ASSERT_EQ(zvf.m_nStatus, CBoardArchive::openLoaded);
    // The notes inside the waveform file also carry the serial number as entered, with CR LF line
    // ends.
    EXPECT_NE(zvf.m_content.m_strNotes.find("Board Sn ../SN:1\r\n\r\nTest Description - Line A\r\n"),
              std::string::npos);

    // The board is cleared and the datalog pane told which lines came.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Doc().GetTest(i).m_wfMeasured.m_bValid);
    EXPECT_TRUE(Doc().m_BoardLines.empty());
    EXPECT_EQ(Doc().m_nCurrentTest, 0);
    ASSERT_FALSE(m_recorder.m_hints.empty());
    // Only the last hint is looked at: the datalog hint must follow whatever hints the measuring
    // and clearing sent.
    const CHintRecorder::SHint& last = m_recorder.m_hints.back();
    EXPECT_EQ(last.nHint, HintDatalog);
    ASSERT_TRUE(last.bDatalogHint);
    EXPECT_EQ(last.datalog.m_nKind, CDatalogUpdateHint::DatalogLinesAppended);
    // The list in memory was empty before this board, so the three new lines start at index 0.
    EXPECT_EQ(last.datalog.m_nFirst, 0);
    EXPECT_EQ(last.datalog.m_nCount, 3);

    // A second request finds nothing to log, which is no failure.
    EXPECT_TRUE(Doc().UpdateDatalog(FALSE, nullptr, nullptr, nullptr, nullptr));
    // The count on disk is checked as well, because the call returns TRUE both when it logs and
    // when there is nothing to log.
    EXPECT_EQ(Records().size(), 3u);
}

// Ticks printing without the two autosaves. The pages must be drawn while the waveforms still
// exist, so printing has to happen before the clearing at the end of the board.
TEST_F(DataloggingTest, ATickedPrintChoicePrintsAPagePerTestAsTheBoardIsLogged)
{
    std::vector<CTestSetup> tests;
    for (const char* name : {"P1", "P2", "P3"})
    {
        tests.push_back(CouponTest(name));
        tests.back().m_bAutorunNextTest = TRUE;
    }
    AddTests(tests);
    const std::string pdf = m_dir.File("all.pdf");
    // Sends the printer's output to a file, which the test can then read; it has to be set before
    // Test() starts the printing.
    m_app.GetPrinter().SetPdfFile(pdf);
    const std::string target = m_dir.File("printed") + "/";
    std::filesystem::create_directory(target);
    m_dialogs.Then(
        [target](QDialog& d)
        {
            auto& dlg = static_cast<CDatalogInfoDlg&>(d);
            static_cast<QLineEdit*>(dlg.Control(CDatalogInfoDlg::IDC_SERIAL))->setText("SN-P");
            static_cast<QCheckBox*>(dlg.Control(CDatalogInfoDlg::IDC_PRINTWAVEFORMS))->setChecked(true);
            dlg.m_TargetFolder = CFilePath(target);
            return true;
        });
    Test();

    ASSERT_EQ(Records().size(), 3u);
    // The waveform pane printed one page per test before the board was cleared.
    const std::string printed = ReadFile(pdf);
    // An ASSERT, since counting pages in something that is no PDF would say nothing.
    ASSERT_EQ(printed.substr(0, 4), "%PDF");
    int pages = 0;
    // Each page object contains "/Type /Page", but so does the page tree node "/Type /Pages".
    // Comparing 12 characters, one more than the search text, tells them apart and leaves the tree
    // node out of the count.
    for (std::size_t at = printed.find("/Type /Page"); at != std::string::npos; at = printed.find("/Type /Page", at + 1))
        pages += printed.compare(at, 12, "/Type /Pages") != 0 ? 1 : 0;
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(DataloggingTest, UnattendedAutologAsksNothingAndDatesTheRecords)
{
    AddTests({CouponTest("A"), CouponTest("B")});
    // Unattended, no one could answer a dialog, so the board must be logged without one and with
    // the operator's texts left blank.
    Doc().m_bUnattended = TRUE;
    Doc().m_strLastSerialNumber = "SN5";
    Measure({0, 1});
    // Measure leaves the last test selected, so advancing from there is the end of the board and
    // triggers the logging.
    EXPECT_TRUE(Doc().AdvanceToNextTest(0));
    EXPECT_TRUE(m_dialogs.m_shown.empty());
    const std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 2u);
    // The remembered SN5 is not used for a board nobody identified: the field stays empty, and the
    // remembered number is not counted up either.
    EXPECT_EQ(Field(records[0], 24), "");
    EXPECT_EQ(Field(records[0], 23), "");
    EXPECT_EQ(Field(records[0], 26), "");
    // The clock decides the digits, so only the lengths are checked: "%d/%m/%y" gives two digits
    // three times and two slashes, 8 characters.
    EXPECT_EQ(Field(records[0], 28).size(), 8u); // dd/mm/yy
    EXPECT_EQ(Field(records[0], 29).size(), 5u); // HH:MM
    EXPECT_EQ(Doc().m_strLastSerialNumber, "SN5");
}

TEST_F(DataloggingTest, UntestedTestsGetARecordToo)
{
    AddTests({CouponTest("1"), CouponTest("2"), CouponTest("3"), CouponTest("4"), CouponTest("5")});
    Measure({1, 3});
    // While the board is being measured its lines cover only tests with a result, in test order.
    // The other three tests appear first when the board is logged.
    ASSERT_EQ(Doc().m_BoardLines.size(), 2u);
    EXPECT_EQ(Doc().m_BoardLines[0].GetField(2), "2");
    EXPECT_EQ(Doc().m_BoardLines[1].GetField(2), "4");
    // The remote "log now": a serial number, the other texts left as they are.
    Doc().UpdateDatalog(FALSE, "SN-R", nullptr, nullptr, nullptr);
    const std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 5u);
    // Field 16 is "0" for the tests at indexes 0, 2 and 4, which were never measured, and "1" for
    // those at 1 and 3.
    const char* results[] = {"0", "1", "0", "1", "0"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Field(records[static_cast<std::size_t>(i)], 16), results[i]) << i;
        EXPECT_EQ(Field(records[static_cast<std::size_t>(i)], 24), "SN-R");
        // A null argument leaves its text out; here that gives an empty field beside the serial
        // number that was passed.
        EXPECT_EQ(Field(records[static_cast<std::size_t>(i)], 27), "");
    }
    // Numeric fields of an unmeasured test are written as a formatted zero and not left empty.
    EXPECT_EQ(Field(records[0], 17), "0.00");
}

// Three ways a board can be refused, one after the other on the same measured board. Each must
// return FALSE and leave waveforms, file and remembered values alone, otherwise the measurements
// could not be logged later.
TEST_F(DataloggingTest, NothingIsLoggedWhenTheBoardCannotBe)
{
    AddTests({CouponTest("A")});
    Measure({0});

    // The information dialog cancelled: the board stays.
    EXPECT_FALSE(Doc().UpdateDatalog(TRUE, nullptr, nullptr, nullptr, nullptr));
    // No answer was queued for this dialog, and an unscripted dialog counts as cancelled.
    EXPECT_EQ(m_dialogs.m_shown, std::vector<std::string>{"CDatalogInfoDlg"});
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(Doc().GetTest(0).m_wfMeasured.m_bValid);
    // The serial number is remembered only once the board is logged, so cancelling does not use up
    // a number.
    EXPECT_EQ(Doc().m_strLastSerialNumber, "");

    // A changed test list not yet saved: message 192.
    Doc().SetModified(TRUE, TRUE);
    // The information dialog is not requested here, so the refusal comes from the changed test
    // list alone.
    EXPECT_FALSE(Doc().UpdateDatalog(FALSE, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(m_prompt.m_messages, std::vector<std::string>{LoadStr(192)});
    EXPECT_TRUE(Records().empty());
    // Cleared by hand so that the next refusal can only come from the file.
    Doc().m_bTestListChanged = FALSE;

    // A datalog that cannot be opened (a folder of its name): its message, the board stays.
    std::filesystem::create_directory(Doc().GetDatalogFilePath(TRUE));
    EXPECT_FALSE(Doc().UpdateDatalog(FALSE, nullptr, nullptr, nullptr, nullptr));
    // The prompt collects messages over the whole test: number 192 from above plus the one about
    // opening the file.
    EXPECT_EQ(m_prompt.m_messages.size(), 2u);
    EXPECT_TRUE(Doc().GetTest(0).m_wfMeasured.m_bValid);
    // The lines may enter the list in memory only after the file has taken them; otherwise the
    // pane would show a board that is not on disk.
    EXPECT_TRUE(Doc().m_DatalogLines.empty());
}

// With autolog off the end of the board only clears, and the user may refuse that. The test goes
// through No, then Yes, then an ordinary step within the board.
TEST_F(DataloggingTest, WithoutAutologTheEndOfTheBoardClearsItAfterTheQuestion)
{
    Doc().m_bAutolog = FALSE;
    m_app.m_bConfirmWaveformClear = TRUE;
    AddTests({CouponTest("A"), CouponTest("B")});
    Measure({0});
    // The last test has to be current, or AdvanceToNextTest would merely select the next one.
    Doc().SelectTest(1);
    m_prompt.m_answers = {IDNO};
    // TRUE reports that the end of the board was reached, whatever the answer to the question;
    // within the board the result is FALSE.
    EXPECT_TRUE(Doc().AdvanceToNextTest(0));
    EXPECT_EQ(m_prompt.m_messages, std::vector<std::string>{LoadStr(278)});
    // MB_DEFBUTTON2 makes No the default, so a stray Enter does not throw the measurements away.
    EXPECT_EQ(m_prompt.m_types[0], static_cast<unsigned>(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
    EXPECT_TRUE(Doc().GetTest(0).m_wfMeasured.m_bValid);
    // Refusing the clearing still moves the selection back to the first test, which is why the
    // last one is selected again below.
    EXPECT_EQ(Doc().m_nCurrentTest, 0);

    Doc().SelectTest(1);
    m_prompt.m_answers = {IDYES};
    EXPECT_TRUE(Doc().AdvanceToNextTest(0));
    EXPECT_FALSE(Doc().GetTest(0).m_wfMeasured.m_bValid);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(m_recorder.m_nLastHint, HintDatalog);

    // Within the board the next test is selected.
    EXPECT_FALSE(Doc().AdvanceToNextTest(0));
    // The clearing left test 0 selected, so one step leads to test 1.
    EXPECT_EQ(Doc().m_nCurrentTest, 1);
}

TEST_F(DataloggingTest, FileNamePartsStayInTheirFolder)
{
    // Characters not allowed in file names become one underscore each, and so do control
    // characters: CR LF gives two. A run of dots becomes a single underscore, while a single dot
    // stays, so "v1.2" is unchanged but "x...y" becomes "x_y".
    const struct
    {
        const char* text;
        const char* safe;
    } cases[] = {
        {"AB0100", "AB0100"},
        {"../../etc/passwd", "____etc_passwd"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"v1.2", "v1.2"},
        {"x...y", "x_y"},
        {"tab\there\r\n", "tab_here__"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CZant32Doc::MakeSafeFileNamePart(c.text), c.safe) << c.text;

    // The last run of digits is counted up and text behind it is kept: "7-009x" gives "7-010x".
    // Leading zeros hold the width, 99 grows to 100, and a text without digits gets a 1 appended.
    const struct
    {
        const char* last;
        const char* next;
    } serials[] = {{"AB0099", "AB0100"}, {"AB99", "AB100"}, {"", "1"}, {"SN", "SN1"}, {"7-009x", "7-010x"}};
    for (const auto& s : serials)
        EXPECT_EQ(CZant32Doc::NextSerialNumber(s.last), s.next) << s.last;
}

TEST_F(DataloggingTest, DeletingBoardsAndReplacingALine)
{
    AddTests({CouponTest("A"), CouponTest("B"), CouponTest("C")});
    for (const char* serial : {"S1", "S2", "S3"})
    {
        // Measured again for each serial number, because logging clears the board and the next
        // call would find nothing to log.
        Measure({0, 1, 2});
        Doc().UpdateDatalog(FALSE, serial, nullptr, nullptr, nullptr);
    }
    ASSERT_EQ(Records().size(), 9u);

    // Read back from the file, the IDs as written.
    Doc().LoadDatalogFile();
    ASSERT_EQ(Doc().m_DatalogLines.size(), 9u);
    // Three lines per board: indexes 0 to 2 belong to board 1, 3 to 5 to board 2 and 6 to 8 to
    // board 3.
    EXPECT_EQ(Doc().m_DatalogLines[4].m_nBoardID, 2);

    // The third line of board 2 edited by the administrator: only that line changes in the
    // file. Without the administrator level nothing is edited.
    const std::vector<std::string> before = Records();
    m_app.m_nAccessLevel = AccessNone;
    // With an administrator password stored, the edit has to ask for it; the prompt has no
    // scripted answer and so fails.
    CAppSettings::SetString(CPasswordStore::kAdminValue, "a stored hash");
    CDatalogCommands::EditDatalogLine(Doc(), 5); // the password prompt is cancelled
    EXPECT_EQ(std::count(m_dialogs.m_shown.begin(), m_dialogs.m_shown.end(), "CDatalogLineEditDlg"), 0);
    // The password prompt was recorded too; without clearing the list the exact comparison below
    // would not hold.
    m_dialogs.m_shown.clear();
    m_app.m_nAccessLevel = AccessAdministrator;
    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& dlg = static_cast<CDatalogLineEditDlg&>(d);
            EXPECT_EQ(dlg.m_Fields.size(), 1u); // "Result" until the datalog pane names its columns
            dlg.m_Line.SetField(26, "Edited");
            return true;
        });
    CDatalogCommands::EditDatalogLine(Doc(), 5);
    EXPECT_EQ(m_dialogs.m_shown, std::vector<std::string>{"CDatalogLineEditDlg"});
    const std::vector<std::string> after = Records();
    ASSERT_EQ(after.size(), 9u);
    // The left side tells whether the line is unchanged and must be true for every index but 5, so
    // this also catches a neighbouring line being overwritten.
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(after[i] == before[i], i != 5) << i;
    EXPECT_EQ(Field(after[5], 26), "Edited");
    EXPECT_EQ(Doc().m_DatalogLines[5].GetField(26), "Edited");
    // The edit replaces the text of the line; its board ID has to survive, since deleting works by
    // that ID.
    EXPECT_EQ(Doc().m_DatalogLines[5].m_nBoardID, 2);
    ASSERT_TRUE(m_recorder.m_hints.back().bDatalogHint);
    EXPECT_EQ(m_recorder.m_hints.back().datalog.m_nKind, CDatalogUpdateHint::DatalogLineEdited);
    EXPECT_EQ(m_recorder.m_hints.back().datalog.m_nFirst, 5);

    // Lines of boards 1 and 3 selected: every line of both goes, from file and memory.
    Doc().m_DatalogLines[1].m_bSelected = TRUE;
    // Index 6 and index 8 both lie in board 3, so this also covers a board selected twice, while
    // board 1 has just one selected line.
    Doc().m_DatalogLines[6].m_bSelected = TRUE;
    Doc().m_DatalogLines[8].m_bSelected = TRUE;
    Doc().DeleteSelectedDatalogEntries();
    const std::vector<std::string> left = Records();
    ASSERT_EQ(left.size(), 3u);
    for (const std::string& r : left)
        EXPECT_EQ(Field(r, 24), "S2");
    ASSERT_EQ(Doc().m_DatalogLines.size(), 3u);
    // The remaining board keeps its ID 2; deleting does not renumber.
    EXPECT_EQ(Doc().m_DatalogLines[0].m_nBoardID, 2);
    EXPECT_EQ(m_recorder.m_nLastHint, HintDatalog);
}

TEST_F(DataloggingTest, ReadingAMissingDatalogCreatesNothing)
{
    // Four blank lines are put in first, so an empty list afterwards shows that loading drops old
    // lines even when there is no file.
    Doc().m_DatalogLines.resize(4);
    Doc().LoadDatalogFile();
    EXPECT_TRUE(Doc().m_DatalogLines.empty());
    // Opening for reading must not leave an empty datalog behind.
    EXPECT_FALSE(CFilePath::Exists(Doc().GetDatalogFilePath(TRUE)));
}

// After each measurement the document updates its board lines step by step. This test compares
// that with lines built from nothing, including lines of other tests in the same group, whose
// spread changes although they were not measured.
TEST_F(DataloggingTest, TheLinesOfTheBoardFollowEachTestAsAFullRebuildWould)
{
    // Flat single traces of known levels, replayed in demonstration mode.
    const std::string f50 = WriteFlatWaveformFile("50.zvf", 50.0), f52 = WriteFlatWaveformFile("52.zvf", 52.0),
                      f48 = WriteFlatWaveformFile("48.zvf", 48.0);
    m_app.m_bDemonstrationMode = TRUE;
    std::vector<CZSpread> groups(CZant32Doc::kGroupCount);
    groups[0].m_dSpreadLimit = 3.0;
    Doc().m_Groups = groups;
    std::vector<CTestSetup> tests;
    for (int i = 0; i < 4; ++i)
    {
        tests.push_back(CouponTest("T" + std::to_string(i)));
        // T0, T1 and T2 share group 0; T3 belongs to no group and must not influence their spread.
        tests.back().m_nGroupSpreadIndex = i < 3 ? 0 : -1;
    }
    AddTests(tests);
    auto texts = [](const std::vector<CDatalogLine>& lines)
    {
        std::vector<std::string> out;
        for (const CDatalogLine& l : lines)
            out.push_back(l.m_strText);
        return out;
    };
    // The order is deliberately not the test order, so new lines have to be inserted before
    // existing ones. T0 is measured twice, which must replace its line and not add another.
    const struct
    {
        int test;
        std::string file;
        int method;
    } steps[] = {{2, f50, MethodAbsolute},
                 {0, f52, MethodAbsolute},
                 {3, f48, MethodAbsolute},
                 {1, f48, MethodAbsolute},
                 {0, f50, MethodAbsolute},
                 // An envelope test without a reference gets no result: its line goes.
                 {2, f50, MethodEnvelope}};
    for (const auto& s : steps)
    {
        Doc().SelectTest(s.test);
        Doc().GetTest(s.test).m_nTestMethod = s.method;
        // In demonstration mode the measurement comes from the file picked here, which makes its
        // level known in advance.
        m_prompt.m_files = {s.file};
        m_prompt.m_answers = {IDNO};
        ASSERT_TRUE(Frame().ExecuteTest());
        // Has to be copied before the rebuild, which overwrites m_BoardLines.
        const std::vector<std::string> incremental = texts(Doc().m_BoardLines);
        Doc().RebuildBoardDatalogLines();
        EXPECT_EQ(incremental, texts(Doc().m_BoardLines)) << s.test;
        if (s.test == 1)
        {
            // At this step the group holds 50, 52 and 48 ohms, a spread of 4 against a limit of 3.
            // T2 was measured first and passed alone, so its status must have been changed by a
            // later measurement.
            EXPECT_EQ(Doc().GetTest(2).m_Result.m_nSpreadStatus, StatusFail); // 48 .. 52 against 3 ohms
        }
    }
    // All four tests had a line; T2 lost its line in the last step.
    EXPECT_EQ(Doc().m_BoardLines.size(), 3u);
    // The group is left with 50 and 48 ohms against its 3 ohms.
    EXPECT_DOUBLE_EQ(Doc().GetTest(1).m_Result.m_dSpread, 2.0);
    EXPECT_EQ(Doc().GetTest(1).m_Result.m_nSpreadStatus, StatusPass);
}

TEST_F(DataloggingTest, ALineIndexGoneStaleBehindTheDocumentIsMadeAgain)
{
    // Changes made to the tests without the document's knowledge, as commands make them
    // before they rebuild the lines; a measurement right after must still give the lines and
    // the group spread a full rebuild gives.
    std::vector<CZSpread> groups(CZant32Doc::kGroupCount);
    groups[0].m_dSpreadLimit = 3.0;
    struct Case
    {
        const char* change;
        // Changes the tests directly, so the document gets no chance to adjust what it remembers
        // about its lines.
        std::function<void(CZant32Doc&)> apply;
        int measured; // after the change
    };
    // Puts the test into m_Tests itself instead of calling AddTest. Every later test moves up by
    // one index, so remembered positions no longer match.
    auto inserted = [](CZant32Doc& doc)
    {
        auto t = std::make_unique<CTestSetup>(CouponTest("new"));
        t->m_nGroupSpreadIndex = 0;
        doc.m_Tests.insert(doc.m_Tests.begin(), std::move(t));
    };
    const Case cases[] = {
        {"a test inserted in front, a later one measured", inserted, 3},
        {"a test inserted in front and measured", inserted, 0},
        {"a measured test appended",
         [](CZant32Doc& doc)
         {
             // The copy brings its result and its group along, so the appended test counts in the
             // group's spread without having been measured; the mean raised by 1.0 makes that
             // visible.
             CTestSetup t = doc.GetTest(1);
             t.m_Result.m_dMean += 1.0;
             doc.AddTest(t);
         },
         0},
        {"two tests swapped", [](CZant32Doc& doc) { std::swap(doc.m_Tests[0], doc.m_Tests[2]); }, 1},
        {"a test joining the group", [](CZant32Doc& doc) { doc.GetTest(3).m_nGroupSpreadIndex = 0; }, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        Doc().m_Tests.clear();
        Doc().m_Groups = groups;
        std::vector<CTestSetup> tests;
        for (int i = 0; i < 4; ++i)
        {
            tests.push_back(CouponTest("T" + std::to_string(i)));
            tests.back().m_nChannelSetup = 1 << i;
            tests.back().m_nGroupSpreadIndex = i < 3 ? 0 : -1;
        }
        AddTests(tests);
        // Removes the lines of the previous case, whose tests were cleared behind the document's
        // back.
        Doc().RebuildBoardDatalogLines();
        Measure({0, 1, 2, 3});
        c.apply(Doc());
        // The only call between the change and the comparison: this one measurement has to notice
        // the change and put all lines right.
        Measure({c.measured});

        std::vector<std::string> incremental;
        for (const CDatalogLine& l : Doc().m_BoardLines)
            incremental.push_back(l.m_strText);
        std::vector<double> spreads;
        // -1.0 stands for a test without a result, a value no spread can have.
        for (const auto& t : Doc().m_Tests)
            spreads.push_back(t->m_Result.m_bHasResult ? t->m_Result.m_dSpread : -1.0);
        // The reference is made only now, after lines and spreads have been copied, because both
        // calls overwrite them.
        Doc().UpdateAllGroupSpreads();
        Doc().RebuildBoardDatalogLines();
        std::vector<std::string> full;
        for (const CDatalogLine& l : Doc().m_BoardLines)
            full.push_back(l.m_strText);
        EXPECT_EQ(incremental, full);
        // Spreads are compared only for measured tests of group 0; the others have no group value
        // to agree on.
        for (int i = 0; i < Doc().GetTestCount(); ++i)
            if (Doc().GetTest(i).m_Result.m_bHasResult && Doc().GetTest(i).m_nGroupSpreadIndex == 0)
                EXPECT_DOUBLE_EQ(spreads[static_cast<std::size_t>(i)], Doc().GetTest(i).m_Result.m_dSpread) << i;
    }
}
