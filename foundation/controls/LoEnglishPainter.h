#pragma once
// Drawing in hundredths of an inch with the y axis pointing up (0 at the top of the page,
// negative below), over a QPainter on a screen, an image or a printer. Positions are mapped
// to device pixels by the device's resolution; text is always drawn upright.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

// A rectangle in logical units: top is the larger y, bottom the smaller one.
struct LoRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; } // negative for a rectangle below its top
};

class CLoEnglishPainter
{
public:
    // painter must be active on its device for the lifetime of this object.
    explicit CLoEnglishPainter(QPainter& painter);

    QPainter& Painter() { return m_painter; }
    double DpiX() const { return m_dDpiX; }
    double DpiY() const { return m_dDpiY; }

    // Logical units to device pixels and back.
    QPointF ToDevice(int x, int y) const;
    QRectF ToDevice(const LoRect& rect) const;
    int ToLogicalX(double deviceX) const;
    int ToLogicalY(double deviceY) const;

    // The device's drawable area (0, 0, width, height in pixels) in logical units.
    LoRect DeviceRect() const;

    void SetFont(const QFont& font);
    const QFont& Font() const { return m_painter.font(); }

    // Metrics of the current font in logical units.
    int TextHeight() const; // ascent + descent
    int ExternalLeading() const;
    int AverageCharWidth() const;
    int TextWidth(const QString& text) const;

    // Text whose cell has its top-left corner at (x, y), upright.
    void DrawText(int x, int y, const QString& text);
    // A rectangle outlined with the current pen and filled with the current brush.
    void DrawRectangle(const LoRect& rect);
    // The whole image stretched into rect.
    void DrawImage(const LoRect& rect, const QImage& image);

private:
    QPainter& m_painter;
    double m_dDpiX;
    double m_dDpiY;
};
