/*
 * Checks the numeric helpers behind the traces with small inputs whose results can be worked out
 * by hand. Smoothing is tested in place for its two methods, including ranges, odd and even widths
 * and the kernel that supplies the Gaussian weights. Resampling, line fitting and the impedance
 * formulas follow, each with its degenerate inputs. Where a result has to be bit for bit the same
 * the tests compare exactly, elsewhere they allow for rounding.
 */
#include "model/Calculations.h"
#include "model/TDRCalculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Array = std::vector<double>;

namespace
{
// A value of the bell table at index i: exp(-(i / 20)^2).
double Bell(int i)
{
    // Kept in this order of operations because the kernel tests compare with exact equality; i /
    // 20.0 could round differently.
    const double x = i / 200.0 * 10.0;
    return std::exp(-x * x);
}

Array Ramp(int n)
{
    // The added term cycles through 0, 2, 4, 1, 3, so the array starts 0, 2.5, 5, 2.5, 5. A plain
    // ramp would pass through a symmetric average unchanged.
    Array a(n);
    for (int i = 0; i < n; ++i)
        a[i] = i * 0.5 + ((i * 7) % 5); // uneven, so smoothing visibly changes it
    return a;
}
} // namespace

TEST(Smoothing, MovingAverageShrinksItsWindowAtTheRangeEnds)
{
    Array a = {1, 2, 6, 4, 5};
    // An end of -1 stands for the last sample. The inner values are 9 / 3, 12 / 3 and 15 / 3, and
    // the two end samples have a window of one and stay.
    CTDRCalculations::Smooth(a, 3, CTDRCalculations::movingAverage, 0, -1);
    EXPECT_EQ(a, (Array{1, 3, 4, 5, 5}));

    Array b = {0, 0, 10, 0, 0, 0, 0};
    CTDRCalculations::Smooth(b, 5, CTDRCalculations::movingAverage, 0, -1);
    // Index 1 has room for one neighbour on each side, giving 10 / 3, while indices 2 to 4 use all
    // five samples and give 10 / 5. Index 5 is narrowed to samples 4 to 6 and misses the 10.
    EXPECT_EQ(b, (Array{0, 10.0 / 3, 2, 2, 2, 0, 0}));

    // Every output comes from the input, none from an earlier output.
    Array c = {0, 0, 9, 0, 0};
    CTDRCalculations::SmoothMovingAverage(c, 3, 0, 4);
    // An average that read its own output would give (3 + 9 + 0) / 3 = 4 at index 2.
    EXPECT_EQ(c, (Array{0, 3, 3, 3, 0}));
}

TEST(Smoothing, RangeLimitsWhatChanges)
{
    for (int method : {0, 1})
    {
        const Array in = Ramp(40);
        Array a = in;
        CTDRCalculations::Smooth(a, 7, method, 10, 30);
        // The samples at both limits belong to the range but have a window of one, so 10 and 30
        // are also unchanged.
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(a[i], in[i]) << method << " " << i;
        for (int i = 30; i < 40; ++i)
            EXPECT_EQ(a[i], in[i]) << method << " " << i;
        EXPECT_NE(a[20], in[20]);
        // The window next to "from" holds three samples, never reaching below it.
        if (method == 0)
        {
            EXPECT_DOUBLE_EQ(a[11], (in[10] + in[11] + in[12]) / 3);
        }
    }
}

TEST(Smoothing, WidthZeroUnknownMethodAndWidthOneChangeNothing)
{
    const Array in = Ramp(30);
    // Widths of zero or less and methods other than 0 and 1 are ignored. Width 1 averages each
    // sample with itself, which must be exact for the Gaussian too: weight 1 divided by a sum of
    // 1.
    const struct
    {
        int width;
        int method;
    } cases[] = {{0, 0}, {0, 1}, {5, 2}, {5, -1}, {1, 0}, {1, 1}, {-3, 0}, {-3, 1}};
    for (const auto& c : cases)
    {
        Array a = in;
        CTDRCalculations::Smooth(a, c.width, c.method, 0, -1);
        EXPECT_EQ(a, in) << c.width << "/" << c.method;
    }
}

TEST(Smoothing, EvenWidthActsAsTheNextOdd)
{
    for (int method : {0, 1})
    {
        Array a = Ramp(50);
        Array b = a;
        // Both widths take two samples on each side of the centre.
        CTDRCalculations::Smooth(a, 4, method, 0, -1);
        CTDRCalculations::Smooth(b, 5, method, 0, -1);
        EXPECT_EQ(a, b) << method;
    }
}

TEST(Smoothing, ConstantStaysConstant)
{
    for (int method : {0, 1})
    {
        Array a(251, 50.0);
        // Holds only if each sample is divided by the sum of the weights used for it, including
        // the narrowed windows at the ends. The small tolerance covers rounding.
        CTDRCalculations::Smooth(a, 15, method, 0, -1);
        for (double v : a)
            ASSERT_NEAR(v, 50.0, 1e-12) << method;
    }
}

TEST(Smoothing, GaussianUsesTheBellWeights)
{
    // An impulse spreads into the kernel, divided by the weight sum.
    Array a(251, 0.0);
    a[100] = 1.0;
    // Width 15 reaches seven samples to each side, so samples 92 and 108 stay exactly zero. The
    // peak becomes 1 / 6.228532, about 0.1606.
    CTDRCalculations::Smooth(a, 15, CTDRCalculations::gaussian, 0, -1);
    const double weights[] = {1.0, 0.93941, 0.73897, 0.48554, 0.26647, 0.12215, 0.04677, 0.01496};
    // The centre counts once and each other weight twice: 1 + 2 * 2.61427, up to rounding.
    const double sum = 6.228532;
    for (int k = 0; k <= 7; ++k)
    {
        EXPECT_NEAR(a[100 + k], weights[k] / sum, 2e-6) << k;
        EXPECT_EQ(a[100 - k], a[100 + k]) << k;
    }
    EXPECT_EQ(a[108], 0.0);
    EXPECT_EQ(a[92], 0.0);

    // Near the ends the window shrinks to width 3: weights 0.01496, 1, 0.01496.
    Array b = {0, 0, 1, 0, 0, 0, 0};
    CTDRCalculations::Smooth(b, 15, CTDRCalculations::gaussian, 0, -1);
    const double w = Bell(41);
    // The impulse at index 2 is the right neighbour of index 1, so it contributes one outer
    // weight: about 0.01496 / 1.02992 = 0.0145.
    EXPECT_DOUBLE_EQ(b[1], w / (1.0 + 2 * w));
    EXPECT_EQ(b[0], 0.0);
}

TEST(GaussianKernel, SpansTheSameBellWhateverTheWidth)
{
    Array k;
    double sum = 0.0;
    CTDRCalculations::BuildGaussianKernel(k, sum, 15, 1.0);
    ASSERT_EQ(k.size(), 15u);
    // Table positions for the offsets 1 to 7 from the centre, six entries apart and ending at 41.
    // Narrower kernels spread their offsets up to the same last entry: width 5 uses 20 and 41,
    // width 3 just 41.
    const int idx[] = {5, 11, 17, 23, 29, 35, 41};
    double expectedSum = 1.0;
    EXPECT_EQ(k[7], 1.0);
    for (int j = 1; j <= 7; ++j)
    {
        EXPECT_EQ(k[7 + j], Bell(idx[j - 1])) << j;
        EXPECT_EQ(k[7 - j], Bell(idx[j - 1])) << j;
        expectedSum += 2 * Bell(idx[j - 1]);
    }
    EXPECT_DOUBLE_EQ(sum, expectedSum);
    EXPECT_NEAR(sum, 6.228532, 1e-6);
    EXPECT_NEAR(k[0], 0.01496, 1e-5);

    CTDRCalculations::BuildGaussianKernel(k, sum, 3, 1.0);
    EXPECT_EQ(k, (Array{Bell(41), 1.0, Bell(41)}));
    CTDRCalculations::BuildGaussianKernel(k, sum, 5, 1.0);
    EXPECT_EQ(k, (Array{Bell(41), Bell(20), 1.0, Bell(20), Bell(41)}));
    EXPECT_NEAR(Bell(20), 0.36788, 1e-5);
    CTDRCalculations::BuildGaussianKernel(k, sum, 1, 1.0);
    // A single weight has no outer samples, so only the centre value 1 remains.
    EXPECT_EQ(k, (Array{1.0}));
    EXPECT_EQ(sum, 1.0);
}

TEST(GaussianKernel, DegenerateArgumentsStayInsideTheKernel)
{
    Array k;
    double sum = -1.0;
    // The sum is set to 0 as well, replacing the -1 it came in with.
    CTDRCalculations::BuildGaussianKernel(k, sum, 0, 1.0);
    EXPECT_TRUE(k.empty());
    EXPECT_EQ(sum, 0.0);
    CTDRCalculations::BuildGaussianKernel(k, sum, 4, 1.0); // even: both sides still fit
    EXPECT_EQ(k.size(), 5u);
    // Only the size is pinned for these variances; the weights and the sum are left open.
    for (double variance : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e9})
    {
        CTDRCalculations::BuildGaussianKernel(k, sum, 9, variance);
        EXPECT_EQ(k.size(), 9u) << variance;
    }
    CTDRCalculations::BuildGaussianKernel(k, sum, 1001, 1.0); // wider than the table
    EXPECT_EQ(k.size(), 1001u);
}

TEST(Smoothing, RangeBeyondTheArrayIsClamped)
{
    const Array in = Ramp(20);
    for (int method : {0, 1})
    {
        Array a = in;
        Array b = in;
        // The limits -4 and 500 become 0 and 19, the same range that 0 and -1 select.
        CTDRCalculations::Smooth(a, 5, method, -4, 500);
        CTDRCalculations::Smooth(b, 5, method, 0, -1);
        EXPECT_EQ(a, b) << method;
        Array empty;
        // With no samples there is no valid last index, so the call must return without touching
        // the array.
        CTDRCalculations::Smooth(empty, 5, method, 0, -1);
        EXPECT_TRUE(empty.empty());
    }
}

TEST(Resample, EnlargingInterpolatesBetweenNeighbours)
{
    const Array src = {0, 10, 20};
    Array dst(5);
    // First and last samples map onto each other, so the step is (3 - 1) / (5 - 1) = 0.5 source
    // samples.
    CTDRCalculations::Resample(src, dst);
    EXPECT_EQ(dst, (Array{0, 5, 10, 15, 20}));

    Array same(3);
    CTDRCalculations::Resample(src, same);
    EXPECT_EQ(same, src);

    const Array trace = Ramp(251);
    for (std::size_t m : {500u, 1000u})
    {
        Array out(m);
        CTDRCalculations::Resample(trace, out);
        EXPECT_EQ(out.front(), trace.front()) << m;
        // The last source position is computed and may be off by a rounding error, unlike the
        // first, which is exactly 0.
        EXPECT_NEAR(out.back(), trace.back(), 1e-9) << m;
    }
}

TEST(Resample, ShrinkingPicksSamples)
{
    Array trace(251);
    for (int i = 0; i < 251; ++i)
        trace[i] = i;
    // The step is 250 / 249, about 1.004. Output 248 falls at 248.996 and takes sample 248,
    // without rounding up; output 249 falls at 250, so sample 249 is skipped.
    Array out(250);
    CTDRCalculations::Resample(trace, out);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 1.0);
    EXPECT_EQ(out[2], 2.0);
    EXPECT_EQ(out[248], 248.0);
    EXPECT_EQ(out[249], 250.0);
}

TEST(Resample, FewerThanTwoPointsOnEitherSide)
{
    // The preset 7 shows that an empty source leaves the destination alone. A single source value
    // fills it, and a single destination value takes the first source sample.
    Array dst(4, 7.0);
    CTDRCalculations::Resample(Array{}, dst);
    EXPECT_EQ(dst, (Array{7, 7, 7, 7}));
    CTDRCalculations::Resample(Array{3.0}, dst);
    EXPECT_EQ(dst, (Array{3, 3, 3, 3}));
    Array one(1);
    CTDRCalculations::Resample(Array{5, 6, 7}, one);
    EXPECT_EQ(one, (Array{5}));
    Array none;
    CTDRCalculations::Resample(Array{5, 6, 7}, none);
    EXPECT_TRUE(none.empty());
}

TEST(Regression, LineThroughPoints)
{
    double slope = -1;
    double intercept = -1;
    const Array x = {0, 1, 2, 3};
    const Array y = {1, 3, 2, 5};
    // The means are 1.5 and 2.75, and the sums of products 5.5 and 5 give the slope 1.1 and the
    // intercept 2.75 - 1.65 = 1.1. With 8.75 for y, R2 is 5.5 squared over 5 * 8.75.
    CTDRCalculations::LinearRegression(x, y, slope, intercept);
    EXPECT_DOUBLE_EQ(slope, 1.1);
    EXPECT_DOUBLE_EQ(intercept, 1.1);
    EXPECT_DOUBLE_EQ(CTDRCalculations::CorrelationR2(x, y), 30.25 / 43.75);
    // Residuals -0.1, 0.8, -1.3, 0.6: sqrt(2.7 / 2).
    EXPECT_DOUBLE_EQ(CTDRCalculations::StdErrorOfFit(x, y, slope, intercept), std::sqrt(1.35));

    const Array x2 = {1, 2, 3, 4};
    const Array y2 = {3, 5, 7, 9};
    CTDRCalculations::LinearRegression(x2, y2, slope, intercept);
    EXPECT_EQ(slope, 2.0);
    EXPECT_EQ(intercept, 1.0);
    EXPECT_NEAR(CTDRCalculations::CorrelationR2(x2, y2), 1.0, 1e-15);
    EXPECT_EQ(CTDRCalculations::StdErrorOfFit(x2, y2, slope, intercept), 0.0);
}

TEST(Regression, DegenerateInputsGiveNonFiniteValuesNotCrashes)
{
    double slope = 5;
    double intercept = 5;
    // No points means zero divided by zero, hence NaN. CorrelationR2 returns 0 for the same input,
    // so callers cannot treat the two alike.
    CTDRCalculations::LinearRegression(Array{}, Array{}, slope, intercept);
    EXPECT_TRUE(std::isnan(slope));
    EXPECT_EQ(CTDRCalculations::CorrelationR2(Array{}, Array{}), 0.0);
    CTDRCalculations::LinearRegression(Array{2, 2, 2}, Array{1, 2, 3}, slope, intercept);
    EXPECT_FALSE(std::isfinite(slope));
    // The error is divided by the point count minus 2, which is zero for two points.
    EXPECT_FALSE(std::isfinite(CTDRCalculations::StdErrorOfFit(Array{1, 2}, Array{1, 2}, 1.0, 0.0)));
    // A y array shorter than x takes only the points both hold.
    CTDRCalculations::LinearRegression(Array{1, 2, 3, 4}, Array{3, 5}, slope, intercept);
    // Only (1, 3) and (2, 5) take part, the line y = 2x + 1.
    EXPECT_EQ(slope, 2.0);
    EXPECT_EQ(intercept, 1.0);
}

TEST(Calculations, IsWithinHasStrictBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double a;
        double b;
        double tol;
        // The comparison is strict: a difference equal to the tolerance fails, so with a tolerance
        // of 0 even equal values do not match. A NaN in any position makes the comparison false.
        BOOL expected;
    } cases[] = {{0.0, 0.0001, 0.0001, FALSE}, {0.0, 0.00009, 0.0001, TRUE}, {0.00009, 0.0, 0.0001, TRUE},
                 {1.0, 1.0, 0.0, FALSE},       {21.11, 21.11, 1e-4, TRUE},   {nan, 0.0, 1e-4, FALSE},
                 {0.0, nan, 1e-4, FALSE},      {0.0, 0.0, nan, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(CCalculations::IsWithin(c.a, c.b, c.tol), c.expected) << c.a << " " << c.b << " " << c.tol;
}

TEST(Calculations, PercentAndHalfRhoDifference)
{
    // The difference of 10 is taken relative to the mean of both values, 50, so swapping them
    // changes nothing.
    EXPECT_DOUBLE_EQ(CCalculations::PercentDifference(45.0, 55.0), 20.0);
    EXPECT_DOUBLE_EQ(CCalculations::PercentDifference(55.0, 45.0), 20.0);
    // 40 ohms against 60 ohms about a 50 ohm reference: 10/220 + 10/180.
    EXPECT_DOUBLE_EQ(CCalculations::HalfRhoDifference(40.0, 60.0, 50.0, 50.0), 10.0 / 220.0 + 10.0 / 180.0);
    // The order of the first two values matters: with the larger one first the result is 0, not a
    // negative number.
    EXPECT_EQ(CCalculations::HalfRhoDifference(60.0, 40.0, 50.0, 50.0), 0.0);
    EXPECT_EQ(CCalculations::HalfRhoDifference(50.0, 50.0, 40.0, 60.0), 0.0);
}

TEST(Calculations, DiffImpedanceOfOddAndCommonModeReadings)
{
    double z = -1.0;
    EXPECT_EQ(CCalculations::DiffImpedance(z, 50.0, 50.0, 25.0), TRUE);
    EXPECT_EQ(z, 100.0);
    // With r = (Z - 50) / (Z + 50), 40 ohms gives -1/9 and twice 30 ohms gives 1/11. Both single
    // readings less the common one make -31/99, and 100 * (99 - 31) / (99 + 31) is the expected
    // value.
    EXPECT_EQ(CCalculations::DiffImpedance(z, 40.0, 40.0, 30.0), TRUE);
    EXPECT_DOUBLE_EQ(z, 6800.0 / 130.0);
    const struct
    {
        double a;
        double b;
        // In the same terms, 150 ohms gives 0.5 + 0.5 - 0 = 1, which has no finite impedance; -50
        // ohms makes a divisor zero; and 0 ohms gives -2, below the possible -1.
        double c;
    } rejected[] = {{150.0, 150.0, 25.0}, {-50.0, 50.0, 25.0}, {0.0, 0.0, 25.0}};
    for (const auto& in : rejected)
    {
        // Reset on each pass, so that the 0 is seen to be written on rejection.
        z = -1.0;
        EXPECT_EQ(CCalculations::DiffImpedance(z, in.a, in.b, in.c), FALSE) << in.a;
        EXPECT_EQ(z, 0.0);
    }
}
