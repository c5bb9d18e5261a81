// The exported functions on their own: codes, texts, the slots and the copy-out rule.
#include "ChannelFixture.h"

#include <cstring>
#include <dlfcn.h>

TEST(WirebridgeExports, EveryFunctionOfTheInterfaceIsExportedUnderItsName)
{
    // dlsym looks the plain name up among the symbols visible in the process, so a function
    // exported under a C++ mangled name would not be found.
    for (const auto& e : kWirebridgeExports)
        EXPECT_NE(::dlsym(RTLD_DEFAULT, e.pszName), nullptr) << e.nOrdinal << " " << e.pszName;
    // Fixes the size of the table, as the loop alone would not notice an entry that had been
    // dropped.
    EXPECT_EQ(std::size(kWirebridgeExports), 16u);
}

TEST(WirebridgeExports, VersionIsOnePointZero)
{
    EXPECT_DOUBLE_EQ(WirebridgeGetVersionInfo(), 1.0);
}

TEST_F(ChannelTest, BeforeAnyStartNoWorkerNoLineNoError)
{
    char text[64];
    EXPECT_EQ(WirebridgeGetTCPIPSocketState(), 0);
    WirebridgeGetTCPIPSocketStateAsString(text, sizeof text);
    EXPECT_STREQ(text, "Thread not started");
    char line[16] = "junk";
    EXPECT_EQ(WirebridgeGetMsg(line, sizeof line, 1), 0);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(WirebridgeShutdownThread(1), 0);
    EXPECT_EQ(WirebridgeShutdownThread(0), 0);
    int nResult = -1;
    char untouched[8] = "keep";
    // Without a pending error the caller's buffer is left as it was. This is why ErrorText in the
    // fixture zeroes its buffer before the call.
    EXPECT_EQ(WirebridgeGetErrorStringAndReset(untouched, sizeof untouched), 0);
    EXPECT_STREQ(untouched, "keep");
    (void)ErrorText(&nResult);
    EXPECT_EQ(nResult, 0);
}

// nKnown is the expected return value: 1 for a code with a text of its own, 0 for the fallback
// text that carries the number.
struct CodeCase
{
    int nCode;
    const char* pszText;
    int nKnown;
};

TEST(WirebridgeExports, ErrorCodesGiveTheirTexts)
{
    // The unknown codes 1, 6 and 10041 lie directly beside known ones, and -3 checks that the sign
    // is kept in the text.
    const CodeCase cases[] = {
        {0, "No Error", 1},
        {2, "Failed ReceiveN () - too many chars", 1},
        {5, "Failed to start tcpip Server/Client, as thread already exists", 1},
        {7, "Failed Recv ()", 1},
        {17, "Received Request-to-Close", 1},
        {10035, "Non-blocked socket, would block/ Resource temporarily unavailable", 1},
        {10042, "Bad protocol option/Protocol not supported", 1},
        {10043, "Bad protocol option/Protocol not supported", 1},
        {10054, "Connection reset by remote side.", 1},
        {10061, "Connection refused.", 1},
        {11001, "Host not found.", 1},
        {1, "Unknown error :(1)", 0},
        {6, "Unknown error :(6)", 0},
        {10041, "Unknown error :(10041)", 0},
        {-3, "Unknown error :(-3)", 0},
    };
    for (const auto& c : cases)
    {
        char buffer[128];
        // The filling shows a missing terminator, since the comparison would then run on into the
        // 'x' characters.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(WirebridgeErrorCodeToString(c.nCode, buffer, sizeof buffer), c.nKnown) << c.nCode;
        EXPECT_STREQ(buffer, c.pszText) << c.nCode;
    }
}

TEST(WirebridgeExports, ErrorTextIsCutToTheBufferAndNeverWrittenWithoutOne)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(WirebridgeErrorCodeToString(0, buffer, 5), 1);
    // Length 5 leaves four characters and the terminator; the sixth byte keeps its 'x'.
    EXPECT_EQ(std::string(buffer, 6), std::string("No E\0x", 6));
    EXPECT_EQ(WirebridgeErrorCodeToString(0, nullptr, 5), 0);
    std::memset(buffer, 'x', sizeof buffer);
    // Code 0 has a text, yet the result is 0 when there is no room to write it, as with the null
    // buffer above.
    EXPECT_EQ(WirebridgeErrorCodeToString(0, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(ChannelTest, SendSlotKeepsTheLastMessageCutTo2047Chars)
{
    char buffer[4096];
    EXPECT_EQ(WirebridgeSendMsg(std::string(3000, 'a').c_str()), 0);
    // Reads without clearing, so the next message replaces one that is still in the slot.
    WirebridgeGetMsgFromSendQueue(buffer, sizeof buffer, 0);
    EXPECT_EQ(std::string(buffer), std::string(2047, 'a'));

    WirebridgeSendMsg("first");
    // The slot holds one message, so this call drops "first" without reporting an error.
    WirebridgeSendMsg("second");
    WirebridgeGetMsgFromSendQueue(buffer, sizeof buffer, 1);
    EXPECT_STREQ(buffer, "second");
    WirebridgeGetMsgFromSendQueue(buffer, sizeof buffer, 1);
    EXPECT_STREQ(buffer, "");

    WirebridgeSendMsg("gone");
    WirebridgeClearSendMsgQueue();
    WirebridgeGetMsgFromSendQueue(buffer, sizeof buffer, 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ChannelTest, InvalidBuffersAreNeverWrittenThrough)
{
    WirebridgeSendMsg("kept");
    WirebridgeGetMsgFromSendQueue(nullptr, 10, 1);
    // Seven 'x' and a terminator fill the buffer, which makes any write through a zero length
    // visible.
    char buffer[8] = "xxxxxxx";
    WirebridgeGetMsgFromSendQueue(buffer, 0, 1);
    EXPECT_STREQ(buffer, "xxxxxxx");
    WirebridgeGetMsgFromSendQueue(buffer, 1, 1); // length 1: empty text, slot still emptied
    EXPECT_STREQ(buffer, "");
    WirebridgeGetMsgFromSendQueue(buffer, sizeof buffer, 0);
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(WirebridgeGetMsg(nullptr, 100, 1), 0);
    EXPECT_EQ(WirebridgeGetClientname(nullptr, 10), nullptr);
    // There is no result to check; the call passes by not writing through the null pointer.
    WirebridgeGetTCPIPSocketStateAsString(nullptr, 10);
    std::strcpy(buffer, "xxxxxxx");
    WirebridgeGetTCPIPSocketStateAsString(buffer, 0);
    EXPECT_STREQ(buffer, "xxxxxxx");
    WirebridgeGetTCPIPSocketStateAsString(buffer, 4);
    // Length 4 gives the first three characters of "Thread not started" and the terminator.
    EXPECT_STREQ(buffer, "Thr");
    EXPECT_EQ(WirebridgeSendMsg(nullptr), 0);
}
