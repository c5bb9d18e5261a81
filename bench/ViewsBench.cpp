// The list panes at their largest: the test list with a board of 1000 tests (initial update to
// the first paint, the pane's own handling of a click), and the datalog pane over a datalog of
// a million records, seven tests a board, serials repeating (open to the first paint, scroll
// to the end, group by serial and back, an appended board, CSV export, select all, a board
// deleted from the middle, everything deleted, and the peak memory of the open).
#include "BenchApplication.h"
#include "BenchDatalog.h"

#include "app/document/DatalogUpdateHint.h"
#include "app/document/Zant32Doc.h"
#include "app/views/DatalogView.h"
#include "app/images/StatusImageList.h"
#include "app/views/Zant32View.h"
#include "foundation/Prompt.h"
#include "foundation/controls/OrvinListCtrl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>


namespace
{

using namespace zant::bench;

constexpr int kRecords = 1000000;
constexpr int kTestsPerBoard = 7;
constexpr int kSerials = 40000; // boards repeat their serials
// Datalog() and the CSV export build their paths from this, so it must be set before the first of
// them runs.
std::filesystem::path g_dir;

// Answers every question with Yes and picks the file it was given.
class CBenchPrompt : public IPrompt
{
public:
    int MessageBox(const std::string&, const std::string&, unsigned) override { return IDYES; }
    bool BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string& chosen) override
    {
        // Hands back whatever path the benchmark stored beforehand, so m_strFile has to be set
        // before an action that asks for a file.
        chosen = m_strFile;
        return true;
    }
    bool BrowseForFolder(const std::string&, std::string&) override { return false; }
    std::string m_strFile;
};
CBenchPrompt g_prompt;

void Paint(QWidget& pane)
{
    // Static, so the image is allocated once and only the first paint pays for it.
    static QImage image(1280, 400, QImage::Format_RGB32);
    pane.render(&image);
}

// Keeps the address of the images, not a copy, so they must outlive every pane built with the
// returned services.
SPaneServices Services(const CStatusImageList& images)
{
    SPaneServices s;
    s.checkAccessLevel = [](int) { return TRUE; };
    // Ids 713 and 715 give black and every other id gives yellow.
    s.getColour = [](UINT id) { return id == 715 || id == 713 ? RGB(0, 0, 0) : RGB(255, 255, 0); };
    s.pImageList = &images;
    s.confirmSetupDelete = [] { return false; };
    return s;
}

// --- the test list ------------------------------------------------------------------------

struct STestList
{
    // The view points to the images and the document. Members are destroyed in reverse order, so
    // it has to stay declared after both.
    CStatusImageList images;
    CZant32Doc doc;
    std::unique_ptr<CZant32View> view;
    STestList()
    {
        for (int i = 0; i < 1000; ++i)
            doc.AddTest(MeasuredTest(i));
        view = std::make_unique<CZant32View>(Services(images));
        view->resize(400, 700);
        view->SetDocument(&doc);
        view->show();
    }
};

void BM_TestListInitialUpdateToFirstPaint(benchmark::State& state)
{
    // Building the board of 1000 tests and the view happens before the loop and is not timed; each
    // pass repeats the initial update on the same view.
    STestList t;
    for (auto _ : state)
    {
        t.view->OnInitialUpdate();
        Paint(*t.view);
    }
}
BENCHMARK(BM_TestListInitialUpdateToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_TestListClick(benchmark::State& state)
{
    STestList t;
    t.view->OnInitialUpdate();
    // Declared after t, so it is destroyed while the document it is attached to still exists.
    CZantView other; // a pane that is told, with no instrument behind the document
    other.SetDocument(&t.doc);
    COrvinListCtrl& list = *t.view->List();
    int row = 0;
    for (auto _ : state)
    {
        // 337 shares no factor with 1000, so the rows run 337, 674, 11, 348 and none repeats
        // within 1000 steps. Each pass therefore really changes the selection, in places far
        // apart.
        row = (row + 337) % 1000;
        // The row is set through the selection model, so the time covers the pane's reaction but
        // not the delivery of a mouse event.
        list.selectionModel()->setCurrentIndex(list.ListModel().index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The document must already have followed the selection when the call returns; a pane that
        // ignored the click would otherwise look fast.
        if (t.doc.m_nCurrentTest != row)
            std::abort();
    }
}
BENCHMARK(BM_TestListClick)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

// --- the datalog pane ----------------------------------------------------------------------

struct SDatalog
{
    // State shared by all the datalog benchmarks. The view is declared after the document and
    // images it points to, so that it is destroyed before them.
    std::string board;
    std::string datalog;
    std::uint64_t size = 0;
    CStatusImageList images;
    std::unique_ptr<CZant32Doc> doc;
    std::unique_ptr<CDatalogView> view;
    long peak = 0;
};

// Null until Datalog() is first called, which tells the cleanup in main whether there is anything
// to release.
SDatalog* g_pDatalog = nullptr;

// Writes the big file once, on the first call. The document and view are left null here:
// BM_DatalogOpenToFirstPaint creates them and has to run before the other datalog benchmarks,
// which use both without checking.
SDatalog& Datalog()
{
    static SDatalog d = []
    {
        SDatalog s;
        s.board = (g_dir / "station.zif").string();
        s.datalog = (g_dir / "station.zlf").string();
        WriteDatalog(s.datalog, kRecords, kTestsPerBoard, kSerials);
        s.size = SizeOf(s.datalog);
        return s;
    }();
    g_pDatalog = &d;
    return d;
}

// Open: the document reads the datalog, the pane sets itself up and paints.
void BM_DatalogOpenToFirstPaint(benchmark::State& state)
{
    SDatalog& d = Datalog();
    for (auto _ : state)
    {
        state.PauseTiming();
        // The view goes before the document it points to. Both are freed before the baseline is
        // read, so a second pass does not hold two datalogs at once.
        d.view.reset();
        d.doc.reset();
        const long before = StatusBytes("VmRSS:");
        ResetPeak();
        state.ResumeTiming();
        // The timed part starts from nothing: a new document with its seven tests, the file read
        // in, then the pane created, attached, shown and painted. The path has to be set before
        // the load, which takes no argument.
        d.doc = std::make_unique<CZant32Doc>();
        for (int i = 0; i < kTestsPerBoard; ++i)
            d.doc->AddTest(MeasuredTest(i));
        d.doc->SetPathName(d.board);
        d.doc->LoadDatalogFile();
        d.view = std::make_unique<CDatalogView>(Services(d.images));
        d.view->resize(1280, 400);
        d.view->SetDocument(d.doc.get());
        d.view->show();
        d.view->OnInitialUpdate();
        Paint(*d.view);
        state.PauseTiming();
        // The growth over the baseline, keeping the larger of the passes; with 300 MB before and a
        // peak of 800 MB it is 500 MB.
        d.peak = std::max(d.peak, StatusBytes("VmHWM:") - before);
        if (d.doc->m_DatalogLines.size() != kRecords)
            std::abort();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(d.size) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(d.peak) / 1e6;
    // Memory needed per byte of file: a growth of 500 MB for a 100 MB file gives 5.
    state.counters["peak_per_file"] = static_cast<double>(d.peak) / static_cast<double>(d.size);
}
BENCHMARK(BM_DatalogOpenToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The pane alone on the records in memory: initial update and the first paint.
void BM_DatalogPaneInitialUpdateToFirstPaint(benchmark::State& state)
{
    SDatalog& d = Datalog();
    for (auto _ : state)
    {
        d.view->OnInitialUpdate();
        Paint(*d.view);
    }
}
BENCHMARK(BM_DatalogPaneInitialUpdateToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DatalogScrollAndPaint(benchmark::State& state)
{
    SDatalog& d = Datalog();
    QScrollBar* bar = d.view->List()->verticalScrollBar();
    bool bTop = false;
    for (auto _ : state)
    {
        // Goes to the end first and then alternates, so each pass jumps the full length of the
        // list instead of staying where it is.
        bar->setValue(bTop ? bar->minimum() : bar->maximum());
        bTop = !bTop;
        Paint(*d.view);
    }
}
BENCHMARK(BM_DatalogScrollAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_DatalogGroupBySerialAndPaint(benchmark::State& state)
{
    SDatalog& d = Datalog();
    for (auto _ : state)
    {
        // Setting the field alone does not tell the pane; the update that follows makes it take up
        // the new order. The way back is done with the timer paused, so only the grouping is
        // measured.
        d.view->m_nSortOrder = CDatalogView::SortBySerial;
        d.doc->UpdateAllViews(nullptr, HintDatalog);
        Paint(*d.view);
        state.PauseTiming();
        d.view->m_nSortOrder = CDatalogView::SortCreationOrder;
        d.doc->UpdateAllViews(nullptr, HintDatalog);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DatalogGroupBySerialAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DatalogBackToCreationOrderAndPaint(benchmark::State& state)
{
    SDatalog& d = Datalog();
    for (auto _ : state)
    {
        state.PauseTiming();
        // The mirror image of the benchmark above: grouping is the untimed preparation and the
        // return to creation order is what counts.
        d.view->m_nSortOrder = CDatalogView::SortBySerial;
        d.doc->UpdateAllViews(nullptr, HintDatalog);
        state.ResumeTiming();
        d.view->m_nSortOrder = CDatalogView::SortCreationOrder;
        d.doc->UpdateAllViews(nullptr, HintDatalog);
        Paint(*d.view);
    }
}
BENCHMARK(BM_DatalogBackToCreationOrderAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A logged board: seven records appended, hint 16 of kind 0, and the paint.
void AppendBoard(benchmark::State& state, int nSortOrder)
{
    SDatalog& d = Datalog();
    d.view->m_nSortOrder = nSortOrder;
    d.doc->UpdateAllViews(nullptr, HintDatalog);
    // A copy, not a reference: push_back below may move the vector's storage, and a reference to
    // its last element would then dangle.
    const CDatalogLine record = d.doc->m_DatalogLines.back();
    for (auto _ : state)
    {
        // The index of the first new record is the size before appending: 1,000,000 on the first
        // pass, 1,000,007 on the second. The hint needs it to say which lines are new.
        const int first = static_cast<int>(d.doc->m_DatalogLines.size());
        for (int i = 0; i < kTestsPerBoard; ++i)
            d.doc->m_DatalogLines.push_back(record);
        const CDatalogUpdateHint hint(CDatalogUpdateHint::DatalogLinesAppended, first, kTestsPerBoard);
        d.doc->UpdateAllViews(nullptr, HintDatalog, &hint);
        Paint(*d.view);
    }
    // Out of the timing: back to the million records in creation order.
    d.doc->m_DatalogLines.resize(kRecords);
    // The benchmarks that follow share this pane and expect creation order, so the order is put
    // back along with the record count.
    d.view->m_nSortOrder = CDatalogView::SortCreationOrder;
    d.doc->UpdateAllViews(nullptr, HintDatalog);
}
void BM_DatalogAppendBoardCreationOrder(benchmark::State& state)
{
    AppendBoard(state, CDatalogView::SortCreationOrder);
}
BENCHMARK(BM_DatalogAppendBoardCreationOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_DatalogAppendBoardGrouped(benchmark::State& state)
{
    // All the added records are copies of the last one, so they carry a serial the datalog already
    // holds.
    AppendBoard(state, CDatalogView::SortBySerial);
}
BENCHMARK(BM_DatalogAppendBoardGrouped)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DatalogExportCSV(benchmark::State& state)
{
    SDatalog& d = Datalog();
    // The prompt returns this path when the export asks where to save, so it must be set before
    // the loop.
    g_prompt.m_strFile = (g_dir / "export.csv").string();
    for (auto _ : state)
        d.view->ExportCSV();
    // The size has to be read before the file is removed on the next line.
    state.counters["csv_MB"] = static_cast<double>(SizeOf(g_prompt.m_strFile)) / 1e6;
    std::filesystem::remove(g_prompt.m_strFile);
}
BENCHMARK(BM_DatalogExportCSV)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_DatalogSelectAll(benchmark::State& state)
{
    SDatalog& d = Datalog();
    for (auto _ : state)
    {
        d.view->List()->selectAll();
        Paint(*d.view);
        // Clearing is not timed, but it is needed so that each pass starts with nothing selected.
        state.PauseTiming();
        d.view->List()->clearSelection();
        state.ResumeTiming();
    }
    // Checks that the document has followed the pane's selection back to none.
    if (d.doc->GetSelectedDatalogLineCount() != 0)
        std::abort();
}
BENCHMARK(BM_DatalogSelectAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One board from the middle: the file rewritten, read again, the rows reloaded and painted.
void BM_DatalogDeleteMiddleBoard(benchmark::State& state)
{
    SDatalog& d = Datalog();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Worked out anew on each pass because the list shrinks: 500,000 at first, then 499,996
        // once seven records are gone.
        const int middle = static_cast<int>(d.doc->m_DatalogLines.size()) / 2;
        d.view->List()->selectionModel()->setCurrentIndex(d.view->List()->ListModel().index(middle, 0),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        const std::size_t before = d.doc->m_DatalogLines.size();
        state.ResumeTiming();
        // One row is selected, yet the check below expects the whole board of seven records to go.
        // A question on the way is answered with Yes at once by the prompt.
        d.view->OnDeleteBoards();
        Paint(*d.view);
        if (d.doc->m_DatalogLines.size() != before - kTestsPerBoard)
            std::abort();
    }
}
BENCHMARK(BM_DatalogDeleteMiddleBoard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_DatalogSelectAllAndDelete(benchmark::State& state)
{
    SDatalog& d = Datalog();
    for (auto _ : state)
    {
        d.view->List()->selectAll();
        d.view->OnDeleteBoards();
        Paint(*d.view);
        if (!d.doc->m_DatalogLines.empty())
            std::abort();
    }
}
// One iteration, and registered last, because it empties the datalog that the benchmarks before it
// work on.
BENCHMARK(BM_DatalogSelectAllAndDelete)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunInApplication(argc, argv, "bench_views", g_dir, &g_prompt,
                            []
                            {
                                // Released here and not left to the static object's destructor,
                                // which runs only after main has returned. The view goes first
                                // because it points to the document.
                                if (g_pDatalog)
                                {
                                    g_pDatalog->view.reset();
                                    g_pDatalog->doc.reset();
                                }
                            });
}
