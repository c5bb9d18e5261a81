// The datalog file: its two header lines, the record of a test, appending, reading, deleting
// boards and replacing a line, damaged, newer and locked files.
#include "app/document/DatalogFile.h"
#include "app/document/DatalogInfo.h"
#include "app/document/DatalogLine.h"
#include "foundation/FileException.h"
#include "foundation/FilePath.h"
#include "model/TestSetup.h"
#include "model/ZSpread.h"
#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>

using zant::test::CScriptedPrompt;
using zant::test::CTempDir;
using zant::test::ReadFile;
using zant::test::WriteFile;

namespace
{

// These 69 captions stand for the board ID ("Index") and the 68 fields of a record, so field n of
// a CDatalogLine sits under caption n + 1: field 8 is "Res. Comp.", field 68 is "SPC2". The text
// is compared character for character with what a new datalog holds.
const char* const kColumnLine =
    "Index|Station|Description|Nominal Ohms|Layer|Tol +|Tol -|Vp|Res. Comp.|Method|Structure|"
    "Horizontal|Range|Probe Length|Test From|Test To|Result|Average|SD|Max Ohms|Min Ohms|Odd Mode|"
    "Even Mode|Barcode|Board Serial|Date Code|Operator|Job Number|Date(d/m/y)|Time|Customer|"
    "Board Type|Part Number|Fixture|User Field 2(unused)|User Field 3(unused)|User Field 4(unused)|"
    "Revision Number|Instrument Serial|Channel|Group|Spread Z|[ Zs]|Unbalance Limit|Unbalance|"
    "Comp Start|XTalk|Valid Cal|Instrument|Crosstalk Limit|Crosstalk Test|LPE2En|"
    "LPE Regression Start|LPE Regression End|LPE2ZNom.|LPE1At|LPE2At|LPEZ1|LPEZ2|Loss Mthd.|"
    "Struct#|Int.Tol.En|Int.Tol.Pass|Int.Tol.Fail|Common|Max-Min Tol|Max-Min|SPC1|SPC2|";

// Builds the header line without its line end. The used part is 31 characters for a one-digit ID
// and blanks fill it to 250, so a longer ID leaves the length, and the place of everything behind
// the header, as it was.
std::string Header(int nextId)
{
    std::string h = "Version | 21.11 | Next ID | " + std::to_string(nextId) + " |";
    return h + std::string(250 - h.size(), ' ');
}

// These values must agree with kColumnLine: the first user field shows there as "Fixture" and the
// date format as "Date(d/m/y)", while the three user fields left empty show as "(unused)".
ColumnCaptions Captions()
{
    ColumnCaptions c;
    c.m_strUserField[0] = "Fixture";
    c.m_strDateFormat = "%d/%m/%y";
    return c;
}

// A record text of 68 fields whose field 1 tells the line apart.
std::string Record(const std::string& tag)
{
    std::string text = tag + "|";
    // The tag is field 1, so the loop starts at 2 and adds 67 more. The board ID and the line end
    // are not part of a record text; MakeLog puts them around it.
    for (int i = 2; i <= 68; ++i)
        text += "x|";
    return text;
}

// Writes a datalog of the given boards (lines per board) as the program leaves it.
std::string MakeLog(const std::vector<std::pair<int, int>>& boards, int nextId)
{
    std::string text = Header(nextId) + "\r\n" + kColumnLine + "\r\n";
    for (const auto& [id, count] : boards)
    {
        // Lines are tagged by board and by place from 1, so the second line of board 3 starts "3
        // |b3l2|". A test can then name a single record in the expected text.
        for (int n = 1; n <= count; ++n)
            text += std::to_string(id) + " |" + Record("b" + std::to_string(id) + "l" + std::to_string(n)) + "\r\n";
    }
    return text;
}

bool Open(CDatalogFile& file, const std::string& path)
{
    // The captions have to be set before the open, because a datalog that does not exist yet gets
    // its column line written during OpenDatalog.
    file.m_Captions = Captions();
    return file.OpenDatalog(path.c_str()) != FALSE;
}

} // namespace

TEST(DatalogFile, NewDatalogHoldsHeaderAndColumnLineAndFirstBoardGetsIdOne)
{
    CTempDir dir;
    CScriptedPrompt prompt;
    const std::string path = dir.File("board.zlf");
    {
        // The inner scope closes the datalog by destruction before the test reads it from disk;
        // the same pattern is used throughout these tests.
        CDatalogFile file;
        ASSERT_TRUE(Open(file, path));
        EXPECT_EQ(file.m_nNextID, 1);
    }
    EXPECT_EQ(ReadFile(path), Header(1) + "\r\n" + kColumnLine + "\r\n");
    // Checks the helper itself against a literal, since the other expectations lean on Header.
    EXPECT_EQ(Header(7).substr(0, 31), "Version | 21.11 | Next ID | 7 |");

    std::vector<CDatalogLine> board = {CDatalogLine(Record("a").c_str()), CDatalogLine(Record("b").c_str())};
    {
        CDatalogFile file;
        ASSERT_TRUE(Open(file, path));
        file.AppendBoard(board);
    }
    // AppendBoard writes the assigned ID back into the caller's lines, and both lines of one board
    // share it.
    EXPECT_EQ(board[0].m_nBoardID, 1);
    EXPECT_EQ(board[1].m_nBoardID, 1);
    // One board uses up one ID however many lines it has, so the header moves from 1 to 2 and not
    // to 3.
    EXPECT_EQ(ReadFile(path),
              Header(2) + "\r\n" + kColumnLine + "\r\n1 |" + Record("a") + "\r\n1 |" + Record("b") + "\r\n");
    EXPECT_TRUE(prompt.m_messages.empty());
}

TEST(DatalogFile, RecordOfTheDefaultTestAtAFixedClock)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Apart from the description the test keeps its defaults, so the expected text below also pins
    // the default values and the number of decimals of each field.
    CTestSetup test;
    test.m_strDescription = "Trace 50R";
    CDatalogInfo info;
    info.m_strStation = "ZANT_1";
    info.m_strSerialNumber = "AB0100";
    info.m_strOperator = "jo";
    info.m_strDateFormat = "%d/%m/%y";
    info.StampDateTime(1772615220); // 4 March 2026, 09:07 UTC
    const std::vector<CZSpread> groups(5);
    const CDatalogLine line(test, groups, info);
    // A line made from a test belongs to no board yet and holds 0 until AppendBoard gives it an
    // ID.
    EXPECT_EQ(line.m_nBoardID, 0);
    EXPECT_EQ(line.m_strText, "ZANT_1|Trace 50R|50.00||10.00|10.00|0.66|0.000|1|0|1|2|4.700 in|3.000|7.000|0|0.00|0.00|"
                              "0.00|0.00|0.00|0.00||AB0100||jo||04/03/26|09:07|||||||||0|1-------||0.00|0|15.00|0.00|"
                              "0.00 in|0.000|0||0.100|0|0|0.00|0.00|50.00|1.00|9.00|0.00|0.00|0|11|0|12.00|12.00|"
                              "0.00|0.00|0.00|0000|0000|");
}

TEST(DatalogFile, RecordOfAnEvaluatedDifferentialTestInAGroup)
{
    CTestSetup test;
    test.m_nTestType = TypeDifferential;
    // Bits 2 and 3 are set, which stand for channels 3 and 4; field 39 prints one place per
    // channel and gives "--34----".
    test.m_nChannelSetup = 0x0C;
    // The index counts from 0 and picks groups[1], whose name and limit come out in fields 40 and
    // 41.
    test.m_nGroupSpreadIndex = 1;
    test.m_nLossCompensationMethod = LossNormalized;
    // Differs on purpose from the measured slope set below: field 8 would read 9.000 if the fixed
    // compensation were used for the normalized method.
    test.m_fLossCompensation = 9.0;
    test.m_nHorizontalUnits = 5; // ps
    // This flag decides whether the statistics are logged at all; the second half of the test has
    // an even mode without it and gets 0.00.
    test.m_Result.m_bHasResult = TRUE;
    test.m_Result.m_nStatus = StatusFail;
    test.m_Result.m_dStdDev = 0.25;
    test.m_Result.m_dOdd = 49.5;
    // Lies above the limit of 400, so field 22 logs 412.00 unchanged while the common value in
    // field 64 stops at 400.00.
    test.m_Result.m_dEven = 412.0;
    test.m_Result.m_nSpreadStatus = StatusPass;
    test.m_Result.m_dCompensationSlope = 0.0125;
    test.m_wfMeasured.m_nSerialNumber = 4711;
    // Holds the three characters that would break the file's layout. The bar becomes character
    // \246 and CR and LF become a blank each, so the text keeps its length.
    test.m_wfMeasured.m_strSystem = "Z9|i\r\n";
    std::vector<CZSpread> groups(5);
    groups[1].m_strName = "Pairs";
    groups[1].m_dSpreadLimit = 2.5;
    CDatalogInfo info;
    info.m_strBarcode = "A|B";
    const CDatalogLine line(test, groups, info);
    EXPECT_EQ(line.GetField(8), "0.013") << "normalized loss uses the measured slope";
    EXPECT_EQ(line.GetField(10), "1");
    EXPECT_EQ(line.GetField(13), "4.700 ps");
    EXPECT_EQ(line.GetField(16), "3");
    EXPECT_EQ(line.GetField(18), "0.25");
    EXPECT_EQ(line.GetField(21), "49.50");
    EXPECT_EQ(line.GetField(22), "412.00");
    EXPECT_EQ(line.GetField(23), "A\246B") << "a bar in a text must not move the later fields";
    EXPECT_EQ(line.GetField(38), "4711");
    EXPECT_EQ(line.GetField(39), "--34----");
    EXPECT_EQ(line.GetField(40), "Pairs");
    EXPECT_EQ(line.GetField(41), "2.50");
    EXPECT_EQ(line.GetField(42), "1");
    EXPECT_EQ(line.GetField(48), "Z9\246i  ");
    EXPECT_EQ(line.GetField(64), "400.00") << "even mode of 400 or more logs 400 as common";
    EXPECT_EQ(line.GetField(68), "0000");
    // A record ends at field 68; asking for one more gives an empty text and no error.
    EXPECT_EQ(line.GetField(69), "");

    // Without an evaluation the statistics that only an evaluation makes are 0.
    test.m_Result = CTestResult();
    // A value without the result flag: both the even mode field and the common field derived from
    // it must stay at 0.00.
    test.m_Result.m_dEven = 80.0;
    test.m_nGroupSpreadIndex = 7; // no such group
    const CDatalogLine untested(test, groups, info);
    EXPECT_EQ(untested.GetField(16), "0");
    EXPECT_EQ(untested.GetField(22), "0.00");
    EXPECT_EQ(untested.GetField(40), "");
    EXPECT_EQ(untested.GetField(41), "0.00");
    EXPECT_EQ(untested.GetField(42), "0");
    EXPECT_EQ(untested.GetField(64), "0.00");
}

TEST(DatalogLine, FieldsAreReadAndReplacedOnlyWhereTheyExist)
{
    // Four fields, each closed by a bar. Fields count from 1, so 0 and 5 are the nearest numbers
    // that do not exist.
    CDatalogLine line("a|12|3.5|x|");
    EXPECT_EQ(line.GetField(1), "a");
    EXPECT_EQ(line.GetFieldInt(2), 12);
    EXPECT_DOUBLE_EQ(line.GetFieldDouble(3), 3.5);
    EXPECT_EQ(line.GetField(5), "");
    EXPECT_EQ(line.GetField(0), "");
    // Replacing a field cleans the new text the same way as building a record does, otherwise the
    // bar would turn one field into two and the line end would split the record.
    line.SetField(2, "new|one\r\n");
    EXPECT_EQ(line.m_strText, "a|new\246one  |3.5|x|");
    line.SetFieldDouble(3, 2.0, "%2.3f");
    line.SetFieldInt(1, -4);
    EXPECT_EQ(line.m_strText, "-4|new\246one  |2.000|x|");
    const std::string before = line.m_strText;
    // A write to a field that does not exist is dropped silently and does not lengthen the line.
    line.SetField(5, "beyond");
    line.SetField(0, "none");
    EXPECT_EQ(line.m_strText, before);

    CDatalogLine full(Record("r").c_str());
    const std::string text = full.m_strText;
    // The bar that closes field 68 does not open a 69th one, so a full record stays at its length.
    full.SetField(69, "x");
    EXPECT_EQ(full.m_strText, text);
}

TEST(DatalogLine, UpgradeFieldOperations)
{
    std::string line = "7 |a|b|S1|S2|";
    // New fields go in front of the last two, not at the end of the line, so S1 and S2 stay last.
    // The count of 2 says how often the value is repeated.
    CDatalogLine::AppendFields(line, "0.00", 2);
    EXPECT_EQ(line, "7 |a|b|0.00|0.00|S1|S2|");
    std::string shortLine = "x|y|";
    CDatalogLine::AppendFields(shortLine, "v", 1);
    EXPECT_EQ(shortLine, "|vx|y|");

    line = "1|2|3|4|5|6|";
    // The arguments are the first field to remove, counted from 1, and how many: fields 2 and 3 go
    // and "1|4|5|6|" is left.
    EXPECT_TRUE(CDatalogLine::RemoveFields(line, 2, 2));
    EXPECT_EQ(line, "1|4|5|6|");
    EXPECT_TRUE(CDatalogLine::RemoveFields(line, 1, 1));
    EXPECT_EQ(line, "4|5|6|");
    // Fields 2 to 4 are asked for but the line has three. The call is refused as a whole; it does
    // not remove the part that exists.
    EXPECT_FALSE(CDatalogLine::RemoveFields(line, 2, 3));
    EXPECT_EQ(line, "4|5|6|");

    // The number tells how many fields stay in front of the new one, so 1 puts it second and 0
    // below puts it first.
    EXPECT_TRUE(CDatalogLine::InsertFieldAt(line, "n", 1));
    EXPECT_EQ(line, "4|n|5|6|");
    EXPECT_TRUE(CDatalogLine::InsertFieldAt(line, "z", 0));
    EXPECT_EQ(line, "z|4|n|5|6|");
    // Nine fields do not exist in front of the new one. The result is FALSE, yet the text does
    // change: the value lands at the start, so a caller cannot take FALSE to mean an untouched
    // line.
    EXPECT_FALSE(CDatalogLine::InsertFieldAt(line, "q", 9));
    EXPECT_EQ(line, "q|z|4|n|5|6|");
}

TEST(DatalogFile, ReadsEveryRecordWithItsBoardId)
{
    CTempDir dir;
    CScriptedPrompt prompt;
    const std::string path = dir.File("board.zlf");
    std::string text = MakeLog({{1, 2}, {2, 1}}, 3);
    // Adds an empty line and a last record without a line end. Together with the three whole
    // records that makes the five lines CountLines reports.
    text += "\r\n9 |tail";
    WriteFile(path, text);
    CDatalogFile file;
    ASSERT_TRUE(Open(file, path));
    // The open takes a well-formed Next ID from the header as it is, although the tail belongs to
    // board 9; the records are reckoned with when a board is appended.
    EXPECT_EQ(file.m_nNextID, 3);
    EXPECT_EQ(file.CountLines(), 5);
    // One element is there beforehand. ReadLines adds behind it and returns the new total, 1 + 5 =
    // 6, so the records start at index 1.
    std::vector<CDatalogLine> lines(1);
    EXPECT_EQ(file.ReadLines(lines), 6);
    EXPECT_EQ(lines[1].m_nBoardID, 1);
    EXPECT_EQ(lines[1].m_strText, Record("b1l1"));
    EXPECT_EQ(lines[3].m_nBoardID, 2);
    EXPECT_EQ(lines[4].m_nBoardID, 0) << "an empty line stays an empty element";
    EXPECT_EQ(lines[4].m_strText, "");
    EXPECT_EQ(lines[5].m_nBoardID, 9);
    EXPECT_EQ(lines[5].m_strText, "tail");

    // A board appended behind a last line cut short starts on a line of its own, with an ID
    // past every record's.
    std::vector<CDatalogLine> board = {CDatalogLine(Record("n").c_str())};
    file.AppendBoard(board);
    file.Close();
    // The highest ID in the records is 9, so the board gets 10 and the header 11. The line end in
    // front of "10 |" closes the tail, which would otherwise run into the new record.
    EXPECT_EQ(ReadFile(path), Header(11) + text.substr(250) + "\r\n10 |" + Record("n") + "\r\n");
}

TEST(DatalogFile, DeletingBoardsKeepsTheOthersAndTheNextId)
{
    // The IDs to delete, and the boards expected to remain as pairs of ID and line count.
    struct Case
    {
        std::vector<int> ids;
        std::vector<std::pair<int, int>> kept;
    };
    // The first two cases show that the order of the IDs does not matter. IDs 0, 6 and 9 match no
    // board and are passed over without making the call fail.
    const Case cases[] = {
        {{2, 3}, {{1, 2}, {4, 3}}},
        {{3, 2}, {{1, 2}, {4, 3}}},
        {{2, 3, 4}, {{1, 2}}}, // ids past a missing board still match
        {{0, 1, 4, 9}, {{2, 1}, {3, 2}}},
        {{6}, {{1, 2}, {2, 1}, {3, 2}, {4, 3}}},
    };
    for (const Case& c : cases)
    {
        CTempDir dir;
        CScriptedPrompt prompt;
        const std::string path = dir.File("board.zlf");
        WriteFile(path, MakeLog({{1, 2}, {2, 1}, {3, 2}, {4, 3}}, 5));
        {
            CDatalogFile file;
            ASSERT_TRUE(Open(file, path));
            EXPECT_TRUE(file.DeleteBoards(c.ids));
            // The file is rewritten during the call but the object stays usable, which the read
            // below exercises before the close.
            EXPECT_TRUE(file.IsOpen());
            std::vector<CDatalogLine> lines;
            file.ReadLines(lines);
        }
        // The Next ID stays 5 even where only board 1 is left, so the number of a deleted board is
        // not handed out again.
        EXPECT_EQ(ReadFile(path), MakeLog(c.kept, 5)) << c.ids.size();
        EXPECT_TRUE(prompt.m_messages.empty());
        CDatalogFile again;
        ASSERT_TRUE(Open(again, path));
        EXPECT_EQ(again.m_nNextID, 5);
    }
}

TEST(DatalogFile, ReplacingALineChangesOnlyThatLine)
{
    CTempDir dir;
    CScriptedPrompt prompt;
    const std::string path = dir.File("board.zlf");
    WriteFile(path, MakeLog({{1, 2}, {3, 3}, {4, 1}}, 5));
    CDatalogFile file;
    ASSERT_TRUE(Open(file, path));
    // The arguments after the line are the board ID and the place within that board, counted from
    // 1. The new text is longer than the old one, so the records behind it have to move.
    EXPECT_TRUE(file.ReplaceLine(CDatalogLine(Record("edited").c_str()), 3, 2));
    // Board 3 has three lines and there is no board 2; both calls must report failure and leave
    // the file alone.
    EXPECT_FALSE(file.ReplaceLine(CDatalogLine(Record("edited").c_str()), 3, 4));
    EXPECT_FALSE(file.ReplaceLine(CDatalogLine(Record("edited").c_str()), 2, 1));
    file.Close();
    std::string expected = MakeLog({{1, 2}, {3, 3}, {4, 1}}, 5);
    const std::string old = "3 |" + Record("b3l2");
    // The record keeps the "3 |" of its place, although the line passed in carries board ID 0.
    expected.replace(expected.find(old), old.size(), "3 |" + Record("edited"));
    EXPECT_EQ(ReadFile(path), expected);
    // Comparing with an empty list instead of calling empty() makes a failure print the messages.
    const std::vector<std::string> none;
    EXPECT_EQ(prompt.m_messages, none);
}

TEST(DatalogFile, AHeaderLineOf249CharactersMovesTheFileAside)
{
    CTempDir dir;
    CScriptedPrompt prompt;
    const std::string path = dir.File("board.zlf");
    // One character short of the 250 a header line must have, which is enough for the file to
    // count as damaged.
    const std::string damaged = Header(3).substr(0, 249) + "\r\nrest\r\n";
    WriteFile(path, damaged);
    // Takes the first name for a file moved aside, so the damaged one must go to "board1.old" and
    // this one must survive.
    WriteFile(dir.File("board.old"), "older");
    {
        CDatalogFile file;
        ASSERT_TRUE(Open(file, path));
        EXPECT_EQ(file.m_nNextID, 1);
    }
    EXPECT_EQ(ReadFile(dir.File("board1.old")), damaged);
    EXPECT_EQ(ReadFile(dir.File("board.old")), "older");
    EXPECT_EQ(ReadFile(path), Header(1) + "\r\n" + kColumnLine + "\r\n");
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0], "Datalog file is corrupted!\n\nThe corrupted datalog file :-\n'" + path +
                                        "'\n\nHas been renamed :-\n'" + dir.File("board1.old") +
                                        "'\n\nAnd a new (empty) datalog file created.");
}

TEST(DatalogFile, ANewerDatalogOrOneWhoseVersionIsNotANumberIsLeftAsItIs)
{
    struct VersionCase
    {
        const char* field;  // five characters over "21.11"
        const char* shown;
    };
    // The version is shown without its blanks. Each field is five characters long, so the header
    // keeps its length and the file is refused for its version and not as damaged.
    const VersionCase cases[] = {{"22.03", "newer version (22.03)"},
                                 {"abcde", "newer version (abcde)"},
                                 {"1.1.1", "newer version (1.1.1)"},
                                 {"  nan", "newer version (nan)"},
                                 {"     ", "newer version ()"}};
    for (const auto& c : cases)
    {
        CTempDir dir;
        CScriptedPrompt prompt;
        const std::string path = dir.File("board.zlf");
        std::string text = MakeLog({{1, 1}}, 2);
        // The version starts at offset 10, right behind "Version | ".
        text.replace(10, 5, c.field);
        WriteFile(path, text);
        {
            CDatalogFile file;
            EXPECT_FALSE(Open(file, path));
            EXPECT_FALSE(file.IsOpen());
        }
        EXPECT_EQ(ReadFile(path), text) << c.field;
        ASSERT_EQ(prompt.m_messages.size(), 1u);
        EXPECT_NE(prompt.m_messages[0].find(c.shown), std::string::npos) << prompt.m_messages[0];
        std::vector<CDatalogLine> lines(2);
        // Loading fails for such a file and also empties the list, so no lines of an earlier board
        // remain in it.
        EXPECT_FALSE(CDatalogFile::LoadBoardLines(path, lines, Captions()));
        EXPECT_TRUE(lines.empty());
    }
}

TEST(DatalogFile, ANewBoardNeverTakesAnIdTheRecordsHold)
{
    // A crash after a board's records were appended and before the header was rewritten
    // (the file closed without its header, as a dying process leaves it): the next board
    // still gets an ID of its own, and it can be deleted alone.
    CTempDir dir;
    CScriptedPrompt prompt;
    const std::string path = dir.File("board.zlf");
    WriteFile(path, MakeLog({{1, 1}}, 2));
    std::vector<CDatalogLine> board = {CDatalogLine(Record("a").c_str())};
    {
        CDatalogFile file;
        ASSERT_TRUE(Open(file, path));
        file.AppendBoard(board);
        // The records are in the file by now, but the header is written at a normal close, which
        // Abort leaves out.
        file.Abort();
    }
    ASSERT_EQ(ReadFile(path).substr(0, 250), Header(2)) << "the header lags behind";
    {
        CDatalogFile file;
        ASSERT_TRUE(Open(file, path));
        file.AppendBoard(board);
        // The header still says 2 but a record already holds 2, so the higher of the two sources
        // decides.
        EXPECT_EQ(board[0].m_nBoardID, 3);
    }
    EXPECT_EQ(ReadFile(path), MakeLog({{1, 1}}, 4) + "2 |" + Record("a") + "\r\n3 |" + Record("a") + "\r\n");
    EXPECT_TRUE(prompt.m_messages.empty());
}

TEST(DatalogFile, ADamagedNextIdIsTakenFromTheRecordsAndTheHeaderMended)
{
    // The text put in place of the Next ID, and the number the open must make of it.
    struct NextIdCase
    {
        const char* field;
        int expected;  // the Next ID after the open
    };
    // Records hold boards 1 and 4; a Next ID of 9 is sound and kept.
    const NextIdCase cases[] = {{"-5", 5},          {"abc", 5}, {"", 5},       {"4294967301", 5},
                                {"99999999999999", 5}, {"0", 5},   {"2x", 5},     {"9", 9}};
    for (const auto& c : cases)
    {
        CTempDir dir;
        CScriptedPrompt prompt;
        const std::string path = dir.File("board.zlf");
        std::string text = MakeLog({{1, 1}, {4, 2}}, 1);
        std::string header = std::string("Version | 21.11 | Next ID | ") + c.field + " |";
        header.resize(250, ' ');
        text.replace(0, 250, header);
        WriteFile(path, text);
        {
            CDatalogFile file;
            ASSERT_TRUE(Open(file, path)) << c.field;
            EXPECT_EQ(file.m_nNextID, c.expected) << c.field;
            file.Abort();  // the header was mended at the open already
        }
        EXPECT_EQ(ReadFile(path).substr(0, 250), Header(c.expected)) << c.field;
        {
            // Boards of that file can be deleted and the next one follows the records.
            CDatalogFile file;
            ASSERT_TRUE(Open(file, path));
            // Leaves board 1 as the highest record. The next board still gets 5 (or 9) and not 2,
            // because the header now holds a sound value.
            EXPECT_TRUE(file.DeleteBoards({4}));
            std::vector<CDatalogLine> board = {CDatalogLine(Record("n").c_str())};
            file.AppendBoard(board);
            EXPECT_EQ(board[0].m_nBoardID, c.expected) << c.field;
        }
        EXPECT_TRUE(prompt.m_messages.empty());
    }
}

TEST(DatalogFile, ALockedDatalogIsReportedAndAMissingOneIsNotCreated)
{
    CTempDir dir;
    CScriptedPrompt prompt;
    const std::string path = dir.File("board.zlf");
    std::vector<CDatalogLine> lines(3);
    // A board without a datalog is no error: the call succeeds, empties the list and shows no
    // message.
    EXPECT_TRUE(CDatalogFile::LoadBoardLines(path, lines, Captions()));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(CStdioFile().Open(path, CStdioFile::modeRead));

    WriteFile(path, MakeLog({{1, 2}}, 2));
    // Keeps the datalog open, and so locked, until its Close below; the second object must fail
    // meanwhile.
    CDatalogFile holder;
    ASSERT_TRUE(Open(holder, path));
    CDatalogFile second;
    EXPECT_FALSE(Open(second, path));
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0],
              "Unable to access Datalog file :-\n\n'" + path + "'\n\nDatalog will not be updated !");
    holder.Close();
    EXPECT_TRUE(CDatalogFile::LoadBoardLines(path, lines, Captions()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].m_strText, Record("b1l2"));
}

TEST(DatalogFile, ABoardThatDoesNotFitLeavesNoPartOfItBehind)
{
    CTempDir dir;
    CScriptedPrompt prompt;
    const std::string path = dir.File("board.zlf");
    const std::string before = MakeLog({{1, 2}}, 2);
    WriteFile(path, before);
    // Each record takes 143 bytes in the file, 2860 for the board, so the 500 bytes allowed below
    // run out in the fourth record.
    std::vector<CDatalogLine> board(20, CDatalogLine(Record("big").c_str()));

    // The file may grow by a few hundred bytes only: the board stops half way.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // The signal's default action would end the test process. With it ignored, the write beyond
    // the limit fails with an error that AppendBoard can turn into its exception.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The limit is an absolute file size, hence the existing length is added. Lowering the soft
    // limit alone allows it to be raised again afterwards.
    small.rlim_cur = before.size() + 500;
    ::setrlimit(RLIMIT_FSIZE, &small);
    {
        CDatalogFile file;
        ASSERT_TRUE(Open(file, path));
        EXPECT_THROW(file.AppendBoard(board), CFileException);
        EXPECT_FALSE(file.IsOpen());
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadFile(path), before);
    // The caller's lines get their ID only once the board is written, so after a failure they can
    // be appended again as new.
    EXPECT_EQ(board[0].m_nBoardID, 0);
}

namespace
{
// The hook is a plain function and cannot capture anything, so the path of the temporary reaches
// the test through this variable.
std::string g_strCutTemp;
// A crash just before the rewritten datalog is renamed over the old one.
bool CrashBeforeRename(zant::platform::ESaveStep step, const std::string& tempPath)
{
    // Returning false lets the save go on; true stops it there, with the temporary complete and
    // the old datalog still in place.
    if (step != zant::platform::ESaveStep::beforeRename)
        return false;
    g_strCutTemp = tempPath;
    return true;
}

// Counts the names that do not start with a dot, which leaves out "." and "..". The folder must
// exist, as readdir needs the handle opendir gives.
int FilesIn(const std::string& folder)
{
    int n = 0;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* e = ::readdir(dir))
        n += e->d_name[0] != '.' ? 1 : 0;
    ::closedir(dir);
    return n;
}
} // namespace

TEST(DatalogFile, ARewriteCutShortLeavesTheDatalogAndTheNextRewriteClearsItsTemporary)
{
    CTempDir dir;
    CScriptedPrompt prompt;
    const std::string path = dir.File("board.zlf");
    const std::string text = MakeLog({{1, 2}, {2, 1}}, 3);
    WriteFile(path, text);
    {
        CDatalogFile file;
        ASSERT_TRUE(Open(file, path));
        // The hook acts on every save in the process, so it is set for this one call and taken out
        // directly after it.
        zant::platform::SetSaveStepHookForTest(&CrashBeforeRename);
        EXPECT_FALSE(file.DeleteBoards({1}));
        zant::platform::SetSaveStepHookForTest(nullptr);
        file.Abort();
    }
    EXPECT_EQ(ReadFile(path), text);
    ASSERT_FALSE(g_strCutTemp.empty());
    EXPECT_TRUE(CFilePath::Exists(g_strCutTemp)) << "the crash left its temporary";
    {
        CDatalogFile file;
        ASSERT_TRUE(Open(file, path));
        EXPECT_TRUE(file.DeleteBoards({1}));
    }
    EXPECT_EQ(ReadFile(path), MakeLog({{2, 1}}, 3));
    EXPECT_EQ(FilesIn(dir.Path()), 1) << "only the datalog is left";
}
