#pragma once
// A busy indicator: a field of 4 x 4 pixel cells coloured along a colour ramp (red, yellow,
// green, blue, dark purple, black) with random jitter, redrawn on a timer so it shimmers.
#include "foundation/Types.h"

#include <QAbstractButton>

#include <random>
#include <vector>

class COrvinWorm : public QAbstractButton
{
    Q_OBJECT

public:
    struct ColorBreak
    {
        COLORREF colour;
        int percent;
    };

    explicit COrvinWorm(QWidget* parent = nullptr);
    ~COrvinWorm() override = default;

    // Starts (bOn) or stops the redraw timer; timerId names the animation as the dialogs do.
    void Animate(UINT timerId, BOOL bOn, UINT periodMs);
    bool IsAnimating() const { return m_nTimer != 0; }

    // Paints the cells into rect.
    void DrawItem(QPainter& painter, const QRect& rect);

    // The ramp's colour at percent (held to 0 to 100), with jitter added when asked.
    COLORREF ColourAt(double percent, BOOL bJitter);

    int m_nCell = 4;
    std::vector<ColorBreak> m_Ramp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::minstd_rand m_random;
    int m_nTimer = 0;
    UINT m_nTimerId = 0;
};
