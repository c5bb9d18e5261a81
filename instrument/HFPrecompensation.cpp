#include "instrument/HFPrecompensation.h"

namespace zant::instrument
{

void ApplyHFPrecompensation(const std::vector<double>& in, std::vector<double>& out, int nDelaySamples, double dGain)
{
    if (&in != &out)
        out = in;
    const int n = static_cast<int>(out.size());
    const int d = nDelaySamples;
    // A negative delay would reach before the trace; it corrects nothing.
    if (d < 0 || n - d < 2)
        return;
    // Pass i of the correction adds -(y[i] - y[i-1]) g to every sample from i + d on; the
    // passes up to j - d have added up to -g (y[j-d] - y[0]) by the time sample j is final.
    double acc = 0.0;
    if (d == 0)
    {
        for (int j = 1; j < n; ++j)
        {
            const double cur = out[j] + acc;
            const double s = -(cur - out[j - 1]) * dGain;
            acc += s;
            out[j] = cur + s;
        }
        return;
    }
    for (int j = d + 1; j < n; ++j)
    {
        const int i = j - d;
        acc += -(out[i] - out[i - 1]) * dGain;
        out[j] += acc;
    }
}

} // namespace zant::instrument
