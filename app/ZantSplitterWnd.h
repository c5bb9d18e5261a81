#pragma once
// A two-pane splitter that keeps its first pane's share of an extent as a percentage: the
// first layout applies the stored percentage within the pane's limits, a resize of the window
// keeps the share, and a bar dragged beyond a limit snaps back to it. The extent is the height
// (rows) or width (columns) of a window the frame names: the whole frame for the outer
// splitter, the outer splitter for the inner one.
#include <QPointer>
#include <QSplitter>

class CZantSplitterWnd : public QSplitter
{
    Q_OBJECT
public:
    explicit CZantSplitterWnd(QWidget* parent = nullptr);

    // Panes stacked in rows (sizes are heights) or side by side (widths).
    void SetRowSplit(bool bRowSplit);
    // The window whose client height or width is the extent; the parent when not set.
    void SetExtentWindow(QWidget* window) { m_pExtentWindow = window; }

    // The first pane's current size as a percentage of the extent of the last layout,
    // truncated and clamped to its limits; the lower limit when no layout has happened.
    int GetPanePercent(int row, int col) const;

    // Lays the panes out (see the class comment).
    void RecalcLayout();

    int PaneSize(int index) const;
    int Extent() const;

    bool m_bRowSplit = true;
    bool m_bResizing = false; // set while the frame's change of size lays the panes out
    int m_nMaxPercent[1] = {100};
    int m_nMinPercent[1] = {0};
    int m_nPercent[1] = {33};
    bool m_bSized[1] = {false};
    int m_nLastExtent = 0; // extent at the last layout
    int m_nLastSize = 0;   // first pane's size after the last layout

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyFirstSize(int size);

    QPointer<QWidget> m_pExtentWindow;
    bool m_bInLayout = false;
};
