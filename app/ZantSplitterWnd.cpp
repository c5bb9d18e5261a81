/*
 * Sizes the first of two panes in pixels whenever the bar is moved, the widget is resized while
 * visible, or it is shown. These three paths meet in RecalcLayout, which starts from the extent
 * and pane size left by the previous pass and stores new ones for the next. m_bResizing tells it
 * to scale the old size instead of taking the bar's present position.
 */
#include "app/ZantSplitterWnd.h"

#include <QResizeEvent>

#include <algorithm>

CZantSplitterWnd::CZantSplitterWnd(QWidget* parent) : QSplitter(Qt::Vertical, parent)
{
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this](int, int) { RecalcLayout(); });
}

void CZantSplitterWnd::SetRowSplit(bool bRowSplit)
{
    m_bRowSplit = bRowSplit;
    setOrientation(bRowSplit ? Qt::Vertical : Qt::Horizontal);
}

int CZantSplitterWnd::Extent() const
{
    const QWidget* w = m_pExtentWindow ? m_pExtentWindow.data() : parentWidget();
    if (!w)
        w = this;
    return m_bRowSplit ? w->height() : w->width();
}

int CZantSplitterWnd::PaneSize(int index) const
{
    const QList<int> s = sizes();
    return index < s.size() ? s[index] : 0;
}

int CZantSplitterWnd::GetPanePercent(int row, int col) const
{
    const int index = m_bRowSplit ? row : col;
    if (index != 0)
        return 0;
    if (m_nLastExtent == 0)
        return m_nMinPercent[0];
    const int percent = static_cast<int>(static_cast<double>(PaneSize(0)) / m_nLastExtent * 100.0);
    return std::clamp(percent, m_nMinPercent[0], m_nMaxPercent[0]);
}

void CZantSplitterWnd::ApplyFirstSize(int size)
{
    const int total = (m_bRowSplit ? height() : width()) - (count() > 1 ? handleWidth() : 0);
    // The extent may belong to another window, so size can exceed this splitter's room; the second
    // pane then gets 0, not a negative size.
    size = std::max(0, size);
    setSizes({size, std::max(0, total - size)});
}

void CZantSplitterWnd::RecalcLayout()
{
    if (m_bInLayout || count() < 2)
    {
        m_nLastExtent = Extent();
        return;
    }
    m_bInLayout = true;
    const int extent = Extent();
    int current = PaneSize(0);
    // A pane of 300 in an extent of 600 becomes 450 when the extent grows to 900.
    if (m_bResizing && m_nLastExtent > 0)
    {
        // Keep the share of the extent through the resize (from the size this layout gave,
        // not the one the splitter's own resizing made of it).
        current = static_cast<int>(static_cast<float>(m_nLastSize) / static_cast<float>(m_nLastExtent) *
                                   static_cast<float>(extent));
    }
    int size;
    if (!m_bSized[0])
    {
        // The stored percentage counts only at the first layout with two panes: 33 of an extent of
        // 600 gives 198. Later layouts start from the actual size.
        size = extent * std::clamp(m_nPercent[0], m_nMinPercent[0], m_nMaxPercent[0]) / 100;
        m_bSized[0] = true;
    }
    else
    {
        const int lo = extent * m_nMinPercent[0] / 100;
        const int hi = extent * m_nMaxPercent[0] / 100;
        size = current < lo ? lo : std::min(current, hi);
    }
    ApplyFirstSize(size);
    // Read back because the splitter respects the panes' minimum sizes and may not grant the size
    // asked for.
    m_nLastSize = PaneSize(0);
    m_nLastExtent = extent;
    m_bInLayout = false;
}

void CZantSplitterWnd::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    if (isVisible())
    {
        // A splitter changes size only when the frame does; a dragged bar moves without it.
        m_bResizing = true;
        RecalcLayout();
        m_bResizing = false;
    }
}

void CZantSplitterWnd::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    RecalcLayout();
}
