/*
 * Fills the widget with coloured cells and repaints it from a Qt timer. Each repaint asks ColourAt
 * for a freshly jittered colour per cell, so the random generator's advancing state alone makes
 * the picture change.
 */
#include "foundation/controls/OrvinWorm.h"

#include "foundation/Numbers.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>

COrvinWorm::COrvinWorm(QWidget* parent)
    : QAbstractButton(parent), m_Ramp{{RGB(200, 0, 0), 0},  {RGB(200, 200, 0), 30}, {RGB(0, 150, 0), 60},
                                      {RGB(0, 0, 140), 70}, {RGB(40, 0, 40), 90},   {RGB(0, 0, 0), 100}},
      m_random(static_cast<std::minstd_rand::result_type>(std::chrono::system_clock::now().time_since_epoch().count()))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Any running timer is killed first, so a second call replaces the animation. timerId is merely
// stored; m_nTimer holds Qt's own id, with 0 meaning stopped.
void COrvinWorm::Animate(UINT timerId, BOOL bOn, UINT periodMs)
{
    if (m_nTimer != 0)
    {
        killTimer(m_nTimer);
        m_nTimer = 0;
    }
    m_nTimerId = timerId;
    // A period of 0 would make Qt fire whenever the event queue is idle, so it is raised to 1 ms.
    if (bOn)
        m_nTimer = startTimer(static_cast<int>(std::max(1u, periodMs)));
}

COLORREF COrvinWorm::ColourAt(double percent, BOOL bJitter)
{
    if (m_Ramp.size() < 2)
        return m_Ramp.empty() ? RGB(0, 0, 0) : m_Ramp.front().colour;
    // The breaks must be in ascending order of percent, for this clamp and for the search below.
    percent =
        std::clamp(percent, static_cast<double>(m_Ramp.front().percent), static_cast<double>(m_Ramp.back().percent));
    std::size_t k = 1;
    // Stops at the segment that holds percent: 65 falls between 60 and 70, halfway from green to
    // blue, giving RGB(0, 75, 70).
    while (k + 1 < m_Ramp.size() && m_Ramp[k].percent < percent)
        ++k;
    const ColorBreak& a = m_Ramp[k - 1];
    const ColorBreak& b = m_Ramp[k];
    const double span = b.percent - a.percent;
    auto channel = [&](unsigned ca, unsigned cb)
    {
        // The conversion to double keeps a falling channel from wrapping in unsigned arithmetic;
        // two breaks at the same percent add nothing.
        const double add = span != 0.0 ? (static_cast<double>(cb) - ca) / span * (percent - a.percent) : 0.0;
        return std::clamp(static_cast<int>(ca) + zant::TruncToInt(add), 0, 255);
    };
    int r = channel(GetRValue(a.colour), GetRValue(b.colour));
    int g = channel(GetGValue(a.colour), GetGValue(b.colour));
    int bl = channel(GetBValue(a.colour), GetBValue(b.colour));
    if (bJitter)
    {
        // The mask 47 lets through 0 to 15 and 32 to 47, so jitter only brightens.
        r = std::min(255, r + static_cast<int>(m_random() & 47));
        g = std::min(255, g + static_cast<int>(m_random() & 47));
        bl = std::min(255, bl + static_cast<int>(m_random() & 47));
    }
    return RGB(r, g, bl);
}

void COrvinWorm::DrawItem(QPainter& painter, const QRect& rect)
{
    const int width = rect.width();
    const int height = rect.height();
    if (width < 1 || m_nCell < 1)
        return;
    const int longer = std::max(width, height);
    for (int i = 0; m_nCell * i < width; ++i)
    {
        for (int j = 0; m_nCell * j < height; ++j)
        {
            // The ramp runs along the longer side, downwards in a square; in a 200 pixel wide
            // strip, column 25 starts at 100 and gets 50 percent.
            const int p = height < width ? m_nCell * i : m_nCell * j;
            const COLORREF c = ColourAt(p * 100.0 / longer, TRUE);
            painter.fillRect(rect.left() + m_nCell * i, rect.top() + m_nCell * j, m_nCell, m_nCell,
                             QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    }
}

void COrvinWorm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter, rect());
}

void COrvinWorm::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nTimer)
        update();
    else
        QAbstractButton::timerEvent(event);
}
