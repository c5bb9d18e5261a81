#pragma once
// The program's own pictures, drawn at start and handed out by resource number: the toolbar
// strips (253 normal, 254 disabled, 255 hot; one 48 x 48 picture per button on the background
// RGB(0, 128, 128) that the frame replaces), the status bitmaps of printing (659 to 668) and
// the two start-up pictures (690, 691), the logo of the printed pages (698) and the main
// frame's icon (128).
#include "foundation/Types.h"

#include <QImage>

class CAppBitmaps
{
public:
    static constexpr UINT kToolbarNormal = 253;
    static constexpr UINT kToolbarDisabled = 254;
    static constexpr UINT kToolbarHot = 255;
    static constexpr int kButtonSize = 48;
    static constexpr int kToolbarButtons = 13;
    static constexpr COLORREF kToolbarBackground = RGB(0, 128, 128);
    // The main frame's icon (64 x 64): the window icon and the installed program's icon.
    static constexpr UINT kMainFrameIcon = 128;

    // Makes the pictures known to the bitmap resources (once).
    static void Register();
    // The picture of id; null for an id that is not the program's.
    static QImage Draw(UINT id);
};
