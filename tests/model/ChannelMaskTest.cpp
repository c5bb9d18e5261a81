/*
 * Checks that a channel set held as a bit mask, with channel 1 in bit 0 up to channel 8 in bit 7,
 * converts to and from text and answers queries for counts, single channels and pairs. The tests
 * build fresh CCH objects from literal inputs, so they share no state and can run in any order.
 * Bits above the low eight stay in the mask but are left out of names, counts and channel lookups.
 */
#include "model/CH.h"

#include <gtest/gtest.h>

struct TextCase
{
    const char* text;
    DWORD mask;
};

// Each digit 1 to 8 sets its own bit, so "Ch18" gives 0x01 | 0x80 = 0x81. A repeated digit changes
// nothing, and null reads as the empty set.
TEST(ChannelMask, TextSetsEveryChannelDigitAndSkipsTheRest)
{
    const TextCase cases[] = {
        {"Ch12", 0x03}, {"12", 0x03},  {"1,2", 0x03},  {"21", 0x03},     {"None", 0x00}, {"", 0x00},
        {"Ch9", 0x00},  {"Ch0", 0x00}, {"Ch18", 0x81}, {"Ch1357", 0x55}, {"8 7", 0xC0},  {"Ch11", 0x01},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCH(c.text).m_dwMask, c.mask) << c.text;
    EXPECT_EQ(CCH(static_cast<const char*>(nullptr)).m_dwMask, 0u);
}

struct NameCase
{
    DWORD mask;
    const char* name;
};

TEST(ChannelMask, NameListsChannelsAscendingAndIgnoresHighBits)
{
    const NameCase cases[] = {
        {0x00, "None"}, {0x01, "Ch1"},        {0x03, "Ch12"},  {0x55, "Ch1357"},
        {0x81, "Ch18"}, {0xFF, "Ch12345678"}, {0x100, "None"}, {0x102, "Ch2"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CCH(c.mask).GetName(), c.name) << std::hex << c.mask;
        // The name reads back as the same channels (the settings store keeps it so).
        EXPECT_EQ(CCH(CCH(c.mask).GetName()).m_dwMask, c.mask & 0xFFu) << std::hex << c.mask;
    }
}

TEST(ChannelMask, ConstructionFromAMaskKeepsItAsGiven)
{
    EXPECT_EQ(CCH(0x1FF).m_dwMask, 0x1FFu);
    EXPECT_EQ(CCH(DWORD(0x80000001u)).m_dwMask, 0x80000001u);
    // Nine bits are set here, but bit 8 is not a channel.
    EXPECT_EQ(CCH(0x1FF).GetCount(), 8);
    EXPECT_EQ(CCH().m_dwMask, 0u);
}

struct ChannelCase
{
    DWORD mask;
    int n;
    DWORD expected;
};

TEST(ChannelMask, NthChannelCountsSetChannelsFromOne)
{
    // 0x0D holds channels 1, 3 and 4, so n = 2 yields channel 3 (0x04). An n below 1 or past the
    // count yields the empty mask.
    const ChannelCase cases[] = {
        {0x0D, 1, 0x01},  {0x0D, 2, 0x04}, {0x0D, 3, 0x08},  {0x0D, 4, 0x00},  {0x0D, 0, 0x00},
        {0x0D, -1, 0x00}, {0x00, 1, 0x00}, {0x180, 1, 0x80}, {0x180, 2, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCH(c.mask).GetChannel(c.n).m_dwMask, c.expected) << std::hex << c.mask << " n=" << c.n;
}

TEST(ChannelMask, FirstAndCount)
{
    EXPECT_EQ(CCH(0x0C).GetFirst().m_dwMask, 0x04u);
    EXPECT_EQ(CCH(0x00).GetFirst().m_dwMask, 0x00u);
    EXPECT_EQ(CCH(0x0D).GetCount(), 3);
    EXPECT_EQ(CCH(0x00).GetCount(), 0);
}

TEST(ChannelMask, OnlyTheFourFixedPairsAreDifferentialPairs)
{
    const DWORD pairs[] = {0x03, 0x0C, 0x30, 0xC0, 0x103};
    for (DWORD m : pairs)
        EXPECT_EQ(CCH(m).IsDiffPair(), TRUE) << std::hex << m;
    // 0x06 is channels 2 and 3: neighbours, but from two different pairs.
    const DWORD notPairs[] = {0x06, 0x05, 0x01, 0x07, 0x00, 0x18, 0x0F};
    for (DWORD m : notPairs)
        EXPECT_EQ(CCH(m).IsDiffPair(), FALSE) << std::hex << m;
}

TEST(ChannelMask, PairOfTheLowestChannelIsItsDifferentialPair)
{
    // 0x90 holds channels 5 and 8; the lowest, 5, decides, which gives 5 and 6 (0x30).
    const ChannelCase cases[] = {
        {0x02, 0, 0x03}, {0x06, 0, 0x03}, {0x90, 0, 0x30}, {0x80, 0, 0xC0},  {0x01, 0, 0x03},
        {0x04, 0, 0x0C}, {0x20, 0, 0x30}, {0x00, 0, 0x00}, {0x100, 0, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCH(c.mask).GetPair().m_dwMask, c.expected) << std::hex << c.mask;
}
