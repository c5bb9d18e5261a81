// The plot's cursors: label texts, placement, drag, the spin control.
#include "PlotTestSupport.h"

#include "app/plot/CursorTextWnd.h"
#include "app/plot/CursorWnd.h"
#include "app/plot/PlotSpinButton.h"
#include "app/plot/TimeReadoutWnd.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace zant::test;

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Cursor positions run from 0 to 1000 across the plot, whatever its pixel size. The tests count on
// the starting places V1 250, V2 750, H1 300 and H2 800, so a change to those defaults shifts most
// expected texts and coordinates.
class PlotCursors : public CPlotFixture
{
public:
    PlotCursors()
    {
        FlatScene(50.0);
        m_plot->SetTestShown(TRUE);
        m_plot->SetTimeScale(2000.0, "ps", "%1.0f", FALSE);
    }

    QString Label(int id) const { return m_plot->GetCursorLabel(id)->GetText(); }
    // Gives direct access to the samples the cursors read, so a test can change one without
    // rebuilding the trace. The pointer is fetched anew on each call rather than kept.
    double* Main() { return m_plot->GetTrace(plotMain).m_pDisplay->data(); }

    // The cursors' rectangle: the plot's device rectangle narrowed by 1 on the left and right.
    QRect Area() const
    {
        // A QRect built from two corners includes both, so right() - left() is one less than
        // width(). The placement formulas below use that difference, not the width.
        const QRect r = m_plot->GetPlotRect();
        return QRect(QPoint(r.left() + 1, r.top()), QPoint(r.right() - 1, r.bottom()));
    }

    // Shows the window at w by h and lets it paint itself.
    void ShowAndPaint(int w, int h)
    {
        m_plot->resize(w, h);
        m_plot->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_plot.get()));
        // Paints at once, then processEvents delivers whatever the painting has queued, so
        // geometry read afterwards is settled.
        m_plot->repaint();
        QCoreApplication::processEvents();
    }
};

// One row of the label test: what the cursor is attached to, the sample it finds there and the
// text V1 must then show. The rows around 400 fix the limit: 399.99 is still printed as a number,
// 400.0 is already O/C.
struct ValueCase
{
    int attach;
    double sample;   // main sample 62, the one V1 at 250 reads
    const char* value;
};

TEST_F(PlotCursors, VerticalCursorLabelsReadTheAttachedSample)
{
    const ValueCase cases[] = {
        {attachMain, 50.0, "50.00 Ohms"},
        {attachMain, 399.99, "399.99 Ohms"},
        {attachMain, 400.0, "O/C"},
        {attachMain, 1.0e9, "O/C"},
        {attachMain, CWaveform::kNoData, ""},
        {attachMain, -0.5, ""}, // below the label minimum
        {attachMain, kNaN, ""},
        {attachReference, 50.0, "-"}, // no reference
        {attachOddA, 50.0, "-"},      // the main trace is not differential
        {attachEven, 50.0, "-"},
        {attachRegression, 50.0, "-"},
        {attachRaw, 50.0, "-"},
    };
    m_plot->ShowCursors(TRUE, FALSE);
    for (const ValueCase& c : cases)
    {
        // The sample and the attachment are set before UpdateCursorTexts, since the label holds
        // finished text and is read straight after that call.
        Main()[62] = c.sample;
        m_plot->SetCursorAttach(c.attach);
        m_plot->UpdateCursorTexts(CWaveformWnd::kV1);
        EXPECT_EQ(Label(CWaveformWnd::kIdV1Position), "2.50 in");
        EXPECT_EQ(Label(CWaveformWnd::kIdV1Value), c.value) << c.attach << " " << c.sample;
    }
    // V2 at 750 reads sample 187; the position label follows the horizontal format.
    Main()[187] = 12.345;
    // The last row of the table left the cursor on attachRaw, which would show "-" here.
    m_plot->SetCursorAttach(attachMain);
    m_plot->SetHorizontalAxis(1000.0, "mm", "%1.0f");
    m_plot->UpdateCursorTexts(CWaveformWnd::kSelectVertical);
    EXPECT_EQ(Label(CWaveformWnd::kIdV2Position), "750 mm");
    EXPECT_EQ(Label(CWaveformWnd::kIdV2Value), "12.35 Ohms");
}

TEST_F(PlotCursors, OtherAttachmentsReadTheirTraces)
{
    CWaveform& main = m_plot->GetTrace(plotMain);
    // The order matters to the setup: the kind first, then the arrays that belong to it, then the
    // samples, and the trace is marked valid and its display data requested only once they are
    // filled.
    main.SetKind(CWaveform::kindDifferential);
    double *a = nullptr, *b = nullptr, *even = nullptr;
    main.GetDiffArrays(a, b, even);
    // Each array gets a different value, so the label text alone tells which one was read.
    a[62] = 11.0;
    b[62] = 22.0;
    even[62] = 33.0;
    main.m_bValid = TRUE;
    main.GetDisplayData();
    CWaveform& raw = m_plot->GetTrace(plotRaw);
    raw.SetKind(0);
    raw.GetArray()[62] = 44.0;
    raw.m_bValid = TRUE;
    raw.GetDisplayData();
    m_plot->ShowCursors(TRUE, FALSE);
    const std::pair<int, const char*> cases[] = {
        {attachOddA, "11.00 Ohms"}, {attachOddB, "22.00 Ohms"}, {attachEven, "33.00 Ohms"}, {attachRaw, "44.00 Ohms"}};
    for (const auto& [attach, text] : cases)
    {
        m_plot->SetCursorAttach(attach);
        m_plot->UpdateCursorTexts(CWaveformWnd::kV1);
        EXPECT_EQ(Label(CWaveformWnd::kIdV1Value), text) << attach;
    }
    // The cursor colour is the attached trace's.
    m_plot->SetCursorAttach(attachOddB);
    EXPECT_EQ(m_plot->GetCursorColour(), m_plot->GetColour(colourOddB));
    // 42 matches none of the attachments tested here, and the colour falls back to that of the
    // main trace.
    m_plot->SetCursorAttach(42);
    EXPECT_EQ(m_plot->GetCursorColour(), m_plot->GetColour(colourMain));
}

TEST_F(PlotCursors, HorizontalLabelsAndTheStrip)
{
    m_plot->ShowCursors(TRUE, TRUE);
    // Horizontal positions count from the top: with 100 Ohms at the top and 0 at the bottom, 300
    // reads 100 - 30 = 70 and 800 reads 20.
    EXPECT_EQ(Label(CWaveformWnd::kIdH1Label), "70.00 Ohms");
    EXPECT_EQ(Label(CWaveformWnd::kIdH2Label), "20.00 Ohms");
    const CTimeReadoutWnd* strip = m_plot->GetTimeReadout();
    // The full width is 2000 ps, so V1 at 250 gives 500 ps, and the gap of 500 between V1 and V2
    // gives 1000 ps.
    EXPECT_EQ(strip->GetLeft(), "Prop. Time = 500 ps");
    EXPECT_EQ(strip->GetCentre(), "Delta Time = 1000 ps");
    EXPECT_EQ(strip->GetRight(), "");
    m_plot->SetTimeScale(2.0, "ns", "%2.2f", TRUE);
    m_plot->UpdateCursorTexts(CWaveformWnd::kSelectAll);
    EXPECT_EQ(strip->GetLeft(), "Prop. Time = 0.50 ns");
    // The distance appears because the last argument of SetTimeScale is now TRUE. It spans the gap
    // between the cursors: half of the 10 in axis is 5.00 in.
    EXPECT_EQ(strip->GetRight(), "Distance = 5.00 in");
    // A format the number cannot be printed with safely falls back to two decimals.
    m_plot->SetTimeScale(2.0, "ns", "%s%n", FALSE);
    m_plot->UpdateCursorTexts(CWaveformWnd::kSelectAll);
    EXPECT_EQ(strip->GetCentre(), "Delta Time = 1.00 ns");
}

TEST_F(PlotCursors, NoTestShownLeavesEveryReadoutEmpty)
{
    m_plot->SetTestShown(FALSE);
    m_plot->ShowCursors(TRUE, TRUE);
    // 110 and 111 are V1's labels, 112 and 113 V2's, 435 and 436 those of H1 and H2.
    for (int id : {110, 111, 112, 113, 435, 436})
        EXPECT_EQ(Label(id), "") << id;
    EXPECT_EQ(m_plot->GetTimeReadout()->GetLeft(), "");
    EXPECT_EQ(m_plot->GetTimeReadout()->GetCentre(), "");
}

TEST_F(PlotCursors, CursorValuesAndPositions)
{
    m_plot->ShowCursors(TRUE, FALSE);
    EXPECT_DOUBLE_EQ(m_plot->GetCursorValue(CWaveformWnd::kV1), 2.5);
    m_plot->SetCursorValue(7.0, CWaveformWnd::kV2);
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kV2), 700);
    m_plot->SetCursorValue(10.5, CWaveformWnd::kV2); // beyond the full scale: stays
    m_plot->SetCursorValue(-1.0, CWaveformWnd::kV2);
    // NaN needs its own case because it compares false with both ends of the range. One check
    // after the three calls is enough, as a value accepted by any of them and not undone would
    // leave 700.
    m_plot->SetCursorValue(kNaN, CWaveformWnd::kV2);
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kV2), 700);
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kH1), 300);
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kH2), 800);
    EXPECT_EQ(m_plot->GetCursorPosition(7), -1);
    EXPECT_EQ(m_plot->GetStatusColour(4), RGB(255, 255, 255));
    EXPECT_EQ(m_plot->GetStatusColour(0), m_plot->GetColour(colourAxis));
}

TEST_F(PlotCursors, LabelTakesTheSizeOfItsTextWhenSet)
{
    CCursorTextWnd* label = m_plot->GetCursorLabel(CWaveformWnd::kIdV1Position);
    label->move(30, 40);
    label->SetText("123.45 in and more");
    // Measured with the label's own font and device, so that the expected size follows the
    // platform's font instead of fixed numbers.
    const QFontMetrics fm(label->font(), label);
    EXPECT_EQ(label->size(), QSize(fm.horizontalAdvance("123.45 in and more"), fm.height()));
    EXPECT_EQ(label->pos(), QPoint(30, 40));
    label->SetText("");
    // Empty text has an advance of 0, yet the label keeps a width of 1.
    EXPECT_EQ(label->width(), 1);
}

TEST_F(PlotCursors, PlacementFollowsThePlotAndAvoidsTheBlocks)
{
    m_plot->resize(800, 500);
    m_plot->ShowCursors(TRUE, TRUE);
    Render(800, 500);
    const QRect p = Area();
    auto geometry = [&](int id) { return m_plot->GetCursorLabel(id)->geometry(); };
    // V1 at 250: the line and its labels to the right, the value 6 pixels under the position.
    const int x1 = p.left() + (p.right() - p.left()) * 250 / 1000 - 1;
    // The product is formed before the division, as 250 / 1000 alone would be 0 in integers. With
    // an area from 51 to 749 the line stands at 51 + 698 * 250 / 1000 - 1 = 224.
    EXPECT_EQ(m_plot->GetCursorLine(CWaveformWnd::kV1)->geometry(), QRect(x1, p.top(), 1, p.bottom() - p.top()));
    EXPECT_EQ(geometry(110).topLeft(), QPoint(x1 + 6, p.top() + 6));
    EXPECT_EQ(geometry(111).topLeft(), QPoint(x1 + 6, p.top() + 6 + geometry(110).height() + 6));
    // V2 near the bottom.
    const int x2 = p.left() + (p.right() - p.left()) * 750 / 1000 - 1;
    const int h = geometry(112).height();
    // V2's labels are stacked upward from the bottom edge and share the height h. The value ends 3
    // pixels above the edge, and the position label sits 3 pixels above the value.
    EXPECT_EQ(geometry(112).topLeft(), QPoint(x2 + 6, p.bottom() - 6 - 2 * h));
    EXPECT_EQ(geometry(113).topLeft(), QPoint(x2 + 6, p.bottom() - 3 - h));
    // H1 and H2 rows; H2 right-aligned 6 pixels in from the right.
    const int y1 = p.top() + (p.bottom() - p.top()) * 300 / 1000;
    EXPECT_EQ(geometry(435).topLeft(), QPoint(p.left() + 6, y1 + 6));
    const int y2 = p.top() + (p.bottom() - p.top()) * 800 / 1000;
    EXPECT_EQ(geometry(436).topLeft(), QPoint(p.right() - 6 - geometry(436).width(), y2 + 6));
    // The strip fills the band above the plot.
    EXPECT_EQ(m_plot->GetTimeReadout()->geometry(), QRect(p.left() - 1, 0, p.right() - p.left(), p.top() - 3));

    // At the right edge V1's labels flip to the left of the line.
    m_plot->SetCursorValue(10.0, CWaveformWnd::kV1);
    const int xr = p.left() + (p.right() - p.left()) - 1;
    const int uWidth = std::max(geometry(110).width(), geometry(111).width() + 6);
    // Both labels share one left edge, set by the wider need, with 6 added to the value's width.
    // For widths 40 and 50 that need is 56, and the edge lies at xr + 6 - 68 = xr - 62.
    EXPECT_EQ(geometry(110).left(), xr + 6 - (uWidth + 12));
    EXPECT_EQ(geometry(111).left(), xr + 6 - (uWidth + 12));

    // Over the readout table V1's labels move down by its height, and H1 right by its width.
    m_plot->SetReadoutVisible(TRUE);
    m_plot->AddReadout("Avg", "50.00", RGB(0, 255, 0));
    m_plot->SetCursorValue(0.0, CWaveformWnd::kV1);
    m_plot->SetCursorValue(0.0, CWaveformWnd::kV2);
    // Painted again before the block sizes are read, so that they include the row just added and
    // the labels are placed against them.
    Render(800, 500);
    const QSize table = m_plot->GetReadoutBlock();
    // With a height of 0 the check below would hold even if the labels had not moved.
    ASSERT_GT(table.height(), 0);
    EXPECT_EQ(geometry(110).topLeft(), QPoint(p.left() - 1 + 6, p.top() + 6 + table.height()));
    // V2 at the left edge sits over the legend ("Impedance"): up by its height.
    const QSize legend = m_plot->GetLegendBlock();
    ASSERT_GT(legend.height(), 0);
    EXPECT_EQ(geometry(112).top(), p.bottom() - 6 - 2 * h - legend.height());
}

TEST_F(PlotCursors, DragMovesTheCursorWithinThePlot)
{
    m_plot->ShowCursors(TRUE, FALSE);
    ShowAndPaint(800, 500);
    const QRect p = Area();
    const int x1 = m_plot->GetCursorLine(CWaveformWnd::kV1)->x();
    const int my = (p.top() + p.bottom()) / 2;
    // Outside the 10-pixel band nothing is taken.
    QTest::mousePress(m_plot.get(), Qt::LeftButton, {}, QPoint(x1 + 11, my));
    // 0 means that no drag is under way; otherwise this is the id of the line being dragged. The
    // presses at 11 and 10 pixels pin down the edge of the band.
    EXPECT_EQ(m_plot->GetDragCursor(), 0);
    QTest::mouseRelease(m_plot.get(), Qt::LeftButton, {}, QPoint(x1 + 11, my));
    // Within it V1 is dragged; past the right edge it stops at 1000.
    QTest::mousePress(m_plot.get(), Qt::LeftButton, {}, QPoint(x1 + 10, my));
    EXPECT_EQ(m_plot->GetDragCursor(), CWaveformWnd::kIdV1Line);
    QTest::mouseMove(m_plot.get(), QPoint(p.right() + 40, my));
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kV1), 1000);
    const int x = p.left() + (p.right() - p.left()) / 3;
    QTest::mouseMove(m_plot.get(), QPoint(x, my));
    // Uses float and then truncates; other arithmetic could land one position off. With an area
    // from 51 to 749, x is 283 and 232 / 698 * 1000 = 332.4 becomes 332.
    const int expected = static_cast<int>(static_cast<float>(x - p.left()) / static_cast<float>(p.right() - p.left()) * 1000.0f);
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kV1), expected);
    const QRect line = m_plot->GetCursorLine(CWaveformWnd::kV1)->geometry();
    QTest::mouseMove(m_plot.get(), QPoint(x, my + 30)); // the same column: nothing changes
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kV1), expected);
    EXPECT_EQ(m_plot->GetCursorLine(CWaveformWnd::kV1)->geometry(), line);
    QTest::mouseMove(m_plot.get(), QPoint(p.left() - 40, my));
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kV1), 0);
    QTest::mouseRelease(m_plot.get(), Qt::LeftButton, {}, QPoint(p.left() - 40, my));
    EXPECT_EQ(m_plot->GetDragCursor(), 0);
    // The value label followed the drag at the next paint.
    QCoreApplication::processEvents();
    m_plot->repaint();
    EXPECT_EQ(Label(CWaveformWnd::kIdV1Position), "0.00 in");
}

TEST_F(PlotCursors, WithOnlyTheHorizontalPairShownOnlyItIsHit)
{
    m_plot->ShowCursors(FALSE, TRUE);
    ShowAndPaint(800, 500);
    const QRect p = Area();
    const int y1 = m_plot->GetCursorLine(CWaveformWnd::kH1)->y();
    // V1's line is hidden here, so its column is worked out by the placement formula instead of
    // being read from the line.
    const int v1x = p.left() + (p.right() - p.left()) * 250 / 1000 - 1;
    EXPECT_EQ(m_plot->HitTest(QPoint(v1x, (p.top() + p.bottom()) / 2)), 0);
    QTest::mousePress(m_plot.get(), Qt::LeftButton, {}, QPoint(p.left() + 100, y1 - 10));
    EXPECT_EQ(m_plot->GetDragCursor(), CWaveformWnd::kIdH1Line);
    QTest::mouseMove(m_plot.get(), QPoint(p.left() + 100, p.bottom() + 50));
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kH1), 1000);
    QTest::mouseRelease(m_plot.get(), Qt::LeftButton, {}, QPoint(p.left() + 100, p.bottom() + 50));

    // The 60-pixel rule: with both pairs shown and H1 dragged onto V1's labels, the label
    // keeps 60 pixels right of them.
    m_plot->ShowCursors(TRUE, TRUE);
    // Puts V1's labels at the left edge, where H1's label normally sits, so that the two can
    // collide.
    m_plot->SetCursorValue(0.0, CWaveformWnd::kV1);
    m_plot->repaint();
    const QRect q = Area();
    const QRect a = m_plot->GetCursorLabel(110)->geometry();
    const QRect b = m_plot->GetCursorLabel(111)->geometry();
    const int right = std::max(a.x() + a.width(), b.x() + b.width());
    const int yLine = m_plot->GetCursorLine(CWaveformWnd::kH1)->y();
    // Pressed 300 pixels from the left edge, clear of V1's line at position 0, so the press takes
    // H1.
    QTest::mousePress(m_plot.get(), Qt::LeftButton, {}, QPoint(q.left() + 300, yLine));
    ASSERT_EQ(m_plot->GetDragCursor(), CWaveformWnd::kIdH1Line);
    QTest::mouseMove(m_plot.get(), QPoint(q.left() + 300, a.y()));
    QTest::mouseRelease(m_plot.get(), Qt::LeftButton, {}, QPoint(q.left() + 300, a.y()));
    const QRect h1 = m_plot->GetCursorLabel(435)->geometry();
    // Measured from whichever V1 label reaches further right: if that one ends at 120, H1's label
    // starts at 180.
    EXPECT_EQ(h1.x(), right + 60);
}

// Counts the paints a widget gets.
class CPaintCounter : public QObject
{
public:
    int m_nPaints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_nPaints += event->type() == QEvent::Paint ? 1 : 0;
        // False passes the event on, so the widget still paints while it is being counted.
        return false;
    }
};

TEST_F(PlotCursors, PlacementFromThePaintSettles)
{
    m_plot->ShowCursors(TRUE, TRUE);
    m_plot->SetReadoutVisible(TRUE);
    m_plot->AddReadout("Avg", "50.00", RGB(0, 255, 0));
    ShowAndPaint(800, 500);
    // Lets the paints caused by showing the window run out before counting starts; otherwise they
    // would be taken for repeated ones.
    QTest::qWait(50);
    CPaintCounter counter;
    m_plot->installEventFilter(&counter);
    QTest::qWait(200); // an idle window: the labels it placed do not make it paint again
    m_plot->removeEventFilter(&counter);
    EXPECT_EQ(counter.m_nPaints, 0);
}

TEST_F(PlotCursors, DragOnAPlotWithoutAreaMovesNothing)
{
    m_plot->ShowCursors(TRUE, TRUE);
    // At this size no plot area remains to convert a mouse point into a position, so the drag must
    // leave both cursors at their starting values.
    ShowAndPaint(60, 40);
    const QPoint line = m_plot->GetCursorLine(CWaveformWnd::kV1)->geometry().center();
    QTest::mousePress(m_plot.get(), Qt::LeftButton, {}, line);
    QTest::mouseMove(m_plot.get(), line + QPoint(30, 30));
    QTest::mouseRelease(m_plot.get(), Qt::LeftButton, {}, line + QPoint(30, 30));
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kV1), 250);
    EXPECT_EQ(m_plot->GetCursorPosition(CWaveformWnd::kH1), 300);
}

TEST_F(PlotCursors, SpinControlTellsTheDirectionAcrossTheWrap)
{
    std::vector<int> directions;
    // The handler collects into a local vector by reference, so directions has to outlive every
    // notification; processEvents delivers them within the test.
    m_plot->SetSpinHandler([&](int d) { directions.push_back(d); });
    m_plot->ShowSpinControl(TRUE);
    ShowAndPaint(800, 500);
    CPlotSpinButton* spin = m_plot->GetSpinControl();
    ASSERT_TRUE(spin->isVisible());
    EXPECT_EQ(spin->geometry().topLeft(), QPoint(2, 500 / 2 - 15));
    const QPoint up(spin->width() / 2, 1);
    const QPoint down(spin->width() / 2, spin->height() - 2);
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);   // 0 -> 100: wrapped upward
    EXPECT_TRUE(directions.empty());                    // told queued, after the click
    QCoreApplication::processEvents();
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);   // 100 -> 99
    QTest::mouseClick(spin, Qt::LeftButton, {}, down); // 99 -> 100
    QTest::mouseClick(spin, Qt::LeftButton, {}, down); // 100 -> 0: wrapped downward
    QTest::mouseClick(spin, Qt::LeftButton, {}, down); // 0 -> 1
    QCoreApplication::processEvents();
    // 0 stands for up and 1 for down, in click order. The first click raises the position from 0
    // to 100 yet reports up, and the fourth lowers it from 100 to 0 yet reports down, so the
    // direction cannot be taken from comparing positions alone.
    EXPECT_EQ(directions, (std::vector<int>{0, 0, 1, 1, 1}));
    EXPECT_EQ(m_plot->m_nSpinPos, 1);
}

} // namespace
