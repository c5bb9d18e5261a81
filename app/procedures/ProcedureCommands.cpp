/*
 * Starts the instrument procedures from the main window's commands. Each command checks what it
 * needs, such as the access level, a Yes or a connected instrument, and gives up before changing
 * the document when that is missing. Calibration and cable learning work on the instrument through
 * their dialogs, while the other two can add tests to the document and then refresh its views and
 * mark it modified. The class holds no state: instrument, document and callbacks come in with each
 * call.
 */
#include "app/procedures/ProcedureCommands.h"

#include "app/AccessLevel.h"
#include "app/AppSettings.h"
#include "app/document/Zant32Doc.h"
#include "app/procedures/CalibrateDlg.h"
#include "app/procedures/LearnCableLengthDlg.h"
#include "app/procedures/ProbeVerifyDlg.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"
#include "model/CH.h"
#include "resources/StringIds.h"

namespace
{
constexpr int kHintTestListChanged = 4;

// Installs a prompt for its life and puts the previous one back.
class CPromptScope
{
public:
    // Without a prompt the scope is inactive and leaves the installed one in place.
    explicit CPromptScope(IPrompt* pPrompt) : m_pPrevious(&CPrompt::Get()), m_bActive(pPrompt != nullptr)
    {
        if (m_bActive)
            CPrompt::Install(pPrompt);
    }
    ~CPromptScope()
    {
        if (m_bActive)
            CPrompt::Install(m_pPrevious);
    }
    // A copy would put the previous prompt back a second time, possibly too early.
    CPromptScope(const CPromptScope&) = delete;
    CPromptScope& operator=(const CPromptScope&) = delete;

private:
    IPrompt* m_pPrevious;
    bool m_bActive;
};
} // namespace

BOOL CProcedureCommands::Calibrate(CZantUSB* pInstrument, const AccessCheck& checkAccess,
                                   const CStatusImageList* pImages, QWidget* pParent,
                                   const std::function<void()>& afterClose)
{
    if (!checkAccess(AccessAdministrator))
        return FALSE;
    if (pInstrument == nullptr || !pInstrument->EnsureConnected(TRUE))
    {
        CPrompt::Message(LoadStr(IDS_CAL_NOT_AVAILABLE));
        return FALSE;
    }
    {
        // Closing writes the exact values and reloads the stored calibration.
        CCalibrateDlg dlg(pInstrument, pImages, pParent);
        dlg.DoModal();
        // Called with the dialog closed but not yet destroyed.
        if (afterClose)
            afterClose();
    }
    return TRUE;
}

void CProcedureCommands::LearnCableLength(CZantUSB* pInstrument, QWidget* pParent)
{
    if (pInstrument == nullptr)
        return;
    CLearnCableLengthDlg dlg(pInstrument, pParent);
    dlg.DoModal();
}

// The access check comes first and the question second, so the instrument is not contacted unless
// the user agreed.
BOOL CProcedureCommands::RelayAndCableTest(CZantUSB* pInstrument, const AccessCheck& checkAccess, CZant32Doc& doc)
{
    if (!checkAccess(AccessAdministrator))
        return FALSE;
    if (CPrompt::Message(LoadStr(IDS_CAL_RELAY_CABLE_QUESTION), MB_YESNO) != IDYES)
        return FALSE;
    if (pInstrument == nullptr || !pInstrument->EnsureConnected(FALSE))
    {
        CPrompt::Message(LoadStr(IDS_CAL_ZANT_NOT_CONNECTED));
        return FALSE;
    }
    const BOOL bInHouse = CAppSettings::GetDWORD("OrvinInHouseCalEnabled", 0) != 0;
    CTestSetup base(FALSE);
    base.m_nHorizontalUnits = 4; // ns
    base.m_dTestFrom = 0.25;
    base.m_dTestTo = 11.0;
    base.m_dTolMinus = base.m_dTolPlus = bInHouse ? 3.0 : 6.0;
    base.m_dWindowWidth = 18.0;
    base.m_nVerticalScale = 3; // 5 ohms a division
    doc.SelectAllTests(FALSE);
    for (int i = 0; i < 4; ++i)
    {
        const CCH ch(1 << i);
        CTestSetup test(base);
        test.m_nChannelSetup = static_cast<int>(ch.m_dwMask);
        test.m_strDescription = ch.GetName();
        // The cable's delay, converted from seconds to nanoseconds, is taken off 3.75: a delay of
        // 1.25e-9 leaves a probe length of 2.5.
        test.m_dProbeLength = 3.75 - pInstrument->GetChannelDelay(ch) * 1e9;
        doc.AddTest(test);
    }
    doc.UpdateAllViews(nullptr, kHintTestListChanged);
    doc.SetModified(TRUE, TRUE);
    return TRUE;
}

void CProcedureCommands::ProbeVerification(CZantUSB* pInstrument, const AccessCheck& checkAccess, CZant32Doc& doc,
                                           const CStatusImageList* pImages, QWidget* pParent,
                                           IPrompt* pStationPrompt, const std::function<void()>& restartCountdown)
{
    // Declared before the dialog and therefore destroyed after it, so the station's prompt serves
    // every message up to the return, including the early one.
    const CPromptScope scope(pStationPrompt);
    if (pInstrument == nullptr || !pInstrument->EnsureConnected(FALSE))
    {
        CPrompt::Message(LoadStr(IDS_CAL_ZANT_NOT_CONNECTED));
        return;
    }
    CProbeVerifyDlg dlg(pInstrument, pImages, pParent);
    dlg.DoModal();
    // The access check runs only when appending was chosen, so nobody is asked for a password
    // needlessly. The tests are added with the results measured in the dialog.
    if (dlg.m_bAppendTests && checkAccess(AccessAdministrator))
    {
        doc.SelectAllTests(FALSE);
        for (const CTestSetup& test : dlg.m_arrTests)
            doc.AddTest(test);
        doc.UpdateAllViews(nullptr, kHintTestListChanged);
        doc.SetModified(TRUE, TRUE);
    }
    if (restartCountdown)
        restartCountdown();
}

// Mode 2 looks at the countdown alone and mode 1 at the flag alone; in other modes nothing is due.
// Mode 2 with 0 seconds left is due, mode 1 with 0 seconds and no flag is not.
bool CProcedureCommands::IsProbeVerificationDue(int nProbeLogMode, int nSecondsLeft, BOOL bDue)
{
    return (nProbeLogMode == 2 && nSecondsLeft <= 0) || (nProbeLogMode == 1 && bDue);
}
