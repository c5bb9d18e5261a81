/*
 * Computes the level that a step-driven sampler sees on eight cables and the lines behind them. A
 * relay set becomes a path, path and time become a normalised wave (1 for the settled incident
 * step, plus what the line returns), and the source's divider turns the wave into a level.
 * LevelAt, Sample and FindEdge all go this way, so they agree apart from Sample's echo, noise and
 * rounding. The line arrivals are worked out on first use and kept until a line is replaced or
 * Reset runs; delays, rise time and sources are applied at evaluation and need no rebuild.
 */
#include "emulator/CouponModel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kHorizon = 200e-9;      // no acquisition reaches beyond this round-trip time
// Twice 1.2816, the distance in standard deviations from the middle of the edge to its 90 % point;
// a 35 ps rise gives a sigma of about 13.7 ps.
constexpr double kSigmaPerRise = 2.5631; // 10-90 % rise of a Gaussian edge in standard deviations

// Channel numbers 1..8 to indexes; anything else falls on channel 1.
int Index(int nChannel)
{
    return (nChannel >= 1 && nChannel <= CCouponModel::kChannels) ? nChannel - 1 : 0;
}
int PairIndex(int nFirstChannel)
{
    // Both channels of a pair give the same result: 3 and 4 have indexes 2 and 3, which halve to
    // pair 1.
    return Index(nFirstChannel) / 2;
}
} // namespace

CCouponModel::CCouponModel()
{
    Reset();
}

void CCouponModel::Reset()
{
    for (int i = 0; i < kChannels; ++i)
    {
        // 9.2, 9.35, 9.5 ... ns: every channel has a cable of its own.
        m_dCableDelay[i] = kDefaultCableDelay + 0.2e-9 + 0.15e-9 * i;
        m_Lines[i] = CLineModel();
    }
    UseIdealSources();
    m_dRise = 35e-12;
    m_dNoiseSigma = 0.0;
    // Reseeding makes the noise repeat for the same calls after a Reset.
    m_Random.seed(1);
    m_dEchoGain = 0.0;
    m_dEchoDelay = 0.0;
    m_nRefLevel = kDefaultRefLevel;
    m_bPrepared = false;
}

void CCouponModel::UseIdealSources()
{
    m_SingleSources.fill(Source{2000.0, 50.0});
    m_PairSources.fill(Source{3000.0, 100.0});
}

void CCouponModel::UseRealisticSources()
{
    // Each channel's generator a little low and a little high in impedance; the pair's path
    // lower still and with more series resistance, as the accepted pair levels expect.
    const Source singles[kChannels] = {{1980.0, 51.0}, {1990.0, 50.5}, {1975.0, 51.5}, {1985.0, 50.8},
                                       {1980.0, 51.0}, {1990.0, 50.5}, {1975.0, 51.5}, {1985.0, 50.8}};
    const Source pairs[kPairs] = {{1970.0, 60.0}, {1960.0, 61.0}, {1970.0, 60.0}, {1960.0, 61.0}};
    std::copy(std::begin(singles), std::end(singles), m_SingleSources.begin());
    std::copy(std::begin(pairs), std::end(pairs), m_PairSources.begin());
}

void CCouponModel::SetCableDelay(int nChannel, double dRoundTrip)
{
    m_dCableDelay[Index(nChannel)] = std::max(0.0, dRoundTrip);
}

double CCouponModel::GetCableDelay(int nChannel) const
{
    return m_dCableDelay[Index(nChannel)];
}

void CCouponModel::SetLine(int nChannel, const CLineModel& line)
{
    m_Lines[Index(nChannel)] = line;
    m_bPrepared = false;
}

const CLineModel& CCouponModel::GetLine(int nChannel) const
{
    return m_Lines[Index(nChannel)];
}

void CCouponModel::SetPairLine(int nFirstChannel, const CLineModel& line)
{
    // Rounds down to the pair's lower channel, so 4 sets indexes 2 and 3 just as 3 does.
    const int first = PairIndex(nFirstChannel) * 2;
    m_Lines[first] = line;
    m_Lines[first + 1] = line;
    m_bPrepared = false;
}

void CCouponModel::SetSingleSource(int nChannel, const Source& source)
{
    m_SingleSources[Index(nChannel)] = source;
}

const CCouponModel::Source& CCouponModel::GetSingleSource(int nChannel) const
{
    return m_SingleSources[Index(nChannel)];
}

void CCouponModel::SetPairSource(int nFirstChannel, const Source& source)
{
    m_PairSources[PairIndex(nFirstChannel)] = source;
}

const CCouponModel::Source& CCouponModel::GetPairSource(int nFirstChannel) const
{
    return m_PairSources[PairIndex(nFirstChannel)];
}

void CCouponModel::SetRiseTime(double dRise10To90)
{
    // The floor keeps sigma above zero, since Step divides by it.
    m_dRise = std::max(1e-13, dRise10To90);
}

void CCouponModel::SetNoise(double dSigmaLevels, std::uint32_t nSeed)
{
    m_dNoiseSigma = std::max(0.0, dSigmaLevels);
    m_Random.seed(nSeed);
}

void CCouponModel::SetHFEcho(double dGain, double dDelay)
{
    m_dEchoGain = dGain;
    m_dEchoDelay = std::max(0.0, dDelay);
}

CCouponModel::Path CCouponModel::Route(std::uint8_t relayChannels) const
{
    Path path;
    if (relayChannels == 0)
    {
        path.bOpenRelay = true;
        return path;
    }
    int lowest = 0;
    // The loop ends because the empty set has already returned.
    while (!(relayChannels & (1u << lowest)))
        ++lowest;
    path.nIndex = lowest;
    // Only both channels of one pair count: 0x0C is the pair at index 2, while 0x06 spans two
    // pairs and is read as the single channel at index 1.
    path.bPair = (relayChannels == 0x03 || relayChannels == 0x0C || relayChannels == 0x30 || relayChannels == 0xC0);
    return path;
}

void CCouponModel::Prepare() const
{
    if (m_bPrepared)
        return;
    for (int i = 0; i < kChannels; ++i)
    {
        // Arrival times count from the cable's far end; Wave takes the cable delay off, so a new
        // delay leaves these lists valid.
        m_Arrivals[i][CLineModel::modeOdd] = m_Lines[i].GetArrivals(CLineModel::modeOdd, kHorizon);
        m_Arrivals[i][CLineModel::modeEven] = m_Lines[i].GetArrivals(CLineModel::modeEven, kHorizon);
    }
    m_bPrepared = true;
}

double CCouponModel::Step(double t) const
{
    // The edge is the Gaussian cumulative curve, 0.5 at t = 0. Beyond 8 sigma it differs from 0 or
    // 1 by less than 1e-15, so the shortcuts leave no visible jump.
    const double sigma = m_dRise / kSigmaPerRise;
    if (t > 8.0 * sigma)
        return 1.0;
    if (t < -8.0 * sigma)
        return 0.0;
    return 0.5 * std::erfc(-t / (sigma * std::sqrt(2.0)));
}

double CCouponModel::Wave(const Path& path, double t, bool bIncidentOnly) const
{
    // An open relay reflects in full at once, with no cable in between. At w = 2 Divider returns
    // the source's whole open-circuit level.
    if (path.bOpenRelay)
        return 2.0 * Step(t);
    double w = Step(t);
    if (bIncidentOnly)
        return w;
    const double t0 = t - m_dCableDelay[path.nIndex];
    const auto& modes = m_Arrivals[path.nIndex];
    // The arrivals are in time order: the first one still ahead of t ends the sum.
    const double dAhead = -8.0 * m_dRise / kSigmaPerRise;
    auto sum = [&](const std::vector<CLineModel::Arrival>& arrivals, double dWeight)
    {
        for (const auto& a : arrivals)
        {
            const double dt = t0 - a.dTime;
            // Step is 0 for this arrival and, by the time order, for those after it.
            if (dt < dAhead)
                break;
            w += dWeight * a.dAmplitude * Step(dt);
        }
    };
    // A pair takes its delay and arrivals from its lower channel, so the upper channel's line
    // plays no part here.
    if (path.bPair)
        sum(modes[CLineModel::modeEven], 1.0);
    else
    {
        sum(modes[CLineModel::modeOdd], 0.5);
        sum(modes[CLineModel::modeEven], 0.5);
    }
    return w;
}

double CCouponModel::Divider(const Path& path, double w) const
{
    // The wave w stands for an input impedance Zc w / (2 - w) seen through the cable (Zc the
    // cable's 50 ohms, or 25 for the two cables of a pair); the source divides its level
    // across that and its own impedance.
    const Source& s = path.bPair ? m_PairSources[path.nIndex / 2] : m_SingleSources[path.nIndex];
    const double zc = path.bPair ? 25.0 : 50.0;
    // The divider's fraction is multiplied through by 2 - w, which avoids dividing by zero at an
    // open end (w = 2). With 2000 behind 50 ohms, w = 1.5 means 150 ohms and gives 2000 x 75 / (75
    // + 25) = 1500.
    const double denom = zc * w + s.dImpedance * (2.0 - w);
    // Written as a negated comparison so that a NaN is caught too. Sample clamps the huge level to
    // 65535 at the usual scale.
    if (!(denom > 1e-12))
        return 1e9; // beyond any 16-bit sample
    return s.dLevel * zc * w / denom;
}

double CCouponModel::LevelAt(std::uint8_t relayChannels, double t) const
{
    Prepare();
    const Path path = Route(relayChannels);
    return Divider(path, Wave(path, t, false));
}

double CCouponModel::SteadyLevel(std::uint8_t relayChannels, double dZ) const
{
    const Path path = Route(relayChannels);
    const Source& s = path.bPair ? m_PairSources[path.nIndex / 2] : m_SingleSources[path.nIndex];
    // Here dZ enters the divider directly, without the cable or arrivals: 50 ohms on an ideal
    // channel gives 1000, 100 ohms on an ideal pair 1500.
    return s.dLevel * dZ / (dZ + s.dImpedance);
}

void CCouponModel::Sample(std::uint8_t relayChannels, int nPoints, int nStartPs, double dStep,
                          std::vector<std::uint16_t>& samples, std::uint16_t& wordA, std::uint16_t& refLevel)
{
    Prepare();
    const Path path = Route(relayChannels);
    const double dScale = m_nRefLevel / 1000.0;
    // The distribution requires a positive sigma; the 1.0 stands in when noise is off, and nothing
    // is drawn then.
    std::normal_distribution<double> noise(0.0, m_dNoiseSigma > 0.0 ? m_dNoiseSigma : 1.0);
    samples.resize(std::max(0, nPoints));
    for (int i = 0; i < nPoints; ++i)
    {
        // Taken from the index instead of adding up steps, so rounding errors do not accumulate
        // along the trace.
        const double t = nStartPs * 1e-12 + i * dStep;
        double y = Divider(path, Wave(path, t, false));
        if (m_dEchoGain != 0.0)
        {
            // Only the changes that the line made to the level are echoed; the incident step's
            // own echo has long settled into the level when the cable end is reached.
            const double te = t - m_dEchoDelay;
            // The difference is zero until the first arrival comes back. It stays zero for an open
            // relay, whose wave is the same with and without the incident-only flag.
            y += m_dEchoGain * (Divider(path, Wave(path, te, false)) - Divider(path, Wave(path, te, true)));
        }
        if (m_dNoiseSigma > 0.0)
            y += noise(m_Random);
        const double raw = std::round(y * dScale);
        // Clamping comes before the cast because converting an out-of-range double to an integer
        // is undefined.
        samples[i] = static_cast<std::uint16_t>(std::clamp(raw, 0.0, 65535.0));
    }
    wordA = 0;
    refLevel = static_cast<std::uint16_t>(std::clamp(m_nRefLevel, 0, 65535));
}

int CCouponModel::FindEdge(std::uint8_t relayChannels, int nFromPs, int nToPs, int nStepPs, int nThreshold) const
{
    Prepare();
    const Path path = Route(relayChannels);
    const double dScale = m_nRefLevel / 1000.0;
    const int step = std::max(1, nStepPs);
    for (int t = std::max(0, nFromPs); t <= nToPs; t += step)
    {
        // At the default reference level a threshold of 40000 means a level of about 1905: an
        // ideal channel's open end (2000) reaches it, a matched line (1000) does not.
        if (Divider(path, Wave(path, t * 1e-12, false)) * dScale >= nThreshold)
            return t;
    }
    return 0;
}

void CCouponModel::Acquire(const CRequest& request, std::vector<WORD>& samples, WORD& wWordA, WORD& wRefLevel)
{
    // Femtoseconds to seconds: an interval of 5000 fs with an oversample of 2 spaces the points 10
    // ps apart.
    const double dStep = static_cast<double>(request.m_nOversample) * request.m_nSampleIntervalFs * 1e-15;
    Sample(request.m_byRelays, request.m_nPoints, request.m_nStartPs, dStep, samples, wWordA, wRefLevel);
}

WORD CCouponModel::SearchEdge(int nFromPs, int nToPs, int nStepPs, BYTE byRelays)
{
    return static_cast<WORD>(FindEdge(byRelays, nFromPs, nToPs, nStepPs, kEdgeThreshold));
}
