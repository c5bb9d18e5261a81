#pragma once
// What the three pages of the set-up wizard share: the new test they fill in, the instrument
// that measures it, the caption and application fonts and the prompt, as the wizard gives
// them; and the instrument steps of two pages: the search for the open circuit behind a
// channel and the release of the relays when a search is over.
#include "foundation/Types.h"
#include "model/CH.h"

#include <QWizardPage>

class CTestSetup;
class CZantUSB;
class IPrompt;
class QFont;
class QLabel;

class CWizardPage : public QWizardPage
{
public:
    // The search starts this far before the channel's cable delay and walks in these steps.
    static constexpr double kSearchLead = 200e-12;
    static constexpr double kSearchStep = 20e-12;

    // Nothing is read or measured before the page is shown; none of the pointers is owned.
    CWizardPage(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pCaptionFont, const QFont* pAppFont,
                IPrompt& prompt, QWidget* parent = nullptr);

    CTestSetup* GetTest() const { return m_pTest; }

protected:
    // A label of the string-table text in the caption font, wrapped to the page's width.
    QLabel* CaptionLabel(UINT nTextId);

    // Selects the lowest channel of mask with its relay and LED and searches its open circuit
    // from the channel's cable delay less kSearchLead to the end of the longest sweep. TRUE
    // with the edge time (seconds) and the delay used; FALSE when no edge was found.
    BOOL SearchOpen(const CCH& mask, double& dEdge, double& dDelay);
    // Every relay off, then the LEDs of mask on: how a search leaves the instrument.
    void ReleaseRelays(const CCH& mask);
    // "oops!" after a search that found no open circuit; the relays are released.
    void ReportNoEdge(const CCH& mask);
    // A time in seconds as a horizontal value of the test (its unit and velocity factor).
    double ToTestUnit(double dSeconds) const;

    CTestSetup* m_pTest;
    CZantUSB* m_pInstrument;
    const QFont* m_pCaptionFont;
    const QFont* m_pAppFont;
    IPrompt& m_prompt;
};
