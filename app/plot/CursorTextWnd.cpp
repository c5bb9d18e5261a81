/*
 * Shows one cursor label as a small child window. SetText measures the text and sizes the window,
 * and painting fills it and draws the text with colours read through the caller's pointers, which
 * must outlive the window.
 */
#include "app/plot/CursorTextWnd.h"

#include "foundation/controls/LoEnglishPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

CCursorTextWnd::CCursorTextWnd(QWidget* parent, int nId, const COLORREF* pText, const COLORREF* pBackground,
                               const QFont& font)
    : QWidget(parent), m_nId(nId), m_pText(pText), m_pBackground(pBackground)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(font);
    setGeometry(0, 0, 1, 1);
}

void CCursorTextWnd::SetText(const QString& text)
{
    if (text != m_strText)
    {
        m_strText = text;
        const QFontMetrics fm(font(), this);
        // An empty extent counts as one pixel, so the window never vanishes.
        const QSize extent(std::max(1, fm.horizontalAdvance(text)), std::max(1, fm.height()));
        if (extent != size())
            resize(extent);
    }
    // Runs even for unchanged text, so changed colours show too.
    update();
}

void CCursorTextWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(*m_pBackground));
    p.setFont(font());
    p.setPen(ToQColor(*m_pText));
    const QFontMetrics fm(font(), this);
    p.drawText(QPoint(0, fm.ascent()), m_strText);
}
