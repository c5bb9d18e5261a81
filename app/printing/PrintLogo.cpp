#include "app/printing/PrintLogo.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "foundation/controls/BitmapResources.h"
#include "resources/StringIds.h"

#include <QPainter>

QImage CPrintLogo::Draw()
{
    QImage logo(285, 70, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 70, 150));
    p.drawEllipse(QRectF(6, 7, 56, 56));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(20, 21, 28, 28));
    p.setPen(QColor(0, 70, 150));
    QFont font("Sans", 22, QFont::Bold);
    font.setPixelSize(24);
    p.setFont(font);
    p.drawText(QRectF(72, 0, 210, 70), Qt::AlignLeft | Qt::AlignVCenter, ToQt(LoadStr(IDS_ORVIN_VIDOZ9I)));
    return logo;
}

void CPrintLogo::Register()
{
    static const bool s_bRegistered = []
    {
        CBitmapResources::AddProvider([](UINT id) { return id == kBitmapId ? Draw() : QImage(); });
        return true;
    }();
    (void)s_bRegistered;
}
