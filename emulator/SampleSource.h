#pragma once
// What stands behind the emulated instrument's acquisition and edge search: the producer of
// the raw samples. A plain level per relay set serves the command tests; a model of probe,
// cable and coupon lines takes its place for measurements.
#include "foundation/Types.h"

#include <vector>

class ISampleSource
{
public:
    // One acquisition as the instrument was asked for it, with the state it is in.
    struct CRequest
    {
        int m_nPoints = 0;
        int m_nStartPs = 0;    // time of the first point
        int m_nOversample = 0; // points are this many sample intervals apart
        bool m_bFlag = false;
        BYTE m_byRelays = 0; // active relay channels (channel 1 = bit 0)
        BYTE m_byLeds = 0;
        int m_nSampleIntervalFs = 0; // the instrument's minimum sample interval
    };

    virtual ~ISampleSource() = default;

    // Fills samples with m_nPoints raw values and gives the two trailer words.
    virtual void Acquire(const CRequest& request, std::vector<WORD>& samples, WORD& wWordA, WORD& wRefLevel) = 0;

    // The edge position in picoseconds between nFromPs and nToPs in steps of nStepPs with the
    // given relays active; 0 when there is none.
    virtual WORD SearchEdge(int nFromPs, int nToPs, int nStepPs, BYTE byRelays) = 0;
};
