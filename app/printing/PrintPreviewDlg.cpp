/*
 * Shows a pane's pages by running its print steps onto images instead of the printer. The
 * constructor begins the printout on the printer's measures; ShowPage then has RenderPage draw one
 * page, stores it as the current one and brings the controls up to date. m_job is shared by all of
 * this and carries the last page once a request has run past the end. m_bBegun pairs the pane's
 * OnBeginPrinting with a single OnEndPrinting, made either by OnPrint or by the destructor.
 */
#include "app/printing/PrintPreviewDlg.h"

#include "app/QtText.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PrintRoad.h"
#include "app/printing/PrintablePane.h"
#include "app/printing/PrinterPageMetrics.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/controls/LoEnglishPainter.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.2;
constexpr double kMaxZoom = 3.0; // a sheet at about 300 dpi
constexpr QSize kInitialSize(900, 700);

} // namespace

CPrintPreviewDlg::CPrintPreviewDlg(IPrintablePane& pane, CAppPrinter& printer, const CPrintJob& job, QWidget* pParent)
    : QDialog(pParent), m_pane(pane), m_printer(printer), m_job(job)
{
    setWindowTitle(ToQt(LoadStr(IDS_PREVIEW_TITLE)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setAlignment(Qt::AlignCenter);
    m_pScroll->setBackgroundRole(QPalette::Dark);
    m_pPage = new QLabel(m_pScroll);
    m_pScroll->setWidget(m_pPage);
    m_pScroll->setWidgetResizable(false);
    layout->addWidget(m_pScroll, 1);

    m_pPrint = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_PRINT)));
    connect(m_pPrint, &QAction::triggered, this, &CPrintPreviewDlg::OnPrint);
    m_pNext = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_NEXT_PAGE)));
    connect(m_pNext, &QAction::triggered, this, [this] { ShowPage(m_nCurrentPage + 1); });
    m_pPrev = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_PREV_PAGE)));
    connect(m_pPrev, &QAction::triggered, this, [this] { ShowPage(m_nCurrentPage - 1); });
    m_pPageBox = new QSpinBox(bar);
    m_pPageBox->setPrefix(ToQt(LoadStr(IDS_PREVIEW_PAGE)));
    m_pPageBox->setRange(1, CPrintJob::kUnknownLastPage);
    // A typed number counts only when it is finished; otherwise typing 12 would draw page 1 first.
    m_pPageBox->setKeyboardTracking(false);
    bar->addWidget(m_pPageBox);
    connect(m_pPageBox, &QSpinBox::valueChanged, this,
            [this](int n)
            {
                if (n != m_nCurrentPage)
                    ShowPage(n);
            });
    m_pPageCount = new QLabel(bar);
    bar->addWidget(m_pPageCount);
    m_pZoomIn = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_ZOOM_IN)));
    connect(m_pZoomIn, &QAction::triggered, this, &CPrintPreviewDlg::ZoomIn);
    m_pZoomOut = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_ZOOM_OUT)));
    connect(m_pZoomOut, &QAction::triggered, this, &CPrintPreviewDlg::ZoomOut);
    QAction* close = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_CLOSE)));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    resize(kInitialSize);

    // The printout begins once, measured as on the printer, and lasts as long as the preview.
    if (const QPrinter* qp = printer.Get())
    {
        m_paperInches = qp->paperRect(QPrinter::Inch).size();
        m_pageInches = qp->pageRect(QPrinter::Inch).topLeft();
        m_pMetrics = std::make_unique<CPrinterPageMetrics>(*qp);
        QPainter painter;
        // If the painter cannot begin, m_bBegun stays false and ShowPage and RenderPage draw
        // nothing.
        if (painter.begin(m_pMetrics.get()))
        {
            CLoEnglishPainter dc(painter);
            m_pane.OnBeginPrinting(dc, m_job);
            painter.end();
            m_bBegun = true;
        }
    }
    // The whole sheet in the window at first.
    if (m_paperInches.width() > 0 && m_paperInches.height() > 0)
    {
        // The margins leave room for the frame and the toolbar. An 11 x 8.5 inch sheet gives
        // min(860 / 11, 620 / 8.5) = 72.9 dots per inch, a zoom of about 0.76 on a 96 dpi screen.
        const double fit = std::min((kInitialSize.width() - 40) / m_paperInches.width(),
                                    (kInitialSize.height() - 80) / m_paperInches.height());
        m_dZoom = std::clamp(fit / ScreenDpi(), kMinZoom, kMaxZoom);
    }
    ShowPage(m_job.m_nMinPage);
}

CPrintPreviewDlg::~CPrintPreviewDlg()
{
    if (m_bBegun)
        m_pane.OnEndPrinting(m_job);
}

double CPrintPreviewDlg::ScreenDpi() const
{
    const int dpi = logicalDpiY();
    return dpi > 0 ? dpi : 96.0;
}

int CPrintPreviewDlg::GetPageCount() const
{
    return IsLastPageKnown() ? m_job.GetMaxPage() : m_nHighestShown;
}

QImage CPrintPreviewDlg::RenderPage(int nPage, double dDpi)
{
    if (!m_bBegun || nPage < 1 || dDpi <= 0.0)
        return QImage();
    // Whole dots per inch, so that the image's resolution is exactly the one drawn at.
    const int dpi = std::max(1, zant::TruncToInt(std::lround(dDpi)));
    // The whole sheet, margins included: 11 inches at 73 dpi make 803 pixels. At least one pixel
    // each way keeps the image valid.
    const QSize size(std::max(1, zant::TruncToInt(std::lround(m_paperInches.width() * dpi))),
                     std::max(1, zant::TruncToInt(std::lround(m_paperInches.height() * dpi))));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = zant::TruncToInt(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    CLoEnglishPainter dc(painter);
    // Puts the pane's origin at the corner of the printable area, as on the printer; a margin of
    // 0.25 inch at 96 dpi moves it 24 pixels.
    dc.SetViewportOrigin(QPoint(zant::TruncToInt(std::lround(m_pageInches.x() * dpi)),
                                zant::TruncToInt(std::lround(m_pageInches.y() * dpi))));
    // A refused page is not counted as drawn. The pane may have written its real last page into
    // m_job by now, as CListPrintout::OnPrepareDC does, and ShowPage goes on from that.
    if (!CPrintRoad::PreparePage(m_pane, dc, m_job, nPage))
        return QImage();
    m_pane.OnPrint(dc, m_job);
    ++m_nPagesDrawn;
    return image;
}

void CPrintPreviewDlg::ShowPage(int nPage)
{
    if (!m_bBegun)
        return;
    nPage = std::clamp(nPage, 1, static_cast<int>(CPrintJob::kUnknownLastPage));
    if (IsLastPageKnown())
        nPage = std::min(nPage, m_job.GetMaxPage());
    const double dpi = ScreenDpi() * m_dZoom;
    QImage image = RenderPage(nPage, dpi);
    if (image.isNull() && nPage > 1)
    {
        // The printout ended before this page: the page before it is the last one.
        if (!IsLastPageKnown() || m_job.GetMaxPage() >= nPage)
            m_job.SetMaxPage(nPage - 1);
        // If page 500 of a 3-page list is asked for, the pane has already set 3 and page 3 is
        // drawn. A pane that refuses without naming its end gets 499 as the last page, and only
        // that one is tried.
        nPage = m_job.GetMaxPage();
        image = RenderPage(nPage, dpi);
    }
    // With no image the page shown before stays, along with its number and controls.
    if (image.isNull())
        return;
    m_nCurrentPage = nPage;
    m_nHighestShown = std::max(m_nHighestShown, nPage);
    m_shown = std::move(image);
    m_pPage->setPixmap(QPixmap::fromImage(m_shown));
    m_pPage->resize(m_shown.size());
    UpdateControls();
}

void CPrintPreviewDlg::Redraw()
{
    // The page number is 0 until a first page has been shown.
    if (m_nCurrentPage > 0)
        ShowPage(m_nCurrentPage);
}

void CPrintPreviewDlg::ZoomIn()
{
    // Capped at the limit itself, so 2.5 goes to 3.0 and not 3.125, and UpdateControls can compare
    // with the limit to disable the button.
    m_dZoom = std::min(kMaxZoom, m_dZoom * kZoomStep);
    Redraw();
}

void CPrintPreviewDlg::ZoomOut()
{
    m_dZoom = std::max(kMinZoom, m_dZoom / kZoomStep);
    Redraw();
}

void CPrintPreviewDlg::UpdateControls()
{
    const bool bKnown = IsLastPageKnown();
    m_pPrev->setEnabled(m_nCurrentPage > 1);
    // While the end is unknown Next stays enabled; stepping past the last page is what finds it.
    m_pNext->setEnabled(!bKnown || m_nCurrentPage < m_job.GetMaxPage());
    m_pZoomIn->setEnabled(m_dZoom < kMaxZoom);
    m_pZoomOut->setEnabled(m_dZoom > kMinZoom);
    // setRange can clamp the box's old value to a page other than the current one, which would
    // reach the valueChanged handler as a request and start another ShowPage from within this one.
    const QSignalBlocker block(m_pPageBox);
    m_pPageBox->setRange(1, bKnown ? std::max(1, m_job.GetMaxPage()) : CPrintJob::kUnknownLastPage);
    m_pPageBox->setValue(m_nCurrentPage);
    m_pPageCount->setText(bKnown ? ToQt(zant::Format(LoadStr(IDS_PREVIEW_PAGE_COUNT).c_str(), m_job.GetMaxPage()))
                                 : QString());
}

void CPrintPreviewDlg::OnPrint()
{
    // The preview's printout ends before the printer's begins.
    if (m_bBegun)
    {
        // A pane holds the state of one printout, such as CListPrintout's engine, so the preview's
        // has to be released before the printer's run creates its own. Clearing m_bBegun keeps the
        // destructor from ending it a second time.
        m_pane.OnEndPrinting(m_job);
        m_bBegun = false;
    }
    CPrintRoad::Print(m_pane, m_printer);
    accept();
}
