// The station driven from outside: the test is the controller's server, Zant32 runs as a
// child process on the offscreen platform and connects to it, and every remote command is
// sent as a controller sends it (argument counts, letter cases, stray blanks). Replies are
// compared as exact lines.
#include "tests/e2e/harness/StationRun.h"

#include "ZantVersion.h"
#include "foundation/Numbers.h"
#include "support/TestSupport.h"

#include "app/document/BoardArchive.h"
#include "app/document/BoardContent.h"
#include "foundation/Archive.h"
#include "model/TestSetup.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using zant::e2e::CStationRun;
using zant::e2e::SStationOptions;

namespace
{

const std::string kCommandError = "Command Error - TCPIP command not recognized or unexpected argument list";

std::string ProductVersion()
{
    return zant::Format("%02u.%02u.%02u.%02u", ZANT_VERSION_MAJOR + 0u, ZANT_VERSION_MINOR + 0u,
                        ZANT_VERSION_PATCH + 0u, ZANT_VERSION_TWEAK + 0u);
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t nStart = 0;
    for (;;)
    {
        const std::size_t nBar = line.find('|', nStart);
        fields.push_back(line.substr(nStart, nBar == std::string::npos ? std::string::npos : nBar - nStart));
        if (nBar == std::string::npos)
            return fields;
        nStart = nBar + 1;
    }
}

struct SExchange
{
    std::string request; // the line as sent, without its line feed
    std::string reply;   // the exact reply line
};

// A board of tests on the emulated 50-ohm coupons, written by the program's own board writer;
// dWindowWidth fixes the tests' full scale (0: chosen from the range table).
void WriteExampleBoard(const std::string& path, const std::vector<std::string>& descriptions, double dWindowWidth = 0.0)
{
    CBoardContent content;
    content.m_strPartNumber = "E2E-COUPON";
    for (const std::string& description : descriptions)
    {
        auto test = std::make_unique<CTestSetup>(FALSE);
        test->m_strDescription = description;
        test->m_dNominalZ = 50.0;
        test->m_nChannelSetup = 1;
        test->m_dWindowWidth = dWindowWidth;
        content.m_Tests.push_back(std::move(test));
    }
    CBoardArchive::WriteFile(content, path, static_cast<std::int64_t>(std::time(nullptr)));
}

std::string Ok(const std::string& command, const std::string& values = "")
{
    return "ZANT_1|" + command + "|NoError|" + (values.empty() ? "" : "|" + values);
}

std::string Err(const std::string& command, const std::string& text)
{
    return "ZANT_1|" + command + "|Error|" + text;
}

const std::vector<std::string> kBoardTests = {"Trace A 50R", "Trace B 50R", "Trace C 50R"};

class RemoteE2eTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure() && m_pStation)
            std::cerr << m_pStation->Diagnostics() << "\n";
        m_pStation.reset(); // kills and reaps the program whatever happened
    }

    // A station object whose settings the test may change before Launch.
    CStationRun& Station()
    {
        if (!m_pStation)
            m_pStation = std::make_unique<CStationRun>(ZANT32_PATH);
        return *m_pStation;
    }

    testing::AssertionResult Launch(const SStationOptions& options = {})
    {
        std::string error;
        if (!Station().Start(options, error))
            return testing::AssertionFailure() << error;
        return testing::AssertionSuccess();
    }

    // Writes the example board into the station's board folder and has the program open it.
    testing::AssertionResult LaunchWithBoard(SStationOptions options = {})
    {
        const std::string board = Station().File("boards/coupon.zif");
        WriteExampleBoard(board, kBoardTests);
        options.args.push_back(board);
        return Launch(options);
    }

    std::string Reply(const std::string& line, std::chrono::milliseconds timeout = CStationRun::kReplyTimeout)
    {
        return Station().Exchange(line, timeout).value_or("<no reply>");
    }

    // Sends each request and compares its reply.
    void ExpectReplies(const std::vector<SExchange>& table)
    {
        for (const SExchange& row : table)
            EXPECT_EQ(Reply(row.request), row.reply) << "request \"" << row.request << "\"";
    }

    // No line arrives within the time (four polls of the station and more).
    void ExpectSilence(std::chrono::milliseconds time = 1200ms)
    {
        const auto line = Station().ReadReply(time);
        EXPECT_FALSE(line.has_value()) << "unexpected line \"" << line.value_or("") << "\"";
    }

    // Starts on the example board and loads each named file of the board folder: each load fails
    // without asking anything at the station and leaves the open board as it was.
    void ExpectLoadErrorsKeepingTheBoard(const std::vector<std::string>& names)
    {
        ASSERT_TRUE(LaunchWithBoard());
        for (const std::string& name : names)
        {
            SCOPED_TRACE(name);
            EXPECT_EQ(Reply("ZANTSetCurrentFile|" + Station().File("boards/" + name)),
                      Err("ZANTSetCurrentFile", "File Load Error!"));
            EXPECT_EQ(Reply("ZANTGetTotalTests"), Ok("ZANTGetTotalTests", "3"));
        }
    }

    std::unique_ptr<CStationRun> m_pStation;
};

std::string LoadTestError(const std::string& command, int n, int total, int current)
{
    return Err(command, zant::Format("Request to load test %i of %i failed :(|%i", n, total, current));
}

// --- start-up ------------------------------------------------------------------------------

TEST_F(RemoteE2eTest, WithRemoteControlOffTheStationRunsAndNeverConnects)
{
    Station().Settings().Set("TCPIPEnabled", 0u);
    SStationOptions options;
    options.connectTimeout = 4s; // sixteen polls of the link
    EXPECT_FALSE(Launch(options));
    EXPECT_FALSE(Station().Server().IsConnected());
    // The program started on the settings file and its emulated instrument, and stays up.
    EXPECT_TRUE(Station().Process().IsRunning()) << Station().Process().Status();
}

TEST_F(RemoteE2eTest, AStartUpFileThatCannotBeOpenedLeavesARunningProgram)
{
    // The access message stays open (nobody answers it offscreen) while the splash ends by
    // its timer; the program must outlive the splash.
    SStationOptions options;
    options.args.push_back(Station().File("boards/missing.zif"));
    options.connectTimeout = 6s; // past the splash's time
    EXPECT_FALSE(Launch(options));
    EXPECT_TRUE(Station().Process().IsRunning()) << Station().Process().Status();
}

// --- queries --------------------------------------------------------------------------------

TEST_F(RemoteE2eTest, QueriesServedByNameInAnyCaseWithStrayBlanksAndExactArgumentCounts)
{
    ASSERT_TRUE(Launch());
    const std::string version = "VIDOZ9i|V" + ProductVersion() + "|TCPIP8.11";
    ExpectReplies({
        {"ZANTGetTotalTests", Ok("ZANTGetTotalTests", "0")},
        {"zantgettotaltests", Ok("zantgettotaltests", "0")},
        {"ZANTGetTotalTests|", Ok("ZANTGetTotalTests", "0")},
        {"  ZANTGetTotalTests \t", Ok("ZANTGetTotalTests", "0")},
        {"ZANTGetTotalTests\r", Ok("ZANTGetTotalTests", "0")},
        {"ZANTGetTotalTests|1", Err("ZANTGetTotalTests", kCommandError)},
        {"ZANTGetVersion", Ok("ZANTGetVersion", version)},
        {"ZantGetVERSION |", Ok("ZantGetVERSION", version)},
        // Blanks after the last bar make an empty second field.
        {"ZANTGetVersion| ", Err("ZANTGetVersion", kCommandError)},
        {"ZANTGetVersion|now", Err("ZANTGetVersion", kCommandError)},
    });
}

TEST_F(RemoteE2eTest, SerialOfTheEmulatedInstrument)
{
    ASSERT_TRUE(Launch());
    ExpectReplies({
        {"ZANTGetSerial", Ok("ZANTGetSerial", "20417")},
        {"zantgetserial|", Ok("zantgetserial", "20417")},
        {"ZANTGetSerial|1", Err("ZANTGetSerial", kCommandError)},
    });
}

TEST_F(RemoteE2eTest, WithoutInstrumentSerialAndTestsAreRefusedUnderTheConfiguredIdentifier)
{
    Station().Settings().Set("TCPIPID", "LINE_7");
    SStationOptions options;
    options.bEmulatedInstrument = false;
    ASSERT_TRUE(Launch(options));
    ExpectReplies({
        // The reply ends with an empty field, so the line ends in "|".
        {"ZANTGetSerial", "LINE_7|ZANTGetSerial|Error|Zant hardware - no response|"},
        {"ZANTTest", "LINE_7|ZANTTest|Error|Zant hardware - no response"},
        {"ZANTTestN|1", "LINE_7|ZANTTestN|Error|Request to load test 1 of 0 failed :(|0"},
        {"ZANTGetTotalTests", "LINE_7|ZANTGetTotalTests|NoError||0"},
    });
}

TEST_F(RemoteE2eTest, VersionNamesTheConfiguredModelWithoutInstrument)
{
    Station().Settings().Set("AttachedHardwareModel", "VIDOZ9i Vu2");
    SStationOptions options;
    options.bEmulatedInstrument = false;
    ASSERT_TRUE(Launch(options));
    EXPECT_EQ(Reply("ZANTGetVersion"), Ok("ZANTGetVersion", "VIDOZ9i Vu2|V" + ProductVersion() + "|TCPIP8.11"));
}

TEST_F(RemoteE2eTest, DemonstrationModeNeedsNoInstrument)
{
    Station().Settings().Set("DemonstrationMode", 1u);
    SStationOptions options;
    options.bEmulatedInstrument = false;
    ASSERT_TRUE(Launch(options));
    ExpectReplies({
        {"ZANTGetSerial", Ok("ZANTGetSerial", "12345 [Demonstration]")},
        // No hardware needed, so the empty board is what refuses the test.
        {"ZANTTest", Err("ZANTTest", "Cannot test currently selected Item in list (EOF?) ")},
    });
}

// --- current test ---------------------------------------------------------------------------

TEST_F(RemoteE2eTest, CurrentTestOutOfRangeOnAnEmptyBoardIsWrittenToTheDebugFile)
{
    ASSERT_TRUE(Launch());
    ExpectReplies({
        {"ZANTSetCurrentTest|1", LoadTestError("ZANTSetCurrentTest", 1, 0, 0)},
        {"ZANTSetCurrentTest|0", LoadTestError("ZANTSetCurrentTest", 0, 0, 0)},
        // A word that does not begin with a number counts as 0.
        {"zantsetcurrenttest| abc ", LoadTestError("zantsetcurrenttest", 0, 0, 0)},
        {"ZANTSetCurrentTest", Err("ZANTSetCurrentTest", kCommandError)},
        {"ZANTSetCurrentTest|1|2", Err("ZANTSetCurrentTest", kCommandError)},
        {"ZANTTestN|3", LoadTestError("ZANTTestN", 3, 0, 0)},
        {"ZANTTestN", Err("ZANTTestN", kCommandError)},
    });
    const std::string debug = zant::test::ReadFile(Station().DebugFile());
    EXPECT_NE(debug.find("Rxd Str :ZANTSetCurrentTest|1"), std::string::npos) << debug;
    EXPECT_NE(debug.find("Txd Str :ZANT_1|ZANTSetCurrentTest|Error|Request to load test 1 of 0 failed :(|0"),
              std::string::npos)
        << debug;
    EXPECT_TRUE(std::regex_search(debug, std::regex(R"(\d{2}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2} Rxd Str :)")))
        << debug;
}

TEST_F(RemoteE2eTest, CurrentTestInAndOutOfRangeOnABoard)
{
    ASSERT_TRUE(LaunchWithBoard());
    ExpectReplies({
        {"ZANTGetTotalTests", Ok("ZANTGetTotalTests", "3")},
        {"ZANTSetCurrentTest|2", Ok("ZANTSetCurrentTest", "2")},
        {"ZANTSetCurrentTest| 3 ", Ok("ZANTSetCurrentTest", "3")},
        {"ZANTSetCurrentTest|4", LoadTestError("ZANTSetCurrentTest", 4, 3, 3)},
        {"ZANTSetCurrentTest|-1", LoadTestError("ZANTSetCurrentTest", -1, 3, 3)},
        {"ZANTSetCurrentTest|1st", Ok("ZANTSetCurrentTest", "1")},
        {"ZANTSetCurrentTest|0", LoadTestError("ZANTSetCurrentTest", 0, 3, 1)},
        {"ZANTTestN|9", LoadTestError("ZANTTestN", 9, 3, 1)},
    });
}

// --- modes ----------------------------------------------------------------------------------

TEST_F(RemoteE2eTest, AutologAndAutoAdvanceTakeTheirWordsInAnyCase)
{
    ASSERT_TRUE(Launch());
    ExpectReplies({
        {"ZANTAutolog|True", Ok("ZANTAutolog")},
        {"ZANTAutolog|false", Ok("ZANTAutolog")},
        {"zantautolog| TRUE ", Ok("zantautolog")},
        {"ZANTAutolog|FaLsE|", Ok("ZANTAutolog")},
        {"ZANTAutolog|yes", Err("ZANTAutolog", kCommandError)},
        {"ZANTAutolog|", Err("ZANTAutolog", kCommandError)},
        {"ZANTAutolog|True|False", Err("ZANTAutolog", kCommandError)},
        {"ZANTAutoAdvance|Off", Ok("ZANTAutoAdvance")},
        {"ZANTAutoAdvance|On Pass", Ok("ZANTAutoAdvance")},
        {"ZANTAutoAdvance|After Test", Ok("ZANTAutoAdvance")},
        {"zantautoadvance|  on pass ", Ok("zantautoadvance")},
        {"ZANTAutoAdvance|AFTER TEST", Ok("ZANTAutoAdvance")},
        {"ZANTAutoAdvance|OFF", Ok("ZANTAutoAdvance")},
        {"ZANTAutoAdvance|On", Err("ZANTAutoAdvance", kCommandError)},
        {"ZANTAutoAdvance|OnPass", Err("ZANTAutoAdvance", kCommandError)},
        {"ZANTAutoAdvance", Err("ZANTAutoAdvance", kCommandError)},
    });
}

// --- board files ----------------------------------------------------------------------------

TEST_F(RemoteE2eTest, FileLoadOfNoRegularFileIsNotFoundWithoutBlocking)
{
    CStationRun& station = Station();
    const std::string fifo = station.File("boards/pipe.zif");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(Launch());
    ExpectReplies({
        {"ZANTSetCurrentFile|" + station.File("boards/missing.zif"), Err("ZANTSetCurrentFile", "File Not Found!")},
        {"ZANTSetCurrentFile|" + station.File("boards"), Err("ZANTSetCurrentFile", "File Not Found!")},
        // Nobody writes to the pipe: opening it for reading would wait for ever.
        {"ZANTSetCurrentFile|" + fifo, Err("ZANTSetCurrentFile", "File Not Found!")},
        {"zantsetcurrentfile| " + station.File("boards/missing.zif") + " ",
         Err("zantsetcurrentfile", "File Not Found!")},
        {"ZANTSetCurrentFile", Err("ZANTSetCurrentFile", kCommandError)},
        {"ZANTGetTotalTests", Ok("ZANTGetTotalTests", "0")},
    });
}

TEST_F(RemoteE2eTest, FileLoadOfAGoodBoard)
{
    CStationRun& station = Station();
    const std::string board = station.File("boards/second.zif");
    WriteExampleBoard(board, {"Only trace"});
    ASSERT_TRUE(LaunchWithBoard());
    ExpectReplies({
        {"ZANTGetTotalTests", Ok("ZANTGetTotalTests", "3")},
        {"ZANTSetCurrentFile|" + board, Ok("ZANTSetCurrentFile")},
        {"ZANTGetTotalTests", Ok("ZANTGetTotalTests", "1")},
        {"ZANTSetCurrentFile|  " + station.File("boards/coupon.zif") + "\t", Ok("ZANTSetCurrentFile")},
        {"ZANTGetTotalTests", Ok("ZANTGetTotalTests", "3")},
    });
}

TEST_F(RemoteE2eTest, FileLoadOfAnUnreadableFileKeepsTheBoard)
{
    CStationRun& station = Station();
    const std::string good = station.File("boards/good.zif");
    WriteExampleBoard(good, {"One", "Two"});
    // The good board cut short, a board of garbage.
    const std::string whole = zant::test::ReadFile(good);
    ASSERT_GT(whole.size(), 40u);
    zant::test::WriteFile(station.File("boards/cut.zif"), whole.substr(0, whole.size() / 2));
    zant::test::WriteFile(station.File("boards/garbage.zif"), std::string(300, '\x7f'));
    // A snapshot over the size limit (sparse, no room on the disk) is refused unread.
    const std::string huge = station.File("boards/huge.snap");
    zant::test::WriteFile(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(CArchive::kMaxFileBytes + 1)), 0);
    ExpectLoadErrorsKeepingTheBoard({"cut.zif", "garbage.zif", "huge.snap"});
}

TEST_F(RemoteE2eTest, FileLoadOfAFileKindTheProgramDoesNotReadKeepsTheBoard)
{
    CStationRun& station = Station();
    zant::test::WriteFile(station.File("boards/notes.txt"), "not a board\r\n");
    zant::test::WriteFile(station.File("boards/old.tst"), "old test file\r\n");
    ExpectLoadErrorsKeepingTheBoard({"notes.txt", "old.tst"});
}

// --- test runs ------------------------------------------------------------------------------

TEST_F(RemoteE2eTest, TestRefusedAtOnceWhenNoTestIsCurrent)
{
    ASSERT_TRUE(Launch());
    ExpectReplies({
        {"ZANTTest", Err("ZANTTest", "Cannot test currently selected Item in list (EOF?) ")},
        {"zanttest|", Err("zanttest", "Cannot test currently selected Item in list (EOF?) ")},
        {"ZANTTest|1", Err("ZANTTest", kCommandError)},
    });
    // Nothing more is owed.
    ExpectSilence();
}

// The fields of a test reply after the identifier and the command.
void ExpectTestReply(const std::string& reply, const std::string& command, int nTest, const std::string& description)
{
    const std::vector<std::string> f = Fields(reply);
    ASSERT_EQ(f.size(), 10u) << reply;
    EXPECT_EQ(f[0], "ZANT_1");
    EXPECT_EQ(f[1], command);
    EXPECT_EQ(f[2], "NoError");
    EXPECT_EQ(f[3], "");
    EXPECT_EQ(f[4], std::to_string(nTest));
    EXPECT_EQ(f[5], description);
    EXPECT_EQ(f[6], "Pass") << reply;
    const std::regex number(R"(-?\d+\.\d\d)");
    for (int i = 7; i < 10; ++i)
        EXPECT_TRUE(std::regex_match(f[i], number)) << "field " << i << " of " << reply;
    const double dMean = zant::AtoF(f[7].c_str());
    const double dMin = zant::AtoF(f[8].c_str());
    const double dMax = zant::AtoF(f[9].c_str());
    EXPECT_LE(dMin, dMean) << reply;
    EXPECT_LE(dMean, dMax) << reply;
    // The emulated coupon is a 50-ohm line.
    EXPECT_NEAR(dMean, 50.0, 5.0) << reply;
}

TEST_F(RemoteE2eTest, TestRepliesAfterTheRunWithItsFieldsAndAdvancesByTheMode)
{
    ASSERT_TRUE(LaunchWithBoard());
    ASSERT_EQ(Reply("ZANTAutoAdvance|Off"), Ok("ZANTAutoAdvance"));
    constexpr auto kRun = 30s;
    ExpectTestReply(Reply("ZANTTestN|2", kRun), "ZANTTestN", 2, kBoardTests[1]);
    ExpectTestReply(Reply("zanttest", kRun), "zanttest", 2, kBoardTests[1]);
    EXPECT_EQ(Reply("ZANTSetCurrentTest|0"), LoadTestError("ZANTSetCurrentTest", 0, 3, 2));

    ASSERT_EQ(Reply("ZANTAutoAdvance|After Test"), Ok("ZANTAutoAdvance"));
    ExpectTestReply(Reply("ZANTTest", kRun), "ZANTTest", 2, kBoardTests[1]);
    EXPECT_EQ(Reply("ZANTSetCurrentTest|0"), LoadTestError("ZANTSetCurrentTest", 0, 3, 3));

    ASSERT_EQ(Reply("ZANTAutoAdvance|On Pass"), Ok("ZANTAutoAdvance"));
    ExpectTestReply(Reply("ZANTTestN|1", kRun), "ZANTTestN", 1, kBoardTests[0]);
    EXPECT_EQ(Reply("ZANTSetCurrentTest|0"), LoadTestError("ZANTSetCurrentTest", 0, 3, 2));
    // One reply per command: nothing more is owed.
    ExpectSilence();
}

TEST_F(RemoteE2eTest, EveryTestOfTheDemonstrationBoardPassesOnTheEmulatedInstrument)
{
    const std::string board = Station().File("boards/DemoBoard.zif");
    zant::test::WriteFile(board, zant::test::ReadFile(std::string(ZANT_EXAMPLES_DIR) + "/boards/DemoBoard.zif"));
    SStationOptions options;
    options.args.push_back(board);
    ASSERT_TRUE(Launch(options));
    ASSERT_EQ(Reply("ZANTAutoAdvance|Off"), Ok("ZANTAutoAdvance"));
    ASSERT_EQ(Reply("ZANTGetTotalTests"), Ok("ZANTGetTotalTests", "4"));
    for (int n = 1; n <= 4; ++n)
    {
        const std::string reply = Reply(zant::Format("ZANTTestN|%i", n), 30s);
        const std::vector<std::string> f = Fields(reply);
        ASSERT_EQ(f.size(), 10u) << reply;
        EXPECT_EQ(f[6], "Pass") << reply;
    }
}

TEST_F(RemoteE2eTest, AnEnvelopeTestWithoutReferenceRepliesAndThenAsksAtTheStation)
{
    CBoardContent content;
    auto test = std::make_unique<CTestSetup>(FALSE);
    test->m_strDescription = "Envelope";
    test->m_dNominalZ = 50.0;
    test->m_nChannelSetup = 1;
    test->m_nTestMethod = MethodEnvelope;
    content.m_Tests.push_back(std::move(test));
    const std::string board = Station().File("boards/envelope.zif");
    CBoardArchive::WriteFile(content, board, static_cast<std::int64_t>(std::time(nullptr)));
    const std::string before = zant::test::ReadFile(board);
    SStationOptions options;
    options.args.push_back(board);
    ASSERT_TRUE(Launch(options));
    ASSERT_EQ(Reply("ZANTAutoAdvance|Off"), Ok("ZANTAutoAdvance"));
    const std::vector<std::string> f = Fields(Reply("ZANTTestN|1", 30s));
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(f[2], "NoError");
    // The question is the operator's: it waits at the station (nobody answers it offscreen),
    // so nothing is served meanwhile, and it was not answered into the debug file.
    ASSERT_TRUE(Station().Server().SendRaw("ZANTGetTotalTests\n"));
    ExpectSilence(1500ms);
    EXPECT_EQ(zant::test::ReadFile(Station().DebugFile()).find("Envelope Test requires"), std::string::npos);
    EXPECT_EQ(zant::test::ReadFile(board), before);
}

TEST_F(RemoteE2eTest, FailedMeasurementRepliesWithoutValues)
{
    // A full scale far below one sample interval: no acquisition can give the trace, so the
    // measurement fails and the run stores no result.
    const std::string board = Station().File("boards/narrow.zif");
    WriteExampleBoard(board, {"Too narrow"}, 1e-9);
    SStationOptions options;
    options.args.push_back(board);
    ASSERT_TRUE(Launch(options));
    ASSERT_EQ(Reply("ZANTAutoAdvance|Off"), Ok("ZANTAutoAdvance"));
    EXPECT_EQ(Reply("ZANTTestN|1", 30s), Ok("ZANTTestN", "1|Too narrow|Error|Error|Error|Error"));
    // Run again, it fails again and again replies without values.
    EXPECT_EQ(Reply("ZANTTest", 30s), Ok("ZANTTest", "1|Too narrow|Error|Error|Error|Error"));
    ExpectSilence();
}

// --- datalog --------------------------------------------------------------------------------

TEST_F(RemoteE2eTest, DatalogNowTakesExactlyFourFields)
{
    ASSERT_TRUE(Launch());
    ExpectReplies({
        {"ZANTDatalogNow|a|b|c", Err("ZANTDatalogNow", kCommandError)},
        {"ZANTDatalogNow|a|b|c|d|e", Err("ZANTDatalogNow", kCommandError)},
        {"ZANTDatalogNow", Err("ZANTDatalogNow", kCommandError)},
    });
}

TEST_F(RemoteE2eTest, DatalogNowWritesTheBoardWithTheGivenInformation)
{
    CStationRun& station = Station();
    station.Settings().Set("LogfileDir", station.File("logs") + "/");
    ASSERT_TRUE(LaunchWithBoard());
    ASSERT_EQ(Reply("ZANTAutolog|False"), Ok("ZANTAutolog"));
    ASSERT_EQ(Reply("ZANTAutoAdvance|Off"), Ok("ZANTAutoAdvance"));
    for (int n = 1; n <= 3; ++n)
        ExpectTestReply(Reply(zant::Format("ZANTTestN|%i", n), 30s), "ZANTTestN", n, kBoardTests[n - 1]);
    // With automatic datalogging off, the board's last test logs nothing.
    EXPECT_TRUE(zant::test::ReadFile(station.File("logs/coupon.zlf")).empty());
    EXPECT_EQ(Reply("ZANTDatalogNow|SN-4711| JOB-12 |BC-0099|Lot 7"), Ok("ZANTDatalogNow"));
    const std::string log = zant::test::ReadFile(station.File("logs/coupon.zlf"));
    ASSERT_FALSE(log.empty()) << "no datalog written";
    for (const char* text : {"SN-4711", "JOB-12", "BC-0099", "Lot 7", "Trace A 50R", "Trace C 50R"})
        EXPECT_NE(log.find(text), std::string::npos) << text << " missing from\n" << log;
    EXPECT_EQ(log.find(" JOB-12 "), std::string::npos) << "field blanks kept";
}

TEST_F(RemoteE2eTest, DatalogNowReportsADatalogThatCannotBeWritten)
{
    CStationRun& station = Station();
    // The datalog folder lies below a plain file, so it can never be made.
    zant::test::WriteFile(station.File("logs/plain"), "x");
    station.Settings().Set("LogfileDir", station.File("logs/plain/inside") + "/");
    ASSERT_TRUE(LaunchWithBoard());
    ExpectTestReply(Reply("ZANTTestN|1", 30s), "ZANTTestN", 1, kBoardTests[0]);
    const std::string reply = Reply("ZANTDatalogNow|SN-1|JOB-1|BC-1|U1");
    const std::vector<std::string> f = Fields(reply);
    ASSERT_GE(f.size(), 4u) << reply;
    EXPECT_EQ(f[0] + "|" + f[1] + "|" + f[2], "ZANT_1|ZANTDatalogNow|Error") << reply;
    EXPECT_FALSE(f[3].empty()) << "no text of the failure: " << reply;
    EXPECT_EQ(reply.find('\r'), std::string::npos) << reply;
    // The station still serves the next command.
    EXPECT_EQ(Reply("ZANTGetTotalTests"), Ok("ZANTGetTotalTests", "3"));
}

// --- unknown, empty and long lines ----------------------------------------------------------

TEST_F(RemoteE2eTest, UnknownCommandsEmptyAndOverlongLines)
{
    ASSERT_TRUE(Launch());
    ExpectReplies({
        {"ZANTFly", Err("ZANTFly", kCommandError)},
        {"ZANT|Test", Err("ZANT", kCommandError)},
        {"ZANTTestNow", Err("ZANTTestNow", kCommandError)},
        // Blanks only: one empty field, an unknown command with an empty command field.
        {"    ", Err("", kCommandError)},
    });

    // A line feed alone is dropped without a reply; the next command gets exactly its own.
    ASSERT_TRUE(Station().Server().SendRaw("\n"));
    ExpectSilence();
    EXPECT_EQ(Reply("ZANTGetTotalTests"), Ok("ZANTGetTotalTests", "0"));

    // A line longer than 249 chars gets one reply, and nothing beyond char 249 is served as a
    // command of its own.
    const std::string longLine = "ZANTGetTotalTests|" + std::string(300, ' ') + "|ZANTGetVersion";
    EXPECT_EQ(Reply(longLine), Err("ZANTGetTotalTests", kCommandError));
    ExpectSilence(800ms);
    // An overlong first field is echoed cut as the line was, so the reply arrives whole.
    const std::string longField(2000, 'Z');
    EXPECT_EQ(Reply(longField), Err(longField.substr(0, 249), kCommandError));
    ExpectSilence(800ms);
    EXPECT_EQ(Reply("ZANTGetTotalTests"), Ok("ZANTGetTotalTests", "0"));
}

// --- soak -----------------------------------------------------------------------------------

TEST_F(RemoteE2eTest, SoakOf500CommandsLosesNoReplyAndSurvivesTheServerGoingAway)
{
    ASSERT_TRUE(Launch());
    constexpr int kCommands = 500;
    for (int i = 0; i < kCommands; ++i)
    {
        if (i == kCommands / 2)
        {
            std::string error;
            ASSERT_TRUE(Station().RestartServer(700ms, error)) << error;
        }
        // Every reply names its own command, so a lost, doubled or stale reply shows.
        SExchange row;
        switch (i % 3)
        {
        case 0:
            row = {zant::Format("ZANTSetCurrentTest|%i", i + 1), LoadTestError("ZANTSetCurrentTest", i + 1, 0, 0)};
            break;
        case 1:
            row = {zant::Format("ZANTNoSuch%i", i), Err(zant::Format("ZANTNoSuch%i", i), kCommandError)};
            break;
        default:
            row = {"ZANTGetTotalTests", Ok("ZANTGetTotalTests", "0")};
            break;
        }
        ASSERT_EQ(Reply(row.request), row.reply) << "command " << i;
    }
    ExpectSilence(800ms);
}

} // namespace
