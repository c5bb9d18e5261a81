#pragma once
// The screen's scale factor against 96 pixels per inch, and font points in pixels, for the
// fonts and plot drawing of the user interface. A device may be given (a printer, an image);
// without one the primary screen is measured.
#include <QFont>

class QPaintDevice;

class CSystemDisplayScaling
{
public:
    CSystemDisplayScaling(); // measures the screen at once
    virtual ~CSystemDisplayScaling() = default;

    // The cached scale unless it is not yet measured or refresh is set; never below 1.0.
    double GetScale(const QPaintDevice* dc, bool bRefresh);

    // points at the device's vertical resolution, truncated (8.5 pt at 96 dpi: 11 pixels).
    static int PointsToPixels(double points, const QPaintDevice* dc);

    // The interface font: "MS Sans Serif" at points on the screen, falling back to the
    // system's sans font where that face is not installed.
    static QFont InterfaceFont(double points = 8.5);

    double m_dScale = 0.0;
};
