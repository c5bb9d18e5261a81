// Client mode against a test server on 127.0.0.1: connecting, the slots, the framing of lines,
// the server closing, reconnecting, no server, stopping.
#include "ChannelFixture.h"
#include "wirebridge/ReconnectPause.h"

#include <climits>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace wbtest;

namespace
{

std::string LocalHostName()
{
    // The buffer is zeroed and gethostname is given one byte less than its size, so the name ends
    // in a terminator even when it fills everything it was given.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

} // namespace

// Pairs the library's client with a listening server that exists before the client starts. The
// base class's TearDown runs before these members are destroyed, so the worker is stopped while
// the server socket is still open.
class ClientTest : public ChannelTest
{
protected:
    // Starts the client against the test server and accepts its connection.
    void Connect(const char* pszTrace = nullptr)
    {
        // An ASSERT that fails in this helper returns from the helper only; the calling test goes
        // on to its next statement.
        ASSERT_EQ(WirebridgeStartClient(m_server.Port(), "127.0.0.1", pszTrace), 0);
        m_peer = m_server.Accept();
        ASSERT_TRUE(m_peer.IsOpen());
        // The accept above shows only that the kernel completed the connection. The worker
        // publishes state 6 in its own time, so tests that depend on it must wait for it here.
        ASSERT_TRUE(WaitState(6));
    }

    CLoopbackServer m_server;
    CPeerConnection m_peer;
};

TEST_F(ClientTest, ConnectsAndCarriesLinesBothWays)
{
    Connect();
    char text[64];
    WirebridgeGetTCPIPSocketStateAsString(text, sizeof text);
    EXPECT_STREQ(text, "Client connected to Server");
    EXPECT_STREQ(WirebridgeGetServername(text, sizeof text), "127.0.0.1");
    EXPECT_EQ(std::string(WirebridgeGetClientname(text, sizeof text)), LocalHostName());

    ASSERT_TRUE(m_peer.Send("ZANTTest|1\n"));
    EXPECT_EQ(NextLine(), "ZANTTest|1");
    EXPECT_EQ(WirebridgeSendMsg("ZANT_1|ZANTTest|NoError"), 0);
    std::string line;
    ASSERT_TRUE(m_peer.ReadLine(line));
    EXPECT_EQ(line, "ZANT_1|ZANTTest|NoError");
    // The sent message leaves the send slot; nothing is sent twice.
    EXPECT_TRUE(WaitFor(
        []
        {
            // The last argument 0 reads without clearing. With 1 the poll itself would empty the
            // slot, and the check would pass even if the worker never took the message out.
            char buffer[64];
            WirebridgeGetMsgFromSendQueue(buffer, sizeof buffer, 0);
            return buffer[0] == '\0';
        }));
    // A second copy would arrive within this wait; running into the time-out is the expected
    // result.
    EXPECT_FALSE(m_peer.ReadLine(line, 150ms));
    EXPECT_EQ(ErrorText(), "");
}

TEST_F(ClientTest, HostNameIsCutToTheCallersBuffer)
{
    Connect();
    char buffer[20];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(WirebridgeGetServername(buffer, 5), buffer);
    // Length 5 counts the terminator: four characters and a NUL are written, and the sixth byte
    // still holds its 'x'. The explicit count of 6 is needed because the expected text contains a
    // NUL.
    EXPECT_EQ(std::string(buffer, 6), std::string("127.\0x", 6));
    std::memset(buffer, 'x', sizeof buffer);
    WirebridgeGetServername(buffer, 10);
    // The exact fit: nine characters plus the terminator use all 10 bytes, and byte 11 is
    // untouched.
    EXPECT_EQ(std::string(buffer, 11), std::string("127.0.0.1\0x", 11));
}

// One stream and its expected result: the chunks go out as separate sends, the lines must come
// back in this order, and the name labels a failure.
struct FramingCase
{
    const char* pszName;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
};

TEST_F(ClientTest, LinesAreFramedWhateverTheChunksOfTheStream)
{
    Connect();
    // 2047 characters is the longest line accepted; the test that sends 2048 covers the other side
    // of this limit.
    const std::string long2047(2047, 'L');
    const FramingCase cases[] = {
        {"split over sends", {"ZANT", "Get", "Setup|3\n"}, {"ZANTGetSetup|3"}},
        {"two lines in one send", {"ONE\nTWO\n"}, {"ONE", "TWO"}},
        {"line and a half", {"A\nB", "C\n"}, {"A", "BC"}},
        {"carriage return kept", {"X\r\n"}, {"X\r"}},
        {"longest line", {long2047.substr(0, 1000), long2047.substr(1000) + "\n"}, {long2047}},
        {"three lines at once", {"1\n2\n3\n"}, {"1", "2", "3"}},
    };
    for (const auto& c : cases)
    {
        for (const auto& chunk : c.chunks)
        {
            ASSERT_TRUE(m_peer.Send(chunk));
            // TCP may merge sends that follow each other closely. The pause gives the worker time
            // to receive each chunk by itself, so that splits inside a line really occur.
            std::this_thread::sleep_for(20ms);
        }
        for (const auto& expected : c.lines)
            EXPECT_EQ(NextLine(), expected) << c.pszName;
        // Each NextLine above emptied the slot. Nothing may be left now, or the remainder would
        // turn up in the next case.
        EXPECT_EQ(Received(), "") << c.pszName;
    }
    EXPECT_EQ(WirebridgeGetTCPIPSocketState(), 6);
}

TEST_F(ClientTest, LinesThatTheConnectionTakesInPartsArriveWholeAndOnce)
{
    // A peer that does not read fills the connection until a line goes out only in part.
    m_server.SetReceiveBuffer(4096);
    // The small receive buffer has to be set on the listening socket before this call, because the
    // connection accepted here takes its size from it.
    Connect();
    // The number makes each line distinct, and the 2000 letters fill the connection quickly:
    // message 27 is "MSG27|" and 2000 times 'b', as 27 % 26 is 1. Even with five digits the text
    // stays below 2047 characters, so it is never cut.
    auto message = [](int i) { return "MSG" + std::to_string(i) + "|" + std::string(2000, 'a' + i % 26); };
    auto sendSlotEmpty = []
    {
        char buffer[8];
        WirebridgeGetMsgFromSendQueue(buffer, sizeof buffer, 0);
        return buffer[0] == '\0';
    };
    int nStored = 0;
    // The next message is stored only after the slot has emptied, so none is overwritten. The loop
    // ends when a message stays in the slot for 100 ms; the limit of 20000 stops a run in which
    // that never happens.
    while (nStored < 20000)
    {
        WirebridgeSendMsg(message(nStored).c_str());
        // Counted before the wait, so nStored includes the stuck message and the reading loop
        // below expects it too.
        ++nStored;
        if (!WaitFor(sendSlotEmpty, 100ms))
            break;
    }
    ASSERT_LT(nStored, 20000) << "the connection never filled";
    // The stuck message is replaced while its line is on its way: that line is finished, and
    // the new message follows it.
    WirebridgeSendMsg("LAST");
    for (int i = 0; i < nStored; ++i)
    {
        std::string line;
        ASSERT_TRUE(m_peer.ReadLine(line)) << i;
        ASSERT_EQ(line, message(i)) << i;
    }
    std::string line;
    ASSERT_TRUE(m_peer.ReadLine(line));
    EXPECT_EQ(line, "LAST");
    EXPECT_FALSE(m_peer.ReadLine(line, 150ms));
    EXPECT_EQ(ErrorText(), "");
}

TEST_F(ClientTest, ALineWaitingForTheCallerIsNeverReplaced)
{
    Connect();
    ASSERT_TRUE(m_peer.Send("FIRST\n"));
    // Received(false) looks at the slot without emptying it, so FIRST still occupies it when
    // SECOND is sent.
    ASSERT_TRUE(WaitFor([] { return !Received(false).empty(); }));
    ASSERT_TRUE(m_peer.Send("SECOND\n"));
    // Gives SECOND time to reach the worker; without the pause the checks below could pass merely
    // because it had not arrived yet.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(Received(false), "FIRST");
    EXPECT_EQ(Received(false), "FIRST");
    EXPECT_EQ(Received(true), "FIRST");
    EXPECT_EQ(NextLine(), "SECOND");
    EXPECT_EQ(Received(), "");
}

TEST_F(ClientTest, LengthOneGivesAnEmptyTextAndStillEmptiesTheSlot)
{
    Connect();
    ASSERT_TRUE(m_peer.Send("LINE\n"));
    ASSERT_TRUE(WaitFor([] { return !Received(false).empty(); }));
    char one[1] = {'x'};
    // Length 1 has room for the terminator only. The text is lost to the caller, yet the clear
    // flag still takes the line out of the slot.
    WirebridgeGetMsg(one, 1, 1);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(Received(), "");
}

TEST_F(ClientTest, MoreThan2047CharsWithoutLineFeedEndTheConnectionWith7)
{
    Connect();
    ASSERT_TRUE(m_peer.Send(std::string(2048, 'z')));
    EXPECT_TRUE(m_peer.WaitClosed());
    int nResult = 0;
    // Called without a buffer, the function serves as a pure error poll: it returns 1 while an
    // error is pending and leaves the error for ErrorText to fetch.
    ASSERT_TRUE(WaitFor([] { return WirebridgeGetMsg(nullptr, 0, 0) == 1; }));
    // The first line has room for a system error text and is blank here; the second is the text of
    // the library's own code 7.
    EXPECT_EQ(ErrorText(&nResult), " \nFailed Recv ()\n");
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(Received(), "");
    // The client connects again.
    CPeerConnection again = m_server.Accept();
    EXPECT_TRUE(again.IsOpen());
    EXPECT_TRUE(WaitState(6));
}

TEST_F(ClientTest, ServerClosingGives17AndTheClientConnectsAgain)
{
    Connect();
    m_peer.Close();
    // WirebridgeSendMsg also returns 1 while an error is pending, so it can be polled in the same
    // way as WirebridgeGetMsg.
    ASSERT_TRUE(WaitFor([] { return WirebridgeSendMsg("") == 1; }));
    int nResult = 0;
    const std::string text = ErrorText(&nResult);
    EXPECT_EQ(nResult, 1);
    EXPECT_NE(text.find("\nReceived Request-to-Close\n"), std::string::npos) << text;
    // The first call fetched and reset the error, so the second finds neither text nor code.
    EXPECT_EQ(ErrorText(&nResult), "");
    EXPECT_EQ(nResult, 0);
    m_peer = m_server.Accept();
    ASSERT_TRUE(m_peer.IsOpen());
    EXPECT_TRUE(WaitState(6));
    ASSERT_TRUE(m_peer.Send("BACK\n"));
    EXPECT_EQ(NextLine(), "BACK");
}

TEST_F(ClientTest, WithoutAServerTheClientLooksQuietlyAndConnectsOnceItListens)
{
    // FreePort has already closed its socket, so nothing listens on this port until the late
    // server below binds it.
    const std::uint16_t nPort = FreePort();
    ASSERT_EQ(WirebridgeStartClient(nPort, "127.0.0.1", nullptr), 0);
    ASSERT_TRUE(WaitState(5));
    WirebridgeSendMsg("HELLO");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(WirebridgeGetTCPIPSocketState(), 5);
    char text[64];
    WirebridgeGetTCPIPSocketStateAsString(text, sizeof text);
    EXPECT_STREQ(text, "Client looking for Server");
    // The result 0 shows that failed attempts to reach a server are not recorded as errors. This
    // second HELLO replaces the first in the slot, so one line is waiting for the connection.
    EXPECT_EQ(WirebridgeSendMsg("HELLO"), 0);

    CLoopbackServer late(nPort);
    ASSERT_TRUE(late.IsListening());
    CPeerConnection peer = late.Accept();
    ASSERT_TRUE(peer.IsOpen());
    std::string line;
    ASSERT_TRUE(peer.ReadLine(line));
    EXPECT_EQ(line, "HELLO");
    EXPECT_TRUE(WaitState(6));
}

TEST(ReconnectPause, GrowsFromATickToTwoSecondsWithTheEmptyConnectionsInARow)
{
    // The pause starts at 50 ms and doubles: six empty connections give 50 * 32 = 1600, and seven
    // would give 3200 but are held at 2000. 64 and INT_MAX check that a large count cannot
    // overflow the doubling, and a negative count gives no pause.
    const std::pair<int, int> cases[] = {{0, 0},    {1, 50},    {2, 100},   {3, 200},  {4, 400},     {5, 800},
                                         {6, 1600}, {7, 2000}, {8, 2000}, {64, 2000}, {INT_MAX, 2000}, {-1, 0}};
    for (const auto& [nEmpty, nMs] : cases)
        EXPECT_EQ(ReconnectPauseMs(nEmpty), nMs) << nEmpty;
}

TEST_F(ClientTest, AServerThatClosesAtOnceIsTriedAFewTimesASecondAndFoundOnceItStaysOpen)
{
    ASSERT_EQ(WirebridgeStartClient(m_server.Port(), "127.0.0.1", nullptr), 0);
    int nAccepted = 0;
    const auto end = std::chrono::steady_clock::now() + 1s;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now())
    {
        // Accept gets only the time left, so the loop ends after about a second even while the
        // client is pausing.
        CPeerConnection peer = m_server.Accept(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
        if (peer.IsOpen())
        {
            ++nAccepted;
            peer.Close();
        }
    }
    // Pauses of 50, 100, 200, 400 ms: five connections in the second, never hundreds.
    EXPECT_GE(nAccepted, 2);
    // With those pauses the connections fall at about 0, 50, 150, 350 and 750 ms, and the next
    // would come at 1550. The bounds leave room for a slow or busy machine.
    EXPECT_LE(nAccepted, 8);
    // The client may just have begun a pause, so the wait covers the longest one plus 2 s.
    m_peer = m_server.Accept(std::chrono::milliseconds(kMaxReconnectPauseMs) + 2s);
    ASSERT_TRUE(m_peer.IsOpen());
    ASSERT_TRUE(WaitState(6));
    ASSERT_TRUE(m_peer.Send("BACK\n"));
    EXPECT_EQ(NextLine(), "BACK");
}

TEST_F(ClientTest, StoppingWhileConnectingEndsTheWorkerAtOnce)
{
    ASSERT_EQ(WirebridgeStartClient(FreePort(), "127.0.0.1", nullptr), 0);
    ASSERT_TRUE(WaitState(5));
    const auto start = std::chrono::steady_clock::now();
    // Non-zero means that a worker was there to stop; the repeated call at the end returns 0
    // because none is left.
    EXPECT_NE(WirebridgeShutdownThread(1), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    char text[64];
    WirebridgeGetTCPIPSocketStateAsString(text, sizeof text);
    EXPECT_STREQ(text, "Thread not started");
    EXPECT_EQ(WirebridgeShutdownThread(1), 0);
}

TEST_F(ClientTest, StoppingWhileConnectedClosesTheConnection)
{
    Connect();
    EXPECT_NE(WirebridgeShutdownThread(1), 0);
    EXPECT_EQ(WirebridgeGetTCPIPSocketState(), 0);
    EXPECT_TRUE(m_peer.WaitClosed());
}

TEST_F(ClientTest, ASecondStartIsRefusedAndLeavesTheWorkerAlone)
{
    Connect();
    ASSERT_TRUE(m_peer.Send("PENDING\n"));
    ASSERT_TRUE(WaitFor([] { return !Received(false).empty(); }));
    // A start is refused with 5 whichever mode is asked for, since client and server share one
    // worker.
    EXPECT_EQ(WirebridgeStartClient(1, "127.0.0.1", nullptr), 5);
    EXPECT_EQ(WirebridgeStartServer(1, nullptr), 5);
    int nResult = 0;
    // Two refusals leave a single error text, and one fetch clears it.
    EXPECT_EQ(ErrorText(&nResult), " \nFailed to start tcpip Server/Client, as thread already exists\n");
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(ErrorText(&nResult), "");
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(WirebridgeGetTCPIPSocketState(), 6);
    EXPECT_EQ(Received(), "PENDING");
    char text[32];
    EXPECT_STREQ(WirebridgeGetServername(text, sizeof text), "127.0.0.1");
}

TEST_F(ClientTest, AStartWhileTheOldWorkerEndsIsRefusedUntilItHasEnded)
{
    Connect();
    // With 0 the call only asks the worker to stop and returns 0 at once, so the old worker may
    // still be running at the next start.
    EXPECT_EQ(WirebridgeShutdownThread(0), 0);
    int nResult = -1;
    // Retries while the result is 5. Each refusal records an error, which TearDown clears.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            nResult = WirebridgeStartClient(m_server.Port(), "127.0.0.1", nullptr);
            return nResult != 5;
        }));
    EXPECT_EQ(nResult, 0);
    m_peer = m_server.Accept();
    EXPECT_TRUE(m_peer.IsOpen());
    EXPECT_TRUE(WaitState(6));
}

TEST_F(ClientTest, AnUnknownServerNameEndsTheClientWith4)
{
    ASSERT_EQ(WirebridgeStartClient(m_server.Port(), "no such host", nullptr), 0);
    // Waits for both the error and state 0, because the error can be visible before the worker has
    // ended.
    ASSERT_TRUE(WaitFor([] { return WirebridgeGetMsg(nullptr, 0, 0) == 1 && WirebridgeGetTCPIPSocketState() == 0; }));
    EXPECT_EQ(ErrorText(), "Host not found. \nFailed get name/address\n");
    // The worker ended by itself, but the first stop after it still reports non-zero.
    EXPECT_NE(WirebridgeShutdownThread(1), 0);
}
