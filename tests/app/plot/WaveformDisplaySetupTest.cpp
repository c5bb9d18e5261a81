// The plot's display model as the display set-up builds it from tests and display choices.
#include "PlotTestSupport.h"

#include "app/plot/WaveformDisplaySetup.h"
#include "instrument/ZantUSB.h"
#include "model/Convert.h"
#include "model/HorizontalUnit.h"
#include "model/TestSetup.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zant::test;

namespace
{

using Choices = CWaveformDisplaySetup::Choices;

// A measured test: the trace flat at level Ohms over a fixed full scale.
CTestSetup FlatTest(double nominal, double level, int type = TypeSingleEnded)
{
    // The three-argument form fills the array that GetArray returns. A differential test that
    // needs its own line values writes them afterwards through GetDiffArrays.
    CTestSetup t(FALSE);
    t.m_nTestType = type;
    t.m_dNominalZ = nominal;
    t.m_nHorizontalUnits = HU_INCHES;
    t.m_dWindowWidth = 10.0;
    // The region is given in the test's own unit. A case that later changes m_nHorizontalUnits
    // keeps the numbers 3 and 7, which then count in the new unit.
    t.m_dTestFrom = 3.0;
    t.m_dTestTo = 7.0;
    t.m_nStructureNumber = 0;
    double* a = t.m_wfMeasured.GetArray();
    for (int i = 0; i < CWaveform::kPoints; ++i)
        a[i] = level;
    // The samples are written straight into the array, so the trace has to be marked valid by
    // hand.
    t.m_wfMeasured.m_bValid = TRUE;
    return t;
}

// The rows keep their order, so comparing the whole list checks which rows exist and also their
// sequence.
QStringList Labels(const std::vector<StatStruct>& rows)
{
    QStringList out;
    for (const StatStruct& r : rows)
        out << r.m_strLabel;
    return out;
}

QString ValueOf(const std::vector<StatStruct>& rows, const QString& label)
{
    for (const StatStruct& r : rows)
        if (r.m_strLabel == label)
            return r.m_strValue;
    return QStringLiteral("<none>");
}

// Holds what one set-up needs besides the test itself. The choices and the station carry over from
// one Apply to the next within a test body, so a loop has to set again what a former case changed.
// The plot may keep a pointer to m_copies, so that vector must live as long as the plot is drawn
// from it.
class DisplaySetup : public CPlotFixture
{
public:
    // The choices go in and come back changed: the set-up limits the vertical offset and can
    // switch the differential display off. With the default arguments there are no overlays.
    void Apply(const CTestSetup* t, const std::vector<CWaveform>* overlays = nullptr, int overlayId = 0)
    {
        CWaveformDisplaySetup::Apply(*m_plot, t, overlays, overlayId, m_choices, m_station, m_copies);
    }
    Choices m_choices;
    CWaveformDisplaySetup::Station m_station;
    std::vector<CWaveform> m_copies;
};

// The axis spans eight divisions with the nominal value near its middle. For 50 Ohms at 10 per
// division the bottom is 50 - 4 * 10 = 10 and the top 10 + 80 = 90. An offset moves both by whole
// divisions, and offset 99 is cut to (400 - 40 - 10) / 10 - 3 = 32, which gives 10 + 320 = 330 as
// the bottom.
TEST_F(DisplaySetup, VerticalAxisKeepsTheOffsetInItsRangeAndLabelsTheDivisions)
{
    struct Case
    {
        double nominal;
        int scaleIndex; // 0..5: 50, 20, 10, 5, 2, 1 Ohms per division
        int offsetIn;
        int offsetOut;
        double min, max;
        const char* firstLabel;
        const char* lastLabel;
    };
    const Case cases[] = {
        {50.0, 2, 0, 0, 10.0, 90.0, "10", "80"},
        {50.0, 2, -1, -1, 0.0, 80.0, "0", "70"},
        {50.0, 2, -7, -1, 0.0, 80.0, "0", "70"},     // trunc(40 - 50) / 10
        {12.0, 2, 0, 0, 0.0, 80.0, "0", "70"},
        {12.0, 2, -3, 0, 0.0, 80.0, "0", "70"},      // a nominal below four divisions: the bottom at 0
        {100.0, 0, 5, 1, 50.0, 450.0, "50", "400"},  // trunc((400 - 200) / 50) - 3
        {50.0, 2, 99, 32, 330.0, 410.0, "330", "400"}, // one division above 400 at the highest offset
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nominal << " Ohms, index " << c.scaleIndex << ", offset " << c.offsetIn);
        CTestSetup t = FlatTest(c.nominal, c.nominal);
        t.m_nVerticalScale = c.scaleIndex;
        // Set for every case, because the former Apply has written its limited offset back into
        // the choices.
        m_choices.nVerticalOffset = c.offsetIn;
        Apply(&t);
        EXPECT_EQ(m_choices.nVerticalOffset, c.offsetOut);
        EXPECT_DOUBLE_EQ(m_plot->m_dVertMin, c.min);
        EXPECT_DOUBLE_EQ(m_plot->m_dVertMax, c.max);
        // Eight divisions have nine lines. The lower eight carry numbers and the top one carries
        // the unit, so the last number is one division below the maximum: 80 on an axis that ends
        // at 90.
        ASSERT_EQ(m_plot->m_VertLabels.size(), 9);
        EXPECT_EQ(m_plot->m_VertLabels[0], c.firstLabel);
        EXPECT_EQ(m_plot->m_VertLabels[7], c.lastLabel);
        EXPECT_EQ(m_plot->m_VertLabels[8], "Ohms");
        // The label range stays at 0 to 400 even where the axis itself runs to 410 or 450.
        EXPECT_EQ(m_plot->m_nLabelMin, 0);
        EXPECT_EQ(m_plot->m_nLabelMax, 400);
    }
}

TEST_F(DisplaySetup, ScaleOverrideAndMilliRhoAxis)
{
    CTestSetup t = FlatTest(50.0, 50.0);
    t.m_nVerticalScale = 2;
    // The override replaces the test's own index 2. At 50 Ohms per division, four divisions below
    // 50 Ohms would be negative, so the bottom stays at 0 and the top is 8 * 50 = 400.
    m_choices.bScaleOverride = TRUE;
    m_choices.nScaleOverride = 0; // 50 Ohms per division: 0 .. 400
    Apply(&t);
    EXPECT_DOUBLE_EQ(m_plot->m_dVertMin, 0.0);
    EXPECT_DOUBLE_EQ(m_plot->m_dVertMax, 400.0);
    // A reference impedance of 0 goes with the Ohms display; the millirho display sets it to the
    // line's value.
    EXPECT_DOUBLE_EQ(m_plot->m_dMilliRhoZ0, 0.0);

    // 10 .. 90 Ohms in millirho: the step of the instrument, the bottom a multiple of it.
    m_choices.bScaleOverride = FALSE;
    m_choices.bMilliRho = TRUE;
    Apply(&t);
    const int s = CZantUSB::GetRhoStepSize(10.0, 90.0, 8, FALSE);
    // 10 Ohms on a 50-Ohm line is 1000 * (10 - 50) / (10 + 50) = -666.67 millirho. The truncation
    // goes toward zero, so a step of 200, for example, would put the bottom at -600 and not at
    // -800.
    const double bottom = std::trunc(1000.0 * (10.0 - 50.0) / (10.0 + 50.0) / s) * s;
    EXPECT_DOUBLE_EQ(m_plot->m_dVertMin, bottom);
    EXPECT_DOUBLE_EQ(m_plot->m_dVertMax, bottom + 8.0 * s);
    EXPECT_EQ(m_plot->m_nLabelMin, -1000);
    EXPECT_EQ(m_plot->m_nLabelMax, 1000);
    EXPECT_EQ(m_plot->m_VertLabels[0], QString::number(static_cast<int>(bottom)));
    EXPECT_EQ(m_plot->m_VertLabels[8], "mRho");
    EXPECT_EQ(m_plot->m_strVertUnit, "mRho");
    EXPECT_DOUBLE_EQ(m_plot->m_dMilliRhoZ0, 50.0);
    EXPECT_NEAR(m_plot->m_wfMain.m_pDisplay->at(100), 0.0, 1e-9); // 50 Ohms on a 50-Ohm line
}

// The millirho value is 1000 * (Z - Z0) / (Z + Z0), with Z0 = 100 here. The switch back to Ohms at
// the end shows that neither the reference nor the hidden components stick to the plot.
TEST_F(DisplaySetup, MilliRhoOnADifferentialTestUsesOneHundredOhmsAndHidesTheComponents)
{
    CTestSetup t = FlatTest(100.0, 0.0, TypeDifferential);
    double *a = nullptr, *b = nullptr, *e = nullptr;
    t.m_wfMeasured.GetDiffArrays(a, b, e);
    for (int i = 0; i < CWaveform::kPoints; ++i)
    {
        a[i] = 50.0;
        b[i] = 50.0;
        e[i] = 60.0;
    }
    t.m_wfMeasured.m_bValid = TRUE;
    // The expected value comes from a temporary copy, so the test's own trace is not touched
    // before Apply and no formula for combining the three arrays is repeated here.
    const double shown = CWaveform(t.m_wfMeasured).GetDisplayData()[10];
    m_choices.bMilliRho = TRUE;
    m_choices.bShowDifferential = TRUE;
    Apply(&t);
    // The choice itself is cleared, not just the plot's flag. That is why it has to be set again
    // before the Ohms part below.
    EXPECT_FALSE(m_choices.bShowDifferential);
    EXPECT_FALSE(m_plot->m_bShowDifferential);
    EXPECT_DOUBLE_EQ(m_plot->m_dMilliRhoZ0, 100.0);
    EXPECT_NEAR(m_plot->m_wfMain.m_pDisplay->at(10), 1000.0 * (shown - 100.0) / (shown + 100.0), 1e-9);

    m_choices.bMilliRho = FALSE;
    m_choices.bShowDifferential = TRUE;
    Apply(&t);
    EXPECT_TRUE(m_plot->m_bShowDifferential);
    EXPECT_DOUBLE_EQ(m_plot->m_dMilliRhoZ0, 0.0);
    EXPECT_DOUBLE_EQ(m_plot->m_wfMain.m_pDisplay->at(10), shown);
}

// Times are there and back: 100 inches at 0.66 take about 25674 ps, so the first division is 2567
// ps or 2.57 ns. A unit of time that is shown is also the time unit, whatever the length;
// otherwise a full scale above 1000 ps is given in ns. In these cases the distance readout needs a
// distance both as the test's unit and as the shown one, so a test in ps shown in mm has none.
TEST_F(DisplaySetup, HorizontalAxisUnitsAndTimeScale)
{
    struct Case
    {
        int testUnit;
        double fullScale; // in the test's unit
        int shownUnit;    // -1: the test's own
        const char* unitText;
        const char* label1;
        const char* timeUnit;
        BOOL bDistance;
    };
    const Case cases[] = {
        {HU_INCHES, 100.0, -1, "in", "10.00", "ns", TRUE}, // 100 inches at 0.66 is above 1000 ps
        {HU_INCHES, 1.0, -1, "in", "0.10", "ps", TRUE},
        {HU_INCHES, 100.0, HU_PS, "ps", "2567", "ps", FALSE},
        {HU_INCHES, 100.0, HU_NS, "ns", "2.57", "ns", FALSE},
        {HU_NS, 2.0, -1, "ns", "0.20", "ns", FALSE},
        {HU_PS, 500.0, HU_MILLIMETRES, "mm", "5", "ps", FALSE},
        {HU_INCHES, 10.0, HU_MILLIMETRES, "mm", "25", "ns", TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.testUnit << " full scale " << c.fullScale << " shown " << c.shownUnit);
        CTestSetup t = FlatTest(50.0, 50.0);
        t.m_nHorizontalUnits = c.testUnit;
        t.m_dWindowWidth = c.fullScale;
        t.m_dVP = 0.66;
        // Both fields are set in every case, since the choices still hold the override of the case
        // before.
        m_choices.bUnitOverride = c.shownUnit >= 0 ? TRUE : FALSE;
        m_choices.nUnitOverride = c.shownUnit;
        Apply(&t);
        const int u = c.shownUnit >= 0 ? c.shownUnit : c.testUnit;
        EXPECT_DOUBLE_EQ(m_plot->m_dFullScale, t.GetFullScale(u));
        ASSERT_EQ(m_plot->m_HorzLabels.size(), 11);
        // Millimetres and picoseconds are labelled without decimals, the other units with two: 254
        // mm gives 25.4 for the first division, shown as 25. Trimming keeps padding in the label
        // out of the comparison.
        EXPECT_EQ(m_plot->m_HorzLabels[0].trimmed(), QString(u == HU_MILLIMETRES || u == HU_PS ? "0" : "0.00"));
        EXPECT_EQ(m_plot->m_HorzLabels[1].trimmed(), c.label1);
        // The last of the eleven labels is the unit in place of the full-scale value.
        EXPECT_EQ(m_plot->m_HorzLabels[10], c.unitText);
        EXPECT_EQ(m_plot->m_strHorzUnit, c.unitText);
        EXPECT_EQ(m_plot->m_strTimeUnit, c.timeUnit);
        EXPECT_EQ(m_plot->m_bDistanceReadout, c.bDistance);
        CConvert conv;
        // The conversion between time and distance depends on this velocity factor, so it must
        // equal the test's m_dVP.
        conv.m_dVp = 0.66;
        const double ps = conv.Convert(t.GetFullScale(u), u, HU_PS);
        EXPECT_NEAR(m_plot->m_dTimeFullScale, QString(c.timeUnit) == "ns" ? ps / 1000.0 : ps, 1e-6);
        // The region in the shown unit.
        EXPECT_NEAR(m_plot->m_dRegionFrom, conv.Convert(3.0, c.testUnit, u), 1e-9);
        EXPECT_NEAR(m_plot->m_dRegionTo, conv.Convert(7.0, c.testUnit, u), 1e-9);
    }
}

TEST_F(DisplaySetup, ReadoutTextsFollowTheirRules)
{
    struct Case
    {
        double mean;
        BOOL bMilliRho;
        const char* text;
    };
    const Case cases[] = {
        {48.5, FALSE, "48.50 [ -3.00%]"}, {52.0, FALSE, "52.00 [ +4.00%]"}, {50.0, FALSE, "50.00 [ +0.00%]"},
        {400.0, FALSE, "O/C"},            {1000.0, FALSE, "???"},           {1000.0, TRUE, "???"},
        {50.0, TRUE, "0.00"},             {150.0, TRUE, "500.00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mean);
        CTestSetup t = FlatTest(50.0, c.mean);
        t.m_Result.m_bHasResult = TRUE;
        t.m_Result.m_dMean = c.mean;
        t.m_Result.m_nMeanStatus = StatusFail;
        m_choices.bMilliRho = c.bMilliRho;
        Apply(&t);
        EXPECT_EQ(ValueOf(m_plot->m_Readouts, "Avg"), c.text);
        ASSERT_FALSE(m_plot->m_Readouts.empty());
        // The first row is the average, and it takes its colour from the status of the mean.
        EXPECT_EQ(m_plot->m_Readouts[0].m_crColour, m_plot->GetColour(colourFail));
        // The standard deviation is not a millirho value: left out there.
        EXPECT_EQ(Labels(m_plot->m_Readouts).contains("SD"), !c.bMilliRho);
    }
}

// The rows are compared as complete lists, so an extra row fails as surely as a missing one.
TEST_F(DisplaySetup, ReadoutRowsByMethodTypeAndEvaluation)
{
    struct Case
    {
        const char* name;
        int method;
        int type;
        BOOL bEvaluated;
        BOOL bDemo;
        QStringList rows;
    };
    const Case cases[] = {
        {"single", MethodAverage, TypeSingleEnded, TRUE, FALSE, {"Avg", "SD", "Max", "Min", "Max-Min"}},
        {"demonstration", MethodAverage, TypeSingleEnded, FALSE, TRUE,
         {" [Demonstration] ", "Avg", "SD", "Max", "Min", "Max-Min"}},
        {"differential", MethodAbsolute, TypeDifferential, TRUE, FALSE,
         {"Avg", "SD", "Max", "Min", "Max-Min", "Odd", "Even", "Common", "XTalk", "Unbalance"}},
        {"unevaluated differential", MethodAbsolute, TypeDifferential, FALSE, FALSE,
         {"Avg", "SD", "Max", "Min", "Max-Min", "Odd", "Unbalance"}},
        {"launch point", MethodLPE, TypeSingleEnded, TRUE, FALSE, {"LPE1", "LPE2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestSetup t = FlatTest(c.type == TypeDifferential ? 100.0 : 50.0, 50.0, c.type);
        t.m_nTestMethod = c.method;
        // This switch and the next are on in all cases. The single-ended rows for the average
        // method show that neither adds a row where the method or the type doesn't call for it.
        t.m_bLPEEnable_2 = TRUE;
        t.m_bDiffUnbalanceEnable = TRUE;
        t.m_Result.m_bHasResult = c.bEvaluated;
        t.m_Result.m_dMean = 99.0;
        t.m_Result.m_dEven = 60.0;
        // The unevaluated case has no crosstalk either, and its list lacks Even, Common and XTalk.
        t.m_Result.m_dCrosstalk = c.bEvaluated ? 0.021 : 0.0;
        t.m_Result.m_dUnbalance = 3.25;
        m_station.bDemonstrationMode = c.bDemo;
        Apply(&t);
        EXPECT_EQ(Labels(m_plot->m_Readouts), c.rows);
        if (c.type == TypeDifferential)
        {
            EXPECT_EQ(ValueOf(m_plot->m_Readouts, "Odd"), "0.00");
            // 3.25 is exact in binary, a true tie, and is rounded to the even digit, hence 3.2 and
            // not 3.3.
            EXPECT_EQ(ValueOf(m_plot->m_Readouts, "Unbalance"), c.bEvaluated ? "3.2%" : "O/C");
            if (c.bEvaluated)
            {
                // The common value is half of the even one: 60 / 2. The crosstalk is stored as a
                // fraction and shown as a percentage, 0.021 as 2.1%.
                EXPECT_EQ(ValueOf(m_plot->m_Readouts, "Common"), "30.00");
                EXPECT_EQ(ValueOf(m_plot->m_Readouts, "XTalk"), "2.1%");
            }
        }
    }
}

// The slope is given per inch, the test's own unit. The spread is replaced by O/C once the maximum
// reaches 400 Ohms, although m_dSpread itself is still 1.5.
TEST_F(DisplaySetup, GroupSpreadAndCompensationSlopeRows)
{
    CTestSetup t = FlatTest(50.0, 50.0);
    t.m_nGroupSpreadIndex = 2;
    t.m_nLossCompensationMethod = LossUser;
    t.m_Result.m_bHasResult = TRUE;
    t.m_Result.m_dSpread = 1.5;
    t.m_Result.m_dMax = 51.0;
    t.m_Result.m_dCompensationSlope = 0.125;
    Apply(&t);
    EXPECT_EQ(ValueOf(m_plot->m_Readouts, "[ Zs]"), "1.50");
    EXPECT_EQ(ValueOf(m_plot->m_Readouts, "[Norm.]"), "0.125 ohm/in");
    t.m_Result.m_dMax = 400.0;
    Apply(&t);
    EXPECT_EQ(ValueOf(m_plot->m_Readouts, "[ Zs]"), "O/C");
}

TEST_F(DisplaySetup, LaunchPointFitBarsAndUnstableRegression)
{
    struct Case
    {
        double regressionEnd; // of a 10-inch full scale
        BOOL bUnstable;
    };
    // The fit counts as unstable when its region covers less than a fifth of the full scale: 1.9
    // of 10 inches is below that, and 2.0 lies exactly on the limit and is stable.
    for (const Case c : {Case{1.9, TRUE}, Case{2.0, FALSE}, Case{5.0, FALSE}})
    {
        SCOPED_TRACE(c.regressionEnd);
        CTestSetup t = FlatTest(50.0, 50.0);
        t.m_nTestMethod = MethodLPE;
        t.m_dLPERegressionStart = 0.0;
        t.m_dLPERegressionEnd = c.regressionEnd;
        t.m_dLPEAt_1 = 1.0;
        t.m_bLPEEnable_2 = TRUE;
        t.m_dLPEAt_2 = 9.0;
        t.m_Result.m_bHasResult = TRUE;
        t.m_Result.m_dSlope = 0.5;
        t.m_Result.m_dIntercept = 48.0;
        // Showing millimetres tells apart what is converted for the axis, such as the bars and the
        // region, from what is still worked out in the test's inches.
        m_choices.bUnitOverride = TRUE;
        m_choices.nUnitOverride = HU_MILLIMETRES;
        Apply(&t);
        EXPECT_EQ(m_plot->m_bRegressionUnstable, c.bUnstable);
        EXPECT_EQ(m_plot->m_nLimitStyle, 3);
        EXPECT_TRUE(m_plot->m_LPE[0].m_bShown);
        EXPECT_TRUE(m_plot->m_LPE[1].m_bShown);
        EXPECT_NEAR(m_plot->m_LPE[0].m_dX, 25.4, 1e-9);
        EXPECT_NEAR(m_plot->m_LPE[1].m_dX, 9.0 * 25.4, 1e-9);
        EXPECT_DOUBLE_EQ(m_plot->m_LPE[0].m_dLower, t.GetLPELowerLimit(TRUE));
        // With this method the region ends where the regression does, not at m_dTestTo, which
        // FlatTest set to 7.
        EXPECT_NEAR(m_plot->m_dRegionTo, c.regressionEnd * 25.4, 1e-9);
        // The samples are read through m_pDisplay below, so an invalid fit has to stop the test
        // here.
        ASSERT_TRUE(m_plot->m_wfRegression.m_bValid);
        // Slope and intercept apply to the distance in the test's unit, even on a millimetre axis:
        // sample 100 lies at 100 * 10 / 251 = 3.984 inches, so the line is at 0.5 * 3.984 + 48 =
        // 49.992 Ohms.
        EXPECT_DOUBLE_EQ(m_plot->m_wfRegression.m_pDisplay->at(100), 100 * (10.0 / 251.0) * 0.5 + 48.0);
    }
    // Without an evaluation there is no fit.
    CTestSetup t = FlatTest(50.0, 50.0);
    t.m_nTestMethod = MethodLPE;
    Apply(&t);
    EXPECT_FALSE(m_plot->m_wfRegression.m_bValid);
}

// One plot is set up three times in a row, so the zeros expected here also prove that values of
// the former method are cleared.
TEST_F(DisplaySetup, LimitsAndTheEnvelopeWindowInTheShownUnit)
{
    CTestSetup t = FlatTest(50.0, 50.0);
    t.m_nTestMethod = MethodAbsolute;
    Apply(&t);
    EXPECT_EQ(m_plot->m_nLimitStyle, 1);
    EXPECT_DOUBLE_EQ(m_plot->m_dUpperLimit, t.GetUpperLimit());
    EXPECT_DOUBLE_EQ(m_plot->m_dLowerLimit, t.GetLowerLimit());
    EXPECT_DOUBLE_EQ(m_plot->m_dEnvelopeWindow, 0.0);

    t.m_nTestMethod = MethodEnvelope;
    // For the envelope method the two tolerance fields change their meaning: the minus one is a
    // width along the horizontal axis, the plus one a height in Ohms.
    t.m_dTolMinus = 0.5; // window, inches
    t.m_dTolPlus = 4.0;  // band, Ohms
    Apply(&t);
    EXPECT_EQ(m_plot->m_nLimitStyle, 2);
    EXPECT_DOUBLE_EQ(m_plot->m_dUpperLimit, 0.0);
    EXPECT_DOUBLE_EQ(m_plot->m_dEnvelopeWindow, 0.5);
    EXPECT_DOUBLE_EQ(m_plot->m_dEnvelopeBand, 4.0);

    m_choices.bUnitOverride = TRUE;
    m_choices.nUnitOverride = HU_MILLIMETRES;
    m_choices.bMilliRho = TRUE;
    Apply(&t);
    // The window follows the shown unit, 0.5 * 25.4 = 12.7 mm. The band stays in Ohms even in the
    // millirho display.
    EXPECT_NEAR(m_plot->m_dEnvelopeWindow, 12.7, 1e-9);
    EXPECT_DOUBLE_EQ(m_plot->m_dEnvelopeBand, 4.0);
    EXPECT_DOUBLE_EQ(m_plot->m_dMilliRhoZ0, 50.0);
}

// The plot refers to a vector of overlays and doesn't own it. It points to the caller's ring when
// the traces can be drawn as they are, and to m_copies when they must be compensated or converted
// first. In both cases that vector has to outlive its use by the plot.
TEST_F(DisplaySetup, OverlaysAndLossCompensation)
{
    CTestSetup t = FlatTest(50.0, 50.0);
    std::vector<CWaveform> ring(3, t.m_wfMeasured);
    t.m_nLossCompensationMethod = LossDefault;

    // The ring belongs to the test with the given number; overlays of another test are not shown.
    Apply(&t, &ring, t.m_nTestID);
    EXPECT_EQ(m_plot->m_pOverlays, &ring);
    EXPECT_TRUE(m_copies.empty());
    Apply(&t, &ring, t.m_nTestID + 1); // the ring of another test
    EXPECT_EQ(m_plot->m_pOverlays, nullptr);

    t.m_nLossCompensationMethod = LossUser;
    t.m_fLossCompensation = 0.5;
    t.m_dLossStartDist = 2.0;
    Apply(&t, &ring, t.m_nTestID);
    CWaveform::Trace expected{};
    t.m_wfMeasured.GetDisplayData(expected);
    // The compensation works in place here, with the same array as source and target.
    t.ApplyLossCompensation(expected.data(), expected.data());
    ASSERT_EQ(m_copies.size(), 3u);
    EXPECT_EQ(m_plot->m_pOverlays, &m_copies);
    EXPECT_EQ(*m_copies[2].m_pDisplay, expected);
    EXPECT_EQ(*m_plot->m_wfMain.m_pDisplay, expected);
    // Makes sure that the compensation changes something at the far end; otherwise the comparisons
    // above would also hold for a set-up that leaves it out.
    EXPECT_NE(expected[250], 50.0);
    EXPECT_DOUBLE_EQ(m_plot->m_wfRaw.m_pDisplay->at(250), 50.0); // the raw trace as measured
    EXPECT_DOUBLE_EQ(m_plot->m_dCompStart, 2.0);
    // The document's ring stays as it is.
    EXPECT_DOUBLE_EQ(ring[0].m_pWaveA->at(250), 50.0);
    // The ring's trace may have no display data yet, but if it has, they must not be the
    // compensated ones.
    EXPECT_TRUE(ring[0].m_pDisplay == nullptr || *ring[0].m_pDisplay != expected);

    // In the millirho display nothing is compensated; the copies are converted.
    m_choices.bMilliRho = TRUE;
    Apply(&t, &ring, t.m_nTestID);
    ASSERT_EQ(m_copies.size(), 3u);
    EXPECT_NEAR(m_copies[0].m_pDisplay->at(250), 0.0, 1e-9);
    // -1 stands for no compensation start, since 0 would be a position on the axis.
    EXPECT_DOUBLE_EQ(m_plot->m_dCompStart, -1.0);

    // A rebuild that needs no copies leaves none behind.
    Apply(&t, &ring, t.m_nTestID + 1);
    EXPECT_TRUE(m_copies.empty());
    EXPECT_EQ(m_plot->m_pOverlays, nullptr);
}

// The plot is first filled from a test with a result, so the empty lists afterwards show that the
// set-up removes old content.
TEST_F(DisplaySetup, WithoutATestOnlyTheFrameRemains)
{
    CTestSetup t = FlatTest(50.0, 50.0);
    t.m_Result.m_bHasResult = TRUE;
    m_choices.bVCursors = TRUE;
    m_choices.bReadout = TRUE;
    Apply(&t);
    ASSERT_TRUE(m_plot->m_bTestShown);
    Apply(nullptr);
    EXPECT_FALSE(m_plot->m_bTestShown);
    EXPECT_TRUE(m_plot->m_VertLabels.isEmpty());
    EXPECT_TRUE(m_plot->m_HorzLabels.isEmpty());
    EXPECT_TRUE(m_plot->m_Readouts.empty());
    // The cursors stay hidden without a test although their choice is on, whereas the readout
    // choice below is still passed on.
    EXPECT_FALSE(m_plot->m_bShowVCursors);
    EXPECT_FALSE(m_plot->m_wfMain.m_bValid);
    EXPECT_EQ(m_plot->m_nLimitStyle, -1);
    EXPECT_TRUE(m_plot->m_bShowReadout);
}

TEST_F(DisplaySetup, StructurePictureOnlyForAKnownNumber)
{
    CTestSetup t = FlatTest(50.0, 50.0);
    t.m_nStructureNumber = 11;
    m_station.crWaveformBackground = RGB(0, 0, 64);
    Apply(&t);
    EXPECT_FALSE(m_plot->m_bmStructure.isNull());
    EXPECT_FALSE(m_plot->m_bmStructurePrint.isNull());
    // Both numbers follow a set-up that did load pictures, so a null bitmap also shows that the
    // former picture is dropped.
    for (int number : {0, 99999})
    {
        t.m_nStructureNumber = number;
        Apply(&t);
        EXPECT_TRUE(m_plot->m_bmStructure.isNull()) << number;
        EXPECT_TRUE(m_plot->m_bmStructurePrint.isNull()) << number;
    }
}

} // namespace
