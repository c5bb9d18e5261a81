#pragma once
// What the print road asks of a printable pane, in the order of a run: prepare (page range,
// orientation; FALSE ends the run), begin (measure the page on the printer's painter), then
// for each page prepare-DC (may end the run) and print, and end. The painter draws in
// hundredths of an inch with y up and (0, 0) at the top-left corner of the printable area.
#include "app/printing/PrintJob.h"
#include "foundation/Types.h"

class CLoEnglishPainter;

class IPrintablePane
{
public:
    virtual ~IPrintablePane() = default;

    virtual BOOL OnPreparePrinting(CPrintJob& job) = 0;
    virtual void OnBeginPrinting(CLoEnglishPainter& dc, CPrintJob& job) = 0;
    // Before each page; the default ends the run after the last page.
    virtual void OnPrepareDC(CLoEnglishPainter&, CPrintJob& job)
    {
        if (job.m_nCurPage > job.GetMaxPage())
            job.m_bContinuePrinting = FALSE;
    }
    virtual void OnPrint(CLoEnglishPainter& dc, CPrintJob& job) = 0;
    virtual void OnEndPrinting(CPrintJob& job) = 0;
};
