#include "foundation/controls/LoEnglishPainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <cmath>

namespace
{

double DeviceDpi(const QPaintDevice* device, bool bX)
{
    const int dpi = device == nullptr ? 0 : (bX ? device->logicalDpiX() : device->logicalDpiY());
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

CLoEnglishPainter::CLoEnglishPainter(QPainter& painter)
    : m_painter(painter), m_dDpiX(DeviceDpi(painter.device(), true)), m_dDpiY(DeviceDpi(painter.device(), false))
{
}

QPointF CLoEnglishPainter::ToDevice(int x, int y) const
{
    return QPointF(x * m_dDpiX / 100.0, -y * m_dDpiY / 100.0);
}

QRectF CLoEnglishPainter::ToDevice(const LoRect& rect) const
{
    return QRectF(ToDevice(rect.left, rect.top), ToDevice(rect.right, rect.bottom)).normalized();
}

int CLoEnglishPainter::ToLogicalX(double deviceX) const
{
    return static_cast<int>(std::lround(deviceX * 100.0 / m_dDpiX));
}

int CLoEnglishPainter::ToLogicalY(double deviceY) const
{
    return static_cast<int>(std::lround(-deviceY * 100.0 / m_dDpiY));
}

LoRect CLoEnglishPainter::DeviceRect() const
{
    const QPaintDevice* device = m_painter.device();
    LoRect r;
    if (device != nullptr)
    {
        r.right = ToLogicalX(device->width());
        r.bottom = ToLogicalY(device->height());
    }
    return r;
}

void CLoEnglishPainter::SetFont(const QFont& font)
{
    m_painter.setFont(font);
}

int CLoEnglishPainter::TextHeight() const
{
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
    return std::max(1, static_cast<int>(std::lround(fm.averageCharWidth() * 100.0 / m_dDpiX)));
}

int CLoEnglishPainter::TextWidth(const QString& text) const
{
    const QFontMetricsF fm(m_painter.font(), m_painter.device());
    return static_cast<int>(std::ceil(fm.horizontalAdvance(text) * 100.0 / m_dDpiX));
}

void CLoEnglishPainter::DrawText(int x, int y, const QString& text)
{
    const QFontMetricsF fm(m_painter.font(), m_painter.device());
    const QPointF p = ToDevice(x, y);
    m_painter.drawText(QPointF(p.x(), p.y() + fm.ascent()), text);
}

void CLoEnglishPainter::DrawRectangle(const LoRect& rect)
{
    m_painter.drawRect(ToDevice(rect));
}

void CLoEnglishPainter::DrawImage(const LoRect& rect, const QImage& image)
{
    m_painter.drawImage(ToDevice(rect), image, QRectF(image.rect()));
}
