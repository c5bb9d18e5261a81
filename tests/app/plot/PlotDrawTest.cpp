// The plot's drawing, checked at the pixels the layout rules compute.
#include "PlotTestSupport.h"

#include "app/plot/DisplaySymbol.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zant::test;

namespace
{

constexpr QRgb kBlackPx = 0xFF000000u;
constexpr QRgb kWhitePx = 0xFFFFFFFFu;
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kYellow = qRgb(255, 255, 0);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class PlotDraw : public CPlotFixture
{
};

TEST_F(PlotDraw, NewWindowPaintsBlackWithRedFrameAndNothingElse)
{
    const QImage image = Render(600, 400);
    const PlotFrame f = Frame(600, 400);
    // The frame spans L .. R - 1 and T .. B + 1 (the right and lower device edges left out).
    const int top = f.Dy(f.T);
    const int bottom = f.Dy(f.B) - 1;
    const int mx = (f.L + f.R) / 2;
    const int my = (top + bottom) / 2;
    EXPECT_EQ(image.pixel(f.L, my), kRed);
    EXPECT_EQ(image.pixel(f.R - 1, my), kRed);
    EXPECT_EQ(image.pixel(mx, top), kRed);
    EXPECT_EQ(image.pixel(mx, bottom), kRed);
    EXPECT_EQ(image.pixel(f.R, my), kBlackPx);
    const int frame = 2 * (f.R - f.L) + 2 * (bottom - top + 1) - 4;
    EXPECT_EQ(Count(image, kRed, image.rect()), frame);
    EXPECT_EQ(Count(image, kBlackPx, image.rect()), 600 * 400 - frame);
    EXPECT_EQ(m_plot->GetSymbols().GetSize(), 0);
}

TEST_F(PlotDraw, TraceSamplesLieAtTheirColumnsAndGapsBreakTheLine)
{
    FlatScene(50.0);
    double* a = m_plot->GetTrace(plotMain).m_pDisplay->data();
    for (int i = 100; i < 110; ++i)
        a[i] = CWaveform::kNoData;
    a[200] = kNaN; // a non-finite sample is a sample without data
    for (int i = 0; i < 5; ++i)
        a[i] = CWaveform::kNoData; // the line starts at the first sample with data
    const QImage image = Render(800, 500);
    const PlotFrame f = Frame(800, 500);
    const int y = f.Dy(Y(f, 50.0));
    for (int i : {5, 6, 50, 98, 110, 150, 198, 201, 249})
        EXPECT_EQ(image.pixel(f.SampleX(i), y), kWhitePx) << i;
    // The gaps: between samples 99 and 110, next to the non-finite one, before the first.
    // A line leaves out its end, so the last sample before a gap gets no pixel of its own.
    for (int x = f.SampleX(99) + 1; x < f.SampleX(110); ++x)
        EXPECT_NE(image.pixel(x, y), kWhitePx) << x;
    for (int x = f.SampleX(199) + 1; x < f.SampleX(201); ++x)
        EXPECT_NE(image.pixel(x, y), kWhitePx) << x;
    for (int x = f.L + 1; x < f.SampleX(5); ++x)
        EXPECT_NE(image.pixel(x, y), kWhitePx) << x;
}

TEST_F(PlotDraw, TraceWithoutAnySampleDrawsNothing)
{
    FlatScene(CWaveform::kNoData);
    const QImage image = Render(800, 500);
    const PlotFrame f = Frame(800, 500);
    // (The legend's sample line of the trace stands at L + 10 .. L + 19.)
    EXPECT_EQ(Count(image, kWhitePx, QRect(QPoint(f.L + 25, f.Dy(f.T) + 1), QPoint(f.R - 2, f.Dy(f.B) - 2))), 0);
}

TEST_F(PlotDraw, GraticuleDotsAndTicksStandOnTheGrid)
{
    FlatScene(CWaveform::kNoData);
    m_plot->SetGraticuleVisible(TRUE);
    m_plot->SetColour(colourGraticule, RGB(0, 0, 255)); // dots read the member directly
    const QImage image = Render(800, 500);
    const PlotFrame f = Frame(800, 500);
    const QRgb blue = qRgb(0, 0, 255);
    const int nx = 11;
    const int ny = 9;
    auto colX = [&](int i) { return static_cast<int>(f.L + static_cast<float>(f.R - f.L) / (nx - 1) * i); };
    auto minorY = [&](int j) { return static_cast<int>(f.B + static_cast<float>(j) * (f.T - f.B) / (5 * (ny - 1)) + 1); };
    auto rowY = [&](int k) { return static_cast<int>(f.B + static_cast<float>(f.T - f.B) / (ny - 1) * k + 1); };
    auto minorX = [&](int j) { return static_cast<int>(f.L + static_cast<float>(j) * (f.R - f.L) / (5 * (nx - 1))); };
    // Dots: every minor step on the inner columns, the crossings too; between them on inner rows.
    EXPECT_EQ(image.pixel(colX(3), f.Dy(minorY(7))), blue);
    EXPECT_EQ(image.pixel(colX(3), f.Dy(minorY(10))), blue);
    EXPECT_EQ(image.pixel(minorX(12), f.Dy(rowY(4))), blue);
    EXPECT_NE(image.pixel(minorX(12) + 1, f.Dy(rowY(4)) - 1), blue);
    // Left edge: a major tick from x - 5 to x + 7, a minor one from x to x + 2.
    const int yMajor = f.Dy(minorY(5));
    EXPECT_EQ(image.pixel(f.L - 5, yMajor), kRed);
    EXPECT_EQ(image.pixel(f.L + 7, yMajor), kRed);
    EXPECT_EQ(image.pixel(f.L + 8, yMajor), kBlackPx);
    EXPECT_EQ(image.pixel(f.L - 6, yMajor), kBlackPx);
    const int yMinor = f.Dy(minorY(6));
    EXPECT_EQ(image.pixel(f.L + 2, yMinor), kRed);
    EXPECT_EQ(image.pixel(f.L + 3, yMinor), kBlackPx);
    // Bottom edge: a major tick reaches 5 units below y0 and 7 above it.
    const int y0 = rowY(0);
    EXPECT_EQ(image.pixel(minorX(5), f.Dy(y0 - 5)), kRed);
    EXPECT_EQ(image.pixel(minorX(5), f.Dy(y0 + 7)), kRed);
    EXPECT_EQ(image.pixel(minorX(5), f.Dy(y0 + 8)), kBlackPx);
    EXPECT_EQ(image.pixel(minorX(6), f.Dy(y0 + 2)), kRed);
    EXPECT_EQ(image.pixel(minorX(6), f.Dy(y0 + 3)), kBlackPx);
    // Without the graticule no dot is drawn.
    m_plot->SetGraticuleVisible(FALSE);
    EXPECT_EQ(Count(Render(800, 500), blue, QRect(0, 0, 800, 500)), 0);
}

// The pixels of a hatching line of zone (l, y0) at distance d: it runs from x + y = l + y0 + d
// at its start to one unit less at its end.
bool OnHatchLine(int x, int y, int l, int y0, int spacing)
{
    const int s = ((x + y - l - y0) % spacing + spacing) % spacing;
    return s == 0 || s == 1 || s == spacing - 1;
}

TEST_F(PlotDraw, HatchedLimitsHatchOnlyTheFailZonesBeyondTheIntermediateBand)
{
    FlatScene(CWaveform::kNoData);
    m_plot->SetLimitStyle(1);
    m_plot->SetTestRegion(2.0, 8.0);
    m_plot->SetLimitValues(60.0, 40.0, TRUE, 70.0, 30.0);
    m_plot->SetColour(colourFail, RGB(255, 0, 128)); // apart from the red axis
    m_plot->RebuildGdiObjects();
    const QRgb kFail = qRgb(255, 0, 128);
    const QImage image = Render(800, 500);
    const PlotFrame f = Frame(800, 500);
    const QRgb intermediate = qRgb(204, 102, 51);
    const QRgb pass = qRgb(0, 128, 0);
    const int xL = X(f, 2.0);
    const int xR = X(f, 8.0);
    const int xm = (xL + xR) / 2;
    // The upper fail zone A reaches from yIU to T - 1: hatched at 24 units along its edges.
    const int yIU = Y(f, 70.0);
    int fail = 0;
    for (int y = yIU + 2; y < f.T - 2; ++y)
        for (int x = xL + 1; x < xR; ++x)
            if (image.pixel(x, f.Dy(y)) == kFail)
            {
                ++fail;
                EXPECT_TRUE(OnHatchLine(x, y, xL, yIU, 24)) << x << "," << y;
            }
    EXPECT_GT(fail, 100);
    // The intermediate zones are outlined, not hatched; the pass band is empty.
    const int yMidC = Y(f, 65.0);
    EXPECT_EQ(image.pixel(xL, f.Dy(yMidC)), intermediate);
    EXPECT_EQ(Count(image, kFail, QRect(QPoint(xL + 1, f.Dy(Y(f, 69.0))), QPoint(xR - 1, f.Dy(Y(f, 31.0))))), 0);
    EXPECT_EQ(image.pixel(xm, f.Dy(Y(f, 50.0))), kBlackPx);
    // The pass lines at yLo + 1 and yU + 1; the test region 2 units below the bottom edge.
    EXPECT_EQ(image.pixel(xm, f.Dy(Y(f, 40.0) + 1)), pass);
    EXPECT_EQ(image.pixel(xm, f.Dy(Y(f, 60.0) + 1)), pass);
    EXPECT_EQ(image.pixel(xL, f.Dy(f.B - 2)), kFail);
    EXPECT_EQ(image.pixel(xR, f.Dy(f.B - 2)), kFail);
    EXPECT_EQ(image.pixel(xR + 1, f.Dy(f.B - 2)), kBlackPx);
}

TEST_F(PlotDraw, HugeHatchedZoneCostsNothingAndKeepsItsLines)
{
    FlatScene(CWaveform::kNoData);
    m_plot->SetLimitStyle(1);
    m_plot->SetTestRegion(-1.0e300, 1.0e300);
    // Both limits far below: the upper fail zone reaches from -1e6 up to T - 1 over the plot.
    m_plot->SetLimitValues(-1.0e300, -1.0e300, FALSE, 0.0, 0.0);
    m_plot->SetColour(colourFail, RGB(255, 0, 128));
    m_plot->RebuildGdiObjects();
    const QRgb kFail = qRgb(255, 0, 128);
    const QImage image = Render(800, 500);
    const PlotFrame f = Frame(800, 500);
    const int l = -1000000;
    const int y0 = -1000000 - 1; // the zone's bottom is yU - 1
    int fail = 0;
    for (int y = f.B + 3; y < f.T - 3; ++y)
        for (int x = f.L + 2; x < f.R - 2; ++x)
            if (image.pixel(x, f.Dy(y)) == kFail)
            {
                ++fail;
                EXPECT_TRUE(OnHatchLine(x, y, l, y0, 24)) << x << "," << y;
            }
    EXPECT_GT(fail, 1000);
}

TEST_F(PlotDraw, EnvelopeBoxesAreFilledInTheDimmedColourAroundTheReference)
{
    FlatScene(CWaveform::kNoData);
    CWaveform& ref = m_plot->GetTrace(plotReference);
    ref.SetKind(0);
    double* r = ref.GetArray();
    for (int i = 0; i < 251; ++i)
        r[i] = 50.0;
    ref.m_bValid = TRUE;
    ref.GetDisplayData();
    // The owner's display array (say, compensated) is what the boxes and the trace follow.
    for (int i = 0; i < 251; ++i)
        (*ref.m_pDisplay)[static_cast<size_t>(i)] = 60.0;
    m_plot->SetLimitStyle(2);
    m_plot->SetTestRegion(2.0, 8.0);
    m_plot->SetEnvelope(0.025, 10.0);
    const QImage image = Render(2000, 500);
    const PlotFrame f = Frame(2000, 500);
    const QRgb dimmed = qRgb(142, 71, 0); // 204,102,51 darkened to 70 %, the blue under 71 gone
    const int i = 125;
    const int xc = f.SampleX(i);
    const int hh = static_cast<int>(10.0 * 0.5 * (f.T - f.B) / 100.0);
    const int yc = Y(f, 60.0);
    EXPECT_EQ(image.pixel(xc, f.Dy(yc + hh / 2)), dimmed);
    EXPECT_EQ(image.pixel(xc, f.Dy(yc)), kGreen); // the reference on top, from the owner's array
    EXPECT_EQ(image.pixel((xc + f.SampleX(i + 1)) / 2 + 1, f.Dy(yc + hh / 2)), kBlackPx);
    EXPECT_EQ(Count(image, dimmed, QRect(0, 0, X(f, 2.0) - 3, 500)), 0);
    EXPECT_DOUBLE_EQ((*ref.m_pDisplay)[0], 60.0); // never overwritten from the record
}

TEST_F(PlotDraw, EnvelopeInMilliRhoConvertsTheBoxEdgesOfTheRecord)
{
    FlatScene(CWaveform::kNoData);
    CWaveform& ref = m_plot->GetTrace(plotReference);
    ref.SetKind(0);
    double* r = ref.GetArray();
    for (int i = 0; i < 251; ++i)
        r[i] = 50.0; // 0 mRho against 50 Ohms
    ref.m_bValid = TRUE;
    ref.GetDisplayData();
    for (double& v : *ref.m_pDisplay)
        v = 0.0; // the owner converted the display array
    m_plot->SetVerticalAxis(-100.0, 100.0, -1000, 1000, "mRho");
    m_plot->SetMilliRhoReference(50.0);
    m_plot->SetLimitStyle(2);
    m_plot->SetTestRegion(2.0, 8.0);
    m_plot->SetEnvelope(0.025, 10.0);
    const QImage image = Render(2000, 500);
    const PlotFrame f = Frame(2000, 500);
    const QRgb dimmed = qRgb(142, 71, 0);
    const int xc = f.SampleX(125);
    // The box runs from 1000 * (45 - 50) / 95 = -52.6 to 1000 * 5 / 105 = 47.6 mRho.
    EXPECT_EQ(image.pixel(xc, f.Dy(Y(f, 45.0))), dimmed);
    EXPECT_EQ(image.pixel(xc, f.Dy(Y(f, -50.0))), dimmed);
    EXPECT_EQ(image.pixel(xc, f.Dy(Y(f, 50.0))), kBlackPx);
    EXPECT_EQ(image.pixel(xc, f.Dy(Y(f, -56.0))), kBlackPx);
}

TEST_F(PlotDraw, EnvelopeWithoutReferenceWritesTheMessageAndKeepsTheRegionLine)
{
    FlatScene(CWaveform::kNoData);
    m_plot->SetLimitStyle(2);
    m_plot->SetTestRegion(2.0, 8.0);
    m_plot->SetEnvelope(0.025, 10.0);
    const QImage image = Render(800, 500);
    const PlotFrame f = Frame(800, 500);
    const QRgb intermediate = qRgb(204, 102, 51);
    EXPECT_GT(Count(image, intermediate, QRect(QPoint(f.L + 1, f.Dy(f.T)), QPoint(f.R - 1, f.Dy((f.T + f.B) / 2)))), 20);
    EXPECT_EQ(Count(image, qRgb(142, 71, 0), image.rect()), 0);
    EXPECT_EQ(image.pixel(X(f, 5.0), f.Dy(f.B - 2)), kRed);
}

TEST_F(PlotDraw, EnvelopeRegionBeyondTheFullScaleStopsAtTheLastSample)
{
    FlatScene(CWaveform::kNoData);
    CWaveform& ref = m_plot->GetTrace(plotReference);
    ref.SetKind(0);
    ref.GetArray()[0] = 50.0;
    ref.m_bValid = TRUE;
    ref.GetDisplayData();
    m_plot->SetLimitStyle(2);
    m_plot->SetTestRegion(-5.0, 25.0); // samples -125 .. 627: only 0 .. 250 exist
    m_plot->SetEnvelope(0.025, 10.0);
    m_plot->SetMilliRhoReference(0.0);
    Render(800, 500);
    m_plot->SetMilliRhoReference(50.0);
    Render(800, 500);
    SUCCEED();
}

struct BadgeCase
{
    int status;
    COLORREF colour;
    QRgb text;
};

TEST_F(PlotDraw, BadgeFillAndTextColour)
{
    const BadgeCase cases[] = {
        {1, RGB(0, 128, 0), kWhitePx},
        {2, RGB(128, 128, 128), kWhitePx},
        {3, RGB(129, 0, 0), kBlackPx},
        {3, RGB(200, 50, 50), kBlackPx},
    };
    for (const BadgeCase& c : cases)
    {
        FlatScene(CWaveform::kNoData);
        m_plot->SetResultStatus(c.status);
        m_plot->SetColour(c.status == 1 ? colourPass : c.status == 2 ? colourIntermediate : colourFail, c.colour);
        m_plot->RebuildGdiObjects();
        const QImage image = Render(800, 500);
        const PlotFrame f = Frame(800, 500);
        const int right = f.R - f.cx;
        const int left = right - 220;
        const int top = f.T - 2 * f.cy;
        const int mid = f.Dy(top - 20);
        EXPECT_EQ(image.pixel(left + 2, mid), Rgb(c.colour)) << c.status;
        EXPECT_EQ(image.pixel(right - 2, mid), Rgb(c.colour)) << c.status;
        EXPECT_GT(Count(image, c.text, QRect(QPoint(left + 20, f.Dy(top) + 2), QPoint(right - 20, f.Dy(top - 40) - 2))), 10)
            << c.status;
        // The top-right block is at least the badge.
        EXPECT_GE(m_plot->GetTopRightBlock().width(), f.cx + 220);
        EXPECT_GE(m_plot->GetTopRightBlock().height(), f.cy / 2 + 2 * f.cy + 40);
    }
}

TEST_F(PlotDraw, ColourWithoutRebuildChangesTextButNotFills)
{
    FlatScene(CWaveform::kNoData);
    m_plot->SetResultStatus(1);
    m_plot->SetColour(colourPass, RGB(200, 200, 200)); // the badge text reads the member: black
    const QImage image = Render(800, 500);
    const PlotFrame f = Frame(800, 500);
    const int right = f.R - f.cx;
    const int top = f.T - 2 * f.cy;
    EXPECT_EQ(image.pixel(right - 220 + 2, f.Dy(top - 20)), qRgb(0, 128, 0)); // the brush is the old one
    EXPECT_GT(Count(image, kBlackPx, QRect(QPoint(right - 200, f.Dy(top) + 2), QPoint(right - 20, f.Dy(top - 40) - 2))), 10);
}

struct ShapeCase
{
    int shape;
    QPoint on[3];  // logical offsets from the marker that are drawn
    QPoint off[2]; // and that are not
};

TEST_F(PlotDraw, MarkersDrawTheirSixShapes)
{
    const ShapeCase cases[] = {
        {0, {{-5, -5}, {0, 0}, {4, 4}}, {{0, -5}, {0, 5}}},  // X
        {1, {{0, 5}, {0, -4}, {-5, 0}}, {{0, 0}, {-5, 5}}},  // circle
        {2, {{0, -5}, {-4, 5}, {3, 5}}, {{0, 0}, {0, 6}}},   // apex below (y up), base above
        {3, {{0, 5}, {-4, -5}, {3, -5}}, {{0, 0}, {0, -6}}}, // apex above
        {4, {{-5, 5}, {4, 5}, {-5, -4}}, {{0, 0}, {6, 0}}},  // square
        {5, {{0, -5}, {5, 0}, {-5, 0}}, {{0, 0}, {-5, -5}}}, // diamond
        {9, {{-5, -5}, {0, 0}, {4, 4}}, {{0, -5}, {0, 5}}},  // unknown: X
    };
    for (const ShapeCase& c : cases)
    {
        QImage image = MakeImage(100, 100);
        QPainter p(&image);
        CLoEnglishPainter dc(p);
        dc.SetViewportOrigin(QPoint(0, 100));
        dc.SetPen(RGB(255, 0, 0));
        CDisplaySymbol(50, 50, c.shape, QString(), 2).Draw(dc);
        p.end();
        for (const QPoint& d : c.on)
            EXPECT_EQ(image.pixel(50 + d.x(), 100 - (50 + d.y())), kRed) << c.shape << " " << d.x() << "," << d.y();
        for (const QPoint& d : c.off)
            EXPECT_EQ(image.pixel(50 + d.x(), 100 - (50 + d.y())), kBlackPx) << c.shape << " " << d.x() << "," << d.y();
    }
}

TEST_F(PlotDraw, MarkerLabelsStandOnTheirSide)
{
    struct SideCase
    {
        int side;
        QRect where; // device area that holds the label's pixels
    };
    QImage probe = MakeImage(1, 1);
    const QFontMetricsF fm(m_font, &probe);
    const int w = static_cast<int>(std::ceil(fm.horizontalAdvance("MM")));
    const int h = static_cast<int>(std::lround(fm.height()));
    const int x = 100;
    const int y = 100; // logical; the image is 200 high, so device y = 200 - y
    const SideCase cases[] = {
        {1, QRect(x + 7, 200 - (y + h / 2), w, h)},
        {2, QRect(x - w / 2, 200 - (y + h + 4), w, h)},
        {3, QRect(x - w / 2, 200 - (y - 4), w, h)},
        {0, QRect(x - w - 7, 200 - (y + h / 2), w, h)},
    };
    for (const SideCase& c : cases)
    {
        QImage image = MakeImage(200, 200);
        QPainter p(&image);
        CLoEnglishPainter dc(p);
        dc.SetViewportOrigin(QPoint(0, 200));
        dc.SetFont(m_font);
        dc.SetTextColour(RGB(255, 255, 0));
        dc.SetNullPen();
        CDisplaySymbol(x, y, 0, "MM", c.side).Draw(dc);
        p.end();
        const int inside = Count(image, kYellow, c.where);
        EXPECT_GT(inside, 10) << c.side;
        EXPECT_EQ(Count(image, kYellow, image.rect()), inside) << c.side;
    }
}

TEST_F(PlotDraw, CompensationMarkerAppearsAboveMinusHalf)
{
    FlatScene(50.0);
    m_plot->SetCompensationStart(-0.6);
    Render(800, 500);
    EXPECT_EQ(m_plot->GetSymbols().GetSize(), 0);
    m_plot->SetCompensationStart(-0.4);
    Render(800, 500);
    ASSERT_EQ(m_plot->GetSymbols().GetSize(), 1);
    EXPECT_EQ(m_plot->GetSymbols()[0].m_nShape, 3);
    EXPECT_EQ(m_plot->GetSymbols()[0].m_nSide, 3);
    // The regression fit adds its start and end.
    CWaveform& fit = m_plot->GetTrace(plotRegression);
    fit.SetKind(0);
    fit.m_bValid = TRUE;
    fit.GetDisplayData();
    m_plot->SetTestRegion(2.0, 6.0);
    Render(800, 500);
    ASSERT_EQ(m_plot->GetSymbols().GetSize(), 3);
    const PlotFrame f = Frame(800, 500);
    EXPECT_EQ(m_plot->GetSymbols()[1].m_nX, X(f, 2.0));
    EXPECT_EQ(m_plot->GetSymbols()[2].m_nY, Y(f, 50.0));
}

TEST_F(PlotDraw, OnPaperWhitePensTurnBlackButTheLegendSampleStaysWhite)
{
    FlatScene(50.0);
    CWaveform& ref = m_plot->GetTrace(plotReference);
    ref = m_plot->GetTrace(plotMain);
    for (double& v : *ref.m_pDisplay)
        v = 30.0;
    m_plot->SetColour(colourReference, RGB(255, 255, 255));
    m_plot->SetColour(colourPass, RGB(0, 128, 0));
    m_plot->RebuildGdiObjects();
    m_plot->SetLimitStyle(0);
    m_plot->SetTestRegion(2.0, 8.0);
    m_plot->SetLimitValues(60.0, 40.0, FALSE, 0.0, 0.0);
    m_plot->SetCompensationStart(5.0);
    // A screen drawing first: the paper drawing leaves its rectangle and blocks alone.
    Render(700, 450);
    const QRect screenRect = m_plot->GetPlotRect();
    const QSize legend = m_plot->GetLegendBlock();
    const QImage image = RenderPaper(800, 500);
    EXPECT_EQ(m_plot->GetPlotRect(), screenRect);
    EXPECT_EQ(m_plot->GetLegendBlock(), legend);

    const PlotFrame f = Frame(800, 500);
    EXPECT_EQ(image.pixel(f.SampleX(150), f.Dy(Y(f, 50.0))), kBlackPx); // white main trace
    EXPECT_EQ(image.pixel(f.SampleX(150), f.Dy(Y(f, 30.0))), kBlackPx); // white reference
    EXPECT_EQ(image.pixel(f.L, f.Dy(Y(f, 90.0))), kRed);                 // the red frame stays red
    EXPECT_EQ(image.pixel(X(f, 5.0), f.Dy(Y(f, 60.0) + 1)), qRgb(0, 128, 0)); // the pass box keeps its colour
    // Legend: "Impedance" then "Reference"; their sample lines keep the white pens.
    const int n = 2;
    for (int i = 0; i < n; ++i)
    {
        const int top = f.B + n * (f.cy + 6) - i * (f.cy + 6);
        EXPECT_EQ(image.pixel(f.L + 15, f.Dy(top - f.cy / 2)), kWhitePx) << i;
    }
    // All plot text is black; the marker label keeps the text colour.
    EXPECT_EQ(Count(image, kYellow, QRect(0, 0, f.L, 500)), 0);
    EXPECT_GT(Count(image, kBlackPx, QRect(0, 0, f.L - 5, 500)), 20);
    EXPECT_GT(Count(image, kYellow, QRect(QPoint(X(f, 5.0) - 60, f.Dy(Y(f, 50.0)) - 10), QPoint(X(f, 5.0) + 60, f.Dy(Y(f, 50.0)) + 40))), 5);
}

TEST_F(PlotDraw, ReadoutTableOfAnUntestedResultShowsLabelsOnly)
{
    FlatScene(CWaveform::kNoData);
    m_plot->SetReadoutVisible(TRUE);
    m_plot->AddReadout("Avg", "50.00", RGB(0, 255, 0));
    m_plot->AddReadout("Max-Min", "1.00", RGB(0, 255, 0));
    const QImage untested = Render(800, 500);
    QImage probe = MakeImage(1, 1);
    const QFontMetricsF fm(m_font, &probe);
    const int widest = static_cast<int>(std::ceil(fm.horizontalAdvance("Max-Min")));
    EXPECT_EQ(m_plot->GetReadoutBlock(), QSize(10 + widest, 2 * (Frame(800, 500).cy + 6) + 12));
    EXPECT_EQ(Count(untested, kGreen, untested.rect()), 0);
    m_plot->SetResultStatus(1);
    m_plot->SetBadgeVisible(FALSE);
    const QImage tested = Render(800, 500);
    EXPECT_GT(Count(tested, kGreen, tested.rect()), 10);
    EXPECT_GT(m_plot->GetReadoutBlock().width(), 10 + widest + 6);
}

TEST_F(PlotDraw, PlotRectangleInLogicalUnitsIsTheSameAt96And144Dpi)
{
    FlatScene(50.0);
    LoRect rects[2];
    int n = 0;
    for (int dpi : {96, 144})
    {
        const int w = 800 * dpi / 100;
        const int h = 500 * dpi / 100;
        QImage image = MakeImage(w, h, dpi);
        QPainter p(&image);
        m_plot->PaintClient(p, QSize(w, h));
        rects[n++] = m_plot->GetPlotRectLogical();
    }
    EXPECT_EQ(rects[0].left, rects[1].left);
    EXPECT_EQ(rects[0].top, rects[1].top);
    EXPECT_EQ(rects[0].right, rects[1].right);
    EXPECT_EQ(rects[0].bottom, rects[1].bottom);
}

TEST_F(PlotDraw, ScalesThatPlaceNoValuesDrawFrameAndLabelsOnly)
{
    const double scales[][3] = {{0.0, 0.0, 100.0}, {kNaN, 0.0, 100.0}, {-10.0, 0.0, 100.0},
                                {10.0, 50.0, 50.0}, {10.0, 0.0, kInf}, {10.0, 100.0, 0.0}};
    for (const auto& s : scales)
    {
        FlatScene(50.0);
        m_plot->SetHorizontalAxis(s[0], "in", "%2.2f");
        m_plot->SetVerticalAxis(s[1], s[2], 0, 400, "Ohms");
        m_plot->SetLimitStyle(1);
        m_plot->SetTestRegion(2.0, 8.0);
        m_plot->SetLimitValues(kNaN, kInf, FALSE, 0.0, 0.0);
        m_plot->SetLPEBar(0, TRUE, 5.0, 40.0, 60.0, 70.0, 30.0);
        m_plot->SetCompensationStart(1.0);
        const QImage image = Render(800, 500);
        const PlotFrame f = Frame(800, 500);
        EXPECT_EQ(Count(image, kWhitePx, QRect(QPoint(f.L + 25, f.Dy(f.T) + 1), QPoint(f.R - 2, f.Dy(f.B) - 2))), 0)
            << s[0] << " " << s[1] << " " << s[2];
        EXPECT_EQ(image.pixel(f.L, f.Dy((f.T + f.B) / 2)), kRed);
        EXPECT_GT(Count(image, kYellow, QRect(0, 0, f.L, 500)), 20); // the labels
        EXPECT_EQ(m_plot->GetSymbols().GetSize(), 0);
        // SetCursorValue leaves the cursor where it was.
        m_plot->SetCursorValue(1.0, CWaveformWnd::kV1);
        EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kV1), 250);
        m_plot->ClearLabels();
    }
}

TEST_F(PlotDraw, NonFiniteLimitsBarsAndOneEntryLabelsDrawWithoutFault)
{
    FlatScene(50.0);
    m_plot->ClearLabels();
    m_plot->AddHorizontalLabel("0");
    m_plot->AddVerticalLabel("Ohms");
    m_plot->SetGraticuleVisible(TRUE);
    for (int style = 0; style <= 3; ++style)
    {
        m_plot->SetLimitStyle(style);
        m_plot->SetTestRegion(kNaN, 8.0);
        m_plot->SetLimitValues(kInf, -kInf, TRUE, kNaN, 1.0e308);
        m_plot->SetEnvelope(kNaN, kInf);
        m_plot->SetLPEBar(0, TRUE, kNaN, 40.0, 60.0, 70.0, 30.0);
        m_plot->SetLPEBar(1, TRUE, 5.0, -kInf, kInf, kNaN, kNaN);
        const QImage image = Render(800, 500);
        const PlotFrame f = Frame(800, 500);
        // The one label stands at the start of its axis.
        EXPECT_GT(Count(image, kYellow, QRect(QPoint(f.L - 20, f.Dy(f.B - 5)), QPoint(f.L + 20, f.Dy(f.B - 5) + f.cy))), 3);
    }
}

TEST_F(PlotDraw, WindowSmallerThanItsMarginsGetsBackgroundAndFrameOnly)
{
    FlatScene(50.0);
    m_plot->SetResultStatus(1);
    m_plot->SetReadoutVisible(TRUE);
    m_plot->AddReadout("Avg", "50.00", RGB(0, 255, 0));
    const QImage image = Render(60, 40);
    EXPECT_EQ(Count(image, kWhitePx, image.rect()), 0);
    EXPECT_EQ(Count(image, kYellow, image.rect()), 0);
    EXPECT_EQ(Count(image, qRgb(0, 128, 0), image.rect()), 0);
}

} // namespace
