/*
 * Checks page metrics, text fitting, text boxes and bitmap drawing by painting on an in-memory
 * page, then comparing returned values and pixels. The fixture owns the page and an open painter,
 * which each test wraps in a CLoEnglishPainter for the engine to draw through. Logical y is 0 at
 * the top edge and falls going down, so logical -300 is pixel row 300. Ink stays on the page for
 * the whole test, so a check for stray ink has to come before anything is drawn elsewhere.
 */
#include "foundation/controls/OrvinPrintEngine.h"

#include "support/QtTestApp.h"
#include "foundation/controls/BitmapResources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace
{

// A letter-size page at 100 dots per inch: one logical unit is one pixel.
class OrvinPrintEngineTest : public testing::Test, public zant::test::CApplicationFirst
{
protected:
    OrvinPrintEngineTest() : m_page(850, 1100, QImage::Format_RGB32)
    {
        // 3937 dots per metre / 39.37 inches per metre = 100 dots per inch. Font metrics follow
        // the device resolution, so it is set before the painter opens.
        m_page.setDotsPerMeterX(3937);
        m_page.setDotsPerMeterY(3937);
        // A new QImage holds uninitialised pixels, which the ink check would take for drawing.
        m_page.fill(Qt::white);
        m_painter.begin(&m_page);
        m_painter.setFont(zant::test::FixedTestFont(10.0));
    }
    ~OrvinPrintEngineTest() override { m_painter.end(); }

    // True when a pixel that is not white lies outside rect (device pixels).
    bool InkOutside(const QRect& rect)
    {
        m_painter.end();
        bool bOutside = false;
        for (int y = 0; y < m_page.height() && !bOutside; ++y)
            for (int x = 0; x < m_page.width() && !bOutside; ++x)
                bOutside = m_page.pixel(x, y) != 0xFFFFFFFFu && !rect.contains(x, y);
        // begin() puts the painter back to its defaults, so the font has to be chosen again.
        m_painter.begin(&m_page);
        m_painter.setFont(zant::test::FixedTestFont(10.0));
        return bOutside;
    }

    // Declared before the painter so that it is destroyed after it.
    QImage m_page;
    QPainter m_painter;
};

} // namespace

TEST_F(OrvinPrintEngineTest, PageMetricsInHundredthsOfAnInchWithYUp)
{
    CLoEnglishPainter dc(m_painter);
    COrvinPrintEngine engine;
    const int lines = engine.SetupPage(dc);
    const QFontMetricsF fm(m_painter.font(), &m_page);
    EXPECT_EQ(engine.m_nLineHeight, qRound(fm.height()) + qRound(fm.leading()));
    EXPECT_EQ(engine.m_nCharWidth, qRound(fm.averageCharWidth()));
    EXPECT_EQ(engine.m_rcPage.left, engine.m_nCharWidth);
    EXPECT_EQ(engine.m_rcPage.right, 850 - engine.m_nCharWidth);
    EXPECT_EQ(engine.m_rcPage.top, -engine.m_nLineHeight);
    EXPECT_EQ(engine.m_rcPage.bottom, -1100 + engine.m_nCharWidth);
    EXPECT_EQ(engine.m_nPageHeight, engine.m_rcPage.bottom - engine.m_rcPage.top);
    EXPECT_LT(engine.m_nPageHeight, 0);
    EXPECT_EQ(engine.m_nPageWidth, 850 - 2 * engine.m_nCharWidth);
    // The height is negative because y falls down the page. With a line height of 16 and a
    // character width of 8, it is -1092 + 16 = -1076, and 1076 / 16 gives 67 whole lines.
    EXPECT_EQ(lines, -engine.m_nPageHeight / engine.m_nLineHeight);
    EXPECT_EQ(engine.m_nLinesPerPage, lines);
    engine.Reset();
    EXPECT_EQ(engine.m_nLinesPerPage + engine.m_nLineHeight + engine.m_nCharWidth + engine.m_nPageWidth, 0);
    EXPECT_EQ(engine.m_rcPage.right, 850 - qRound(fm.averageCharWidth())); // the rectangle stays
}

TEST_F(OrvinPrintEngineTest, FitTextCutsToTheWidth)
{
    CLoEnglishPainter dc(m_painter);
    const int twelve = dc.TextWidth("Impedance pr");
    const int twelveNoBlank = dc.TextWidth("Impedancepro");
    struct Case
    {
        const char* text;
        int width;
        BOOL word;
        BOOL mark;
        const char* expected;
    };
    const Case cases[] = {
        {"Impedance profile", twelve, TRUE, FALSE, "Impedance "},
        {"Impedance profile", twelve, FALSE, TRUE, "Impedance.."},
        {"Impedance profile", twelve, FALSE, FALSE, "Impedance pr"},
        {"Impedance profile", 2000, TRUE, TRUE, "Impedance profile"},
        {"Impedanceprofile", twelveNoBlank, TRUE, FALSE, "Impedancepro"}, // no blank: no word cut
        {"", 100, TRUE, TRUE, ""},
        {"Impedance", 0, TRUE, TRUE, ""},
        {"Impedance", -50, FALSE, FALSE, ""},
    };
    for (const auto& c : cases)
    {
        // FitText shortens its argument and returns the same text, so each case works on its own
        // copy.
        std::string text = c.text;
        EXPECT_EQ(COrvinPrintEngine::FitText(dc, text, c.width, c.word, c.mark), c.expected)
            << c.text << " " << c.width;
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(OrvinPrintEngineTest, TextBoxDrawsWholeLinesInsideAndTellsWhatIsLeft)
{
    CLoEnglishPainter dc(m_painter);
    COrvinPrintEngine engine;
    const int step = dc.TextHeight() + dc.ExternalLeading() + 2;
    // With a step of 20 the box is 70 high: three lines take 60 and a fourth would need 80, so two
    // of the five lines are left over and the result is TRUE.
    const LoRect box{100, -100, 400, -100 - 3 * step - step / 2}; // room for three lines
    EXPECT_TRUE(engine.DrawTextBox(dc, box, "Line one\r\nLine two\r\nLine three\r\nLine four\r\nLine five", FALSE));
    EXPECT_FALSE(InkOutside(QRect(100, 100, 300, 3 * step + step / 2)));

    const LoRect roomy{100, -500, 400, -800};
    EXPECT_FALSE(engine.DrawTextBox(dc, roomy, "Short\r\n\r\nwords that wrap at a blank", TRUE));
    EXPECT_FALSE(engine.DrawTextBox(dc, roomy, "", FALSE));
    // A box narrower than one character keeps its text instead of looping.
    EXPECT_TRUE(engine.DrawTextBox(dc, LoRect{0, -900, 2, -1000}, "Text", FALSE));
}

TEST_F(OrvinPrintEngineTest, BitmapIsStretchedIntoTheRectangleOrReported)
{
    zant::test::CScriptedPrompt prompt;
    CLoEnglishPainter dc(m_painter);
    COrvinPrintEngine::DrawBitmap(dc, LoRect{0, 0, 10, -10}, 99999);
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0], "Error loading bitmap!");

    CBitmapResources::AddProvider(
        [](UINT id)
        {
            QImage image;
            if (id == 4242)
            {
                image = QImage(2, 2, QImage::Format_RGB32);
                image.fill(QColor(10, 200, 30));
            }
            return image;
        });
    COrvinPrintEngine::DrawBitmap(dc, LoRect{200, -300, 260, -340}, 4242);
    EXPECT_EQ(prompt.m_messages.size(), 1u);
    // QRect(200, 300, 60, 40) covers columns 200 to 259 and rows 300 to 339. The check also proves
    // that the failed draw at the page corner left no ink.
    EXPECT_FALSE(InkOutside(QRect(200, 300, 60, 40)));
    EXPECT_EQ(m_page.pixel(201, 301), qRgb(10, 200, 30));
    // One pixel in from the far corner, so the 2 by 2 image must have been stretched, not copied
    // at its own size.
    EXPECT_EQ(m_page.pixel(258, 338), qRgb(10, 200, 30));
}
