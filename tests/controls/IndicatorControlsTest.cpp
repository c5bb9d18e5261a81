/*
 * Checks the small indicator controls by what they paint or compute: widgets and images are
 * rendered off screen and single pixels compared, while colour and scale functions are called
 * directly. Links are opened through a URL scheme of the test's own, so the desktop calls an
 * object in this process and no browser starts. Handlers and string overrides are shared by the
 * whole process, so the test that sets them takes them back.
 */
#include "foundation/controls/HotLink.h"
#include "foundation/controls/Orvin24BitImageList.h"
#include "foundation/controls/OrvinWorm.h"
#include "foundation/controls/RoundColouredBtn.h"
#include "foundation/controls/SystemDisplayScaling.h"

#include "support/QtTestApp.h"
#include "foundation/StringTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFontInfo>
#include <QPainter>
#include <QUrl>

namespace
{

// Holds nothing itself: each test builds its controls as locals, after the base has been
// constructed.
class IndicatorTest : public testing::Test, public zant::test::CApplicationFirst
{
};

// Receives the addresses the desktop would open for the test's own scheme.
class CUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QStringList m_opened;

public slots:
    // Found by its name, given as a string to setUrlHandler, so it must stay a slot taking a QUrl;
    // a rename has to be made in both places.
    void Open(const QUrl& url) { m_opened << url.toString(); }
};

// Images store whole dots per metre, hence the rounding: 96 dpi becomes 3780, which reads back as
// 96.
QImage ImageAtDpi(int width, int height, int dpi)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

} // namespace

TEST_F(IndicatorTest, WormColourRamp)
{
    COrvinWorm worm;
    const std::pair<double, COLORREF> cases[] = {
        {30, RGB(200, 200, 0)}, {45, RGB(100, 175, 0)}, {65, RGB(0, 75, 70)},  {0, RGB(200, 0, 0)},
        {100, RGB(0, 0, 0)},    {80, RGB(20, 0, 90)},   {-20, RGB(200, 0, 0)}, {250, RGB(0, 0, 0)}, // held to the ramp
    };
    for (const auto& [percent, colour] : cases)
        EXPECT_EQ(worm.ColourAt(percent, FALSE), colour) << percent;

    // With TRUE a random amount is added to each component, so many draws are checked against the
    // permitted amounts. These are 0 to 15 and 32 to 47, the numbers that use no bits outside
    // 0x2F.
    for (int i = 0; i < 200; ++i)
    {
        const COLORREF c = worm.ColourAt(65, TRUE);
        for (const auto& [value, base] : {std::pair{GetRValue(c), 0u}, {GetGValue(c), 75u}, {GetBValue(c), 70u}})
        {
            // Unsigned on purpose: a component below its base wraps to a huge number and fails the
            // check as well.
            const unsigned added = value - base;
            EXPECT_TRUE(added <= 15 || (added >= 32 && added <= 47)) << added;
        }
    }
}

TEST_F(IndicatorTest, WormColoursItsCellsAlongTheLongerSide)
{
    COrvinWorm worm;
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has to end before the pixels are read, hence the inner block.
        QPainter painter(&image);
        worm.DrawItem(painter, image.rect());
    }
    // The image is 100 pixels wide, so x is also the percentage along the ramp. The three values
    // are multiples of 4, the left edges of cells.
    for (int x : {0, 48, 96})
    {
        const COLORREF base = worm.ColourAt(x, FALSE);
        for (int y : {0, 9, 19})
        {
            const QRgb p = image.pixel(x + 1, y);
            // The drawn cells carry the random addition, so a pixel may lie up to 47 above its
            // base colour.
            EXPECT_GE(qRed(p), static_cast<int>(GetRValue(base))) << x;
            EXPECT_LE(qRed(p), static_cast<int>(GetRValue(base)) + 47) << x;
            EXPECT_GE(qGreen(p), static_cast<int>(GetGValue(base))) << x;
            EXPECT_LE(qGreen(p), static_cast<int>(GetGValue(base)) + 47) << x;
            // y - y % 4 is the top row of the cell: for y = 9 it is 8, so the pixel at the left
            // edge is compared with the one at the top right corner.
            EXPECT_EQ(image.pixel(x, y), image.pixel(x + 3, y - y % 4)); // one colour per 4 x 4 cell
        }
    }
    worm.Animate(118, TRUE, 200);
    EXPECT_TRUE(worm.IsAnimating());
    worm.Animate(118, FALSE, 200);
    EXPECT_FALSE(worm.IsAnimating());
}

TEST_F(IndicatorTest, RoundButtonIsRedWhenSetAndGreenWhenClear)
{
    CRoundColouredBtn button;
    button.resize(20, 20);
    // grab() paints the button without showing it. No state has been set yet, so this is also the
    // initial colour.
    EXPECT_EQ(button.grab().toImage().pixel(10, 10), qRgb(0, 255, 0));
    button.SetState(TRUE);
    const QImage set = button.grab().toImage();
    EXPECT_EQ(set.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(set.pixel(10, 0), qRgb(0, 0, 0)); // the black outline
}

TEST_F(IndicatorTest, HotLinkTurnsPurpleOnlyAfterASuccessfulOpen)
{
    zant::test::CScriptedPrompt prompt;
    CUrlCatcher catcher;
    // The later checks are EXPECTs, which do not leave the test, so the handler is always removed
    // at the end.
    QDesktopServices::setUrlHandler("zanttest", &catcher, "Open");

    CHotLink nothing;
    nothing.OpenLink(); // neither address nor string id
    EXPECT_EQ(prompt.m_nBeeps, 0);

    CHotLink bad;
    bad.m_strURL = "http://[::1"; // not an address
    bad.OpenLink();
    EXPECT_EQ(prompt.m_nBeeps, 1);
    EXPECT_FALSE(bad.m_bVisited);
    EXPECT_EQ(bad.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(bad.font().underline());

    // The id is turned into an address inside OpenLink, so the override must last until that call
    // returns.
    CStringTable::SetOverrides({{9001, "zanttest://help/index"}});
    CHotLink link;
    link.m_nURLStringId = 9001;
    link.OpenLink();
    CStringTable::SetOverrides({});
    EXPECT_EQ(catcher.m_opened, QStringList{"zanttest://help/index"});
    EXPECT_TRUE(link.m_bVisited);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(128, 0, 128));
    // Still the one beep of the bad address: a successful open is silent.
    EXPECT_EQ(prompt.m_nBeeps, 1);
    QDesktopServices::unsetUrlHandler("zanttest");
}

TEST_F(IndicatorTest, StripIsCutIntoRecolouredImages)
{
    QImage strip(624, 48, QImage::Format_RGB888);
    strip.fill(QColor(0, 128, 128));
    // Image i gets a mark of i + 1 pixels in column 5, coloured 10 * i in red. Height and colour
    // together tell the images apart, so a strip cut at the wrong offset shows.
    for (int i = 0; i < 13; ++i)
        for (int y = 0; y <= i; ++y)
            strip.setPixelColor(i * 48 + 5, y, QColor(10 * i, 0, 0));
    COrvin24BitImageList list;
    ASSERT_TRUE(list.CreateFromStrip(strip, 48, TRUE, RGB(0, 128, 128), RGB(212, 208, 200)));
    ASSERT_EQ(list.GetImageCount(), 13);
    for (int i = 0; i < 13; ++i)
    {
        const QImage image = list.GetImage(i);
        EXPECT_EQ(image.size(), QSize(48, 48));
        EXPECT_EQ(image.pixel(0, 0), qRgb(212, 208, 200)) << i;
        EXPECT_EQ(image.pixel(5, i), qRgb(10 * i, 0, 0)) << i; // its own column of the strip
        EXPECT_EQ(image.pixel(5, i + 1), qRgb(212, 208, 200)) << i;
    }
    EXPECT_TRUE(list.GetImage(13).isNull());

    // Starts as a valid image, so the null check proves that a failed load clears it.
    QImage out(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(COrvin24BitImageList::LoadRecoloredBitmap(0, &out, TRUE, 0, 0));
    EXPECT_TRUE(out.isNull());
    EXPECT_FALSE(list.Create(987654, 48, FALSE, 0, 0));
    // A failed Create also drops the 13 images held before.
    EXPECT_EQ(list.GetImageCount(), 0);
}

TEST_F(IndicatorTest, DisplayScaleAndPointsToPixels)
{
    CSystemDisplayScaling scaling;
    EXPECT_GE(scaling.m_dScale, 1.0);
    const QImage low = ImageAtDpi(4, 4, 72);
    const QImage high = ImageAtDpi(4, 4, 144);
    // 72 dpi would be 72 / 96 = 0.75 and is raised to 1. FALSE then returns that stored 1.0
    // whatever the device; TRUE measures anew, 144 / 96 = 1.5.
    EXPECT_DOUBLE_EQ(scaling.GetScale(&low, TRUE), 1.0);   // never below 1
    EXPECT_DOUBLE_EQ(scaling.GetScale(&high, FALSE), 1.0); // cached
    EXPECT_DOUBLE_EQ(scaling.GetScale(&high, TRUE), 1.5);
    const QImage normal = ImageAtDpi(4, 4, 96);
    // A point is 1/72 inch: 8.5 * 96 / 72 = 11.33, rounded to 11, and 8.5 * 144 / 72 = 17.
    EXPECT_EQ(CSystemDisplayScaling::PointsToPixels(8.5, &normal), 11);
    EXPECT_EQ(CSystemDisplayScaling::PointsToPixels(8.5, &high), 17);

    const QFont font = CSystemDisplayScaling::InterfaceFont();
    EXPECT_EQ(font.pixelSize(), CSystemDisplayScaling::PointsToPixels(8.5, nullptr));
    EXPECT_FALSE(QFontInfo(font).family().isEmpty()); // some sans face stands in
}

#include "IndicatorControlsTest.moc"
