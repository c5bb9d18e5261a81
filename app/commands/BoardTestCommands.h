#pragma once
// The Board menu's commands that change the test list and the settings of its tests: insert,
// edit (one test or the selected ones together), cut, copy and paste, clear all waveforms,
// save all waveforms as references, the region from the plot's cursors, automatic region
// finding and the DC-resistance slope of the region. Everything beyond the document comes
// through the context (the access checks, the editor, the cursors of the waveform pane), so
// the frame installs them with its own services and the tests with scripted ones.
#include "foundation/Types.h"
#include "model/TestEditGroup.h"

#include <functional>

class CTestSetup;
class CZant32Doc;
class IPrompt;

struct SBoardCommandContext
{
    SBoardCommandContext(CZant32Doc& d, IPrompt& p) : doc(d), prompt(p) {}
    CZant32Doc& doc;
    IPrompt& prompt;
    // The administrator check (FALSE: refused, the refusal already shown).
    std::function<BOOL()> checkAdministrator;
    // The check of one operator permission by its value name (FALSE: refused and shown).
    std::function<BOOL(const char*)> checkPermission;
    // Runs the test editor on test; in multi-item mode mask receives the switched-on groups.
    // TRUE on OK.
    std::function<BOOL(CTestSetup& test, BOOL bMultiEdit, BOOL mask[kTestEditGroupCount])> runEditor;
    // Runs the set-up wizard on the new test (it tells when the instrument is absent). TRUE on
    // Finish.
    std::function<BOOL(CTestSetup& test)> runWizard;
    // The waveform pane's active cursor pair in per mille of the full scale (FALSE: no pane).
    std::function<BOOL(int& c1, int& c2)> getCursorRange;
    // The lower active cursor's position in the unit of a test of that full scale.
    std::function<double(double fullScale)> getCursorStart;
    // Whether the waveform pane shows its vertical cursors, and switching them on.
    std::function<BOOL()> vCursorsShown;
    std::function<void()> switchVCursorsOn;
    // The percentage dialog (FALSE: cancelled).
    std::function<BOOL(int& lo, int& hi)> askPercentLimits;
};

class CBoardTestCommands
{
public:
    // A new test before the former current test (at the end without one), filled in by the
    // editor or the set-up wizard; anything but OK or Finish removes it and restores the
    // former selection.
    static void InsertTest(SBoardCommandContext& ctx, BOOL bWizard = FALSE);
    static void EditTest(SBoardCommandContext& ctx);
    static void Copy(CZant32Doc& doc);
    static void Cut(SBoardCommandContext& ctx);
    static void Paste(SBoardCommandContext& ctx);
    static void ClearAllWaveforms(SBoardCommandContext& ctx, BOOL bConfirm);
    static void SaveAllAsReferences(SBoardCommandContext& ctx);
    // The current test's region becomes the band between lo and hi percent of the span
    // between the two active cursors.
    static void SnapLimitsToPercent(SBoardCommandContext& ctx, int nLowPercent, int nHighPercent);
    static void SnapLimitsPercent(SBoardCommandContext& ctx);
    static void AutosetLimits(SBoardCommandContext& ctx);
    static void CalcSlope(SBoardCommandContext& ctx);

    // The enable rules.
    static BOOL CanEdit(const CZant32Doc& doc);
    static BOOL CanPaste(const CZant32Doc& doc);
    static BOOL CanClearAll(const CZant32Doc& doc);
    static BOOL CanSnap(const CZant32Doc& doc, BOOL bVCursorsShown);
    static BOOL CanAutoset(CZant32Doc& doc);
    static BOOL CanCalcSlope(CZant32Doc& doc);

    // Clears a test's result and empties its measured waveform.
    static void ResetMeasurement(CTestSetup& test);
};

class CMainFrame;
class CZant32App;

// Installs the commands above on the frame's registry, with the application's access checks
// and the editor, percentage dialog and waveform pane of the frame.
void InstallBoardTestCommands(CMainFrame& frame, CZant32App& app, CZant32Doc& doc);
