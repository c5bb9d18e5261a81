#include "foundation/OrvinEngineeringFmt.h"

#include "foundation/Numbers.h"

COrvinEngineeringFmt::COrvinEngineeringFmt(double dValue, const char* pszPattern)
    : m_dValue(dValue), m_strFormat(pszPattern != nullptr ? pszPattern : "")
{
}

std::string COrvinEngineeringFmt::Format() const
{
    // Mantissa and exponent as "%e" prints them; a value without an exponent (inf, nan) keeps 0.
    const std::string printed = zant::Format("%e", m_dValue);
    const std::size_t nE = printed.find('e');
    double dMantissa = m_dValue;
    int nExponent = 0;
    if (nE != std::string::npos)
    {
        dMantissa = zant::AtoF(printed.substr(0, nE));
        nExponent = zant::AtoI(printed.c_str() + nE + 1);
    }
    while (nExponent % 3 != 0)
    {
        --nExponent;
        dMantissa *= 10.0;
    }

    const std::size_t nPercent = m_strFormat.find('%');
    const std::size_t nLetter =
        nPercent == std::string::npos ? std::string::npos : m_strFormat.find_first_of("eE", nPercent);
    if (nLetter == std::string::npos)
        return m_strFormat; // no conversion to build on: the text as it stands

    std::string pattern = m_strFormat.substr(0, nLetter);
    pattern += 'f';
    pattern += m_strFormat[nLetter];
    pattern += nExponent < 0 ? "%i" : "+%i";
    pattern += m_strFormat.substr(nLetter + 1);
    return zant::Format(pattern.c_str(), dMantissa, nExponent);
}
