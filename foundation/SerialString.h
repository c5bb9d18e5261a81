#pragma once
// A serial or board number whose last run of decimal digits can be read and counted on (the
// next board serial offered when logging).
#include <string>

class CSerialString : public std::string
{
public:
    CSerialString() = default;
    CSerialString& operator=(const char* text)
    {
        assign(text != nullptr ? text : "");
        return *this;
    }
    CSerialString& operator=(const std::string& text)
    {
        assign(text);
        return *this;
    }

    // The value of the last run of digits (saturating at the int range), -1 when there is none.
    int GetTrailingNumber() const;
    // Adds n to the last run of digits in place, keeping its zero-padded width (a longer number
    // grows the text); appends n when the text holds no digit.
    void IncrementTrailingNumber(int n);

private:
    // Start and length of the last run of digits; false when there is none.
    bool FindTrailingRun(std::size_t& start, std::size_t& length) const;
};
