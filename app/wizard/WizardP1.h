#pragma once
// The first page of the set-up wizard: test type, channel, nominal impedance and description
// of the new test, and its probe length from the open circuit at the probe tip held in air.
// Next stores them in the test; a search that finds no open keeps the page open and the test
// as it was.
#include "app/wizard/WizardPage.h"

class CDoubleEdit;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CWizardP1 : public CWizardPage
{
public:
    // The round trip behind the cable's end from which a probe's length is counted.
    static constexpr double kProbeOffset = 250e-12;

    CWizardP1(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pCaptionFont, const QFont* pAppFont,
              IPrompt& prompt, QWidget* parent = nullptr);

    // The page's first showing puts the test's values into the controls; later showings keep
    // what the operator left there.
    void initializePage() override;
    // Next: the probe-tip search; false (the page stays) when no open was found.
    bool validatePage() override;

    // The channel list for the checked type; the first entry selected.
    void FillChannelList();
    // The checked type (TypeSingleEnded without a checked radio).
    int GetCheckedType() const;
    // The test's channel mask of a list index for a type.
    static int ChannelMaskOf(int nType, int nIndex);

    QRadioButton* m_pType[3] = {}; // single ended, differential, groundless differential
    QComboBox* m_pChannels = nullptr;
    QLineEdit* m_pDescription = nullptr;
    CDoubleEdit* m_pImpedance = nullptr;

private:
    bool m_bInitialised = false;
};
