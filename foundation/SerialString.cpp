/*
 * Finds the last run of decimal digits in a text and reads it or counts it on in place, leaving
 * the characters around it as they are. Both public operations start from the same backward
 * search. A non-negative step is added on the digits themselves, a negative one through a 64-bit
 * integer.
 */
#include "foundation/SerialString.h"

#include "foundation/Numbers.h"

#include <climits>

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Adds a non-negative amount to a run of decimal digits of any length.
std::string AddToDigits(std::string digits, unsigned long long amount)
{
    // The amount doubles as the carry: "199" plus 5 writes 4, carries 1, writes 0, carries 1 and
    // writes 2, giving "204".
    for (std::size_t i = digits.size(); i-- > 0 && amount > 0;)
    {
        const unsigned long long sum = static_cast<unsigned long long>(digits[i] - '0') + amount % 10;
        amount /= 10;
        digits[i] = static_cast<char>('0' + sum % 10);
        amount += sum / 10;
    }
    // What outlasts the leftmost digit goes in front: "7" plus 95 leaves 2 with 10 over, so "102".
    if (amount > 0)
        digits.insert(0, std::to_string(amount));
    return digits;
}

} // namespace

bool CSerialString::FindTrailingRun(std::size_t& start, std::size_t& length) const
{
    std::size_t end = size();
    while (end > 0 && !IsDigit((*this)[end - 1]))
        --end;
    if (end == 0)
        return false;
    std::size_t begin = end;
    while (begin > 0 && IsDigit((*this)[begin - 1]))
        --begin;
    start = begin;
    length = end - begin;
    return true;
}

int CSerialString::GetTrailingNumber() const
{
    std::size_t start = 0;
    std::size_t length = 0;
    if (!FindTrailingRun(start, length))
        return -1;
    return zant::AtoI(substr(start, length));
}

void CSerialString::IncrementTrailingNumber(int n)
{
    std::size_t start = 0;
    std::size_t length = 0;
    if (!FindTrailingRun(start, length))
    {
        append(zant::Format("%i", n));
        return;
    }
    const std::string run = substr(start, length);
    std::string number;
    if (n >= 0)
    {
        // Digit by digit, so a run longer than any integer type still counts on exactly.
        std::size_t firstNonZero = run.find_first_not_of('0');
        number = firstNonZero == std::string::npos ? std::string("0") : run.substr(firstNonZero);
        number = AddToDigits(number, static_cast<unsigned long long>(n));
    }
    else
    {
        const long long value = zant::AtoLL(run.c_str());
        number = zant::Format("%lld", value + n);
    }
    // Restores the width lost with the leading zeros: "SN099-A" plus 1 becomes "SN100-A", and
    // "007" plus 1 becomes "008".
    if (number.size() < run.size())
        number.insert(0, run.size() - number.size(), '0');
    replace(start, length, number);
}
