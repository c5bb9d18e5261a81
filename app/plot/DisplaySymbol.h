#pragma once
// One marker of the plot: a small shape at a logical plot point with an optional label on
// one of its sides. Shapes: 0 (and any unknown value) an X, 1 a circle, 2 a triangle
// pointing down, 3 a triangle pointing up, 4 a square, 5 a diamond. Label sides: 1 right,
// 2 above, 3 below, any other value left.
#include <QString>

class CLoEnglishPainter;

class CDisplaySymbol
{
public:
    CDisplaySymbol() = default;
    CDisplaySymbol(int x, int y, int shape, const QString& label, int side);
    CDisplaySymbol(const CDisplaySymbol&) = default;
    CDisplaySymbol& operator=(const CDisplaySymbol&) = default;
    virtual ~CDisplaySymbol() = default;

    void Reset() { *this = CDisplaySymbol(); }
    bool IsUndefined() const { return m_nX < 0 || m_nY < 0; }

    // The shape in the current pen, the label in the current text colour.
    void Draw(CLoEnglishPainter& dc) const;

    int m_nX = -1; // logical plot coordinates; -1 = undefined
    int m_nY = -1;
    int m_nShape = 0;
    QString m_strLabel;
    int m_nSide = 2;
};
