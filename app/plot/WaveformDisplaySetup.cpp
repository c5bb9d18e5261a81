/*
 * Turns one test and the display choices into the state a plot draws from. Apply first resets the
 * plot, then sets the vertical axis, the horizontal axis, the readout rows and the traces, and
 * finally asks for a repaint. The helpers share the Choices object, which two of them also write:
 * the vertical axis stores the limited offset and the traces switch the differential display off
 * in millirho mode. Labels and readouts are appended, so they depend on the reset having emptied
 * the lists. Overlays reach the plot as a pointer, either to the caller's records or to the
 * converted ones in copies.
 */
#include "app/plot/WaveformDisplaySetup.h"

#include "app/QtText.h"
#include "app/images/SIStructureImages.h"
#include "app/plot/WaveformWnd.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"
#include "model/Convert.h"
#include "model/HDU.h"
#include "model/HorizontalUnit.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kOpenLine = CTestSetup::kOpenLineOhms; // 400 Ohms: beyond it a line reads open
constexpr double kNoReading = 1000.0;                 // the value of a statistic never measured

bool IsDifferential(const CTestSetup& test)
{
    return test.m_nTestType == TypeDifferential;
}

double MilliRho(double ohms, bool bDifferential)
{
    double out = 0.0;
    CZantUSB::ImpedanceToMilliRho(&ohms, &out, bDifferential ? TRUE : FALSE, 1);
    return out;
}

void ToMilliRho(double* samples, bool bDifferential)
{
    // Input and output are the same buffer, so the Ohm values are overwritten. The buffer must
    // hold CWaveform::kPoints samples, and a second call on it would convert values that are
    // already millirho.
    CZantUSB::ImpedanceToMilliRho(samples, samples, bDifferential ? TRUE : FALSE, CWaveform::kPoints);
}

QString Text(UINT id)
{
    return ToQt(LoadStr(id));
}

QString Fmt(const char* fmt, double v)
{
    return QString::fromStdString(zant::Format(fmt, v));
}

// The readout texts of a statistic: the mean with its deviation (A), a value that may be
// unmeasured (B) and one that reads open from the unmeasured value on (C).
struct ReadoutRules
{
    bool bMilliRho;
    bool bDifferential;
    // The base of the percentage in MeanText; 0 gives a deviation of 0 instead of a division by
    // zero.
    double dNominal;

    QString MeanText(double v) const
    {
        // The unmeasured mark is an Ohm value, so it has to be recognised before any conversion to
        // millirho.
        if (v == kNoReading)
            return Text(IDS_UNKNOWN_VALUE);
        if (bMilliRho)
            return Fmt("%2.2f", MilliRho(v, bDifferential));
        if (v < kOpenLine)
        {
            // With a nominal of 50, a mean of 52.5 gives (52.5 - 50) / 50 * 100 = 5 and prints
            // "52.50 [ +5.00%]". The sign is printed on its own, which is why the number goes
            // through fabs.
            const double dev = dNominal != 0.0 ? (v - dNominal) / dNominal * 100.0 : 0.0;
            return QString::fromStdString(zant::Format("%2.2f [ %s%1.2f%%]", v, dev >= 0.0 ? "+" : "-", std::fabs(dev)));
        }
        return Text(IDS_PLOT_OPEN_CIRCUIT);
    }
    QString ValueText(double v) const
    {
        if (v == kNoReading)
            return Text(IDS_UNKNOWN_VALUE);
        return OpenOrValue(v, v);
    }
    // Differs from ValueText at 1000: there the value reads unknown, here 1000 and everything
    // above reads open, in the millirho display too.
    QString CeilingText(double v) const
    {
        if (v >= kNoReading)
            return Text(IDS_PLOT_OPEN_CIRCUIT);
        return OpenOrValue(v, v);
    }
    // shown is printed; judged decides whether the line reads open.
    QString OpenOrValue(double shown, double judged) const
    {
        // The open test is not made in millirho, so judged has no effect there.
        if (bMilliRho)
            return Fmt("%2.2f", MilliRho(shown, bDifferential));
        if (judged < kOpenLine)
            return Fmt("%2.2f", shown);
        return Text(IDS_PLOT_OPEN_CIRCUIT);
    }
};

void AddRow(CWaveformWnd& plot, UINT labelId, const QString& value, COLORREF colour)
{
    plot.AddReadout(ToQt(LoadStr(labelId)), value, colour);
}

// Puts the plot back to an empty frame. The later steps append labels and readouts and set several
// items only when the test uses them, so whatever is not reset here would remain from the test
// shown before.
void ResetPlot(CWaveformWnd& plot, const CWaveformDisplaySetup::Choices& c)
{
    plot.ClearLabels();
    plot.ClearReadouts();
    plot.ShowCursors(FALSE, FALSE);
    plot.SetResultStatus(0);
    plot.SetReadoutVisible(c.bReadout);
    plot.SetGraticuleVisible(c.bGraticule);
    plot.SetLimitStyle(-1);
    plot.SetTestShown(FALSE);
    for (PlotTrace t : {plotMain, plotReference, plotRegression, plotRaw})
        plot.GetTrace(t).SetKind(CWaveform::kindSingle);
    plot.SetOverlays(nullptr);
    plot.SetShowDifferential(c.bShowDifferential);
    // SetUpTraces only ever switches bars on, so both are switched off here first.
    plot.SetLPEBar(0, FALSE, 0.0, 0.0, 0.0, 0.0, 0.0);
    plot.SetLPEBar(1, FALSE, 0.0, 0.0, 0.0, 0.0, 0.0);
    plot.SetRegressionUnstable(FALSE);
    plot.GetStructureBitmap(FALSE) = QImage();
    plot.GetStructureBitmap(TRUE) = QImage();
    plot.SetMilliRhoReference(0.0);
    plot.SetCompensationStart(-1.0);
    if (plot.GetCursorAttach() != c.nVCursorAttach)
        plot.SetCursorAttach(c.nVCursorAttach);
}

void SetUpVerticalAxis(CWaveformWnd& plot, const CTestSetup& test, CWaveformDisplaySetup::Choices& c)
{
    const bool bDiff = IsDifferential(test);
    const int d = CTestSetup::GetVerticalScaleOhmsPerDiv(c.bScaleOverride ? c.nScaleOverride : test.m_nVerticalScale);
    double min = 0.0;
    double max = 0.0;
    // The limited offset is written back into the choices, so the caller sees the value that was
    // really used.
    CWaveformDisplaySetup::VerticalRange(test.m_dNominalZ, d, c.nVerticalOffset, min, max);

    double upper = 0.0, lower = 0.0, upperInt = 0.0, lowerInt = 0.0, window = 0.0, band = 0.0;
    // An envelope test has no fixed upper and lower limit: its two tolerance members serve as
    // window and band, and the four limits stay 0. For the other methods window and band stay 0.
    if (test.m_nTestMethod != MethodEnvelope)
    {
        upper = test.GetUpperLimit();
        lower = test.GetLowerLimit();
        upperInt = test.GetUpperIntermediateLimit();
        lowerInt = test.GetLowerIntermediateLimit();
    }
    else
    {
        // The window is a width in the test's unit: shown in the displayed unit like the region.
        window = test.m_dTolMinus;
        if (c.bUnitOverride)
            window = CTestSetup::ConvertHorizontal(window, test.m_nHorizontalUnits, c.nUnitOverride, test.m_dVP);
        band = test.m_dTolPlus;
    }

    int labelMin = 0;
    int labelMax = static_cast<int>(kOpenLine);
    double step = d;
    if (c.bMilliRho)
    {
        labelMin = -1000;
        labelMax = 1000;
        // The step is derived from the range in Ohms, so it has to be fetched before min is
        // overwritten with its millirho value.
        const int s = CZantUSB::GetRhoStepSize(min, max, 8, bDiff ? TRUE : FALSE);
        step = s;
        min = MilliRho(min, bDiff);
        // The bottom is moved to a whole multiple of the step so that the labels are round. A
        // bottom of 130 with a step of 50 gives 2 * 50 = 100, and eight steps make the top 500.
        min = static_cast<double>(zant::TruncToInt(min / s)) * s;
        max = min + 8.0 * s;
        // The limits are drawn on the same axis and must change unit with it.
        upper = MilliRho(upper, bDiff);
        lower = MilliRho(lower, bDiff);
        upperInt = MilliRho(upperInt, bDiff);
        lowerInt = MilliRho(lowerInt, bDiff);
        plot.SetMilliRhoReference(bDiff ? 100.0 : 50.0);
    }
    for (int k = 0; k < 8; ++k)
    {
        const double v = min + k * step;
        // A value outside the label limits still adds an empty text, so the labels after it keep
        // their division. A range of 0 to 800 in steps of 100 shows 0 to 400 and leaves 500, 600
        // and 700 blank.
        plot.AddVerticalLabel(v > labelMax || v < labelMin ? QString()
                                                           : QString::fromStdString(zant::Format("%i", zant::TruncToInt(v))));
    }
    const QString unit = ToQt(LoadStr(c.bMilliRho ? IDS_MRHO_182 : IDS_OHMS));
    // The unit is the ninth entry, behind the eight division labels.
    plot.AddVerticalLabel(unit);
    plot.SetVerticalAxis(min, max, labelMin, labelMax, unit);
    plot.SetLimitValues(upper, lower, test.m_bIntermediateToleranceActive, upperInt, lowerInt);
    plot.SetEnvelope(window, band);
}

void SetUpHorizontalAxis(CWaveformWnd& plot, const CTestSetup& test, const CWaveformDisplaySetup::Choices& c)
{
    // The shown unit; test values are still in the test's own unit and need converting when the
    // two differ.
    const int u = c.bUnitOverride ? c.nUnitOverride : test.m_nHorizontalUnits;
    CConvert conv;
    conv.m_dVp = test.m_dVP;
    const double F = test.GetFullScale(u);
    const bool bWhole = u == HU_MILLIMETRES || u == HU_PS;
    const QString unitText = ToQt(CWaveformDisplaySetup::UnitText(u));
    // Ten labels mark the left edge of each division, and the unit takes the place of the
    // eleventh. A full scale of 20 gives 0.00, 2.00 and so on up to 18.00.
    for (int k = 0; k < 10; ++k)
        plot.AddHorizontalLabel(Fmt(bWhole ? "%2.0f" : "%2.2f", F / 10.0 * k));
    plot.AddHorizontalLabel(unitText);

    // A launch-point test marks its regression range as the test region instead of the from and to
    // limits.
    double from = test.m_nTestMethod == MethodLPE ? test.m_dLPERegressionStart : test.m_dTestFrom;
    double to = test.m_nTestMethod == MethodLPE ? test.m_dLPERegressionEnd : test.m_dTestTo;
    if (c.bUnitOverride)
    {
        from = conv.Convert(from, test.m_nHorizontalUnits, u);
        to = conv.Convert(to, test.m_nHorizontalUnits, u);
    }

    // The time of the full width is computed in picoseconds first and divided by 1000 below when
    // nanoseconds are shown.
    double t = conv.Convert(F, u, HU_PS);
    QString timeUnit = Text(IDS_PS_141);
    QString timeFormat = QStringLiteral("%1.0f");
    const auto isTime = [](int unit) { return unit == HU_NS || unit == HU_PS; };
    BOOL bDistance = FALSE;
    bool bNs = false;
    // If the test's unit or the shown unit is a time, nanoseconds win as soon as either of them is
    // HU_NS. Only when both are distances does the size decide: 3500 ps reads as 3.50 ns, while
    // 800 ps stays 800 ps.
    if (isTime(test.m_nHorizontalUnits) || isTime(u))
        bNs = test.m_nHorizontalUnits == HU_NS || u == HU_NS;
    else
    {
        bDistance = TRUE;
        bNs = t > 1000.0;
    }
    if (bNs)
    {
        t /= 1000.0;
        timeUnit = Text(IDS_NS_142);
        timeFormat = QStringLiteral("%2.2f");
    }
    plot.SetHorizontalAxis(F, unitText, QString::fromLatin1(bWhole ? "%1.0f" : "%2.2f"));
    plot.SetTestRegion(from, to);
    plot.SetTimeScale(t, timeUnit, timeFormat, bDistance);
}

void SetUpReadouts(CWaveformWnd& plot, const CTestSetup& test, const CWaveformDisplaySetup::Choices& c,
                   const CWaveformDisplaySetup::Station& station)
{
    const CTestResult& r = test.m_Result;
    plot.SetResultStatus(r.GetStatus());
    const bool bDiff = IsDifferential(test);
    const bool bLPE = test.m_nTestMethod == MethodLPE;
    const bool bEvaluated = r.IsUntested() == FALSE;
    const ReadoutRules rules{c.bMilliRho != FALSE, bDiff, test.m_dNominalZ};
    const auto colour = [&plot](int status) { return plot.GetStatusColour(status); };
    const COLORREF axis = plot.GetColour(colourAxis);

    if (station.bDemonstrationMode)
        AddRow(plot, IDS_DEMONSTRATION_READOUT, QString(), axis);
    // Launch-point tests show only their one or two point values here; the mean, extreme and
    // differential rows belong to the other methods.
    if (!bLPE)
    {
        AddRow(plot, IDS_AVG, rules.MeanText(r.m_dMean), colour(r.m_nMeanStatus));
        if (!c.bMilliRho)
            AddRow(plot, IDS_SD_163, r.m_dStdDev < kOpenLine ? Fmt("%2.2f", r.m_dStdDev) : Text(IDS_PLOT_OPEN_CIRCUIT),
                   colour(r.m_nStdDevStatus));
        AddRow(plot, IDS_MAX, rules.ValueText(r.m_dMax), colour(r.m_nMaxStatus));
        AddRow(plot, IDS_MIN, rules.ValueText(r.m_dMin), colour(r.m_nMinStatus));
        AddRow(plot, IDS_MAX_MIN_794, rules.ValueText(r.m_dDelta), colour(r.m_nDeltaStatus));
        if (bDiff)
        {
            AddRow(plot, IDS_ODD, rules.ValueText(r.m_dOdd), colour(r.m_nOddStatus));
            if (bEvaluated)
            {
                AddRow(plot, IDS_EVEN, rules.CeilingText(r.m_dEven), colour(r.m_nEvenStatus));
                // The common value is half the even one, but the even value decides whether the
                // line reads open. An even value of 90 prints 45.00; one of 500 reads open
                // although its half, 250, lies below 400.
                AddRow(plot, IDS_COMMON_791,
                       r.m_dEven >= kNoReading ? Text(IDS_PLOT_OPEN_CIRCUIT) : rules.OpenOrValue(r.m_dEven / 2.0, r.m_dEven),
                       colour(r.m_nEvenStatus));
                // Crosstalk is held as a fraction, so 0.05 prints "5.0%", and a value of 0 or less
                // adds no row. The unbalance below is printed unscaled and is therefore held in
                // percent.
                if (r.m_dCrosstalk > 0.0)
                    AddRow(plot, IDS_XTALK,
                           r.m_dMean < kOpenLine ? Fmt("%2.1f%%", r.m_dCrosstalk * 100.0) : Text(IDS_UNKNOWN_VALUE),
                           colour(r.m_nCrosstalkStatus));
            }
            if (test.m_bDiffUnbalanceEnable)
                AddRow(plot, IDS_UNBALANCE, bEvaluated ? Fmt("%2.1f%%", r.m_dUnbalance) : Text(IDS_PLOT_OPEN_CIRCUIT),
                       colour(r.m_nUnbalanceStatus));
        }
    }
    else
    {
        AddRow(plot, IDS_LPE1, rules.ValueText(r.m_dLPE1), colour(r.m_nLPE1Status));
        if (test.m_bLPEEnable_2)
            AddRow(plot, IDS_LPE2, rules.ValueText(r.m_dLPE2), colour(r.m_nLPE2Status));
    }
    // An index of -1 means the test belongs to no spread group and gets no row.
    if (!bLPE && test.m_nGroupSpreadIndex != -1)
    {
        QString spread;
        if (c.bMilliRho)
            spread = Fmt("%2.2f", MilliRho(r.m_dSpread, bDiff));
        else if (r.m_dMax < kOpenLine)
            spread = Fmt("%2.2f", r.m_dSpread);
        else
            spread = Text(IDS_PLOT_OPEN_CIRCUIT);
        AddRow(plot, IDS_ZS_READOUT, spread, colour(r.m_nSpreadStatus));
    }
    // The same two methods get the raw trace in SetUpTraces; other methods show no slope.
    if (test.m_nLossCompensationMethod == LossUser || test.m_nLossCompensationMethod == LossNormalized)
    {
        const QString slope =
            c.bMilliRho ? Fmt("%2.3f", MilliRho(r.m_dCompensationSlope, bDiff))
                        : QString::fromStdString(zant::Format("%2.3f ohm/%s", r.m_dCompensationSlope,
                                                              CHDU::GetUnitSuffix(test.GetHDU().m_nUnit).c_str()));
        AddRow(plot, IDS_NORM_READOUT, slope, axis);
    }
}

// A copy of the record with its display array filled.
double* Prepare(CWaveform& target, const CWaveform& source)
{
    target = source;
    // Callers convert or compensate the samples behind the returned pointer in place.
    return target.GetDisplayData();
}

// Fills the plot's traces and then takes one of three ways: millirho conversion, plain display, or
// loss compensation. Millirho is tested first, so no loss compensation is applied in that display.
// The launch-point bars are set last, because their limits may have been converted on the way.
void SetUpTraces(CWaveformWnd& plot, const CTestSetup& test, const std::vector<CWaveform>* pOverlays, int nOverlayTestId,
                 CWaveformDisplaySetup::Choices& c, std::vector<CWaveform>& copies)
{
    const bool bDiff = IsDifferential(test);
    const int u = c.bUnitOverride ? c.nUnitOverride : test.m_nHorizontalUnits;
    // Horizontal positions come from the test in its own unit and pass through here before they go
    // to the plot.
    const auto toShown = [&](double x)
    { return c.bUnitOverride ? CTestSetup::ConvertHorizontal(x, test.m_nHorizontalUnits, u, test.m_dVP) : x; };

    switch (test.m_nTestMethod)
    {
    case MethodAverage: plot.SetLimitStyle(0); break;
    case MethodAbsolute: plot.SetLimitStyle(1); break;
    case MethodEnvelope: plot.SetLimitStyle(2); break;
    case MethodLPE: plot.SetLimitStyle(3); break;
    default: plot.SetLimitStyle(-1); break;
    }

    double* pMain = Prepare(plot.GetTrace(plotMain), test.m_wfMeasured);
    plot.SetCompensationStart(-1.0);
    double* pRef = Prepare(plot.GetTrace(plotReference), test.m_wfReference);
    plot.SetShowReference(c.bDisplayReferences);

    const bool bLPE = test.m_nTestMethod == MethodLPE;
    // Each row holds lower, upper, upper intermediate and lower intermediate, the order in which
    // SetLPEBar takes them.
    double lpe[2][4] = {};
    if (bLPE)
    {
        for (int n = 0; n < 2; ++n)
        {
            const BOOL bPoint1 = n == 0 ? TRUE : FALSE;
            lpe[n][0] = test.GetLPELowerLimit(bPoint1);
            lpe[n][1] = test.GetLPEUpperLimit(bPoint1);
            lpe[n][2] = test.GetLPEUpperIntermediateLimit(bPoint1);
            lpe[n][3] = test.GetLPELowerIntermediateLimit(bPoint1);
        }
    }

    CWaveform& fit = plot.GetTrace(plotRegression);
    // An untested result has no slope or intercept to draw, so the fit is computed only after an
    // evaluation.
    if (bLPE && test.m_Result.IsUntested() == FALSE)
    {
        double* a = fit.GetArray();
        const double dx = test.GetFullScale(test.m_nHorizontalUnits) / 251.0;
        // The line is sampled in the test's own unit. With a full scale of 25.1, dx is 0.1; a
        // slope of 0.5 and an intercept of 50 then give sample 100 the value 100 * 0.1 * 0.5 + 50
        // = 55.
        for (int i = 0; i < CWaveform::kPoints; ++i)
            a[i] = i * dx * test.m_Result.m_dSlope + test.m_Result.m_dIntercept;
        fit.m_bValid = TRUE;
        // Must follow the loop: the millirho branch converts the display array, not the array
        // filled above.
        fit.GetDisplayData();
    }

    // The measured record is taken a second time, because the compensation below changes pMain but
    // leaves pRaw as measured.
    const bool bRaw = test.m_nLossCompensationMethod == LossUser || test.m_nLossCompensationMethod == LossNormalized;
    double* pRaw = bRaw ? Prepare(plot.GetTrace(plotRaw), test.m_wfMeasured) : nullptr;

    // Overlays recorded for another test are ignored, even if the caller still passes them.
    const bool bOverlays = pOverlays != nullptr && !pOverlays->empty() && nOverlayTestId == test.m_nTestID;
    // A copy holds only the shown trace, as a single record: the plot draws nothing else of
    // an overlay, and thousands of overlays are copied on every rebuild.
    const auto copyOverlays = [&](auto&& convert)
    {
        // The records of the last rebuild are filled again rather than made anew.
        copies.resize(pOverlays->size());
        for (std::size_t i = 0; i < pOverlays->size(); ++i)
        {
            const CWaveform& wf = (*pOverlays)[i];
            CWaveform& copy = copies[i];
            // Reused records are usually single already, so the kind is set only where it differs.
            if (copy.m_nKind != CWaveform::kindSingle)
                copy.SetKind(CWaveform::kindSingle);
            copy.m_bValid = wf.m_bValid;
            copy.m_nSerialNumber = wf.m_nSerialNumber;
            copy.m_nCalStatus = wf.m_nCalStatus;
            wf.GetDisplayData(*copy.m_pDisplay);
            // The conversion has to run before the display array is copied to m_pWaveA, so that
            // both hold the converted samples.
            convert(copy.m_pDisplay->data());
            *copy.m_pWaveA = *copy.m_pDisplay;
        }
        // The plot keeps this pointer, which Apply compares afterwards to learn whether copies is
        // in use.
        plot.SetOverlays(&copies);
    };

    if (c.bMilliRho)
    {
        // The caller's choice is changed as well as the plot, so both agree that the differential
        // display is off.
        c.bShowDifferential = FALSE;
        plot.SetShowDifferential(FALSE);
        if (test.m_wfMeasured.m_bValid)
            ToMilliRho(pMain, bDiff);
        if (test.m_wfReference.m_bValid && c.bDisplayReferences)
            ToMilliRho(pRef, bDiff);
        if (pRaw)
            ToMilliRho(pRaw, bDiff);
        if (fit.m_bValid)
            ToMilliRho(fit.m_pDisplay->data(), bDiff);
        // The bar limits are Ohm values up to here and must match the converted traces.
        for (auto& bar : lpe)
            for (double& v : bar)
                v = MilliRho(v, bDiff);
        if (bOverlays)
            copyOverlays([bDiff](double* p) { ToMilliRho(p, bDiff); });
    }
    else if (test.m_nLossCompensationMethod == LossDefault)
    {
        // Without conversion or compensation the plot points straight at the caller's records,
        // which must then stay alive and in place while the plot draws them.
        if (bOverlays)
            plot.SetOverlays(pOverlays);
    }
    else
    {
        // Marks where compensation begins, in the shown unit; the other two branches leave it at
        // -1.
        plot.SetCompensationStart(toShown(test.m_dLossStartDist));
        if (test.m_wfMeasured.m_bValid)
            test.ApplyLossCompensation(pMain, pMain);
        if (test.m_wfReference.m_bValid)
            test.ApplyLossCompensation(pRef, pRef);
        if (bOverlays)
            copyOverlays([&test](double* p) { test.ApplyLossCompensation(p, p); });
    }

    if (bLPE)
    {
        plot.SetLPEBar(0, TRUE, toShown(test.m_dLPEAt_1), lpe[0][0], lpe[0][1], lpe[0][2], lpe[0][3]);
        if (test.m_bLPEEnable_2)
            plot.SetLPEBar(1, TRUE, toShown(test.m_dLPEAt_2), lpe[1][0], lpe[1][1], lpe[1][2], lpe[1][3]);
    }
}

} // namespace

// An unknown unit gives an empty text rather than an error.
std::string CWaveformDisplaySetup::UnitText(int nUnit)
{
    switch (nUnit)
    {
    case HU_FEET: return LoadStr(IDS_FT);
    case HU_INCHES: return LoadStr(IDS_IN);
    case HU_METRES: return LoadStr(IDS_M);
    case HU_MILLIMETRES: return LoadStr(IDS_MM);
    case HU_NS: return LoadStr(IDS_NS_173);
    case HU_PS: return LoadStr(IDS_PS_174);
    default: return std::string();
    }
}

// Places eight divisions so that the nominal lies in the middle at offset 0, and limits how far
// the offset may shift them. With a nominal of 50 and d = 10, h is 40 and c is 50, so offset 0
// shows 10 to 90. The offset may run from -1, showing 0 to 80, up to 35 - 3 = 32, showing 330 to
// 410.
void CWaveformDisplaySetup::VerticalRange(double dNominal, int d, int& nOffset, double& dMin, double& dMax)
{
    // The scale is a divisor below, so 0 and negative values become 1.
    if (d <= 0)
        d = 1;
    const double h = 4.0 * d;
    // A nominal below half the range would push the bottom under 0; taking h instead makes the
    // bottom 0 at offset 0.
    const double c = std::max(h, dNominal);
    // Integer division drops the remainder towards 0, which keeps the bottom from going negative:
    // a nominal of 55 with d = 10 gives -15 / 10 = -1 and a bottom of 5.
    const int lowest = zant::TruncToInt(h - c) / d;
    const int highest = zant::TruncToInt((kOpenLine - c) / d) - 3;
    // On a coarse scale highest can fall below lowest, and then lowest wins. With d = 100 and a
    // nominal of 50, lowest is 0 and highest is -3, so the only offset left is 0.
    nOffset = std::max(lowest, std::min(nOffset, std::max(lowest, highest)));
    dMin = nOffset * d + c - h;
    dMax = dMin + 8.0 * d;
}

void CWaveformDisplaySetup::Apply(CWaveformWnd& plot, const CTestSetup* pTest, const std::vector<CWaveform>* pOverlays,
                                  int nOverlayTestId, Choices& c, const Station& station, std::vector<CWaveform>& copies)
{
    ResetPlot(plot, c);
    plot.SetOverlays(nullptr);

    bool bCopied = false;
    if (pTest != nullptr)
    {
        const CTestSetup& test = *pTest;
        plot.ShowCursors(c.bVCursors, c.bHCursors);
        plot.SetTestShown(TRUE);
        plot.SetWarningText(ToQt(station.strHardwareWarning));
        if (test.m_nTestMethod == MethodLPE)
        {
            const double full = test.GetFullScale(test.m_nHorizontalUnits);
            // A regression range under 20 percent of the full scale marks the fit as unstable: 5
            // to 8 on a scale of 20 is 15 percent. A full scale of 0 counts as 0 percent and so as
            // unstable too.
            const double percent = full != 0.0 ? (test.m_dLPERegressionEnd - test.m_dLPERegressionStart) / full * 100.0 : 0.0;
            plot.SetRegressionUnstable(percent >= 20.0 ? FALSE : TRUE);
        }
        SetUpVerticalAxis(plot, test, c);
        SetUpHorizontalAxis(plot, test, c);
        SetUpReadouts(plot, test, c, station);
        SetUpTraces(plot, test, pOverlays, nOverlayTestId, c, copies);
        // True only if SetUpTraces handed over the converted records, not the caller's own.
        bCopied = plot.m_pOverlays == &copies;
        if (test.m_nStructureNumber != 0)
        {
            // The picture is loaded twice, once on the station's background and once on white;
            // structure number 0 leaves both images empty.
            CSIStructureImages::LoadStructureBitmap(test.m_nStructureNumber, plot.GetStructureBitmap(FALSE),
                                                    station.crWaveformBackground);
            CSIStructureImages::LoadStructureBitmap(test.m_nStructureNumber, plot.GetStructureBitmap(TRUE),
                                                    RGB(255, 255, 255));
        }
    }
    // The records may be dropped only when the plot does not point at them. When it does, they
    // stay for the drawing and are filled again at the next rebuild.
    if (!bCopied)
        copies.clear();
    plot.update();
}
