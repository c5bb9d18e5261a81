/*
 * Gives a painter the size and resolution of a printed page while its engine discards the drawing.
 * The constructors fix the pixel size and the resolution once. Qt then reads them through metric()
 * when it lays out text and converts units.
 */
#include "app/printing/PrinterPageMetrics.h"

#include <QPaintEngine>
#include <QPrinter>

#include <algorithm>

namespace
{

// Takes every drawing call and draws nothing: only the page's measures are wanted.
class CNoPaintEngine : public QPaintEngine
{
public:
    CNoPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter::begin fails when the engine's begin returns false, and nothing could be measured
    // then.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    Type type() const override { return QPaintEngine::User; }
};

} // namespace

CPrinterPageMetrics::CPrinterPageMetrics(const QPrinter& printer)
    : CPrinterPageMetrics(QSize(printer.width(), printer.height()), printer.logicalDpiX(), printer.logicalDpiY())
{
}

// Every measure is raised to at least 1, which keeps the divisions by the resolution in metric()
// from dividing by zero.
CPrinterPageMetrics::CPrinterPageMetrics(QSize pixels, int nDpiX, int nDpiY)
    : m_size(pixels.expandedTo(QSize(1, 1))), m_nDpiX(std::max(1, nDpiX)), m_nDpiY(std::max(1, nDpiY)),
      m_pEngine(std::make_unique<CNoPaintEngine>())
{
}

CPrinterPageMetrics::~CPrinterPageMetrics() = default;

QPaintEngine* CPrinterPageMetrics::paintEngine() const
{
    return m_pEngine.get();
}

int CPrinterPageMetrics::metric(PaintDeviceMetric m) const
{
    switch (m)
    {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // 25.4 mm to the inch, kept in integers: 4800 pixels at 600 dpi give 4800 * 254 / 6000 = 203.
    case PdmWidthMM: return m_size.width() * 254 / (10 * m_nDpiX);
    case PdmHeightMM: return m_size.height() * 254 / (10 * m_nDpiY);
    case PdmDpiX:
    case PdmPhysicalDpiX: return m_nDpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return m_nDpiY;
    case PdmNumColors: return 1 << 24;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    // Qt divides this value by the same scale, so the scale itself stands for a ratio of 1.
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return QPaintDevice::metric(m);
    }
}
