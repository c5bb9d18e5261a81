/*
 * Gathers received bytes in one fixed buffer and gives them out a line at a time: bytes are
 * appended until a line feed is found, the line is peeked at, and dropping it moves the remainder
 * to the front.
 */
#include "wirebridge/LineFramer.h"

#include <cstring>

CLineFramer::CLineFramer() = default;

CLineFramer::~CLineFramer() = default;

std::size_t CLineFramer::FreeSpace() const
{
    if (m_bOverflow || HasLine())
        return 0;
    return m_Buffer.size() - m_nUsed;
}

bool CLineFramer::Append(const char* pData, std::size_t nCount)
{
    if (m_bOverflow)
        return false;
    // The surplus is cut without a sign in the result, so the caller has to limit its receive to
    // FreeSpace().
    if (nCount > FreeSpace())
        nCount = FreeSpace();
    if (nCount == 0)
        return true;
    std::memcpy(m_Buffer.data() + m_nUsed, pData, nCount);
    const std::size_t nFrom = m_nUsed;
    m_nUsed += nCount;
    // Only the new bytes are searched, as those already held contain no line feed. With "ab" held
    // and "c\nd" appended, the search starts at 2 and m_nLineEnd becomes 3.
    const void* pFeed = std::memchr(m_Buffer.data() + nFrom, '\n', nCount);
    if (pFeed)
        m_nLineEnd = static_cast<std::size_t>(static_cast<const char*>(pFeed) - m_Buffer.data());
    else if (m_nUsed == m_Buffer.size())
        m_bOverflow = true;
    return !m_bOverflow;
}

std::string_view CLineFramer::PeekLine() const
{
    if (!HasLine())
        return {};
    return std::string_view(m_Buffer.data(), m_nLineEnd);
}

void CLineFramer::DropLine()
{
    if (!HasLine())
        return;
    const std::size_t nRest = m_nUsed - (m_nLineEnd + 1);
    // Source and target may overlap, hence memmove. For "ab\ncd" the line end is 2, so nRest is 5
    // - 3 = 2 and "cd" moves to the front.
    std::memmove(m_Buffer.data(), m_Buffer.data() + m_nLineEnd + 1, nRest);
    m_nUsed = nRest;
    FindLineEnd();
}

void CLineFramer::FindLineEnd()
{
    const void* pFeed = m_nUsed ? std::memchr(m_Buffer.data(), '\n', m_nUsed) : nullptr;
    m_nLineEnd = pFeed ? static_cast<std::size_t>(static_cast<const char*>(pFeed) - m_Buffer.data()) : kNoLine;
}
