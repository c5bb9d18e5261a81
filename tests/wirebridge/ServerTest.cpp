// Server mode with test clients on 127.0.0.1, one after the other.
#include "ChannelFixture.h"

#include <unistd.h>

using namespace wbtest;

class ServerTest : public ChannelTest
{
protected:
    // Starts the server on a free port and waits until it listens.
    void Start(const char* pszTrace = nullptr)
    {
        // The server is given an explicit port because the test clients need to know where to
        // connect.
        m_nPort = FreePort();
        ASSERT_EQ(WirebridgeStartServer(m_nPort, pszTrace), 0);
        // A start that returned 0 does not yet mean that the port is bound; state 10 does.
        ASSERT_TRUE(WaitState(10));
    }

    std::uint16_t m_nPort = 0;
};

TEST_F(ServerTest, TalksWithOneClientAfterTheOther)
{
    Start();
    char text[256];
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_STREQ(WirebridgeGetServername(text, sizeof text), host);
    EXPECT_STREQ(WirebridgeGetClientname(text, sizeof text), "");
    WirebridgeGetTCPIPSocketStateAsString(text, sizeof text);
    EXPECT_STREQ(text, "Server started (no clients)");

    // One worker serves all three rounds, so state, client name and error must be back at their
    // initial values after each.
    for (int nClient = 0; nClient < 3; ++nClient)
    {
        CPeerConnection client = ConnectLoopback(m_nPort);
        ASSERT_TRUE(client.IsOpen());
        ASSERT_TRUE(WaitState(11));
        WirebridgeGetTCPIPSocketStateAsString(text, sizeof text);
        EXPECT_STREQ(text, "Server with Client");
        EXPECT_STRNE(WirebridgeGetClientname(text, sizeof text), "");

        const std::string request = "REQUEST" + std::to_string(nClient);
        ASSERT_TRUE(client.Send(request + "\n"));
        EXPECT_EQ(NextLine(), request);
        WirebridgeSendMsg(("REPLY" + std::to_string(nClient)).c_str());
        std::string line;
        ASSERT_TRUE(client.ReadLine(line));
        EXPECT_EQ(line, "REPLY" + std::to_string(nClient));

        client.Close();
        ASSERT_TRUE(WaitFor([] { return WirebridgeGetMsg(nullptr, 0, 0) == 1; }));
        // Fetching the text also resets the error, so the wait for 1 in the next round sees only
        // that round's close.
        EXPECT_NE(ErrorText().find("Received Request-to-Close"), std::string::npos);
        ASSERT_TRUE(WaitState(10));
        EXPECT_STREQ(WirebridgeGetClientname(text, sizeof text), "");
    }
}

TEST_F(ServerTest, AClientThatWaitsIsServedWhenTheFirstHasGone)
{
    Start();
    CPeerConnection first = ConnectLoopback(m_nPort);
    ASSERT_TRUE(WaitState(11));
    // The kernel completes this connection from the listen queue while the worker is still busy
    // with the first client. The bytes sent on it wait in the socket until the server accepts it.
    CPeerConnection second = ConnectLoopback(m_nPort);
    ASSERT_TRUE(second.IsOpen());
    ASSERT_TRUE(second.Send("WAITING\n"));
    ASSERT_TRUE(first.Send("FIRST\n"));
    EXPECT_EQ(NextLine(), "FIRST");
    first.Close();
    // Arrives only after the worker has noticed the first close and accepted the waiting client.
    EXPECT_EQ(NextLine(), "WAITING");
}

TEST_F(ServerTest, APortInUseEndsTheServerAndSaysWhy)
{
    // Keeps its port bound and listening until the test body ends, so the library's bind has to
    // fail.
    CLoopbackServer occupant;
    ASSERT_EQ(WirebridgeStartServer(occupant.Port(), nullptr), 0);
    ASSERT_TRUE(WaitFor([] { return WirebridgeGetMsg(nullptr, 0, 0) == 1 && WirebridgeGetTCPIPSocketState() == 0; }));
    // The first line gives the system's reason, the second the step that failed.
    EXPECT_EQ(ErrorText(), "Address already in use. \nFailed bind()\n");
}

TEST_F(ServerTest, StoppingEndsTheServerAndItsClient)
{
    Start();
    CPeerConnection client = ConnectLoopback(m_nPort);
    ASSERT_TRUE(WaitState(11));
    EXPECT_NE(WirebridgeShutdownThread(1), 0);
    EXPECT_EQ(WirebridgeGetTCPIPSocketState(), 0);
    // The client sees the end of the stream, so the stop closed the accepted connection as well as
    // the listening socket.
    EXPECT_TRUE(client.WaitClosed());
    // The port is free again for a new server.
    ASSERT_EQ(WirebridgeStartServer(m_nPort, nullptr), 0);
    // The start also returns 0 for an occupied port, as the test above shows. Only reaching state
    // 10 proves that the port could be bound.
    EXPECT_TRUE(WaitState(10));
}
