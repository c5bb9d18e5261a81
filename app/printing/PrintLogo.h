#pragma once
// The logo in the corner of every printed page (bitmap 698, 285 x 70), drawn by the program.
#include "foundation/Types.h"

#include <QImage>

class CPrintLogo
{
public:
    static constexpr UINT kBitmapId = 698;
    // Makes the logo known to the bitmap resources (once).
    static void Register();
    static QImage Draw();
};
