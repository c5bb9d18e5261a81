// The plot's frames and a cursor drag, as the operator sees them: a differential main trace
// with its odd and even components, reference, envelope, graticule, readouts, legend, badge,
// structure picture, cursors, and 50 or 5000 overlays. Median and p95 of one frame or one
// mouse event (processed to the end of its repaints) are reported as counters in ms.
#include "app/plot/CursorWnd.h"
#include "app/plot/WaveformWnd.h"
#include "app/images/SIStructureImages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

QFont PlotFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.5);
    return font;
}

// A TDR-like trace: launch, a line near z with ripple, an open end rising at the far right.
void FillTrace(double* a, double z, double ripple, int seed)
{
    // Nothing is random: the seed only shifts the phase of the two sines, so a given call yields
    // the same trace in every run.
    for (int i = 0; i < CWaveform::kPoints; ++i)
    {
        const double t = i / 250.0;
        double v = z + ripple * std::sin(t * 37.0 + seed * 0.7) + 0.4 * std::sin(t * 91.0 + seed);
        // The launch replaces the ripple with a straight ramp from 20 to z over 12 samples; for z
        // = 50, sample 6 is 20 + 30 * 6 / 12 = 35.
        if (i < 12)
            v = 20.0 + (z - 20.0) * i / 12.0;
        // The open end climbs 14 per sample from sample 225 and is held at 400, the upper limit
        // given to the vertical axis. For z = 70 it gets there at sample 249.
        if (i > 225)
            v = std::min(400.0, z + (i - 225) * 14.0);
        a[i] = v;
    }
}

// The plot is given the address of the font, so the font is declared first and outlives it. For
// the same reason a scene is filled in place by BuildScene and must not be moved afterwards.
struct Scene
{
    QFont font = PlotFont();
    std::unique_ptr<CWaveformWnd> plot;
    std::vector<CWaveform> overlays;
};

// The kind chooses the limit style, the test region and the extra traces in BuildScene; only
// sceneLPE uses a single-ended main trace.
enum SceneKind
{
    sceneEnvelope,
    sceneHatched,
    sceneLPE,
};

void BuildScene(Scene& s, SceneKind kind, int nOverlays)
{
    s.plot = std::make_unique<CWaveformWnd>(nullptr, 104, &s.font);
    CWaveformWnd& p = *s.plot;
    const bool bDiff = kind != sceneLPE;
    const double z = bDiff ? 70.0 : 50.0; // the differential trace of the odd waves below
    p.SetTestShown(TRUE);
    p.SetReadoutVisible(TRUE);
    p.SetGraticuleVisible(TRUE);
    p.SetShowDifferential(bDiff ? TRUE : FALSE);
    p.SetHorizontalAxis(10.0, "in", "%2.2f");
    p.SetTimeScale(1500.0, "ps", "%1.0f", TRUE);
    // The axis spans 80 ohms with z in the middle: 30 to 110 for the differential scenes, 10 to 90
    // for the single-ended one.
    const double min = z - 40.0;
    p.SetVerticalAxis(min, min + 80.0, 0, 400, "Ohms");
    // Ten labels from 0.00 to 9.00; the unit takes the place of the eleventh, at the full scale of
    // 10. The vertical labels below follow the same pattern.
    for (int k = 0; k < 10; ++k)
        p.AddHorizontalLabel(QString::asprintf("%2.2f", k * 1.0));
    p.AddHorizontalLabel("in");
    for (int k = 0; k < 8; ++k)
        p.AddVerticalLabel(QString::number(static_cast<int>(min + k * 10)));
    p.AddVerticalLabel("Ohms");

    CWaveform& main = p.GetTrace(plotMain);
    if (bDiff)
    {
        main.SetKind(CWaveform::kindDifferential);
        double *a = nullptr, *b = nullptr, *even = nullptr;
        main.GetDiffArrays(a, b, even);
        FillTrace(a, 50.5, 1.2, 1);
        FillTrace(b, 49.5, 1.0, 2);
        FillTrace(even, 70.0, 0.8, 3);
    }
    else
        FillTrace(main.GetArray(), z, 1.5, 1);
    main.m_bValid = TRUE;
    // Called for its effect: the display samples it prepares are read through m_pDisplay just
    // below. It therefore comes after the arrays are filled and the trace is marked valid.
    main.GetDisplayData();

    // Reference and overlays follow the main trace as shown.
    const double* shown = main.m_pDisplay->data();
    CWaveform& ref = p.GetTrace(plotReference);
    ref.SetKind(0);
    // The reference runs 0.5 to 1.5 ohms below the main trace, close enough for the two to overlap
    // on the screen as real ones do.
    double* r = ref.GetArray();
    for (int i = 0; i < CWaveform::kPoints; ++i)
        r[i] = shown[i] - 1.0 + 0.5 * std::sin(i * 0.21);
    ref.m_bValid = TRUE;
    ref.GetDisplayData();

    // Sized once, before any trace is filled and before the plot receives the vector's address.
    s.overlays.resize(static_cast<size_t>(nOverlays));
    for (int i = 0; i < nOverlays; ++i)
    {
        CWaveform& o = s.overlays[static_cast<size_t>(i)];
        o.SetKind(0);
        // The offsets repeat every seven overlays, from -1.5 for i = 0 to +1.5 for i = 6, and the
        // phase of the ripple differs with i. Even 5000 overlays thus stay in a narrow band around
        // the main trace without lying exactly on each other.
        double* a = o.GetArray();
        for (int k = 0; k < CWaveform::kPoints; ++k)
            a[k] = shown[k] + (i % 7) * 0.5 - 1.5 + 0.8 * std::sin(k * 0.13 + i);
        o.m_bValid = TRUE;
        o.GetDisplayData();
    }
    if (nOverlays > 0)
        p.SetOverlays(&s.overlays);

    // The default region; the launch point extrapolation scene narrows it to 1.5 to 6.0 below.
    p.SetTestRegion(2.0, 8.0);
    switch (kind)
    {
    case sceneEnvelope:
        p.SetLimitStyle(2);
        p.SetEnvelope(0.3, 8.0);
        // All limits are zero and the second pair is off: in this scene the band comes from the
        // reference and the envelope tolerances.
        p.SetLimitValues(0.0, 0.0, FALSE, 0.0, 0.0);
        p.SetResultStatus(1);
        break;
    case sceneHatched:
        p.SetLimitStyle(1);
        // For z = 70 the limits are 77 and 63, with the second pair at 80.5 and 59.5.
        p.SetLimitValues(z * 1.1, z * 0.9, TRUE, z * 1.15, z * 0.85);
        p.SetResultStatus(2);
        break;
    case sceneLPE:
    {
        p.SetLimitStyle(3);
        p.SetTestRegion(1.5, 6.0);
        // The two bars stand at 0.5 and 9.0, outside the region on either side. Only the first has
        // a second pair of limits; the zeros leave it out for the other.
        p.SetLPEBar(0, TRUE, 0.5, 45.0, 55.0, 57.0, 43.0);
        p.SetLPEBar(1, TRUE, 9.0, 44.0, 56.0, 0.0, 0.0);
        CWaveform& fit = p.GetTrace(plotRegression);
        fit.SetKind(0);
        double* f = fit.GetArray();
        for (int i = 0; i < CWaveform::kPoints; ++i)
            f[i] = 49.0 + i * 0.01;
        fit.m_bValid = TRUE;
        fit.GetDisplayData();
        CWaveform& raw = p.GetTrace(plotRaw);
        raw.SetKind(0);
        // Same ripple and seed as the main trace but around 52 instead of 50, so between launch
        // and open end it runs exactly 2 ohms above it and both remain visible.
        FillTrace(raw.GetArray(), 52.0, 1.5, 1);
        raw.m_bValid = TRUE;
        raw.GetDisplayData();
        p.SetCompensationStart(3.0);
        p.SetRegressionUnstable(TRUE);
        p.SetResultStatus(3);
        p.SetWarningText("Instrument warming up");
        break;
    }
    }
    p.AddReadout("Avg", "100.12 [ +0.12%]", p.GetStatusColour(1));
    p.AddReadout("SD", "0.85", p.GetStatusColour(1));
    p.AddReadout("Max", "102.40", p.GetStatusColour(1));
    p.AddReadout("Min", "97.90", p.GetStatusColour(2));
    p.AddReadout("Max-Min", "4.50", p.GetStatusColour(1));
    // The picture is loaded twice, once on the plot's background colour and once on white.
    CSIStructureImages::LoadStructureBitmap(bDiff ? 111 : 11, p.GetStructureBitmap(FALSE), p.GetColour(colourBackground));
    CSIStructureImages::LoadStructureBitmap(bDiff ? 111 : 11, p.GetStructureBitmap(TRUE), RGB(255, 255, 255));
    p.ShowCursors(TRUE, TRUE);
    p.resize(1280, 800);
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the samples by value because it sorts them; the callers move theirs in.
void Report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    // For an even count this is the upper of the two middle values.
    state.counters["median_ms"] = ms[ms.size() / 2];
    // The nearest-rank percentile: for 50 samples ceil(47.5) - 1 = 47, the 48th smallest. A single
    // sample gives index 0, and the min keeps the index inside the vector.
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(std::ceil(ms.size() * 0.95)) - 1)];
}

void BM_PlotFrame(benchmark::State& state)
{
    Scene s;
    BuildScene(s, sceneEnvelope, static_cast<int>(state.range(0)));
    // Frames are painted into an image of the plot's own size, so no window system takes part in
    // the time.
    QImage image(1280, 800, QImage::Format_RGB32);
    std::vector<double> ms;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        QPainter painter(&image);
        s.plot->PaintClient(painter, image.size());
        // Ended before the clock is read, so the painter's closing work is counted. It also
        // releases the image, on which only one painter may be active at a time.
        painter.end();
        ms.push_back(Ms(Clock::now() - t0));
        benchmark::DoNotOptimize(image.constBits());
    }
    Report(state, std::move(ms));
}
BENCHMARK(BM_PlotFrame)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 mouse events: a press on V1, moves across the plot, the release; each one is
// processed with every repaint it causes before the next is sent.
void BM_PlotDrag(benchmark::State& state)
{
    Scene s;
    BuildScene(s, sceneEnvelope, 50);
    CWaveformWnd& plot = *s.plot;
    // Shown and painted once before any event is sent, so the first layout and paint are not
    // counted and the cursor line has its final geometry.
    plot.show();
    QApplication::processEvents();
    plot.repaint();
    std::vector<double> ms;
    auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
    {
        const auto t0 = Clock::now();
        // By Qt's convention a move carries no button of its own, only those held down; press and
        // release name the left button, and at the release it is no longer among the held ones.
        QMouseEvent event(type, QPointF(at), plot.mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&plot, &event);
        QApplication::processEvents(); // the repaints the move caused
        ms.push_back(Ms(Clock::now() - t0));
    };
    for (auto _ : state)
    {
        const QRect r = plot.GetPlotRect();
        const int y = (r.top() + r.bottom()) / 2;
        // Asked anew in each pass: the press has to land on the cursor line itself.
        const int x0 = plot.GetCursorLine(CWaveformWnd::kV1)->geometry().x();
        send(QEvent::MouseButtonPress, QPoint(x0, y), Qt::LeftButton);
        for (int i = 0; i < 198; ++i)
        {
            // Across the plot and back.
            const int k = i < 99 ? i : 197 - i;
            // k runs from 0 to 98 and back to 0, with 98 sent twice at the turn (i = 98 and 99).
            // Multiplying before dividing makes k = 98 land exactly on the right edge. With press
            // and release, the 198 moves make 200 events.
            send(QEvent::MouseMove, QPoint(r.left() + (r.right() - r.left()) * k / 98, y), Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, QPoint(r.left(), y), Qt::NoButton);
        // Proves that the events really moved the cursor: if the press had missed the line, the
        // times would be those of idle mouse moves.
        if (plot.GetCursorPosition(CWaveformWnd::kV1) != 0)
            state.SkipWithError("the drag did not take V1 back to the left edge");
    }
    Report(state, std::move(ms));
}
BENCHMARK(BM_PlotDrag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The scenes as pictures, for looking at: envelope, hatched with the intermediate band,
// launch point extrapolation with bars and markers, and the envelope scene on paper.
int WritePictures(const std::string& dir)
{
    struct Picture
    {
        SceneKind kind;
        bool bPaper;
        const char* name;
    };
    const Picture pictures[] = {{sceneEnvelope, false, "plot_envelope.png"},
                                {sceneHatched, false, "plot_hatched.png"},
                                {sceneLPE, false, "plot_lpe.png"},
                                {sceneHatched, true, "plot_paper.png"}};
    for (const Picture& pic : pictures)
    {
        Scene s;
        // Fewer overlays than in the timed runs, so the single traces can still be told apart in
        // the pictures.
        BuildScene(s, pic.kind, pic.kind == sceneEnvelope ? 20 : 5);
        QImage image(1280, 800, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780); // 96 dpi, as the screen
        image.setDotsPerMeterY(3780);
        QPainter painter(&image);
        if (pic.bPaper)
        {
            // A new QImage has undefined contents, so the paper is made white before anything is
            // drawn on it.
            image.fill(Qt::white);
            CLoEnglishPainter dc(painter);
            dc.SetViewportOrigin(QPoint(0, 0));
            dc.SetPrinting(true);
            // A page rectangle below its top: y negative downward from the page top.
            const LoRect page{0, 0, dc.ToLogicalX(1280), dc.ToLogicalY(800)};
            s.plot->Draw(dc, page);
        }
        else
        {
            // The window's own paint, with its children composed over it.
            painter.end();
            // render opens its own painter on the image, so the outer one is ended before it and
            // begun again after it. Both branches then reach the common end() with an active
            // painter.
            s.plot->render(&image);
            painter.begin(&image);
        }
        painter.end();
        const std::string path = dir + "/" + pic.name;
        // A picture that cannot be written stops the run, and the 1 becomes the exit code of the
        // program.
        if (!image.save(QString::fromStdString(path)))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Created after the platform variable is set, because it reads it on construction. The
    // variable is set without overwriting, so a platform chosen by the caller is kept.
    QApplication app(argc, argv);
    // With --png=<folder> the pictures are written and no benchmark runs. This is looked for
    // before the benchmark library parses the arguments; the 6 skips the length of "--png=".
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--png=", 6) == 0)
            return WritePictures(argv[i] + 6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
