#pragma once
// The waveform pane: the current test of the board in a plot that fills the pane, with the
// operator's display choices (cursors, readout table, graticule, references, millirho,
// differential traces, cursor attachment, horizontal unit, Ohms per division, vertical
// offset), three context menus by where the click falls, and the test's page on paper with a
// header table and a footer.
#include "app/plot/WaveformDisplaySetup.h"
#include "app/printing/ExtendedPrintInformation.h"
#include "app/printing/PrintRoad.h"
#include "app/printing/PrintablePane.h"
#include "app/views/WaveformPaneServices.h"
#include "app/views/ZantView.h"
#include "foundation/controls/OrvinPrintEngine.h"
#include "model/Waveform.h"

#include <QPoint>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CWaveformWnd;
class QAction;
class QMenu;

class CWaveformView : public CZantView, public IPrintablePane
{
    Q_OBJECT
public:
    // Menu resources of the three regions: inside the plot, left of it, below it.
    static constexpr int kMenuPlot = 109;
    static constexpr int kMenuVertical = 176;
    static constexpr int kMenuHorizontal = 177;
    static constexpr int kHeaderLines = 13;
    static constexpr UINT kLogoBitmap = 698;

    explicit CWaveformView(QWidget* parent = nullptr, SWaveformPaneServices services = {});
    ~CWaveformView() override;

    // --- display states -------------------------------------------------------------------
    BOOL IsVCursors() const { return m_bVCursors; }
    void SetVCursors(BOOL b) { m_bVCursors = b; }
    BOOL IsHCursors() const { return m_bHCursors; }
    void SetHCursors(BOOL b) { m_bHCursors = b; }
    BOOL IsReadout() const { return m_bReadout; }
    void SetReadout(BOOL b) { m_bReadout = b; }
    BOOL IsGraticule() const { return m_bGraticule; }
    void SetGraticule(BOOL b) { m_bGraticule = b; }
    BOOL IsMilliRho() const { return m_bMilliRho; }
    void SetMilliRho(BOOL b) { m_bMilliRho = b; }
    BOOL IsDisplayReferences() const { return m_bDisplayReferences; }
    void SetDisplayReferences(BOOL b) { m_bDisplayReferences = b; }
    BOOL IsShowDifferential() const { return m_bShowDifferential; }
    void SetShowDifferential(BOOL b) { m_bShowDifferential = b; }
    int GetVCursorAttach() const { return m_nVCursorAttach; }
    void SetVCursorAttach(int n) { m_nVCursorAttach = n; }
    // Writes "VCursorState", "HCursorState", "ReadoutState", "GraticuleState" and
    // "DisplayReferences".
    void SaveSettings() const;

    BOOL IsUnitOverride() const { return m_bUnitOverride; }
    int GetUnitOverride() const { return m_nUnitOverride; }
    BOOL IsScaleOverride() const { return m_bScaleOverride; }
    int GetScaleOverride() const { return m_nScaleOverride; }
    int GetVerticalOffset() const { return m_nVerticalOffset; }
    BOOL IsOhmsPerDivEnabled() const { return m_bOhmsPerDivEnabled; }

    // --- cursor queries -------------------------------------------------------------------
    // Per-mille positions of the two active cursors (V when shown, else H), lower first.
    void GetCursorRange(int nIgnored, int* pLow, int* pHigh) const;
    // The lower active position times fullScale / 1000; 0.0 without a plot.
    double GetCursorStart(double fullScale) const;

    // --- document -------------------------------------------------------------------------
    void OnInitialUpdate() override;
    void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint) override;
    // The plot's colours from the scheme; pens rebuilt, attachment re-applied.
    void ApplyColourScheme();

    // --- commands -------------------------------------------------------------------------
    // The horizontal unit 0..5 (Feet .. Pico-Seconds) and Ohms-per-division index 0..5
    // (50 .. 1); both only with a current test.
    void OnUnit(int nUnit);
    void OnOhmsPerDiv(int nIndex);
    // Enable and check rules of the pane's own menu items.
    void UpdateCommandStates();
    // The pane's action of a command it handles itself (nullptr for the others).
    QAction* GetPaneCommand(UINT id) const;
    // Print 32855 and Print Preview 32857: every item, no comment.
    CPrintRoad::Result OnFilePrint();
    CPrintRoad::Result OnFilePrintPreview();
    // The page printed, or previewed, with the options as they are: the Print dialog's road
    // (which hands over the comment) and Ctrl+P's.
    CPrintRoad::Result PrintDirect();
    CPrintRoad::Result PreviewDirect();
    // One page per test, each test made current in turn, then the current test as before
    // (none when there was none). The document's host calls it for the print-all.
    CPrintRoad::Result PrintAllTests();

    // --- context menu and offset ----------------------------------------------------------
    // The menu resource of a client point; a keyboard request's (-1, -1) means the centre.
    int GetContextMenuId(QPoint clientPoint) const;
    // The menu of a resource, with the main window's items and the pane's own.
    std::unique_ptr<QMenu> BuildContextMenu(int nMenuId);
    // Opens the menu at a client point (the tracking is replaceable for tests).
    void ShowContextMenu(QPoint clientPoint, bool bKeyboard);
    using MenuRunner = std::function<void(QMenu& menu, int nMenuId, const QPoint& globalPos)>;
    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }
    // Wheel: one division per 120 of angle delta, smaller steps added up.
    void OnWheel(int angleDelta);
    // The plot's spin control: 1 one division down, 0 up.
    void OnSpin(int nDirection);

    // --- printing -------------------------------------------------------------------------
    BOOL OnPreparePrinting(CPrintJob& job) override;
    void OnBeginPrinting(CLoEnglishPainter& dc, CPrintJob& job) override;
    void OnPrint(CLoEnglishPainter& dc, CPrintJob& job) override;
    void OnEndPrinting(CPrintJob& job) override;
    // The current test's page into dc (hundredths of an inch, y up, origin at the top).
    void DrawToDC(CLoEnglishPainter& dc, COrvinPrintEngine& engine);
    int PrintHeaderTable(CLoEnglishPainter& dc, COrvinPrintEngine& engine);
    void PrintFooter(CLoEnglishPainter& dc, COrvinPrintEngine& engine);

    CWaveformWnd* GetPlot() const { return m_pPlot; }
    const std::vector<CWaveform>& GetOverlayCopies() const { return m_OverlayCopies; }
    CExtendedPrintInformation m_PrintInfo;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Rebuild();
    CTestSetup* CurrentTest() const;
    COLORREF SchemeColour(UINT id) const;
    QAction* MakePaneCommand(UINT id, std::function<void()> handler);

    SWaveformPaneServices m_services;
    BOOL m_bVCursors = FALSE;
    BOOL m_bHCursors = FALSE;
    BOOL m_bReadout = FALSE;
    BOOL m_bGraticule = FALSE;
    BOOL m_bMilliRho = FALSE;
    BOOL m_bDisplayReferences = TRUE;
    BOOL m_bShowDifferential = FALSE;
    BOOL m_bOhmsPerDivEnabled = FALSE;
    int m_nVCursorAttach = 0;
    CWaveformWnd* m_pPlot = nullptr;
    std::vector<CWaveform> m_OverlayCopies;
    BOOL m_bUnitOverride = FALSE;
    int m_nUnitOverride = 0;
    BOOL m_bScaleOverride = FALSE;
    int m_nScaleOverride = 0;
    int m_nVerticalOffset = 0;
    std::unique_ptr<COrvinPrintEngine> m_pPrintEngine;
    int m_nWheelRest = 0;
    std::map<UINT, QAction*> m_PaneCommands;
    MenuRunner m_menuRunner;
};
