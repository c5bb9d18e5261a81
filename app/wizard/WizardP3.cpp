#include "app/wizard/WizardP3.h"

#include "app/plot/WaveformDisplaySetup.h"
#include "app/plot/WaveformWnd.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

CWizardP3::CWizardP3(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pCaptionFont, const QFont* pAppFont,
                     IPrompt& prompt, QWidget* parent)
    : CWizardPage(pTest, pInstrument, pCaptionFont, pAppFont, prompt, parent)
{
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->addWidget(CaptionLabel(IDS_WZ_MOVE_CURSORS));
}

void CWizardP3::initializePage()
{
    if (m_pPlot == nullptr)
    {
        m_pPlot = new CWaveformWnd(this, kPlotId, m_pAppFont);
        m_pPlot->setMinimumSize(640, 360);
        m_pPlot->SetBadgeVisible(FALSE);
        m_pLayout->insertWidget(0, m_pPlot, 1);
    }
    FillPlot();
}

void CWizardP3::FillPlot()
{
    // The display options of the wizard are fixed: the test's own unit and scale, no offset,
    // Ohms, no component traces, reference, overlays or readout table; vertical cursors only.
    CWaveformDisplaySetup::Choices choices;
    choices.bVCursors = TRUE;
    choices.bHCursors = FALSE;
    choices.bReadout = FALSE;
    choices.bMilliRho = FALSE;
    choices.bDisplayReferences = FALSE;
    choices.bShowDifferential = FALSE;
    const CWaveformDisplaySetup::Station station;
    CWaveformDisplaySetup::Apply(*m_pPlot, m_pTest, nullptr, 0, choices, station, m_Copies);
    m_pPlot->SetCursorValue(m_pTest->m_dTestFrom, CWaveformWnd::kV1);
    m_pPlot->SetCursorValue(m_pTest->m_dTestTo, CWaveformWnd::kV2);
    m_pPlot->update();
}

bool CWizardP3::validatePage()
{
    const double fullScale = m_pPlot != nullptr ? m_pPlot->GetFullScale() : 0.0;
    const double a = m_pPlot != nullptr ? m_pPlot->GetCursorValue(CWaveformWnd::kV1) : m_pTest->m_dTestFrom;
    double b = m_pPlot != nullptr ? m_pPlot->GetCursorValue(CWaveformWnd::kV2) : m_pTest->m_dTestTo;
    if (b == a)
        b = a + fullScale / 1000.0;
    m_pTest->m_dTestFrom = std::min(a, b);
    m_pTest->m_dTestTo = std::max(a, b);
    // The result of the measurement belongs to the region it is shown with.
    m_pTest->Evaluate();
    return true;
}
