#pragma once
// The start-up picture: shown over the main window while the program comes up, gone after
// 3750 ms or at the first key or mouse-button press (which does nothing else).
#include "foundation/Types.h"

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CSplashWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTimerId = 124;
    static constexpr int kShowMs = 3750;
    static constexpr UINT kStandardBitmap = 690;
    static constexpr UINT kVu2Bitmap = 691;

    static void EnableSplashScreen(bool bEnable);
    // Creates and shows the one splash window; nothing when disabled or one is already up.
    static void ShowSplashScreen(UINT bitmapId, QWidget* parent);
    // Hides the splash on a key or mouse-button press; TRUE when it took the event.
    static bool PreTranslateAppMessage(QEvent* event);
    static void HideSplashScreen();
    static CSplashWnd* Current() { return s_pSplash; }

    // The picture of a splash bitmap id, drawn by the program; null for an unknown id.
    static QPixmap DrawBitmap(UINT bitmapId);

    ~CSplashWnd() override;

    UINT m_nBitmapId = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSplashWnd(UINT bitmapId, const QPixmap& bitmap, QWidget* parent);

    QPixmap m_bitmap;
    QTimer m_timer;
    QPointer<QWidget> m_pOwner;

    static bool s_bEnabled;
    static CSplashWnd* s_pSplash;
};
