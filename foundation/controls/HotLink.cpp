/*
 * A left-button release inside the label leads to OpenLink, which settles the address, hands it to
 * the desktop and on success sets the visited flag that ApplyColour turns into the text colour.
 */
#include "foundation/controls/HotLink.h"

#include "foundation/Prompt.h"
#include "foundation/StringTable.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

CHotLink::CHotLink(QWidget* parent) : QLabel(parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    ApplyColour();
}

void CHotLink::ApplyColour()
{
    const COLORREF c = m_bVisited ? m_crVisited : m_crLink;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    setPalette(pal);
}

void CHotLink::OpenLink()
{
    if (m_strURL.empty())
    {
        if (m_nURLStringId == 0)
            return;
        // The loaded text stays in m_strURL, so later clicks skip the string table, and changing
        // m_nURLStringId has no effect until m_strURL is emptied.
        m_strURL = LoadStr(m_nURLStringId);
    }
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(m_strURL));
    if (url.isValid() && QDesktopServices::openUrl(url))
    {
        m_bVisited = TRUE;
        ApplyColour();
        update();
    }
    else
        CPrompt::Get().Beep();
}

void CHotLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release here even when the pointer has left the label, so dragging off it
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OpenLink();
}

void CHotLink::paintEvent(QPaintEvent* event)
{
    ApplyColour(); // the owner may have changed the colours
    QLabel::paintEvent(event);
}
