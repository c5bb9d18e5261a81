// The list printouts: the pager's rule of item lines per page, a page drawn at 100 dpi (header,
// status bitmaps, footer logo), selected items, the panes' own Print and Print Preview, a PDF,
// and the preview that draws only the pages it shows.
#include "views/ListPaneFixture.h"

#include "app/printing/AppPrinter.h"
#include "app/printing/ListPrintout.h"
#include "app/printing/PrintJob.h"
#include "app/printing/PrintLogo.h"
#include "app/printing/PrintPreviewDlg.h"
#include "app/printing/PrintRoad.h"
#include "app/printing/PrinterPageMetrics.h"
#include "app/images/AppBitmaps.h"
#include "app/views/DatalogView.h"
#include "app/views/Zant32View.h"
#include "foundation/controls/LoEnglishPainter.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

using namespace zant::test;

namespace
{

struct PageCase
{
    int lines, items, page;
    int first, count;
    bool last;
};

class ListPrintingTest : public ListPaneFixture
{
protected:
    ListPrintingTest()
    {
        CAppBitmaps::Register();
        m_printer.SetPdfFile(m_dir.File("out.pdf"));
    }
    SPaneServices PrintServices()
    {
        SPaneServices s = Services();
        s.getPrinter = [this] { return m_bPrinter ? &m_printer : nullptr; };
        s.setPrintPane = [this](int pane) { m_nPrintPane = pane; };
        s.getStationId = [] { return std::string("Line 4"); };
        s.getInstrumentSerial = [] { return std::string("20417"); };
        return s;
    }
    void AddTests(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            CTestSetup t;
            t.m_strDescription = "Trace " + std::to_string(i);
            if (i == 0)
            {
                t.m_Result.m_bHasResult = TRUE;
                t.m_Result.m_nStatus = StatusFail;
            }
            m_doc.AddTest(t);
        }
    }
    static int PdfPages(const std::string& pdf)
    {
        int pages = 0;
        for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
            if (pdf.compare(at, 12, "/Type /Pages") != 0)
                ++pages;
        return pages;
    }

    CTempDir m_dir;
    CAppPrinter m_printer;
    bool m_bPrinter = true;
    int m_nPrintPane = -1;
};

} // namespace

TEST(ListPrintout, ItemLinesPerPage)
{
    const PageCase cases[] = {
        {50, 30, 1, 0, 30, true},   // one page
        {50, 34, 1, 0, 34, false},  // exactly full: an empty page follows and ends it
        {50, 34, 2, 34, 0, true},
        {50, 35, 2, 34, 1, true},
        {50, 0, 1, 0, 0, true},     // nothing selected: header and footer only
        {50, 100, 3, 77, 23, true}, // 34 + 43 before it
        {16, 5, 1, 0, 0, false},    // page 1 holds no item line: the items start on page 2
        {16, 5, 2, 0, 5, true},
        {7, 5, 1, 0, 0, true},      // no page holds an item line: the printout ends
    };
    for (const PageCase& c : cases)
    {
        int first = -1, count = -1;
        bool last = false;
        CListPrintout::PageItems(c.page, c.lines, c.items, first, count, last);
        EXPECT_EQ(first, c.first) << c.lines << " lines, " << c.items << " items, page " << c.page;
        EXPECT_EQ(count, c.count) << c.lines << " lines, " << c.items << " items, page " << c.page;
        EXPECT_EQ(last, c.last) << c.lines << " lines, " << c.items << " items, page " << c.page;
        // The last page the preview finds without drawing: the first that the pager calls last.
        int nLast = 1;
        for (bool b = false; CListPrintout::PageItems(nLast, c.lines, c.items, first, count, b), !b;)
            ++nLast;
        EXPECT_EQ(CListPrintout::LastPage(c.lines, c.items), nLast) << c.lines << " lines, " << c.items << " items";
    }
}

TEST_F(ListPrintingTest, APageAt100DpiCarriesTheBitmapsAndTheLogo)
{
    AddTests(3);
    CZant32View view(PrintServices());
    view.resize(500, 300);
    view.SetDocument(&m_doc);
    view.OnInitialUpdate();
    const std::unique_ptr<CListPrintout> printout = view.MakePrintout();

    // A landscape letter page at 100 dpi.
    QImage page(1100, 850, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    QPainter painter(&page);
    CLoEnglishPainter dc(painter);
    CPrintJob info;
    printout->OnBeginPrinting(dc, info);
    const CTestListPrintEngine& e = *printout->Engine();
    ASSERT_GT(e.m_nLinesPerPage, 16);
    EXPECT_EQ(e.GetColumnX(0), e.m_nCharWidth);
    EXPECT_NEAR(static_cast<double>(e.m_arrColumnWidths[0] + e.m_arrColumnWidths[1]), e.m_nPageWidth - 2 * e.m_nCharWidth,
                2.0);
    printout->OnPrint(dc, info);
    EXPECT_EQ(info.m_nMaxPage, 1) << "three tests fit on page 1";
    painter.end();

    // The failed test's cross on line 13, in front of column 0; none for the untested ones.
    const int lh = e.m_nLineHeight;
    const int cw = e.m_nCharWidth;
    auto pixel = [&](int x, int y) { return page.pixelColor(dc.ToDevice(x, y).toPoint()); };
    const QColor cross = pixel(cw + cw, -13 * lh - lh / 2);
    EXPECT_GT(cross.red(), cross.green() + 60) << "a red cross";
    bool inkOnLine14 = false;
    for (int x = cw; x < cw + 2 * cw; ++x)
        inkOnLine14 = inkOnLine14 || pixel(x, -14 * lh - lh / 2) != QColor(Qt::white);
    EXPECT_FALSE(inkOnLine14) << "no picture for an untested test";
    // The logo in the bottom right corner.
    const QColor logo = pixel(e.m_nPageWidth - 15 * lh + lh, e.m_nPageHeight + lh);
    EXPECT_GT(logo.blue(), logo.red() + 50) << "the logo's ring";
    EXPECT_TRUE(m_prompt.m_messages.empty()) << "every bitmap was found";
}

TEST_F(ListPrintingTest, ThePanesOwnPrintPrintsEverythingAndThePreviewRecordsThePane)
{
    AddTests(40);
    CZant32View view(PrintServices());
    view.resize(500, 300);
    view.SetDocument(&m_doc);
    view.OnInitialUpdate();
    view.m_PrintInfo.PrintAll = FALSE;
    view.m_PrintInfo.Comment = "for the customer";
    EXPECT_EQ(view.MakePrintout()->Items().size(), 0u) << "the items are chosen when the job begins";

    view.OnPanePrint();
    EXPECT_TRUE(view.m_PrintInfo.PrintAll);
    EXPECT_TRUE(view.m_PrintInfo.Comment.empty());
    const std::string pdf = ReadFile(m_dir.File("out.pdf"));
    ASSERT_EQ(pdf.substr(0, 4), "%PDF");
    EXPECT_GE(PdfPages(pdf), 1);

    m_dialogs.Then([](QDialog&) { return false; });
    view.OnPanePrintPreview();
    EXPECT_EQ(m_nPrintPane, 2);
    EXPECT_EQ(m_dialogs.m_shown.size(), 1u);

    m_bPrinter = false;
    view.OnPanePrint();
    EXPECT_EQ(m_prompt.m_messages.back(), "Unable to open default printer !");
}

TEST_F(ListPrintingTest, SelectedDatalogRecordsPrintInTheShownOrder)
{
    CDatalogView view(PrintServices());
    view.SetDocument(&m_doc);
    for (int b = 0; b < 4; ++b)
    {
        std::string text;
        for (int f = 1; f <= CDatalogLine::kFields; ++f)
            text += (f == 24 ? "SN" + std::to_string(4 - b) : f == 16 ? std::string("1") : std::string("0")) + "|";
        CDatalogLine line(text.c_str());
        line.m_nBoardID = b + 1;
        line.m_bSelected = b != 2;
        m_doc.m_DatalogLines.push_back(line);
    }
    m_doc.m_BoardLines.resize(2);
    view.m_nSortOrder = CDatalogView::SortBySerial;
    view.OnInitialUpdate();
    view.m_PrintInfo.PrintAll = FALSE;
    const std::unique_ptr<CListPrintout> printout = view.MakePrintout();
    QImage page(1100, 850, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    QPainter painter(&page);
    CLoEnglishPainter dc(painter);
    CPrintJob info;
    printout->OnBeginPrinting(dc, info);
    // Rows show records 3, 2, 1, 0; record 1 is not selected; waiting records never print.
    EXPECT_EQ(printout->Items(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(view.m_arrRowOrder, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(ListPrintingTest, ThePreviewDrawsOnlyThePagesItShows)
{
    // The printout's line height and character width on the printer, in the font it prints in.
    QPrinter& printer = *m_printer.Get();
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    int lh = 0;
    int cw = 0;
    {
        CPrinterPageMetrics metrics(printer);
        QPainter painter(&metrics);
        CLoEnglishPainter dc(painter);
        lh = dc.TextHeight() + dc.ExternalLeading();
        cw = dc.AverageCharWidth();
    }
    ASSERT_GT(lh, 0);
    struct Case
    {
        int lines, items, page; // page: the one asked for
        int shown, last;        // the page shown, the printout's last page
    };
    const Case cases[] = {
        {50, 120, 3, 3, 4}, // 34, 43, 43 items: page 3 is exactly full, an empty page 4 ends it
        {20, 30, 2, 2, 4},  // page 1 holds 4 items
        {16, 5, 2, 2, 2},   // page 1 holds none: the items start on page 2
        {7, 5, 3, 1, 1},    // no page holds an item line: page 1 alone
    };
    CZant32View view(PrintServices());
    view.resize(500, 300);
    view.SetDocument(&m_doc);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lines << " lines per page, " << c.items << " items");
        // A landscape sheet 11 inches wide and just tall enough for c.lines lines.
        const double height = ((c.lines + 1) * lh + cw + lh / 2) / 100.0;
        printer.setPageSize(QPageSize(QSizeF(height, 11.0), QPageSize::Inch, QString(), QPageSize::ExactMatch));
        // The first item of the page asked for has failed (its cross is drawn), the others are untested.
        const int firstOfPage = c.page == 1 ? 0 : std::max(0, c.lines - 16) + (c.page - 2) * (c.lines - 7);
        m_doc.DeleteContents();
        for (int i = 0; i < c.items; ++i)
        {
            CTestSetup t;
            t.m_strDescription = "Trace " + std::to_string(i);
            t.m_Result.m_bHasResult = i == firstOfPage ? TRUE : FALSE;
            t.m_Result.m_nStatus = i == firstOfPage ? StatusFail : StatusUntested;
            m_doc.AddTest(t);
        }
        view.OnInitialUpdate();
        const std::unique_ptr<CListPrintout> printout = view.MakePrintout();
        QImage page;
        m_dialogs.Then(
            [&](QDialog& dlg)
            {
                auto& preview = dynamic_cast<CPrintPreviewDlg&>(dlg);
                EXPECT_EQ(printout->Engine()->m_nLinesPerPage, c.lines) << "measured as on the printer";
                EXPECT_EQ(preview.GetPagesDrawn(), 1) << "the first page alone when it opens";
                EXPECT_EQ(preview.GetCurrentPage(), 1);
                preview.ShowPage(c.page);
                EXPECT_EQ(preview.GetCurrentPage(), c.shown);
                EXPECT_EQ(preview.GetPagesDrawn(), 2) << "the page shown alone was drawn, none before it";
                page = preview.RenderPage(c.shown, 100.0);
                // A page far beyond the end shows the last page, found without drawing the others.
                const int drawn = preview.GetPagesDrawn();
                preview.ShowPage(CPrintJob::kUnknownLastPage);
                EXPECT_EQ(preview.GetCurrentPage(), c.last);
                EXPECT_TRUE(preview.IsLastPageKnown());
                EXPECT_EQ(preview.GetPageCount(), c.last);
                EXPECT_EQ(preview.GetPagesDrawn(), drawn + 1);
                EXPECT_FALSE(preview.GetNextAction()->isEnabled());
                return false;
            });
        CPrintRoad::Preview(*printout, m_printer, &view);
        ASSERT_FALSE(page.isNull());
        EXPECT_NEAR(page.width(), 1100, 1);

        // At 100 dpi with no margins one unit is one pixel: the cross in front of column 0 on
        // the page's first item line (13 on page 1, 4 later), none on the line below it.
        auto pixel = [&](int x, int row) { return page.pixelColor(x, row); };
        const int line = c.shown == 1 ? 13 : 4;
        if (c.lines - 4 >= line)
        {
            const QColor cross = pixel(2 * cw, line * lh + lh / 2);
            EXPECT_GT(cross.red(), cross.green() + 60) << "the failed item leads page " << c.shown;
            bool inkBelow = false;
            for (int x = cw; x < 3 * cw; ++x)
                inkBelow = inkBelow || pixel(x, (line + 1) * lh + lh / 2) != QColor(Qt::white);
            EXPECT_FALSE(inkBelow);
        }
        // The footer's page number line holds ink.
        bool footer = false;
        for (int x = cw; x < cw + 20 * cw && !footer; ++x)
            for (int y = c.lines * lh; y < (c.lines + 1) * lh && !footer; ++y)
                footer = pixel(x, y) != QColor(Qt::white);
        EXPECT_TRUE(footer);

        // The printer breaks its pages where the preview does.
        CPrintRoad::Print(*printout, m_printer);
        EXPECT_EQ(PdfPages(ReadFile(m_dir.File("out.pdf"))), c.last);
    }
    EXPECT_TRUE(m_prompt.m_messages.empty());
}
