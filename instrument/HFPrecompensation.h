#pragma once
// The high-frequency precompensation of one raw trace: every rise of the corrected trace is
// echoed, scaled by -gain, a fixed number of samples later, which cancels the echo that the
// instrument's pulse path adds to what it samples.
#include <vector>

namespace zant::instrument
{

// out = in corrected: for d >= 1, y[j] = x[j] for j <= d and y[j] = x[j] - g (y[j-d] - y[0])
// after; for d = 0 each step also corrects its own sample. Nothing beyond a copy when fewer
// than d + 2 samples are held or d is negative. in and out may be the same array. Linear time.
void ApplyHFPrecompensation(const std::vector<double>& in, std::vector<double>& out, int nDelaySamples, double dGain);

} // namespace zant::instrument
