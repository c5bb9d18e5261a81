// The worker's trace log: its header, its entries and their prefixes.
#include "ChannelFixture.h"
#include "support/TestSupport.h"

#include <regex>
#include <sstream>
#include <vector>

using namespace wbtest;

namespace
{

// Splits at line feeds and keeps empty lines, which the tests rely on to check the gaps between
// entries. "a\n\nb\n" gives "a", "" and "b", with no extra entry for the last line feed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& pattern)
{
    // regex_match has to cover the whole line, so the trailing spaces in the patterns below are
    // part of what is checked.
    const std::regex re(pattern);
    for (const auto& line : lines)
        if (std::regex_match(line, re))
            return true;
    return false;
}

// Weekday, month, two-digit day and year, three spaces, then the time with a dot before the
// seconds.
const char* const kDateLine = "(Sun|Mon|Tues|Wednes|Thurs|Fri|Satur)day (January|February|March|April|May|June|July|"
                              "August|September|October|November|December) [0-3][0-9] 20[0-9][0-9]   "
                              "[0-2][0-9]:[0-5][0-9]\\.[0-6][0-9]";
// Three flags of one digit each, two spaces apart, as in "[W0  R1  E0] ". The space after the
// bracket belongs to the pattern.
const char* const kStatus = "\\[W[01]  R[01]  E[01]\\] ";

} // namespace

TEST_F(ChannelTest, ClientTraceLogRecordsItsSteps)
{
    zant::test::CTempDir dir;
    const std::string path = dir.File("client.log");
    CLoopbackServer server;
    ASSERT_EQ(WirebridgeStartClient(server.Port(), "127.0.0.1", path.c_str()), 0);
    CPeerConnection peer = server.Accept();
    ASSERT_TRUE(WaitState(6));
    ASSERT_TRUE(peer.Send("PING\n"));
    EXPECT_EQ(NextLine(), "PING");
    WirebridgeSendMsg("PONG");
    std::string line;
    ASSERT_TRUE(peer.ReadLine(line));
    // The stop waits for the worker to end, so the closing entry is in the file before it is read.
    ASSERT_NE(WirebridgeShutdownThread(1), 0);

    const auto lines = Lines(zant::test::ReadFile(path));
    // Guards the fixed indexes below: date, mode, first entry and the empty line after it.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(kDateLine))) << lines[0];
    EXPECT_EQ(lines[1], "Client:");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(std::string(kStatus) + "\\(c\\) client startup"))) << lines[2];
    EXPECT_EQ(lines[3], "");
    // From here on only the presence of an entry is checked, not its position, so further entries
    // in between do no harm.
    EXPECT_TRUE(HasLine(lines, std::string(kStatus) + "\\(c\\) client is .+ "));
    EXPECT_TRUE(HasLine(lines, std::string(kStatus) + "\\(c\\) found server is 127\\.0\\.0\\.1 "));
    EXPECT_TRUE(HasLine(lines, std::string(kStatus) + "\\(c\\)  started conversation"));
    EXPECT_TRUE(HasLine(lines, std::string(kStatus) + "RCV: PING"));
    EXPECT_TRUE(HasLine(lines, std::string(kStatus) + "SEND: PONG"));
    EXPECT_TRUE(HasLine(lines, "Program terminating \\[W0  R0  E0  wsa10038\\] \\(c\\) Client thread closing"));
    // Entries are separated by empty lines.
    for (std::size_t i = 3; i + 1 < lines.size(); i += 2)
        EXPECT_EQ(lines[i], "") << i;
}

TEST_F(ChannelTest, ServerTraceLogShowsCodesAndCutsLongEntries)
{
    zant::test::CTempDir dir;
    const std::string path = dir.File("server.log");
    const std::uint16_t nPort = FreePort();
    ASSERT_EQ(WirebridgeStartServer(nPort, path.c_str()), 0);
    ASSERT_TRUE(WaitState(10));
    {
        // Leaving this block destroys the client and so closes its connection, which produces the
        // close entry checked at the end.
        CPeerConnection client = ConnectLoopback(nPort);
        ASSERT_TRUE(WaitState(11));
        ASSERT_TRUE(client.Send(std::string(300, 'q') + "\n"));
        // The caller receives all 300 characters; only the log entry is shortened.
        EXPECT_EQ(NextLine(), std::string(300, 'q'));
    }
    // Waits until the worker has handled the client's close. Stopping earlier could end the
    // connection from the server's side, and the expected code would be missing.
    ASSERT_TRUE(WaitState(10));
    ASSERT_NE(WirebridgeShutdownThread(1), 0);

    const auto lines = Lines(zant::test::ReadFile(path));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Server:");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(std::string(kStatus) + "\\(s\\) StartupBindListen ")))
        << lines[2];
    EXPECT_TRUE(HasLine(lines, std::string(kStatus) + "\\(s\\) looking to accept "));
    EXPECT_TRUE(HasLine(lines, std::string(kStatus) + "\\(c\\) found client .+"));
    // The received line is cut to 199 chars with its "RCV: "; with its prefixes it is too long
    // for one line, so the prefixes go first on a line of their own.
    EXPECT_TRUE(HasLine(lines, "RCV: q{194}"));
    // "RCV: " takes 5 of the 199 characters, which leaves the 194 in the pattern above. The status
    // pattern alone matches only a line that holds nothing but the prefix.
    EXPECT_TRUE(HasLine(lines, kStatus));
    // The close by the client is recorded with its code.
    EXPECT_TRUE(HasLine(lines, "\\[wsaError0  local17  lastwsa0\\] .*\\(c\\) Client socket closed"));
    EXPECT_TRUE(HasLine(lines, ".*\\(s\\) server continues"));
    EXPECT_TRUE(HasLine(lines, ".*\\(s\\) Server socket closed"));
}
