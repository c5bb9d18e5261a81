#pragma once
// The one road every printout takes: the pane is prepared, begun, asked for each page and
// ended, on the application's printer or into the preview. Failures are told to the user:
// no printer 811, a printer that does not start 812, a page that does not start 813.
#include "foundation/Types.h"

class CAppPrinter;
class CLoEnglishPainter;
class IPrintablePane;
class QPrinter;
class QWidget;
struct CPrintJob;

class CPrintRoad
{
public:
    enum Result
    {
        resultPrinted = 0,
        resultCancelled = 1, // the pane's preparation ended the run
        resultNoPrinter = 2,
        resultNotStarted = 3,
        resultPageFailed = 4,
    };

    // Prints the pane directly on the application's printer, without a dialog.
    static Result Print(IPrintablePane& pane, CAppPrinter& printer);
    // The pane's pages in the preview; its Print prints the same pane directly on the
    // application's printer. Runs through the modal runner.
    static Result Preview(IPrintablePane& pane, CAppPrinter& printer, QWidget* pParent);
    // The pages of a prepared job onto a printer.
    static Result RunPages(IPrintablePane& pane, QPrinter& printer, CPrintJob& job);
    // Before page n of a begun job, on the printer or in the preview: the pane's prepare-DC;
    // false when the pane ended the run there (n is no page of the printout).
    static bool PreparePage(IPrintablePane& pane, CLoEnglishPainter& dc, CPrintJob& job, int nPage);
    // The message of a result (0 for printed or cancelled).
    static UINT MessageOf(Result result);
};
