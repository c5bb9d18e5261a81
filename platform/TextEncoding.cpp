/*
 * Converts text between Windows-1252, UTF-8 and UTF-16 one code point at a time, and folds,
 * compares and trims byte strings. Decoding looks up 0x80 to 0x9F in a table and encoding searches
 * the same table backwards, so every byte survives the way to UTF-8 and back. Malformed input
 * yields a question mark instead of an error.
 */
#include "platform/TextEncoding.h"

namespace zant::platform
{

namespace
{

// Unicode of the bytes 0x80 to 0x9F in Windows-1252 (undefined ones map to themselves).
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Spreads the code point over a lead byte and groups of six bits: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out.push_back(static_cast<char>(c));
    else if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char ToCp1252(char32_t c)
{
    // These code points equal their byte. U+0080 to U+009F must go through the table instead:
    // U+0080 is not in it and becomes '?', since byte 0x80 is the euro sign.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (const char ch : cp1252)
    {
        // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test
        // below.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out.push_back(ch);
        else if (b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const auto b = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t c = 0;
        // The lead byte gives the number of bytes to follow and the top bits. E2 82 AC starts with
        // c = 2, grows to 0x82 and then to 0x20AC, which is stored as byte 0x80.
        if (b < 0x80) { c = b; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { out.push_back('?'); ++i; continue; }
        if (i + static_cast<std::size_t>(extra) >= utf8.size())
        {
            out.push_back('?');  // a sequence cut short at the end
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k)
        {
            const auto cb = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (cb & 0x3F);
        }
        // Only the lead byte is given up, and the next byte is tried as a new start: E2 41 42
        // gives "?AB".
        if (!ok) { out.push_back('?'); ++i; continue; }
        out.push_back(ToCp1252(c));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Utf16ToCp1252(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i)
    {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
        {
            ++i;  // a pair stands for a character beyond the code page
            out.push_back('?');
            continue;
        }
        // A surrogate without its partner also ends here and becomes '?'.
        out.push_back(ToCp1252(c));
    }
    return out;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

std::string Trim(std::string_view text, std::string_view chars)
{
    const std::size_t b = text.find_first_not_of(chars);
    // Without this return, substr would throw for a text that is empty or made up of chars alone.
    if (b == std::string_view::npos)
        return std::string();
    return std::string(text.substr(b, text.find_last_not_of(chars) - b + 1));
}

bool EqualNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace zant::platform
