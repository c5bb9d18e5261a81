/*
 * Paints a circle from a stored flag; SetState changes the flag and schedules the repaint.
 */
#include "foundation/controls/RoundColouredBtn.h"

#include <QPainter>

CRoundColouredBtn::CRoundColouredBtn(QWidget* parent) : QAbstractButton(parent) {}

void CRoundColouredBtn::SetState(BOOL bState)
{
    m_bState = bState;
    update();
}

void CRoundColouredBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black));
    painter.setBrush(m_bState ? QColor(255, 0, 0) : QColor(0, 255, 0));
    // The outline reaches one pixel beyond the given size, so the rectangle shrinks to keep it
    // inside.
    painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
}
