#pragma once
// Signal maths on traces (arrays of doubles): smoothing by moving average or Gaussian
// window, resampling onto another number of points, the least-squares line with its r
// squared and standard error, and time/length conversion with a velocity factor. The
// no-data value -32768.0 gets no special treatment here: it enters sums like any other.
#include <vector>

class CHDU;

class CTDRCalculations
{
public:
    enum SmoothMethod
    {
        movingAverage = 0,
        gaussian = 1,
    };

    // Smooths a[from..to] in place (to = -1: the last index) with a window of width samples
    // that shrinks symmetrically at the range ends; width 0 or an unknown method does
    // nothing. Every output comes from the unchanged input; an even width acts as width + 1.
    static void Smooth(std::vector<double>& a, int nWidth, int nMethod, int nFrom, int nTo);
    static void SmoothMovingAverage(std::vector<double>& a, int nWidth, int nFrom, int nTo);
    static void SmoothGaussian(std::vector<double>& a, int nWidth, int nFrom, int nTo);
    // A bell-shaped kernel of nWidth weights whose outermost weights are always the same
    // point of the bell, whatever the width; dSum is the sum of the weights.
    static void BuildGaussianKernel(std::vector<double>& kernel, double& dSum, int nWidth, double dVariance);

    // Fills the destination (sized by the caller) from the source: linear interpolation when
    // enlarging or keeping the size, picking samples when shrinking.
    static void Resample(const std::vector<double>& src, std::vector<double>& dst);

    // Least-squares line y = slope * x + intercept through the points.
    static void LinearRegression(const std::vector<double>& x, const std::vector<double>& y, double& dSlope,
                                 double& dIntercept);
    // r squared of the points; 0 without points.
    static double CorrelationR2(const std::vector<double>& x, const std::vector<double>& y);
    // Standard error of the points about the line, sqrt(sum of squared residuals / (n - 2)).
    static double StdErrorOfFit(const std::vector<double>& x, const std::vector<double>& y, double dSlope,
                                double dIntercept);

    // Converts between CHDU units with m_dVp; unchanged when the units are equal. An unknown
    // source unit gives 0.0, an unknown target unit gives metres.
    double ConvertUnits(double dValue, const CHDU& from, const CHDU& to) const;

    double m_dVp = 1.0; // relative velocity factor, used by ConvertUnits only
};
