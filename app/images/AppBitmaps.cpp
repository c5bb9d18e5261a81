/*
 * Paints the program's bitmaps in code and hands each out as a QImage chosen by a numeric id.
 * Register hooks Draw into CBitmapResources as a provider, and Draw picks the painter for the id:
 * a whole toolbar strip in one of three looks, a small status picture, the icon, or a picture that
 * CPrintLogo or CSplashWnd draws itself. No image is kept here, so strips, status pictures and the
 * icon are painted anew on each request.
 */
#include "app/images/AppBitmaps.h"

#include "app/SplashWnd.h"
#include "app/images/StatusImageList.h"
#include "app/printing/PrintLogo.h"
#include "foundation/controls/BitmapResources.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

// A look changes colours only, never shapes, so a button keeps the same outline in all three
// strips.
enum class Look
{
    Normal,
    Disabled,
    Hot,
};

// Disabled drops the colour for one mid grey. Hot scales the HSV value by 1.35, so the dark
// outline goes from 20 to 27, while pure black stays black.
QColor Ink(Look look, const QColor& colour)
{
    switch (look)
    {
    case Look::Disabled:
        return QColor(128, 128, 128);
    case Look::Hot:
        return colour.lighter(135);
    default:
        return colour;
    }
}

// One toolbar picture, button index in toolbar order, into the 48 x 48 square at x0.
void DrawButton(QPainter& p, int index, int x0, Look look)
{
    // Pairs with the restore at the end. Without it the offsets would add up, putting button 2 at
    // 0 + 48 + 96 = 144 instead of 96, and pens would leak into the next button.
    p.save();
    p.translate(x0, 0);
    // Hard edges: every background pixel keeps exactly the colour the frame replaces.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor dark = Ink(look, QColor(20, 20, 20));
    // Paper bypasses Ink, which would give it the same 128 grey as the outline and make a disabled
    // page a solid blot.
    const QColor paper = look == Look::Disabled ? QColor(200, 200, 200) : QColor(255, 255, 255);
    p.setPen(QPen(dark, 2));
    switch (index)
    {
    case 0: // New: a page with a folded corner
    case 3: // Save: a page with a disk
    {
        QPolygonF page;
        page << QPointF(12, 6) << QPointF(30, 6) << QPointF(38, 14) << QPointF(38, 42) << QPointF(12, 42);
        p.setBrush(paper);
        p.drawPolygon(page);
        if (index == 3)
        {
            p.setBrush(Ink(look, QColor(30, 80, 200)));
            p.drawRect(QRectF(17, 24, 16, 14));
            p.setBrush(paper);
            p.drawRect(QRectF(21, 26, 8, 5));
        }
        break;
    }
    case 1: // Open: a folder
        p.setBrush(Ink(look, QColor(240, 190, 40)));
        p.drawRect(QRectF(7, 14, 34, 24));
        p.drawRect(QRectF(7, 10, 14, 6));
        break;
    case 2: // Scan Barcode: bars
        for (int i = 0; i < 9; ++i)
            p.fillRect(QRectF(9 + i * 3.5, 10, (i % 3) ? 1.5 : 2.5, 28), dark);
        break;
    case 4: // Edit: a pencil
    {
        p.setBrush(Ink(look, QColor(250, 200, 60)));
        QPolygonF pencil;
        pencil << QPointF(34, 8) << QPointF(40, 14) << QPointF(18, 36) << QPointF(10, 38) << QPointF(12, 30);
        p.drawPolygon(pencil);
        break;
    }
    case 5: // Setup Wizard: a wand with a star
        p.drawLine(QPointF(10, 38), QPointF(30, 18));
        p.setBrush(Ink(look, QColor(250, 220, 0)));
        p.drawEllipse(QPointF(33, 15), 6, 6);
        break;
    case 6: // Test: the run triangle
    {
        p.setBrush(Ink(look, QColor(0, 170, 0)));
        QPolygonF play;
        play << QPointF(14, 8) << QPointF(38, 24) << QPointF(14, 40);
        p.drawPolygon(play);
        break;
    }
    case 7: // Print: a printer
        p.setBrush(paper);
        p.drawRect(QRectF(15, 8, 18, 12));
        p.setBrush(Ink(look, QColor(120, 120, 140)));
        p.drawRect(QRectF(8, 20, 32, 14));
        p.setBrush(paper);
        p.drawRect(QRectF(15, 30, 18, 10));
        break;
    case 8: // Datalog Report Generator: a bar chart
        // Bars are 8, 15, 22 and 29 high, and subtracting the height from 38 stands them all on
        // the same foot line.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(10 + i * 8, 38 - (8 + i * 7), 6, 8 + i * 7), Ink(look, QColor(30, 110, 220)));
        p.drawLine(QPointF(8, 40), QPointF(42, 40));
        break;
    case 9: // Clearscreen: a screen with a cross
        p.setBrush(Ink(look, QColor(0, 0, 0)));
        p.drawRect(QRectF(7, 9, 34, 26));
        p.setPen(QPen(Ink(look, QColor(255, 255, 0)), 2));
        p.drawLine(QPointF(15, 14), QPointF(33, 30));
        p.drawLine(QPointF(33, 14), QPointF(15, 30));
        // Back to the dark pen, or the screen's foot would take the colour of the cross.
        p.setPen(QPen(dark, 2));
        p.drawLine(QPointF(18, 40), QPointF(30, 40));
        break;
    case 10: // Export As CSV: a table and an arrow
        p.setBrush(paper);
        p.drawRect(QRectF(7, 8, 24, 30));
        // Row lines fall at 16, 23, 30 and 37, the last just above the table's bottom edge at 38.
        for (int y = 16; y < 38; y += 7)
            p.drawLine(QPointF(7, y), QPointF(31, y));
        p.setPen(QPen(Ink(look, QColor(0, 150, 0)), 3));
        p.drawLine(QPointF(26, 30), QPointF(42, 30));
        p.drawLine(QPointF(36, 24), QPointF(42, 30));
        p.drawLine(QPointF(36, 36), QPointF(42, 30));
        break;
    case 11: // Probe Verification: a probe tip and a tick
        p.setBrush(Ink(look, QColor(90, 90, 90)));
        p.drawRect(QRectF(8, 20, 18, 8));
        p.drawLine(QPointF(26, 24), QPointF(32, 24));
        p.setPen(QPen(Ink(look, QColor(0, 170, 0)), 3));
        p.drawLine(QPointF(28, 34), QPointF(33, 40));
        p.drawLine(QPointF(33, 40), QPointF(42, 28));
        break;
    case 12: // the web site: a globe
        p.setBrush(Ink(look, QColor(60, 140, 230)));
        p.drawEllipse(QPointF(24, 24), 16, 16);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(24, 24), 7, 16);
        p.drawLine(QPointF(8, 24), QPointF(40, 24));
        break;
    // An index without a picture leaves its square in plain background colour.
    default:
        break;
    }
    p.restore();
}

QImage ToolbarStrip(Look look)
{
    // The pictures use fixed 48 x 48 coordinates and are not scaled, so kButtonSize cannot change
    // without redrawing them.
    QImage strip(CAppBitmaps::kButtonSize * CAppBitmaps::kToolbarButtons, CAppBitmaps::kButtonSize,
                 QImage::Format_RGB32);
    const COLORREF bg = CAppBitmaps::kToolbarBackground;
    // COLORREF keeps red in the low byte, the reverse of QRgb, so the channels are taken out one
    // by one. The fill is also needed because a new QImage holds uninitialised pixels.
    strip.fill(QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    QPainter p(&strip);
    for (int i = 0; i < CAppBitmaps::kToolbarButtons; ++i)
        DrawButton(p, i, i * CAppBitmaps::kButtonSize, look);
    return strip;
}

// The status bitmaps of printing: 16 x 16 on white, the pictures of the status images.
QImage StatusBitmap(const char* glyphs)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    CStatusImageList::DrawStates(p, glyphs, QRectF(0, 0, 16, 16));
    return img;
}

// A step of an impedance trace on the instrument's teal, the program's icon.
QImage MainFrameIcon()
{
    QImage img(64, 64, QImage::Format_ARGB32);
    // The margin and the area outside the rounded corners stay transparent, which needs the alpha
    // format above.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 128));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setPen(QPen(QColor(255, 255, 255), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath trace;
    trace.moveTo(10, 44);
    trace.lineTo(24, 44);
    trace.lineTo(28, 22);
    trace.lineTo(54, 22);
    // The teal brush is still set, so the area enclosed by the open path is filled too. It does
    // not show because it is teal on teal.
    p.drawPath(trace);
    return img;
}

} // namespace

// An id without a case returns a null QImage.
QImage CAppBitmaps::Draw(UINT id)
{
    switch (id)
    {
    case kToolbarNormal:
        return ToolbarStrip(Look::Normal);
    case kToolbarDisabled:
        return ToolbarStrip(Look::Disabled);
    case kToolbarHot:
        return ToolbarStrip(Look::Hot);
    // Letter order matters: XT and TX have separate ids, 663 and 666.
    case 659:
        return StatusBitmap("X");
    case 660:
        return StatusBitmap("T");
    case 661:
        return StatusBitmap("XX");
    case 662:
        return StatusBitmap("XA");
    case 663:
        return StatusBitmap("XT");
    case 664:
        return StatusBitmap("A");
    case 665:
        return StatusBitmap("AA");
    case 666:
        return StatusBitmap("TX");
    case 667:
        return StatusBitmap("TA");
    case 668:
        return StatusBitmap("TT");
    case CPrintLogo::kBitmapId:
        return CPrintLogo::Draw();
    case kMainFrameIcon:
        return MainFrameIcon();
    case CSplashWnd::kStandardBitmap:
    // Both splash ids share this branch, and the id passed on tells DrawBitmap which one is
    // wanted.
    case CSplashWnd::kVu2Bitmap:
        return CSplashWnd::DrawBitmap(id).toImage();
    default:
        return QImage();
    }
}

void CAppBitmaps::Register()
{
    // The initialiser of a local static runs once, even with concurrent callers, so repeated calls
    // to Register add only one provider.
    static const bool s_bRegistered = []
    {
        CBitmapResources::AddProvider([](UINT id) { return Draw(id); });
        return true;
    }();
    (void)s_bRegistered;
}
