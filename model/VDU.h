#pragma once
// The vertical display unit: 0 rho, 1 mrho, 2 ohms, 3 volts. Its name is kept in the
// settings store.
#include <string>

class CVDU
{
public:
    enum Unit
    {
        rho = 0,
        mrho = 1,
        ohms = 2,
        volts = 3,
    };

    // The number is kept as given, also outside 0..3.
    explicit CVDU(int nUnit = rho) : m_nUnit(nUnit) {}
    // Compared exactly (case matters) with "Volts", "Rho", "mRho", "Ohms"; rho when none matches.
    explicit CVDU(const char* pszName);
    explicit CVDU(const std::string& strName) : CVDU(strName.c_str()) {}

    // "Rho", "mRho", "Ohms", "Volts"; "???" for other numbers.
    static std::string GetUnitName(int nUnit);

    int m_nUnit;
};
