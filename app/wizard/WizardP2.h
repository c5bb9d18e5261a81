#pragma once
// The second page of the set-up wizard: with the probe on the trace, the open circuit at the
// trace's far end gives the test a default region, and the test is measured once. A search
// that finds no open keeps the page open and the test as it was, so the probe can be placed
// again.
#include "app/wizard/WizardPage.h"

class CWizardP2 : public CWizardPage
{
public:
    // The default region spans these fractions of the trace's one-way delay.
    static constexpr double kRegionStart = 0.4;
    static constexpr double kRegionEnd = 0.7;
    static constexpr double kTraceOffset = 250e-12; // round trip from the probe's end to the trace
    static constexpr double kRegionLead = 125e-12;

    CWizardP2(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pCaptionFont, const QFont* pAppFont,
              IPrompt& prompt, QWidget* parent = nullptr);

    // Next: the trace search, the region and the one measurement; false (the page stays)
    // when no open was found.
    bool validatePage() override;
};
