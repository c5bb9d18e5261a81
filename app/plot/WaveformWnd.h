#pragma once
// The impedance plot: one test's trace against its limits, with reference, overlays of
// earlier runs, differential component traces, regression fit and raw trace, a readout table,
// a legend, a pass/fail badge, the structure picture, markers and four draggable cursors
// with their readouts. It knows nothing of tests or documents: its owner fills the display
// model through the set-operations (which only store) and repaints it. One drawing routine
// paints the window and paper. Coordinates of Draw are hundredths of an inch, y up.
#include "app/plot/DisplaySymbolArr.h"
#include "app/plot/PlotLPEBar.h"
#include "app/plot/StatStruct.h"
#include "foundation/Types.h"
#include "foundation/controls/LoEnglishPainter.h"
#include "foundation/controls/SystemDisplayScaling.h"
#include "model/Waveform.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class CCursorWnd;
class CCursorTextWnd;
class CTimeReadoutWnd;
class CPlotSpinButton;

// The four traces of the plot.
enum PlotTrace
{
    plotMain = 0,
    plotReference = 1,
    plotRegression = 2,
    plotRaw = 3,
};

// The seventeen colours, in the order of the colour table.
enum PlotColour
{
    colourGraticule = 0,
    colourBackground,
    colourAxis,
    colourStripText,
    colourStripBack,
    colourMain,
    colourReference,
    colourOverlay,
    colourPass,
    colourIntermediate,
    colourFail,
    colourOddA,
    colourOddB,
    colourEven,
    colourText,
    colourRegression,
    colourRaw,
    kPlotColourCount
};

// The trace whose values the vertical cursors read.
enum VCursorAttach
{
    attachMain = 0,
    attachReference = 1,
    attachOddA = 2,
    attachOddB = 3,
    attachEven = 4,
    attachRegression = 5,
    attachRaw = 6,
};

class CWaveformWnd : public QWidget
{
public:
    // Cursor numbers of the cursor operations, and the selectors of refresh and placement.
    static constexpr int kV1 = 3;
    static constexpr int kV2 = 4;
    static constexpr int kH1 = 5;
    static constexpr int kH2 = 6;
    static constexpr int kSelectAll = 0;
    static constexpr int kSelectVertical = 1;
    static constexpr int kSelectHorizontal = 2;

    // Child window ids.
    static constexpr int kIdV1Line = 105;
    static constexpr int kIdV2Line = 106;
    static constexpr int kIdH1Line = 433;
    static constexpr int kIdH2Line = 434;
    static constexpr int kIdV1Position = 110;
    static constexpr int kIdV1Value = 111;
    static constexpr int kIdV2Position = 112;
    static constexpr int kIdV2Value = 113;
    static constexpr int kIdH1Label = 435;
    static constexpr int kIdH2Label = 436;
    static constexpr int kIdTimeReadout = 115;
    static constexpr int kIdSpin = 425;

    // Owners' ids: waveform pane 104, wizard page 132, calibration dialog 126. pFont is the
    // interface font in points, not owned (null: the widget's font).
    CWaveformWnd(QWidget* pParent, int nID, const QFont* pFont);
    ~CWaveformWnd() override;

    int GetId() const { return m_nId; }

    // --- Set-operations: each only stores; nothing is redrawn until the owner repaints.
    void SetTestShown(BOOL b) { m_bTestShown = b; }
    void SetReadoutVisible(BOOL b) { m_bShowReadout = b; }
    void SetGraticuleVisible(BOOL b) { m_bShowGraticule = b; }
    void SetDrawFrame(BOOL b) { m_bDrawFrame = b; }
    void SetBadgeVisible(BOOL b) { m_bShowBadge = b; }
    void SetShowDifferential(BOOL b) { m_bShowDifferential = b; }
    void SetShowReference(BOOL b) { m_bShowReference = b; }
    void SetRegressionUnstable(BOOL b) { m_bRegressionUnstable = b; }
    void SetWarningText(const QString& text) { m_strWarning = text; }
    void ClearLabels();
    void AddHorizontalLabel(const QString& label) { m_HorzLabels.append(label); }
    void AddVerticalLabel(const QString& label) { m_VertLabels.append(label); }
    void SetHorizontalAxis(double fullScale, const QString& unitText, const QString& numberFormat);
    void SetTimeScale(double timeFullScale, const QString& timeUnit, const QString& timeFormat, BOOL bDistance);
    void SetTestRegion(double from, double to);
    void SetVerticalAxis(double min, double max, int labelMin, int labelMax, const QString& unitText);
    void SetLimitStyle(int style) { m_nLimitStyle = style; }
    void SetLimitValues(double upper, double lower, BOOL bIntermediate, double upperIntermediate,
                        double lowerIntermediate);
    void SetEnvelope(double window, double band);
    // n is 0 or 1; any other bar number is ignored.
    void SetLPEBar(int n, BOOL bShown, double x, double lower, double upper, double upperIntermediate,
                   double lowerIntermediate);
    void SetCompensationStart(double x) { m_dCompStart = x; }
    // The overlay traces, not owned (null: none); they must outlive the next drawing.
    void SetOverlays(const std::vector<CWaveform>* pOverlays) { m_pOverlays = pOverlays; }
    void ClearReadouts() { m_Readouts.clear(); }
    void AddReadout(const QString& label, const QString& value, COLORREF colour);
    void SetResultStatus(int status) { m_nResultStatus = status; }
    // One colour member; RebuildGdiObjects must follow for pens and brushes.
    void SetColour(PlotColour which, COLORREF colour);
    // The reference impedance of the millirho display (50 or 100 Ohms); 0, the default, means
    // the axis is in Ohms. The envelope boxes are then made in Ohms and converted.
    void SetMilliRhoReference(double z0) { m_dMilliRhoZ0 = z0; }
    // The owner's handler of the spin control: direction 1 down, 0 up; called queued.
    void SetSpinHandler(std::function<void(int)> handler) { m_onSpin = std::move(handler); }

    // --- Getters.
    CWaveform& GetTrace(PlotTrace which);
    COLORREF GetColour(PlotColour which) const;
    COLORREF GetStatusColour(int status) const;
    QImage& GetStructureBitmap(BOOL bForPrinting) { return bForPrinting ? m_bmStructurePrint : m_bmStructure; }
    QRect GetPlotRect() const { return m_rcPlotDevice; } // device units of the last drawing
    LoRect GetPlotRectLogical() const { return m_rcPlot; }
    double GetFullScale() const { return m_dFullScale; }
    // Device sizes of the occupied blocks of the last screen drawing.
    QSize GetTopRightBlock() const { return m_szTopRight; }
    QSize GetBottomRightBlock() const { return m_szBottomRight; }
    QSize GetReadoutBlock() const { return m_szReadout; }
    QSize GetLegendBlock() const { return m_szLegend; }
    const CDisplaySymbolArr& GetSymbols() const { return m_Symbols; }
    const QFont& GetBadgeFont() const { return m_fontBadge; }

    // Makes every pen and brush again from the colour members and re-applies the cursor
    // attachment (whose colour is a trace colour).
    void RebuildGdiObjects();

    // Paints the model into area (logical units of dc; top above bottom).
    void Draw(CLoEnglishPainter& dc, const LoRect& area);
    // The window's own paint into any device of size: background, then Draw with the origin
    // at the bottom-left corner.
    void PaintClient(QPainter& painter, const QSize& size);

    // --- Cursors.
    void ShowCursors(BOOL bVertical, BOOL bHorizontal);
    void SetCursorAttach(int n);
    int GetCursorAttach() const { return m_nVCursorAttach; }
    int GetCursorPosition(int cursor) const;
    double GetCursorValue(int cursor) const;
    void SetCursorValue(double value, int cursor);
    void ShowSpinControl(BOOL bShow);
    void UpdateCursorTexts(int selector);
    void PlaceCursors(int selector);
    // The cursor line id at a client point (0 none).
    int HitTest(const QPoint& point) const;
    // The spin control reported position p: tells the owner the direction.
    void OnSpinPosition(int p);
    int GetDragCursor() const { return m_nDragCursor; }
    COLORREF GetCursorColour() const { return m_crCursor; }

    // Child windows, for the owner's layout and the tests.
    CCursorWnd* GetCursorLine(int cursor) const;
    CCursorTextWnd* GetCursorLabel(int id) const;
    CTimeReadoutWnd* GetTimeReadout() const { return m_pTimeReadout; }
    CPlotSpinButton* GetSpinControl() const { return m_pSpin; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Pens and brushes: the colours they were made with, fixed until the next rebuild.
    enum Pen
    {
        penAxis,
        penMain,
        penReference,
        penOverlay,
        penOddA,
        penOddB,
        penEven,
        penRegression,
        penRaw,
        penPass,
        penFail,
        penIntermediate,
        penBlack,
        kPenCount
    };
    enum Brush
    {
        brushBackground,
        brushPass,
        brushFail,
        brushIntermediate,
        kBrushCount
    };

    struct Cursor
    {
        int m_nPosition = 0; // per mille
        CCursorWnd* m_pLine = nullptr;
        CCursorTextWnd* m_pLabelA = nullptr; // position label (V) or the label (H)
        CCursorTextWnd* m_pLabelB = nullptr; // value label (V only)
    };

    // Drawing steps.
    struct Frame;
    void DrawAxes(CLoEnglishPainter& dc, Frame& f);
    void DrawGraticule(CLoEnglishPainter& dc, Frame& f);
    void DrawLimits(CLoEnglishPainter& dc, Frame& f);
    void DrawTraces(CLoEnglishPainter& dc, Frame& f);
    void DrawTrace(CLoEnglishPainter& dc, Frame& f, const double* samples);
    void DrawReadouts(CLoEnglishPainter& dc, Frame& f);
    void DrawLegend(CLoEnglishPainter& dc, Frame& f);
    void DrawCornerTexts(CLoEnglishPainter& dc, Frame& f);
    void DrawLPEBars(CLoEnglishPainter& dc, Frame& f);
    void DrawBadge(CLoEnglishPainter& dc, Frame& f);
    void DrawStructure(CLoEnglishPainter& dc, Frame& f);
    void DrawMarkers(CLoEnglishPainter& dc, Frame& f);
    COLORREF TracePen(Pen pen, bool bPrinting) const;

    // The display array of a trace: its own when prepared, else the record's into scratch.
    static const double* DisplayArray(const CWaveform& wf, CWaveform::Trace& scratch);
    // The array the vertical cursors read, or null when the attached trace is not present.
    const double* AttachedArray() const;
    Cursor& CursorAt(int cursor) { return m_Cursors[static_cast<size_t>(cursor - kV1)]; }
    const Cursor& CursorAt(int cursor) const { return m_Cursors[static_cast<size_t>(cursor - kV1)]; }
    // The plot rectangle for the cursors: device units, narrowed by 1 on the left and right.
    QRect CursorArea() const;
    void PlaceVertical(int cursor);
    void PlaceHorizontal(int cursor);

    int m_nId;

public:
    // --- The display model (the owner sets it through the operations above).
    CWaveform m_wfMain;
    CWaveform m_wfReference;
    CWaveform m_wfRegression;
    CWaveform m_wfRaw;
    const std::vector<CWaveform>* m_pOverlays = nullptr;
    BOOL m_bShowReadout = FALSE;
    BOOL m_bTestShown = FALSE;
    BOOL m_bDistanceReadout = FALSE;
    BOOL m_bShowGraticule = FALSE;
    BOOL m_bShowDifferential = FALSE;
    BOOL m_bDrawFrame = FALSE;
    BOOL m_bShowReference = TRUE;
    BOOL m_bRegressionUnstable = FALSE;
    BOOL m_bIntermediateBand = FALSE;
    BOOL m_bShowBadge = TRUE;
    int m_nResultStatus = 0;
    std::vector<StatStruct> m_Readouts;
    QString m_strHorzUnit;
    QStringList m_HorzLabels;
    double m_dFullScale = 0.0;
    QString m_strHorzFormat = QStringLiteral("%2.2f");
    QString m_strVertUnit;
    QStringList m_VertLabels;
    double m_dVertMin = 0.0;
    double m_dVertMax = 0.0;
    int m_nLabelMax = 400;
    int m_nLabelMin = 0;
    int m_nLimitStyle = -1;
    double m_dRegionFrom = 0.0;
    double m_dRegionTo = 0.0;
    double m_dCompStart = -1.0;
    double m_dUpperLimit = 0.0;
    double m_dLowerLimit = 0.0;
    double m_dUpperIntermediate = 0.0;
    double m_dLowerIntermediate = 0.0;
    std::array<PlotLPEBar, 2> m_LPE{};
    double m_dEnvelopeBand = 0.0;
    double m_dEnvelopeWindow = 0.0;
    double m_dTimeFullScale = 0.0;
    QString m_strTimeUnit;
    QString m_strTimeFormat;
    QString m_strWarning;
    double m_dMilliRhoZ0 = 0.0;
    CDisplaySymbolArr m_Symbols;
    QImage m_bmStructure;
    QImage m_bmStructurePrint;

    // Colours.
    COLORREF m_crGraticule = RGB(255, 255, 255);
    COLORREF m_crBackground = RGB(0, 0, 0);
    COLORREF m_crAxis = RGB(255, 0, 0);
    COLORREF m_crStripText = RGB(255, 255, 0);
    COLORREF m_crStripBack = RGB(0, 0, 0);
    COLORREF m_crMain = RGB(255, 255, 255);
    COLORREF m_crReference = RGB(0, 255, 0);
    COLORREF m_crOverlay = RGB(128, 128, 128);
    COLORREF m_crPass = RGB(0, 128, 0);
    COLORREF m_crIntermediate = RGB(204, 102, 51);
    COLORREF m_crFail = RGB(255, 0, 0);
    COLORREF m_crOddA = RGB(0, 128, 255);
    COLORREF m_crOddB = RGB(0, 255, 255);
    COLORREF m_crEven = RGB(255, 255, 0);
    COLORREF m_crText = RGB(255, 255, 0);
    COLORREF m_crRegression = RGB(0, 255, 255);
    COLORREF m_crRaw = RGB(204, 102, 51);

    // Cursor state.
    BOOL m_bShowVCursors = FALSE;
    BOOL m_bShowHCursors = FALSE;
    int m_nDragCursor = 0;
    int m_nVCursorAttach = attachMain;
    COLORREF m_crCursor = RGB(255, 255, 255);
    int m_nSpinPos = 0;

private:
    const QFont* m_pFont;
    QFont m_fontPlot; // the plot font (a copy of *m_pFont, or the widget's)
    QFont m_fontBadge;
    CSystemDisplayScaling m_Scaling;
    std::array<COLORREF, kPenCount> m_Pens{};
    std::array<COLORREF, kBrushCount> m_Brushes{};

    LoRect m_rcPlot;       // logical units of the last drawing
    QRect m_rcPlotDevice;  // the same in device units (left, top, right, bottom as drawn)
    QSize m_szTopRight;    // occupied blocks, device units
    QSize m_szBottomRight;
    QSize m_szReadout;
    QSize m_szLegend;
    int m_cx = 0; // "X" in the plot font, logical units of the last drawing
    int m_cy = 0;

    std::array<Cursor, 4> m_Cursors;
    CTimeReadoutWnd* m_pTimeReadout = nullptr;
    CPlotSpinButton* m_pSpin = nullptr;
    std::function<void(int)> m_onSpin;
    bool m_bPainting = false;
};
