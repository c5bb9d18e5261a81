/*
 * Turns logical resolution into a cached horizontal scale factor and into font pixel sizes.
 * PointsToPixels measures afresh on each call and uses neither the cache nor its lower limit of
 * 1.0.
 */
#include "foundation/controls/SystemDisplayScaling.h"

#include "foundation/Numbers.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>

namespace
{

// Pixels per inch of dc, or of the primary screen without one (96 when there is no screen).
double LogPixels(const QPaintDevice* dc, bool bX)
{
    if (dc != nullptr)
        return bX ? dc->logicalDpiX() : dc->logicalDpiY();
    // Without a running application the fallback applies, so an object constructed that early
    // keeps scale 1.0 until a refresh.
    if (qGuiApp != nullptr && QGuiApplication::primaryScreen() != nullptr)
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return bX ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    }
    return 96.0;
}

} // namespace

CSystemDisplayScaling::CSystemDisplayScaling()
{
    GetScale(nullptr, true);
}

double CSystemDisplayScaling::GetScale(const QPaintDevice* dc, bool bRefresh)
{
    // There is one cached value for all devices: a different dc counts only together with
    // bRefresh.
    if (m_dScale >= 0.0001 && !bRefresh)
        return m_dScale;
    double scale = LogPixels(dc, true) / 96.0;
    // 120 pixels per inch give 1.25, while 72 would give 0.75 and is raised to 1.0.
    if (scale < 1.0)
        scale = 1.0;
    m_dScale = scale;
    return m_dScale;
}

int CSystemDisplayScaling::PointsToPixels(double points, const QPaintDevice* dc)
{
    return zant::TruncToInt(LogPixels(dc, false) * points / 72.0);
}

QFont CSystemDisplayScaling::InterfaceFont(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    // Qt needs a pixel size above 0, and very small points truncate to 0.
    font.setPixelSize(std::max(1, PointsToPixels(points, nullptr)));
    font.setWeight(QFont::Normal);
    return font;
}
