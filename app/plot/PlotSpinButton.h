#pragma once
// The plot's offset spin control: an up and a down arrow over a position 0..100 that wraps.
// As with the classic up-down control at its default range, the up arrow lowers the position.
// Each click reports the new position through the callback.
#include <QWidget>

#include <functional>

class CPlotSpinButton : public QWidget
{
public:
    CPlotSpinButton(QWidget* parent, int nId, std::function<void(int)> onPosition);

    int GetId() const { return m_nId; }
    int GetPos() const { return m_nPos; }
    void SetPos(int pos);

    static constexpr int kMin = 0;
    static constexpr int kMax = 100;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_nId;
    int m_nPos = 0;
    std::function<void(int)> m_onPosition;
};
