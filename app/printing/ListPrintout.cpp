/*
 * Lays out a list pane's items as numbered pages and draws them line by line. OnBeginPrinting
 * measures the page and columns into the engine and collects the item indices in m_Items; the
 * later steps read both, so it has to run first. For each page OnPrepareDC refuses numbers past
 * the end, then OnPrint draws header, items and footer, with PageItems choosing the slice of
 * m_Items. LastPage answers the same paging question without drawing, so the two must change
 * together. Vertical positions are line numbers times the line height, negated because y falls
 * down the page.
 */
#include "app/printing/ListPrintout.h"

#include "app/QtText.h"
#include "app/images/AppBitmaps.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PrintLogo.h"
#include "app/views/ColumnManipulator.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/controls/LoEnglishPainter.h"
#include "resources/StringIds.h"


#include <algorithm>
#include <limits>

namespace
{

constexpr UINT kHeaderLabels[CListPrintout::kHeaderValues] = {
    IDS_PRINT_CUSTOMER,     IDS_PRINT_BOARD_TYPE, IDS_PRINT_PART_NUMBER, IDS_PRINT_REVISION_NUMBER,
    IDS_PRINT_TESTFILE_DATE, IDS_PRINT_PRINT_DATE, IDS_PRINT_STATION_ID, IDS_TESTFILE_PATH,
    IDS_DATALOG_FILE_PATH};

// Lines of page 1 and of the later pages that are not item lines.
constexpr int kFirstPageOther = 16;
constexpr int kLaterPageOther = 7;

} // namespace

void CListPrintout::PageItems(int nPage, int nLinesPerPage, int nItems, int& nFirst, int& nCount, bool& bLast)
{
    const int first = std::max(0, nLinesPerPage - kFirstPageOther);
    const int later = std::max(0, nLinesPerPage - kLaterPageOther);
    nFirst = 0;
    nCount = 0;
    if (later == 0)
    {
        // No page holds an item line: the printout is page 1's header and footer.
        bLast = true;
        return;
    }
    const int capacity = nPage <= 1 ? first : later;
    // With 60 lines per page, page 3 starts at item 44 + 1 * 53 = 97. The start may lie beyond
    // nItems; the clamp below then makes the count 0.
    nFirst = nPage <= 1 ? 0 : first + (nPage - 2) * later;
    nCount = std::clamp(nItems - nFirst, 0, capacity);
    // An exactly filled page is not the last: 97 items fill pages 1 and 2, and page 3 follows with
    // no items. A page 1 without room for items (8 to 16 lines per page) is not the last either,
    // so the items start on page 2.
    bLast = capacity > 0 && nItems - nFirst < capacity;
}

int CListPrintout::LastPage(int nLinesPerPage, int nItems)
{
    const int first = std::max(0, nLinesPerPage - kFirstPageOther);
    const int later = std::max(0, nLinesPerPage - kLaterPageOther);
    nItems = std::max(0, nItems);
    // Page 1 is the last when no page holds an item line, or when it holds a line it cannot fill.
    if (later == 0 || (first > 0 && nItems < first))
        return 1;
    // Later pages: the first one that cannot fill its lines (the empty one after an exactly full
    // page included).
    const long long last = 2LL + (nItems - first) / later;
    // nItems - first cannot be negative here. With 44 and 53 lines, 96 items give 2 + 52 / 53 = 2
    // and 97 give 2 + 53 / 53 = 3. The sum is made in long long so that adding 2 cannot overflow
    // an int.
    return static_cast<int>(std::min<long long>(last, std::numeric_limits<int>::max()));
}

BOOL CListPrintout::OnPreparePrinting(CPrintJob& job)
{
    if (m_Source.pPrinter)
        m_Source.pPrinter->SetOrientation(FALSE);
    // The last page is known only when a page runs out of items.
    job.m_nMinPage = 1;
    job.SetMaxPage(CPrintJob::kUnknownLastPage);
    return TRUE;
}

void CListPrintout::OnBeginPrinting(CLoEnglishPainter& dc, CPrintJob&)
{
    CAppBitmaps::Register();
    m_pEngine = std::make_unique<CTestListPrintEngine>();
    const QFont previous = dc.Font();
    if (m_Source.pFont)
        dc.SetFont(*m_Source.pFont);
    // The list's font must be set before this, because the engine measures with the font of dc;
    // OnPrint sets the same font again, so the drawn text matches the measures.
    if (m_Source.pList)
        m_pEngine->SetupColumns(*m_Source.pList, dc);
    else
        m_pEngine->SetupPage(dc);
    dc.SetFont(previous);
    // Maps print position to item index, so selected items close up without gaps. When only the
    // selection is wanted and isSelected is not set, the list stays empty and the pages carry no
    // items.
    m_Items.clear();
    for (int i = 0; i < m_Source.nItems; ++i)
        if (m_Source.bPrintAll || (m_Source.isSelected && m_Source.isSelected(i)))
            m_Items.push_back(i);
}

void CListPrintout::OnPrepareDC(CLoEnglishPainter& dc, CPrintJob& job)
{
    IPrintablePane::OnPrepareDC(dc, job);
    if (!job.m_bContinuePrinting || !m_pEngine || job.m_nCurPage <= 1)
        return;
    // Page 1 never gets here, so a printout without items still prints its header and footer.
    // Setting the maximum as well as stopping tells the preview where the printout ends.
    const int last = LastPage(m_pEngine->m_nLinesPerPage, static_cast<int>(m_Items.size()));
    if (job.m_nCurPage > last)
    {
        job.SetMaxPage(last);
        job.m_bContinuePrinting = FALSE;
    }
}

void CListPrintout::OnPrint(CLoEnglishPainter& dc, CPrintJob& job)
{
    if (!m_pEngine)
        return;
    const QFont previous = dc.Font();
    if (m_Source.pFont)
        dc.SetFont(*m_Source.pFont);
    // h is the blank line under the titles; items start one line below it.
    const int h = PrintHeader(dc, job.m_nCurPage);
    int first = 0;
    int count = 0;
    bool bLast = false;
    PageItems(job.m_nCurPage, m_pEngine->m_nLinesPerPage, static_cast<int>(m_Items.size()), first, count, bLast);
    for (int j = 0; j < count; ++j)
        PrintItem(dc, m_Items[static_cast<std::size_t>(first + j)], h + 1 + j);
    if (bLast)
        job.SetMaxPage(job.m_nCurPage);
    PrintFooter(dc, job.m_nCurPage);
    dc.SetFont(previous);
}

void CListPrintout::OnEndPrinting(CPrintJob&)
{
    m_pEngine.reset();
}

int CListPrintout::PrintHeader(CLoEnglishPainter& dc, int nPage)
{
    const CTestListPrintEngine& e = *m_pEngine;
    const int lh = e.m_nLineHeight;
    const int cw = e.m_nCharWidth;
    const int W = e.m_nPageWidth;
    int titleLine = 2;
    if (nPage == 1)
    {
        int widest = 0;
        for (UINT id : kHeaderLabels)
            widest = std::max(widest, dc.TextWidth(ToQt(LoadStr(id))));
        // Labels start one character in, so the values line up two characters after the widest
        // label. They are cut to end at the middle of the page, where the comment box begins.
        const int x = widest + 3 * cw;
        for (int i = 0; i < kHeaderValues; ++i)
        {
            const int y = -(i + 1) * lh;
            dc.DrawText(cw, y, ToQt(LoadStr(kHeaderLabels[i])));
            std::string value = m_Source.header[static_cast<std::size_t>(i)];
            COrvinPrintEngine::FitText(dc, value, W / 2 - x, FALSE, TRUE);
            dc.DrawText(x, y, ToQt(value));
        }
        if (!m_Source.comment.empty())
        {
            const LoRect box{W - W / 2, -lh, W - 2 * cw, -11 * lh};
            m_pEngine->DrawTextBox(dc, box, m_Source.comment.c_str(), TRUE);
        }
        titleLine = 11;
    }
    const CColumnManipulator names(m_Source.captions);
    for (int i = 0; i < static_cast<int>(m_Source.columns.size()) && i < static_cast<int>(e.m_arrColumnWidths.size());
         ++i)
    {
        // Titles are fitted in a local copy, to the same widths PrintItem uses for the cells.
        std::string title = names.GetColumnName(static_cast<int>(m_Source.columns[static_cast<std::size_t>(i)]), TRUE);
        COrvinPrintEngine::FitText(dc, title, static_cast<int>(e.m_arrColumnWidths[static_cast<std::size_t>(i)]), FALSE,
                                   TRUE);
        dc.DrawText(e.GetColumnX(i), -titleLine * lh, ToQt(title));
    }
    return titleLine + 1;
}

void CListPrintout::PrintItem(CLoEnglishPainter& dc, int item, int line)
{
    CTestListPrintEngine& e = *m_pEngine;
    const int lh = e.m_nLineHeight;
    const int cw = e.m_nCharWidth;
    const int y = -line * lh;
    const int columns = std::min(static_cast<int>(m_Source.columns.size()), static_cast<int>(e.m_arrColumnWidths.size()));
    for (int i = 0; i < columns; ++i)
    {
        const int width = static_cast<int>(e.m_arrColumnWidths[static_cast<std::size_t>(i)]);
        int x = e.GetColumnX(i);
        int room = width;
        // The picture is two characters wide with one of space. A column of 100 with characters of
        // 7 leaves 79 for text; one of 21 or less gets no picture and keeps its full width for
        // text. An item without a picture is still indented, so the texts stay aligned.
        if (i == 0 && width > 3 * cw)
        {
            // The status picture in front of the first column; none for an untested item.
            const UINT bitmap = m_Source.bitmapId ? m_Source.bitmapId(item) : 0;
            if (bitmap != 0)
                m_pEngine->DrawJobBitmap(dc, LoRect{x, y, x + 2 * cw, y - lh}, bitmap);
            x += 3 * cw;
            room -= 3 * cw;
        }
        std::string text = m_Source.cellText ? m_Source.cellText(item, i) : std::string();
        COrvinPrintEngine::FitText(dc, text, room, FALSE, TRUE);
        dc.DrawText(x, y, ToQt(text));
    }
}

void CListPrintout::PrintFooter(CLoEnglishPainter& dc, int nPage)
{
    const CTestListPrintEngine& e = *m_pEngine;
    const int lh = e.m_nLineHeight;
    const int cw = e.m_nCharWidth;
    const int L = e.m_nLinesPerPage;
    dc.DrawText(cw, -L * lh, ToQt(zant::Format(LoadStr(IDS_PRINT_PAGE).c_str(), nPage)));
    dc.DrawText(cw, -(L - 2) * lh, ToQt(m_Source.versionLine));
    const int W = e.m_nPageWidth;
    const int H = e.m_nPageHeight;
    // The logo's box ends in the page's lower right corner, three lines high and fifteen line
    // heights wide.
    m_pEngine->DrawJobBitmap(dc, LoRect{W - 15 * lh, H + 3 * lh, W, H}, CPrintLogo::kBitmapId);
}
