#pragma once
// The fifteen 16x16 pictures of a test's state (index: picture): 0 empty, 1 green tick, 2 red
// cross, 3 tick over cross, 4 yellow arrow, 5 small yellow dot, 6 yellow corner triangle,
// 7 empty, 8 two ticks, 9 tick and cross, 10 tick and yellow arrow, 11 cross and tick, 12 two
// crosses, 13 cross and yellow arrow, 14 two yellow arrows. 5 and 6 also serve as overlays.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

#include <vector>

class CStatusImageList
{
public:
    static constexpr int kCount = 15;
    static constexpr int kSize = 16;

    CStatusImageList();

    int GetImageCount() const { return static_cast<int>(m_Images.size()); }
    // The picture of index; an empty picture for an index outside the list.
    QPixmap GetImage(int index) const;
    QIcon GetIcon(int index) const { return QIcon(GetImage(index)); }

    // Draws the pictures of the states into one square on background: each letter of glyphs
    // one picture ('T' tick, 'X' cross, 'A' yellow arrow), two side by side.
    static void DrawStates(QPainter& p, const char* glyphs, const QRectF& square);

private:
    std::vector<QPixmap> m_Images;
};
