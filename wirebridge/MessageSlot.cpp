/*
 * Keeps one text in a zero-filled array, so the terminator needs no write of its own.
 */
#include "wirebridge/MessageSlot.h"

#include <cstring>

CMessageSlot::CMessageSlot()
{
    Clear();
}

CMessageSlot::~CMessageSlot() = default;

void CMessageSlot::Store(std::string_view text)
{
    // The text must not view this slot's own buffer, which is wiped before the copy.
    Clear();
    const std::size_t nEnd = text.find('\0');
    if (nEnd != std::string_view::npos)
        text = text.substr(0, nEnd);
    // A text of 2048 chars or more is cut to 2047, which leaves the last zero in place.
    std::memcpy(m_szText.data(), text.data(), text.size() < kSize ? text.size() : kSize - 1);
}

void CMessageSlot::Clear()
{
    m_szText.fill('\0');
}
