#pragma once
// The horizontal display unit in its own numbering: 0 seconds, 1 ns, 2 ps, 3 metres,
// 4 millimetres, 5 feet, 6 inches. Its name is the text under which a test's unit is kept
// in the settings store.
#include <string>

class CHDU
{
public:
    enum Unit
    {
        seconds = 0,
        nanoseconds = 1,
        picoseconds = 2,
        metres = 3,
        millimetres = 4,
        feet = 5,
        inches = 6,
    };

    // The number is kept as given, also outside 0..6.
    explicit CHDU(int nUnit = seconds) : m_nUnit(nUnit) {}
    // The first unit whose name equals the text exactly (case matters); seconds when none does.
    explicit CHDU(const char* pszName);
    explicit CHDU(const std::string& strName) : CHDU(strName.c_str()) {}

    // "Seconds", "ns", "ps", "Metres", "Millimetres", "Feet", "Inches"; "???" for other numbers.
    static std::string GetUnitName(int nUnit);
    // "s", "ns", "ps", "m", "mm", "ft", "in"; "???" for other numbers.
    static std::string GetUnitSuffix(int nUnit);

    // The HorizontalUnit code of a CHDU number, -1 for a number outside 0..6.
    static int ToHorizontalUnit(int nUnit);
    // The CHDU number of a HorizontalUnit code; inches (also for code 1) for unknown codes.
    static int FromHorizontalUnit(int nHorizontalUnit);

    int m_nUnit;
};
