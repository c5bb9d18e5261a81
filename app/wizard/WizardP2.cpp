/*
 * Next searches the open circuit on the channels the first page stored, derives the region from it
 * and then measures, since MeasureTest is given the test with its new region. A failed measurement
 * is reported but does not hold the page.
 */
#include "app/wizard/WizardP2.h"

#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"
#include "model/TestSetup.h"
#include "model/Waveform.h"
#include "resources/StringIds.h"

#include <QLabel>
#include <QVBoxLayout>

CWizardP2::CWizardP2(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pCaptionFont, const QFont* pAppFont,
                     IPrompt& prompt, QWidget* parent)
    : CWizardPage(pTest, pInstrument, pCaptionFont, pAppFont, prompt, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CaptionLabel(IDS_WZ_LOCATE_TRACE_OPEN));
    layout->addSpacing(12);
    layout->addWidget(CaptionLabel(IDS_WZ_PROBE_TRACE));
    layout->addStretch(1);
}

bool CWizardP2::validatePage()
{
    const CCH mask(m_pTest->m_nChannelSetup);
    double edge = 0.0;
    double delay = 0.0;
    if (!SearchOpen(mask, edge, delay))
    {
        ReportNoEdge(mask);
        return false;
    }

    // Round trip of the trace behind the probe.
    const double trace = edge - delay - kTraceOffset;
    // The factor 0.5 makes one way of the round trip: a trace of 2 ns gives 0.525 ns here and
    // 0.825 ns for the end, before conversion.
    m_pTest->m_dTestFrom = ToTestUnit(trace * kRegionStart * 0.5 + kRegionLead);
    m_pTest->m_dTestTo = ToTestUnit(trace * kRegionEnd * 0.5 + kRegionLead);

    CWaveform wf;
    // The pointer needs no check here: SearchOpen fails without an instrument.
    if (!m_pInstrument->MeasureTest(*m_pTest, wf))
        m_prompt.MessageBox(LoadStr(IDS_FAILED_TO_EXECUTE_TEST), std::string(), MB_OK);
    else if (wf.m_bValid)
        m_pTest->SetMeasuredWaveform(wf);
    m_pInstrument->SetChannels(CCH(), TRUE, FALSE);
    return true;
}
