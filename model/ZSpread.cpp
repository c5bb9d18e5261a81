/*
 * Copies, compares, empties and stores a group's name and limit. The version takes no part in the
 * first three, and loading sets it to the current one once a record has been read whole.
 */
#include "model/ZSpread.h"

#include "foundation/Archive.h"
#include "foundation/Numbers.h"
#include "platform/TextEncoding.h"

CZSpread::CZSpread(const CZSpread& other) : m_strName(other.m_strName), m_dSpreadLimit(other.m_dSpreadLimit) {}

CZSpread& CZSpread::operator=(const CZSpread& other)
{
    m_strName = other.m_strName;
    m_dSpreadLimit = other.m_dSpreadLimit;
    return *this;
}

BOOL CZSpread::operator!=(const CZSpread& other) const
{
    return (!zant::platform::EqualNoCaseAscii(m_strName, other.m_strName) || m_dSpreadLimit != other.m_dSpreadLimit)
               ? TRUE
               : FALSE;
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
    // Both values go into locals first, so a record that ends before the limit throws while the
    // old name and limit are still in place.
    std::string strName = ar.ReadString();
    const double dLimit = ar.ReadDouble();
    m_strName = std::move(strName);
    m_dSpreadLimit = dLimit;
    m_dVersion = kVersion;
}
