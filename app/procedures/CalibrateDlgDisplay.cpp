// What the calibration dialog shows: progress, entry and result icons, selector texts, the
// plot's set-up and readouts, nails, relay counts, due date, cable lengths and prompts.
#include "app/procedures/CalibrateDlg.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "app/plot/WaveformWnd.h"
#include "app/procedures/CalReferenceTable.h"
#include "app/images/StatusImageList.h"
#include "foundation/Numbers.h"
#include "foundation/OrvinEngineeringFmt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "instrument/ZantUSB.h"
#include "model/CH.h"
#include "model/Calculations.h"
#include "resources/StringIds.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace
{

// The width a line takes in a list, its tabs at the stops the list draws them at.
int LineWidth(const QString& text, const QFont& font)
{
    // The line is laid out without wrapping because its natural width then includes the tab stops.
    // No line width is set, so the width is read only after endLayout has finished the pending
    // line. It is rounded up so that a fraction of a pixel cannot cut the text.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? static_cast<int>(std::ceil(line.naturalTextWidth())) : 0;
}

// The list never narrower than its longest line (with the item margins, the frame and a
// vertical scroll bar), so no text is cut; it only grows.
void FitWidthToLines(QListWidget& list)
{
    // Starting at 0 means an empty list asks for the margins alone.
    int widest = 0;
    for (int i = 0; i < list.count(); ++i)
        widest = std::max(widest, LineWidth(list.item(i)->text(), list.font()));
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) +
                        2 * list.frameWidth() + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    // The minimum width is raised but never lowered, so refilling the list with shorter lines
    // leaves the layout as it is.
    if (widest + margins > list.minimumWidth())
        list.setMinimumWidth(widest + margins);
}

// Signed deviation in percent of the nominal: a mean of 51.5 against 50 gives 3.0, and 48.5 gives
// -3.0. The nominal must not be zero, since it is the divisor.
double Deviation(double mean, double nominal)
{
    return (mean - nominal) / nominal * 100.0;
}

// The time of the last cable learn; empty when the instrument holds none.
std::string LearnTimeText(CZantUSB::Time t)
{
    // Zero stands for no learn, so it must not reach the formatting, which would turn it into a
    // date in 1970 or thereabouts.
    if (t == 0)
        return std::string();
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (localtime_r(&tt, &tm) == nullptr)
        return std::string();
    // The classic locale keeps the date text independent of the global locale the program runs
    // under.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&tm, LoadStr(IDS_CAL_LEARN_TIME_FMT).c_str());
    return out.str();
}
} // namespace

// The states cannot serve as picture indexes directly: entryFailed is 3 but its picture is 2. A
// state that is neither done nor failed falls back to picture 0.
QIcon CCalibrateDlg::EntryIcon(int state) const
{
    // Done: the tick; failed: the cross; not done: the empty picture.
    return m_pImages->GetIcon(state == entryDone ? 1 : state == entryFailed ? 2 : 0);
}

// Once there is a result, any status other than StatusPass gets the cross, so StatusUntested with
// a result shows as failed, not as empty.
QIcon CCalibrateDlg::StatusIcon(bool bHasResult, int status) const
{
    if (!bHasResult)
        return m_pImages->GetIcon(0);
    return m_pImages->GetIcon(status == StatusPass ? 1 : 2);
}

// A percentage above 100 is the request to hide the bar and its text: 100 still shows a full bar,
// 101 removes both.
void CCalibrateDlg::ShowProgress(int percent)
{
    const bool bShow = percent <= 100;
    m_pProgress->setVisible(bShow);
    m_pProgressText->setVisible(bShow);
    if (!bShow)
        return;
    m_pProgress->setValue(std::max(0, percent));
    m_pProgressText->setText(ToQt(zant::Format(LoadStr(IDS_CAL_PROGRESS).c_str(), percent)));
}

void CCalibrateDlg::ShowEntryStates()
{
    // The index k ties the icon to the state, so both arrays must keep the order Ch1 to Ch4,
    // Com12, Com34. The property holds the state number, which the pixmap alone does not reveal.
    for (int k = 0; k < 6; ++k)
    {
        m_pEntryIcons[k]->setPixmap(EntryIcon(m_nEntryState[k]).pixmap(CStatusImageList::kSize));
        m_pEntryIcons[k]->setProperty("state", m_nEntryState[k]);
    }
}

// Puts the selectors back to their plain names and empty icons for the chosen pair. The tests keep
// their results, so a later ShowResults brings them back.
void CCalibrateDlg::SelectChannelPair(BOOL bPair12)
{
    m_pSelA->setText(ToQt(LoadStr(bPair12 ? IDS_CAL_CH1 : IDS_CAL_CH3)));
    // The labels take the plain channel name here. ShowResults later rewrites only the radio
    // buttons, so the labels stay free of measured values.
    m_pLabelA->setText(m_pSelA->text());
    m_pSelB->setText(ToQt(LoadStr(bPair12 ? IDS_CAL_CH2 : IDS_CAL_CH4)));
    m_pLabelB->setText(m_pSelB->text());
    m_pSelPair->setText(ToQt(LoadStr(bPair12 ? IDS_CAL_COM12 : IDS_CAL_COM34)));
    for (QLabel* icon : {m_pIconA, m_pIconB, m_pIconPair})
    {
        icon->setPixmap(m_pImages->GetImage(0));
        icon->setProperty("image", 0);
    }
}

void CCalibrateDlg::ShowResults()
{
    // The chosen pair decides only the plain names below; the number beside a result comes from
    // the channels of its own test.
    const bool b12 = Pair12();
    struct SSelector
    {
        CTestSetup* pTest;
        QRadioButton* pRadio;
        QLabel* pIcon;
        UINT nFormat;
        int nNumber12; // the number in the text on pair Ch1/Ch2 and on pair Ch3/Ch4
        int nNumber34;
        UINT nPlain;
    };
    const SSelector selectors[3] = {
        {&m_testA, m_pSelA, m_pIconA, IDS_CAL_SELECTOR_CH, 1, 3, b12 ? IDS_CAL_CH1 : IDS_CAL_CH3},
        {&m_testB, m_pSelB, m_pIconB, IDS_CAL_SELECTOR_CH, 2, 4, b12 ? IDS_CAL_CH2 : IDS_CAL_CH4},
        {&m_testPair, m_pSelPair, m_pIconPair, IDS_CAL_SELECTOR_COM, 12, 34, b12 ? IDS_CAL_COM12 : IDS_CAL_COM34}};
    for (const SSelector& s : selectors)
    {
        const CTestResult& r = s.pTest->m_Result;
        const bool bHas = r.m_bHasResult != FALSE;
        // A result is named by the channels it was measured on: after the last row of a pair
        // the selectors already stand for the other pair, but still show that row's results.
        const bool bMeasured12 = (s.pTest->m_nChannelSetup & 3) != 0;
        // The channel setup has one bit per channel, so 3 covers Ch1 and Ch2. A pair test with
        // mask 12 gives 12 & 3 = 0 and takes the number 34, while mask 3 takes 12.
        if (bHas)
            s.pRadio->setText(ToQt(zant::Format(LoadStr(s.nFormat).c_str(), bMeasured12 ? s.nNumber12 : s.nNumber34,
                                                r.m_dMean, LoadStr(IDS_OHMS).c_str(),
                                                Deviation(r.m_dMean, s.pTest->m_dNominalZ))));
        else
            s.pRadio->setText(ToQt(LoadStr(s.nPlain)));
        s.pIcon->setPixmap(StatusIcon(bHas, r.m_nStatus).pixmap(CStatusImageList::kSize));
        s.pIcon->setProperty("image", !bHas ? 0 : r.m_nStatus == StatusPass ? 1 : 2);
    }
    // The text stays empty unless all three tests have a result and the pair test is not itself
    // differential, for the value is derived from the two single means and the pair mean.
    std::string diff;
    if (m_testA.m_Result.m_bHasResult && m_testB.m_Result.m_bHasResult && m_testPair.m_Result.m_bHasResult &&
        m_testPair.m_nTestType != TypeDifferential)
    {
        double zd = 0.0;
        if (CCalculations::DiffImpedance(zd, m_testA.m_Result.m_dMean, m_testB.m_Result.m_dMean,
                                         m_testPair.m_Result.m_dMean))
        {
            // The differential nominal is the sum of the two single nominals: with 50 and 50, a
            // result of 98 is shown as a deviation of -2 percent.
            const double r = m_testA.m_dNominalZ + m_testB.m_dNominalZ;
            diff = zant::Format(LoadStr(IDS_CAL_DIFF_FIELD).c_str(), zd, LoadStr(IDS_OHMS).c_str(), Deviation(zd, r));
        }
    }
    // Set in every case, so an earlier differential value disappears when it can no longer be
    // derived.
    m_pDifferential->setText(ToQt(diff));
}

// Returns the member itself, not a copy. Test A is also the answer when no selector is checked, so
// a caller to whom that matters has to test for it first.
CTestSetup& CCalibrateDlg::TestOfSelector()
{
    if (m_pSelB->isChecked())
        return m_testB;
    if (m_pSelPair->isChecked())
        return m_testPair;
    return m_testA;
}

void CCalibrateDlg::ShowSelectedWaveform()
{
    // With no selector checked the plot keeps its content; without this test TestOfSelector would
    // put channel A there.
    if (m_pSelA->isChecked() || m_pSelB->isChecked() || m_pSelPair->isChecked())
        ShowTestInPlot(TestOfSelector());
}

void CCalibrateDlg::ShowTestInPlot(CTestSetup& test)
{
    m_PlotView = BuildPlotView(test, TRUE);
    ShowPlotView(m_PlotView, test);
}

void CCalibrateDlg::SetupPlotForTest(CTestSetup& test)
{
    // Without traces the view carries axes, labels and limit values only, which prepares the plot
    // before there is anything measured to draw.
    m_PlotView = BuildPlotView(test, FALSE);
    ShowPlotView(m_PlotView, test);
}

void CCalibrateDlg::CreatePlot()
{
    // ShowPlotView calls this each time, so every call after the first must return here or a
    // second plot would be made.
    if (m_pPlot != nullptr)
        return;
    // The plot is handed a pointer to this font, hence a member and not a local variable.
    m_fontPlot = font();
    m_pPlot = new CWaveformWnd(this, 126, &m_fontPlot);
    m_pPlot->SetDrawFrame(TRUE);
    m_pPlot->setMinimumSize(m_pPlotPlace->minimumSize());
    // The plot takes the placeholder's place in the layout; the placeholder stays, hidden.
    if (layout() != nullptr)
        delete layout()->replaceWidget(m_pPlotPlace, m_pPlot);
    // The delete above frees only the layout item that replaceWidget hands over to its caller; the
    // placeholder widget itself still exists and would remain visible without this.
    m_pPlotPlace->hide();
    m_pPlot->show();
    m_pPlot->ShowCursors(TRUE, FALSE);
    m_pPlot->SetTestShown(TRUE);
    // With no stored setting the default of 0 leaves the graticule hidden.
    m_pPlot->SetGraticuleVisible(CAppSettings::GetDWORD("GraticuleState", 0) != 0 ? TRUE : FALSE);
}

void CCalibrateDlg::ShowPlotView(const SPlotView& view, const CTestSetup& test)
{
    CreatePlot();
    CWaveformWnd& plot = *m_pPlot;
    const QString ps = ToQt(LoadStr(IDS_PS_141));
    const QString format = QStringLiteral("%2.0f");

    // Labels and readouts are added one at a time further down, so the old ones must go first or
    // they would pile up. Limit style, result status and traces are reset too, so a view without
    // traces shows nothing of the test before it.
    plot.ClearLabels();
    plot.ClearReadouts();
    plot.SetResultStatus(StatusUntested);
    plot.SetLimitStyle(-1);
    plot.GetTrace(plotMain).m_bValid = FALSE;
    plot.GetTrace(plotReference).m_bValid = FALSE;
    plot.SetReadoutVisible(TRUE);

    plot.SetVerticalAxis(view.dBottom, view.dTop, view.nLabelMin, view.nLabelMax, ToQt(LoadStr(IDS_OHMS)));
    for (const std::string& label : view.verticalLabels)
        plot.AddVerticalLabel(ToQt(label));
    plot.SetLimitValues(view.dUpperLimit, view.dLowerLimit, view.bIntermediate, view.dUpperIntermediate,
                        view.dLowerIntermediate);

    plot.SetHorizontalAxis(view.dFullScalePs, ps, format);
    for (const std::string& label : view.horizontalLabels)
        plot.AddHorizontalLabel(ToQt(label));
    plot.SetTestRegion(view.dTestFrom, view.dTestTo);
    plot.SetTimeScale(view.dCursorFullScalePs, ps, format, FALSE);

    if (view.bTraces)
    {
        // Replaces the neutral values set at the top; the assigned waveforms take the place of the
        // traces just marked invalid.
        plot.SetLimitStyle(view.nLimitStyle);
        plot.GetTrace(plotMain) = test.m_wfMeasured;
        plot.GetTrace(plotReference) = test.m_wfReference;
        plot.SetResultStatus(view.nResultStatus);
        for (const SReadout& r : view.readouts)
            plot.AddReadout(ToQt(r.strLabel), ToQt(r.strText), plot.GetStatusColour(r.nStatus));
    }
    // The cursor labels read the traces just given.
    plot.UpdateCursorTexts(CWaveformWnd::kSelectAll);
    // repaint draws before it returns, so a result is visible even if the caller goes on working
    // without returning to the event loop. update only queues the drawing.
    if (view.bTraces)
        plot.repaint();
    else
        plot.update();
}

void CCalibrateDlg::SetupVerticalAxis(const CTestSetup& test, SPlotView& view)
{
    const double d = CTestSetup::GetVerticalScaleOhmsPerDiv(test.m_nVerticalScale);
    view.dOhmsPerDiv = d;
    // Places the nominal four divisions above the bottom, in the middle of eight: 50 ohms at 10
    // per division gives 10 to 90. A bottom below zero is moved to 0, so a nominal of 30 gives 0
    // to 80 and is no longer centred.
    int bottom = zant::TruncToInt(test.m_dNominalZ - 4.0 * d);
    if (bottom <= 0)
        bottom = 0;
    // The top is counted from the final bottom, not from the nominal, so the span stays eight
    // divisions after the bottom was moved to 0.
    view.dBottom = bottom;
    view.dTop = bottom + 8.0 * d;
    view.dUpperLimit = test.GetUpperLimit();
    view.dLowerLimit = test.GetLowerLimit();
    view.bIntermediate = test.m_bIntermediateToleranceActive;
    if (view.bIntermediate)
    {
        view.dUpperIntermediate = test.GetUpperIntermediateLimit();
        view.dLowerIntermediate = test.GetLowerIntermediateLimit();
    }
    // Eight labels stand at the bottom of each division, and the unit follows as the ninth entry.
    // Empty strings hold the places of values out of range: from 360 at 10 per division, 400 is
    // still written and 410, 420 and 430 are blank.
    view.verticalLabels.clear();
    for (int k = 0; k < 8; ++k)
    {
        // Labels beyond the plot's label range stay empty.
        const double value = bottom + k * d;
        view.verticalLabels.push_back(value > view.nLabelMax || value < view.nLabelMin
                                          ? std::string()
                                          : zant::Format("%i", zant::TruncToInt(value)));
    }
    view.verticalLabels.push_back(LoadStr(IDS_OHMS));
}

CCalibrateDlg::SPlotView CCalibrateDlg::BuildPlotView(const CTestSetup& test, BOOL bTraces)
{
    SPlotView view;
    SetupVerticalAxis(test, view);
    const double fs = test.GetFullScale(5);
    view.dFullScalePs = fs;
    // The horizontal labels start at the probe length, converted to picoseconds, and step by a
    // tenth of the full scale: a probe of 200 and a full scale of 1000 give 200, 300 and so on up
    // to 1100.
    const double probe = CTestSetup::ConvertHorizontal(test.m_dProbeLength, test.m_nHorizontalUnits, 5, test.m_dVP);
    for (int k = 0; k < 10; ++k)
        view.horizontalLabels.push_back(zant::Format("%2.0f", probe + k * fs / 10.0));
    view.horizontalLabels.push_back(LoadStr(IDS_PS_141));
    // These two stay in the test's own unit, unlike the picosecond fields around them.
    view.dTestFrom = test.m_dTestFrom;
    view.dTestTo = test.m_dTestTo;
    view.dCursorFullScalePs =
        CTestSetup::ConvertHorizontal(test.GetFullScale(test.m_nHorizontalUnits), test.m_nHorizontalUnits, 5,
                                      test.m_dVP);
    // Without traces the view keeps its defaults: no limit style, an untested status and no
    // readouts.
    view.bTraces = bTraces;
    if (bTraces)
    {
        view.nLimitStyle = test.m_nTestMethod == MethodAbsolute ? 1 : test.m_nTestMethod == MethodEnvelope ? 2 : 0;
        view.nResultStatus = test.m_Result.m_nStatus;
        view.readouts = FillReadouts(test);
    }
    return view;
}

std::vector<CCalibrateDlg::SReadout> CCalibrateDlg::FillReadouts(const CTestSetup& test)
{
    const CTestResult& r = test.m_Result;
    // 1000 is tested before the 400 limit because it exceeds that limit too and would otherwise be
    // reported as an open circuit.
    auto value = [](double v)
    {
        if (v == 1000.0)
            return LoadStr(IDS_UNKNOWN_VALUE);
        if (v > 400.0)
            return LoadStr(IDS_CAL_OPEN_CIRCUIT);
        return zant::Format(LoadStr(IDS_CAL_READOUT_VALUE).c_str(), v);
    };
    std::string avg;
    if (r.m_dMean == 1000.0)
        avg = LoadStr(IDS_UNKNOWN_VALUE);
    else if (r.m_dMean > 400.0)
        avg = LoadStr(IDS_CAL_OPEN_CIRCUIT);
    else
    {
        // The sign goes in as text and the deviation as a magnitude: 48.5 against 50 yields "-"
        // and 3.0. An exact match counts as plus.
        const double dev = Deviation(r.m_dMean, test.m_dNominalZ);
        avg = zant::Format(LoadStr(IDS_CAL_READOUT_AVG).c_str(), r.m_dMean, dev >= 0.0 ? "+" : "-", std::fabs(dev));
    }
    std::string sd = r.m_dStdDev > 400.0 ? LoadStr(IDS_CAL_OPEN_CIRCUIT)
                                         : zant::Format(LoadStr(IDS_CAL_READOUT_VALUE).c_str(), r.m_dStdDev);
    return {{LoadStr(IDS_CAL_AVG), avg, r.m_nMeanStatus},
            {LoadStr(IDS_CAL_SD), sd, r.m_nStdDevStatus},
            {LoadStr(IDS_CAL_MAX), value(r.m_dMax), r.m_nMaxStatus},
            {LoadStr(IDS_CAL_MIN), value(r.m_dMin), r.m_nMinStatus}};
}

void CCalibrateDlg::ShowNailList(int mask)
{
    m_pNailList->clear();
    CCalPt* pt = m_pInstrument->FindCalPt(CCH(mask));
    QStringList lines;
    lines << ToQt(zant::Format(LoadStr(IDS_CAL_NAIL_HEAD).c_str(), pt->m_CH.GetName().c_str(), pt->GetNailCount(),
                               m_pInstrument->GetCalRelaySerial()));
    lines << ToQt(m_pInstrument->GetDeferredCalStartText());
    for (const CCalNail& n : pt->m_Nails)
        lines << ToQt(zant::Format(LoadStr(IDS_CAL_NAIL_LINE).c_str(), n.dZ, n.dVsrc, n.dVDUT));
    m_pNailList->addItems(lines);
    // Comes after the lines are added, since the width is measured from the items in the list.
    FitWidthToLines(*m_pNailList);
}

void CCalibrateDlg::ShowRelayCounts()
{
    // The shift makes the channel mask: rows 0 to 3 become 1, 2, 4 and 8.
    for (int i = 0; i < 4; ++i)
        m_pRelayCounts[i]->setText(ToQt(m_pInstrument->GetRelayCountText(CCH(1 << i))));
    m_pRelaySerial->setText(ToQt(m_pInstrument->GetRelaySerialText()));
}

void CCalibrateDlg::ShowCalDue()
{
    m_pCalDue->setText(ToQt(zant::Format(LoadStr(IDS_CAL_DUE).c_str(), m_pInstrument->GetDeferredCalDueText().c_str())));
}

void CCalibrateDlg::ShowCableLengths(QListWidget& list)
{
    list.clear();
    // Starts at 0, so if the call leaves it untouched the time text is empty. That line is added
    // even then, which keeps the channels at rows 1 to 4.
    CZantUSB::Time t = 0;
    m_pInstrument->GetCableCalTime(t);
    list.addItem(ToQt(LearnTimeText(t)));
    for (int i = 0; i < 4; ++i)
    {
        const CCH ch(1 << i);
        list.addItem(ToQt(zant::Format(LoadStr(IDS_CAL_EOC_LINE).c_str(), ch.GetName().c_str(),
                                       COrvinEngineeringFmt(m_pInstrument->GetChannelDelay(ch), "%1.3e").Format().c_str())));
    }
}

void CCalibrateDlg::ShowPromptLines()
{
    // Channel A of the dialog is connector 1 or 3 and channel B is 2 or 4, depending on the pair;
    // each prompt names the exact value that belongs there.
    const bool b12 = Pair12();
    SetStatusLines({zant::Format(LoadStr(IDS_CAL_ATTACH).c_str(), m_dExactA, b12 ? 1 : 3),
                    zant::Format(LoadStr(IDS_CAL_ATTACH).c_str(), m_dExactB, b12 ? 2 : 4), std::string(),
                    LoadStr(IDS_CAL_PRESS_BUTTON)});
}

void CCalibrateDlg::SetStatusLines(const std::vector<std::string>& lines)
{
    // Replaces the whole list, whereas AddStatusLine appends to what is there.
    m_pStatusList->clear();
    QStringList items;
    for (const std::string& l : lines)
        items << ToQt(l);
    m_pStatusList->addItems(items);
}

void CCalibrateDlg::AddStatusLine(const std::string& line)
{
    m_pStatusList->addItem(ToQt(line));
}

std::vector<std::string> CCalibrateDlg::GetStatusLines() const
{
    // Read back from the list itself, so lines appended later are included.
    std::vector<std::string> lines;
    for (int i = 0; i < m_pStatusList->count(); ++i)
        lines.push_back(FromQt(m_pStatusList->item(i)->text()));
    return lines;
}

void CCalibrateDlg::ShowHFValues()
{
    const bool bHF = m_pInstrument->HasHFPrecompensation() != FALSE;
    m_pHFGroup->setVisible(bHF);
    // Without precompensation the group is hidden and its fields are left alone.
    if (!bHF)
        return;
    // The edit field shows the time multiplied by 1e12, so 2.5e-11 appears as 25; a value taken
    // from the field must be scaled back. The gain is shown unscaled.
    m_editHFTime->SetValue(m_pInstrument->GetHFPrecompTime() * 1e12);
    m_editHFGain->SetValue(m_pInstrument->GetHFPrecompGain());
}
