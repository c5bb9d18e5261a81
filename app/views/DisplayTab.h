#pragma once
// The tab strip around the test list: one tab with a picture and no text; the list shows only
// while the first tab is chosen.
#include <QTabWidget>

class CDisplayTab : public QTabWidget
{
    Q_OBJECT
public:
    static constexpr int kId = 101;

    explicit CDisplayTab(QWidget* parent = nullptr);

    // Shows the page of tab 0 only while tab 0 is chosen.
    void OnTabSelChange(int index);
};
