#pragma once
// A pane that prints: the steps of a print job, in the order the print road calls them. The
// drawing is in hundredths of an inch with y upward (CLoEnglishPainter).
class CLoEnglishPainter;
class CPrintInfo;
class QPrinter;

class IPrintablePane
{
public:
    virtual ~IPrintablePane() = default;

    // Before the job: sets up the printer (orientation) and the job; FALSE cancels it.
    virtual bool OnPreparePrinting(QPrinter& printer, CPrintInfo& info) = 0;
    // Once, with the job's painter: measures the page.
    virtual void OnBeginPrinting(CLoEnglishPainter& dc, CPrintInfo& info) = 0;
    // Every page: draws it; may set the last page.
    virtual void OnPrint(CLoEnglishPainter& dc, CPrintInfo& info) = 0;
    virtual void OnEndPrinting(CPrintInfo& info) = 0;
};
