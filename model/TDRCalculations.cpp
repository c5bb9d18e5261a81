#include "model/TDRCalculations.h"

#include "foundation/Numbers.h"
#include "model/Convert.h"
#include "model/HDU.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{

// The smoothing range made safe for the array: to = -1 (or beyond the end) is the last index,
// a negative from is the first. False when nothing is to be done.
bool ClampRange(const std::vector<double>& a, int nWidth, int& nFrom, int& nTo)
{
    if (nWidth <= 0 || a.empty())
        return false;
    const int nLast = static_cast<int>(std::min<std::size_t>(a.size() - 1, 0x7FFFFFFF));
    if (nTo == -1 || nTo > nLast)
        nTo = nLast;
    nFrom = std::max(nFrom, 0);
    return nFrom <= nTo;
}

// Half-width of the window at i: it never reaches outside [from, to].
int HalfWidthAt(int i, int nHalf, int nFrom, int nTo)
{
    return std::min({nHalf, i - nFrom, nTo - i});
}

} // namespace

void CTDRCalculations::Smooth(std::vector<double>& a, int nWidth, int nMethod, int nFrom, int nTo)
{
    if (nWidth == 0)
        return;
    if (nMethod == movingAverage)
        SmoothMovingAverage(a, nWidth, nFrom, nTo);
    else if (nMethod == gaussian)
        SmoothGaussian(a, nWidth, nFrom, nTo);
}

void CTDRCalculations::SmoothMovingAverage(std::vector<double>& a, int nWidth, int nFrom, int nTo)
{
    if (!ClampRange(a, nWidth, nFrom, nTo))
        return;
    const int nHalf = nWidth / 2;
    std::vector<double> out(a);
    for (int i = nFrom; i <= nTo; ++i)
    {
        const int h = HalfWidthAt(i, nHalf, nFrom, nTo);
        double dSum = 0.0;
        for (int j = i - h; j <= i + h; ++j)
            dSum += a[j];
        out[i] = dSum / (2 * h + 1);
    }
    a.swap(out);
}

void CTDRCalculations::SmoothGaussian(std::vector<double>& a, int nWidth, int nFrom, int nTo)
{
    if (!ClampRange(a, nWidth, nFrom, nTo))
        return;
    const int nHalf = nWidth / 2;
    std::vector<double> out(a);
    std::vector<double> kernel;
    double dKernelSum = 0.0;
    for (int i = nFrom; i <= nTo; ++i)
    {
        const int h = HalfWidthAt(i, nHalf, nFrom, nTo);
        const int nSize = 2 * h + 1;
        // The kernel only changes near the range ends, where the window shrinks.
        if (static_cast<int>(kernel.size()) != nSize)
            BuildGaussianKernel(kernel, dKernelSum, nSize, 1.0);
        double dSum = 0.0;
        for (int k = 0; k < nSize; ++k)
            dSum += a[i - h + k] * kernel[k];
        out[i] = dSum / dKernelSum;
    }
    a.swap(out);
}

void CTDRCalculations::BuildGaussianKernel(std::vector<double>& kernel, double& dSum, int nWidth, double dVariance)
{
    if (nWidth <= 0)
    {
        kernel.clear();
        dSum = 0.0;
        return;
    }
    if (nWidth == 1)
    {
        kernel.assign(1, 1.0);
        dSum = 1.0;
        return;
    }

    // One half of the bell out to where it falls below 0.01; the last entry above that
    // point is dropped too, so the table ends a little inside it.
    std::vector<double> table;
    table.reserve(200);
    for (int i = 0; i < 200; ++i)
    {
        const double x = i / 200.0 * 10.0;
        const double t = std::exp(-x * x / dVariance);
        if (t < 0.01)
        {
            table.resize(static_cast<std::size_t>(std::max(i - 1, 0)));
            break;
        }
        table.push_back(t);
    }
    if (table.empty()) // a bell narrower than one step: only its centre
        table.push_back(1.0);

    const int h = nWidth / 2;
    const int nSize = static_cast<int>(table.size());
    // An even width gets the odd size that its half-width needs, so both sides fit.
    kernel.assign(static_cast<std::size_t>(std::max(nWidth, 2 * h + 1)), 0.0);
    kernel[h] = table[0];
    dSum = table[0];
    const double dStep = static_cast<double>(nSize) / h;
    for (int k = 1; k <= h; ++k)
    {
        const int idx = std::clamp(zant::TruncToInt(k * dStep - 1.0), 0, nSize - 1);
        kernel[h - k] = table[idx];
        kernel[h + k] = table[idx];
        dSum += 2.0 * table[idx];
    }
}

void CTDRCalculations::Resample(const std::vector<double>& src, std::vector<double>& dst)
{
    const std::size_t n = src.size();
    const std::size_t m = dst.size();
    if (n == 0 || m == 0)
        return;
    if (n == 1 || m == 1)
    {
        // One point on either side has no spacing to scale: the first source value serves.
        std::fill(dst.begin(), dst.end(), src[0]);
        return;
    }
    const int nLast = static_cast<int>(std::min<std::size_t>(n - 1, 0x7FFFFFFF));
    const double r = static_cast<double>(n - 1) / static_cast<double>(m - 1);
    if (m >= n)
    {
        for (std::size_t i = 0; i < m; ++i)
        {
            const double x = static_cast<double>(i) * r;
            const int k = std::min(zant::TruncToInt(x), nLast);
            const int k1 = std::min(k + 1, nLast);
            const double f = x - k;
            dst[i] = (1.0 - f) * src[k] + f * src[k1];
        }
    }
    else
    {
        for (std::size_t i = 0; i < m; ++i)
            dst[i] = src[std::min(zant::TruncToInt(static_cast<double>(i) * r), nLast)];
    }
}

namespace
{

// The sums of the first n values of x and of y, in order.
void SumBoth(const std::vector<double>& x, const std::vector<double>& y, std::size_t n, double& sx, double& sy)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        sx += x[i];
        sy += y[i];
    }
}

} // namespace

void CTDRCalculations::LinearRegression(const std::vector<double>& x, const std::vector<double>& y, double& dSlope,
                                        double& dIntercept)
{
    dSlope = 0.0;
    dIntercept = 0.0;
    const std::size_t n = std::min(x.size(), y.size());
    const double dN = static_cast<double>(n);
    double sx = 0.0;
    double sy = 0.0;
    SumBoth(x, y, n, sx, sy);
    const double meanX = sx / dN;
    double sxx = 0.0;
    double sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double dx = x[i] - meanX;
        sxx += dx * dx;
        sxy += dx * y[i];
    }
    dSlope = sxy / sxx;
    dIntercept = (sy - dSlope * sx) / dN;
}

double CTDRCalculations::CorrelationR2(const std::vector<double>& x, const std::vector<double>& y)
{
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 1)
        return 0.0;
    const double dN = static_cast<double>(n);
    double sx = 0.0;
    double sy = 0.0;
    SumBoth(x, y, n, sx, sy);
    const double meanX = sx / dN;
    const double meanY = sy / dN;
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double dx = x[i] - meanX;
        const double dy = y[i] - meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    const double r = sxy / (std::sqrt(sxx * syy) + 1e-20);
    return r * r;
}

double CTDRCalculations::StdErrorOfFit(const std::vector<double>& x, const std::vector<double>& y, double dSlope,
                                       double dIntercept)
{
    const std::size_t n = std::min(x.size(), y.size());
    double dSum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double d = y[i] - (dSlope * x[i] + dIntercept);
        dSum += d * d;
    }
    return std::sqrt(dSum / (static_cast<double>(n) - 2.0));
}

double CTDRCalculations::ConvertUnits(double dValue, const CHDU& from, const CHDU& to) const
{
    if (from.m_nUnit == to.m_nUnit)
        return dValue;
    bool bKnown = false;
    double dMetres = CConvert::ToMetres(dValue, CHDU::ToHorizontalUnit(from.m_nUnit), m_dVp, bKnown);
    if (!bKnown)
        dMetres = 0.0;
    return CConvert::FromMetres(dMetres, CHDU::ToHorizontalUnit(to.m_nUnit), m_dVp, bKnown);
}
