// Many connections in a row leave nothing behind: no socket, no thread, no memory (the
// sanitizer build checks the last).
#include "ChannelFixture.h"

using namespace wbtest;

TEST_F(ChannelTest, TwoHundredConnectCyclesLeaveNothingBehind)
{
    const int nDescriptors = OpenDescriptorCount();
    for (int i = 0; i < 200; ++i)
    {
        // A server of its own per cycle: a client that reconnected before its stop leaves no
        // connection behind for the next cycle to accept.
        CLoopbackServer server;
        ASSERT_EQ(WirebridgeStartClient(server.Port(), "127.0.0.1", nullptr), 0) << i;
        CPeerConnection peer = server.Accept();
        ASSERT_TRUE(peer.IsOpen()) << i;
        ASSERT_TRUE(WaitState(6)) << i;
        if (i % 2 == 0)
        {
            // Every other cycle the server ends the connection first.
            peer.Close();
            ASSERT_TRUE(WaitFor([] { return WirebridgeGetMsg(nullptr, 0, 0) == 1; })) << i;
        }
        ASSERT_NE(WirebridgeShutdownThread(1), 0) << i;
        ASSERT_EQ(WirebridgeGetTCPIPSocketState(), 0) << i;
        WirebridgeResetErrors();
    }
    EXPECT_EQ(OpenDescriptorCount(), nDescriptors);
}
