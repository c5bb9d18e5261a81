// The plot's cursors: label texts, placement, hit test, drag and the offset spin control.
#include "app/plot/WaveformWnd.h"

#include "app/QtText.h"
#include "app/plot/CursorTextWnd.h"
#include "app/plot/CursorWnd.h"
#include "app/plot/PlotSpinButton.h"
#include "app/plot/TimeReadoutWnd.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>
#include <string>

namespace
{

// The number format the owner gave, when it is one floating-point conversion with optional
// flags, width and precision among plain text; anything else would make printf read
// arguments that are not there, so it falls back to "%2.2f".
std::string CheckedNumberFormat(const QString& format)
{
    const std::string fmt = format.toStdString();
    int conversions = 0;
    for (size_t i = 0; i < fmt.size(); ++i)
    {
        if (fmt[i] != '%')
            continue;
        // A doubled percent sign prints one literal percent and takes no argument, so it is
        // stepped over and not counted; "%2.1f%%" has one conversion.
        if (i + 1 < fmt.size() && fmt[i + 1] == '%')
        {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < fmt.size() && std::string("-+ #0").find(fmt[j]) != std::string::npos)
            ++j;
        // No more than three digits are taken for the width, and the same for the precision. In
        // "%1234f" the 4 then stands where the conversion letter must be, so the format is
        // refused. A '*', a length modifier such as 'l' and a lone percent sign at the end are
        // refused at the same test.
        size_t digits = 0;
        while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])) && digits < 3)
            ++j, ++digits;
        if (j < fmt.size() && fmt[j] == '.')
        {
            ++j;
            digits = 0;
            while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])) && digits < 3)
                ++j, ++digits;
        }
        if (j >= fmt.size() || std::string("fFeEgG").find(fmt[j]) == std::string::npos)
            return "%2.2f";
        ++conversions;
        i = j;
    }
    // Exactly one conversion must remain, because FormatNumber passes exactly one double. Plain
    // text without a conversion, two conversions, or 64 characters and more give the fallback.
    return conversions == 1 && fmt.size() < 64 ? fmt : "%2.2f";
}

QString FormatNumber(const QString& format, double value)
{
    const std::string fmt = CheckedNumberFormat(format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format is not a literal, so the compiler cannot check it; CheckedNumberFormat has made
    // sure that it reads one double, which is why the warning can be silenced here.
    return QString::fromStdString(zant::Format(fmt.c_str(), value));
#pragma GCC diagnostic pop
}

// A number and its unit, as the labels read: "2.50 in".
QString WithUnit(const QString& format, double value, const QString& unit)
{
    return FormatNumber(format, value) + QLatin1Char(' ') + unit;
}

QString Text(UINT id)
{
    return ToQt(LoadStr(id));
}

bool IsVertical(int cursor)
{
    return cursor == CWaveformWnd::kV1 || cursor == CWaveformWnd::kV2;
}

// A selector is either a group (0 to 2) or one cursor number (3 to 6). The two ranges must stay
// disjoint, since both are compared against the same value.
bool Selects(int selector, int cursor)
{
    if (selector == CWaveformWnd::kSelectAll || selector == cursor)
        return true;
    if (selector == CWaveformWnd::kSelectVertical)
        return IsVertical(cursor);
    if (selector == CWaveformWnd::kSelectHorizontal)
        return !IsVertical(cursor);
    return false;
}

} // namespace

// CursorAt subtracts kV1 and indexes without a check, so the range is tested here; a number
// outside kV1 to kH2 gives null.
CCursorWnd* CWaveformWnd::GetCursorLine(int cursor) const
{
    return cursor >= kV1 && cursor <= kH2 ? CursorAt(cursor).m_pLine : nullptr;
}

// Searches by child window id, not by cursor number. The second label is tested for null because
// horizontal cursors have only one; an id that no label carries gives null.
CCursorTextWnd* CWaveformWnd::GetCursorLabel(int id) const
{
    for (const Cursor& c : m_Cursors)
    {
        if (c.m_pLabelA != nullptr && c.m_pLabelA->GetId() == id)
            return c.m_pLabelA;
        if (c.m_pLabelB != nullptr && c.m_pLabelB->GetId() == id)
            return c.m_pLabelB;
    }
    return nullptr;
}

// Stores both flags before placing, because PlaceCursors returns at once when both are off and
// PlaceHorizontal asks whether the vertical labels are shown. The texts are set before the
// placement, which reads the labels' current sizes. The time readout follows the vertical cursors
// alone.
void CWaveformWnd::ShowCursors(BOOL bVertical, BOOL bHorizontal)
{
    m_bShowVCursors = bVertical;
    m_bShowHCursors = bHorizontal;
    for (int cursor = kV1; cursor <= kH2; ++cursor)
    {
        const bool bShow = IsVertical(cursor) ? bVertical != FALSE : bHorizontal != FALSE;
        Cursor& c = CursorAt(cursor);
        c.m_pLine->setVisible(bShow);
        c.m_pLabelA->setVisible(bShow);
        if (c.m_pLabelB != nullptr)
            c.m_pLabelB->setVisible(bShow);
    }
    m_pTimeReadout->setVisible(bVertical != FALSE);
    UpdateCursorTexts(kSelectAll);
    PlaceCursors(kSelectAll);
}

// Stores n unchecked. An unknown number takes the main trace's colour here, while AttachedArray
// returns null for it and the value labels read "not available". The colour is copied, so a later
// change of a trace colour reaches the cursors only when this runs again.
void CWaveformWnd::SetCursorAttach(int n)
{
    m_nVCursorAttach = n;
    switch (n)
    {
    case attachReference: m_crCursor = m_crReference; break;
    case attachOddA: m_crCursor = m_crOddA; break;
    case attachOddB: m_crCursor = m_crOddB; break;
    case attachEven: m_crCursor = m_crEven; break;
    case attachRegression: m_crCursor = m_crRegression; break;
    case attachRaw: m_crCursor = m_crRaw; break;
    default: m_crCursor = m_crMain; break;
    }
}

// Returns per mille of the plot's width or height, or -1 for a number that is no cursor.
int CWaveformWnd::GetCursorPosition(int cursor) const
{
    return cursor >= kV1 && cursor <= kH2 ? CursorAt(cursor).m_nPosition : -1;
}

// Position 250 on a full scale of 10 gives 250 * 10 / 1000 = 2.5. Horizontal cursors and unknown
// numbers give 0.0, which cannot be told from a vertical cursor at the left edge.
double CWaveformWnd::GetCursorValue(int cursor) const
{
    if (!IsVertical(cursor))
        return 0.0;
    return CursorAt(cursor).m_nPosition * m_dFullScale / 1000.0;
}

void CWaveformWnd::SetCursorValue(double value, int cursor)
{
    // Only axes that place values can move a cursor by value.
    const double range = m_dVertMax - m_dVertMin;
    // The full scale is a divisor below, so zero, negative and non-finite scales are refused. The
    // vertical range must be usable too, although it takes no part in the calculation.
    const bool bPlaces = std::isfinite(m_dFullScale) && m_dFullScale > 0.0 && std::isfinite(range) && range > 0.0;
    // Truncates to whole per mille: 1 on a full scale of 3 becomes 333, which reads back as 0.999.
    // A value outside the axis, or NaN, fails the comparisons and leaves the position as it was.
    if (IsVertical(cursor) && bPlaces && value >= 0.0 && value <= m_dFullScale)
        CursorAt(cursor).m_nPosition = std::clamp(zant::TruncToInt(1000.0 / m_dFullScale * value), 0, 1000);
    // Runs even when the value was refused. It moves the windows only; the label texts are written
    // by UpdateCursorTexts.
    PlaceCursors(cursor);
}

void CWaveformWnd::ShowSpinControl(BOOL bShow)
{
    m_pSpin->setVisible(bShow != FALSE);
}

// Picks the samples by attachment and returns a pointer into the waveform's own storage, or null
// when the trace is invalid or lacks that component. The odd components need a differential main
// trace; the even one is also accepted from a combined-even trace.
const double* CWaveformWnd::AttachedArray() const
{
    const CWaveform& main = m_wfMain;
    // The prepared display array wins over wave A; with neither, the trace counts as absent.
    auto display = [](const CWaveform& wf) -> const double*
    { return wf.m_pDisplay ? wf.m_pDisplay->data() : (wf.m_pWaveA ? wf.m_pWaveA->data() : nullptr); };
    switch (m_nVCursorAttach)
    {
    case attachMain: return main.m_bValid ? display(main) : nullptr;
    case attachReference: return m_wfReference.m_bValid ? display(m_wfReference) : nullptr;
    case attachOddA:
        return main.m_bValid && main.m_nKind == CWaveform::kindDifferential && main.m_pWaveA ? main.m_pWaveA->data()
                                                                                              : nullptr;
    case attachOddB:
        return main.m_bValid && main.m_nKind == CWaveform::kindDifferential && main.m_pWaveB ? main.m_pWaveB->data()
                                                                                              : nullptr;
    case attachEven:
        return main.m_bValid &&
                       (main.m_nKind == CWaveform::kindDifferential || main.m_nKind == CWaveform::kindCombinedEven) &&
                       main.m_pWaveEven
                   ? main.m_pWaveEven->data()
                   : nullptr;
    case attachRegression: return m_wfRegression.m_bValid ? display(m_wfRegression) : nullptr;
    case attachRaw: return m_wfRaw.m_bValid ? display(m_wfRaw) : nullptr;
    default: return nullptr;
    }
}

// Rewrites the labels of the selected cursors. With no test shown the texts become empty, so
// nothing of an earlier test stays on screen.
void CWaveformWnd::UpdateCursorTexts(int selector)
{
    const bool bShown = m_bTestShown != FALSE;
    const double* attached = bShown ? AttachedArray() : nullptr;
    for (int cursor = kV1; cursor <= kV2; ++cursor)
    {
        if (!Selects(selector, cursor))
            continue;
        Cursor& c = CursorAt(cursor);
        QString position;
        QString value;
        if (bShown)
        {
            position = WithUnit(m_strHorzFormat, c.m_nPosition * m_dFullScale / 1000.0, m_strHorzUnit);
            // Four per mille make one sample: positions 500 to 503 all read sample 125. The clamp
            // keeps the index inside the array at the right edge.
            const int index = std::clamp(zant::TruncToInt(c.m_nPosition * 0.25), 0, CWaveform::kPoints - 1);
            if (attached == nullptr)
                value = Text(IDS_PLOT_NOT_AVAILABLE);
            else
            {
                const double v = attached[index];
                // The finite test comes first because NaN would pass both limit comparisons and be
                // printed. Infinity therefore gives an empty text and not "open circuit". With the
                // default label limits of 0 and 400, 399.5 is printed and 400 reads as open
                // circuit.
                if (!std::isfinite(v) || v == CWaveform::kNoData || v < m_nLabelMin)
                    value.clear();
                else if (v >= m_nLabelMax)
                    value = Text(IDS_PLOT_OPEN_CIRCUIT);
                else
                    value = WithUnit(QStringLiteral("%2.2f"), v, m_strVertUnit);
            }
        }
        c.m_pLabelA->SetText(position);
        c.m_pLabelB->SetText(value);
    }
    for (int cursor = kH1; cursor <= kH2; ++cursor)
    {
        if (!Selects(selector, cursor))
            continue;
        Cursor& c = CursorAt(cursor);
        QString label;
        // The position counts downward from the top, so it is subtracted from the maximum: on an
        // axis from 0 to 100, position 250 reads 75.
        if (bShown)
            label = WithUnit(QStringLiteral("%1.2f"), m_dVertMax - (m_dVertMax - m_dVertMin) / 1000.0 * c.m_nPosition,
                             m_strVertUnit);
        c.m_pLabelA->SetText(label);
    }
    QString left;
    QString centre;
    QString right;
    if (bShown)
    {
        // The readout depends on both vertical cursors, so it is rewritten for every selector. The
        // difference is taken without sign, so the cursors may cross. With V1 at 200, V2 at 700
        // and a time scale of 10, the centre shows 5 and the left text half of it, 2.5.
        const int d = std::abs(CursorAt(kV1).m_nPosition - CursorAt(kV2).m_nPosition);
        const double t = m_dTimeFullScale / 1000.0 * d;
        left = Text(IDS_PLOT_PROP_TIME) + QLatin1Char(' ') + WithUnit(m_strTimeFormat, t * 0.5, m_strTimeUnit);
        centre = Text(IDS_PLOT_DELTA_TIME) + QLatin1Char(' ') + WithUnit(m_strTimeFormat, t, m_strTimeUnit);
        if (m_bDistanceReadout)
            right = Text(IDS_PLOT_DISTANCE) + QLatin1Char(' ') +
                    WithUnit(m_strHorzFormat, m_dFullScale / 1000.0 * d, m_strHorzUnit);
    }
    m_pTimeReadout->SetTexts(left, centre, right);
}

// Built from two corner points so that right() and bottom() return the drawn edges. Callers
// subtract the edges themselves, as QRect::width() would be one larger. Before the first drawing
// the stored rectangle is Qt's null one, and right minus left is negative; callers must allow for
// that.
QRect CWaveformWnd::CursorArea() const
{
    // left, top, right, bottom as the drawing had them, narrowed by 1 on the left and right.
    return QRect(QPoint(m_rcPlotDevice.left() + 1, m_rcPlotDevice.top()),
                 QPoint(m_rcPlotDevice.right() - 1, m_rcPlotDevice.bottom()));
}

namespace
{

// Rectangles with exclusive right and bottom edges, as the placement rules count them.
struct Box
{
    int l = 0, t = 0, r = 0, b = 0;
    static Box Of(const QWidget* w) { return Box{w->x(), w->y(), w->x() + w->width(), w->y() + w->height()}; }
    Box United(const Box& o) const { return Box{std::min(l, o.l), std::min(t, o.t), std::max(r, o.r), std::max(b, o.b)}; }
    // The comparisons are strict, so boxes that merely touch do not overlap.
    bool Overlaps(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
    int Width() const { return r - l; }
};

// Moves a window, raised above its siblings, only when its place changes, so that a placement
// from inside a paint settles instead of uncovering the plot again.
void MoveTo(QWidget* w, int x, int y)
{
    if (w->pos() == QPoint(x, y))
        return;
    w->move(x, y);
    w->raise();
}

// Has the same guard as MoveTo, but leaves the stacking order alone.
void SetGeometry(QWidget* w, const QRect& r)
{
    if (w->geometry() != r)
        w->setGeometry(r);
}

} // namespace

// Goes through the cursors in number order, which places the vertical ones first; PlaceHorizontal
// needs their final label boxes to keep clear of them. A call for a single cursor does not move
// the labels of the others.
void CWaveformWnd::PlaceCursors(int selector)
{
    if (!m_bShowVCursors && !m_bShowHCursors)
        return;
    for (int cursor = kV1; cursor <= kH2; ++cursor)
    {
        if (!Selects(selector, cursor))
            continue;
        if (IsVertical(cursor))
            PlaceVertical(cursor);
        else
            PlaceHorizontal(cursor);
    }
    if (selector == kSelectAll || selector == kSelectVertical || selector == kV1 || selector == kV2)
    {
        const QRect p = CursorArea();
        // Fills the strip above the plot, ending 3 pixels short of it. The sizes are held at zero
        // when the plot is empty or starts too near the top.
        SetGeometry(m_pTimeReadout,
                    QRect(p.left() - 1, 0, std::max(0, p.right() - p.left()), std::max(0, p.top() - 3)));
    }
}

void CWaveformWnd::PlaceVertical(int cursor)
{
    const QRect p = CursorArea();
    const int pl = p.left();
    const int pt = p.top();
    const int pr = p.right();
    const int pb = p.bottom();
    Cursor& c = CursorAt(cursor);
    // Multiplies before dividing to keep the integer precision: with edges 101 and 601, position
    // 250 gives 101 + 125000 / 1000 - 1 = 225.
    const int x = pl + (pr - pl) * c.m_nPosition / 1000 - 1;
    SetGeometry(c.m_pLine, QRect(x, pt, 1, std::max(0, pb - pt)));

    QWidget* a = c.m_pLabelA;
    QWidget* b = c.m_pLabelB;
    int ax = x + 6;
    int ay = 0;
    int by = 0;
    if (cursor == kV1)
    {
        ay = pt + 6;
        by = ay + a->height() + 6;
    }
    else
    {
        // The second cursor's labels are stacked up from the bottom. With labels 20 high, the
        // position label starts 46 above the bottom edge and the value label 23 above it, which
        // leaves 3 pixels between and below them.
        const int h = a->height();
        ay = pb - 6 - 2 * h;
        by = pb - 3 - h;
    }
    const Box boxA{ax, ay, ax + a->width(), ay + a->height()};
    const Box boxB{ax, by, ax + b->width() + 6, by + b->height()};
    const Box u = boxA.United(boxB);
    int dx = 0;
    int dy = 0;
    if (u.r > pr)
        dx = -(u.Width() + 12); // to the left of the line
    // The first cursor's labels move down past the blocks in the top corners, the second's up past
    // those in the bottom corners. The left block is tested first and only one shift is applied.
    if (cursor == kV1)
    {
        if (u.l < pl + m_szReadout.width())
            dy = m_szReadout.height();
        else if (u.r > pr - m_szTopRight.width())
            dy = m_szTopRight.height();
    }
    else
    {
        if (u.l < pl + m_szLegend.width())
            dy = -m_szLegend.height();
        else if (u.r > pr - m_szBottomRight.width())
            dy = -m_szBottomRight.height();
    }
    MoveTo(a, ax + dx, ay + dy);
    MoveTo(b, ax + dx, by + dy);
}

void CWaveformWnd::PlaceHorizontal(int cursor)
{
    const QRect p = CursorArea();
    const int pl = p.left();
    const int pt = p.top();
    const int pr = p.right();
    const int pb = p.bottom();
    Cursor& c = CursorAt(cursor);
    // Position 0 is the top edge and 1000 the bottom, the direction that mouseMoveEvent and the
    // label text also use.
    const int y = pt + (pb - pt) * c.m_nPosition / 1000;
    SetGeometry(c.m_pLine, QRect(pl, y, std::max(0, pr - pl), 1));

    QWidget* label = c.m_pLabelA;
    const int w = label->width();
    const int h = label->height();
    int lx = cursor == kH1 ? pl + 6 : pr - 6 - w;
    int ly = y + 6;
    if (ly + h > pb)
        ly = y - h; // above the line
    // The label must stay at the height of its line, so it avoids the corner blocks sideways: the
    // first cursor's to the right, the second's to the left.
    if (cursor == kH1)
    {
        if (ly < pt + m_szReadout.height())
            lx += m_szReadout.width();
        else if (ly + h > pb - m_szLegend.height())
            lx += m_szLegend.width();
    }
    else
    {
        if (ly < pt + m_szTopRight.height())
            lx -= m_szTopRight.width();
        else if (ly + h > pb - m_szBottomRight.height())
            lx -= m_szBottomRight.width();
    }
    // Keep clear of the shown labels of the vertical cursor on the same side.
    if (m_bShowVCursors)
    {
        const Cursor& v = CursorAt(cursor == kH1 ? kV1 : kV2);
        const Box u = Box::Of(v.m_pLabelA).United(Box::Of(v.m_pLabelB));
        const Box mine{lx, ly, lx + w, ly + h};
        // Replaces any earlier sideways shift with a place 60 pixels beyond the vertical cursor's
        // labels.
        if (mine.Overlaps(u))
            lx = cursor == kH1 ? u.r + 60 : u.l - 60 - w;
    }
    MoveTo(label, lx, ly);
}

// Returns the line's window id, not its cursor number. Each line is one pixel thick and gets a
// margin of 10 on both sides, so a vertical line at x 200 is caught from 190 to 210. Where lines
// cross, the vertical one wins, and the first cursor wins over the second.
int CWaveformWnd::HitTest(const QPoint& point) const
{
    if (m_bShowVCursors)
    {
        for (int cursor : {kV1, kV2})
        {
            const QRect r = CursorAt(cursor).m_pLine->geometry();
            if (QRect(r.x() - 10, r.y(), r.width() + 20, r.height()).contains(point))
                return CursorAt(cursor).m_pLine->GetId();
        }
    }
    if (m_bShowHCursors)
    {
        for (int cursor : {kH1, kH2})
        {
            const QRect r = CursorAt(cursor).m_pLine->geometry();
            if (QRect(r.x(), r.y() - 10, r.width(), r.height() + 20).contains(point))
                return CursorAt(cursor).m_pLine->GetId();
        }
    }
    return 0;
}

void CWaveformWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (!m_bShowVCursors && !m_bShowHCursors))
    {
        QWidget::mousePressEvent(event);
        return;
    }
    const int hit = HitTest(event->position().toPoint());
    if (hit != 0)
        m_nDragCursor = hit; // Qt's implicit grab holds the mouse until the release
    event->accept();
}

void CWaveformWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_nDragCursor == 0)
    {
        // The sizing arrows over a cursor.
        const int hit = (m_bShowVCursors || m_bShowHCursors) ? HitTest(point) : 0;
        if (hit == kIdV1Line || hit == kIdV2Line)
            setCursor(Qt::SizeHorCursor);
        else if (hit == kIdH1Line || hit == kIdH2Line)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QRect p = CursorArea();
    const int pl = p.left();
    const int pt = p.top();
    const int pr = p.right();
    const int pb = p.bottom();
    int cursor = 0;
    int position = 0;
    if (m_nDragCursor == kIdV1Line || m_nDragCursor == kIdV2Line)
    {
        if (pr - pl <= 0)
            return; // a plot without width moves nothing
        cursor = m_nDragCursor == kIdV1Line ? kV1 : kV2;
        // Clamping lets the pointer leave the plot during a drag; the cursor then rests at 0 or
        // 1000.
        const int x = std::clamp(point.x(), pl, pr);
        position = zant::TruncToInt(static_cast<float>(x - pl) / static_cast<float>(pr - pl) * 1000.0f);
    }
    else
    {
        if (pb - pt <= 0)
            return;
        cursor = m_nDragCursor == kIdH1Line ? kH1 : kH2;
        const int y = std::clamp(point.y(), pt, pb);
        position = zant::TruncToInt(static_cast<float>(y - pt) / static_cast<float>(pb - pt) * 1000.0f);
    }
    Cursor& c = CursorAt(cursor);
    // On a plot 500 pixels wide one pixel is two per mille, so moves along the line or beyond the
    // edge change nothing and cause no placement.
    if (position != c.m_nPosition)
    {
        c.m_nPosition = position;
        // The plot uncovered by the moved windows repaints, and with it every label text.
        PlaceCursors(cursor);
    }
    event->accept();
}

void CWaveformWnd::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The release of any button ends the drag, and the next move is treated as hovering again.
    m_nDragCursor = 0;
}

// Turns an absolute spin position into a direction. A rising position means 1, except across the
// wrap, where a plain comparison would give the opposite answer.
void CWaveformWnd::OnSpinPosition(int p)
{
    if (p == m_nSpinPos)
        return;
    int direction = 0;
    if (m_nSpinPos == CPlotSpinButton::kMax && p == CPlotSpinButton::kMin)
        direction = 1; // wrapped downward
    else if (m_nSpinPos == CPlotSpinButton::kMin && p == CPlotSpinButton::kMax)
        direction = 0; // wrapped upward
    else
        direction = p > m_nSpinPos ? 1 : 0;
    // Stored even without a handler, so that a handler set later gets its direction from the true
    // last position.
    m_nSpinPos = p;
    if (m_onSpin)
    {
        // Told after the click is done, as a posted message was.
        QPointer<CWaveformWnd> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, direction]
            {
                // The handler is looked up on delivery, so one replaced or cleared in the meantime
                // is not called. Qt also drops the queued call when the window, its context
                // object, is destroyed first.
                if (self && self->m_onSpin)
                    self->m_onSpin(direction);
            },
            Qt::QueuedConnection);
    }
}
