#include "model/ZSpread.h"

#include "foundation/Archive.h"
#include "foundation/Numbers.h"

#include <cctype>

namespace
{
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
} // namespace

CZSpread::CZSpread(const CZSpread& other) : m_strName(other.m_strName), m_dSpreadLimit(other.m_dSpreadLimit) {}

CZSpread& CZSpread::operator=(const CZSpread& other)
{
    m_strName = other.m_strName;
    m_dSpreadLimit = other.m_dSpreadLimit;
    return *this;
}

BOOL CZSpread::operator!=(const CZSpread& other) const
{
    return (!EqualNoCase(m_strName, other.m_strName) || m_dSpreadLimit != other.m_dSpreadLimit) ? TRUE : FALSE;
}

void CZSpread::Clear()
{
    m_dSpreadLimit = 0.0;
    m_strName.clear();
}

BOOL CZSpread::IsEmpty() const
{
    return (m_dSpreadLimit == 0.0 && m_strName.empty()) ? TRUE : FALSE;
}

void CZSpread::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_dVersion << m_strName << m_dSpreadLimit;
        return;
    }
    const double dVersion = ar.ReadDouble();
    // Versions compare by their hundredths: 1.009 is still version 1.
    if (zant::TruncToInt(dVersion * 100.0) != 100)
        ar.Fail(CArchiveException::badSchema, zant::Format("unknown test group record version %g", dVersion));
    std::string strName = ar.ReadString();
    const double dLimit = ar.ReadDouble();
    m_strName = std::move(strName);
    m_dSpreadLimit = dLimit;
    m_dVersion = kVersion;
}
