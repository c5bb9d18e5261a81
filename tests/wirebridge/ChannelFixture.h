#pragma once
// Every channel test leaves the library as it found it: no worker, no error, empty slots.
#include "LoopbackPeer.h"
#include "wirebridge/Wirebridge.h"

#include <gtest/gtest.h>

#include <string>

class ChannelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        WirebridgeShutdownThread(1);
        EXPECT_EQ(WirebridgeGetTCPIPSocketState(), 0);
        WirebridgeResetErrors();
        WirebridgeClearGetMsgQueue();
        WirebridgeClearSendMsgQueue();
    }

    static std::string Received(bool bClear = true)
    {
        char buffer[2048];
        WirebridgeGetMsg(buffer, sizeof buffer, bClear ? 1 : 0);
        return buffer;
    }

    // Waits for the next received line (empty on time-out).
    static std::string NextLine()
    {
        std::string line;
        wbtest::WaitFor([&] { return !(line = Received()).empty(); });
        return line;
    }

    static std::string ErrorText(int* pnResult = nullptr)
    {
        char buffer[512] = {};
        const int n = WirebridgeGetErrorStringAndReset(buffer, sizeof buffer);
        if (pnResult)
            *pnResult = n;
        return buffer;
    }

    static bool WaitState(int nState)
    {
        return wbtest::WaitFor([&] { return WirebridgeGetTCPIPSocketState() == nState; });
    }
};
