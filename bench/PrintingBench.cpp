// The list printout at its largest: a datalog of a million records, seven tests a board, serials
// repeating, in the datalog pane; printed to a PDF file (time, peak memory, pages, file size),
// and its preview opened (the first page shown), a page in the middle shown and the last page
// found.
#include "BenchApplication.h"
#include "BenchDatalog.h"

#include "app/ModalRunner.h"
#include "app/document/Zant32Doc.h"
#include "app/images/StatusImageList.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PrintPreviewDlg.h"
#include "app/views/DatalogView.h"
#include "foundation/Prompt.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>


namespace
{

using namespace zant::bench;

// Printing() aborts unless the loaded document holds exactly this many lines, so the generated
// file and the check move together.
constexpr int kRecords = 1000000;
constexpr int kTestsPerBoard = 7;
// A million records at seven a board make about 142,857 boards, so 40,000 serials have to come
// back, three to four times each on average.
constexpr int kSerials = 40000;
// Printing() builds its file paths from this on first use, so it must hold the working folder
// before the first benchmark starts; main hands it to RunInApplication.
std::filesystem::path g_dir;

// Answers each message with IDOK at once, so no box can hold up a timed run, and counts the
// messages so that a failed print shows afterwards.
class CBenchPrompt : public IPrompt
{
public:
    int MessageBox(const std::string&, const std::string&, unsigned) override
    {
        // The count is not reset, so a message raised during the setup in Printing() also makes
        // BM_DatalogPrintToPdf report an error.
        ++m_nMessages;
        return IDOK;
    }
    bool BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string&) override
    {
        return false;
    }
    bool BrowseForFolder(const std::string&, std::string&) override { return false; }
    int m_nMessages = 0;
};
CBenchPrompt g_prompt;

// The view is given raw pointers to the document, the images and the printer. It is declared last
// so that it is destroyed first, while they still exist.
struct SPrinting
{
    std::string board;
    std::string pdf;
    std::uint64_t datalogBytes = 0;
    CStatusImageList images;
    CAppPrinter printer{false};
    std::unique_ptr<CZant32Doc> doc;
    std::unique_ptr<CDatalogView> view;
};
// Null until Printing() has finished once. The cleanup in main relies on that when no benchmark
// needed the setup.
SPrinting* g_pPrinting = nullptr;

// Builds the shared state on the first call and returns the same object afterwards. The view is
// created near the end of the setup, so a non-null view marks the work as done.
SPrinting& Printing()
{
    static SPrinting s;
    if (!s.view)
    {
        // The document is given only this board path; LoadDatalogFile() takes no argument. The
        // datalog is written in the same folder under the same stem, and both names should change
        // together.
        s.board = (g_dir / "station.zif").string();
        const std::string datalog = (g_dir / "station.zlf").string();
        WriteDatalog(datalog, kRecords, kTestsPerBoard, kSerials);
        s.datalogBytes = SizeOf(datalog);
        s.pdf = (g_dir / "datalog.pdf").string();
        s.printer.SetPdfFile(s.pdf);
        s.doc = std::make_unique<CZant32Doc>();
        for (int i = 0; i < kTestsPerBoard; ++i)
            s.doc->AddTest(MeasuredTest(i));
        s.doc->SetPathName(s.board);
        s.doc->LoadDatalogFile();
        // A short load would make the figures look better than they are, so the run ends here
        // instead.
        if (s.doc->m_DatalogLines.size() != kRecords)
            std::abort();
        SPaneServices services;
        services.checkAccessLevel = [](int) { return TRUE; };
        services.getColour = [](UINT) { return RGB(0, 0, 0); };
        services.pImageList = &s.images;
        // The pointer is looked up when the pane asks, not now: during the first setup g_pPrinting
        // is still null, so nothing before the end of Printing() may ask for the printer.
        services.getPrinter = [] { return &g_pPrinting->printer; };
        services.getStationId = [] { return std::string("ZANT_1"); };
        s.view = std::make_unique<CDatalogView>(services);
        s.view->resize(1280, 400);
        s.view->SetDocument(s.doc.get());
        s.view->OnInitialUpdate();
    }
    g_pPrinting = &s;
    return s;
}

// Reads the whole file into memory and returns the largest count found, or 0 when the file cannot
// be opened or holds no page tree.
int PdfPages(const std::string& path)
{
    // The page tree's count, written once in the file's trailer part.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::string text;
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    std::fclose(f);
    int count = 0;
    // A page tree can be nested, and its root counts the pages of all its branches, so the largest
    // value is the total: counts of 8, 4 and 12 give 12.
    for (std::size_t at = text.find("/Type /Pages"); at != std::string::npos; at = text.find("/Type /Pages", at + 1))
    {
        const std::size_t c = text.find("/Count ", at);
        // The 7 skips "/Count " itself; atoi then stops at the first character that is not a
        // digit.
        if (c != std::string::npos)
            count = std::max(count, std::atoi(text.c_str() + c + 7));
    }
    return count;
}

// Every record printed to PDF through the pane's own Print.
void BM_DatalogPrintToPdf(benchmark::State& state)
{
    SPrinting& p = Printing();
    long peak = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // With the old file gone, the page count and size read after the loop can only come from
        // this print.
        std::filesystem::remove(p.pdf);
        // The baseline is taken before the peak is reset, so the result is the growth during the
        // print, not the whole process: 900 MB before and a peak of 950 MB give 50 MB.
        const long before = StatusBytes("VmRSS:");
        ResetPeak();
        state.ResumeTiming();
        p.view->OnPanePrint();
        state.PauseTiming();
        peak = std::max(peak, StatusBytes("VmHWM:") - before);
        state.ResumeTiming();
    }
    if (g_prompt.m_nMessages != 0)
        state.SkipWithError("the print reported a failure");
    state.counters["pages"] = PdfPages(p.pdf);
    state.counters["pdf_MB"] = static_cast<double>(SizeOf(p.pdf)) / 1e6;
    state.counters["datalog_MB"] = static_cast<double>(p.datalogBytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_DatalogPrintToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The pane's Print Preview to its first page shown; the dialog is answered at once.
void BM_DatalogPreviewOpen(benchmark::State& state)
{
    SPrinting& p = Printing();
    int drawn = 0;
    // The handler holds a reference to a local variable, so it has to be taken out again before
    // this function returns.
    CModalRunner::SetHandler(
        [&drawn](QDialog& dlg)
        {
            if (auto* preview = dynamic_cast<CPrintPreviewDlg*>(&dlg))
                drawn = preview->GetPagesDrawn();
            return static_cast<int>(QDialog::Rejected);
        });
    for (auto _ : state)
        p.view->OnPanePrintPreview();
    CModalRunner::SetHandler({});
    state.counters["pages_drawn"] = drawn;
}
BENCHMARK(BM_DatalogPreviewOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// In an open preview: a page in the middle shown, and the last page found from the lines per
// page and shown.
void BM_DatalogPreviewMiddleAndLastPage(benchmark::State& state)
{
    SPrinting& p = Printing();
    double middleMs = 0.0;
    double lastMs = 0.0;
    int lastPage = 0;
    int drawn = 0;
    int iterations = 0;
    CModalRunner::SetHandler(
        [&](QDialog& dlg)
        {
            // Any other dialog is cancelled without being counted, so the averages below divide by
            // previews only.
            auto* preview = dynamic_cast<CPrintPreviewDlg*>(&dlg);
            if (!preview)
                return static_cast<int>(QDialog::Rejected);
            QElapsedTimer t;
            t.start();
            preview->ShowPage(10000);
            middleMs += static_cast<double>(t.nsecsElapsed()) / 1e6;
            // Restarted so that the time for the last page leaves out the jump to the middle one.
            t.restart();
            // The number of the last page is not known here, so a marker is passed and the page
            // reached is read back from the preview.
            preview->ShowPage(CPrintJob::kUnknownLastPage);
            lastMs += static_cast<double>(t.nsecsElapsed()) / 1e6;
            lastPage = preview->GetCurrentPage();
            drawn = preview->GetPagesDrawn();
            ++iterations;
            return static_cast<int>(QDialog::Rejected);
        });
    // The benchmark's own time also covers opening the preview; the two page jumps are reported
    // separately as counters.
    for (auto _ : state)
        p.view->OnPanePrintPreview();
    CModalRunner::SetHandler({});
    // Guards the division when no preview came up.
    state.counters["middle_ms"] = iterations ? middleMs / iterations : 0.0;
    state.counters["last_ms"] = iterations ? lastMs / iterations : 0.0;
    state.counters["last_page"] = lastPage;
    state.counters["pages_drawn"] = drawn;
}
BENCHMARK(BM_DatalogPreviewMiddleAndLastPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunInApplication(argc, argv, "bench_printing", g_dir, &g_prompt,
                            []
                            {
                                // The static object would otherwise live until after main returns,
                                // so the widget and its document are released here, the view first
                                // because it points to the document.
                                if (g_pPrinting)
                                {
                                    g_pPrinting->view.reset();
                                    g_pPrinting->doc.reset();
                                }
                            });
}
