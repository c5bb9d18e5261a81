#pragma once
// Cuts the byte stream of a connection into lines ended by a line feed. TCP may split or join
// lines at any byte, so received bytes are kept across receives until a line feed arrives. At
// most 2047 chars wait for their line feed; one more without a line feed overflows the framer
// (the conversation then ends). While a complete line waits to be taken, the framer takes no
// more bytes, so the peer's further lines stay in the connection and none is ever dropped.
#include <array>
#include <cstddef>
#include <string_view>

class CLineFramer
{
public:
    static constexpr std::size_t kMaxLine = 2047;

    CLineFramer();
    virtual ~CLineFramer();

    // How many bytes may be appended now: 0 while a complete line waits or after an overflow.
    std::size_t FreeSpace() const;
    // Appends at most FreeSpace() bytes (more are refused). False when the framer overflowed.
    bool Append(const char* pData, std::size_t nCount);
    bool HasLine() const { return m_nLineEnd != kNoLine; }
    // The waiting line without its line feed (a carriage return before it stays).
    std::string_view PeekLine() const;
    // Drops the waiting line and its line feed; the next one, if complete, waits in its place.
    void DropLine();
    bool HasOverflowed() const { return m_bOverflow; }
    std::size_t BytesHeld() const { return m_nUsed; }

private:
    static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
    void FindLineEnd();

    std::array<char, kMaxLine + 1> m_Buffer;
    std::size_t m_nUsed = 0;
    std::size_t m_nLineEnd = kNoLine;
    bool m_bOverflow = false;
};
