/*
 * Shows one frameless picture at start-up and takes it down again on a timer or on the first key
 * or mouse press. A static pointer holds the window that is up; showing sets it, hiding clears it,
 * and the window deletes itself on closing. While it lives, the window filters the events of the
 * whole application, which is how it notices input meant for other windows. Showing has an effect
 * only after the splash has been enabled. The picture itself is painted in code.
 */
#include "app/SplashWnd.h"

#include "app/QtText.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/StringTable.h"
#include "foundation/controls/BitmapResources.h"
#include "instrument/ZantHardwareStatus.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

bool CSplashWnd::s_bEnabled = false;
CSplashWnd* CSplashWnd::s_pSplash = nullptr;

void CSplashWnd::EnableSplashScreen(bool bEnable)
{
    s_bEnabled = bEnable;
}

QPixmap CSplashWnd::DrawBitmap(UINT bitmapId)
{
    if (bitmapId != kStandardBitmap && bitmapId != kVu2Bitmap)
        return QPixmap();
    QPixmap pm(480, 260);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, pm.height());
    bg.setColorAt(0, QColor(10, 30, 70));
    bg.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(pm.rect(), bg);
    // An impedance profile: launch, a 50-ohm line, the open end.
    QPen trace(QColor(255, 255, 0), 2);
    p.setPen(trace);
    // Pixel y grows downward, so base - 150 lies above base - 62 and the open end stands higher
    // than the line.
    const int base = 190;
    QPolygonF line;
    line << QPointF(30, base) << QPointF(90, base) << QPointF(100, base - 70) << QPointF(110, base - 58)
         << QPointF(120, base - 64) << QPointF(360, base - 62) << QPointF(372, base - 150) << QPointF(450, base - 150);
    p.drawPolyline(line);
    p.setPen(QColor(157, 157, 0));
    p.drawLine(30, base + 10, 450, base + 10);
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSize(26);
    title.setBold(true);
    p.setFont(title);
    // The Vu2 picture carries the name of model 9, the standard one that of model 7.
    const std::string model = CZantHardwareStatus::GetModelName(bitmapId == kVu2Bitmap ? 9 : 7);
    p.drawText(QRect(0, 16, pm.width(), 50), Qt::AlignCenter, QString::fromLatin1(model.c_str()));
    QFont small = p.font();
    small.setPointSize(10);
    small.setBold(false);
    p.setFont(small);
    p.drawText(QRect(0, 62, pm.width(), 24), Qt::AlignCenter, ToQt(LoadStr(IDS_CONTROLLED_IMPEDANCE_TEST_SYSTEM)));
    p.drawText(QRect(0, pm.height() - 28, pm.width() - 12, 24), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromLatin1(("V" + CFileVersionInfo().GetProductVersion()).c_str()));
    p.end();
    return pm;
}

CSplashWnd::CSplashWnd(UINT bitmapId, const QPixmap& bitmap, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_nBitmapId(bitmapId), m_bitmap(bitmap),
      m_pOwner(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(bitmap.size());
    setCursor(Qt::ArrowCursor);
    // Centre over the owner (or the screen).
    QRect over = parent ? parent->frameGeometry() : QRect();
    // No owner, or one with an empty frame, falls back to the primary screen's free area.
    if (over.isEmpty() && QGuiApplication::primaryScreen())
        over = QGuiApplication::primaryScreen()->availableGeometry();
    move(over.center() - rect().center());
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [] { HideSplashScreen(); });
    m_timer.start(kShowMs);
    // On the application object the filter sees events before their targets do; the destructor
    // takes it off again.
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd()
{
    qApp->removeEventFilter(this);
    // HideSplashScreen has cleared the pointer already, but a splash deleted by its parent has not
    // passed through there and would leave it dangling.
    if (s_pSplash == this)
        s_pSplash = nullptr;
}

void CSplashWnd::ShowSplashScreen(UINT bitmapId, QWidget* parent)
{
    if (!s_bEnabled || s_pSplash)
        return;
    const QPixmap bitmap = QPixmap::fromImage(CBitmapResources::Load(bitmapId));
    if (bitmap.isNull())
        return;
    s_pSplash = new CSplashWnd(bitmapId, bitmap, parent);
    s_pSplash->show();
    s_pSplash->update();
}

void CSplashWnd::HideSplashScreen()
{
    CSplashWnd* splash = s_pSplash;
    if (!splash)
        return;
    // Cleared before close(), because closing sends events that pass through the filter; with the
    // pointer null they are let through, and a nested call returns at once.
    s_pSplash = nullptr;
    // Copied out first, since the splash is not to be touched after close(). The guarded pointer
    // turns null if the owner is gone.
    QPointer<QWidget> owner = splash->m_pOwner;
    splash->close();
    if (owner)
        owner->update();
}

bool CSplashWnd::PreTranslateAppMessage(QEvent* event)
{
    if (!s_pSplash)
        return false;
    switch (event->type())
    {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        HideSplashScreen();
        // Returning true stops the event in the filter, so the press does not reach the window
        // below.
        return true;
    default:
        return false;
    }
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    return PreTranslateAppMessage(event) || QWidget::eventFilter(watched, event);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}
