/*
 * Answers acquisitions with a constant level looked up by the complete relay mask, and edge
 * searches with one stored position, while recording the request count and the last request.
 */
#include "emulator/LevelSampleSource.h"

void CLevelSampleSource::Acquire(const CRequest& request, std::vector<WORD>& samples, WORD& wWordA, WORD& wRefLevel)
{
    ++m_nAcquisitions;
    m_lastRequest = request;
    const auto it = m_levels.find(request.m_byRelays);
    samples.assign(static_cast<std::size_t>(request.m_nPoints), it != m_levels.end() ? it->second : m_wDefaultLevel);
    wWordA = m_wWordA;
    wRefLevel = m_wRefLevel;
}

WORD CLevelSampleSource::SearchEdge(int nFromPs, int nToPs, int nStepPs, BYTE byRelays)
{
    // Both limits belong to the search: an edge at 500 is found from 500 to 500.
    if (m_wEdgePs == 0 || m_wEdgePs < nFromPs || m_wEdgePs > nToPs)
        return 0;
    return m_wEdgePs;
}
