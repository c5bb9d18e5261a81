/*
 * Runs tables of serial texts through CSerialString, one fresh object per row, to pin down which
 * digits count as the trailing number and how raising it changes the text.
 */
#include "foundation/SerialString.h"

#include <gtest/gtest.h>

#include <climits>

TEST(SerialString, TrailingNumberIsTheLastRunOfDigits)
{
    // Without digits the result is -1, and a number too large for an int is held at INT_MAX.
    const std::pair<const char*, int> cases[] = {
        {"ABC", -1},   {"", -1},       {"12", 12},       {"AB12CD", 12},
        {"1A22B", 22}, {"SN0099", 99}, {"\xB2\xB3", -1}, {"X99999999999", INT_MAX},
    };
    for (const auto& [text, expected] : cases)
    {
        CSerialString s;
        s = text;
        EXPECT_EQ(s.GetTrailingNumber(), expected) << text;
    }
}

TEST(SerialString, IncrementCarriesAndKeepsThePaddedWidth)
{
    struct Case
    {
        const char* before;
        int n;
        const char* after;
    };
    // Leading zeros are used up before the text grows. Twenty nines exceed 64 bits, so the carry
    // cannot rely on an int.
    const Case cases[] = {
        {"SN0099", 1, "SN0100"},
        {"B9", 1, "B10"},
        {"A12B", 1, "A13B"},
        {"0999", 1, "1000"},
        {"999", 1, "1000"},
        {"ABC", 1, "ABC1"},
        {"", 1, "1"},
        {"X007", 5, "X012"},
        {"1-2-0", 1, "1-2-1"},
        {"J5", -1, "J4"},
        {"N99999999999999999999", 1, "N100000000000000000000"},
    };
    for (const auto& c : cases)
    {
        CSerialString s;
        s = c.before;
        s.IncrementTrailingNumber(c.n);
        EXPECT_EQ(s, c.after) << c.before;
    }
}
