#pragma once
// The one road of every printout: the pane's prepare, begin, page and end steps on the
// application's printer, or in a preview whose Print prints the same pane on that printer
// without a dialog. No printer gives "Unable to open default printer !".
#include <functional>

class CAppPrinter;
class CPrintInfo;
class IPrintablePane;
class QPaintDevice;
class QPrinter;
class QWidget;

class CPrintRoad
{
public:
    // Prints the pane; FALSE when nothing was printed (no printer, cancelled, not opened).
    static bool Print(IPrintablePane& pane, CAppPrinter& printer);
    // The pane's pages in a preview; its Print button prints on the application's printer.
    static void Preview(IPrintablePane& pane, CAppPrinter& printer, QWidget* parent);
    // The pages of a job on an open printer (newPage between pages); the preview's and the
    // printer's road. Returns the number of pages drawn.
    static int RunJob(IPrintablePane& pane, QPrinter& printer, CPrintInfo& info);
};
