/*
 * Formats and parses numbers independently of the user's locale. Formatting switches the calling
 * thread to a shared "C" locale and back, while AtoF passes that locale directly and AtoLL reads
 * the digits itself. AtoI narrows the result of AtoLL.
 */
#include "foundation/Numbers.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace zant
{

namespace
{

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches the calling thread to the "C" locale for the lifetime of the object.
class CScopedCLocale
{
public:
    CScopedCLocale() : m_old(uselocale(CLocale())) {}
    ~CScopedCLocale() { uselocale(m_old); }
    CScopedCLocale(const CScopedCLocale&) = delete;
    CScopedCLocale& operator=(const CScopedCLocale&) = delete;

private:
    locale_t m_old;
};

} // namespace

std::string FormatV(const char* fmt, va_list args)
{
    CScopedCLocale cLocale;
    char small[256];
    va_list copy;
    // vsnprintf uses up its argument list, so the first try works on a copy and args stays fresh
    // for the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof(small), fmt, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // n leaves out the terminating zero, so 255 characters still fit and 256 need the larger
    // buffer.
    if (static_cast<std::size_t>(n) < sizeof(small))
        return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = FormatV(fmt, args);
    va_end(args);
    return s;
}

double AtoF(const char* text)
{
    if (text == nullptr)
        return 0.0;
    return strtod_l(text, nullptr, CLocale());
}

long long AtoLL(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }
    // Accumulate as a negative number so that LLONG_MIN is reachable.
    long long value = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = *p - '0';
        if (!saturated)
        {
            // Checks before multiplying, so nothing overflows. At -922337203685477580 a digit 8
            // still fits and gives LLONG_MIN; a 9 saturates.
            if (value < (LLONG_MIN + digit) / 10)
                saturated = true;
            else
                value = value * 10 - digit;
        }
    }
    if (saturated)
        return negative ? LLONG_MIN : LLONG_MAX;
    // LLONG_MIN has no positive counterpart, so negating it would overflow.
    if (!negative)
        return value == LLONG_MIN ? LLONG_MAX : -value;
    return value;
}

int AtoI(const char* text)
{
    const long long v = AtoLL(text);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

int TruncToInt(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace zant
