#pragma once
// The print preview: the pane's pages on screen, one at a time, with page and zoom buttons; its
// Print prints the same pane directly on the application's printer, with no dialog in between.
// The printout is begun once, on the printer's page measures, and kept for the whole preview;
// only the page shown is drawn, so a printout of thousands of pages opens as fast as one of a
// single page. The page count grows as pages are shown: the last page is known once a page has
// run out of items.
#include "app/printing/PrintJob.h"

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <memory>

class CAppPrinter;
class CPrinterPageMetrics;
class IPrintablePane;
class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;

class CPrintPreviewDlg : public QDialog
{
    Q_OBJECT
public:
    // job: as the pane prepared it for the preview. The printer must be available.
    CPrintPreviewDlg(IPrintablePane& pane, CAppPrinter& printer, const CPrintJob& job, QWidget* pParent = nullptr);
    ~CPrintPreviewDlg() override;

    // Shows page n (from 1); a page after the printout's end shows its last page instead.
    void ShowPage(int nPage);
    int GetCurrentPage() const { return m_nCurrentPage; }
    // The pages known so far: the last page once it is known, else the highest page shown.
    int GetPageCount() const;
    bool IsLastPageKnown() const { return m_job.GetMaxPage() != CPrintJob::kUnknownLastPage; }

    // Page n on a sheet of paper at the given resolution: white paper, the page drawn in its
    // printable area. A null image when the printout has no such page (it then knows its last).
    QImage RenderPage(int nPage, double dDpi);
    // The page shown, as drawn.
    const QImage& GetShownImage() const { return m_shown; }
    // Pages drawn since the preview opened (each showing of a page draws it once).
    int GetPagesDrawn() const { return m_nPagesDrawn; }

    // Zoom steps of a quarter; 1 shows the page at the screen's resolution.
    void ZoomIn();
    void ZoomOut();
    double GetZoom() const { return m_dZoom; }

    QAction* GetPrintAction() const { return m_pPrint; }
    QAction* GetNextAction() const { return m_pNext; }
    QAction* GetPrevAction() const { return m_pPrev; }
    // The print button: the pane on the application's printer, then the preview closes.
    void OnPrint();

private:
    double ScreenDpi() const;
    void Redraw();
    void UpdateControls();

    IPrintablePane& m_pane;
    CAppPrinter& m_printer;
    CPrintJob m_job;
    bool m_bBegun = false;
    std::unique_ptr<CPrinterPageMetrics> m_pMetrics;
    QSizeF m_paperInches;  // the sheet
    QPointF m_pageInches;  // the printable area's top-left corner on the sheet
    int m_nCurrentPage = 0;
    int m_nHighestShown = 0;
    int m_nPagesDrawn = 0;
    double m_dZoom = 1.0;
    QImage m_shown;

    QScrollArea* m_pScroll = nullptr;
    QLabel* m_pPage = nullptr;
    QSpinBox* m_pPageBox = nullptr;
    QLabel* m_pPageCount = nullptr;
    QAction* m_pPrint = nullptr;
    QAction* m_pNext = nullptr;
    QAction* m_pPrev = nullptr;
    QAction* m_pZoomIn = nullptr;
    QAction* m_pZoomOut = nullptr;
};
