#pragma once
// A list of equally wide 24-bit images cut from one bitmap strip, in which one colour (a
// picture's background) may first be replaced by another.
#include "foundation/Types.h"

#include <QImage>

#include <vector>

class COrvin24BitImageList
{
public:
    COrvin24BitImageList() = default;
    virtual ~COrvin24BitImageList() = default;

    // Loads bitmap bitmapId into out (emptied first; an id of 0 leaves it empty) and, when
    // replace is set, gives every pixel of colour from the colour to. False when nothing loaded.
    static BOOL LoadRecoloredBitmap(UINT bitmapId, QImage* out, BOOL replace, COLORREF from, COLORREF to);

    // Replaces every pixel of colour from by the colour to (24-bit colour, no alpha).
    static void Recolour(QImage& image, COLORREF from, COLORREF to);

    // Fills the list from bitmap bitmapId: images cx wide and as high as the bitmap.
    BOOL Create(UINT bitmapId, int cx, BOOL replace, COLORREF from, COLORREF to);
    // The same from a strip already in memory.
    BOOL CreateFromStrip(const QImage& strip, int cx, BOOL replace, COLORREF from, COLORREF to);

    // Appends one image (converted to 24-bit colour); returns its index.
    int Add(const QImage& image);
    void Clear() { m_images.clear(); }

    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // Image i, or a null image for an index outside the list.
    QImage GetImage(int i) const;

private:
    std::vector<QImage> m_images;
};
