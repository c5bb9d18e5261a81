#include "emulator/LineModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kCableZ = 50.0;
constexpr double kSmallest = 1e-9; // waves smaller than this fraction of the step are dropped
constexpr std::size_t kMaxWaves = 200000;

// Reflection coefficient of a wave in a medium of impedance za meeting one of zb.
double Reflection(double za, double zb)
{
    if (std::isinf(zb))
        return 1.0;
    return (zb - za) / (zb + za);
}
} // namespace

CLineModel CLineModel::PairCoupon(double dZOdd, double dZEven, double dDelay, EndKind nEnd)
{
    CLineModel line;
    line.SetProbe(50.0, kProbeDelay);
    line.AddPairSegment(dZOdd, dZEven, dDelay);
    line.SetEnd(nEnd);
    return line;
}

void CLineModel::AddPairSegment(double dZOdd, double dZEven, double dDelay)
{
    Segment s;
    s.dZOdd = dZOdd;
    s.dZEven = dZEven;
    s.dDelay = std::max(0.0, dDelay);
    m_Segments.push_back(s);
}

void CLineModel::SetProbe(double dZ, double dDelay)
{
    m_dProbeZ = dZ;
    m_dProbeDelay = std::max(0.0, dDelay);
}

void CLineModel::SetEnd(EndKind nKind, double dLoad)
{
    m_nEnd = nKind;
    m_dEndLoad = dLoad;
}

void CLineModel::Clear()
{
    *this = CLineModel();
}

std::vector<CLineModel::Arrival> CLineModel::GetArrivals(Mode nMode, double dHorizon) const
{
    // Media in order: 0 the cable, 1 the probe, then the segments, then the termination.
    std::vector<double> z;
    std::vector<double> halfDelay; // one-way delay of each medium between its interfaces
    z.push_back(kCableZ);
    halfDelay.push_back(0.0);
    if (m_dProbeDelay > 0.0)
    {
        z.push_back(m_dProbeZ);
        halfDelay.push_back(m_dProbeDelay / 2.0);
    }
    for (const Segment& s : m_Segments)
    {
        if (s.dDelay <= 0.0)
            continue;
        z.push_back(nMode == modeOdd ? s.dZOdd : s.dZEven);
        halfDelay.push_back(s.dDelay / 2.0);
    }
    double dEndZ = std::numeric_limits<double>::infinity();
    if (m_nEnd == endMatched)
        dEndZ = z.back();
    else if (m_nEnd == endLoad)
        dEndZ = m_dEndLoad;
    z.push_back(dEndZ);
    halfDelay.push_back(0.0);

    // Interface k lies between medium k and medium k+1 (k = 0 .. last-1). A wave is a
    // position (the interface it travels towards), a direction and an amplitude.
    struct Wave
    {
        std::size_t nInterface;
        bool bForward;
        double dTime;
        double dAmp;
    };
    std::vector<Arrival> arrivals;
    std::vector<Wave> pending;
    const std::size_t nInterfaces = z.size() - 1;
    pending.push_back({0, true, 0.0, 1.0});
    std::size_t nProcessed = 0;
    while (!pending.empty() && nProcessed < kMaxWaves)
    {
        const Wave w = pending.back();
        pending.pop_back();
        ++nProcessed;
        if (std::fabs(w.dAmp) < kSmallest || w.dTime > dHorizon)
            continue;
        const std::size_t k = w.nInterface;
        if (w.bForward)
        {
            // Travelling from medium k into medium k+1.
            const double r = Reflection(z[k], z[k + 1]);
            if (k + 1 < nInterfaces)
            {
                const double dNext = w.dTime + halfDelay[k + 1];
                pending.push_back({k + 1, true, dNext, w.dAmp * (1.0 + r)});
            }
            if (r != 0.0)
            {
                if (k == 0)
                    arrivals.push_back({w.dTime, w.dAmp * r});
                else
                    pending.push_back({k - 1, false, w.dTime + halfDelay[k], w.dAmp * r});
            }
        }
        else
        {
            // Travelling from medium k+1 back into medium k.
            const double r = Reflection(z[k + 1], z[k]);
            const double dBack = w.dAmp * (1.0 + r);
            if (k == 0)
                arrivals.push_back({w.dTime, dBack});
            else
                pending.push_back({k - 1, false, w.dTime + halfDelay[k], dBack});
            if (r != 0.0)
                pending.push_back({k + 1, true, w.dTime + halfDelay[k + 1], w.dAmp * r});
        }
    }
    std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.dTime < b.dTime; });
    return arrivals;
}
