/*
 * Runs a fixed number of landscape pages through the print steps and leaves the drawing of each to
 * a callback, which gets an engine that lives from OnBeginPrinting to OnEndPrinting.
 */
#include "app/printing/PageSeries.h"

#include "app/printing/AppPrinter.h"

CPageSeries::CPageSeries(CAppPrinter& printer, const QFont* pFont, int nPages, DrawPage draw)
    : m_printer(printer), m_pFont(pFont), m_nPages(nPages), m_draw(std::move(draw))
{
}

BOOL CPageSeries::OnPreparePrinting(CPrintJob& job)
{
    m_printer.SetOrientation(FALSE);
    job.SetMaxPage(m_nPages);
    // Without pages the job is refused.
    return m_nPages > 0 ? TRUE : FALSE;
}

void CPageSeries::OnBeginPrinting(CLoEnglishPainter& dc, CPrintJob&)
{
    m_pEngine = std::make_unique<COrvinPrintEngine>();
    const QFont old = dc.Font();
    if (m_pFont)
        dc.SetFont(*m_pFont);
    m_pEngine->SetupPage(dc);
    dc.SetFont(old);
}

void CPageSeries::OnPrint(CLoEnglishPainter& dc, CPrintJob& job)
{
    // Turns the job's page number into the callback's 0-based one.
    if (m_pEngine && m_draw)
        m_draw(dc, *m_pEngine, job.m_nCurPage - job.m_nMinPage);
}

void CPageSeries::OnEndPrinting(CPrintJob&)
{
    m_pEngine.reset();
}
