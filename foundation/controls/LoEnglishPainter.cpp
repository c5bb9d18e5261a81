/*
 * Maps logical coordinates to device pixels with the resolution read once at construction, then
 * draws through the borrowed QPainter. Most shapes and lines go through ToDevicePoint or
 * DeviceSpan and land on whole pixels, while DrawText, DrawRectangle and DrawImage use ToDevice,
 * which keeps fractions. SetPen also records whether the pen is thin, and Line and PolylineDevice
 * choose their end handling by that flag, so pens for them have to be set through SetPen.
 */
#include "foundation/controls/LoEnglishPainter.h"

#include "foundation/Numbers.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

double DeviceDpi(const QPaintDevice* device, bool bX)
{
    // No device, or one that reports no resolution, counts as 96 dpi, which keeps the later
    // divisions by the dpi away from zero.
    const int dpi = device == nullptr ? 0 : (bX ? device->logicalDpiX() : device->logicalDpiY());
    return dpi > 0 ? dpi : 96.0;
}

// A device coordinate of a logical one, rounded; the checked conversion keeps any input defined.
int RoundToDevice(double value)
{
    return zant::TruncToInt(std::round(value));
}

} // namespace

CLoEnglishPainter::CLoEnglishPainter(QPainter& painter)
    : m_painter(painter), m_dDpiX(DeviceDpi(painter.device(), true)), m_dDpiY(DeviceDpi(painter.device(), false))
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
}

QPointF CLoEnglishPainter::ToDevice(int x, int y) const
{
    // Device y grows downwards, hence the minus: at 96 dpi with the origin at (0, 0), logical
    // (100, 50) becomes (96, -48).
    return QPointF(m_origin.x() + x * m_dDpiX / 100.0, m_origin.y() - y * m_dDpiY / 100.0);
}

QRectF CLoEnglishPainter::ToDevice(const LoRect& rect) const
{
    // The corners may come in either order; normalized keeps width and height from being negative.
    return QRectF(ToDevice(rect.left, rect.top), ToDevice(rect.right, rect.bottom)).normalized();
}

QPoint CLoEnglishPainter::ToDevicePoint(int x, int y) const
{
    // The offset is rounded before the origin is added, so moving the origin shifts a drawing by
    // whole pixels without changing its shape. At 96 dpi, x = 33 gives 31.68 and lands 32 pixels
    // right of the origin.
    return QPoint(m_origin.x() + RoundToDevice(x * m_dDpiX / 100.0), m_origin.y() - RoundToDevice(y * m_dDpiY / 100.0));
}

QSize CLoEnglishPainter::ToDeviceSize(int cx, int cy) const
{
    return QSize(std::abs(RoundToDevice(cx * m_dDpiX / 100.0)), std::abs(RoundToDevice(cy * m_dDpiY / 100.0)));
}

int CLoEnglishPainter::ToLogicalX(double deviceX) const
{
    // Not an exact inverse of ToDevicePoint, since units can share a pixel: at 96 dpi, 12 and 13
    // both fall on pixel 12, which comes back as 12.5 and rounds to 13.
    return static_cast<int>(std::lround((deviceX - m_origin.x()) * 100.0 / m_dDpiX));
}

int CLoEnglishPainter::ToLogicalY(double deviceY) const
{
    return static_cast<int>(std::lround(-(deviceY - m_origin.y()) * 100.0 / m_dDpiY));
}

LoRect CLoEnglishPainter::DeviceRect() const
{
    const QPaintDevice* device = m_painter.device();
    LoRect r;
    r.left = ToLogicalX(0);
    r.top = ToLogicalY(0);
    r.right = r.left;
    r.bottom = r.top;
    // Without a device the result is an empty rectangle at the device's top-left corner. With the
    // origin there, 960 by 480 pixels at 96 dpi give right = 1000 and bottom = -500.
    if (device != nullptr)
    {
        r.right = ToLogicalX(device->width());
        r.bottom = ToLogicalY(device->height());
    }
    return r;
}

void CLoEnglishPainter::SetFont(const QFont& font)
{
    // The flag is added to a copy, so the caller's font stays unchanged and its other strategy
    // bits are kept.
    QFont aliased(font);
    aliased.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::NoAntialias));
    m_painter.setFont(aliased);
}

int CLoEnglishPainter::TextHeight() const
{
    // The metrics are taken for the painter's own device, because a font's pixel size depends on
    // that device's resolution.
    const QFontMetricsF fm(m_painter.font(), m_painter.device());
    return static_cast<int>(std::lround(fm.height() * 100.0 / m_dDpiY));
}

int CLoEnglishPainter::ExternalLeading() const
{
    const QFontMetricsF fm(m_painter.font(), m_painter.device());
    return static_cast<int>(std::lround(std::max(0.0, fm.leading()) * 100.0 / m_dDpiY));
}

int CLoEnglishPainter::AverageCharWidth() const
{
    const QFontMetricsF fm(m_painter.font(), m_painter.device());
    // At least 1, so that a very small font or a coarse rounding cannot yield a width of zero.
    return std::max(1, static_cast<int>(std::lround(fm.averageCharWidth() * 100.0 / m_dDpiX)));
}

int CLoEnglishPainter::TextWidth(const QString& text) const
{
    const QFontMetricsF fm(m_painter.font(), m_painter.device());
    // Rounded up rather than to nearest, so the reported width is not less than the measured
    // advance.
    return static_cast<int>(std::ceil(fm.horizontalAdvance(text) * 100.0 / m_dDpiX));
}

QSize CLoEnglishPainter::TextSize(const QString& text) const
{
    return QSize(TextWidth(text), TextHeight());
}

void CLoEnglishPainter::DrawText(int x, int y, const QString& text)
{
    const QFontMetricsF fm(m_painter.font(), m_painter.device());
    const QPointF p = ToDevice(x, y);
    // Qt draws text with the current pen, so the pen is borrowed for the text colour and put back
    // for the outlines and lines that follow.
    const QPen pen = m_painter.pen();
    m_painter.setPen(ToQColor(m_crText));
    // Qt places text by its baseline; adding the ascent moves it down so that the cell's top lies
    // at y.
    m_painter.drawText(QPointF(p.x(), p.y() + fm.ascent()), text);
    m_painter.setPen(pen);
}

void CLoEnglishPainter::DrawRectangle(const LoRect& rect)
{
    m_painter.drawRect(ToDevice(rect));
}

void CLoEnglishPainter::DrawImage(const LoRect& rect, const QImage& image)
{
    m_painter.drawImage(ToDevice(rect), image, QRectF(image.rect()));
}

void CLoEnglishPainter::SetPen(COLORREF colour)
{
    QPen pen(ToQColor(colour));
    // One logical unit in whole pixels: 96 dpi gives 0.96, rounded to 1 and treated as thin, while
    // 600 dpi gives a wide pen of 6.
    const double width = std::max(1.0, std::round(m_dDpiX / 100.0));
    pen.setWidthF(width);
    // A one-pixel pen draws both end pixels with square caps; the lines then stop one pixel
    // short of their end themselves. A wider pen's flat cap ends at the end point.
    m_bThinPen = width < 1.5;
    pen.setCapStyle(m_bThinPen ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
}

void CLoEnglishPainter::SetNullPen()
{
    m_painter.setPen(Qt::NoPen);
}

void CLoEnglishPainter::SetBrush(COLORREF colour)
{
    m_painter.setBrush(QBrush(ToQColor(colour)));
}

void CLoEnglishPainter::SetNullBrush()
{
    m_painter.setBrush(Qt::NoBrush);
}

namespace
{

// The last pixel a line from a to b covers before b, b itself left out.
QPoint PixelBefore(const QPoint& a, const QPoint& b)
{
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    if (std::abs(dx) >= std::abs(dy))
    {
        const int n = std::abs(dx);
        return QPoint(b.x() - (dx > 0 ? 1 : -1), a.y() + zant::TruncToInt(std::round(static_cast<double>(dy) * (n - 1) / n)));
    }
    const int n = std::abs(dy);
    return QPoint(a.x() + zant::TruncToInt(std::round(static_cast<double>(dx) * (n - 1) / n)), b.y() - (dy > 0 ? 1 : -1));
}

} // namespace

void CLoEnglishPainter::Line(int x1, int y1, int x2, int y2)
{
    const QPoint a = ToDevicePoint(x1, y1);
    const QPoint b = ToDevicePoint(x2, y2);
    if (a == b)
        return; // the old LineTo drew nothing for a line without length
    if (!m_bThinPen)
    {
        m_painter.drawLine(a, b);
        return;
    }
    const QPoint end = PixelBefore(a, b);
    // A line one pixel long steps back onto its own start, and that single pixel is all it covers.
    if (end == a)
        m_painter.drawPoint(a);
    else
        m_painter.drawLine(a, end);
}

void CLoEnglishPainter::Polyline(const QPoint* points, int n)
{
    if (n < 2)
        return;
    std::vector<QPoint> device(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        device[static_cast<size_t>(i)] = ToDevicePoint(points[i].x(), points[i].y());
    PolylineDevice(device.data(), n);
}

void CLoEnglishPainter::PolylineDevice(const QPoint* devicePoints, int n)
{
    if (n < 2)
        return;
    if (!m_bThinPen)
    {
        m_painter.drawPolyline(devicePoints, n);
        return;
    }
    // Every vertex but the last is drawn, as consecutive lines that leave out their ends.
    if (n > 2)
        m_painter.drawPolyline(devicePoints, n - 1);
    const QPoint& a = devicePoints[n - 2];
    const QPoint& b = devicePoints[n - 1];
    if (a == b)
        return;
    // If the step back lands on a, the polyline above has already drawn that pixel when n > 2;
    // only a lone segment still needs the point.
    const QPoint end = PixelBefore(a, b);
    if (end != a)
        m_painter.drawLine(a, end);
    else if (n == 2)
        m_painter.drawPoint(a);
}

void CLoEnglishPainter::SetPixel(int x, int y, COLORREF colour)
{
    // A filled one-pixel square does not depend on the pen, whose width could cover more than one
    // pixel.
    const QPoint p = ToDevicePoint(x, y);
    m_painter.fillRect(QRect(p, QSize(1, 1)), ToQColor(colour));
}

QRect CLoEnglishPainter::DeviceSpan(const LoRect& rect) const
{
    const QPoint a = ToDevicePoint(rect.left, rect.top);
    const QPoint b = ToDevicePoint(rect.right, rect.bottom);
    const int x0 = std::min(a.x(), b.x());
    const int x1 = std::max(a.x(), b.x());
    const int y0 = std::min(a.y(), b.y());
    const int y1 = std::max(a.y(), b.y());
    // The plain differences, without + 1, are what leave out the far edges: logical 0 to 100 at 96
    // dpi gives width 96, pixels 0 to 95.
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void CLoEnglishPainter::Rectangle(const LoRect& rect)
{
    const QRect span = DeviceSpan(rect);
    if (span.width() <= 0 || span.height() <= 0)
        return;
    if (m_painter.pen().style() == Qt::NoPen)
    {
        m_painter.drawRect(span); // the brush alone fills the span
        return;
    }
    // Qt's outline of QRect(x, y, w, h) covers w + 1 pixels: one less covers the span.
    const int penWidth = std::max(1, zant::TruncToInt(m_painter.pen().widthF()));
    if (penWidth == 1)
    {
        m_painter.drawRect(QRect(span.x(), span.y(), span.width() - 1, span.height() - 1));
        return;
    }
    // A wide pen is centred on its path, so the path moves in by half the pen on each side. For a
    // span 60 pixels wide and a pen of 6 it runs from 3 to 57, and the stroke covers 0 to 60.
    const double half = penWidth / 2.0;
    m_painter.drawRect(QRectF(span.x() + half, span.y() + half, span.width() - penWidth, span.height() - penWidth));
}

void CLoEnglishPainter::Ellipse(const LoRect& rect)
{
    const QRect span = DeviceSpan(rect);
    // The outline reaches one pixel beyond the size given to Qt, hence the - 1; a span only one
    // pixel wide or high would leave no size and is skipped.
    if (span.width() > 1 && span.height() > 1)
        m_painter.drawEllipse(QRect(span.x(), span.y(), span.width() - 1, span.height() - 1));
}

void CLoEnglishPainter::Polygon(const QPoint* points, int n)
{
    if (n < 2)
        return;
    std::vector<QPoint> device(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        device[static_cast<size_t>(i)] = ToDevicePoint(points[i].x(), points[i].y());
    // Qt closes the figure from the last point to the first, so no end point is left out here as
    // it is in Polyline.
    m_painter.drawPolygon(device.data(), n);
}

void CLoEnglishPainter::FillRect(const LoRect& rect, COLORREF colour)
{
    const QRect span = DeviceSpan(rect);
    if (span.width() > 0 && span.height() > 0)
        m_painter.fillRect(span, ToQColor(colour));
}

void CLoEnglishPainter::FillRoundRect(const LoRect& rect, int ellipseWidth, int ellipseHeight, COLORREF colour)
{
    const QRect span = DeviceSpan(rect);
    if (span.width() <= 0 || span.height() <= 0)
        return;
    const QSize corner = ToDeviceSize(ellipseWidth, ellipseHeight);
    QPainterPath path;
    // Qt takes radii where the caller gives full ellipse sizes, hence the halves.
    path.addRoundedRect(QRectF(span), corner.width() / 2.0, corner.height() / 2.0);
    m_painter.fillPath(path, ToQColor(colour));
}

void CLoEnglishPainter::SetClipRect(const LoRect& rect)
{
    // This replaces an earlier clip rather than intersecting with it, so nested clips do not add
    // up.
    m_painter.setClipRect(DeviceSpan(rect));
}

void CLoEnglishPainter::ClearClip()
{
    m_painter.setClipping(false);
}
