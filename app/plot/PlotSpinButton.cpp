/*
 * Paints two arrows split by a line and steps a position through the range kMin to kMax. A left
 * click reports the new position to the owner's callback, while SetPos clamps and reports nothing,
 * so setting the position from code cannot loop back through the callback.
 */
#include "app/plot/PlotSpinButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

CPlotSpinButton::CPlotSpinButton(QWidget* parent, int nId, std::function<void(int)> onPosition)
    : QWidget(parent), m_nId(nId), m_onPosition(std::move(onPosition))
{
    setGeometry(0, 0, 1, 1);
}

void CPlotSpinButton::SetPos(int pos)
{
    m_nPos = std::clamp(pos, kMin, kMax);
}

void CPlotSpinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    const bool bUp = event->position().y() < height() / 2.0;
    int pos = m_nPos + (bUp ? -1 : 1);
    // Up at 0 gives -1 and wraps to 100; down at 100 gives 101 and wraps to 0.
    if (pos < kMin)
        pos = kMax;
    else if (pos > kMax)
        pos = kMin;
    m_nPos = pos;
    event->accept();
    if (m_onPosition)
        m_onPosition(m_nPos);
}

void CPlotSpinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().buttonText().color());
    p.setBrush(palette().buttonText());
    const int w = width();
    const int h = height();
    const int half = h / 2;
    p.drawLine(0, half, w, half);
    const int mx = w / 2;
    // At 20 by 30 pixels half is 15, so a is 15 / 3 = 5.
    const int a = std::max(2, std::min(w, half) / 3);
    p.drawPolygon(QPolygon({QPoint(mx, half / 2 - a / 2), QPoint(mx - a, half / 2 + a / 2), QPoint(mx + a, half / 2 + a / 2)}));
    p.drawPolygon(QPolygon({QPoint(mx, half + half / 2 + a / 2), QPoint(mx - a, half + half / 2 - a / 2),
                            QPoint(mx + a, half + half / 2 - a / 2)}));
}
