#pragma once
// A plot in the fixed test font, drawn into images at 100 dpi (one logical unit is one
// pixel), with the plot rectangle computed from the font's own "X".
#include "support/QtTestApp.h"

#include "app/plot/WaveformWnd.h"
#include "foundation/controls/LoEnglishPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace zant::test
{

inline QRgb Rgb(COLORREF c)
{
    return qRgb(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetBValue(c)));
}

// The plot rectangle (logical units, y up) that a drawing into an area of w by h units makes.
struct PlotFrame
{
    int L = 0, T = 0, R = 0, B = 0, cx = 0, cy = 0, H = 0;

    // Device pixel of a logical point of a 100-dpi image h pixels high.
    int Dx(int x) const { return x; }
    int Dy(int y) const { return H - y; }
    int SampleX(int i) const { return L + ((R - L) * i) / 251; }
};

class CPlotFixture : public CApplicationFirst, public testing::Test
{
public:
    CPlotFixture() : m_font(FixedTestFont(9.0)), m_plot(std::make_unique<CWaveformWnd>(nullptr, 104, &m_font)) {}

    static QImage MakeImage(int w, int h, int dpi = 100)
    {
        QImage image(w, h, QImage::Format_RGB32);
        const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        image.fill(Qt::black);
        return image;
    }

    // The window's own paint into an image of w by h pixels.
    QImage Render(int w, int h)
    {
        QImage image = MakeImage(w, h);
        QPainter p(&image);
        m_plot->PaintClient(p, QSize(w, h));
        p.end();
        return image;
    }

    // A drawing on paper: white page, the printing flag set, origin at the page's bottom.
    QImage RenderPaper(int w, int h)
    {
        QImage image = MakeImage(w, h);
        image.fill(Qt::white);
        QPainter p(&image);
        CLoEnglishPainter dc(p);
        dc.SetViewportOrigin(QPoint(0, h));
        dc.SetPrinting(true);
        m_plot->Draw(dc, LoRect{0, h, w, 0});
        p.end();
        return image;
    }

    PlotFrame Frame(int w, int h, bool bCursors = false) const
    {
        QImage probe = MakeImage(1, 1);
        const QFontMetricsF fm(m_font, &probe);
        PlotFrame f;
        f.cx = static_cast<int>(std::ceil(fm.horizontalAdvance(QStringLiteral("X"))));
        f.cy = static_cast<int>(std::lround(fm.height()));
        f.H = h;
        f.L = 8 * f.cx + 10;
        f.R = w - 5;
        f.B = 2 * f.cy + 10;
        f.T = h - 5 - (bCursors ? f.cy : 0);
        return f;
    }

    // y of a value on the plot's vertical axis, as the drawing truncates it.
    int Y(const PlotFrame& f, double v) const
    {
        return static_cast<int>(f.B + (v - m_plot->m_dVertMin) * (f.T - f.B) / (m_plot->m_dVertMax - m_plot->m_dVertMin));
    }
    int X(const PlotFrame& f, double u) const { return static_cast<int>(f.L + u * (f.R - f.L) / m_plot->m_dFullScale); }

    // A valid main trace of one value, with axes 0..100 Ohms over 10 inches and labels.
    void FlatScene(double value)
    {
        CWaveform& main = m_plot->GetTrace(plotMain);
        main.SetKind(0);
        double* a = main.GetArray();
        for (int i = 0; i < 251; ++i)
            a[i] = value;
        main.m_bValid = TRUE;
        main.GetDisplayData();
        m_plot->SetHorizontalAxis(10.0, "in", "%2.2f");
        m_plot->SetVerticalAxis(0.0, 100.0, 0, 400, "Ohms");
        for (int k = 0; k <= 10; ++k)
            m_plot->AddHorizontalLabel(QString::number(k));
        for (int k = 0; k <= 8; ++k)
            m_plot->AddVerticalLabel(QString::number(k * 12));
    }

    static int Count(const QImage& image, QRgb colour, const QRect& area)
    {
        int n = 0;
        for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
                n += image.pixel(x, y) == colour ? 1 : 0;
        return n;
    }

    QFont m_font;
    std::unique_ptr<CWaveformWnd> m_plot;
};

} // namespace zant::test
