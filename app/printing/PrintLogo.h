#pragma once
// The logo in the corner of every printed page (bitmap 698): 285 x 70 pixels, a ring beside the
// program's name, drawn on white; the program's bitmaps hand it out.
#include "foundation/Types.h"

#include <QImage>

class CPrintLogo
{
public:
    static constexpr UINT kBitmapId = 698;
    static constexpr int kWidth = 285;
    static constexpr int kHeight = 70;

    static QImage Draw();
};
