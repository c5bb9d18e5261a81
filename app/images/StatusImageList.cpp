/*
 * Paints small state pictures from three vector glyphs, a dot and a triangle. The constructor
 * renders them once into a list whose order gives each index its meaning, and GetImage hands them
 * out by position. DrawStates does not use that list: it paints the same glyphs straight into a
 * caller's square, chosen by letters.
 */
#include "app/images/StatusImageList.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

enum Glyph
{
    None,
    Tick,
    Cross,
    Arrow,
};

// One glyph inside rect r.
void DrawGlyph(QPainter& p, Glyph g, const QRectF& r)
{
    const qreal w = r.width(), h = r.height();
    switch (g)
    {
    case Tick:
    {
        p.setPen(QPen(QColor(0, 160, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        // Points are fractions of r, so the glyph scales with it: in a 16 x 16 square the tick
        // runs (2.4, 8.8), (6.4, 12.8), (13.6, 3.2). The pen width stays fixed.
        path.moveTo(r.left() + 0.15 * w, r.top() + 0.55 * h);
        path.lineTo(r.left() + 0.40 * w, r.top() + 0.80 * h);
        path.lineTo(r.left() + 0.85 * w, r.top() + 0.20 * h);
        p.drawPath(path);
        break;
    }
    case Cross:
        p.setPen(QPen(QColor(220, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.left() + 0.2 * w, r.top() + 0.2 * h), QPointF(r.right() - 0.2 * w, r.bottom() - 0.2 * h));
        p.drawLine(QPointF(r.right() - 0.2 * w, r.top() + 0.2 * h), QPointF(r.left() + 0.2 * w, r.bottom() - 0.2 * h));
        break;
    case Arrow:
    {
        p.setPen(QPen(QColor(120, 100, 0), 1));
        p.setBrush(QColor(255, 210, 0));
        QPolygonF a;
        a << QPointF(r.left() + 0.15 * w, r.top() + 0.35 * h) << QPointF(r.left() + 0.55 * w, r.top() + 0.35 * h)
          << QPointF(r.left() + 0.55 * w, r.top() + 0.10 * h) << QPointF(r.right() - 0.05 * w, r.center().y())
          << QPointF(r.left() + 0.55 * w, r.bottom() - 0.10 * h) << QPointF(r.left() + 0.55 * w, r.bottom() - 0.35 * h)
          << QPointF(r.left() + 0.15 * w, r.bottom() - 0.35 * h);
        p.drawPolygon(a);
        // Without this reset a tick drawn next with the same painter would have its path filled
        // yellow; the pen needs no reset, as each glyph sets its own.
        p.setBrush(Qt::NoBrush);
        break;
    }
    case None:
        break;
    }
}

// A new pixmap has undefined contents, so it is filled before anything is painted on it.
QPixmap Blank()
{
    QPixmap pm(CStatusImageList::kSize, CStatusImageList::kSize);
    pm.fill(Qt::transparent);
    return pm;
}

// Up to two glyphs, each in its own rectangle.
QPixmap Glyphs(Glyph a, const QRectF& ra, Glyph b = None, const QRectF& rb = QRectF())
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawGlyph(p, a, ra);
    DrawGlyph(p, b, rb);
    return pm;
}

QPixmap Single(Glyph g)
{
    return Glyphs(g, QRectF(0, 0, 16, 16));
}
// Each glyph gets an 8 x 12 half, centred vertically by the offset of 2 (2 + 12 + 2 = 16).
QPixmap Pair(Glyph a, Glyph b)
{
    return Glyphs(a, QRectF(0, 2, 8, 12), b, QRectF(8, 2, 8, 12));
}
// The first glyph is painted first, so the tick ends up on top.
QPixmap TickOverCross()
{
    return Glyphs(Cross, QRectF(0, 0, 16, 16), Tick, QRectF(0, 0, 16, 16));
}

QPixmap Dot()
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0));
    // Covers 9 to 15 in both directions, the lower right quarter, and leaves the rest transparent
    // for use as an overlay.
    p.drawEllipse(QPointF(12, 12), 3, 3);
    return pm;
}

QPixmap CornerTriangle()
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0));
    QPolygonF t;
    t << QPointF(16, 8) << QPointF(16, 16) << QPointF(8, 16);
    p.drawPolygon(t);
    return pm;
}

} // namespace

void CStatusImageList::DrawStates(QPainter& p, const char* glyphs, const QRectF& square)
{
    // Letters after the second are ignored, and glyphs[1] is read only when the first is not the
    // terminator.
    const int n = glyphs[0] == '\0' ? 0 : glyphs[1] == '\0' ? 1 : 2;
    const qreal half = square.width() / 2;
    for (int i = 0; i < n; ++i)
    {
        // Any letter other than 'T' and 'X' gives the arrow.
        const Glyph g = glyphs[i] == 'T' ? Tick : glyphs[i] == 'X' ? Cross : Arrow;
        // Two glyphs share the square as Pair does: a 16 x 16 square gives 8 x 12 halves, 2 below
        // the top.
        const QRectF r = n == 1 ? square
                                : QRectF(square.left() + i * half, square.top() + square.height() / 8, half,
                                         square.height() * 3 / 4);
        DrawGlyph(p, g, r);
    }
}

CStatusImageList::CStatusImageList()
{
    m_Images = {Blank(),
                Single(Tick),
                Single(Cross),
                TickOverCross(),
                Single(Arrow),
                Dot(),
                CornerTriangle(),
                Blank(),
                Pair(Tick, Tick),
                Pair(Tick, Cross),
                Pair(Tick, Arrow),
                Pair(Cross, Tick),
                Pair(Cross, Cross),
                Pair(Cross, Arrow),
                Pair(Arrow, Arrow)};
}

QPixmap CStatusImageList::GetImage(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return Blank();
    return m_Images[static_cast<std::size_t>(index)];
}
