#pragma once
// The third page of the set-up wizard: the measured trace of the new test on a plot with its
// two vertical cursors at the default region; Finish makes the span between the cursors the
// test's region.
#include "app/wizard/WizardPage.h"
#include "model/Waveform.h"

#include <vector>

class CWaveformWnd;
class QVBoxLayout;

class CWizardP3 : public CWizardPage
{
public:
    static constexpr int kPlotId = 132;

    CWizardP3(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pCaptionFont, const QFont* pAppFont,
              IPrompt& prompt, QWidget* parent = nullptr);

    // Makes the plot on the first showing; every showing fills it from the test afresh.
    void initializePage() override;
    // Finish: the region from the cursors, in ascending order and never empty; the measured
    // trace is evaluated again over it.
    bool validatePage() override;

    // The plot (null until the page was first shown).
    CWaveformWnd* GetPlot() const { return m_pPlot; }

private:
    void FillPlot();

    QVBoxLayout* m_pLayout = nullptr;
    CWaveformWnd* m_pPlot = nullptr;
    std::vector<CWaveform> m_Copies; // the converted traces the plot is given
};
