#include "app/plot/CursorWnd.h"

#include "foundation/controls/LoEnglishPainter.h"

#include <QPainter>

CCursorWnd::CCursorWnd(QWidget* parent, int nId, const COLORREF* pColour)
    : QWidget(parent), m_nId(nId), m_pColour(pColour)
{
    // A press on the line reaches the plot, which hit-tests it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCursorWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(*m_pColour));
}
