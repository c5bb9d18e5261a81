/*
 * Gives the wizard's pages their captions, the search for an open circuit, the release of the
 * relays and the conversion from seconds to the test's unit. After a successful SearchOpen the
 * channel is still selected, so the page has to switch it off itself; after a failed one
 * ReportNoEdge does that.
 */
#include "app/wizard/WizardPage.h"

#include "app/QtText.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"
#include "model/HDU.h"
#include "model/TDRCalculations.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <QLabel>

CWizardPage::CWizardPage(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pCaptionFont, const QFont* pAppFont,
                         IPrompt& prompt, QWidget* parent)
    : QWizardPage(parent), m_pTest(pTest), m_pInstrument(pInstrument), m_pCaptionFont(pCaptionFont),
      m_pAppFont(pAppFont), m_prompt(prompt)
{
    if (m_pAppFont != nullptr)
        setFont(*m_pAppFont);
}

QLabel* CWizardPage::CaptionLabel(UINT nTextId)
{
    auto* label = new QLabel(ToQt(LoadStr(nTextId)), this);
    if (m_pCaptionFont != nullptr)
        label->setFont(*m_pCaptionFont);
    label->setWordWrap(true);
    return label;
}

BOOL CWizardPage::SearchOpen(const CCH& mask, double& dEdge, double& dDelay)
{
    dEdge = 0.0;
    dDelay = 0.0;
    if (m_pInstrument == nullptr)
        return FALSE;
    // One channel stands for a pair: mask 12 is searched on channel 3 alone.
    const CCH first = mask.GetFirst();
    m_pInstrument->SetChannels(first, TRUE, TRUE);
    dDelay = m_pInstrument->GetChannelDelay(first);
    const CZantHardwareStatus* status = m_pInstrument->GetHardwareStatus(FALSE);
    const double sweepEnd = status != nullptr ? status->GetSweepEnd() : 0.0;
    // The conditional covers the whole && expression, so an edge at 0 or before counts as not
    // found even if SearchEdge succeeded.
    return m_pInstrument->SearchEdge(dDelay - kSearchLead, sweepEnd, kSearchStep, &dEdge) && dEdge > 0.0 ? TRUE : FALSE;
}

void CWizardPage::ReleaseRelays(const CCH& mask)
{
    if (m_pInstrument == nullptr)
        return;
    m_pInstrument->SetChannels(CCH(), TRUE, FALSE);
    m_pInstrument->SetChannels(mask, FALSE, TRUE);
}

void CWizardPage::ReportNoEdge(const CCH& mask)
{
    // The relays go off before the message, not after the operator has answered it.
    ReleaseRelays(mask);
    m_prompt.MessageBox(LoadStr(IDS_WZ_OOPS), std::string(), MB_OK);
}

double CWizardPage::ToTestUnit(double dSeconds) const
{
    CTDRCalculations calc;
    calc.m_dVp = m_pTest->m_dVP;
    return calc.ConvertUnits(dSeconds, CHDU(CHDU::seconds), m_pTest->GetHDU());
}
