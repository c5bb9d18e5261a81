/*
 * Builds the three setup pages around one shared test and instrument, and runs them as a modal
 * dialog. Run is the usual entry: it refuses to start unless the instrument answers, and the pages
 * work directly on the caller's test.
 */
#include "app/wizard/SetupWizard.h"

#include "app/ModalRunner.h"
#include "app/QtText.h"
#include "app/wizard/WizardP1.h"
#include "app/wizard/WizardP2.h"
#include "app/wizard/WizardP3.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/SystemDisplayScaling.h"
#include "instrument/ZantUSB.h"
#include "resources/StringIds.h"

CSetupWizard::CSetupWizard(CTestSetup* pTest, CZantUSB* pInstrument, const QFont* pAppFont, IPrompt& prompt,
                           QWidget* parent)
    : QWizard(parent)
{
    // The caption font is finished before the pages are made, because each page receives its
    // address.
    m_fontCaption = pAppFont != nullptr ? *pAppFont : font();
    m_fontCaption.setPixelSize(CSystemDisplayScaling::PointsToPixels(kCaptionPoints, nullptr));
    m_fontCaption.setWeight(static_cast<QFont::Weight>(kCaptionWeight));

    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setWindowTitle(ToQt(LoadStr(IDS_SETUP_WIZARD_TITLE)));
    m_pPage1 = new CWizardP1(pTest, pInstrument, &m_fontCaption, pAppFont, prompt, this);
    m_pPage2 = new CWizardP2(pTest, pInstrument, &m_fontCaption, pAppFont, prompt, this);
    m_pPage3 = new CWizardP3(pTest, pInstrument, &m_fontCaption, pAppFont, prompt, this);
    // The wizard walks its pages in the order they are added here.
    addPage(m_pPage1);
    addPage(m_pPage2);
    addPage(m_pPage3);
}

CSetupWizard::~CSetupWizard() = default;

BOOL CSetupWizard::Run(CTestSetup& test, CZantUSB* pInstrument, const QFont* pAppFont, IPrompt& prompt, QWidget* parent)
{
    // The null test comes first, so IsAlive is called only on an existing instrument.
    if (pInstrument == nullptr || !pInstrument->IsAlive(FALSE))
    {
        prompt.MessageBox(LoadStr(IDS_UNABLE_TO_START_THE), std::string(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CSetupWizard wizard(&test, pInstrument, pAppFont, prompt, parent);
    wizard.restart(); // the first page is set up before the wizard shows, so a runner finds it ready
    // Anything but Finish gives FALSE, and nothing here undoes changes already made to the test.
    return CModalRunner::Run(wizard) == QDialog::Accepted ? TRUE : FALSE;
}
