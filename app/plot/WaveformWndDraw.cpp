// The plot's one drawing routine, for the window and for paper.
#include "app/plot/WaveformWnd.h"

#include "app/QtText.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Every mapped coordinate stays within this many logical units, so that no "+ 1", sum or
// device conversion leaves the int range, whatever the model holds.
constexpr double kCoordinateLimit = 1000000.0;
constexpr int kHatchSpacing = 24;

// std::clamp lets a NaN through, since each comparison with it is false, so a value has to be
// tested for finiteness before it comes here. An infinite one becomes the limit.
int Coordinate(double value)
{
    return zant::TruncToInt(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

bool HasData(double v)
{
    // kNoData has to be excluded by name: the finiteness test alone would let a finite marker
    // value through as a reading.
    return std::isfinite(v) && v != CWaveform::kNoData;
}

// The envelope's box colour: a dark colour brightened, any other darkened.
COLORREF DimmedColour(COLORREF c)
{
    const unsigned r = GetRValue(c);
    const unsigned g = GetGValue(c);
    const unsigned b = GetBValue(c);
    // Whole-number arithmetic: (65, 65, 65) becomes (92, 92, 92), while one channel of 66 or more
    // sends the whole colour to the darkening branch. There 255 gives 178, 71 gives 49, and
    // anything below 71 drops to 0.
    if (r < 66 && g < 66 && b < 66)
        return RGB(std::min(255u, r * 100 / 70), std::min(255u, g * 100 / 70), std::min(255u, b * 100 / 70));
    auto dim = [](unsigned v) { return v < 71 ? 0u : v * 70 / 100; };
    return RGB(dim(r), dim(g), dim(b));
}

QString Text(UINT id)
{
    return ToQt(LoadStr(id));
}

// The millirho value of an impedance against the display's reference impedance.
double MilliRho(double ohms, double z0)
{
    // With z0 = 50, 50 ohms gives 0 and 75 ohms gives 1000 * 25 / 125 = 200. At ohms = -z0 the
    // division yields an infinity or NaN, so the caller tests the result before placing it.
    return 1000.0 * (ohms - z0) / (ohms + z0);
}

} // namespace

// What every step of a drawing shares.
struct CWaveformWnd::Frame
{
    // Plot edges in logical units with y growing upward, so a drawable plot has T > B, and moving
    // down the page means subtracting.
    int L = 0, T = 0, R = 0, B = 0;
    // Size of an "X" in the plot font; margins, line spacing and the badge's place are derived
    // from it.
    int cx = 0, cy = 0;
    bool bPrinting = false;
    bool bValues = false; // the axes place values (a positive finite full scale and range)
    int nBottomRightHeight = 0; // logical, grows with the corner texts and the picture
    int nBottomRightWidth = 0;
    // Set by DrawCornerTexts and then raised, not added to, by DrawBadge, as both occupy the same
    // corner.
    int nTopRightWidth = 0;
    int nTopRightHeight = 0;

    // Maps 0..fullScale onto L..R and returns a double, so that the caller can clamp it with
    // Coordinate() before it becomes an int. fullScale must not be 0, which bValues vouches for.
    double X(double u, double fullScale) const { return L + u * (R - L) / fullScale; }
    // Multiplies before dividing so the integer division loses less than one unit in total. Index
    // kPoints would fall on R, so the last sample, kPoints - 1, stands one step short of the right
    // edge.
    int SampleX(int i) const { return L + ((R - L) * i) / CWaveform::kPoints; }
    LoRect Plot() const { return LoRect{L, T, R, B}; }
    // One unit larger than Plot() on all four sides (T + 1 is up, B - 1 is down), so lines lying
    // exactly on an edge are not cut by the clip.
    LoRect PlotWide() const { return LoRect{L - 1, T + 1, R + 1, B - 1}; }
};

// A white pen would vanish on paper, so it is swapped for the black entry of m_Pens; other colours
// print as set.
COLORREF CWaveformWnd::TracePen(Pen pen, bool bPrinting) const
{
    const COLORREF c = m_Pens[pen];
    return bPrinting && c == kWhite ? m_Pens[penBlack] : c;
}

// The result points either into wf or into scratch, so it lasts no longer than both do, and the
// next call with the same scratch may overwrite it. Finish with one trace before asking for
// another.
const double* CWaveformWnd::DisplayArray(const CWaveform& wf, CWaveform::Trace& scratch)
{
    if (wf.m_pDisplay)
        return wf.m_pDisplay->data();
    wf.GetDisplayData(scratch);
    return scratch.data();
}

// Fills a Frame and hands it through the steps, whose order matters twice over. Later steps paint
// over earlier ones, so traces lie on top of the limits, and the corner blocks are stacked from
// sizes that earlier steps left in the Frame. A screen pass leaves the plot rectangle and block
// sizes in the members before the cursors are placed; a paper pass puts the previous ones back.
void CWaveformWnd::Draw(CLoEnglishPainter& dc, const LoRect& area)
{
    QPainter& painter = dc.Painter();
    // 1. The plot font, no brush, no pen; what was selected comes back at the end.
    painter.save();
    const COLORREF previousText = dc.TextColour();
    dc.SetFont(m_fontPlot);
    dc.SetNullBrush();
    dc.SetNullPen();

    Frame f;
    f.bPrinting = dc.IsPrinting();

    // 2. The frame round the whole area.
    if (m_bDrawFrame)
    {
        dc.SetPen(kBlack);
        dc.Rectangle(area);
        dc.SetNullPen();
    }

    // 3. Text size, blocks, the plot rectangle. A drawing on paper keeps the screen's.
    const LoRect savedPlot = m_rcPlot;
    const QRect savedPlotDevice = m_rcPlotDevice;
    const QSize savedBlocks[] = {m_szTopRight, m_szBottomRight, m_szReadout, m_szLegend};
    const QSize x = dc.TextSize(QStringLiteral("X"));
    f.cx = x.width();
    f.cy = x.height();
    m_cx = f.cx;
    m_cy = f.cy;
    // The block sizes start at zero because steps with nothing to show return early without
    // writing theirs.
    m_szTopRight = m_szBottomRight = m_szReadout = m_szLegend = QSize(0, 0);
    // The left margin holds eight characters of a vertical label and the bottom margin two text
    // lines. With area.left = 0 and cx = 8, L is 74; with area.bottom = -600 and cy = 16, B is
    // -558.
    f.L = area.left + 8 * f.cx + 10;
    f.R = area.right - 5;
    f.B = area.bottom + 2 * f.cy + 10;
    f.T = area.top - 5;
    // Visible cursors take one more text line off the top of the plot.
    if (m_bShowVCursors || m_bShowHCursors)
        f.T -= f.cy;
    m_rcPlot = f.Plot();
    const QPoint topLeft = dc.ToDevicePoint(f.L, f.T);
    const QPoint bottomRight = dc.ToDevicePoint(f.R, f.B);
    m_rcPlotDevice = QRect(topLeft, bottomRight);
    const double range = m_dVertMax - m_dVertMin;
    // Guards the divisions by full scale and by vertical range in the steps that place values.
    // Testing the range itself also catches two infinite ends, whose difference is NaN, and a
    // maximum at or below the minimum.
    f.bValues = std::isfinite(m_dFullScale) && m_dFullScale > 0.0 && std::isfinite(range) && range > 0.0;

    if (f.R - f.L <= 0 || f.T - f.B <= 0)
    {
        // A window smaller than its margins: the frame of the plot and nothing else.
        dc.SetPen(TracePen(penAxis, f.bPrinting));
        dc.Rectangle(f.Plot());
    }
    else
    {
        DrawAxes(dc, f);        // 4
        DrawGraticule(dc, f);   // 5
        if (f.bValues)
        {
            DrawLimits(dc, f);  // 6
            DrawTraces(dc, f);  // 7
        }
        DrawReadouts(dc, f);    // 8
        DrawLegend(dc, f);      // 9
        DrawCornerTexts(dc, f); // 10
        if (f.bValues)
            DrawLPEBars(dc, f); // 11
        DrawBadge(dc, f);       // 12
        DrawStructure(dc, f);   // 13
        DrawMarkers(dc, f);     // 14
    }
    dc.ClearClip();
    // Converted only now, because the corner texts, the badge and the structure picture have all
    // been able to enlarge these sizes.
    m_szTopRight = dc.ToDeviceSize(f.nTopRightWidth, f.nTopRightHeight);
    m_szBottomRight = dc.ToDeviceSize(f.nBottomRightWidth, f.nBottomRightHeight);

    if (f.bPrinting)
    {
        m_rcPlot = savedPlot;
        m_rcPlotDevice = savedPlotDevice;
        m_szTopRight = savedBlocks[0];
        m_szBottomRight = savedBlocks[1];
        m_szReadout = savedBlocks[2];
        m_szLegend = savedBlocks[3];
    }
    else
    {
        // 15. The cursor labels follow what was drawn.
        UpdateCursorTexts(kSelectAll);
        PlaceCursors(kSelectAll);
    }
    // 16.
    dc.SetTextColour(previousText);
    painter.restore();
}

void CWaveformWnd::DrawAxes(CLoEnglishPainter& dc, Frame& f)
{
    dc.SetPen(TracePen(penAxis, f.bPrinting));
    dc.SetNullBrush();
    dc.Rectangle(f.Plot());
    dc.SetTextColour(f.bPrinting ? kBlack : m_crText);

    const int nx = static_cast<int>(m_HorzLabels.size());
    for (int i = 0; i < nx; ++i)
    {
        const QString& label = m_HorzLabels[i];
        // One label stands at the axis start; more are spread evenly.
        const int xi = nx == 1 ? f.L : zant::TruncToInt(f.L + static_cast<float>(f.R - f.L) / (nx - 1) * i);
        const int w = dc.TextWidth(label);
        // Labels are centred on their position, except the last, which ends at R; centred, half of
        // it would run past the narrow right margin.
        const bool bLast = nx > 1 && i == nx - 1;
        dc.DrawText(bLast ? xi - w : xi - w / 2, f.B - 5, label);
    }
    const int ny = static_cast<int>(m_VertLabels.size());
    for (int k = 0; k < ny; ++k)
    {
        const QString& label = m_VertLabels[k];
        // The same spacing upward from B: with B = -500, T = -100 and five labels, label 2 is at
        // -500 + 200 + 1 = -299.
        const int yk = ny == 1 ? f.B + 1 : zant::TruncToInt(f.B + static_cast<float>(f.T - f.B) / (ny - 1) * k + 1);
        const QSize size = dc.TextSize(label);
        const bool bLast = ny > 1 && k == ny - 1;
        // DrawText takes the top of the text, so adding half the height centres a label on its
        // level. The last one hangs below its level instead and stays under the plot's top. All
        // end 10 units left of the axis.
        dc.DrawText(f.L - size.width() - 10, bLast ? yk : yk + size.height() / 2, label);
    }
}

// Repeats the position formulas of DrawAxes so that ticks and dots line up with the labels; change
// them together. With fewer than two labels on an axis the loops that would divide by its interval
// count do not run.
void CWaveformWnd::DrawGraticule(CLoEnglishPainter& dc, Frame& f)
{
    dc.SetPen(TracePen(penAxis, f.bPrinting));
    const int nx = static_cast<int>(m_HorzLabels.size());
    const int ny = static_cast<int>(m_VertLabels.size());
    // Columns: ticks on the left edge, dots on the inner label positions.
    for (int i = 0; i <= nx - 2; ++i)
    {
        const int x = zant::TruncToInt(f.L + static_cast<float>(f.R - f.L) / (nx - 1) * i);
        // Five steps for each label interval: five vertical labels give 20 steps, with a long tick
        // at j = 0, 5, 10, 15 and short ones between. Columns after the first get dots instead of
        // ticks.
        const int steps = 5 * (ny - 1);
        for (int j = 0; j < steps; ++j)
        {
            const int y = zant::TruncToInt(f.B + static_cast<float>(j) * (f.T - f.B) / steps + 1);
            if (i == 0)
            {
                if (j % 5 == 0)
                    dc.Line(x - 5, y, x + 8, y);
                else
                    dc.Line(x, y, x + 3, y);
            }
            else if (m_bShowGraticule)
                dc.SetPixel(x, y, m_crGraticule);
        }
    }
    // Rows: ticks on the bottom edge, dots between the columns on the inner rows.
    for (int k = 0; k <= ny - 2; ++k)
    {
        const int y = zant::TruncToInt(f.B + static_cast<float>(f.T - f.B) / (ny - 1) * k + 1);
        // The rows repeat the pattern sideways. Their dots leave out multiples of five, because
        // those points lie on the left edge or on a column that the first loop has already dotted.
        const int steps = 5 * (nx - 1);
        for (int j = 0; j < steps; ++j)
        {
            const int x = zant::TruncToInt(f.L + static_cast<float>(j) * (f.R - f.L) / steps);
            if (k == 0)
            {
                if (j % 5 == 0)
                    dc.Line(x, y - 5, x, y + 8);
                else
                    dc.Line(x, y, x, y + 3);
            }
            else if (m_bShowGraticule && j % 5 != 0)
                dc.SetPixel(x, y, m_crGraticule);
        }
    }
}

namespace
{

// A rectangle with left < right and bottom < top.
LoRect Normalised(int l, int t, int r, int b)
{
    // A limit outside the plot turns a zone upside down: ends of -101 and -50 come out as top -50
    // and bottom -101, whichever was passed first.
    return LoRect{std::min(l, r), std::max(t, b), std::max(l, r), std::min(t, b)};
}

// Lines at 45 degrees, spacing units apart along the edges, over the zone; only the lines that
// can meet clip are drawn, each where the whole hatching would put it.
void Hatch(CLoEnglishPainter& dc, const LoRect& zone, const LoRect& clip, int spacing)
{
    const long long l = zone.left;
    const long long r = zone.right;
    const long long y0 = zone.bottom;
    const long long y1 = zone.top;
    const long long w = r - l;
    const long long h = y1 - y0;
    // Line d runs along x + y = l + y0 + d (to within one unit): it meets the clip rectangle
    // only for d within the clip's own range of x + y.
    const long long dMin = (static_cast<long long>(clip.left) + clip.bottom) - (l + y0) - 2;
    const long long dMax = (static_cast<long long>(clip.right) + clip.top) - (l + y0) + 2;
    // Starting at a multiple of spacing keeps the lines where the full hatching would have them:
    // dMin = 100 with spacing 24 gives first = 4, so d starts at 96. Without the skip, a zone
    // stretched to the coordinate limit would cost tens of thousands of lines outside the clip.
    const long long first = std::max<long long>(1, dMin / spacing);
    for (long long d = first * spacing; d < w + h && d <= dMax; d += spacing)
    {
        // A line starts on the bottom edge while d < w, then on the right edge; it ends on the
        // left edge while d < h, then on the top edge. For a zone at 0, 0 with w = 100 and h = 40,
        // d = 24 runs from (24, 1) to (0, 24), and d = 120 from (99, 20) to (80, 40).
        const long long xs = d < w ? l + d : r - 1;
        const long long ys = d < w ? y0 + 1 : y0 + d - w;
        const long long xe = d < h ? l : l + d - h;
        const long long ye = d < h ? y0 + d : y1;
        dc.Line(static_cast<int>(xs), static_cast<int>(ys), static_cast<int>(xe), static_cast<int>(ye));
    }
}

} // namespace

// Draws the region line for styles 0 to 3 and then, by style: 0 boxes the limits, 1 hatches the
// zones outside them, 2 draws an envelope round the reference, and 3 adds nothing. It divides by
// full scale and vertical range, so it may run only when bValues is set.
void CWaveformWnd::DrawLimits(CLoEnglishPainter& dc, Frame& f)
{
    if (m_nLimitStyle < 0 || m_nLimitStyle > 3)
        return;
    const bool bBand = m_bIntermediateBand != FALSE;
    // Each style spans the region's width, so without two finite ends there is nothing to place.
    if (!std::isfinite(m_dRegionFrom) || !std::isfinite(m_dRegionTo))
        return;
    const int xL = Coordinate(f.X(m_dRegionFrom, m_dFullScale));
    const int xR = Coordinate(f.X(m_dRegionTo, m_dFullScale));
    // The vertical minimum falls on B and the maximum on T: for a range of 0 to 100 with B = -500
    // and T = -100, 25 lands on -400.
    auto Y = [&](double v) { return Coordinate(f.B + (v - m_dVertMin) * (f.T - f.B) / (m_dVertMax - m_dVertMin)); };

    const COLORREF intermediatePen = TracePen(penIntermediate, f.bPrinting);
    dc.SetPen(intermediatePen);
    dc.SetTextColour(f.bPrinting && m_crIntermediate == kWhite ? kBlack : m_crIntermediate);
    dc.SetNullBrush();

    // The test region, just below the plot's bottom edge.
    dc.SetPen(m_Pens[penFail]);
    // Drawn before the clip is set, because B - 2 lies below PlotWide() and the clip would remove
    // it.
    dc.Line(xL, f.B - 2, xR + 1, f.B - 2);
    dc.SetPen(intermediatePen);

    const LoRect clip = f.PlotWide();
    dc.SetClipRect(clip);
    // The intermediate limits count only while the band is on. Style 2 does not ask for bLimits,
    // since it works from the reference and the envelope sizes.
    const bool bLimits = std::isfinite(m_dUpperLimit) && std::isfinite(m_dLowerLimit) &&
                         (!bBand || (std::isfinite(m_dUpperIntermediate) && std::isfinite(m_dLowerIntermediate)));
    // The zeros are mere fillers: styles 0 and 1 test bLimits before using these, and the
    // intermediate pair is read only with bBand.
    const int yU = bLimits ? Y(m_dUpperLimit) : 0;
    const int yLo = bLimits ? Y(m_dLowerLimit) : 0;
    const int yIU = bLimits && bBand ? Y(m_dUpperIntermediate) : 0;
    const int yIL = bLimits && bBand ? Y(m_dLowerIntermediate) : 0;

    if (m_nLimitStyle == 0 && bLimits)
    {
        if (bBand)
            dc.Rectangle(LoRect{xL, yIU + 1, xR + 1, yIL});
        // The pass box comes second, so it stays visible where it coincides with the intermediate
        // one.
        dc.SetPen(m_Pens[penPass]);
        dc.Rectangle(LoRect{xL, yU + 1, xR + 1, yLo});
    }
    else if (m_nLimitStyle == 1 && bLimits)
    {
        // With the band on, the hatched zones begin at the intermediate limits and the strips
        // between are left as plain boxes; without it they begin at the pass limits. Limits may
        // lie outside the plot, hence Normalised().
        const LoRect a = Normalised(xL, f.T - 1, xR + 1, bBand ? yIU : yU - 1);
        const LoRect bz = Normalised(xL, (bBand ? yIL : yLo) + 1, xR + 1, f.B + 1);
        if (bBand)
        {
            dc.Rectangle(Normalised(xL, yU, xR + 1, yIU));
            dc.Rectangle(Normalised(xL, yIL + 1, xR + 1, yLo + 1));
        }
        dc.SetPen(m_Pens[penFail]);
        dc.Rectangle(a);
        dc.Rectangle(bz);
        Hatch(dc, a, clip, kHatchSpacing);
        Hatch(dc, bz, clip, kHatchSpacing);
        // The pass lines follow the hatching so that it does not cross them.
        dc.SetPen(m_Pens[penPass]);
        dc.Line(xL, yLo + 1, xR + 1, yLo + 1);
        const int yTop = bBand ? yU + 1 : yU;
        dc.Line(xL, yTop, xR + 1, yTop);
    }
    else if (m_nLimitStyle == 2)
    {
        if (m_wfReference.m_bValid)
        {
            const bool bMilliRho = m_dMilliRhoZ0 > 0.0;
            CWaveform::Trace scratch{};
            // Ohms as the owner prepared them, or in the millirho display the record's Ohms.
            const double* ref = nullptr;
            if (bMilliRho)
            {
                m_wfReference.GetDisplayData(scratch);
                ref = scratch.data();
            }
            else
                ref = DisplayArray(m_wfReference, scratch);
            const bool bEnvelope = std::isfinite(m_dEnvelopeWindow) && std::isfinite(m_dEnvelopeBand);
            if (bEnvelope)
            {
                dc.SetBrush(DimmedColour(intermediatePen));
                // Half the window and half the band in logical units, as a box reaches that far
                // either side of its sample. A window of 2 on a full scale of 10 and a plot 400
                // wide gives 40.
                const int hw = Coordinate(m_dEnvelopeWindow * 0.5 * (f.R - f.L) / m_dFullScale);
                const int hh = Coordinate(m_dEnvelopeBand * 0.5 * (f.T - f.B) / (m_dVertMax - m_dVertMin));
                // The boxes stand on the samples of the region; samples beyond the trace have none.
                const int from = std::clamp(zant::TruncToInt(251.0 * m_dRegionFrom / m_dFullScale), 0, CWaveform::kPoints);
                const int to = std::clamp(zant::TruncToInt(251.0 * m_dRegionTo / m_dFullScale), 0, CWaveform::kPoints);
                // The range is half open. A region from 2 to 10 on a full scale of 10 gives 50
                // (from 50.2) up to 251, and the sample at index `to` gets no box.
                for (int i = from; i < to; ++i)
                {
                    const double v = ref[i];
                    if (!HasData(v))
                        continue;
                    const int xc = f.SampleX(i);
                    int top = 0;
                    int bottom = 0;
                    if (bMilliRho)
                    {
                        // Millirho is not linear in ohms, so the band is applied in ohms and both
                        // ends converted. At 50 ohms, z0 = 50 and a band of 10, the ends are about
                        // +47.6 and -52.6, which one fixed half height could not give.
                        const double upper = MilliRho(v + m_dEnvelopeBand * 0.5, m_dMilliRhoZ0);
                        const double lower = MilliRho(v - m_dEnvelopeBand * 0.5, m_dMilliRhoZ0);
                        if (!std::isfinite(upper) || !std::isfinite(lower))
                            continue;
                        top = Y(upper);
                        bottom = Y(lower);
                    }
                    else
                    {
                        const int yc = Y(v);
                        top = yc + hh;
                        bottom = yc - hh;
                    }
                    // The sides are trimmed to the region so that boxes near its ends do not widen
                    // it; above and below, the clip does the cutting.
                    dc.Rectangle(LoRect{std::max(xc - hw, xL), top, std::min(xc + hw, xR), bottom});
                }
                dc.SetNullBrush();
            }
        }
        else
        {
            const QString message = Text(IDS_PLOT_ENVELOPE_NEEDS_REFERENCE);
            const QSize size = dc.TextSize(message);
            // Centred across the plot, a quarter of the free height down from the top; B is less
            // than T, so the added term is negative.
            dc.DrawText(f.L + (f.R - size.width() - f.L) / 2, f.T + (f.B - size.height() - f.T) / 4, message);
        }
    }
    dc.ClearClip();
}

// Collects samples into runs and draws each as one polyline. It divides by the vertical range, so
// it may be called only when bValues is set, and the caller sets pen and clip beforehand.
void CWaveformWnd::DrawTrace(CLoEnglishPainter& dc, Frame& f, const double* samples)
{
    const double scale = (f.T - f.B) / (m_dVertMax - m_dVertMin);
    // Each sample adds at most one point, so kPoints entries suffice. Two samples with data, a gap
    // and one more with data give runs of 2 and 1; a leading gap or two gaps in a row call
    // PolylineDevice with n = 0.
    QPoint run[CWaveform::kPoints];
    int n = 0;
    for (int i = 0; i < CWaveform::kPoints; ++i)
    {
        const double v = samples[i];
        if (!HasData(v))
        {
            // A sample without data ends the line; the next one with data starts afresh.
            dc.PolylineDevice(run, n);
            n = 0;
            continue;
        }
        // Values outside the vertical range are kept, not skipped, so the line runs out of the
        // plot and the clip cuts it at the edge.
        run[n++] = dc.ToDevicePoint(f.SampleX(i), Coordinate(f.B + (v - m_dVertMin) * scale));
    }
    dc.PolylineDevice(run, n);
}

// Paints from back to front, ending with the main trace so that no other covers it. One scratch
// array serves all, which works because each trace is drawn before the next DisplayArray call
// refills it.
void CWaveformWnd::DrawTraces(CLoEnglishPainter& dc, Frame& f)
{
    dc.SetClipRect(f.PlotWide());
    CWaveform::Trace scratch{};
    if (m_pOverlays != nullptr)
    {
        dc.SetPen(TracePen(penOverlay, f.bPrinting));
        for (const CWaveform& wf : *m_pOverlays)
            DrawTrace(dc, f, DisplayArray(wf, scratch));
    }
    if (m_wfReference.m_bValid && m_bShowReference)
    {
        dc.SetPen(TracePen(penReference, f.bPrinting));
        DrawTrace(dc, f, DisplayArray(m_wfReference, scratch));
    }
    if (m_bShowDifferential && m_wfMain.m_bValid)
    {
        // The odd and even waves are read straight from their own arrays, which may be absent even
        // for a matching kind, hence the pointer tests.
        if (m_wfMain.m_nKind == CWaveform::kindDifferential && m_wfMain.m_pWaveA && m_wfMain.m_pWaveB)
        {
            dc.SetPen(TracePen(penOddA, f.bPrinting));
            DrawTrace(dc, f, m_wfMain.m_pWaveA->data());
            dc.SetPen(TracePen(penOddB, f.bPrinting));
            DrawTrace(dc, f, m_wfMain.m_pWaveB->data());
        }
        if ((m_wfMain.m_nKind == CWaveform::kindDifferential || m_wfMain.m_nKind == CWaveform::kindCombinedEven) &&
            m_wfMain.m_pWaveEven)
        {
            dc.SetPen(TracePen(penEven, f.bPrinting));
            DrawTrace(dc, f, m_wfMain.m_pWaveEven->data());
        }
    }
    if (m_wfRegression.m_bValid)
    {
        dc.SetPen(TracePen(penRegression, f.bPrinting));
        DrawTrace(dc, f, DisplayArray(m_wfRegression, scratch));
    }
    if (m_wfRaw.m_bValid)
    {
        dc.SetPen(TracePen(penRaw, f.bPrinting));
        DrawTrace(dc, f, DisplayArray(m_wfRaw, scratch));
    }
    if (m_wfMain.m_bValid)
    {
        dc.SetPen(TracePen(penMain, f.bPrinting));
        DrawTrace(dc, f, DisplayArray(m_wfMain, scratch));
    }
    dc.ClearClip();
}

void CWaveformWnd::DrawReadouts(CLoEnglishPainter& dc, Frame& f)
{
    if (!m_bShowReadout || m_Readouts.empty())
        return;
    dc.SetClipRect(f.Plot());
    const COLORREF text = f.bPrinting ? kBlack : m_crText;
    dc.SetTextColour(text);
    const int line = f.cy + 6;
    int widest = 0;
    // Labels go first, because the value column can be placed only once the widest label is known.
    // Rows step down from the top: with T = -100 and cy = 16 they start at -106, -128 and so on.
    for (size_t i = 0; i < m_Readouts.size(); ++i)
    {
        const int y = f.T - 6 - static_cast<int>(i) * line;
        dc.DrawText(f.L + 10, y, m_Readouts[i].m_strLabel);
        widest = std::max(widest, dc.TextWidth(m_Readouts[i].m_strLabel));
    }
    int rightEnd = f.L + 10 + widest;
    // While the result status is 0 the values are left out, and the block is as wide as its
    // labels.
    if (m_nResultStatus != 0)
    {
        const int column = f.L + 10 + widest + 6;
        for (size_t i = 0; i < m_Readouts.size(); ++i)
        {
            const int y = f.T - 6 - static_cast<int>(i) * line;
            dc.SetTextColour(f.bPrinting ? text : m_Readouts[i].m_crColour);
            dc.DrawText(column, y, m_Readouts[i].m_strValue);
            rightEnd = std::max(rightEnd, column + dc.TextWidth(m_Readouts[i].m_strValue));
        }
    }
    // Measured from the plot's left edge, so the 10-unit indent is included. Three rows with cy =
    // 16 give a height of 3 * 22 + 12 = 78.
    m_szReadout = dc.ToDeviceSize(rightEnd - f.L, static_cast<int>(m_Readouts.size()) * line + 12);
    dc.ClearClip();
}

void CWaveformWnd::DrawLegend(CLoEnglishPainter& dc, Frame& f)
{
    struct Entry
    {
        QString text;
        Pen pen;
    };
    // Entries are listed from top to bottom in the order they are pushed. All overlays share one
    // entry, as they share one pen.
    std::vector<Entry> entries;
    const bool bDiffKind1 = m_wfMain.m_bValid && m_wfMain.m_nKind == CWaveform::kindDifferential;
    const bool bEvenKind = m_wfMain.m_bValid && (m_wfMain.m_nKind == CWaveform::kindDifferential ||
                                                 m_wfMain.m_nKind == CWaveform::kindCombinedEven);
    if (m_wfMain.m_bValid)
    {
        QString name = Text(m_wfMain.m_nKind == CWaveform::kindSingle ? IDS_PLOT_IMPEDANCE : IDS_PLOT_DIFF_IMPEDANCE);
        // A valid raw waveform marks the main trace as the normalized one, so its name gets that
        // prefix.
        if (m_wfRaw.m_bValid)
            name = Text(IDS_PLOT_NORMALIZED) + QLatin1Char(' ') + name;
        entries.push_back({name, penMain});
    }
    if (m_pOverlays != nullptr)
        entries.push_back({Text(IDS_PLOT_OVERLAY), penOverlay});
    if (m_wfReference.m_bValid)
        entries.push_back({Text(IDS_PLOT_REFERENCE), penReference});
    if (m_bShowDifferential)
    {
        if (bDiffKind1)
        {
            entries.push_back({Text(IDS_PLOT_ODD_WAVE_A), penOddA});
            entries.push_back({Text(IDS_PLOT_ODD_WAVE_B), penOddB});
        }
        if (bEvenKind)
            entries.push_back({Text(IDS_PLOT_EVEN_WAVE), penEven});
    }
    if (m_wfRegression.m_bValid)
        entries.push_back({Text(IDS_PLOT_REGRESSION_FIT), penRegression});
    if (m_wfRaw.m_bValid)
        entries.push_back({Text(IDS_PLOT_RAW_WAVEFORM), penRaw});
    if (entries.empty())
        return;

    dc.SetClipRect(f.Plot());
    dc.SetTextColour(f.bPrinting ? kBlack : m_crText);
    const int n = static_cast<int>(entries.size());
    const int line = f.cy + 6;
    int widest = 0;
    for (int i = 0; i < n; ++i)
    {
        // The block is anchored to the bottom edge and the first entry is highest: with B = -500,
        // a line of 22 and three entries, the tops are -434, -456 and -478.
        const int top = f.B + n * line - i * line;
        const int mid = top - f.cy / 2;
        dc.SetPen(m_Pens[entries[static_cast<size_t>(i)].pen]); // the sample keeps its colour on paper
        dc.Line(f.L + 10, mid, f.L + 20, mid);
        dc.DrawText(f.L + 26, top, entries[static_cast<size_t>(i)].text);
        widest = std::max(widest, dc.TextWidth(entries[static_cast<size_t>(i)].text));
    }
    // 26 is the offset of the text from the left edge, sample line included.
    m_szLegend = dc.ToDeviceSize(26 + widest, n * line);
    dc.ClearClip();
}

void CWaveformWnd::DrawCornerTexts(CLoEnglishPainter& dc, Frame& f)
{
    dc.SetClipRect(f.Plot());
    dc.SetTextColour(f.bPrinting ? kBlack : m_crText);
    // Bottom right, rising from the bottom edge.
    QStringList lines;
    if (m_wfMain.m_nCalStatus != CWaveform::calReady)
        lines.append(ToQt(m_wfMain.GetCalStatusString()));
    if (!m_strWarning.isEmpty())
        lines.append(m_strWarning);
    int h = 0;
    int widest = 0;
    for (const QString& line : lines)
    {
        const QSize size = dc.TextSize(line);
        // h grows before the drawing because DrawText takes the top of the text. With 16-unit
        // lines the tops are B + 22 and B + 44, so the first line is the lowest and 6 units stay
        // free beneath it.
        h += size.height() + 6;
        dc.DrawText(f.R - 6 - size.width(), f.B + h, line);
        widest = std::max(widest, size.width());
    }
    // The width is at least 20 even without text, while the height is then 0. These are
    // assignments, so DrawStructure, which adds to the height, has to come later.
    f.nBottomRightWidth = std::max(20, widest);
    f.nBottomRightHeight = h;
    // Top right.
    if (m_bRegressionUnstable)
    {
        const QString warning = Text(IDS_PLOT_FIT_UNSTABLE);
        const QSize size = dc.TextSize(warning);
        dc.DrawText(f.R - 6 - size.width(), f.T - size.height(), warning);
        f.nTopRightWidth = size.width();
        // The warning starts one text height below the top edge, so the block covers that gap and
        // the text.
        f.nTopRightHeight = 2 * size.height();
    }
    dc.ClearClip();
}

void CWaveformWnd::DrawLPEBars(CLoEnglishPainter& dc, Frame& f)
{
    auto Y = [&](double v) { return Coordinate(f.B + (v - m_dVertMin) * (f.T - f.B) / (m_dVertMax - m_dVertMin)); };
    dc.SetClipRect(f.PlotWide());
    dc.SetTextColour(f.bPrinting ? kBlack : m_crText);
    // Draws an upright with a cap at both ends. The smaller y is the lower end, so the label hangs
    // 3 units beneath the bar, even when top and bottom are swapped.
    auto Bar = [&](double u, double vTop, double vBottom, const QString& label)
    {
        const int xp = Coordinate(f.X(u, m_dFullScale));
        const int yTop = Y(vTop);
        const int yBottom = Y(vBottom);
        dc.Line(xp, yBottom, xp, yTop);
        dc.Line(xp - 3, yBottom, xp + 4, yBottom);
        dc.Line(xp - 3, yTop, xp + 4, yTop);
        if (!label.isEmpty())
            dc.DrawText(xp - dc.TextWidth(label) / 2, std::min(yTop, yBottom) - 3, label);
    };
    for (int n = 0; n < 2; ++n)
    {
        const PlotLPEBar& bar = m_LPE[static_cast<size_t>(n)];
        if (!bar.m_bShown || !std::isfinite(bar.m_dX))
            continue;
        const QString label = Text(n == 0 ? IDS_PLOT_LPE1 : IDS_PLOT_LPE2);
        // The label is written once: by the intermediate bar if that is drawn, otherwise by the
        // pass bar, which is drawn second and so lies on top.
        bool bLabelled = false;
        if (m_bIntermediateBand && std::isfinite(bar.m_dUpperIntermediate) && std::isfinite(bar.m_dLowerIntermediate))
        {
            dc.SetPen(m_Pens[penIntermediate]);
            Bar(bar.m_dX, bar.m_dUpperIntermediate, bar.m_dLowerIntermediate, label);
            bLabelled = true;
        }
        if (std::isfinite(bar.m_dUpper) && std::isfinite(bar.m_dLower))
        {
            dc.SetPen(m_Pens[penPass]);
            Bar(bar.m_dX, bar.m_dUpper, bar.m_dLower, bLabelled ? QString() : label);
        }
    }
    dc.ClearClip();
}

void CWaveformWnd::DrawBadge(CLoEnglishPainter& dc, Frame& f)
{
    if (m_nResultStatus == 0 || !m_bShowBadge)
        return;
    dc.SetClipRect(f.Plot());
    // The box is 220 by 40, one character in from the right edge and two text lines below the top:
    // with T = -100 and cy = 16 it spans -132 to -172.
    const int right = f.R - f.cx;
    const int left = right - 220;
    const int top = f.T - 2 * f.cy;
    const int bottom = top - 40;
    const LoRect box{left, top, right, bottom};
    // Clears the full rectangle on screen, so that traces do not show through at the corners the
    // rounded fill leaves open.
    if (!f.bPrinting)
        dc.FillRect(box, m_Brushes[brushBackground]);
    // Failure is the starting choice, so a status other than 0, 1 or 2 shows as a failure too.
    COLORREF fill = m_Brushes[brushFail];
    COLORREF member = m_crFail;
    UINT text = IDS_PLOT_BADGE_FAIL;
    if (m_nResultStatus == 1)
    {
        fill = m_Brushes[brushPass];
        member = m_crPass;
        text = IDS_PLOT_BADGE_PASS;
    }
    else if (m_nResultStatus == 2)
    {
        fill = m_Brushes[brushIntermediate];
        member = m_crIntermediate;
        text = IDS_PLOT_BADGE_INTERMEDIATE;
    }
    dc.FillRoundRect(box, 25, 25, fill);
    // Dark means that no channel exceeds 128: (0, 128, 0) gets a white caption on screen and (0,
    // 160, 0) a black one. On paper the caption is black.
    const bool bDark = GetRValue(member) <= 128 && GetGValue(member) <= 128 && GetBValue(member) <= 128;
    dc.SetTextColour(f.bPrinting || !bDark ? kBlack : kWhite);
    const QFont plotFont = dc.Font();
    dc.SetFont(m_fontBadge);
    const QString caption = Text(text);
    const QSize size = dc.TextSize(caption);
    dc.DrawText((left + right) / 2 - size.width() / 2, (top + bottom) / 2 + size.height() / 2, caption);
    // Later steps measure and draw text in the plot font, so it has to be back before they run.
    dc.SetFont(plotFont);
    // Raised with max, because DrawCornerTexts may already have recorded a wider or taller
    // warning.
    f.nTopRightWidth = std::max(f.nTopRightWidth, f.cx + 220);
    f.nTopRightHeight = std::max(f.nTopRightHeight, f.cy / 2 + 2 * f.cy + 40);
    dc.ClearClip();
}

// Stacks the picture on the bottom right texts and then adds its own height. With texts of 44 and
// a picture of 100, it stands at B + 50 and the block grows to 150. It must run after
// DrawCornerTexts, which overwrites that height.
void CWaveformWnd::DrawStructure(CLoEnglishPainter& dc, Frame& f)
{
    const QImage& picture = f.bPrinting ? m_bmStructurePrint : m_bmStructure;
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return;
    // One bitmap pixel per logical unit, as the picture was copied 1:1 in logical units.
    const int w = picture.width();
    const int h = picture.height();
    const int left = f.R - w - 12;
    const int bottom = f.B + f.nBottomRightHeight + 6;
    dc.DrawImage(LoRect{left, bottom + h, left + w, bottom}, picture);
    f.nBottomRightHeight += h + 6;
    f.nBottomRightWidth = std::max(f.nBottomRightWidth, w + 12);
}

void CWaveformWnd::DrawMarkers(CLoEnglishPainter& dc, Frame& f)
{
    // Emptied before the early return, so that markers of a previous drawing do not outlive the
    // main waveform.
    m_Symbols.RemoveAll();
    if (!m_wfMain.m_bValid || !f.bValues)
        return;
    CWaveform::Trace scratch{};
    const double* main = DisplayArray(m_wfMain, scratch);
    auto Add = [&](double u, UINT label)
    {
        if (!std::isfinite(u))
            return;
        // u = 5 on a full scale of 10 gives 125.5, so sample 125. The clamp makes u at full scale
        // use the last sample, while x below comes from u itself, so the marker keeps its exact
        // horizontal place.
        const int index = std::clamp(zant::TruncToInt(251.0 * u / m_dFullScale), 0, CWaveform::kPoints - 1);
        const double v = main[index];
        if (!HasData(v))
            return;
        const int x = Coordinate(f.X(u, m_dFullScale));
        const int y = Coordinate(f.B + (v - m_dVertMin) * (f.T - f.B) / (m_dVertMax - m_dVertMin));
        m_Symbols.Add(CDisplaySymbol(x, y, 3, Text(label), 3));
    };
    // A start of 0 gets a marker; -0.5 and below, or NaN, gets none.
    if (m_dCompStart > -0.5)
        Add(m_dCompStart, IDS_PLOT_COMP_START);
    if (m_wfRegression.m_bValid)
    {
        Add(m_dRegionFrom, IDS_PLOT_REGRESSION_START);
        Add(m_dRegionTo, IDS_PLOT_REGRESSION_END);
    }
    // Markers keep their colours on paper, their labels the plot text colour.
    dc.SetPen(m_crAxis);
    dc.SetTextColour(m_crText);
    for (const CDisplaySymbol& symbol : m_Symbols)
        symbol.Draw(dc);
}
