#pragma once
// The structure catalogue's pictures on the user-interface side: an image list of all
// 48 x 48 structure pictures, image i being the picture of catalogue row i (the structure
// selector shows row i with image i), and a structure's picture on a chosen background.
#include "foundation/Types.h"
#include "foundation/controls/Orvin24BitImageList.h"

#include <QImage>

class CSIStructureImages
{
public:
    // Builds the image list; a background other than white replaces the pictures' white.
    explicit CSIStructureImages(COLORREF background = RGB(255, 255, 255));
    virtual ~CSIStructureImages() = default;

    // The picture of structure number with its white replaced by background; FALSE, with
    // bitmap untouched, for a number not in the catalogue.
    static BOOL LoadStructureBitmap(int number, QImage& bitmap, COLORREF background);

    COrvin24BitImageList m_ImageList;
};
