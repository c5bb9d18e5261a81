#pragma once
// A set of instrument channels as a bit mask: channel 1 is bit 0 up to channel 8 at bit 7.
// Differential pairs are fixed: 1+2, 3+4, 5+6, 7+8. Every channel, relay and LED command of
// the instrument takes one; a test keeps its channels as the bare mask.
#include "foundation/Types.h"

#include <string>

class CCH
{
public:
    static constexpr int kChannels = 8;

    CCH() = default;
    // Stores the mask as given, bits above 7 included (every operation ignores them).
    explicit CCH(DWORD dwMask) : m_dwMask(dwMask) {}
    explicit CCH(int nMask) : m_dwMask(static_cast<DWORD>(nMask)) {}
    // Every digit 1 to 8 in the text sets that channel; other characters are skipped, so
    // "Ch12", "12", "1,2" and "21" all give channels 1 and 2, "None" the empty set.
    explicit CCH(const char* pszText);
    explicit CCH(const std::string& strText) : CCH(strText.c_str()) {}

    // "None" for the empty set, else "Ch" and the channel digits in ascending order ("Ch13").
    std::string GetName() const;
    // Number of set channels among channels 1 to 8.
    int GetCount() const;
    // The n-th set channel (from 1, ascending) alone; empty when n is out of range.
    CCH GetChannel(int n) const;
    // The lowest set channel alone; empty for an empty set.
    CCH GetFirst() const;
    // TRUE when the set is exactly one differential pair.
    BOOL IsDiffPair() const;
    // The lowest set channel together with its partner; empty for an empty set.
    CCH GetPair() const;

    DWORD m_dwMask = 0;
};
