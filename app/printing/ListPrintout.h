#pragma once
// The printout of a list pane: landscape, straight to the printer, paged by the program. Page 1
// carries the board's details and the comment, every page the column titles, one line per
// item (all or the selected ones, in display order) with its status bitmap, and the footer
// with the page number, the version line and the logo. Pages are made until the items run out.
#include "app/document/DatalogColumns.h"
#include "app/printing/PrintablePane.h"
#include "app/printing/TestListPrintEngine.h"
#include "foundation/Types.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAppPrinter;
class COrvinListCtrl;
class QFont;

class CListPrintout : public IPrintablePane
{
public:
    static constexpr int kHeaderValues = 9;

    // What the pane gives the printout.
    struct SSource
    {
        const COrvinListCtrl* pList = nullptr; // its screen column widths
        std::vector<UINT> columns;             // the column ids, in list order
        int nItems = 0;                        // items in display order
        std::function<bool(int item)> isSelected;
        std::function<std::string(int item, int position)> cellText;
        std::function<UINT(int item)> bitmapId; // 0: none
        // Customer, board type, part number, revision, testfile date, print date, station,
        // testfile path, datalog path.
        std::array<std::string, kHeaderValues> header;
        BOOL bPrintAll = TRUE;
        std::string comment;
        const QFont* pFont = nullptr;
        ColumnCaptions captions;
        std::string versionLine;
        CAppPrinter* pPrinter = nullptr; // turned to landscape for the job
    };

    explicit CListPrintout(SSource source) : m_Source(std::move(source)) {}

    BOOL OnPreparePrinting(CPrintJob& job) override;
    void OnBeginPrinting(CLoEnglishPainter& dc, CPrintJob& job) override;
    // Ends the run at a page after the last one, found from the lines per page alone: the
    // preview shows any page without drawing the pages before it.
    void OnPrepareDC(CLoEnglishPainter& dc, CPrintJob& job) override;
    void OnPrint(CLoEnglishPainter& dc, CPrintJob& job) override;
    void OnEndPrinting(CPrintJob& job) override;

    // Page p of a printout with L lines per page and n items: the first item (from 0) and how
    // many it holds; bLast when the printout ends with it. Page 1 holds L - 16 item lines and
    // later pages L - 7; a page that finds no item for one of its lines is the last, and when no
    // page can hold an item line at all the printout ends after page 1.
    static void PageItems(int nPage, int nLinesPerPage, int nItems, int& nFirst, int& nCount, bool& bLast);
    // The printout's last page by the same rule: the first page that PageItems calls the last.
    static int LastPage(int nLinesPerPage, int nItems);

    const CTestListPrintEngine* Engine() const { return m_pEngine.get(); }
    // The items printed (into the item list) and the pages they went on, for the callers' checks.
    const std::vector<int>& Items() const { return m_Items; }

private:
    int PrintHeader(CLoEnglishPainter& dc, int nPage);
    void PrintItem(CLoEnglishPainter& dc, int item, int line);
    void PrintFooter(CLoEnglishPainter& dc, int nPage);

    SSource m_Source;
    std::unique_ptr<CTestListPrintEngine> m_pEngine;
    std::vector<int> m_Items; // the items to print, in display order
};
