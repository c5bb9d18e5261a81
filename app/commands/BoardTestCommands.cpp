/*
 * Carries out commands on the document's test list and gives the rules that enable them. A command
 * that changes tests typically checks access, changes them, evaluates or resets their results,
 * rebuilds the board's datalog lines, notifies the views and marks the document modified. Services
 * beyond the document are callbacks in the context: an unset access check lets the command pass,
 * while an unset editor or cursor range stops it. InstallBoardTestCommands fills one such context
 * and shares it among the menu handlers.
 */
#include "app/commands/BoardTestCommands.h"

#include "app/document/Zant32Doc.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <iterator>
#include <memory>
#include <vector>

namespace
{
constexpr unsigned kWarnYesNo = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2; // No the default

BOOL Allowed(const std::function<BOOL()>& check)
{
    return !check || check();
}

BOOL Permitted(SBoardCommandContext& ctx, const char* name)
{
    return !ctx.checkPermission || ctx.checkPermission(name);
}

int Ask(SBoardCommandContext& ctx, const std::string& text, unsigned type)
{
    return ctx.prompt.MessageBox(text, std::string(), type);
}
} // namespace

// Result and measured waveform go together: SaveAllAsReferences looks at m_Result alone to decide
// whether m_wfMeasured is worth keeping.
void CBoardTestCommands::ResetMeasurement(CTestSetup& test)
{
    test.m_Result.Clear();
    test.m_wfMeasured.SetKind(0);
}

BOOL CBoardTestCommands::CanEdit(const CZant32Doc& doc)
{
    return doc.GetSelectedTestCount() > 0 ? TRUE : FALSE;
}

BOOL CBoardTestCommands::CanPaste(const CZant32Doc& doc)
{
    return doc.m_CutBuffer.empty() ? FALSE : TRUE;
}

BOOL CBoardTestCommands::CanClearAll(const CZant32Doc& doc)
{
    return doc.m_BoardLines.empty() ? FALSE : TRUE;
}

BOOL CBoardTestCommands::CanSnap(const CZant32Doc& doc, BOOL bVCursorsShown)
{
    return bVCursorsShown && doc.GetSelectedTestCount() == 1 ? TRUE : FALSE;
}

BOOL CBoardTestCommands::CanAutoset(CZant32Doc& doc)
{
    const CTestSetup* test = doc.GetCurrentTest();
    return test != nullptr && !test->m_Result.IsUntested() ? TRUE : FALSE;
}

BOOL CBoardTestCommands::CanCalcSlope(CZant32Doc& doc)
{
    const CTestSetup* test = doc.GetCurrentTest();
    // CanAutoset comes first and is FALSE without a current test, so test is not dereferenced when
    // null.
    return CanAutoset(doc) && test->m_nTestMethod != MethodLPE ? TRUE : FALSE;
}

void CBoardTestCommands::InsertTest(SBoardCommandContext& ctx, BOOL bWizard)
{
    if (!Allowed(ctx.checkAdministrator))
        return;
    CZant32Doc& doc = ctx.doc;
    // Kept so that a cancelled insertion can put the former index back.
    const int formerCurrent = doc.m_nCurrentTest;
    doc.SelectAllTests(FALSE);
    // With current test 2 the new one goes in at index 2 and the former current test moves to 3;
    // with -1 and five tests it goes to index 5, the end.
    const int index = formerCurrent >= 0 ? formerCurrent : doc.GetTestCount();
    auto fresh = std::make_unique<CTestSetup>(TRUE);
    fresh->m_bSelected = TRUE;
    // The list owns the test from the insertion on. The raw pointer stays valid because the vector
    // moves its unique_ptrs, not the test they point to.
    CTestSetup* test = fresh.get();
    doc.m_Tests.insert(doc.m_Tests.begin() + index, std::move(fresh));
    doc.m_nCurrentTest = index;
    // The views learn of the new test before the editor opens, so the cancel path has to notify
    // them again.
    doc.UpdateAllViews(nullptr, HintTestList);

    BOOL mask[kTestEditGroupCount] = {};
    // A missing editor or wizard counts as cancelled, and the new test is taken out again.
    const BOOL bFinished =
        bWizard ? (ctx.runWizard && ctx.runWizard(*test)) : (ctx.runEditor && ctx.runEditor(*test, FALSE, mask));
    if (bFinished)
    {
        doc.UpdateAllViews(nullptr, HintTestList);
        doc.SetModified(TRUE, TRUE);
        return;
    }
    // The test is erased by its index, so nothing may add or remove tests while the editor or
    // wizard runs.
    doc.m_Tests.erase(doc.m_Tests.begin() + index);
    doc.m_nCurrentTest = formerCurrent;
    if (formerCurrent >= 0 && formerCurrent < doc.GetTestCount())
        doc.GetTest(formerCurrent).m_bSelected = TRUE;
    doc.UpdateAllViews(nullptr, HintTestList);
}

void CBoardTestCommands::EditTest(SBoardCommandContext& ctx)
{
    CZant32Doc& doc = ctx.doc;
    CTestSetup* current = doc.GetCurrentTest();
    if (current == nullptr || !ctx.runEditor)
        return;
    const BOOL bMulti = doc.GetSelectedTestCount() > 1 ? TRUE : FALSE;
    // Multi-item mode starts from the built-in defaults, not the stored default test.
    CTestSetup edited = bMulti ? CTestSetup(FALSE) : CTestSetup(*current);
    BOOL mask[kTestEditGroupCount] = {};
    // The editor worked on a separate object, so leaving here keeps the tests unchanged.
    if (!ctx.runEditor(edited, bMulti, mask))
        return;

    if (!bMulti)
    {
        // The severity says how far the change reaches: at 0 nothing differs, at 1 the measurement
        // stands and is evaluated again, from 2 on it is discarded, and 3 is also passed to
        // SetModified as TRUE.
        const int severity = current->Compare(edited);
        if (severity == 0)
            return;
        // Taken before the settings change, so that the group spreads are recomputed only if the
        // new evaluation gave the test another group index.
        const int formerGroup = current->m_nGroupSpreadIndex;
        current->AssignSettings(edited);
        if (severity >= 2)
            ResetMeasurement(*current);
        else
        {
            current->Evaluate();
            if (current->m_nGroupSpreadIndex != formerGroup)
                doc.UpdateAllGroupSpreads();
        }
        doc.RebuildBoardDatalogLines();
        doc.UpdateAllViews(nullptr, HintCurrentTest);
        doc.SetModified(severity == 3 ? TRUE : FALSE, TRUE);
        return;
    }

    // A first pass looks for a real difference, so that OK without a change neither asks nor marks
    // the document modified.
    BOOL bAnyDiffers = FALSE;
    for (const auto& test : doc.m_Tests)
        if (test->m_bSelected && test->CompareSelectedGroups(edited, mask) != 0)
        {
            bAnyDiffers = TRUE;
            break;
        }
    if (!bAnyDiffers)
        return;
    if (Ask(ctx, zant::Format(LoadStr(IDS_THIS_EDIT_ACTION_WILL).c_str(), doc.GetSelectedTestCount()),
            MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    BOOL bTestListChanged = FALSE;
    for (auto& test : doc.m_Tests)
    {
        if (!test->m_bSelected)
            continue;
        // From 2 on the measurement is discarded; below that the test is only evaluated again,
        // even if nothing in it changed.
        const int severity = test->CopySelectedGroups(edited, mask);
        if (severity >= 2)
        {
            ResetMeasurement(*test);
            if (severity == 3)
                bTestListChanged = TRUE;
        }
        else
            test->Evaluate();
    }
    // Once after the loop is enough, and no group index is compared here, since several tests may
    // have changed group or lost their result.
    doc.UpdateAllGroupSpreads();
    doc.RebuildBoardDatalogLines();
    doc.UpdateAllViews(nullptr, HintTestList);
    doc.UpdateAllViews(nullptr, HintDatalog);
    doc.SetModified(bTestListChanged, TRUE);
}

void CBoardTestCommands::Copy(CZant32Doc& doc)
{
    // The former buffer goes first, so copying with nothing selected leaves it empty and CanPaste
    // turns FALSE. The new entries are separate objects that later edits of the tests do not
    // reach.
    doc.m_CutBuffer.clear();
    for (const auto& test : doc.m_Tests)
        if (test->m_bSelected)
            doc.m_CutBuffer.push_back(std::make_unique<CTestSetup>(*test));
}

void CBoardTestCommands::Cut(SBoardCommandContext& ctx)
{
    if (!Allowed(ctx.checkAdministrator))
        return;
    // Emptied before the selected tests leave the list, so that nothing from an earlier copy or
    // cut is left in the buffer.
    ctx.doc.m_CutBuffer.clear();
    ctx.doc.DeleteSelectedTests(TRUE);
    ctx.doc.RebuildBoardDatalogLines();
    ctx.doc.UpdateAllViews(nullptr, HintTestList);
}

void CBoardTestCommands::Paste(SBoardCommandContext& ctx)
{
    if (!Allowed(ctx.checkAdministrator))
        return;
    CZant32Doc& doc = ctx.doc;
    // The old selection is dropped so that the search for a selected test further down does not
    // stop at one that was selected before.
    doc.SelectAllTests(FALSE);
    const int index = doc.m_nCurrentTest >= 0 ? doc.m_nCurrentTest : doc.GetTestCount();
    // The copies go in as one range: the tests after them move once, not once per copy.
    std::vector<std::unique_ptr<CTestSetup>> copies;
    copies.reserve(doc.m_CutBuffer.size());
    // The buffer is copied, not moved out, so the same tests can be pasted again.
    for (const auto& buffered : doc.m_CutBuffer)
        copies.push_back(std::make_unique<CTestSetup>(*buffered));
    // With tests A, B, C, current index 1 and X, Y in the buffer, the list becomes A, X, Y, B, C.
    doc.m_Tests.insert(doc.m_Tests.begin() + index, std::make_move_iterator(copies.begin()),
                       std::make_move_iterator(copies.end()));
    doc.SetModified(TRUE, TRUE);
    // Stays -1 unless a selected test turns up; the first one found becomes current.
    doc.m_nCurrentTest = -1;
    for (int i = 0; i < doc.GetTestCount(); ++i)
        if (doc.GetTest(i).m_bSelected)
        {
            doc.m_nCurrentTest = i;
            break;
        }
    doc.RebuildBoardDatalogLines();
    doc.UpdateAllViews(nullptr, HintTestList);
}

void CBoardTestCommands::ClearAllWaveforms(SBoardCommandContext& ctx, BOOL bConfirm)
{
    if (bConfirm && Ask(ctx, LoadStr(IDS_CLEAR_ALL_WAVEFORMS_THE), kWarnYesNo) != IDYES)
        return;
    CZant32Doc& doc = ctx.doc;
    doc.ClearAllWaveforms();
    doc.RebuildBoardDatalogLines();
    doc.UpdateAllViews(nullptr, HintDatalog);
    if (doc.GetTestCount() > 0)
        doc.SelectTest(0);
}

void CBoardTestCommands::SaveAllAsReferences(SBoardCommandContext& ctx)
{
    if (!Allowed(ctx.checkAdministrator))
        return;
    CZant32Doc& doc = ctx.doc;
    BOOL bAnyReference = FALSE;
    // One valid reference is enough to ask, since the loop after the question replaces or empties
    // the reference of each test.
    for (const auto& test : doc.m_Tests)
        if (test->m_wfReference.m_bValid)
            bAnyReference = TRUE;
    if (bAnyReference && Ask(ctx, LoadStr(IDS_REFERENCE_WAVEFORM_S_WILL), kWarnYesNo) != IDYES)
        return;
    for (auto& test : doc.m_Tests)
    {
        // A test with a result turns its measurement into the reference and gives the result up;
        // one without a result loses its old reference.
        if (!test->m_Result.IsUntested())
        {
            // The copy has to come before the reset, which empties m_wfMeasured.
            test->m_wfReference = test->m_wfMeasured;
            ResetMeasurement(*test);
        }
        else
            test->m_wfReference.SetKind(0);
    }
    doc.RebuildBoardDatalogLines();
    doc.UpdateAllViews(nullptr, HintTestList);
    doc.SetModified(FALSE, TRUE);
}

void CBoardTestCommands::SnapLimitsToPercent(SBoardCommandContext& ctx, int nLowPercent, int nHighPercent)
{
    // The region moves at both ends.
    if (!Permitted(ctx, "OpEditTestFrom") || !Permitted(ctx, "OpEditTestTo"))
        return;
    CZant32Doc& doc = ctx.doc;
    CTestSetup* test = doc.GetCurrentTest();
    int c1 = 0;
    int c2 = 0;
    if (test == nullptr || !ctx.getCursorRange || !ctx.getCursorRange(c1, c2))
        return;
    // The cursors may stand in either order; a has to be the lower end for the percentages to
    // count upward.
    if (c2 < c1)
        std::swap(c1, c2);
    const double fullScale = test->GetFullScale(test->m_nHorizontalUnits);
    const BOOL bLPE = test->m_nTestMethod == MethodLPE ? TRUE : FALSE;
    // References to the pair of fields that hold the region for this test method, so the writes
    // and the restoring below act on the test itself.
    double& from = bLPE ? test->m_dLPERegressionStart : test->m_dTestFrom;
    double& to = bLPE ? test->m_dLPERegressionEnd : test->m_dTestTo;
    const double oldFrom = from;
    const double oldTo = to;
    // Cursors are per mille of the full scale, and s is one percent of the span between them. With
    // full scale 10, cursors 200 and 600 and limits 30 and 70, a is 2, b is 6 and s is 0.04, so
    // the region runs from 3.2 to 4.8.
    const double a = c1 / 1000.0 * fullScale;
    const double b = c2 / 1000.0 * fullScale;
    const double s = (b - a) / 100.0;
    to = a + nHighPercent * s;
    from = a + nLowPercent * s;
    // The full scale is asked for again now that the new region is in the test. An unchanged value
    // means that the measurement can be kept.
    const BOOL bRangeChanged = test->GetFullScale(test->m_nHorizontalUnits) != fullScale ? TRUE : FALSE;
    if (bRangeChanged && !test->m_Result.IsUntested() &&
        Ask(ctx, LoadStr(IDS_THE_NEW_VALUES_OF_TEST_FROM), kWarnYesNo) != IDYES)
    {
        // On refusal both ends go back; nothing else in the test has been touched yet.
        from = oldFrom;
        to = oldTo;
        return;
    }
    if (bRangeChanged)
    {
        // With another full scale neither the reference nor the measurement is kept. An untested
        // test gets here without a question.
        test->m_wfReference.m_bValid = FALSE;
        ResetMeasurement(*test);
    }
    else
        test->Evaluate();
    doc.RebuildBoardDatalogLines();
    doc.UpdateAllViews(nullptr, HintCurrentTest);
    doc.SetModified(FALSE, TRUE);
}

void CBoardTestCommands::SnapLimitsPercent(SBoardCommandContext& ctx)
{
    // Starting values for the callback; 0 and 100 would stand for the whole span between the
    // cursors.
    int lo = 0;
    int hi = 100;
    if (!ctx.askPercentLimits || !ctx.askPercentLimits(lo, hi))
        return;
    SnapLimitsToPercent(ctx, lo, hi);
}

void CBoardTestCommands::AutosetLimits(SBoardCommandContext& ctx)
{
    if (!Permitted(ctx, "OpEditTestFrom") || !Permitted(ctx, "OpEditTestTo"))
        return;
    CTestSetup* test = ctx.doc.GetCurrentTest();
    if (test == nullptr)
        return;
    test->AutosetTestLimits();
    ctx.doc.RebuildBoardDatalogLines();
    ctx.doc.UpdateAllViews(nullptr, HintCurrentTest);
    ctx.doc.SetModified(FALSE, TRUE);
}

void CBoardTestCommands::CalcSlope(SBoardCommandContext& ctx)
{
    CZant32Doc& doc = ctx.doc;
    CTestSetup* test = doc.GetCurrentTest();
    if (test == nullptr)
        return;
    // The command ends here even after Yes: the cursors are then switched on, and the slope needs
    // a new call.
    if (!ctx.vCursorsShown || !ctx.vCursorsShown())
    {
        if (Ask(ctx, LoadStr(IDS_CURSOR_POSITION_IS_REQUIRED), MB_YESNO | MB_ICONWARNING) == IDYES &&
            ctx.switchVCursorsOn)
            ctx.switchVCursorsOn();
        return;
    }
    double slope = 0.0;
    // A region that yields no slope ends the command without a message.
    if (!test->GetRegionSlope(slope))
        return;
    const int unit = test->m_nHorizontalUnits;
    // The temporary format string lives until the end of the full statement, so its c_str() may be
    // passed directly.
    const std::string number =
        zant::Format(CTestSetup::GetLossPerUnitFormat(unit).c_str(), slope); // e.g. "%1.2f Ohms / Inch"
    std::string text = zant::Format("%s%s \n", LoadStr(IDS_SLOPE_OF_THE_SIGNAL_MEASURED).c_str(), number.c_str());
    // A negative slope is shown but not offered as loss compensation.
    if (slope < 0.0)
    {
        Ask(ctx, text + "\n" + LoadStr(IDS_SLOPE_IS_NEGATIVE_AND), MB_OK);
        return;
    }
    // Taken at the full scale for the same unit as the slope, so both numbers fit together in the
    // text and in the test; 0 without the callback.
    const double start = ctx.getCursorStart ? ctx.getCursorStart(test->GetFullScale(unit)) : 0.0;
    text += zant::Format(LoadStr(IDS_START_POSITION_AT_FIRST).c_str(), start,
                         CTestSetup::GetUnitString(unit, TRUE).c_str());
    text += "\n\n" + LoadStr(IDS_DO_YOU_WISH_TO_ENTER_THESE);
    if (Ask(ctx, text, MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;
    // The right is asked for only now, so an operator without it still sees the slope. A refusal
    // leaves the test unchanged.
    if (!Permitted(ctx, "OpEditLossCompensation"))
        return;
    test->m_nLossCompensationMethod = 1;
    test->SetLossCompensation(slope, unit, TRUE);
    test->m_dLossStartDist = start;
    test->m_bLPEEnable_2 = FALSE;
    doc.SetModified(FALSE, TRUE);
    // Evaluated once all the compensation fields are set, and before the datalog lines are
    // rebuilt, so that the lines follow the new result.
    test->Evaluate();
    doc.RebuildBoardDatalogLines();
    doc.UpdateAllViews(nullptr, HintCurrentTest);
}

// --- the frame's registry --------------------------------------------------------------------

#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/commands/CommandGuards.h"
#include "app/commands/CommandIds.h"
#include "app/commands/WaveformCommands.h"
#include "app/dialogs/PercentLimitsDlg.h"
#include "app/editor/TestEditor.h"
#include "app/views/WaveformView.h"
#include "app/wizard/SetupWizard.h"

#include <QAction>

void InstallBoardTestCommands(CMainFrame& frame, CZant32App& app, CZant32Doc& doc)
{
    // Handlers capture this shared_ptr by value, so the context lives as long as the registry
    // keeps one of them. The frame, the application and the document are held by reference and
    // have to outlive the handlers.
    auto ctx = std::make_shared<SBoardCommandContext>(doc, CPrompt::Get());
    ctx->checkAdministrator = [&app] { return CCommandGuards::CheckAdministrator(app); };
    ctx->checkPermission = [&app](const char* name) { return CCommandGuards::CheckPermission(app, name); };
    ctx->runEditor = [&frame, &app, &doc](CTestSetup& test, BOOL bMulti, BOOL mask[kTestEditGroupCount]) -> BOOL
    {
        // A NULL permission set opens the editor read-only.
        CTestEditor editor(&test, &doc.m_Groups, nullptr, app.GetInstrument(), app.GetPermissions(FALSE, TRUE), 4,
                           bMulti, &g_ptTestEditorDlgPos, CPrompt::Get(), &frame);
        editor.m_strTimestamp = doc.FormatTimestamp();
        if (editor.DoModal() != IDOK)
            return FALSE;
        // Copied only after OK; on Cancel the caller's mask stays as it was.
        for (int i = 0; i < kTestEditGroupCount; ++i)
            mask[i] = editor.m_bEditGroup[i];
        return TRUE;
    };
    ctx->runWizard = [&frame, &app](CTestSetup& test) -> BOOL
    { return CSetupWizard::Run(test, app.GetInstrument(), app.m_pFont.get(), CPrompt::Get(), &frame); };
    ctx->askPercentLimits = [&frame](int& lo, int& hi) -> BOOL
    {
        CPercentLimitsDlg dlg(&frame); // reads and keeps its defaults itself
        if (dlg.DoModal() != IDOK)
            return FALSE;
        lo = dlg.m_nLowPercent;
        hi = dlg.m_nHighPercent;
        return TRUE;
    };
    // The waveform pane's cursors, from the pane the frame holds (none before its panes exist).
    ctx->getCursorRange = [&frame](int& c1, int& c2) -> BOOL
    {
        // Looked up at each call, because the pane may appear after the handlers are installed.
        const CWaveformView* pane = frame.m_pWaveformView;
        if (pane == nullptr)
            return FALSE;
        pane->GetCursorRange(0, &c1, &c2);
        return TRUE;
    };
    ctx->getCursorStart = [&frame](double fullScale)
    { return frame.m_pWaveformView ? frame.m_pWaveformView->GetCursorStart(fullScale) : 0.0; };
    ctx->vCursorsShown = [&frame] { return frame.m_pWaveformView ? frame.m_pWaveformView->IsVCursors() : FALSE; };
    // Exactly as View/V-Cursors switches them (the state kept, every pane told).
    ctx->switchVCursorsOn = [&frame, &doc]
    {
        // Toggle would switch visible cursors off, so it is called only while they are hidden.
        if (frame.m_pWaveformView && !frame.m_pWaveformView->IsVCursors())
            CWaveformCommands::Toggle(*frame.m_pWaveformView, doc, CWaveformCommands::State::VCursors);
    };
    // Shared by both snap commands; it asks the pane about its cursors whenever an action is
    // updated, so no copy of that state can grow stale.
    auto canSnap = [ctx](QAction& a) { a.setEnabled(CBoardTestCommands::CanSnap(ctx->doc, ctx->vCursorsShown()) != 0); };

    // Inserting has no enable rule here; InsertTest checks the access itself when it runs.
    frame.SetCommandHandler(ID_BOARD_INSERT_TDR_TEST, [ctx] { CBoardTestCommands::InsertTest(*ctx); });
    frame.SetCommandHandler(ID_BOARD_SETUP_WIZARD, [ctx] { CBoardTestCommands::InsertTest(*ctx, TRUE); });
    frame.SetCommandHandler(
        ID_BOARD_EDIT, [ctx] { CBoardTestCommands::EditTest(*ctx); },
        [&doc](QAction& a) { a.setEnabled(CBoardTestCommands::CanEdit(doc) != 0); });
    frame.SetCommandHandler(
        ID_BOARD_COPY, [&doc] { CBoardTestCommands::Copy(doc); },
        [&doc](QAction& a) { a.setEnabled(CBoardTestCommands::CanEdit(doc) != 0); });
    frame.SetCommandHandler(
        ID_BOARD_CUT, [ctx] { CBoardTestCommands::Cut(*ctx); },
        [&doc](QAction& a) { a.setEnabled(CBoardTestCommands::CanEdit(doc) != 0); });
    frame.SetCommandHandler(
        ID_BOARD_PASTE, [ctx] { CBoardTestCommands::Paste(*ctx); },
        [&doc](QAction& a) { a.setEnabled(CBoardTestCommands::CanPaste(doc) != 0); });
    // The confirmation setting is read when the command runs, so a change of it counts from the
    // next call on.
    frame.SetCommandHandler(
        ID_BOARD_CLEAR_ALL_WAVEFORMS, [ctx, &app] { CBoardTestCommands::ClearAllWaveforms(*ctx, app.ConfirmsWaveformClear()); },
        [&doc](QAction& a) { a.setEnabled(CBoardTestCommands::CanClearAll(doc) != 0); });
    frame.SetCommandHandler(ID_BOARD_SAVE_ALL_WAVEFORMS_AS_REFERENCES,
                            [ctx] { CBoardTestCommands::SaveAllAsReferences(*ctx); });
    // With 0 and 100 percent the region becomes exactly the span between the cursors.
    frame.SetCommandHandler(
        ID_BOARD_SNAP_TEST_LIMITS_TO_CURSOR, [ctx] { CBoardTestCommands::SnapLimitsToPercent(*ctx, 0, 100); }, canSnap);
    frame.SetCommandHandler(
        ID_BOARD_SNAP_TEST_LIMITS_TO_PERCENT, [ctx] { CBoardTestCommands::SnapLimitsPercent(*ctx); }, canSnap);
    frame.SetCommandHandler(
        ID_BOARD_AUTOSET_TEST_LIMITS, [ctx] { CBoardTestCommands::AutosetLimits(*ctx); },
        [&doc](QAction& a) { a.setEnabled(CBoardTestCommands::CanAutoset(doc) != 0); });
    frame.SetCommandHandler(
        ID_BOARD_CALC_AND_APPLY_SLOPE_OF, [ctx] { CBoardTestCommands::CalcSlope(*ctx); },
        [&doc](QAction& a) { a.setEnabled(CBoardTestCommands::CanCalcSlope(doc) != 0); });
}
