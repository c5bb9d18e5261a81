/*
 * Keeps the display model of the plot, owns its cursor, label, readout and spin child widgets, and
 * starts the painting. The model setters only store values and request no repaint, so a caller
 * fills the whole model and then calls update once. Colours live in members that pens and brushes
 * copy, which makes RebuildGdiObjects necessary after a colour change. Painting goes from
 * paintEvent through PaintClient, which erases and sets up logical coordinates, to Draw.
 */
#include "app/plot/WaveformWnd.h"

#include "app/plot/CursorTextWnd.h"
#include "app/plot/CursorWnd.h"
#include "app/plot/PlotSpinButton.h"
#include "app/plot/TimeReadoutWnd.h"
#include "foundation/Numbers.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

// Creates the children before the window is shown, because resizeEvent uses the spin button and
// places the cursors. Everything starts hidden and with an empty geometry until the owner sizes
// the window.
CWaveformWnd::CWaveformWnd(QWidget* pParent, int nID, const QFont* pFont)
    : QWidget(pParent), m_nId(nID), m_pFont(pFont)
{
    // Without a given font the widget's own font is used.
    m_fontPlot = pFont != nullptr ? *pFont : font();
    setFont(m_fontPlot);
    setAttribute(Qt::WA_OpaquePaintEvent); // the paint erases the whole client area itself
    setMouseTracking(true);                // the sizing arrows follow the mouse over the cursors

    // The badge font: the plot font at 16 points, heaviest weight.
    m_fontBadge = m_fontPlot;
    m_fontBadge.setPointSizeF(16.0);
    m_fontBadge.setWeight(QFont::Black);

    m_Cursors[0].m_nPosition = 250;
    m_Cursors[1].m_nPosition = 750;
    m_Cursors[2].m_nPosition = 300;
    m_Cursors[3].m_nPosition = 800;
    // The order of the ids fixes the index: 0 and 1 are the vertical cursors, 2 and 3 the
    // horizontal ones.
    const int lineIds[] = {kIdV1Line, kIdV2Line, kIdH1Line, kIdH2Line};
    for (size_t i = 0; i < m_Cursors.size(); ++i)
    {
        m_Cursors[i].m_pLine = new CCursorWnd(this, lineIds[i], &m_crCursor);
        m_Cursors[i].m_pLine->setGeometry(0, 0, 0, 0);
    }
    // The children get the addresses of the colour members, not their values, so a colour set
    // later needs no call to each child.
    m_pTimeReadout = new CTimeReadoutWnd(this, kIdTimeReadout, &m_crStripText, &m_crStripBack, m_fontPlot);
    const int labelIds[] = {kIdV1Position, kIdV1Value, kIdV2Position, kIdV2Value, kIdH1Label, kIdH2Label};
    CCursorTextWnd* labels[6];
    for (int i = 0; i < 6; ++i)
        labels[i] = new CCursorTextWnd(this, labelIds[i], &m_crCursor, &m_crBackground, m_fontPlot);
    m_Cursors[0].m_pLabelA = labels[0];
    m_Cursors[0].m_pLabelB = labels[1];
    m_Cursors[1].m_pLabelA = labels[2];
    m_Cursors[1].m_pLabelB = labels[3];
    // The horizontal cursors have a single label. Their m_pLabelB stays null and must be tested
    // before use, as in the loop below.
    m_Cursors[2].m_pLabelA = labels[4];
    m_Cursors[3].m_pLabelA = labels[5];
    m_pSpin = new CPlotSpinButton(this, kIdSpin, [this](int p) { OnSpinPosition(p); });
    // SetPos does not run the callback, so OnSpinPosition is not called during construction.
    m_pSpin->SetPos(m_nSpinPos);
    m_pSpin->hide();

    // The cursors start hidden with both pairs off.
    for (auto& c : m_Cursors)
    {
        c.m_pLine->hide();
        c.m_pLabelA->hide();
        if (c.m_pLabelB != nullptr)
            c.m_pLabelB->hide();
    }
    m_pTimeReadout->hide();

    SetCursorAttach(m_nVCursorAttach);
    RebuildGdiObjects();
    m_dCompStart = -1.0;
    setGeometry(0, 0, 0, 0);
    show();
}

// The children are Qt children and go with the window.
CWaveformWnd::~CWaveformWnd() = default;

void CWaveformWnd::ClearLabels()
{
    m_HorzLabels.clear();
    m_VertLabels.clear();
}

void CWaveformWnd::SetHorizontalAxis(double fullScale, const QString& unitText, const QString& numberFormat)
{
    m_dFullScale = fullScale;
    m_strHorzUnit = unitText;
    m_strHorzFormat = numberFormat;
}

void CWaveformWnd::SetTimeScale(double timeFullScale, const QString& timeUnit, const QString& timeFormat,
                                BOOL bDistance)
{
    m_dTimeFullScale = timeFullScale;
    m_strTimeUnit = timeUnit;
    m_strTimeFormat = timeFormat;
    m_bDistanceReadout = bDistance;
}

void CWaveformWnd::SetTestRegion(double from, double to)
{
    m_dRegionFrom = from;
    m_dRegionTo = to;
}

void CWaveformWnd::SetVerticalAxis(double min, double max, int labelMin, int labelMax, const QString& unitText)
{
    m_dVertMin = min;
    m_dVertMax = max;
    m_nLabelMin = labelMin;
    m_nLabelMax = labelMax;
    m_strVertUnit = unitText;
}

// Upper comes before lower here, while SetLPEBar takes lower first; all are doubles, so the
// compiler would not notice a swap.
void CWaveformWnd::SetLimitValues(double upper, double lower, BOOL bIntermediate, double upperIntermediate,
                                  double lowerIntermediate)
{
    m_dUpperLimit = upper;
    m_dLowerLimit = lower;
    m_bIntermediateBand = bIntermediate;
    m_dUpperIntermediate = upperIntermediate;
    m_dLowerIntermediate = lowerIntermediate;
}

void CWaveformWnd::SetEnvelope(double window, double band)
{
    m_dEnvelopeWindow = window;
    m_dEnvelopeBand = band;
}

void CWaveformWnd::SetLPEBar(int n, BOOL bShown, double x, double lower, double upper, double upperIntermediate,
                             double lowerIntermediate)
{
    // Only bars 0 and 1 exist; other indices are ignored.
    if (n < 0 || n > 1)
        return;
    PlotLPEBar& bar = m_LPE[static_cast<size_t>(n)];
    bar.m_bShown = bShown;
    bar.m_dX = x;
    bar.m_dLower = lower;
    bar.m_dUpper = upper;
    bar.m_dUpperIntermediate = upperIntermediate;
    bar.m_dLowerIntermediate = lowerIntermediate;
}

void CWaveformWnd::AddReadout(const QString& label, const QString& value, COLORREF colour)
{
    m_Readouts.push_back(StatStruct{label, value, colour});
}

namespace
{

// The colour members in the order of PlotColour.
template <class Wnd>
auto ColourMember(Wnd& w, PlotColour which) -> decltype(&w.m_crGraticule)
{
    // Being a template, the one switch serves both SetColour and the const GetColour; for a const
    // window the result is a pointer to const.
    switch (which)
    {
    case colourGraticule: return &w.m_crGraticule;
    case colourBackground: return &w.m_crBackground;
    case colourAxis: return &w.m_crAxis;
    case colourStripText: return &w.m_crStripText;
    case colourStripBack: return &w.m_crStripBack;
    case colourMain: return &w.m_crMain;
    case colourReference: return &w.m_crReference;
    case colourOverlay: return &w.m_crOverlay;
    case colourPass: return &w.m_crPass;
    case colourIntermediate: return &w.m_crIntermediate;
    case colourFail: return &w.m_crFail;
    case colourOddA: return &w.m_crOddA;
    case colourOddB: return &w.m_crOddB;
    case colourEven: return &w.m_crEven;
    case colourText: return &w.m_crText;
    case colourRegression: return &w.m_crRegression;
    case colourRaw: return &w.m_crRaw;
    // An unknown colour is ignored by SetColour and reads as black in GetColour.
    default: return nullptr;
    }
}

} // namespace

// Changes the member only. Pens and brushes keep the old colour until RebuildGdiObjects runs.
void CWaveformWnd::SetColour(PlotColour which, COLORREF colour)
{
    if (COLORREF* p = ColourMember(*this, which))
        *p = colour;
}

COLORREF CWaveformWnd::GetColour(PlotColour which) const
{
    const COLORREF* p = ColourMember(*this, which);
    return p != nullptr ? *p : RGB(0, 0, 0);
}

// Gives the readout rows the colour of their result status; values outside 0 to 3 give white.
COLORREF CWaveformWnd::GetStatusColour(int status) const
{
    switch (status)
    {
    case 0: return m_crAxis;
    case 1: return m_crPass;
    case 2: return m_crIntermediate;
    case 3: return m_crFail;
    default: return RGB(255, 255, 255);
    }
}

// Returns the plot's own record for filling in place; an unknown value gives the main trace.
CWaveform& CWaveformWnd::GetTrace(PlotTrace which)
{
    switch (which)
    {
    case plotReference: return m_wfReference;
    case plotRegression: return m_wfRegression;
    case plotRaw: return m_wfRaw;
    case plotMain:
    default: return m_wfMain;
    }
}

// Copies the colour members into the pen and brush tables, so it has to run after the last
// SetColour and before the next paint.
void CWaveformWnd::RebuildGdiObjects()
{
    m_Pens[penAxis] = m_crAxis;
    m_Pens[penMain] = m_crMain;
    m_Pens[penReference] = m_crReference;
    m_Pens[penOverlay] = m_crOverlay;
    m_Pens[penOddA] = m_crOddA;
    m_Pens[penOddB] = m_crOddB;
    m_Pens[penEven] = m_crEven;
    m_Pens[penRegression] = m_crRegression;
    m_Pens[penRaw] = m_crRaw;
    m_Pens[penPass] = m_crPass;
    m_Pens[penFail] = m_crFail;
    m_Pens[penIntermediate] = m_crIntermediate;
    m_Pens[penBlack] = RGB(0, 0, 0);
    m_Brushes[brushBackground] = m_crBackground;
    m_Brushes[brushPass] = m_crPass;
    m_Brushes[brushFail] = m_crFail;
    m_Brushes[brushIntermediate] = m_crIntermediate;
    SetCursorAttach(m_nVCursorAttach);
}

// Takes the size as a parameter and draws only through the given painter, so it does not depend on
// the widget's current size.
void CWaveformWnd::PaintClient(QPainter& painter, const QSize& size)
{
    CLoEnglishPainter dc(painter);
    // Must come before the ToLogical calls below, which work from this origin at the bottom left
    // corner.
    dc.SetViewportOrigin(QPoint(0, size.height()));
    // The erase: the client area in the background colour member.
    painter.fillRect(QRect(QPoint(0, 0), size), ToQColor(m_crBackground));
    LoRect area;
    area.left = dc.ToLogicalX(0);
    area.top = dc.ToLogicalY(0);
    area.right = dc.ToLogicalX(size.width());
    area.bottom = dc.ToLogicalY(size.height());
    Draw(dc, area);
}

void CWaveformWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The flag is set only around the widget's own paint; a direct call of PaintClient leaves it
    // unchanged.
    m_bPainting = true;
    PaintClient(painter, size());
    m_bPainting = false;
}

void CWaveformWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceCursors(kSelectAll);
    const double s = m_Scaling.GetScale(nullptr, false);
    // At scale 1 the button is 20 by 30 pixels and vertically centred: a height of 400 puts its
    // top at 200 - 15 = 185.
    m_pSpin->setGeometry(2, height() / 2 - 15, zant::TruncToInt(20 * s), zant::TruncToInt(30 * s));
}
