/*
 * Carries the waveform pane's display toggles, cursor attachment, reference handling and overlays.
 * Each command has a rule that enables or checks its menu action and a function that does the
 * work; Install pairs the two in the frame's registry. Changes to the pane or the current test end
 * in UpdateAllViews with HintCurrentTest, which is how the views learn of them. The commands that
 * need the administrator or a question reach both through a shared context.
 */
#include "app/commands/WaveformCommands.h"

#include "app/commands/BoardTestCommands.h"
#include "app/document/Zant32Doc.h"
#include "app/views/WaveformView.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace
{
constexpr unsigned kWarnYesNo = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2; // No the default

// Takes a null test as having no result, so the rules can pass GetCurrentTest straight in.
BOOL HasResult(const CTestSetup* test)
{
    return test != nullptr && !test->m_Result.IsUntested() ? TRUE : FALSE;
}

BOOL HasMeasuredWaveform(const CTestSetup* test)
{
    return test != nullptr && test->m_wfMeasured.m_bValid ? TRUE : FALSE;
}

// No check installed counts as allowed; calling an empty std::function would throw.
BOOL Allowed(const std::function<BOOL()>& check)
{
    return !check || check();
}
} // namespace

// --- display states -------------------------------------------------------------------------

BOOL CWaveformCommands::IsOn(const CWaveformView& pane, State state)
{
    switch (state)
    {
    case State::VCursors: return pane.IsVCursors();
    case State::HCursors: return pane.IsHCursors();
    case State::Readout: return pane.IsReadout();
    case State::Graticule: return pane.IsGraticule();
    case State::MilliRho: return pane.IsMilliRho();
    case State::References: return pane.IsDisplayReferences();
    case State::Differential: return pane.IsShowDifferential();
    }
    // Reached only by a value outside the enumeration, which reads as off.
    return FALSE;
}

void CWaveformCommands::Toggle(CWaveformView& pane, CZant32Doc& doc, State state)
{
    // The new state is the opposite of what the pane reports now, not of the menu's check mark, so
    // the two can't drift apart.
    const BOOL bOn = IsOn(pane, state) ? FALSE : TRUE;
    BOOL bKept = TRUE;
    switch (state)
    {
    case State::VCursors: pane.SetVCursors(bOn); break;
    case State::HCursors: pane.SetHCursors(bOn); break;
    case State::Readout: pane.SetReadout(bOn); break;
    case State::Graticule: pane.SetGraticule(bOn); break;
    case State::References: pane.SetDisplayReferences(bOn); break;
    // This state and the differential one clear bKept, so switching them doesn't write the pane's
    // settings; the other five are saved at once.
    case State::MilliRho:
        pane.SetMilliRho(bOn);
        bKept = FALSE;
        break;
    case State::Differential:
        pane.SetShowDifferential(bOn);
        // The cursors may be attached to a differential trace that is now hidden, so they go back
        // to the default attachment.
        if (!bOn)
            pane.SetVCursorAttach(AttachDefault);
        bKept = FALSE;
        break;
    }
    if (bKept)
        pane.SaveSettings();
    doc.UpdateAllViews(nullptr, HintCurrentTest);
}

BOOL CWaveformCommands::CanShowDifferential(const CWaveformView& pane, CZant32Doc& doc)
{
    const CTestSetup* test = doc.GetCurrentTest();
    // A differential test still needs a measured waveform, and the display in milli-rho rules this
    // one out.
    return HasMeasuredWaveform(test) && test->m_nTestType == TypeDifferential && !pane.IsMilliRho() ? TRUE : FALSE;
}

// --- cursor attachment ----------------------------------------------------------------------

BOOL CWaveformCommands::CanAttach(const CWaveformView& pane, CZant32Doc& doc, int nAttach)
{
    // Without vertical cursors there is nothing to attach, so even the default is refused. With
    // them on, the default needs no test at all.
    if (!pane.IsVCursors())
        return FALSE;
    if (nAttach == AttachDefault)
        return TRUE;
    const CTestSetup* test = doc.GetCurrentTest();
    if (test == nullptr || pane.IsMilliRho())
        return FALSE;
    // The reference depends only on its own waveform and is open to a test not yet measured. The
    // remaining sources need a result, and each also the test type, method or loss compensation
    // that goes with it.
    switch (nAttach)
    {
    case AttachReference: return test->m_wfReference.m_bValid ? TRUE : FALSE;
    case AttachDiffA:
    case AttachDiffB:
    case AttachDiffEven: return HasResult(test) && test->m_nTestType == TypeDifferential ? TRUE : FALSE;
    case AttachRegression: return HasResult(test) && test->m_nTestMethod == MethodLPE ? TRUE : FALSE;
    case AttachRaw: return HasResult(test) && test->m_nLossCompensationMethod != LossDefault ? TRUE : FALSE;
    default: return FALSE;
    }
}

void CWaveformCommands::SetAttach(CWaveformView& pane, CZant32Doc& doc, int nAttach)
{
    pane.SetVCursorAttach(nAttach);
    // Attaching to one of the three differential traces also shows them, or the cursors would
    // follow a trace that isn't visible. This is the counterpart of Toggle, which detaches when
    // they are hidden.
    if (nAttach == AttachDiffA || nAttach == AttachDiffB || nAttach == AttachDiffEven)
        pane.SetShowDifferential(TRUE);
    doc.UpdateAllViews(nullptr, HintCurrentTest);
}

// --- the current test's measurement and reference -----------------------------------------

BOOL CWaveformCommands::CanClearscreen(CZant32Doc& doc)
{
    return HasMeasuredWaveform(doc.GetCurrentTest());
}

void CWaveformCommands::Clearscreen(CZant32Doc& doc)
{
    CTestSetup* test = doc.GetCurrentTest();
    if (test == nullptr)
        return;
    // The datalog lines are rebuilt after the reset and before the views are updated, so the views
    // draw from lines that match the test.
    CBoardTestCommands::ResetMeasurement(*test);
    doc.RebuildBoardDatalogLines();
    doc.UpdateAllViews(nullptr, HintCurrentTest);
}

BOOL CWaveformCommands::CanSaveReference(CZant32Doc& doc)
{
    return HasResult(doc.GetCurrentTest());
}

void CWaveformCommands::SaveReference(SWaveformCommandContext& ctx)
{
    CZant32Doc& doc = ctx.doc;
    // The test is looked for first, so that nobody is asked for a password when there is nothing
    // to save.
    if (doc.GetCurrentTest() == nullptr || !Allowed(ctx.checkAdministrator))
        return;
    // The check may have shown a password prompt; the test is looked up again after it.
    CTestSetup* test = doc.GetCurrentTest();
    if (test == nullptr)
        return;
    // The question comes only when a valid reference would be replaced; a first reference is
    // stored without asking.
    if (test->m_wfReference.m_bValid &&
        ctx.prompt.MessageBox(LoadStr(IDS_REFERENCE_WAVEFORM_S_WILL), std::string(), kWarnYesNo) != IDYES)
        return;
    // The copy must come before ResetMeasurement, so that the reference takes the measurement as
    // it stood.
    test->m_wfReference = test->m_wfMeasured;
    CBoardTestCommands::ResetMeasurement(*test);
    doc.RebuildBoardDatalogLines();
    doc.UpdateAllViews(nullptr, HintCurrentTest);
    doc.SetModified(FALSE, TRUE);
}

BOOL CWaveformCommands::CanDeleteReference(CZant32Doc& doc)
{
    const CTestSetup* test = doc.GetCurrentTest();
    // Exactly one test must be selected, as DeleteReference works on the current test alone.
    return doc.GetSelectedTestCount() == 1 && test != nullptr && test->m_wfReference.m_bValid ? TRUE : FALSE;
}

void CWaveformCommands::DeleteReference(SWaveformCommandContext& ctx)
{
    CZant32Doc& doc = ctx.doc;
    if (doc.GetCurrentTest() == nullptr || !Allowed(ctx.checkAdministrator))
        return;
    // Asked every time, unlike in SaveReference, where there may be no reference to lose.
    if (ctx.prompt.MessageBox(LoadStr(IDS_REFERENCE_WAVEFORM_S_WILL), std::string(), kWarnYesNo) != IDYES)
        return;
    // Looked up only now, after both the access check and the question, because a pointer taken
    // earlier might no longer hold once a dialog has run.
    CTestSetup* test = doc.GetCurrentTest();
    if (test == nullptr)
        return;
    // Only the flag is cleared. CanAttach, CanDeleteReference and SaveReference go by it, so the
    // reference counts as gone although its data isn't touched here.
    test->m_wfReference.m_bValid = FALSE;
    doc.UpdateAllViews(nullptr, HintCurrentTest);
    doc.SetModified(FALSE, TRUE);
}

// --- overlays -------------------------------------------------------------------------------

BOOL CWaveformCommands::IsOverlayLimit(const CZant32Doc& doc, int nLimit)
{
    return doc.m_nOverlayLimit == nLimit ? TRUE : FALSE;
}

BOOL CWaveformCommands::CanDeleteLastOverlay(const CZant32Doc& doc)
{
    return doc.GetOverlayWaveformCount() > 0 ? TRUE : FALSE;
}

void CWaveformCommands::DeleteLastOverlay(CZant32Doc& doc)
{
    const int count = doc.GetOverlayWaveformCount();
    if (count <= 0)
        return;
    // Once the ring has wrapped, its newest waveform is not the last one stored: the ring is
    // first put in age order, so that the last is the newest and the ring goes on from there.
    const int newest = std::clamp(doc.m_nOverlayNewest, 0, count - 1);
    // With four waveforms and the newest at 1, the age order is 2, 3, 0, 1. Rotating by 2 stores
    // them in that order, index 3 is deleted, and the newest is then at 2. When the newest is
    // already last, the rotation changes nothing. The clamp above keeps the index inside the ring.
    std::rotate(doc.m_Overlays.begin(), doc.m_Overlays.begin() + (newest + 1), doc.m_Overlays.end());
    doc.DeleteOverlayWaveform(count - 1);
    // Deleting the only waveform would give -1 here; the lower bound makes it 0.
    doc.m_nOverlayNewest = std::max(count - 2, 0);
    doc.UpdateAllViews(nullptr, HintCurrentTest);
}

// --- the frame's registry --------------------------------------------------------------------

#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/commands/CommandGuards.h"
#include "app/commands/CommandIds.h"
#include "app/commands/WaveformCsvExport.h"
#include "app/dialogs/SaveWFAsCSVDlg.h"

#include <QAction>

#include <memory>

namespace
{
void Show(QAction& a, bool bEnabled, bool bChecked)
{
    // Must come first: Qt ignores setChecked on an action that isn't checkable.
    a.setCheckable(true);
    a.setEnabled(bEnabled);
    a.setChecked(bChecked);
}
} // namespace

void CWaveformCommands::Install(CMainFrame& frame, CZant32App& app, CZant32Doc& doc)
{
    // Shared by the handlers and rules that capture it, so it lives as long as the last of them.
    // It refers to the document, which must live as long too.
    auto ctx = std::make_shared<SWaveformCommandContext>(doc, CPrompt::Get());
    ctx->checkAdministrator = [&app] { return CCommandGuards::CheckAdministrator(app); };
    // The pane is fetched at each use, and callers test it for null, so a handler never relies on
    // a pane that existed at installation.
    ctx->pane = [&frame] { return frame.m_pWaveformView; };
    CZant32Doc* d = &doc;

    const struct
    {
        UINT id;
        State state;
    } toggles[] = {
        {ID_VIEW_READOUT, State::Readout},         {ID_VIEW_V_CURSORS, State::VCursors},
        {ID_VIEW_H_CURSORS, State::HCursors},      {ID_VIEW_GRATICULE, State::Graticule},
        {ID_VIEW_DISPLAY_IN_MRHO, State::MilliRho}, {ID_WAVEFORM_VIEW_REFERENCES, State::References},
        {ID_WAVEFORM_SHOW_DIFFERENTIAL_WAVEFORMS, State::Differential},
    };
    for (const auto& t : toggles)
    {
        // Copied out of the table, which is local to Install and gone when the handlers run.
        const State state = t.state;
        frame.SetCommandHandler(
            t.id,
            [ctx, state]
            {
                if (CWaveformView* pane = ctx->pane())
                    Toggle(*pane, ctx->doc, state);
            },
            [ctx, state](QAction& a)
            {
                const CWaveformView* pane = ctx->pane();
                // Every toggle needs a pane, but only the differential one has a further
                // condition. The check mark below follows the pane's state even while the action
                // is disabled.
                const bool bEnabled = pane != nullptr &&
                                      (state != State::Differential || CanShowDifferential(*pane, ctx->doc));
                Show(a, bEnabled, pane != nullptr && IsOn(*pane, state));
            });
    }

    const struct
    {
        UINT id;
        int attach;
    } attachments[] = {
        {ID_WAVEFORM_DEFAULT, AttachDefault},        {ID_WAVEFORM_REFERENCE, AttachReference},
        {ID_WAVEFORM_DIFFERENTIAL_A, AttachDiffA},   {ID_WAVEFORM_DIFFERENTIAL_B, AttachDiffB},
        {ID_WAVEFORM_DIFFERENTIAL_EVEN, AttachDiffEven}, {ID_WAVEFORM_REGRESSION, AttachRegression},
        {ID_WAVEFORM_RAW, AttachRaw},
    };
    for (const auto& t : attachments)
    {
        const int attach = t.attach;
        frame.SetCommandHandler(
            t.id,
            [ctx, attach]
            {
                if (CWaveformView* pane = ctx->pane())
                    SetAttach(*pane, ctx->doc, attach);
            },
            [ctx, attach](QAction& a)
            {
                // Without a pane the action is neither enabled nor checked. SetAttach doesn't test
                // CanAttach itself, so this rule is what keeps unsuitable sources out of reach in
                // the menu.
                const CWaveformView* pane = ctx->pane();
                Show(a, pane != nullptr && CanAttach(*pane, ctx->doc, attach),
                     pane != nullptr && pane->GetVCursorAttach() == attach);
            });
    }

    const struct
    {
        UINT id;
        int limit;
    } overlays[] = {
        {ID_WAVEFORM_OFF, 0}, {ID_WAVEFORM_2, 2},   {ID_WAVEFORM_5, 5},     {ID_WAVEFORM_10, 10},
        {ID_WAVEFORM_20, 20}, {ID_WAVEFORM_50, 50}, {ID_WAVEFORM_5000, 5000}, // 5000: main menu only
    };
    for (const auto& t : overlays)
    {
        const int limit = t.limit;
        // The limits act as one choice: the entry whose number equals the document's limit is
        // checked, with 0 for off. A limit set to some other number leaves them all unchecked.
        frame.SetCommandHandler(
            t.id, [d, limit] { d->SetOverlayWaveformLimit(limit); },
            [d, limit](QAction& a) { Show(a, true, IsOverlayLimit(*d, limit) != 0); });
    }
    frame.SetCommandHandler(
        ID_WAVEFORM_DELETE_LAST_OVERLAY_WAVEFORM, [d] { DeleteLastOverlay(*d); },
        [d](QAction& a) { a.setEnabled(CanDeleteLastOverlay(*d) != 0); });

    frame.SetCommandHandler(
        ID_WAVEFORM_CLEARSCREEN, [d] { Clearscreen(*d); },
        [d](QAction& a) { a.setEnabled(CanClearscreen(*d) != 0); });
    frame.SetCommandHandler(
        ID_WAVEFORM_SAVE_REFERENCE, [ctx] { SaveReference(*ctx); },
        [d](QAction& a) { a.setEnabled(CanSaveReference(*d) != 0); });
    frame.SetCommandHandler(
        ID_WAVEFORM_DELETE_REFERENCE, [ctx] { DeleteReference(*ctx); },
        [d](QAction& a) { a.setEnabled(CanDeleteReference(*d) != 0); });

    frame.SetCommandHandler(
        ID_WAVEFORM_SAVE_WAVEFORM_AS_CSV,
        [&frame, d]
        {
            // The export gets its point count through this callback; nPoints is written only on
            // OK, and FALSE tells the export that the dialog was cancelled.
            CWaveformCsvExport::Run(*d, CPrompt::Get(),
                                    [&frame](int& nPoints) -> BOOL
                                    {
                                        CSaveWFAsCSVDlg dlg(&frame);
                                        if (dlg.DoModal() != IDOK)
                                            return FALSE;
                                        nPoints = dlg.m_nPoints;
                                        return TRUE;
                                    });
        },
        [d](QAction& a) { a.setEnabled(CWaveformCsvExport::CanRun(*d) != 0); });
}
