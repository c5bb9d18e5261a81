#include "app/printing/PrintPreviewDlg.h"

#include "app/QtText.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PrintJob.h"
#include "app/printing/PrintRoad.h"
#include "app/printing/PrintablePane.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

CPrintPreviewDlg::CPrintPreviewDlg(IPrintablePane& pane, CAppPrinter& printer, QWidget* pParent)
    : QDialog(pParent), m_pane(pane), m_printer(printer)
{
    setWindowTitle(ToQt(LoadStr(IDS_PREVIEW_TITLE)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    m_pPreview = new QPrintPreviewWidget(printer.Get(), this);
    layout->addWidget(m_pPreview, 1);

    m_pPrint = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_PRINT)));
    connect(m_pPrint, &QAction::triggered, this, &CPrintPreviewDlg::OnPrint);
    QAction* next = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_NEXT_PAGE)));
    connect(next, &QAction::triggered, this, [this] { m_pPreview->setCurrentPage(m_pPreview->currentPage() + 1); });
    QAction* prev = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_PREV_PAGE)));
    connect(prev, &QAction::triggered, this, [this] { m_pPreview->setCurrentPage(m_pPreview->currentPage() - 1); });
    QAction* zoomIn = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_ZOOM_IN)));
    connect(zoomIn, &QAction::triggered, m_pPreview, [this] { m_pPreview->zoomIn(); });
    QAction* zoomOut = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_ZOOM_OUT)));
    connect(zoomOut, &QAction::triggered, m_pPreview, [this] { m_pPreview->zoomOut(); });
    QAction* close = bar->addAction(ToQt(LoadStr(IDS_PREVIEW_CLOSE)));
    connect(close, &QAction::triggered, this, &QDialog::reject);

    connect(m_pPreview, &QPrintPreviewWidget::paintRequested, this, &CPrintPreviewDlg::OnPaintRequested);
    resize(900, 700);
}

void CPrintPreviewDlg::OnPaintRequested(QPrinter* pPrinter)
{
    CPrintJob job;
    job.m_bPreview = TRUE;
    if (m_pane.OnPreparePrinting(job))
        CPrintRoad::RunPages(m_pane, *pPrinter, job);
}

void CPrintPreviewDlg::OnPrint()
{
    CPrintRoad::Print(m_pane, m_printer);
    accept();
}

int CPrintPreviewDlg::GetPageCount() const
{
    return m_pPreview->pageCount();
}
