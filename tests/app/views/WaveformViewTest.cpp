// The waveform pane: display states and their settings, hints, menus by click position,
// offset, unit and scale commands, and its page (rendered at 100 dpi and printed to PDF).
#include "AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/commands/CommandIds.h"
#include "app/document/Zant32Doc.h"
#include "app/plot/WaveformWnd.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/PrintLogo.h"
#include "app/printing/PrintPreviewDlg.h"
#include "app/images/AppBitmaps.h"
#include "app/views/WaveformView.h"
#include "foundation/StringTable.h"
#include "foundation/controls/OrvinPrintEngine.h"
#include "model/HorizontalUnit.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Builds a valid measured test whose trace is a sawtooth: with the default level the samples climb
// from 50.0 to 52.4 in steps of 0.1 and start again after 25 points. Unit inches, scale index 2
// and nominal 50 are the "own" settings that the unit and scale tests below compare against, so
// changing them here shifts the expected offsets and axis limits.
CTestSetup MeasuredTest(const std::string& description, double level = 50.0)
{
    CTestSetup t(FALSE);
    t.m_strDescription = description;
    t.m_strLayer = "L3";
    t.m_dNominalZ = 50.0;
    t.m_nHorizontalUnits = HU_INCHES;
    t.m_nVerticalScale = 2; // 10 Ohms per division
    t.m_dWindowWidth = 10.0;
    t.m_nStructureNumber = 0;
    double* a = t.m_wfMeasured.GetArray();
    for (int i = 0; i < CWaveform::kPoints; ++i)
        a[i] = level + (i % 25) * 0.1;
    t.m_wfMeasured.m_bValid = TRUE;
    t.m_wfMeasured.m_strSystem = "VIDOZ9i";
    t.m_wfMeasured.m_nSerialNumber = 4711;
    // Evaluated last, once the samples, the valid flag and the window settings it may draw on are
    // in place.
    t.Evaluate();
    return t;
}

// Counts page objects in the raw PDF text. The class [^s] after "/Page" keeps the "/Type /Pages"
// tree node out of the count, so a one-page file gives 1 and not 2. Latin-1 maps each byte to one
// character, so binary streams in the file cannot upset the decoding.
int PdfPages(const std::string& path)
{
    const QString text = QString::fromLatin1(QByteArray::fromStdString(ReadFile(path)));
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class WaveformPane : public CAppTest
{
protected:
    // The file name comes from the settings directory of the base fixture, which is already built
    // at this point. The printer gets its PDF path before the view is created, and the document is
    // attached once the view has its final size.
    WaveformPane() : m_font(FixedTestFont(9.0)), m_pdf(m_settings.Dir().File("page.pdf"))
    {
        CAppBitmaps::Register();
        m_printer.SetPdfFile(m_pdf);
        m_view = std::make_unique<CWaveformView>(nullptr, Services(&m_printer));
        m_view->resize(1280, 800);
        m_view->show();
        m_view->SetDocument(&m_doc);
    }
    // Detaches the document while both objects still exist; the members are destroyed after this
    // body has run.
    ~WaveformPane() override { m_view->SetDocument(nullptr); }

    // Stands in for what the main window would supply. The font and printer are passed as plain
    // pointers and one lambda captures the fixture, so a view built from these services must not
    // outlive them.
    SWaveformPaneServices Services(CAppPrinter* printer)
    {
        SWaveformPaneServices s;
        s.getColour = [](UINT id) -> COLORREF
        {
            // Background, main trace and axis get three different colours, so a mix-up between
            // them shows in the colour checks. Any other id comes back green.
            switch (id)
            {
            case IDS_WAVEFORM_BACKGROUND: return RGB(0, 0, 0);
            case IDS_WAVE_1: return RGB(255, 255, 255);
            case IDS_AXIS: return RGB(255, 0, 0);
            default: return RGB(0, 200, 0);
            }
        };
        s.pFont = &m_font;
        s.pPrinter = printer;
        s.getStationId = [] { return std::string("Station 7"); };
        s.getInstrumentSerialText = [] { return std::string("1234"); };
        s.setPrintPane = [this](int pane) { m_nPrintPane = pane; };
        s.strProductVersion = "01.02.03.04";
        return s;
    }

    void AddTests(int n)
    {
        for (int i = 0; i < n; ++i)
            m_doc.AddTest(MeasuredTest("Trace " + std::to_string(i)));
    }

    // The pane's plot painted as on screen, so that its plot rectangle is known.
    QImage RenderPane()
    {
        QImage image(m_view->size(), QImage::Format_RGB32);
        QPainter p(&image);
        // Painting is what makes GetPlotRect meaningful, so a test that works with click positions
        // has to call this first.
        m_view->GetPlot()->PaintClient(p, m_view->size());
        return image;
    }

    // The page as printed, on a 100-dpi landscape letter sheet (one unit one pixel).
    QImage RenderPage(COrvinPrintEngine& engine)
    {
        QImage page(1100, 850, QImage::Format_RGB32);
        // 3937 dots per metre is 100 dpi (3937 * 0.0254 = 100.0), so 1100 by 850 pixels make 11 by
        // 8.5 inches.
        page.setDotsPerMeterX(3937);
        page.setDotsPerMeterY(3937);
        page.fill(Qt::white);
        QPainter p(&page);
        CLoEnglishPainter dc(p);
        dc.SetFont(m_font);
        // SetupPage must come after the font is set and before drawing. It also leaves the line,
        // character and page measures in the engine, which LayoutOf reads afterwards, so the
        // caller has to keep the same engine.
        engine.SetupPage(dc);
        m_view->DrawToDC(dc, engine);
        return page;
    }

    // True if any pixel in the rectangle is not pure white; a faint antialiased edge counts too.
    // x1 and y1 are exclusive, and the rectangle is clipped to the image. A rectangle wholly
    // outside the image therefore reports no ink, so a check for emptiness proves something only
    // when its coordinates lie on the page.
    static bool HasInk(const QImage& image, int x0, int y0, int x1, int y1)
    {
        for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    }

    QFont m_font;
    std::string m_pdf;
    CAppPrinter m_printer{false};
    CZant32Doc m_doc;
    // Declared after the font, printer and document, so it is destroyed before them; the services
    // hold pointers to the first two.
    std::unique_ptr<CWaveformView> m_view;
    // Starts at a value other than 0, so that the preview test can tell that the callback really
    // ran.
    int m_nPrintPane = 5;
};

// Four states come back from the settings, while the stored 0 for the references is overridden on
// start. Saving writes all five, including the two that were loaded and left alone.
TEST_F(WaveformPane, InitialUpdateReadsFourStatesAndSaveSettingsWritesFive)
{
    m_settings.Write("\"VCursorState\"=dword:00000000\r\n\"HCursorState\"=dword:00000001\r\n"
                     "\"ReadoutState\"=dword:00000000\r\n\"GraticuleState\"=dword:00000001\r\n"
                     "\"DisplayReferences\"=dword:00000000\r\n");
    // The scale commands are off until the initial update has run; the same call is checked again
    // after it.
    EXPECT_FALSE(m_view->IsOhmsPerDivEnabled());
    m_view->OnInitialUpdate();
    EXPECT_FALSE(m_view->IsVCursors());
    EXPECT_TRUE(m_view->IsHCursors());
    EXPECT_FALSE(m_view->IsReadout());
    EXPECT_TRUE(m_view->IsGraticule());
    EXPECT_TRUE(m_view->IsDisplayReferences()) << "every start begins with the references shown";
    EXPECT_TRUE(m_view->IsOhmsPerDivEnabled());
    EXPECT_EQ(m_view->GetPlot()->m_crBackground, RGB(0, 0, 0));
    EXPECT_EQ(m_view->GetPlot()->m_crAxis, RGB(255, 0, 0));
    EXPECT_EQ(m_view->GetPlot()->m_crMain, RGB(255, 255, 255));

    m_view->SetVCursors(TRUE);
    m_view->SetGraticule(FALSE);
    m_view->SetDisplayReferences(FALSE);
    m_view->SaveSettings();
    // The fallback 9 is neither 0 nor 1, so a value that was not written cannot pass for a stored
    // state.
    EXPECT_EQ(CAppSettings::GetDWORD("VCursorState", 9), 1u);
    EXPECT_EQ(CAppSettings::GetDWORD("HCursorState", 9), 1u);
    EXPECT_EQ(CAppSettings::GetDWORD("ReadoutState", 9), 0u);
    EXPECT_EQ(CAppSettings::GetDWORD("GraticuleState", 9), 0u);
    EXPECT_EQ(CAppSettings::GetDWORD("DisplayReferences", 9), 0u);
}

TEST_F(WaveformPane, SelectionResetsThePerTestChoicesOnlyAndDatalogHintsDoNotRebuild)
{
    AddTests(2);
    m_view->OnInitialUpdate();
    m_doc.SelectTest(0);
    // Moves each choice away from its start value. The scale has to come before the wheel, because
    // choosing a scale puts the offset back to 0 and would wipe out the notch.
    const auto choose = [this]
    {
        m_view->OnUnit(HU_MILLIMETRES);
        m_view->OnOhmsPerDiv(0);
        m_view->OnWheel(-120);
        m_view->SetShowDifferential(TRUE);
        m_view->SetVCursorAttach(2);
        m_view->SetMilliRho(TRUE);
        m_view->SetGraticule(TRUE);
        m_view->SetDisplayReferences(FALSE);
        m_view->OnUpdate(nullptr, HintCurrentTest, nullptr);
    };
    choose();
    ASSERT_TRUE(m_view->IsUnitOverride());
    ASSERT_TRUE(m_view->IsScaleOverride());
    ASSERT_EQ(m_view->GetVerticalOffset(), 1) << "at 50 Ohms per division one division is left above 400";

    // None of these hints means that another test was selected, so the unit and scale overrides
    // must survive them.
    for (int hint : {HintCurrentTest, HintTestList, HintColours, HintRebuild})
    {
        SCOPED_TRACE(hint);
        m_view->OnUpdate(nullptr, hint, nullptr);
        EXPECT_TRUE(m_view->IsUnitOverride());
        EXPECT_TRUE(m_view->IsScaleOverride());
    }
    m_doc.SelectTest(1); // hint 1
    // The unit, scale, differential, cursor attachment and offset belong to one test and fall back
    // on a new selection. The mRho display, graticule and references belong to the pane and stay
    // as chosen.
    EXPECT_FALSE(m_view->IsUnitOverride());
    EXPECT_FALSE(m_view->IsScaleOverride());
    EXPECT_FALSE(m_view->IsShowDifferential());
    EXPECT_EQ(m_view->GetVCursorAttach(), 0);
    EXPECT_EQ(m_view->GetVerticalOffset(), 0);
    EXPECT_TRUE(m_view->IsMilliRho());
    EXPECT_TRUE(m_view->IsGraticule());
    EXPECT_FALSE(m_view->IsDisplayReferences());
    EXPECT_TRUE(m_view->IsVCursors());

    // Hints 16 and 32 leave the plot's model as it was.
    m_view->SetMilliRho(FALSE);
    // The mRho switch has been turned off without an update, so the labels still show the old
    // quantity. These stale labels are the probe: a hint that rebuilt the plot would change them.
    const QStringList before = m_view->GetPlot()->m_VertLabels;
    for (int hint : {HintDatalog, HintNone})
    {
        m_view->OnUpdate(nullptr, hint, nullptr);
        EXPECT_EQ(m_view->GetPlot()->m_VertLabels, before) << hint;
    }
    // The counter-check: a hint that does rebuild brings in the new labels, which proves that the
    // comparison above could have failed.
    m_view->OnUpdate(nullptr, HintCurrentTest, nullptr);
    EXPECT_NE(m_view->GetPlot()->m_VertLabels, before);
}

TEST_F(WaveformPane, MenuByClickPosition)
{
    AddTests(1);
    m_view->OnInitialUpdate();
    m_doc.SelectTest(0);
    RenderPane();
    // Normalized, so left is below right and top below bottom whichever way the plot stores its
    // rectangle.
    const QRect r = m_view->GetPlot()->GetPlotRect().normalized();
    // Leaves room for the points 5 pixels outside the plot to still fall inside the 800-pixel-high
    // pane.
    ASSERT_GT(r.left(), 10);
    ASSERT_LT(r.bottom(), 790);
    struct Case
    {
        QPoint point;
        int menu;
    };
    // The strip left of the plot gives the scale menu (176) and the strip below it the unit menu
    // (177). In the corner where both apply, left wins. The plot's own edge pixels count as inside
    // and give the full menu (109).
    const Case cases[] = {
        {{r.left() - 5, r.center().y()}, 176}, {{r.left() - 5, r.bottom() + 5}, 176},
        {{r.center().x(), r.bottom() + 5}, 177}, {r.center(), 109},
        {{r.left(), r.bottom()}, 109},          {{-1, -1}, 109}, // the keyboard: the centre
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_view->GetContextMenuId(c.point), c.menu) << c.point.x() << "," << c.point.y();

    // Separators appear as "-", so they count towards the list sizes compared below.
    const auto texts = [](const QMenu& menu)
    {
        QStringList out;
        for (const QAction* a : menu.actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    EXPECT_EQ(texts(*m_view->BuildContextMenu(176)),
              (QStringList{"Display in mRho", "-", "1   Ohm  / Div.", "2   Ohms / Div.", "5   Ohms / Div.",
                           "10 Ohms / Div.", "20 Ohms / Div.", "50 Ohms / Div."}));
    EXPECT_EQ(texts(*m_view->BuildContextMenu(177)),
              (QStringList{"Inches", "Feet", "Millimetres", "Metres", "Nano-Seconds", "Pico-Seconds"}));
    const std::unique_ptr<QMenu> full = m_view->BuildContextMenu(109);
    const QStringList items = texts(*full);
    EXPECT_EQ(items.front(), "Edit...\tF4");
    EXPECT_TRUE(items.contains("Overlay"));
    EXPECT_TRUE(items.contains("Attach V-Cursor to"));
    EXPECT_TRUE(items.contains("Print Preview..."));
    EXPECT_EQ(items.size(), 28);
    // The pane serves its own items; the main window's stay disabled without it.
    for (QAction* a : full->actions())
    {
        if (a->data().toUInt() == ID_PANE_PRINT)
        {
            EXPECT_TRUE(a->isEnabled());
        }
        else if (a->data().toUInt() == ID_WAVEFORM_CLEARSCREEN)
        {
            EXPECT_FALSE(a->isEnabled());
        }
    }

    // A right click and the keyboard's menu key reach the menu of their region.
    std::vector<int> shown;
    // The runner takes the place of showing the menu, so the test records the id and is not held
    // up by an open popup.
    m_view->SetMenuRunner([&shown](QMenu&, int id, const QPoint&) { shown.push_back(id); });
    const QPoint left(r.left() - 5, r.center().y());
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, left, m_view->mapToGlobal(left));
    QCoreApplication::sendEvent(m_view.get(), &mouse);
    // Carries the same point as the mouse event, yet the full menu is expected: for the keyboard
    // the position is disregarded.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, left, m_view->mapToGlobal(left));
    QCoreApplication::sendEvent(m_view.get(), &key);
    EXPECT_EQ(shown, (std::vector<int>{176, 109}));
}

TEST_F(WaveformPane, UnitAndScaleCommandsWheelAndSpin)
{
    AddTests(1);
    m_view->OnInitialUpdate();
    // Without a current test the items are off and do nothing.
    m_view->UpdateCommandStates();
    // One command of each group stands for its neighbours; with no current test they are neither
    // enabled nor checked.
    for (UINT id : {ID_UNITS_INCHES, ID_OHMS_DIV_10})
    {
        EXPECT_FALSE(m_view->GetPaneCommand(id)->isEnabled()) << id;
        EXPECT_FALSE(m_view->GetPaneCommand(id)->isChecked()) << id;
    }
    m_view->OnUnit(HU_FEET);
    EXPECT_FALSE(m_view->IsUnitOverride());

    m_doc.SelectTest(0);
    m_view->UpdateCommandStates();
    // The check marks start on the test's own settings, inches and 10 Ohms per division, although
    // nothing has been overridden yet.
    EXPECT_TRUE(m_view->GetPaneCommand(ID_UNITS_INCHES)->isChecked());
    EXPECT_TRUE(m_view->GetPaneCommand(ID_OHMS_DIV_10)->isChecked());
    // Triggering the action goes through the command wiring, whereas the direct OnUnit calls test
    // the handler alone.
    m_view->GetPaneCommand(ID_UNITS_FEET)->trigger();
    EXPECT_TRUE(m_view->IsUnitOverride());
    m_view->UpdateCommandStates();
    EXPECT_TRUE(m_view->GetPaneCommand(ID_UNITS_FEET)->isChecked());
    EXPECT_FALSE(m_view->GetPaneCommand(ID_UNITS_INCHES)->isChecked());
    EXPECT_EQ(m_view->GetPlot()->m_strHorzUnit, "ft");
    m_view->OnUnit(HU_INCHES); // the test's own: no override, the unit kept
    EXPECT_FALSE(m_view->IsUnitOverride());
    EXPECT_EQ(m_view->GetUnitOverride(), HU_INCHES);

    // 10 Ohms per division on 50 Ohms: the offset runs from -1 to 32.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int offset;
    };
    // The steps build on each other, so their order matters. A negative wheel delta raises the
    // offset and a positive one lowers it. Part notches add up: -60 leaves the offset at 1, the
    // next -60 completes 120 and makes it 2. Spin 0 lowers and spin 1 raises by one. At -1 a delta
    // of 360, three notches, changes nothing.
    const Step steps[] = {
        {"one notch towards the operator", [this] { m_view->OnWheel(-120); }, 1},
        {"half a notch", [this] { m_view->OnWheel(-60); }, 1},
        {"the other half", [this] { m_view->OnWheel(-60); }, 2},
        {"a notch away", [this] { m_view->OnWheel(120); }, 1},
        {"spin up", [this] { m_view->OnSpin(0); }, 0},
        {"spin up again", [this] { m_view->OnSpin(0); }, -1},
        {"below the lowest", [this] { m_view->OnWheel(360); }, -1},
        {"spin down", [this] { m_view->OnSpin(1); }, 0},
        {"two notches at once", [this] { m_view->OnWheel(-240); }, 2},
        {"a scale resets the offset", [this] { m_view->OnOhmsPerDiv(2); }, 0},
    };
    // The comma operator runs the step before the offset is read.
    for (const Step& s : steps)
        EXPECT_EQ((s.act(), m_view->GetVerticalOffset()), s.offset) << s.what;
    EXPECT_FALSE(m_view->IsScaleOverride()) << "the test's own scale";
    // With the offset at 0 the axis starts four divisions below the nominal: 50 - 4 * 10 = 10.
    EXPECT_DOUBLE_EQ(m_view->GetPlot()->m_dVertMin, 10.0);

    // Moves the offset off 0 first, so that the reset by the new scale can be seen.
    m_view->OnWheel(-120);
    m_view->GetPaneCommand(ID_OHMS_DIV_20)->trigger();
    EXPECT_TRUE(m_view->IsScaleOverride());
    EXPECT_EQ(m_view->GetVerticalOffset(), 0);
    // Four divisions of 20 below 50 would be -30, so the axis is lifted to start at 0 and its
    // eight divisions end at 160.
    EXPECT_DOUBLE_EQ(m_view->GetPlot()->m_dVertMax, 160.0); // four divisions above 50: the bottom at 0
}

// V1 is placed to the right of V2 on purpose: the range must come back in ascending order, not in
// cursor order. With the vertical cursors off, the range is taken from the horizontal pair
// instead.
TEST_F(WaveformPane, CursorRangeAndStart)
{
    AddTests(1);
    m_view->OnInitialUpdate();
    m_doc.SelectTest(0);
    CWaveformWnd& plot = *m_view->GetPlot();
    plot.SetCursorValue(0.7, CWaveformWnd::kV1);
    plot.SetCursorValue(0.2, CWaveformWnd::kV2);
    int low = 0, high = 0;
    m_view->SetVCursors(TRUE);
    m_view->GetCursorRange(0, &low, &high);
    EXPECT_EQ(low, plot.GetCursorPosition(CWaveformWnd::kV2));
    EXPECT_EQ(high, plot.GetCursorPosition(CWaveformWnd::kV1));
    EXPECT_LT(low, high);
    // Positions count in thousandths of the width passed in: a low position of 200 over a width of
    // 10 would start at 2.0.
    EXPECT_DOUBLE_EQ(m_view->GetCursorStart(10.0), low * 10.0 / 1000.0);
    m_view->SetVCursors(FALSE);
    m_view->GetCursorRange(0, &low, &high);
    EXPECT_EQ(low, std::min(plot.GetCursorPosition(CWaveformWnd::kH1), plot.GetCursorPosition(CWaveformWnd::kH2)));
}

// The page at 100 dpi: one logical unit is one pixel, line k of the header at row k * lh.
class WaveformPage : public WaveformPane
{
protected:
    // Fills the header fields that come from the document. The path is cut to 200 characters, far
    // too long for the left half of the page, so the header has to fit it in. With bCurrent false
    // the test exists but is not selected.
    void SetUpBoard(bool bCurrent)
    {
        AddTests(1);
        m_doc.m_strCustomer = "Customer A";
        m_doc.m_strBoardType = "Backplane";
        m_doc.m_strPartNumber = "PN-1";
        m_doc.m_strRevisionNumber = "B";
        m_doc.SetPathName(m_settings.Dir().File(std::string(300, 'x') + ".zif").substr(0, 200));
        m_view->OnInitialUpdate();
        if (bCurrent)
            m_doc.SelectTest(0);
    }
    struct Layout
    {
        int lh, cw, W, L, H, xValue;
    };
    // Works out where the page's columns should lie. The engine must already have been through
    // RenderPage, since its measures are set there. The one-pixel probe is used just for measuring
    // text, and it needs the page's resolution and font to give the same widths.
    Layout LayoutOf(const COrvinPrintEngine& e)
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(3937);
        probe.setDotsPerMeterY(3937);
        QPainter p(&probe);
        CLoEnglishPainter dc(p);
        dc.SetFont(m_font);
        int widest = 0;
        for (UINT id : {136u, 200u, 266u, 267u, 268u, 269u, 270u, 271u, 272u, 274u, 273u})
            widest = std::max(widest, dc.TextWidth(QString::fromStdString(LoadStr(id))));
        // Labels start one character in and the widest is followed by a gap of two, which makes 3
        // * cw + widest the start of the value column.
        return {e.m_nLineHeight, e.m_nCharWidth, e.m_nPageWidth, e.m_nLinesPerPage, e.m_nPageHeight,
                3 * e.m_nCharWidth + widest};
    }
};

// Checks the page by looking for ink in the cells of a grid of lines and columns, not by comparing
// images, so small differences in glyph shapes do not matter.
TEST_F(WaveformPage, HeaderLinesValuesFittedCommentBoxAndFooter)
{
    SetUpBoard(true);
    COrvinPrintEngine engine;
    const QImage page = RenderPage(engine);
    const Layout l = LayoutOf(engine);
    ASSERT_GT(l.lh, 5);
    ASSERT_GT(l.L, 40);
    // The label cell ends at xValue - 2 * cw, which is where the widest label ends. The right half
    // must be blank, which also shows that the long path was fitted into its column.
    for (int k = 1; k <= 11; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_TRUE(HasInk(page, l.cw, k * l.lh, l.xValue - 2 * l.cw, (k + 1) * l.lh)) << "label";
        EXPECT_TRUE(HasInk(page, l.xValue, k * l.lh, l.W / 2, (k + 1) * l.lh)) << "value";
        EXPECT_FALSE(HasInk(page, l.W / 2, k * l.lh, l.W, (k + 1) * l.lh)) << "nothing on the right half";
    }
    // No comment, no box: line 12 is empty, the plot starts on line 13.
    EXPECT_FALSE(HasInk(page, 0, 12 * l.lh + 1, l.W, 13 * l.lh - 1));
    // Footer: the version line, the measurement-system line and the logo in the corner.
    EXPECT_TRUE(HasInk(page, l.cw, (l.L - 2) * l.lh, l.cw + 300, (l.L - 1) * l.lh));
    EXPECT_TRUE(HasInk(page, l.cw, (l.L - 3) * l.lh, l.cw + 300, (l.L - 2) * l.lh));
    // The page height is negative here because y runs downwards below 0 in the page's units. With
    // H = -850 and lh = 15 the top is -(-850 + 45) = 805, and the logo ends at the bottom edge.
    const QRect logo(l.W - 15 * l.lh, -(l.H + 3 * l.lh), 15 * l.lh, 3 * l.lh);
    int logoInk = 0;
    for (int y = logo.top() + 1; y < logo.bottom(); ++y)
        for (int x = logo.left() + 1; x < logo.right(); ++x)
            logoInk += page.pixel(x, y) == qRgb(20, 60, 140) ? 1 : 0;
    // Counting one exact colour tells the logo from text or a frame in the same corner.
    EXPECT_GT(logoInk, 100);
    EXPECT_TRUE(m_prompt.m_messages.empty());

    // With a comment its framed box stands on the right half from line 1 to line 12.
    m_view->m_PrintInfo.Comment = "Batch 12\r\nsecond line";
    // A fresh engine, so nothing carries over from the page without a comment.
    COrvinPrintEngine again;
    const QImage boxed = RenderPage(again);
    const int left = l.W - l.W / 2;
    // Samples the left edge of the frame once per line, starting 2 pixels below the top edge so
    // that the edge itself is not what is hit.
    for (int y = l.lh + 2; y < 12 * l.lh - 2; y += l.lh)
        EXPECT_NE(boxed.pixel(left, y), qRgb(255, 255, 255)) << y;
    EXPECT_NE(boxed.pixel((left + l.W - 2 * l.cw) / 2, l.lh), qRgb(255, 255, 255)) << "top edge";
    EXPECT_TRUE(HasInk(boxed, left + 6, l.lh + 3, l.W - 2 * l.cw - 6, 3 * l.lh));
    EXPECT_FALSE(HasInk(boxed, left + 6, 4 * l.lh, l.W - 2 * l.cw - 6, 12 * l.lh - 3)) << "two lines only";
}

TEST_F(WaveformPage, WithoutACurrentTestDescriptionLayerAndSystemLineStayEmpty)
{
    SetUpBoard(false);
    COrvinPrintEngine engine;
    const QImage page = RenderPage(engine);
    const Layout l = LayoutOf(engine);
    for (int k : {1, 2})
        EXPECT_FALSE(HasInk(page, l.xValue, k * l.lh, l.W / 2, (k + 1) * l.lh)) << k;
    for (int k = 3; k <= 11; ++k)
        EXPECT_TRUE(HasInk(page, l.xValue, k * l.lh, l.W / 2, (k + 1) * l.lh)) << k;
    EXPECT_TRUE(HasInk(page, l.cw, (l.L - 2) * l.lh, l.cw + 300, (l.L - 1) * l.lh));
    EXPECT_FALSE(HasInk(page, l.cw, (l.L - 3) * l.lh, l.cw + 300, (l.L - 2) * l.lh));
}

// Covers three outcomes: a page printed, a printer that fails to start, and no printer at all. The
// print info is filled with leftovers first, to show that a direct print resets them.
TEST_F(WaveformPane, PrintGoesToThePdfFileAndNoPrinterSaysSo)
{
    AddTests(1);
    m_view->OnInitialUpdate();
    m_doc.SelectTest(0);
    m_view->m_PrintInfo.Comment = "from the last dialog";
    m_view->m_PrintInfo.PrintAll = FALSE;
    EXPECT_EQ(m_view->OnFilePrint(), CPrintRoad::resultPrinted);
    EXPECT_TRUE(m_view->m_PrintInfo.Comment.empty()) << "the pane's own print has no comment";
    EXPECT_TRUE(m_view->m_PrintInfo.PrintAll);
    // rfind with position 0 can match at the start alone, so this asks whether the file begins
    // with "%PDF".
    EXPECT_EQ(ReadFile(m_pdf).rfind("%PDF", 0), 0u);
    EXPECT_EQ(PdfPages(m_pdf), 1);
    EXPECT_FALSE(m_printer.IsPortrait());
    EXPECT_TRUE(m_prompt.m_messages.empty());

    // A printer that does not start says so and prints nothing.
    m_printer.SetPdfFile(m_settings.Dir().File("missing/page.pdf"));
    // The target lies in a subdirectory that the test has not created, so the file cannot be
    // opened and the job does not start.
    EXPECT_EQ(m_view->OnFilePrint(), CPrintRoad::resultNotStarted);
    EXPECT_EQ(m_prompt.m_messages, (std::vector<std::string>{"Printer failed to initialize"}));
    m_prompt.m_messages.clear();

    // Gets no PDF file. Each of the two print calls reports this by itself, hence the same message
    // twice.
    CAppPrinter none(false);
    CWaveformView pane(nullptr, Services(&none));
    pane.SetDocument(&m_doc);
    EXPECT_EQ(pane.OnFilePrint(), CPrintRoad::resultNoPrinter);
    EXPECT_EQ(pane.PrintAllTests(), CPrintRoad::resultNoPrinter);
    EXPECT_EQ(m_prompt.m_messages, (std::vector<std::string>(2, "Unable to open default printer !")));
    // The local pane goes away before the document does, so it is detached first, as in the
    // fixture's destructor.
    pane.SetDocument(nullptr);
}

// Printing has to step through the tests to draw them, so both the current test and the selection
// must be back in place afterwards. This is checked with a current test and with none.
TEST_F(WaveformPane, PrintAllPrintsAPagePerTestAndKeepsTheCurrentTest)
{
    AddTests(3);
    m_view->OnInitialUpdate();
    struct Case
    {
        int current; // -1: none
    };
    for (const Case c : {Case{1}, Case{-1}})
    {
        SCOPED_TRACE(c.current);
        if (c.current >= 0)
            m_doc.SelectTest(c.current);
        else
        {
            m_doc.SelectAllTests(FALSE);
            // Set directly on top of clearing the selection, so that the case starts with neither
            // a selected nor a current test.
            m_doc.m_nCurrentTest = -1;
        }
        EXPECT_EQ(m_view->PrintAllTests(), CPrintRoad::resultPrinted);
        // Three again in the second round: each run replaces the file and does not append to it.
        EXPECT_EQ(PdfPages(m_pdf), 3);
        EXPECT_EQ(m_doc.m_nCurrentTest, c.current);
        EXPECT_EQ(m_doc.GetSelectedTestCount(), c.current >= 0 ? 1 : 0);
        // The pane must have been told of the restored selection last; otherwise it would go on
        // showing the test printed last.
        EXPECT_EQ(m_view->m_nLastHint, HintSelection);
        EXPECT_EQ(m_view->GetPlot()->m_bTestShown, c.current >= 0 ? TRUE : FALSE);
    }
    EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(WaveformPane, PreviewShowsThePageAndItsPrintPrintsDirectly)
{
    AddTests(1);
    m_view->OnInitialUpdate();
    m_doc.SelectTest(0);
    // Stays at -1 if the handler does not run or meets another dialog, so the later check for 1
    // covers both.
    int pages = -1;
    m_dialogs.Then(
        [&pages](QDialog& dlg)
        {
            auto* preview = dynamic_cast<CPrintPreviewDlg*>(&dlg);
            if (!preview)
                return false;
            pages = preview->GetPageCount();
            // Triggers the preview's own print button from inside the open dialog; the job then
            // shows as the result of OnFilePrintPreview.
            preview->GetPrintAction()->trigger();
            return false;
        });
    EXPECT_EQ(m_view->OnFilePrintPreview(), CPrintRoad::resultPrinted);
    EXPECT_EQ(m_nPrintPane, 0);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(m_dialogs.m_shown, (std::vector<std::string>{"CPrintPreviewDlg"})) << "no print dialog";
    EXPECT_EQ(PdfPages(m_pdf), 1);
}

} // namespace
