/*
 * Shows the current test in a plot that fills the pane, and puts the same plot on paper between a
 * header table and a footer. The operator's choices live in member fields; the setters change
 * nothing on screen until OnUpdate runs Rebuild, which hands the fields to
 * CWaveformDisplaySetup::Apply. Commands, wheel and spin control change a field and then call
 * OnUpdate on this pane alone, with a hint that keeps the overrides. DrawToDC draws what the plot
 * holds at that moment, so the plot must be up to date before a page is drawn.
 */
#include "app/views/WaveformView.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "app/commands/CommandIds.h"
#include "app/document/UpdateHint.h"
#include "app/document/Zant32Doc.h"
#include "app/plot/WaveformWnd.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PageSeries.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QWheelEvent>

#include <algorithm>
#include <ctime>

namespace
{

// Qt gives wheel movement in eighths of a degree, so the usual 15 degree notch arrives as 120.
constexpr int kWheelNotch = 120;

// The horizontal units in the order of their index, and the Ohms-per-division items.
constexpr UINT kUnitCommands[] = {ID_UNITS_FEET, ID_UNITS_INCHES, ID_UNITS_METRES,
                                  ID_UNITS_MILLIMETRES, ID_UNITS_NANOSECONDS, ID_UNITS_PICOSECONDS};
// The position is the index passed to OnOhmsPerDiv and compared with m_nVerticalScale, so the
// order must not change: index 3 is 5 Ohms per division. The menus list the same commands in
// another order, so a menu position is not an index.
constexpr UINT kOhmsCommands[] = {ID_OHMS_DIV_50, ID_OHMS_DIV_20, ID_OHMS_DIV_10,
                                  ID_OHMS_DIV_5, ID_OHMS_DIV_2, ID_OHMS_DIV_1};

// One item of a context menu: a command, a separator (0) or a submenu.
struct MenuItem
{
    // 0 for a separator and also for a submenu; titleId tells the two apart.
    UINT id;
    UINT titleId;
    std::vector<MenuItem> items;
};
MenuItem Cmd(UINT id)
{
    return {id, 0, {}};
}
MenuItem Sep()
{
    return {0, 0, {}};
}
MenuItem Sub(UINT titleId, std::vector<MenuItem> items)
{
    return {0, titleId, std::move(items)};
}

// The tables are built on the first call and live until the program ends, so the returned
// reference stays valid. An unknown id gives the empty table and so an empty menu.
const std::vector<MenuItem>& MenuOf(int nMenuId)
{
    static const std::vector<MenuItem> plot = {
        Cmd(ID_BOARD_EDIT), Cmd(32903), Cmd(32936), Cmd(32925), Cmd(32935), Cmd(ID_VIEW_DISPLAY_IN_MRHO), Sep(),
        Cmd(ID_WAVEFORM_CLEARSCREEN), Cmd(ID_WAVEFORM_VIEW_REFERENCES), Cmd(ID_WAVEFORM_SAVE_REFERENCE),
        Cmd(ID_WAVEFORM_SAVE_TO_COMPOSITE_REFERENCE), Cmd(32904),
        Sub(IDS_MENU_OVERLAY, {Cmd(ID_WAVEFORM_OFF), Cmd(ID_WAVEFORM_2), Cmd(ID_WAVEFORM_5), Cmd(ID_WAVEFORM_10),
                               Cmd(ID_WAVEFORM_20), Cmd(ID_WAVEFORM_50)}),
        Cmd(32913), Sep(), Cmd(ID_WAVEFORM_SAVE_WAVEFORM), Cmd(32966), Sep(), Cmd(ID_PANE_PRINT),
        Cmd(ID_PANE_PRINT_PREVIEW), Cmd(ID_FILE_PRINT_SETUP), Cmd(ID_FILE_PRINT_ALL_WAVEFORMS), Sep(), Cmd(32834),
        Cmd(32982), Cmd(32983), Sep(),
        Sub(IDS_MENU_ATTACH_VCURSOR,
            {Cmd(ID_WAVEFORM_DEFAULT), Cmd(ID_WAVEFORM_REFERENCE), Cmd(ID_WAVEFORM_DIFFERENTIAL_A),
             Cmd(ID_WAVEFORM_DIFFERENTIAL_B), Cmd(ID_WAVEFORM_DIFFERENTIAL_EVEN), Cmd(32968), Cmd(32975)})};
    static const std::vector<MenuItem> vertical = {
        Cmd(ID_VIEW_DISPLAY_IN_MRHO), Sep(),           Cmd(ID_OHMS_DIV_1),  Cmd(ID_OHMS_DIV_2),
        Cmd(ID_OHMS_DIV_5),           Cmd(ID_OHMS_DIV_10), Cmd(ID_OHMS_DIV_20), Cmd(ID_OHMS_DIV_50)};
    static const std::vector<MenuItem> horizontal = {Cmd(ID_UNITS_INCHES),      Cmd(ID_UNITS_FEET),
                                                     Cmd(ID_UNITS_MILLIMETRES), Cmd(ID_UNITS_METRES),
                                                     Cmd(ID_UNITS_NANOSECONDS), Cmd(ID_UNITS_PICOSECONDS)};
    static const std::vector<MenuItem> none;
    switch (nMenuId)
    {
    case CWaveformView::kMenuPlot: return plot;
    case CWaveformView::kMenuVertical: return vertical;
    case CWaveformView::kMenuHorizontal: return horizontal;
    default: return none;
    }
}

QString CommandText(UINT id)
{
    QString text = ToQt(LoadStr(id));
    // QMenu shows the text after a tab in its shortcut column. This is display only: no key is
    // bound here.
    if (id == ID_BOARD_EDIT)
        text += QStringLiteral("\tF4");
    return text;
}

// Long date and time of the station's locale, in the program's own characters.
std::string LongDateTime(std::int64_t t)
{
    // The seconds count from the start of 1970 in UTC, and QDateTime turns them into local time
    // before they are formatted.
    return FromQt(QLocale().toString(QDateTime::fromSecsSinceEpoch(t), QLocale::LongFormat));
}

} // namespace

CWaveformView::CWaveformView(QWidget* parent, SWaveformPaneServices services)
    : CZantView(parent), m_services(std::move(services))
{
    setObjectName("WaveformView");
    // Qt need not erase the background before a paint, which fits the empty paintEvent: the plot
    // child covers the whole pane and does the drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The plot is a child of the pane, so Qt deletes it with the pane and the raw pointer needs no
    // clean-up.
    m_pPlot = new CWaveformWnd(this, 104, m_services.pFont);
    m_pPlot->setGeometry(0, 0, width(), height());
    m_pPlot->SetSpinHandler([this](int nDirection) { OnSpin(nDirection); });
    // With this policy Qt leaves the request to the parent, so a right click on the plot ends in
    // this pane's contextMenuEvent.
    m_pPlot->setContextMenuPolicy(Qt::NoContextMenu); // the pane's menu covers the plot

    // The pane's own commands must all exist from here on: UpdateCommandStates uses the results of
    // GetPaneCommand without a null test. The loop index is captured by value, so each action
    // keeps its own unit number.
    for (int u = 0; u < 6; ++u)
        MakePaneCommand(kUnitCommands[u], [this, u] { OnUnit(u); })->setCheckable(true);
    for (int i = 0; i < 6; ++i)
        MakePaneCommand(kOhmsCommands[i], [this, i] { OnOhmsPerDiv(i); })->setCheckable(true);
    MakePaneCommand(ID_PANE_PRINT, [this] { OnFilePrint(); });
    MakePaneCommand(ID_PANE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

CWaveformView::~CWaveformView() = default;

QAction* CWaveformView::MakePaneCommand(UINT id, std::function<void()> handler)
{
    auto* action = new QAction(CommandText(id), this);
    action->setData(id);
    // The signal is triggered, not toggled: setChecked in UpdateCommandStates emits no triggered,
    // so refreshing the check marks does not run the handlers. A click on an already checked item
    // still runs its handler.
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    m_PaneCommands[id] = action;
    return action;
}

QAction* CWaveformView::GetPaneCommand(UINT id) const
{
    // The null result for a command the pane does not handle is what makes BuildContextMenu go on
    // to ask the main window.
    const auto it = m_PaneCommands.find(id);
    return it != m_PaneCommands.end() ? it->second : nullptr;
}

COLORREF CWaveformView::SchemeColour(UINT id) const
{
    // Without a colour service each item is 0, which is black.
    return m_services.getColour ? m_services.getColour(id) : 0;
}

CTestSetup* CWaveformView::CurrentTest() const
{
    CZant32Doc* pDoc = GetDocument();
    // Null both without a document and without a current test, so callers need a single check.
    return pDoc ? pDoc->GetCurrentTest() : nullptr;
}

// --- display states ------------------------------------------------------------------------

void CWaveformView::SaveSettings() const
{
    CAppSettings::SetDWORD("VCursorState", m_bVCursors ? 1 : 0);
    CAppSettings::SetDWORD("HCursorState", m_bHCursors ? 1 : 0);
    CAppSettings::SetDWORD("ReadoutState", m_bReadout ? 1 : 0);
    CAppSettings::SetDWORD("GraticuleState", m_bGraticule ? 1 : 0);
    CAppSettings::SetDWORD("DisplayReferences", m_bDisplayReferences ? 1 : 0);
}

void CWaveformView::GetCursorRange(int, int* pLow, int* pHigh) const
{
    // The flag of the vertical pair alone decides: when it is off the horizontal pair is read,
    // even if that is hidden too. With positions 700 and 250, low becomes 250 and high 700,
    // whichever cursor was dragged past the other. Either pointer may be null.
    const int a = m_pPlot->GetCursorPosition(m_bVCursors ? CWaveformWnd::kV1 : CWaveformWnd::kH1);
    const int b = m_pPlot->GetCursorPosition(m_bVCursors ? CWaveformWnd::kV2 : CWaveformWnd::kH2);
    if (pLow)
        *pLow = std::min(a, b);
    if (pHigh)
        *pHigh = std::max(a, b);
}

double CWaveformView::GetCursorStart(double fullScale) const
{
    if (!m_pPlot)
        return 0.0;
    int low = 0;
    GetCursorRange(0, &low, nullptr);
    // Positions are thousandths of the full width: a lower cursor at 250 with a fullScale of 12.0
    // gives 3.0.
    return low * fullScale / 1000.0;
}

// --- document ------------------------------------------------------------------------------

void CWaveformView::ApplyColourScheme()
{
    const COLORREF axis = SchemeColour(IDS_AXIS);
    const COLORREF background = SchemeColour(IDS_WAVEFORM_BACKGROUND);
    const COLORREF text = SchemeColour(IDS_WAVEFORM_TEXT);
    // Some scheme items serve two plot colours: the graticule follows the axis, and the strip
    // takes the waveform's background and text colours.
    const std::pair<PlotColour, COLORREF> table[] = {
        {colourGraticule, axis},
        {colourAxis, axis},
        {colourBackground, background},
        {colourStripBack, background},
        {colourText, text},
        {colourStripText, text},
        {colourMain, SchemeColour(IDS_WAVE_1)},
        {colourReference, SchemeColour(IDS_WAVE_3)},
        {colourOddA, SchemeColour(IDS_WAVE_4)},
        {colourOddB, SchemeColour(IDS_WAVE_5)},
        {colourEven, SchemeColour(IDS_WAVE_6)},
        {colourRegression, SchemeColour(IDS_WAVE_7)},
        {colourOverlay, SchemeColour(IDS_WAVE_8)},
        {colourRaw, SchemeColour(IDS_WAVE_9)},
        {colourPass, SchemeColour(IDS_PASS_725)},
        {colourFail, SchemeColour(IDS_FAIL_726)},
        {colourIntermediate, SchemeColour(IDS_INTERMEDIATE_728)},
    };
    for (const auto& [which, colour] : table)
        m_pPlot->SetColour(which, colour);
    // Comes after the loop so that the drawing objects are made once, from the complete set of new
    // colours.
    m_pPlot->RebuildGdiObjects();
}

void CWaveformView::OnInitialUpdate()
{
    // The saved states and the colours must be in place before the OnUpdate below, since its
    // Rebuild reads the fields. The second argument is the value used when nothing was saved:
    // vertical cursors and readout on, horizontal cursors and graticule off.
    m_bVCursors = CAppSettings::GetDWORD("VCursorState", 1) ? TRUE : FALSE;
    m_bHCursors = CAppSettings::GetDWORD("HCursorState", 0) ? TRUE : FALSE;
    m_bReadout = CAppSettings::GetDWORD("ReadoutState", 1) ? TRUE : FALSE;
    m_bGraticule = CAppSettings::GetDWORD("GraticuleState", 0) ? TRUE : FALSE;
    ApplyColourScheme();
    OnUpdate(nullptr, HintRebuild, nullptr);
    m_bOhmsPerDivEnabled = TRUE;
    m_pPlot->ShowSpinControl(TRUE);
}

void CWaveformView::OnUpdate(CZantView*, int nHint, const CUpdateHintObject*)
{
    ++m_nUpdateCount;
    m_nLastHint = nHint;
    // Counter and last hint are recorded even for the hints that stop here.
    if (nHint == HintDatalog || nHint == HintNone)
        return; // not even a repaint
    if (nHint == HintColours)
        ApplyColourScheme();
    // Another selection drops the choices that were made for the previous test. Cursors, readout,
    // graticule, references and millirho stay, as they belong to the pane. Other hints,
    // HintCurrentTest among them, keep the overrides, which is why the pane's own commands use
    // that one.
    if (nHint == HintSelection)
    {
        m_bUnitOverride = FALSE;
        m_bScaleOverride = FALSE;
        m_bShowDifferential = FALSE;
        m_nVerticalOffset = 0;
        m_nVCursorAttach = 0;
    }
    Rebuild();
}

void CWaveformView::Rebuild()
{
    // Apply works on this copy of the fields. The offset and the differential flag are read back
    // afterwards, so a new choice that Apply may adjust needs a read-back too.
    CWaveformDisplaySetup::Choices c;
    c.bVCursors = m_bVCursors;
    c.bHCursors = m_bHCursors;
    c.bReadout = m_bReadout;
    c.bGraticule = m_bGraticule;
    c.bMilliRho = m_bMilliRho;
    c.bDisplayReferences = m_bDisplayReferences;
    c.bShowDifferential = m_bShowDifferential;
    c.nVCursorAttach = m_nVCursorAttach;
    c.bUnitOverride = m_bUnitOverride;
    c.nUnitOverride = m_nUnitOverride;
    c.bScaleOverride = m_bScaleOverride;
    c.nScaleOverride = m_nScaleOverride;
    c.nVerticalOffset = m_nVerticalOffset;

    CWaveformDisplaySetup::Station station;
    if (m_services.getHardwareWarning)
        station.strHardwareWarning = m_services.getHardwareWarning();
    station.bDemonstrationMode = m_services.isDemonstrationMode ? m_services.isDemonstrationMode() : FALSE;
    station.crWaveformBackground = SchemeColour(IDS_WAVEFORM_BACKGROUND);

    CZant32Doc* pDoc = GetDocument();
    // Document and test may both be missing; Apply then gets null pointers and overlay test id 0,
    // and still runs so that the plot does not keep the previous test. The overlay copies are held
    // by the pane.
    CWaveformDisplaySetup::Apply(*m_pPlot, CurrentTest(), pDoc ? &pDoc->m_Overlays : nullptr,
                                 pDoc ? pDoc->m_nOverlayTestId : 0, c, station, m_OverlayCopies);
    m_nVerticalOffset = c.nVerticalOffset;
    m_bShowDifferential = c.bShowDifferential;
}

// --- commands ------------------------------------------------------------------------------

void CWaveformView::OnUnit(int nUnit)
{
    const CTestSetup* pTest = CurrentTest();
    if (!pTest || nUnit < 0 || nUnit > 5)
        return;
    m_nUnitOverride = nUnit;
    // Picking the test's own unit ends the override. If the test has unit 2, picking 4 sets the
    // override to 4; picking 2 again clears the flag, and the pane follows the test's value once
    // more. The test itself is not changed.
    m_bUnitOverride = nUnit != pTest->m_nHorizontalUnits ? TRUE : FALSE;
    OnUpdate(nullptr, HintCurrentTest, nullptr);
}

void CWaveformView::OnOhmsPerDiv(int nIndex)
{
    const CTestSetup* pTest = CurrentTest();
    if (!pTest || nIndex < 0 || nIndex > 5)
        return;
    m_nScaleOverride = nIndex;
    m_bScaleOverride = nIndex != pTest->m_nVerticalScale ? TRUE : FALSE;
    // The offset counts divisions, and a division has another size in Ohms after a scale change,
    // so the trace starts again from its normal place.
    m_nVerticalOffset = 0;
    OnUpdate(nullptr, HintCurrentTest, nullptr);
}

void CWaveformView::UpdateCommandStates()
{
    const CTestSetup* pTest = CurrentTest();
    // -1 matches no index, so without a test no item is checked. With a test, the checked item is
    // the value in effect: the override if there is one, else the test's own.
    const int unit = pTest ? (m_bUnitOverride ? m_nUnitOverride : pTest->m_nHorizontalUnits) : -1;
    const int scale = pTest ? (m_bScaleOverride ? m_nScaleOverride : pTest->m_nVerticalScale) : -1;
    for (int u = 0; u < 6; ++u)
    {
        QAction* a = GetPaneCommand(kUnitCommands[u]);
        a->setEnabled(pTest != nullptr);
        a->setChecked(pTest != nullptr && u == unit);
    }
    for (int i = 0; i < 6; ++i)
    {
        QAction* a = GetPaneCommand(kOhmsCommands[i]);
        a->setEnabled(pTest != nullptr && m_bOhmsPerDivEnabled);
        a->setChecked(pTest != nullptr && i == scale);
    }
    // Printing stays enabled even without a printer; PrintDirect and PreviewDirect then show a
    // message.
    GetPaneCommand(ID_PANE_PRINT)->setEnabled(true);
    GetPaneCommand(ID_PANE_PRINT_PREVIEW)->setEnabled(true);
}

CPrintRoad::Result CWaveformView::OnFilePrint()
{
    // Clears what an earlier print left, such as its comment. PrintDirect does not reset it, so a
    // caller that has filled m_PrintInfo must call PrintDirect instead.
    m_PrintInfo.Reset();
    return PrintDirect();
}

CPrintRoad::Result CWaveformView::OnFilePrintPreview()
{
    if (m_services.setPrintPane)
        m_services.setPrintPane(0);
    m_PrintInfo.Reset();
    return PreviewDirect();
}

CPrintRoad::Result CWaveformView::PrintDirect()
{
    if (!m_services.pPrinter)
    {
        CPrompt::Message(LoadStr(IDS_UNABLE_TO_OPEN_DEFAULT));
        return CPrintRoad::resultNoPrinter;
    }
    return CPrintRoad::Print(*this, *m_services.pPrinter);
}

CPrintRoad::Result CWaveformView::PreviewDirect()
{
    if (!m_services.pPrinter)
    {
        CPrompt::Message(LoadStr(IDS_UNABLE_TO_OPEN_DEFAULT));
        return CPrintRoad::resultNoPrinter;
    }
    return CPrintRoad::Preview(*this, *m_services.pPrinter, window());
}

CPrintRoad::Result CWaveformView::PrintAllTests()
{
    CZant32Doc* pDoc = GetDocument();
    if (!m_services.pPrinter || !m_services.pPrinter->IsAvailable())
    {
        CPrompt::Message(LoadStr(IDS_UNABLE_TO_OPEN_DEFAULT));
        return CPrintRoad::resultNoPrinter;
    }
    if (!pDoc || pDoc->GetTestCount() == 0)
        return CPrintRoad::resultCancelled;
    // Kept because drawing the pages moves the document's current test; -1 means there was none.
    const int previous = pDoc->m_nCurrentTest;
    CPageSeries pages(*m_services.pPrinter, m_services.pFont, pDoc->GetTestCount(),
                      [this, pDoc](CLoEnglishPainter& dc, COrvinPrintEngine& engine, int page)
                      {
                          // Pages count from 0 here, like the tests. The test is selected before
                          // drawing because the header reads the current test and the plot must
                          // already show it; DrawToDC does no Rebuild itself.
                          if (page < pDoc->GetTestCount())
                          {
                              pDoc->SelectTest(page);
                              DrawToDC(dc, engine);
                          }
                      });
    const CPrintRoad::Result result = CPrintRoad::Print(pages, *m_services.pPrinter);
    // The current test as it was; a board without one is left without one.
    if (previous >= 0 && previous < pDoc->GetTestCount())
        pDoc->SelectTest(previous);
    else
    {
        pDoc->SelectAllTests(FALSE);
        // Set before the views are told, so that they find no current test when they update.
        pDoc->m_nCurrentTest = -1;
        pDoc->UpdateAllViews(nullptr, HintSelection);
    }
    return result;
}

// --- context menu and offset ---------------------------------------------------------------

int CWaveformView::GetContextMenuId(QPoint pt) const
{
    if (pt == QPoint(-1, -1))
        pt = rect().center();
    // The rectangle may have top and bottom swapped, and normalized makes the comparisons hold.
    // The left side is tested first: with left 60 and bottom 300, (30, 350) gives the vertical
    // menu and (200, 350) the horizontal one. Points above or to the right of the plot get the
    // plot menu.
    const QRect r = m_pPlot->GetPlotRect().normalized();
    if (pt.x() < r.left())
        return kMenuVertical;
    if (pt.y() > r.bottom())
        return kMenuHorizontal;
    return kMenuPlot;
}

std::unique_ptr<QMenu> CWaveformView::BuildContextMenu(int nMenuId)
{
    // Runs for each menu, because a click on a checkable action flips its mark by itself; this
    // sets the marks back to the real state.
    UpdateCommandStates();
    auto menu = std::make_unique<QMenu>(this);
    // A std::function, so that the lambda can call itself for submenus.
    std::function<void(QMenu&, const std::vector<MenuItem>&)> fill = [&](QMenu& m, const std::vector<MenuItem>& items)
    {
        for (const MenuItem& item : items)
        {
            // Tested before the id, since a submenu has id 0 as well and would otherwise become a
            // separator.
            if (item.titleId != 0)
                fill(*m.addMenu(ToQt(LoadStr(item.titleId))), item.items);
            else if (item.id == 0)
                m.addSeparator();
            else if (QAction* own = GetPaneCommand(item.id))
                m.addAction(own);
            else if (QAction* frame = m_services.getFrameCommand ? m_services.getFrameCommand(item.id) : nullptr)
                m.addAction(frame);
            else
            {
                QAction* idle = m.addAction(CommandText(item.id));
                idle->setData(item.id);
                idle->setEnabled(false);
            }
        }
    };
    fill(*menu, MenuOf(nMenuId));
    return menu;
}

void CWaveformView::ShowContextMenu(QPoint clientPoint, bool bKeyboard)
{
    if (bKeyboard)
        clientPoint = QPoint(-1, -1);
    if (clientPoint == QPoint(-1, -1))
        clientPoint = rect().center();
    const int id = GetContextMenuId(clientPoint);
    std::unique_ptr<QMenu> menu = BuildContextMenu(id);
    const QPoint global = mapToGlobal(clientPoint);
    // The menu is destroyed when this method returns. exec waits until it is closed; a runner must
    // likewise not keep the reference after its call.
    if (m_menuRunner)
        m_menuRunner(*menu, id, global);
    else
        menu->exec(global);
}

void CWaveformView::contextMenuEvent(QContextMenuEvent* event)
{
    ShowContextMenu(mapFromGlobal(event->globalPos()), event->reason() == QContextMenuEvent::Keyboard);
    event->accept();
}

void CWaveformView::OnWheel(int angleDelta)
{
    // The remainder is carried between events, so fine steps add up: three deltas of 50 make 150,
    // which gives one step and leaves 30. A turn back first uses up the remainder. After both
    // loops it lies between -119 and 119.
    m_nWheelRest += angleDelta;
    int steps = 0;
    while (m_nWheelRest >= kWheelNotch)
    {
        m_nWheelRest -= kWheelNotch;
        --steps; // away from the operator: the trace moves up, the offset down
    }
    while (m_nWheelRest <= -kWheelNotch)
    {
        m_nWheelRest += kWheelNotch;
        ++steps;
    }
    // Less than a notch so far: the remainder is kept and the plot is not rebuilt.
    if (steps == 0)
        return;
    m_nVerticalOffset += steps;
    OnUpdate(nullptr, HintCurrentTest, nullptr);
}

void CWaveformView::wheelEvent(QWheelEvent* event)
{
    OnWheel(event->angleDelta().y());
    event->accept();
}

void CWaveformView::OnSpin(int nDirection)
{
    // The spin control sends a direction, not an amount: any value but 0 adds exactly one
    // division.
    m_nVerticalOffset += nDirection != 0 ? 1 : -1;
    OnUpdate(nullptr, HintCurrentTest, nullptr);
}

void CWaveformView::paintEvent(QPaintEvent*)
{
    // The plot covers the pane.
}

void CWaveformView::resizeEvent(QResizeEvent* event)
{
    CZantView::resizeEvent(event);
    m_pPlot->setGeometry(0, 0, width(), height());
}

// --- printing ------------------------------------------------------------------------------

BOOL CWaveformView::OnPreparePrinting(CPrintJob& job)
{
    // Set before the page is laid out, as the page measures depend on the orientation. The pane's
    // own job is one page; PrintAllTests makes its pages through CPageSeries instead.
    if (m_services.pPrinter)
        m_services.pPrinter->SetOrientation(FALSE);
    job.m_nMinPage = 1;
    job.SetMaxPage(1);
    return TRUE;
}

void CWaveformView::OnBeginPrinting(CLoEnglishPainter& dc, CPrintJob&)
{
    m_pPrintEngine = std::make_unique<COrvinPrintEngine>();
    const QFont old = dc.Font();
    // The page is set up with the same font that DrawToDC selects later, so that line height and
    // character width match the printed text. The caller's font is put back afterwards.
    if (m_services.pFont)
        dc.SetFont(*m_services.pFont);
    m_pPrintEngine->SetupPage(dc);
    dc.SetFont(old);
}

void CWaveformView::OnPrint(CLoEnglishPainter& dc, CPrintJob&)
{
    // The engine exists between OnBeginPrinting and OnEndPrinting; outside that span nothing is
    // drawn.
    if (m_pPrintEngine)
        DrawToDC(dc, *m_pPrintEngine);
}

void CWaveformView::OnEndPrinting(CPrintJob&)
{
    m_pPrintEngine.reset();
}

void CWaveformView::DrawToDC(CLoEnglishPainter& dc, COrvinPrintEngine& engine)
{
    const QFont old = dc.Font();
    if (m_services.pFont)
        dc.SetFont(*m_services.pFont);
    const int n = PrintHeaderTable(dc, engine);
    const int lh = engine.m_nLineHeight;
    const bool bWasPrinting = dc.IsPrinting();
    dc.SetPrinting(true);
    // y grows upwards from the top of the page, so the page height is negative. The plot starts 13
    // lines down, below the header, and ends four lines above the bottom, which leaves room for
    // the footer and its three-line logo.
    m_pPlot->Draw(dc, LoRect{0, -n * lh, engine.m_nPageWidth, engine.m_nPageHeight + 4 * lh});
    dc.SetPrinting(bWasPrinting);
    // Selected again so that the footer does not depend on the font the plot leaves behind.
    if (m_services.pFont)
        dc.SetFont(*m_services.pFont);
    PrintFooter(dc, engine);
    dc.SetFont(old);
}

int CWaveformView::PrintHeaderTable(CLoEnglishPainter& dc, COrvinPrintEngine& engine)
{
    CZant32Doc* pDoc = GetDocument();
    const CTestSetup* pTest = CurrentTest();
    const int lh = engine.m_nLineHeight;
    const int cw = engine.m_nCharWidth;
    const int W = engine.m_nPageWidth;

    // Labels and values are matched by position, so a new row needs an entry at the same index in
    // both arrays and a higher bound in the drawing loop. Without a test or document the labels
    // still print, with empty values.
    const UINT labels[] = {IDS_DESCRIPTION_136,     IDS_LAYER,      IDS_PRINT_CUSTOMER,   IDS_PRINT_BOARD_TYPE,
                           IDS_PRINT_PART_NUMBER,     IDS_PRINT_REVISION_NUMBER, IDS_PRINT_TESTFILE_DATE, IDS_PRINT_PRINT_DATE,
                           IDS_PRINT_STATION_ID,          IDS_TESTFILE_PATH, IDS_DATALOG_FILE_PATH};
    std::string values[11];
    if (pTest)
    {
        values[0] = pTest->m_strDescription;
        values[1] = pTest->m_strLayer;
    }
    if (pDoc)
    {
        values[2] = pDoc->m_strCustomer;
        values[3] = pDoc->m_strBoardType;
        values[4] = pDoc->m_strPartNumber;
        values[5] = pDoc->m_strRevisionNumber;
        values[6] = LongDateTime(pDoc->m_Timestamp);
        values[9] = pDoc->GetPathName();
        values[10] = pDoc->GetDatalogFilePath(TRUE);
    }
    values[7] = LongDateTime(static_cast<std::int64_t>(std::time(nullptr)));
    values[8] = m_services.getStationId ? m_services.getStationId() : std::string();

    dc.SetTextColour(RGB(0, 0, 0));
    int widest = 0;
    for (UINT id : labels)
        widest = std::max(widest, dc.TextWidth(ToQt(LoadStr(id))));
    // One character of margin, the widest label and a gap of two characters. With cw 8 and widest
    // 120, values start at 144; on a page 800 wide they get 400 - 144 = 256, ending at the middle,
    // where the comment box begins. The widths are measured in the current font, so it must be
    // selected before the call.
    const int xValue = 3 * cw + widest;
    for (int k = 1; k <= 11; ++k)
    {
        dc.DrawText(cw, -k * lh, ToQt(LoadStr(labels[k - 1])));
        std::string value = values[k - 1];
        COrvinPrintEngine::FitText(dc, value, W / 2 - xValue, FALSE, TRUE);
        dc.DrawText(xValue, -k * lh, ToQt(value));
    }
    if (!m_PrintInfo.Comment.empty())
    {
        dc.SetPen(RGB(0, 0, 0));
        dc.SetNullBrush();
        const LoRect box{W - W / 2, -lh, W - 2 * cw, -12 * lh};
        engine.DrawTextBox(dc, box, m_PrintInfo.Comment.c_str(), TRUE);
    }
    return kHeaderLines;
}

void CWaveformView::PrintFooter(CLoEnglishPainter& dc, COrvinPrintEngine& engine)
{
    const int lh = engine.m_nLineHeight;
    const int L = engine.m_nLinesPerPage;
    const int W = engine.m_nPageWidth;
    const int H = engine.m_nPageHeight;
    dc.SetTextColour(RGB(0, 0, 0));
    const std::string serial = m_services.getInstrumentSerialText ? m_services.getInstrumentSerialText() : std::string();
    const std::string version = zant::Format(LoadStr(IDS_PRINT_VERSION_LINE).c_str(), LoadStr(IDS_ORVIN_VIDOZ9I).c_str(),
                                             m_services.strProductVersion.c_str(), serial.c_str());
    // Lines are counted up from the bottom: with 60 lines per page the version is at -58 lines and
    // the system line below in the code is at -57, so it prints above the version.
    dc.DrawText(engine.m_nCharWidth, (2 - L) * lh, ToQt(version));
    const CWaveform& main = m_pPlot->GetTrace(plotMain);
    // System name and serial number come from the trace itself, so the line is left out when there
    // is no valid main trace.
    if (main.m_bValid)
    {
        const std::string system = zant::Format(LoadStr(IDS_MEASUREMENT_SYSTEM_LINE).c_str(), main.m_strSystem.c_str(),
                                                main.m_nSerialNumber);
        dc.DrawText(engine.m_nCharWidth, (3 - L) * lh, ToQt(system));
    }
    COrvinPrintEngine::DrawBitmap(dc, LoRect{W - 15 * lh, H + 3 * lh, W, H}, kLogoBitmap);
}
