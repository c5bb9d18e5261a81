/*
 * Drives a pane through one print run. Print has the pane prepare a job, RunPages paints it page
 * by page, and MessageOf turns a failure into the text shown to the user. Preview shares the
 * preparation step but hands the job to a modal dialog. The job object carries the page number and
 * the continue flag between this code and the pane.
 */
#include "app/printing/PrintRoad.h"

#include "app/ModalRunner.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PrintJob.h"
#include "app/printing/PrintPreviewDlg.h"
#include "app/printing/PrintablePane.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/LoEnglishPainter.h"
#include "resources/StringIds.h"

#include <QPainter>
#include <QPrinter>

UINT CPrintRoad::MessageOf(Result result)
{
    switch (result)
    {
    case resultNoPrinter: return IDS_UNABLE_TO_OPEN_DEFAULT;
    case resultNotStarted: return IDS_PRINTER_FAILED_TO_INITIALIZE;
    case resultPageFailed: return IDS_PRINTER_FAILED_TO_START;
    default: return 0;
    }
}

bool CPrintRoad::PreparePage(IPrintablePane& pane, CLoEnglishPainter& dc, CPrintJob& job, int nPage)
{
    job.m_nCurPage = nPage;
    // Set again for each page, so a pane ends the run by clearing the flag in OnPrepareDC.
    job.m_bContinuePrinting = TRUE;
    pane.OnPrepareDC(dc, job);
    return job.m_bContinuePrinting != FALSE;
}

CPrintRoad::Result CPrintRoad::RunPages(IPrintablePane& pane, QPrinter& printer, CPrintJob& job)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return resultNotStarted;
    Result result = resultPrinted;
    CLoEnglishPainter dc(painter);
    pane.OnBeginPrinting(dc, job);
    for (int page = job.m_nMinPage; PreparePage(pane, dc, job, page); ++page)
    {
        // The painter's begin already opened the first sheet: for pages 2 to 4, newPage is called
        // before 3 and 4 only.
        if (page > job.m_nMinPage && !printer.newPage())
        {
            result = resultPageFailed;
            break;
        }
        pane.OnPrint(dc, job);
        if (job.m_nCurPage >= job.GetMaxPage())
            break;
    }
    // Also reached after a failed page, so each OnBeginPrinting gets its OnEndPrinting.
    pane.OnEndPrinting(job);
    painter.end();
    return result;
}

CPrintRoad::Result CPrintRoad::Print(IPrintablePane& pane, CAppPrinter& printer)
{
    Result result = resultNoPrinter;
    CPrintJob job;
    if (printer.Get() != nullptr)
    {
        if (!pane.OnPreparePrinting(job))
            return resultCancelled;
        // The printer is fetched again after the pane's preparation, so one lost in between gives
        // resultNoPrinter.
        result = printer.Get() != nullptr ? RunPages(pane, *printer.Get(), job) : resultNoPrinter;
    }
    if (const UINT message = MessageOf(result))
        CPrompt::Message(LoadStr(message));
    return result;
}

CPrintRoad::Result CPrintRoad::Preview(IPrintablePane& pane, CAppPrinter& printer, QWidget* pParent)
{
    if (printer.Get() == nullptr)
    {
        CPrompt::Message(LoadStr(IDS_UNABLE_TO_OPEN_DEFAULT));
        return resultNoPrinter;
    }
    CPrintJob job;
    job.m_bPreview = TRUE;
    if (!pane.OnPreparePrinting(job))
        return resultCancelled;
    CPrintPreviewDlg dlg(pane, printer, job, pParent);
    CModalRunner::Run(dlg);
    return resultPrinted;
}
