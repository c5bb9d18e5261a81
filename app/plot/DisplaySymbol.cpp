/*
 * Draws one plot marker centred on its point, with an optional label beside it. Here y grows
 * upwards, so the top of a box has the larger y.
 */
#include "app/plot/DisplaySymbol.h"

#include "foundation/controls/LoEnglishPainter.h"

#include <QPoint>

CDisplaySymbol::CDisplaySymbol(int x, int y, int shape, const QString& label, int side)
    : m_nX(x), m_nY(y), m_nShape(shape), m_strLabel(label), m_nSide(side)
{
}

void CDisplaySymbol::Draw(CLoEnglishPainter& dc) const
{
    const int x = m_nX;
    const int y = m_nY;
    const LoRect box{x - 5, y + 5, x + 5, y - 5};
    dc.SetNullBrush();
    switch (m_nShape)
    {
    case 1:
        dc.Ellipse(box);
        break;
    case 2:
    {
        // The apex is at the lower y, so this triangle points down; shape 3 is its mirror image.
        const QPoint pts[] = {{x, y - 5}, {x + 5, y + 5}, {x - 5, y + 5}};
        dc.Polygon(pts, 3);
        break;
    }
    case 3:
    {
        const QPoint pts[] = {{x, y + 5}, {x + 5, y - 5}, {x - 5, y - 5}};
        dc.Polygon(pts, 3);
        break;
    }
    case 4:
        dc.Rectangle(box);
        break;
    case 5:
    {
        const QPoint pts[] = {{x, y - 5}, {x + 5, y}, {x, y + 5}, {x - 5, y}};
        dc.Polygon(pts, 4);
        break;
    }
    // Any other shape number gives a diagonal cross.
    default:
        dc.Line(x - 5, y - 5, x + 5, y + 5);
        dc.Line(x - 5, y + 5, x + 5, y - 5);
        break;
    }
    if (m_strLabel.isEmpty())
        return;
    const QSize size = dc.TextSize(m_strLabel);
    const int w = size.width();
    const int h = size.height();
    switch (m_nSide)
    {
    case 1:
        dc.DrawText(x + 7, y + h / 2, m_strLabel);
        break;
    case 2:
        // Text is placed by its top-left corner: with h = 12 the label spans y + 16 down to y + 4,
        // above the point.
        dc.DrawText(x - w / 2, y + h + 4, m_strLabel);
        break;
    case 3:
        dc.DrawText(x - w / 2, y - 4, m_strLabel);
        break;
    // Any other side puts the label on the left.
    default:
        dc.DrawText(x - w - 7, y + h / 2, m_strLabel);
        break;
    }
}
