#pragma once
// A single-entry mailbox for one line of text: 2048 chars, always NUL-terminated, so it holds
// at most 2047 chars. Storing replaces whatever the slot held.
#include <array>
#include <cstddef>
#include <string_view>

class CMessageSlot
{
public:
    static constexpr std::size_t kSize = 2048;

    CMessageSlot();
    virtual ~CMessageSlot();

    // Zero-fills the slot and copies at most 2047 chars of the text, up to its first NUL.
    void Store(std::string_view text);
    void Clear();
    bool IsEmpty() const { return m_szText[0] == '\0'; }
    const char* Text() const { return m_szText.data(); }

private:
    std::array<char, kSize> m_szText;
};
