/*
 * Paints the logo into a new image on each call, fitting the name's font size to the room beside
 * the ring.
 */
#include "app/printing/PrintLogo.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

QImage CPrintLogo::Draw()
{
    QImage logo(kWidth, kHeight, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(20, 60, 140);

    // The mark: a ring left of the name.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(6, 7, 56, 56));
    // A white disc with the same centre leaves a ring 14 pixels thick.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(20, 21, 28, 28));

    // The name as large as it fits right of the step.
    const QString name = ToQt(LoadStr(IDS_ORVIN_VIDOZ9I));
    const QRect box(80, 4, kWidth - 86, kHeight - 8);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Takes the largest size from 26 down to 9 pixels whose text fits the 199 pixel box; if none
    // fits, 9 stays set.
    for (int px = 26; px > 8; --px)
    {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(name) <= box.width())
            break;
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name);
    return logo;
}
