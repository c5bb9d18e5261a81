/*
 * Registers the drawn structure pictures as bitmaps and then loads them by bitmap number, either
 * one per catalogue row into an image list or a single one looked up by structure number.
 */
#include "app/images/SIStructureImages.h"

#include "app/images/StructurePicture.h"
#include "model/OrvinSIStructures.h"

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

CSIStructureImages::CSIStructureImages(COLORREF background)
{
    CStructurePicture::RegisterBitmaps();
    for (int i = 0; i < g_nSIStructureCount; ++i)
    {
        QImage picture;
        // For a white background the recolouring flag is off, because replacing white by white
        // would change nothing.
        if (!COrvin24BitImageList::LoadRecoloredBitmap(g_SIStructureTable[i].nBitmapId, &picture, background != kWhite,
                                                       kWhite, background))
            picture = CStructurePicture::Draw(CStructurePicture::Description{}); // keeps image i on row i
        m_ImageList.Add(picture);
    }
}

BOOL CSIStructureImages::LoadStructureBitmap(int number, QImage& bitmap, COLORREF background)
{
    SIStructureInfo row{};
    if (!COrvinSIStructures::LookupStructure(number, row))
        return FALSE;
    CStructurePicture::RegisterBitmaps();
    return COrvin24BitImageList::LoadRecoloredBitmap(row.nBitmapId, &bitmap, TRUE, kWhite, background);
}
