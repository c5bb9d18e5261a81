/*
 * Cuts a bitmap strip into equally wide images, optionally swapping one colour first. Create loads
 * and recolours the strip, then passes it to CreateFromStrip, which does the cutting; both replace
 * the list, while Add extends it. Images are stored as RGB32.
 */
#include "foundation/controls/Orvin24BitImageList.h"

#include "foundation/controls/BitmapResources.h"

#include <QColor>

BOOL COrvin24BitImageList::LoadRecoloredBitmap(UINT bitmapId, QImage* out, BOOL replace, COLORREF from, COLORREF to)
{
    if (out == nullptr)
        return FALSE;
    *out = QImage();
    if (bitmapId == 0)
        return FALSE;
    QImage image = CBitmapResources::Load(bitmapId);
    if (image.isNull())
        return FALSE;
    image = image.convertToFormat(QImage::Format_RGB32);
    if (replace)
        Recolour(image, from, to);
    *out = image;
    return TRUE;
}

void COrvin24BitImageList::Recolour(QImage& image, COLORREF from, COLORREF to)
{
    // The loop below reads each scan line as 32-bit QRgb values, so any other format has to be
    // converted first.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const QRgb rgbFrom = qRgb(GetRValue(from), GetGValue(from), GetBValue(from));
    const QRgb rgbTo = qRgb(GetRValue(to), GetGValue(to), GetBValue(to));
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            // The top byte is masked out because it carries no colour in RGB32.
            if ((line[x] & 0x00FFFFFFu) == (rgbFrom & 0x00FFFFFFu))
                line[x] = rgbTo;
        }
    }
}

BOOL COrvin24BitImageList::Create(UINT bitmapId, int cx, BOOL replace, COLORREF from, COLORREF to)
{
    QImage strip;
    if (!LoadRecoloredBitmap(bitmapId, &strip, replace, from, to))
    {
        // A failed load also empties the list, so images of an earlier strip do not linger.
        m_images.clear();
        return FALSE;
    }
    // FALSE because the strip was already recoloured while loading.
    return CreateFromStrip(strip, cx, FALSE, from, to);
}

BOOL COrvin24BitImageList::CreateFromStrip(const QImage& strip, int cx, BOOL replace, COLORREF from, COLORREF to)
{
    m_images.clear();
    if (strip.isNull() || cx < 1)
        return FALSE;
    QImage image = strip.convertToFormat(QImage::Format_RGB32);
    if (replace)
        Recolour(image, from, to);
    // Only full widths are cut: a strip 50 pixels wide with cx = 16 gives three images and drops
    // the last 2 columns.
    for (int x = 0; x + cx <= image.width(); x += cx)
        m_images.push_back(image.copy(x, 0, cx, image.height()));
    return TRUE;
}

int COrvin24BitImageList::Add(const QImage& image)
{
    m_images.push_back(image.convertToFormat(QImage::Format_RGB32));
    return static_cast<int>(m_images.size()) - 1;
}

QImage COrvin24BitImageList::GetImage(int i) const
{
    if (i < 0 || i >= GetImageCount())
        return QImage();
    return m_images[static_cast<std::size_t>(i)];
}
