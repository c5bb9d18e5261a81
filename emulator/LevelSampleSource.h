#pragma once
// The simplest producer of samples: one flat level per relay set, a fixed reference level and
// a fixed edge position. Enough to check every command of the driver.
#include "emulator/SampleSource.h"

#include <map>

class CLevelSampleSource : public ISampleSource
{
public:
    void Acquire(const CRequest& request, std::vector<WORD>& samples, WORD& wWordA, WORD& wRefLevel) override;
    WORD SearchEdge(int nFromPs, int nToPs, int nStepPs, BYTE byRelays) override;

    std::map<BYTE, WORD> m_levels; // level of each relay set
    WORD m_wDefaultLevel = 1000;   // for a relay set not in m_levels
    WORD m_wRefLevel = 2000;
    WORD m_wWordA = 0;
    WORD m_wEdgePs = 0; // 0: no edge found; else reported when within the search
    int m_nAcquisitions = 0;
    CRequest m_lastRequest;
};
