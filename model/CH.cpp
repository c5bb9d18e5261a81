/*
 * Keeps a set of channels as bits and answers questions about it by scanning those bits upward
 * from channel 1. GetPair builds on GetFirst, which builds on GetChannel, so that one scan decides
 * which channel counts as the lowest.
 */
#include "model/CH.h"

#include "foundation/StringTable.h"
#include "resources/StringIds.h"

namespace
{
constexpr DWORD kChannelBits = 0xFF;
} // namespace

CCH::CCH(const char* pszText)
{
    if (pszText == nullptr)
        return;
    for (const char* p = pszText; *p != '\0'; ++p)
    {
        // Setting a bit twice changes nothing, so "11" is channel 1 alone.
        if (*p >= '1' && *p <= '8')
            m_dwMask |= 1u << (*p - '1');
    }
}

std::string CCH::GetName() const
{
    if ((m_dwMask & kChannelBits) == 0)
        return LoadStr(IDS_NONE);
    std::string name = LoadStr(IDS_CH);
    for (int i = 0; i < kChannels; ++i)
    {
        if (m_dwMask & (1u << i))
            name += static_cast<char>('1' + i);
    }
    return name;
}

int CCH::GetCount() const
{
    int count = 0;
    for (int i = 0; i < kChannels; ++i)
    {
        if (m_dwMask & (1u << i))
            ++count;
    }
    return count;
}

CCH CCH::GetChannel(int n) const
{
    if (n <= 0)
        return CCH();
    int seen = 0;
    for (int i = 0; i < kChannels; ++i)
    {
        // The short circuit counts set bits only: with mask 0x05 and n = 2, bit 0 makes seen 1 and
        // bit 2 returns 0x04.
        if ((m_dwMask & (1u << i)) && ++seen == n)
            return CCH(static_cast<DWORD>(1u << i));
    }
    return CCH();
}

CCH CCH::GetFirst() const
{
    return GetChannel(1);
}

BOOL CCH::IsDiffPair() const
{
    const DWORD bits = m_dwMask & kChannelBits;
    return (bits == 0x03 || bits == 0x0C || bits == 0x30 || bits == 0xC0) ? TRUE : FALSE;
}

CCH CCH::GetPair() const
{
    const DWORD first = GetFirst().m_dwMask;
    if (first == 0)
        return CCH();
    // Channels 1, 3, 5, 7 sit on the even bits; their partner is the bit above.
    const DWORD lower = (first & 0x55u) ? first : (first >> 1);
    // Channel 4 alone is 0x08; shifted down to 0x04, it gives 0x0C.
    return CCH(static_cast<DWORD>(lower | (lower << 1)));
}
