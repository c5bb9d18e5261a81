/*
 * Turns raw samples into ohms: VoltsToOhms scales each one, LevelToOhms solves the divider for it,
 * and SourceLevelAt supplies the source level from m_Nails. That lookup relies on the ascending
 * order AddNail keeps, so code that fills the vector directly must keep it too.
 */
#include "instrument/CalPt.h"

#include <cmath>

BOOL CCalPt::AddNail(const CCalNail& nail)
{
    auto it = m_Nails.begin();
    while (it != m_Nails.end() && !(it->dVDUT > nail.dVDUT))
        ++it;
    m_Nails.insert(it, nail);
    return TRUE;
}

BOOL CCalPt::ReplaceOrAddNail(const CCalNail& nail)
{
    for (auto it = m_Nails.begin(); it != m_Nails.end(); ++it)
    {
        // The difference is relative to the stored nail: one of 50 ohms gives way to a new one
        // between about 45 and 55.
        if (std::fabs((it->dZ - nail.dZ) / it->dZ) < 0.1)
        {
            m_Nails.erase(it);
            break;
        }
    }
    return AddNail(nail);
}

double CCalPt::SourceLevelAt(double dLevel) const
{
    const std::size_t n = m_Nails.size();
    if (n == 0)
        return m_CH.IsDiffPair() ? 3000.0 : 2000.0;
    if (n == 1 || dLevel <= m_Nails.front().dVDUT)
        return m_Nails.front().dVsrc;
    if (dLevel >= m_Nails.back().dVDUT)
        return m_Nails.back().dVsrc;
    std::size_t i = 1;
    while (i < n - 1 && m_Nails[i].dVDUT < dLevel)
        ++i;
    // For finite levels, a lies below dLevel and b at or above it, so the divisor is positive.
    const CCalNail& a = m_Nails[i - 1];
    const CCalNail& b = m_Nails[i];
    return a.dVsrc + (dLevel - a.dVDUT) / (b.dVDUT - a.dVDUT) * (b.dVsrc - a.dVsrc);
}

double CCalPt::LevelToOhms(double dLevel) const
{
    const double dZ0 = m_CH.IsDiffPair() ? 100.0 : 50.0;
    const double d = SourceLevelAt(dLevel) - dLevel;
    // Written so that a NaN level also reads as an open line.
    if (!(d > 0.0))
        return kOpenOhms;
    return dLevel / d * dZ0;
}

void CCalPt::VoltsToOhms(std::vector<double>& samples, int refLevel) const
{
    if (refLevel <= 0)
    {
        for (double& x : samples)
            x = kOpenOhms;
        return;
    }
    const double dScale = 1000.0 / refLevel;
    for (double& x : samples)
        x = LevelToOhms(dScale * x);
}
