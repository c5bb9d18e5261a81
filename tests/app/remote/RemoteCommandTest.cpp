// The remote commands driven from outside: the test is the controller's server on a loopback
// port, the station connects through libWirebridge.so and serves every command against a fake
// station; replies are compared as exact lines.
#include "RemoteTestServer.h"

#include "app/remote/OrvinSocket.h"
#include "app/remote/RemoteControl.h"
#include "app/remote/RemotePrompt.h"
#include "app/remote/RemoteSettings.h"
#include "app/remote/ZantTCPIPSocket.h"
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/Prompt.h"
#include "foundation/RegWrap.h"
#include "model/TestSetup.h"
#include "support/TestSupport.h"
#include "wirebridge/Wirebridge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sys/stat.h>

namespace
{

using namespace std::chrono_literals;
using zant::test::CRemoteTestServer;

// Holds two reply fields already joined, the word Error and its text, so a case only puts the
// station's name and the command in front.
const std::string kNotRecognised = "Error|Command Error - TCPIP command not recognized or unexpected argument list";

// Stands in for the station behind the remote control. Tests set its public fields to choose what
// it reports and how it answers, then read back what the commands changed, counted or recorded.
class CFakeStation : public IRemoteStation
{
public:
    int GetTotalTests() const override { return m_nTotal; }
    int GetCurrentTest() const override { return m_nCurrent; }
    // Takes the index without a range check, so a request that should have been refused earlier
    // would show up in m_nCurrent.
    void SelectTest(int nTest) override { m_nCurrent = nTest; }
    bool IsDemonstrationMode() const override { return m_bDemo; }
    bool IsInstrumentPresent() override { return m_bPresent; }
    std::string GetSerialNumberText() override { return m_strSerial; }
    std::string GetModelName() const override { return "VIDOZ9i Vu2"; }
    std::string GetProductVersion() const override { return "01.02.03.04"; }
    bool GetAutolog() const override { return m_bAutolog; }
    void SetAutolog(bool bOn) override { m_bAutolog = bOn; }
    int GetAutoAdvance() const override { return m_nAutoAdvance; }
    void SetAutoAdvance(int nMode) override { m_nAutoAdvance = nMode; }
    bool IsModified() const override { return m_bModified; }
    ERemoteLoad LoadBoardFile(const std::string& path) override
    {
        // Recorded before the outcome is decided, so the list shows each attempt that reached the
        // station, failed ones included.
        m_loaded.push_back(path);
        // Shown through whichever prompt is current while the command is served; the tests of
        // message routing rely on that.
        if (!m_strLoadMessage.empty())
            CPrompt::Message(m_strLoadMessage, MB_OK | MB_ICONEXCLAMATION);
        return m_load;
    }
    ERemoteTestStart StartRemoteTest() override
    {
        // Counts the refused starts too, so a test can tell a refusal by the station from one made
        // before the station was asked.
        ++m_nStarts;
        return m_start;
    }
    // The message is tried first and leaves strError untouched, then the error text, and only a
    // call without either is recorded. A test that wants the error text must therefore leave
    // m_strDatalogMessage empty.
    bool DatalogNow(const SRemoteBoardInfo& info, std::string& strError) override
    {
        if (!m_strDatalogMessage.empty())
        {
            CPrompt::Message(m_strDatalogMessage, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (!m_strDatalogError.empty())
        {
            strError = m_strDatalogError;
            return false;
        }
        m_logged.push_back(info);
        return true;
    }

    int m_nTotal = 3;
    // Counts from 0, with -1 for no current test, while the remote commands and replies count from
    // 1: index 2 is test 3 on the wire.
    int m_nCurrent = 0;
    bool m_bDemo = false;
    bool m_bPresent = true;
    std::string m_strSerial = "4711";
    bool m_bAutolog = false;
    int m_nAutoAdvance = 0;
    bool m_bModified = false;
    ERemoteLoad m_load = ERemoteLoad::Loaded;
    std::string m_strLoadMessage;
    std::vector<std::string> m_loaded;
    ERemoteTestStart m_start = ERemoteTestStart::Started;
    int m_nStarts = 0;
    std::string m_strDatalogError;
    std::string m_strDatalogMessage; // shown as a message, with no error text of its own
    std::vector<SRemoteBoardInfo> m_logged;
};

// Resolves the name of the control's debug file as a path, so the tests can delete the file before
// a start and read it afterwards.
std::string DebugFilePath()
{
    return COrvinDebugTextFile::ResolvePath(CFilePath(CRemoteControl::kDebugFileName)).GetPath();
}

// The lines of the debug file without their time stamps; every line must carry one.
std::vector<std::string> DebugLines()
{
    // Anchored at the start of the line: day, three-letter month and year, then the time and one
    // blank. Static, so the expression is compiled only once.
    static const std::regex stamp(R"(^\d{2}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2} )");
    std::vector<std::string> lines;
    const std::string text = zant::test::ReadFile(DebugFilePath());
    std::size_t nStart = 0;
    while (nStart < text.size())
    {
        // A last line without a line feed ends at the end of the text; nStart then moves one past
        // that end and the loop stops.
        std::size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        std::string line = text.substr(nStart, nEnd - nStart);
        // The file has CR LF line ends and the split is at LF, so the CR is still there and would
        // spoil exact comparisons.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        nStart = nEnd + 1;
        std::smatch match;
        // A line without a stamp is kept behind a marker instead of being dropped, so a comparison
        // with the bare text fails and shows why.
        if (std::regex_search(line, match, stamp))
            lines.push_back(line.substr(match.length()));
        else
            lines.push_back("(no stamp) " + line);
    }
    return lines;
}

// Matches a whole line behind its stamp, not a part of one.
bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Starts the control as a client of m_server for each test. The server is handed the station's
// tick and runs it while it waits, so commands are served without a second thread. Members are
// destroyed in reverse order, so the control goes before the station it refers to.
class RemoteCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removed before the start opens it again; otherwise lines left by an earlier test could
        // satisfy a search in this one.
        std::remove(DebugFilePath().c_str());
        m_settings.m_strID = "ZANT_1";
        // The port comes from the server, which already has one when SetUp runs, since members are
        // built first.
        m_settings.m_dwPort = static_cast<DWORD>(m_server.Port());
        m_settings.m_strServer = "127.0.0.1";
        m_settings.m_dwDebugFile = 1;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // exchange lines without a connection.
        ASSERT_TRUE(m_control.StartTCPIP(m_settings));
        ASSERT_TRUE(m_server.Accept());
    }

    // The remote-control tick of the station, as fast as the test can run it.
    void Tick() { m_control.DispatchRemoteCommand(); }

    std::string Exchange(const std::string& line) { return m_server.Exchange(line); }

    // The end of a test run as the test routine reports it.
    SRemoteTestOutcome Outcome(bool bNewResult, bool bPass)
    {
        // The values show the rounding to two decimals: 50.126 becomes 50.13, 49.5 becomes 49.50
        // and 51.004 becomes 51.00. The test number follows the station's current index at the
        // time of the call.
        SRemoteTestOutcome outcome;
        outcome.nTest = m_station.m_nCurrent;
        outcome.strDescription = "Trace A 50R";
        outcome.bNewResult = bNewResult;
        outcome.bPass = bPass;
        outcome.dMean = 50.126;
        outcome.dMinimum = 49.5;
        outcome.dMaximum = 51.004;
        return outcome;
    }

    CRemoteTestServer m_server{[this] { Tick(); }};
    CFakeStation m_station;
    CRemoteControl m_control{m_station};
    CRemoteSettings m_settings;
};

struct ExchangeCase
{
    // Plain pointers that own nothing; the strings behind them have to live until the last case
    // has been compared.
    const char* request;
    const char* reply;
};

// Runs the cases in order over one connection, so a case may depend on the state its predecessors
// left at the station.
void ExpectExchanges(CRemoteTestServer& server, const std::vector<ExchangeCase>& cases)
{
    for (const ExchangeCase& c : cases)
        EXPECT_EQ(server.Exchange(c.request), c.reply) << "request: " << c.request;
}

TEST_F(RemoteCommandTest, QueriesAreServedInAnyCaseWithStrayBlanksAndOnlyWithTheirTokenCount)
{
    // The reply repeats the command in the case it was sent, without the blanks around it. One
    // closing "|" is optional, but a second one adds an empty field and so a wrong count. The
    // temporaries behind c_str() live until this call returns.
    ExpectExchanges(m_server,
                    {
                        {"ZANTGetTotalTests", "ZANT_1|ZANTGetTotalTests|NoError||3"},
                        {"zantgettotaltests", "ZANT_1|zantgettotaltests|NoError||3"},
                        {"  ZANTGetTotalTests \t|", "ZANT_1|ZANTGetTotalTests|NoError||3"},
                        {"ZANTGetTotalTests\r", "ZANT_1|ZANTGetTotalTests|NoError||3"},
                        {"ZANTGetTotalTests|1", ("ZANT_1|ZANTGetTotalTests|" + kNotRecognised).c_str()},
                        {"ZANTGetTotalTests||", ("ZANT_1|ZANTGetTotalTests|" + kNotRecognised).c_str()},
                        {"ZANTGetSerial", "ZANT_1|ZANTGetSerial|NoError||4711"},
                        {"ZANTGetVersion", "ZANT_1|ZANTGetVersion|NoError||VIDOZ9i Vu2|V01.02.03.04|TCPIP8.11"},
                        {"ZanTGetVersion |", "ZANT_1|ZanTGetVersion|NoError||VIDOZ9i Vu2|V01.02.03.04|TCPIP8.11"},
                        // Without a "|" at its end the line gets one, so a blank after the last "|" is a field.
                        {"ZANTGetVersion| ", ("ZANT_1|ZANTGetVersion|" + kNotRecognised).c_str()},
                        {"ZANTFrobnicate", ("ZANT_1|ZANTFrobnicate|" + kNotRecognised).c_str()},
                        {"ZANTTest|1|2", ("ZANT_1|ZANTTest|" + kNotRecognised).c_str()},
                        {"ZANTDatalogNow|a|b", ("ZANT_1|ZANTDatalogNow|" + kNotRecognised).c_str()},
                        {"   ", ("ZANT_1||" + kNotRecognised).c_str()},
                    });
}

TEST_F(RemoteCommandTest, EmptyLineGetsNoReplyAndTheNextCommandIsServed)
{
    // Sent raw, because an exchange would wait for a reply that must not come.
    m_server.SendRaw("\n");
    EXPECT_TRUE(m_server.NothingWithin(300ms));
    // Getting this command's own reply also shows that nothing from the empty line was still on
    // its way.
    EXPECT_EQ(Exchange("ZANTGetTotalTests"), "ZANT_1|ZANTGetTotalTests|NoError||3");
}

TEST_F(RemoteCommandTest, SerialNumberWithoutInstrumentAndInDemonstrationMode)
{
    // An instrument that is present but has no serial gives NoError with an empty field, unlike an
    // absent one, which gives the error.
    m_station.m_strSerial = "";
    EXPECT_EQ(Exchange("ZANTGetSerial"), "ZANT_1|ZANTGetSerial|NoError||");
    m_station.m_bPresent = false;
    EXPECT_EQ(Exchange("ZANTGetSerial"), "ZANT_1|ZANTGetSerial|Error|Zant hardware - no response|");
    // The instrument is still absent here, so demonstration mode has to take precedence over the
    // missing hardware.
    m_station.m_bDemo = true;
    EXPECT_EQ(Exchange("ZANTGetSerial"), "ZANT_1|ZANTGetSerial|NoError||12345 [Demonstration]");
}

TEST_F(RemoteCommandTest, SetCurrentTestInAndOutOfRangeEndsWithTheCurrentTest)
{
    // Order matters: the second case selects test 3 and the four refusals after it end in 3, the
    // test still current. Text is read by its leading digits, so "two" counts as 0 and is refused,
    // while "1x" counts as 1 and is accepted.
    ExpectExchanges(
        m_server,
        {
            {"ZANTSetCurrentTest|2", "ZANT_1|ZANTSetCurrentTest|NoError||2"},
            {"ZANTSetCurrentTest| 3 ", "ZANT_1|ZANTSetCurrentTest|NoError||3"},
            {"ZANTSetCurrentTest|0", "ZANT_1|ZANTSetCurrentTest|Error|Request to load test 0 of 3 failed :(|3"},
            {"ZANTSetCurrentTest|4", "ZANT_1|ZANTSetCurrentTest|Error|Request to load test 4 of 3 failed :(|3"},
            {"ZANTSetCurrentTest|-1", "ZANT_1|ZANTSetCurrentTest|Error|Request to load test -1 of 3 failed :(|3"},
            {"ZANTSetCurrentTest|two", "ZANT_1|ZANTSetCurrentTest|Error|Request to load test 0 of 3 failed :(|3"},
            {"zantsetcurrenttest|1x", "ZANT_1|zantsetcurrenttest|NoError||1"},
            {"ZANTSetCurrentTest", ("ZANT_1|ZANTSetCurrentTest|" + kNotRecognised).c_str()},
        });
    // The last accepted request was for test 1, which is index 0 at the station.
    EXPECT_EQ(m_station.m_nCurrent, 0);
    // A refusal is also written to the debug file, as a line of its own.
    EXPECT_TRUE(Contains(DebugLines(), "Request to load test 4 of 3 failed :("));

    // With an empty list the current index is -1, and the number at the end of the reply becomes
    // -1 + 1 = 0.
    m_station.m_nTotal = 0;
    m_station.m_nCurrent = -1;
    EXPECT_EQ(Exchange("ZANTSetCurrentTest|1"),
              "ZANT_1|ZANTSetCurrentTest|Error|Request to load test 1 of 0 failed :(|0");
}

TEST_F(RemoteCommandTest, AutologAndAutoAdvanceTakeTheirWordsInAnyCase)
{
    struct ModeCase
    {
        const char* request;
        const char* reply;
        // The state expected after the request, not a state set before it.
        bool bAutolog;
        int nAutoAdvance;
    };
    // Named strings, because the cases keep only pointers: a temporary's c_str() would dangle as
    // soon as the array has been initialised.
    const std::string sAutologError = "ZANT_1|ZANTAutolog|" + kNotRecognised;
    const std::string sAdvanceError = "ZANT_1|ZANTAutoAdvance|" + kNotRecognised;
    // The cases build on each other: an unknown word leaves the setting of the case before, so
    // "maybe" keeps autolog on. The advance words map to Off 0, On Pass 1 and After Test 2; blanks
    // around a word are ignored, but "OnPass" without its blank is refused.
    const ModeCase cases[] = {
        {"ZANTAutolog|True", "ZANT_1|ZANTAutolog|NoError|", true, 0},
        {"ZANTAutolog|maybe", sAutologError.c_str(), true, 0},
        {"ZANTAutolog|fALSE", "ZANT_1|ZANTAutolog|NoError|", false, 0},
        {"ZANTAutolog|", sAutologError.c_str(), false, 0},
        {"ZANTAutolog|TRUE ", "ZANT_1|ZANTAutolog|NoError|", true, 0},
        {"ZANTAutoAdvance|On Pass", "ZANT_1|ZANTAutoAdvance|NoError|", true, 1},
        {"ZANTAutoAdvance|after test", "ZANT_1|ZANTAutoAdvance|NoError|", true, 2},
        {"ZANTAutoAdvance|OnPass", sAdvanceError.c_str(), true, 2},
        {"ZANTAutoAdvance| OFF", "ZANT_1|ZANTAutoAdvance|NoError|", true, 0},
        {"ZANTAutoAdvance|On|Pass", sAdvanceError.c_str(), true, 0},
    };
    // Both settings are compared after each request, so a command that changed the other one would
    // be noticed.
    for (const ModeCase& c : cases)
    {
        EXPECT_EQ(Exchange(c.request), c.reply) << c.request;
        EXPECT_EQ(m_station.m_bAutolog, c.bAutolog) << c.request;
        EXPECT_EQ(m_station.m_nAutoAdvance, c.nAutoAdvance) << c.request;
    }
}

TEST_F(RemoteCommandTest, TestReplyIsSentOnlyAfterTheRunWithItsResultOrTheNoResultForm)
{
    struct RunCase
    {
        const char* request;
        // Takes precedence over bPass: without a new result the reply has Error in four fields,
        // even when bPass is true as in the third case.
        bool bNewResult;
        bool bPass;
        const char* reply;
    };
    const RunCase cases[] = {
        {"ZANTTest", true, true, "ZANT_1|ZANTTest|NoError||1|Trace A 50R|Pass|50.13|49.50|51.00"},
        {"zanttest", true, false, "ZANT_1|zanttest|NoError||1|Trace A 50R|Fail|50.13|49.50|51.00"},
        {"ZANTTest", false, true, "ZANT_1|ZANTTest|NoError||1|Trace A 50R|Error|Error|Error|Error"},
        {"ZANTTestN|3", true, true, "ZANT_1|ZANTTestN|NoError||3|Trace A 50R|Pass|50.13|49.50|51.00"},
    };
    for (const RunCase& c : cases)
    {
        // Sent raw, since the reply comes only after TcpipSendTestReply below and an exchange
        // would wait for it in vain.
        m_server.SendRaw(std::string(c.request) + "\n");
        // No reply while the test has not run.
        EXPECT_TRUE(m_server.NothingWithin(150ms)) << c.request;
        // The command was served during the wait above, as the server ticks the station meanwhile.
        // The control now owes one reply, and a debt missing here would make the rest of the case
        // pointless.
        ASSERT_TRUE(m_control.IsTestReplyOwed()) << c.request;
        // Plays the part of the test routine at the end of a run. The reply still carries the
        // command as it was sent, "zanttest" in the second case, so the control has to keep it
        // until now.
        m_control.TcpipSendTestReply(Outcome(c.bNewResult, c.bPass));
        EXPECT_FALSE(m_control.IsTestReplyOwed());
        // If no line arrives, the placeholder makes a readable mismatch instead of an access to an
        // empty optional.
        EXPECT_EQ(m_server.ReadLine().value_or("<none>"), c.reply);
        // A second run owes nothing and sends nothing.
        m_control.TcpipSendTestReply(Outcome(true, true));
        EXPECT_TRUE(m_server.NothingWithin(50ms)) << c.request;
    }
    // One start per command; reporting an outcome starts nothing, so the four extra reports do not
    // count.
    EXPECT_EQ(m_station.m_nStarts, 4);
    // ZANTTestN|3 selected index 2 before it started the run, and the selection stays.
    EXPECT_EQ(m_station.m_nCurrent, 2);

    // Demonstration mode needs no instrument.
    m_station.m_bPresent = false;
    // The instrument is absent at this point, which refuses a test outside demonstration mode;
    // this flag alone lets it start.
    m_station.m_bDemo = true;
    m_server.SendRaw("ZANTTest\n");
    EXPECT_TRUE(m_server.NothingWithin(100ms));
    EXPECT_TRUE(m_control.IsTestReplyOwed());
}

TEST_F(RemoteCommandTest, TestThatCannotStartIsAnsweredAtOnceAndOwesNothing)
{
    struct RefusalCase
    {
        const char* request;
        bool bPresent;
        int nCurrent;
        ERemoteTestStart start;
        const char* reply;
        // Starts that reached the station: 0 when the control refused on its own, 1 when the
        // station was asked and declined.
        int nStarts;
    };
    // Absent hardware, no current test or a number out of range is answered without asking the
    // station, even though it would have said Started. An out-of-range ZANTTestN also ends with
    // the current test, 1 for index 0.
    const RefusalCase cases[] = {
        {"ZANTTest", false, 0, ERemoteTestStart::Started, "ZANT_1|ZANTTest|Error|Zant hardware - no response", 0},
        {"ZANTTest", true, -1, ERemoteTestStart::Started,
         "ZANT_1|ZANTTest|Error|Cannot test currently selected Item in list (EOF?) ", 0},
        {"ZANTTest", true, 0, ERemoteTestStart::NoHardware, "ZANT_1|ZANTTest|Error|Zant hardware - no response", 1},
        {"ZANTTest", true, 0, ERemoteTestStart::NotReady,
         "ZANT_1|ZANTTest|Error|Cannot test currently selected Item in list (EOF?) ", 1},
        {"ZANTTestN|2", true, 0, ERemoteTestStart::NotReady,
         "ZANT_1|ZANTTestN|Error|Cannot test currently selected Item in list (EOF?) ", 1},
        {"ZANTTestN|9", true, 0, ERemoteTestStart::Started,
         "ZANT_1|ZANTTestN|Error|Request to load test 9 of 3 failed :(|1", 0},
        {"ZANTTestN|2", false, 0, ERemoteTestStart::Started, "ZANT_1|ZANTTestN|Error|Zant hardware - no response", 0},
    };
    for (const RefusalCase& c : cases)
    {
        m_station.m_bPresent = c.bPresent;
        m_station.m_nCurrent = c.nCurrent;
        m_station.m_start = c.start;
        // Reset for each case, because the expected count is per request and the station serves
        // the whole table.
        m_station.m_nStarts = 0;
        EXPECT_EQ(Exchange(c.request), c.reply) << c.request;
        EXPECT_EQ(m_station.m_nStarts, c.nStarts) << c.request;
        EXPECT_FALSE(m_control.IsTestReplyOwed()) << c.request;
    }
    // A later run of any origin sends nothing.
    m_control.TcpipSendTestReply(Outcome(true, true));
    EXPECT_TRUE(m_server.NothingWithin(100ms));
}

TEST_F(RemoteCommandTest, SetCurrentFileLoadsOnlyRegularFilesAndRoutesLoadMessagesToTheDebugFile)
{
    zant::test::CTempDir dir;
    const std::string board = dir.File("board.zif");
    const std::string other = dir.File("notes.abc");
    const std::string fifo = dir.File("pipe.zif");
    zant::test::WriteFile(board, "x");
    zant::test::WriteFile(other, "x");
    // A named pipe exists but is no regular file. Opening one for reading blocks until a writer
    // appears, so trying to load it could hang the station.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const std::string notFound = "ZANT_1|ZANTSetCurrentFile|Error|File Not Found!";
    // The missing file, the directory, the pipe and the blank name all get the same reply, and the
    // empty list below shows that none of them reached the station's loader.
    EXPECT_EQ(Exchange("ZANTSetCurrentFile|" + dir.File("missing.zif")), notFound);
    EXPECT_EQ(Exchange("ZANTSetCurrentFile|" + dir.Path()), notFound);
    EXPECT_EQ(Exchange("ZANTSetCurrentFile|" + fifo), notFound);
    EXPECT_EQ(Exchange("ZANTSetCurrentFile| |"), notFound);
    EXPECT_TRUE(m_station.m_loaded.empty());

    // Blanks around the path are cut off; the station must receive the bare path.
    EXPECT_EQ(Exchange("ZANTSetCurrentFile| " + board + " "), "ZANT_1|ZANTSetCurrentFile|NoError|");
    ASSERT_EQ(m_station.m_loaded.size(), 1u);
    EXPECT_EQ(m_station.m_loaded[0], board);

    // The load's own message goes to the debug file, not to a box at the station.
    zant::test::CScriptedPrompt prompt;
    m_station.m_load = ERemoteLoad::LoadError;
    m_station.m_strLoadMessage = "Unknown file type\n'notes.abc'";
    EXPECT_EQ(Exchange("ZANTSetCurrentFile|" + other), "ZANT_1|ZANTSetCurrentFile|Error|File Load Error!");
    EXPECT_TRUE(prompt.m_messages.empty());
    // Searched in the raw text and only up to the message's line break, because the message runs
    // over two lines in the file.
    EXPECT_NE(zant::test::ReadFile(DebugFilePath()).find("Message :Unknown file type"), std::string::npos);
    // Once the command is served, the station's prompt is back.
    CPrompt::Message("after");
    // Exactly one message: the prompt is current again, and the load message was not delivered to
    // it late.
    EXPECT_EQ(prompt.m_messages, std::vector<std::string>{"after"});

    // The file exists this time, so the reply comes from the station's own answer and not from the
    // check made before the load.
    m_station.m_load = ERemoteLoad::NotFound;
    m_station.m_strLoadMessage.clear();
    EXPECT_EQ(Exchange("ZANTSetCurrentFile|" + board), notFound);
}

TEST_F(RemoteCommandTest, DatalogNowLogsWithTheGivenFieldsOrSaysWhyNot)
{
    // The four fields are serial, job, barcode and user field. Outer blanks are cut, so " J7 "
    // becomes "J7", the blank inside "SN 1" stays, and an empty field is passed on as empty.
    EXPECT_EQ(Exchange("ZANTDatalogNow|SN 1| J7 ||user"), "ZANT_1|ZANTDatalogNow|NoError|");
    ASSERT_EQ(m_station.m_logged.size(), 1u);
    EXPECT_EQ(m_station.m_logged[0].strSerialNumber, "SN 1");
    EXPECT_EQ(m_station.m_logged[0].strJobNumber, "J7");
    EXPECT_EQ(m_station.m_logged[0].strBarcode, "");
    EXPECT_EQ(m_station.m_logged[0].strUserField1, "user");

    // A reply must fit on one line, so line breaks in the text turn into blanks: CR LF becomes a
    // single one, and the final line feed leaves the blank at the end of the reply.
    m_station.m_strDatalogError = "Failed to open file -\r\n'/data/board.zlf'\n";
    EXPECT_EQ(Exchange("ZANTDatalogNow|1|2|3|4"),
              "ZANT_1|ZANTDatalogNow|Error|Failed to open file - '/data/board.zlf' ");

    // The station now fails without an error text of its own, so the reply has to take its reason
    // from the message shown during the command.
    m_station.m_strDatalogError.clear();
    m_station.m_strDatalogMessage = "Failed to open file -\n'/data/other.zlf'";
    EXPECT_EQ(Exchange("ZANTDatalogNow|1|2|3|4"),
              "ZANT_1|ZANTDatalogNow|Error|Failed to open file - '/data/other.zlf'");

    m_station.m_strDatalogMessage.clear();
    // The station would log this request, since its error and message are both empty; the count
    // staying at 1 shows that a modified list is refused beforehand.
    m_station.m_bModified = true;
    const std::string modified = "Cannot Datalog - Test List contents modified from origional file!";
    EXPECT_EQ(Exchange("zantdatalognow|1|2|3|4"), "ZANT_1|zantdatalognow|Error|" + modified);
    EXPECT_EQ(m_station.m_logged.size(), 1u);
    EXPECT_TRUE(Contains(DebugLines(), modified));
}

TEST_F(RemoteCommandTest, DebugFileHoldsEveryReceivedLineAndReplyBehindATimeStamp)
{
    Exchange("zantgettotaltests |");
    // Stopping writes the closing line, so the file is read only after it; that line must then be
    // the last one.
    m_control.StopTCPIP();
    const std::vector<std::string> lines = DebugLines();
    const std::string start = "TCPIP StartClient\n\tPort\t= " + std::to_string(m_server.Port()) +
                              "\n\tServer\t= 127.0.0.1\n\tReports - No Error";
    // The start message contains line breaks, so it is searched in the raw text and not among the
    // split lines. The CRs are removed only after one of them has been checked.
    std::string file = zant::test::ReadFile(DebugFilePath());
    // Text-mode lines: every line end is CR LF on disk.
    EXPECT_NE(file.find("\r\n\tPort"), std::string::npos);
    file.erase(std::remove(file.begin(), file.end(), '\r'), file.end());
    EXPECT_NE(file.find(start), std::string::npos) << file;
    EXPECT_TRUE(Contains(lines, "EnableDebugFile() :"));
    // The received line is logged as it came, blank and "|" included, while the reply below
    // carries the cleaned command name.
    EXPECT_TRUE(Contains(lines, "Rxd Str :zantgettotaltests |"));
    EXPECT_TRUE(Contains(lines, "Txd Str :ZANT_1|zantgettotaltests|NoError||3"));
    EXPECT_EQ(lines.back(), "Debug File Closed");
    EXPECT_FALSE(m_control.IsOn());
    EXPECT_EQ(m_control.GetSocketStateText(), "");
}

TEST_F(RemoteCommandTest, LineLongerThanACommandMayBeIsNotServedCut)
{
    // With the command this makes 324 characters, well over the limit. Serving the first part
    // would act on a path that nobody sent, so the whole line is refused, though the reply still
    // names the command.
    const std::string path = "/" + std::string(300, 'a') + ".zif";
    EXPECT_EQ(Exchange("ZANTSetCurrentFile|" + path), "ZANT_1|ZANTSetCurrentFile|" + kNotRecognised);
    EXPECT_TRUE(m_station.m_loaded.empty());
    // A line of exactly 249 chars is served.
    const std::string longest = "ZANTSetCurrentFile|/" + std::string(249 - 20, 'b');
    // Command, separator and slash take 20 characters and 229 more fill the line up. "File Not
    // Found!" is the proof that it was served, since an overlong line gets the answer for an
    // unknown command.
    ASSERT_EQ(longest.size(), 249u);
    EXPECT_EQ(Exchange(longest), "ZANT_1|ZANTSetCurrentFile|Error|File Not Found!");
}

TEST_F(RemoteCommandTest, SoakOfFiveHundredCommandsSurvivesTheServerGoingAndComingBack)
{
    int nReplies = 0;
    for (int i = 0; i < 500; ++i)
    {
        if (i == 250)
        {
            // The controller goes away and comes back on the same port; the station reconnects.
            const int nPort = m_server.Port();
            // Connection and listener are both closed, so the station cannot get back in before
            // the server listens again.
            m_server.CloseConnection();
            m_server.CloseListener();
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            // Ticks until the station's socket has left state 6, for at most 5 seconds, so that it
            // has noticed the loss before the port opens again.
            while (WirebridgeGetTCPIPSocketState() == 6 && std::chrono::steady_clock::now() < deadline)
                Tick();
            ASSERT_TRUE(m_server.Listen(nPort));
            ASSERT_TRUE(m_server.Accept(10s));
        }
        // Runs through tests 1, 2, 3 in turn. Even rounds select a test and odd ones ask for the
        // total, so neighbouring replies differ and a shifted one is caught.
        const int nTest = i % 3 + 1;
        const std::string request = (i % 2 == 0) ? "ZANTSetCurrentTest|" + std::to_string(nTest) : "ZANTGetTotalTests";
        const std::string expected = (i % 2 == 0) ? "ZANT_1|ZANTSetCurrentTest|NoError||" + std::to_string(nTest)
                                                  : "ZANT_1|ZANTGetTotalTests|NoError||3";
        const std::string reply = Exchange(request);
        // Stops at the first mismatch, because one lost or surplus reply would put every later
        // pair out of step.
        ASSERT_EQ(reply, expected) << "command " << i;
        ++nReplies;
    }
    EXPECT_EQ(nReplies, 500);
    // No reply may be left over after the last command, such as a duplicate from the reconnection.
    EXPECT_TRUE(m_server.NothingWithin(200ms));
}

TEST(RemoteTestReply, FieldsOfATestAfterItsRun)
{
    struct OutcomeCase
    {
        BOOL bHasResult;
        int nStatus;
        bool bNewResult;
        const char* fields;
    };
    // Only StatusPass reads as Pass; an intermediate status counts as Fail. Numbers appear only
    // when the test has a result and that result is new.
    const OutcomeCase cases[] = {
        {TRUE, StatusPass, true, "NoError||3|Via 7|Pass|49.99|-1.00|400.00"},
        {TRUE, StatusIntermediate, true, "NoError||3|Via 7|Fail|49.99|-1.00|400.00"},
        {TRUE, StatusFail, true, "NoError||3|Via 7|Fail|49.99|-1.00|400.00"},
        // A failed measurement or a probe verification in its place: the old result is not new.
        {TRUE, StatusPass, false, "NoError||3|Via 7|Error|Error|Error|Error"},
        {FALSE, StatusUntested, true, "NoError||3|Via 7|Error|Error|Error|Error"},
    };
    for (const OutcomeCase& c : cases)
    {
        CTestSetup test(false);
        test.m_strDescription = "Via 7";
        test.m_Result.m_bHasResult = c.bHasResult;
        test.m_Result.m_nStatus = c.nStatus;
        // The values exercise the rounding to two decimals: 49.994 gives 49.99, -0.996 gives -1.00
        // and 400 gives 400.00.
        test.m_Result.m_dMean = 49.994;
        test.m_Result.m_dMin = -0.996;
        test.m_Result.m_dMax = 400.0;
        // The first argument is the index from 0, so 2 appears as test 3 in the reply.
        const std::vector<std::string> fields =
            CRemoteControl::FormatTestReply(CRemoteControl::MakeTestOutcome(2, test, c.bNewResult));
        // With nothing in front of the fields the joined reply still starts with the separator,
        // hence the "|" before the expected text.
        EXPECT_EQ(CZantTCPIPSocket::JoinReply("", fields), std::string("|") + c.fields) << c.fields;
    }
    // With no current test the reply says the test could not be run.
    SRemoteTestOutcome none;
    EXPECT_EQ(CZantTCPIPSocket::JoinReply("", CRemoteControl::FormatTestReply(none)),
              "|Error|Cannot test currently selected Item in list (EOF?) ");
}

TEST(OrvinSocket, DebugFileIsWrittenOnlyWhileItHasAName)
{
    zant::test::CTempDir dir;
    const std::string path = dir.File("link.txt");
    {
        COrvinSocket socket;
        // Neither switching off first nor switching on with an empty name may create a file, so
        // the text written next is lost.
        socket.EnableDebugFile(path.c_str(), FALSE);
        socket.EnableDebugFile("", TRUE);
        socket.WriteDebug("Rxd Str :", "lost");
        EXPECT_FALSE(CFilePath::Exists(path));
        socket.EnableDebugFile(path.c_str(), TRUE);
        // A null prefix is allowed and writes the text alone.
        socket.WriteDebug(nullptr, "one");
        socket.EnableDebugFile(path.c_str(), FALSE);
        socket.WriteDebug("Rxd Str :", "lost");
        // Switching on again appends to the same file: the lines of the first session must still
        // be in the text compared below.
        socket.EnableDebugFile(path.c_str(), TRUE);
        socket.WriteDebug("Txd Str :", "two");
    }
    // Read after the block, because the socket writes the last closing line when it is destroyed.
    std::string text = zant::test::ReadFile(path);
    text = std::regex_replace(text, std::regex(R"(\d{2}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2} )"), "");
    EXPECT_EQ(text, "EnableDebugFile() :\r\none\r\nDebug File Closed\r\nEnableDebugFile() :\r\nTxd Str :two\r\n"
                    "Debug File Closed\r\n");
}

TEST(RemoteSettings, StartReadsTheSettingsAndAnEmptyServerIsTheLocalHost)
{
    CRegWrap reg("Software\\Orvin\\Orvin VIDOZ9i\\RemoteTest", HKEY_CURRENT_USER);
    // Stored values outlast a run, so they are deleted first; otherwise the defaults checked below
    // could be left-overs.
    for (const char* name : {"TCPIPEnabled", "TCPIPID", "EnableTCPIPDbgFile", "TCPIPPort", "TCPIPServer"})
        reg.DeleteValue(name);
    CRemoteSettings defaults;
    defaults.Read(reg);
    EXPECT_EQ(defaults.m_dwEnabled, 1u);
    EXPECT_EQ(defaults.m_strID, "ZANT_1");
    EXPECT_EQ(defaults.m_dwDebugFile, 0u);
    EXPECT_EQ(defaults.m_dwPort, 2000u);
    EXPECT_EQ(defaults.m_strServer, "localhost");

    CFakeStation station;
    CRemoteControl control(station);
    // Built after the control, which its tick refers to, and therefore also destroyed before it.
    CRemoteTestServer server([&control] { control.DispatchRemoteCommand(); });
    reg.WriteDWORD("TCPIPEnabled", 0);
    reg.WriteString("TCPIPID", "LINE_7");
    reg.WriteDWORD("EnableTCPIPDbgFile", 1);
    reg.WriteDWORD("TCPIPPort", static_cast<DWORD>(server.Port()));
    reg.WriteString("TCPIPServer", "");
    CRemoteSettings settings;
    settings.Read(reg);
    // Disabled in the settings, so the start reports FALSE and the control stays off although a
    // server is listening on the port.
    EXPECT_FALSE(control.StartTCPIP(settings));
    EXPECT_FALSE(control.IsOn());

    std::remove(DebugFilePath().c_str());
    reg.WriteDWORD("TCPIPEnabled", 1);
    // A port beyond 16 bits is refused, not masked onto another port.
    settings.Read(reg);
    // Adding 65536 leaves the low 16 bits as they were, so a port cut to 16 bits would be the
    // listening server's own and the start would wrongly succeed.
    settings.m_dwPort += 0x10000u;
    EXPECT_FALSE(control.StartTCPIP(settings));
    EXPECT_FALSE(control.IsOn());
    EXPECT_TRUE(Contains(DebugLines(), "TCPIP port " + std::to_string(settings.m_dwPort) +
                                           " is outside 1 to 65535 - remote control is off"));
    // Reading again replaces the changed port with the stored one.
    settings.Read(reg);
    ASSERT_TRUE(control.StartTCPIP(settings));
    // The command table is filled by the start and emptied by the stop, as the last line of this
    // test checks.
    EXPECT_EQ(control.GetCommandTable().size(), 10u);
    ASSERT_TRUE(server.Accept());
    // The reply begins with the configured name, LINE_7, in place of the default ZANT_1.
    EXPECT_EQ(server.Exchange("ZANTGetTotalTests"), "LINE_7|ZANTGetTotalTests|NoError||3");
    EXPECT_EQ(control.GetSocketStateText(), "Client connected to Server");
    EXPECT_TRUE(Contains(DebugLines(), "Server not defined - using default \"localhost\""));
    control.StopTCPIP();
    EXPECT_TRUE(control.GetCommandTable().empty());
}

} // namespace

TEST(RemotePrompt, TheRunOfARemoteTestAsksAtTheStationAndAServedCommandNobody)
{
    zant::test::CScriptedPrompt station;
    // The first round stands for the run of a remote test and the second for a served command;
    // most expectations below follow bRun.
    for (const bool bRun : {true, false})
    {
        SCOPED_TRACE(bRun);
        // The station prompt outlives both rounds, so its messages and scripted answers are set
        // afresh.
        station.m_messages.clear();
        station.m_files = {"/boards/demo.zvf"};
        // The scripted No differs from the default Yes, so the returned value shows whether the
        // operator was asked.
        station.m_answers = {IDNO};
        // Becomes the current prompt on construction and gives way at the end of each round, so
        // both rounds start from the station's prompt.
        CRemotePrompt prompt(nullptr, bRun);
        std::string chosen;
        EXPECT_EQ(CPrompt::Get().BrowseForFile(true, "Open", "zvf", "", "", chosen), bRun);
        EXPECT_EQ(chosen, bRun ? "/boards/demo.zvf" : "");
        // An information message goes to the debug file either way.
        EXPECT_EQ(CPrompt::Message("note"), IDOK);
        EXPECT_EQ(prompt.GetLastMessage(), "note");
        // A question is the operator's in a run (the answer given, not the default), else it
        // takes its default.
        EXPECT_EQ(CPrompt::Message("sure?", MB_YESNO), bRun ? IDNO : IDYES);
        // Only the question reaches the station, and only in a run; the note must be missing in
        // both rounds.
        EXPECT_EQ(station.m_messages, bRun ? std::vector<std::string>{"sure?"} : std::vector<std::string>{});
    }
}
