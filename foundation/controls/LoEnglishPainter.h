#pragma once
// Drawing in hundredths of an inch with the y axis pointing up, over a QPainter on a screen,
// an image or a printer. Logical (0, 0) lies at the viewport origin (a device point: the
// top-left corner unless set, the bottom-left corner of a window's client area for the plot);
// positions are mapped to device pixels by the device's resolution; text is always drawn
// upright. The shape calls keep the old device conventions: a line leaves out its end point,
// a rectangle, ellipse or clip rectangle its right and lower device edge, so that the "+ 1"s
// of layouts written for them land where they should. Nothing is antialiased.
#include "foundation/Types.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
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

    // The device point of logical (0, 0).
    void SetViewportOrigin(const QPoint& deviceOrigin) { m_origin = deviceOrigin; }
    QPoint ViewportOrigin() const { return m_origin; }

    // A drawing on paper: the plot swaps a few colours for it.
    void SetPrinting(bool bPrinting) { m_bPrinting = bPrinting; }
    bool IsPrinting() const { return m_bPrinting; }

    // Logical units to device pixels and back.
    QPointF ToDevice(int x, int y) const;
    QRectF ToDevice(const LoRect& rect) const;
    QPoint ToDevicePoint(int x, int y) const; // rounded to the device grid
    QSize ToDeviceSize(int cx, int cy) const; // absolute sizes, rounded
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
    QSize TextSize(const QString& text) const; // TextWidth by TextHeight

    // Text whose cell has its top-left corner at (x, y), upright, in the text colour.
    void DrawText(int x, int y, const QString& text);
    void SetTextColour(COLORREF colour) { m_crText = colour; }
    COLORREF TextColour() const { return m_crText; }

    // A rectangle outlined with the current pen and filled with the current brush.
    void DrawRectangle(const LoRect& rect);
    // The whole image stretched into rect.
    void DrawImage(const LoRect& rect, const QImage& image);

    // Pens are solid, one logical unit wide and never thinner than a device pixel.
    void SetPen(COLORREF colour);
    void SetNullPen();
    void SetBrush(COLORREF colour);
    void SetNullBrush();

    // A line from (x1, y1) up to but not including (x2, y2).
    void Line(int x1, int y1, int x2, int y2);
    // Joined lines through n logical points, the last point left out.
    void Polyline(const QPoint* points, int n);
    // Joined lines through n points already mapped by ToDevicePoint.
    void PolylineDevice(const QPoint* devicePoints, int n);
    // One device pixel at the logical point.
    void SetPixel(int x, int y, COLORREF colour);
    // Outline in the pen and inside in the brush; right and lower device edges left out.
    void Rectangle(const LoRect& rect);
    void Ellipse(const LoRect& rect);
    void Polygon(const QPoint* points, int n);
    // The rectangle's area (right and lower device edges left out) in colour, no outline.
    void FillRect(const LoRect& rect, COLORREF colour);
    // A round rectangle with corner ellipses of the given logical size filled in colour.
    void FillRoundRect(const LoRect& rect, int ellipseWidth, int ellipseHeight, COLORREF colour);

    // Drawing limited to rect (right and lower device edges left out) until ClearClip.
    void SetClipRect(const LoRect& rect);
    void ClearClip();

    // The device rectangle a GDI-style call covers for rect: left/top inclusive, the
    // right and lower edges exclusive.
    QRect DeviceSpan(const LoRect& rect) const;

private:
    QPainter& m_painter;
    double m_dDpiX;
    double m_dDpiY;
    QPoint m_origin;
    bool m_bPrinting = false;
    bool m_bThinPen = false;
    COLORREF m_crText = 0;
};

// A COLORREF as a Qt colour.
inline QColor ToQColor(COLORREF colour)
{
    return QColor(static_cast<int>(GetRValue(colour)), static_cast<int>(GetGValue(colour)),
                  static_cast<int>(GetBValue(colour)));
}
