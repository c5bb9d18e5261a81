/*
 * Searches a measured impedance trace for its flat middle and measures slopes on it. The search
 * finds where usable data ends, smooths the trace, takes the differences between neighbouring
 * samples and looks for a long run of small ones. That run is narrowed with a second, adjustable
 * threshold, and its sample indexes are scaled back to positions. The slope measurement shares the
 * smoothing but computes just the neighbourhoods of its two samples.
 */
#include "model/TestLimitsFinder.h"

#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kMaxRefinements = 50;
constexpr int kMaxRefinementSteps = 50;

// The sample nearest position x of a span, kept on the trace.
int NearestSample(double x, double dSpan)
{
    const int n = zant::TruncToInt(x / dSpan * CTestLimitsFinder::kPoints + 0.5);
    return std::clamp(n, 0, CTestLimitsFinder::kPoints - 1);
}

int LongestRun(const int* pFlags, int n)
{
    int nLongest = 0;
    int nRun = 0;
    for (int i = 0; i < n; ++i)
    {
        nRun = pFlags[i] != 0 ? nRun + 1 : 0;
        nLongest = std::max(nLongest, nRun);
    }
    return nLongest;
}

// Narrows a flat stretch [nS, nSe] of the slope d to a region; FALSE when it cannot.
bool RefineRegion(const double* d, int nS, int nSe, int& nA, int& nB)
{
    // nSe is the last flagged sample, so nLength is one less than the run's sample count. A
    // stretch from 20 to 120 has length 100: the candidates are samples 40 to 109, the run needs
    // more than 26 flags, and its end must lie less than 60 above its start.
    const int nLength = nSe - nS;
    const int nNewStart = nS + (nLength * 20) / 100;
    const int nNewEnd = nS + (nLength * 90) / 100; // exclusive
    int nMinRun = (nLength * 26) / 100;
    const int nMaxWidth = (nLength * 60) / 100;
    if (nMinRun < 10)
    {
        nMinRun = 10;
        if (nMaxWidth < 10)
            return false;
    }
    int flags[CTestLimitsFinder::kPoints] = {};
    double t2 = 0.08;
    int nSteps = 0;
    bool bFound = false;
    int a = 0;
    int b = 0;
    // A run that is too wide tightens t2 by 5 %, a missing one loosens it by 5 %. Loosening alone
    // passes 0.4 after 33 steps; tightening alone is still near 0.006 when the step cap ends the
    // loop.
    do
    {
        for (int i = 0; i < nNewEnd; ++i)
            flags[i] = (i >= nNewStart && std::fabs(d[i]) < t2) ? 1 : 0;
        bFound = CTestLimitsFinder::FindFlatRun(flags, nNewEnd, nMinRun, a, b) != FALSE;
        ++nSteps;
        if (bFound && b - a < nMaxWidth)
        {
            nA = a;
            nB = b;
            return true;
        }
        t2 *= bFound ? 0.95 : 1.05;
    } while (0.005 < t2 && t2 < 0.4 && nSteps < kMaxRefinementSteps);

    // The last step decides: a run that stayed too wide is narrowed, two samples off the start
    // for each off the end; a run exactly as wide as allowed, or none, fails.
    if (!bFound || b - a == nMaxWidth)
        return false;
    // Each turn takes three samples off, so the width can end up to two below nMaxWidth: with 60
    // allowed, 65 goes to 62 and then 59.
    while (b - a > nMaxWidth)
    {
        b -= 1;
        a += 2;
    }
    nA = a;
    nB = b;
    return true;
}

} // namespace

void CTestLimitsFinder::SmoothProfile(const double* pIn, double* pOut, int n, int nWidth, int nPasses)
{
    n = std::clamp(n, 0, kPoints);
    // The output is cleared before the input is copied, so pIn and pOut must be different arrays.
    std::fill(pOut, pOut + n, 0.0);
    SmoothRange(pIn, pOut, n, nWidth, nPasses, 0, n - 1);
}

void CTestLimitsFinder::SmoothRange(const double* pIn, double* pOut, int n, int nWidth, int nPasses, int nLo, int nHi)
{
    const int nHalf = std::max(nWidth, 0) / 2;
    double work[kPoints];
    std::copy(pIn, pIn + n, work);
    for (int nPass = 0; nPass < nPasses; ++nPass)
    {
        // Only the samples that the wanted ones of the last pass still depend on.
        const int nReach = nHalf * (nPasses - 1 - nPass);
        // With width 5 and 8 passes, the first pass reaches 14 samples to either side of the
        // wanted ones and the last pass none.
        const int nFirst = std::max(0, nLo - nReach);
        const int nLast = std::min(n - 1, nHi + nReach);
        for (int i = nFirst; i <= nLast; ++i)
        {
            // The widest of nWidth, nWidth - 2, ... that fits the trace, centred on the sample;
            // an even width that shrinks to nothing leaves the sample itself.
            int w = nWidth;
            while (w > 0 && (i - w / 2 < 0 || i - w / 2 + w > n))
                w -= 2;
            if (w < 1)
            {
                pOut[i] = work[i];
                continue;
            }
            const double* pWindow = work + (i - w / 2);
            double dSum = 0.0;
            for (int k = 0; k < w; ++k)
                dSum += pWindow[k];
            pOut[i] = dSum / w;
        }
        std::copy(pOut + nFirst, pOut + nLast + 1, work + nFirst);
    }
}

double CTestLimitsFinder::SlopeBetween(const double* pProfile, double dSpan, double dFrom, double dTo)
{
    if (dTo == dFrom)
        return 0.0;
    const int nFrom = NearestSample(dFrom, dSpan);
    const int nTo = NearestSample(dTo, dSpan);
    // The two smoothed samples, each computed from its own neighbourhood only.
    double s[kPoints];
    SmoothRange(pProfile, s, kPoints, kSmoothWidth, kSmoothPasses, nFrom, nFrom);
    // Saved before the second call, which reuses s. The divisor is the distance asked for, not
    // that between the samples, so two positions that share a sample give 0.
    const double dAtFrom = s[nFrom];
    SmoothRange(pProfile, s, kPoints, kSmoothWidth, kSmoothPasses, nTo, nTo);
    return (s[nTo] - dAtFrom) / (dTo - dFrom);
}

BOOL CTestLimitsFinder::FindDataEnd(const double* pProfile, int& nEnd)
{
    nEnd = kPoints - 1;
    // A usable last sample means the data does not end on the trace. Callers must look at nEnd to
    // tell this FALSE from that of a short trace.
    if (std::fabs(pProfile[kPoints - 1]) < kUsableOhms)
        return FALSE;
    nEnd = -1;
    for (int i = kPoints - 1; i >= 0; --i)
    {
        if (std::fabs(pProfile[i]) < kUsableOhms)
        {
            nEnd = i;
            break;
        }
    }
    if (nEnd >= kMinDataEnd)
        return TRUE;
    CPrompt::Message(LoadStr(IDS_TEST_SAMPLE_NOT_LONG), MB_OK);
    return FALSE;
}

BOOL CTestLimitsFinder::FindFlatRun(const int* pFlags, int n, int nMinRun, int& nStart, int& nEnd)
{
    nStart = 0;
    int nRun = 0;
    int nBest = 0;
    int nBestStart = 0;
    bool bFound = false;
    for (int i = n - 1; i >= 0; --i)
    {
        if (pFlags[i] != 0)
        {
            ++nRun;
            nStart = i;
            continue;
        }
        if (nRun > nMinRun)
        {
            bFound = true;
            break;
        }
        if (nRun >= 6 && nRun > nBest)
        {
            nBest = nRun;
            nBestStart = i + 1;
        }
        nRun = 0;
    }
    // A run that reaches index 0 has no clear flag to end it, so its length is tested here.
    // Shorter runs alone do not count, even when nBest would pass the next test.
    if (!bFound && nRun <= nMinRun)
        return FALSE;
    // With nMinRun 20 the bound is 18, so a run of 19 or 20 nearer the end replaces the long one.
    if (nBest > (nMinRun * 9) / 10)
    {
        nStart = nBestStart;
        nEnd = nBestStart + nBest - 1;
    }
    else
    {
        nEnd = nStart + nRun - 1;
    }
    return TRUE;
}

BOOL CTestLimitsFinder::FindTestRegion(const double* pProfile, double dSpan, double& dFrom, double& dTo) const
{
    int nDataEnd = 0;
    if (FindDataEnd(pProfile, nDataEnd) == FALSE && nDataEnd < kMinDataEnd)
        return FALSE;

    double s[kPoints];
    SmoothProfile(pProfile, s, kPoints, kSmoothWidth, kSmoothPasses);
    double d[kPoints - 1];
    for (int i = 0; i < kPoints - 1; ++i)
        d[i] = s[i + 1] - s[i];
    const int nFlagged = std::min(nDataEnd, kPoints - 1); // d has 250 entries

    double t = 1.0;
    int nRequired = nDataEnd / 2;
    int nRefinements = 0;
    int flags[kPoints - 1] = {};
    // For nDataEnd 200 the required run falls from 99 to 50 while the threshold grows 5 % a turn,
    // so long, flat stretches are tried before shorter, rougher ones.
    while (nRequired > nDataEnd / 4)
    {
        --nRequired;
        t *= 1.05;
        for (int i = 0; i < nFlagged; ++i)
            flags[i] = std::fabs(d[i]) < t ? 1 : 0;
        if (LongestRun(flags, nFlagged) <= nRequired)
            continue;
        int nS = 0;
        int nSe = 0;
        if (FindFlatRun(flags, nFlagged, nRequired, nS, nSe) == FALSE)
            continue;
        int a = 0;
        int b = 0;
        if (RefineRegion(d, nS, nSe, a, b))
        {
            dFrom = a * dSpan / kPoints;
            dTo = b * dSpan / kPoints;
            return TRUE;
        }
        if (++nRefinements >= kMaxRefinements)
            break;
    }
    CPrompt::Message(LoadStr(IDS_CANNOT_FIND_SUITABLE_TEST), MB_OK);
    return FALSE;
}
