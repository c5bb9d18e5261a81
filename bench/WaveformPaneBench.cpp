// The waveform pane's update of a compensated differential test with its overlays: the
// rebuild of the display model (the compensated overlay copies among it), and the rebuild
// with the paint of the whole pane at 1280 x 800. The peak resident size and the bytes the
// overlay copies hold are reported as counters.
#include "BenchApplication.h"
#include "app/document/UpdateHint.h"
#include "app/document/Zant32Doc.h"
#include "app/plot/WaveformWnd.h"
#include "app/views/WaveformView.h"
#include "model/TestSetup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// A measured differential pair with loss compensation, and n earlier runs of it.
struct Board
{
    // The document is filled before the view is created and attached, so OnInitialUpdate finds the
    // selected test, its overlays and the plot size in place.
    explicit Board(int nOverlays)
    {
        CTestSetup t(FALSE);
        t.m_nTestType = TypeDifferential;
        t.m_dNominalZ = 100.0;
        t.m_nHorizontalUnits = 1;
        t.m_dWindowWidth = 10.0;
        t.m_nLossCompensationMethod = LossUser;
        t.m_fLossCompensation = 0.4;
        t.m_dLossStartDist = 1.0;
        t.m_nStructureNumber = 11;
        // GetDiffArrays points a, b and e at the waveform's traces, and the loop writes kPoints
        // values through each. a and b swing by 1 around 50 and 51 while e stays flat at 60, all
        // moved by the same shift.
        const auto fill = [](CWaveform& wf, double shift)
        {
            double *a = nullptr, *b = nullptr, *e = nullptr;
            wf.GetDiffArrays(a, b, e);
            for (int i = 0; i < CWaveform::kPoints; ++i)
            {
                a[i] = 50.0 + shift + std::sin(i * 0.1);
                b[i] = 51.0 + shift + std::cos(i * 0.1);
                e[i] = 60.0 + shift;
            }
            wf.m_bValid = TRUE;
        };
        fill(t.m_wfMeasured, 0.0);
        t.Evaluate();
        // Equals the largest overlay count registered at the end, so the limit is not below what
        // is pushed into m_Overlays.
        doc.m_nOverlayLimit = 5000;
        doc.AddTest(t);
        doc.SelectTest(0);
        for (int n = 0; n < nOverlays; ++n)
        {
            CWaveform wf;
            // Shifts climb in steps of 0.05 and then repeat: n = 49 gives 2.45, n = 50 gives 0
            // again.
            fill(wf, (n % 50) * 0.05);
            doc.m_Overlays.push_back(wf);
        }
        doc.m_nOverlayTestId = doc.GetTest(0).m_nTestID;
        SWaveformPaneServices s;
        s.getColour = [](UINT id) { return id == 711 ? RGB(0, 0, 0) : RGB(0, 220, 0); };
        view = std::make_unique<CWaveformView>(nullptr, s);
        view->resize(1280, 800);
        view->GetPlot()->resize(1280, 800);
        view->SetDocument(&doc);
        view->OnInitialUpdate();
    }
    // Detaches the view while both members are alive. view was given a pointer to doc, so doc must
    // stay declared first, which makes it the last destroyed.
    ~Board() { view->SetDocument(nullptr); }

    CZant32Doc doc;
    std::unique_ptr<CWaveformView> view;
};

// Counts the vector by capacity, so reserved but unused slots are included, then the traces each
// copy points to. A null pointer adds nothing: three set pointers add three traces.
std::size_t CopyBytes(const CWaveformView& view)
{
    std::size_t bytes = view.GetOverlayCopies().capacity() * sizeof(CWaveform);
    for (const CWaveform& wf : view.GetOverlayCopies())
        bytes += sizeof(CWaveform::Trace) * ((wf.m_pWaveA ? 1 : 0) + (wf.m_pWaveB ? 1 : 0) +
                                             (wf.m_pWaveEven ? 1 : 0) + (wf.m_pDisplay ? 1 : 0));
    return bytes;
}

double PeakResidentMiB()
{
    // Linux gives ru_maxrss in KiB. It is the peak of the whole process and never falls, so a run
    // cannot report less than one before it.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_WaveformPaneRebuild(benchmark::State& state)
{
    Board board(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        board.view->OnUpdate(nullptr, HintCurrentTest, nullptr);
        benchmark::DoNotOptimize(board.view->GetOverlayCopies().data());
    }
    state.counters["copies"] = static_cast<double>(board.view->GetOverlayCopies().size());
    state.counters["copy_MiB"] = static_cast<double>(CopyBytes(*board.view)) / (1024.0 * 1024.0);
    state.counters["peak_RSS_MiB"] = PeakResidentMiB();
}

void BM_WaveformPaneUpdateAndPaint(benchmark::State& state)
{
    Board board(static_cast<int>(state.range(0)));
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state)
    {
        board.view->OnUpdate(nullptr, HintCurrentTest, nullptr);
        QPainter p(&image);
        board.view->GetPlot()->PaintClient(p, image.size());
        // Finishes the drawing within the timed loop, before the pixels are handed on and the next
        // round opens a new painter on the image.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["peak_RSS_MiB"] = PeakResidentMiB();
}

} // namespace

BENCHMARK(BM_WaveformPaneRebuild)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveformPaneUpdateAndPaint)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    std::filesystem::path dir;
    return zant::bench::RunInApplication(argc, argv, "bench_waveformpane", dir);
}
