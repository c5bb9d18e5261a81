#pragma once
// The three-page wizard that sets up one new test with the instrument's help: the probe
// length from the open at the probe tip, a default region from the open at the trace's end
// with one measurement, and the region set with the plot's cursors. Cancel on any page
// leaves the test for the caller to remove; Finish keeps it.
#include "foundation/Types.h"

#include <QFont>
#include <QWizard>

class CTestSetup;
class CWizardP1;
class CWizardP2;
class CWizardP3;
class CZantUSB;
class IPrompt;

class CSetupWizard : public QWizard
{
    Q_OBJECT
public:
    // The caption font: the application font at this size and weight.
    static constexpr double kCaptionPoints = 25.0;
    static constexpr int kCaptionWeight = 700;

    // pAppFont: the application's normal font (null: the widget's font); nothing is owned.
    CSetupWizard(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pAppFont, IPrompt& prompt,
                 QWidget* parent = nullptr);
    ~CSetupWizard() override;

    // Runs the wizard on test (through CModalRunner): TRUE on Finish. Without an instrument
    // that answers it tells so (the connection warning) and returns FALSE at once.
    static BOOL Run(CTestSetup& test, CZantUSB* pInstrument, const QFont* pAppFont, IPrompt& prompt, QWidget* parent);

    CWizardP1* GetPage1() const { return m_pPage1; }
    CWizardP2* GetPage2() const { return m_pPage2; }
    CWizardP3* GetPage3() const { return m_pPage3; }
    const QFont& GetCaptionFont() const { return m_fontCaption; }

private:
    QFont m_fontCaption;
    CWizardP1* m_pPage1 = nullptr;
    CWizardP2* m_pPage2 = nullptr;
    CWizardP3* m_pPage3 = nullptr;
};
