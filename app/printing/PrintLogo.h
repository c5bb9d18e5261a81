#pragma once
// The logo in the corner of every printed page: 285 x 70 pixels, a reflected step over the
// program's name, drawn once on white.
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
