/*
 * Paints up to three texts on one baseline over a filled strip. The two colours are read through
 * pointers at paint time, so a new colour shows at the next repaint and the pointed-to values must
 * outlive the widget.
 */
#include "app/plot/TimeReadoutWnd.h"

#include "foundation/controls/LoEnglishPainter.h"

#include <QFontMetrics>
#include <QPainter>

CTimeReadoutWnd::CTimeReadoutWnd(QWidget* parent, int nId, const COLORREF* pText, const COLORREF* pBackground,
                                 const QFont& font)
    : QWidget(parent), m_nId(nId), m_pText(pText), m_pBackground(pBackground)
{
    // Mouse events fall through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt skips its own erase, so paintEvent must fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(font);
    setGeometry(0, 0, 10, 10);
}

void CTimeReadoutWnd::SetTexts(const QString& left, const QString& centre, const QString& right)
{
    // Unchanged texts cost no repaint.
    if (left == m_strLeft && centre == m_strCentre && right == m_strRight)
        return;
    m_strLeft = left;
    m_strCentre = centre;
    m_strRight = right;
    update();
}

void CTimeReadoutWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(*m_pBackground));
    p.setFont(font());
    p.setPen(ToQColor(*m_pText));
    const QFontMetrics fm(font(), this);
    const int baseline = fm.ascent();
    if (!m_strLeft.isEmpty())
        p.drawText(QPoint(5, baseline), m_strLeft);
    if (!m_strCentre.isEmpty())
        p.drawText(QPoint(width() / 2 - fm.horizontalAdvance(m_strCentre) / 2, baseline), m_strCentre);
    if (!m_strRight.isEmpty())
        p.drawText(QPoint(width() - 5 - fm.horizontalAdvance(m_strRight), baseline), m_strRight);
}
