#pragma once
// The calibration of one channel set: its nails, kept in ascending order of the level at the
// device under test (nails of equal level in the order they were added). Converts raw
// samples to ohms by interpolating the source level between the nails and solving the
// divider; without nails it uses the fixed source level of 2000 (one channel) or 3000 (a
// pair), so a matched line reads exactly 50 ohms at level 1000 and a pair 100 ohms at 1500.
#include "instrument/CalNail.h"
#include "model/CH.h"

#include <vector>

class CCalPt
{
public:
    static constexpr int kCompleteNails = 7; // one per reference line of the calibration
    static constexpr double kOpenOhms = 1000.0;

    CCalPt() = default;
    explicit CCalPt(const CCH& channels) : m_CH(channels) {}
    virtual ~CCalPt() = default;
    CCalPt(const CCalPt&) = default;
    CCalPt& operator=(const CCalPt&) = default;

    // Inserts a copy after every nail whose level is not above the new one's; always TRUE.
    BOOL AddNail(const CCalNail& nail);
    // Removes the first nail of the same reference (within 10 % of its impedance), then
    // inserts the new one; always TRUE.
    BOOL ReplaceOrAddNail(const CCalNail& nail);
    // Converts raw samples in place to ohms; a level at or above the source level (an open
    // line) gives 1000 ohms. A reference level of 0 or below scales nothing: every sample
    // reads as an open line.
    void VoltsToOhms(std::vector<double>& samples, int refLevel) const;
    // The ohms of one level, by the rules of VoltsToOhms.
    double LevelToOhms(double dLevel) const;
    // The source level that the nails give for a level.
    double SourceLevelAt(double dLevel) const;

    int GetNailCount() const { return static_cast<int>(m_Nails.size()); }

    CCH m_CH;                      // the channel set this entry calibrates
    std::vector<CCalNail> m_Nails; // sorted by dVDUT
};
