#pragma once
// The one road every printout takes: the pane is prepared, begun, asked for each page and
// ended, on the application's printer or into the preview. Failures are told to the user:
// no printer 811, a printer that does not start 812, a page that does not start 813.
#include "foundation/Types.h"

class CAppPrinter;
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
    // The part both share: the pages of a prepared job onto a printer (or the preview's).
    static Result RunPages(IPrintablePane& pane, QPrinter& printer, CPrintJob& job);
    // The message of a result (0 for printed or cancelled).
    static UINT MessageOf(Result result);
};
