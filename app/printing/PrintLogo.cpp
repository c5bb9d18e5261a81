#include "app/printing/PrintLogo.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

QImage CPrintLogo::Draw()
{
    QImage logo(kWidth, kHeight, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(20, 60, 140);

    // A step with its reflection: flat, the rise, a dip and the line settling.
    QPainterPath step;
    step.moveTo(8, 52);
    step.lineTo(24, 52);
    step.cubicTo(28, 52, 28, 16, 34, 16);
    step.cubicTo(40, 16, 40, 28, 46, 28);
    step.cubicTo(52, 28, 52, 22, 58, 22);
    step.lineTo(70, 22);
    p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(step);
    p.setPen(QPen(ink, 2));
    p.drawLine(8, 60, 70, 60);

    // The name as large as it fits right of the step.
    const QString name = ToQt(LoadStr(IDS_ORVIN_VIDOZ9I));
    const QRect box(80, 4, kWidth - 86, kHeight - 8);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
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
