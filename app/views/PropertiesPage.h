#pragma once
// The "Properties" page of the list panes: thirteen lines of text set by the pane (lines 11 to
// 13 are never shown), shown read-only in a sheet of one page.
#include <QWidget>

#include <array>
#include <string>

class QLabel;

class CPropertiesPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLines = 13;
    static constexpr int kFirstLineId = 1268;

    explicit CPropertiesPage(QWidget* parent = nullptr);

    // The lines into the controls.
    void DoDataExchange();
    QLabel* Line(int n) const { return m_Labels[static_cast<std::size_t>(n - 1)]; }

    std::array<std::string, kLines> m_strLine; // Line1 .. Line13, empty at construction

private:
    std::array<QLabel*, kLines> m_Labels{};
};
