#pragma once
// A number in engineering notation (the exponent a multiple of 3) after a caller's printf
// pattern holding one "%...e" or "%...E" conversion: with "%1.3e", 4.7e-10 gives 470.000e-12.
// Built on the stack, formatted once. Locale-independent.
#include <string>

class COrvinEngineeringFmt
{
public:
    COrvinEngineeringFmt(double dValue, const char* pszPattern);

    std::string Format() const;

    double m_dValue;
    std::string m_strFormat;
};
