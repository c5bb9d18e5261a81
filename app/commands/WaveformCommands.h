#pragma once
// The Waveform and View menus' commands (also on the plot's context menu): the waveform pane's
// display states, the trace its vertical cursors follow, the current test's reference
// waveform, the document's overlay ring, Clearscreen and the CSV export. They change the pane's
// states directly and tell every pane with hint 2. Everything beyond the document comes
// through the context (the administrator check, the pane), so the frame installs them with its
// own services and the tests with scripted ones.
#include "foundation/Types.h"

#include <functional>

class CMainFrame;
class CTestSetup;
class CWaveformView;
class CZant32App;
class CZant32Doc;
class IPrompt;

struct SWaveformCommandContext
{
    SWaveformCommandContext(CZant32Doc& d, IPrompt& p) : doc(d), prompt(p) {}
    CZant32Doc& doc;
    IPrompt& prompt;
    // The administrator check (FALSE: refused, the refusal already shown).
    std::function<BOOL()> checkAdministrator;
    // The waveform pane (nullptr while there is none: its commands are then disabled).
    std::function<CWaveformView*()> pane;
};

class CWaveformCommands
{
public:
    // The pane's display states that a command switches.
    enum class State
    {
        VCursors,
        HCursors,
        Readout,
        Graticule,
        MilliRho,     // not kept across runs
        References,
        Differential, // not kept; going off puts the cursors back on the default trace
    };
    // The traces the vertical cursors can follow (the pane's VCursorAttach).
    enum Attach : int
    {
        AttachDefault = 0,
        AttachReference = 1,
        AttachDiffA = 2,
        AttachDiffB = 3,
        AttachDiffEven = 4,
        AttachRegression = 5,
        AttachRaw = 6,
    };

    static BOOL IsOn(const CWaveformView& pane, State state);
    // Inverts a state; the kept ones are written to the settings; hint 2.
    static void Toggle(CWaveformView& pane, CZant32Doc& doc, State state);
    // Show Differential Waveforms: a differential test with a measured waveform, not in millirho.
    static BOOL CanShowDifferential(const CWaveformView& pane, CZant32Doc& doc);

    // The attachment's rule: the vertical cursors shown and the trace there to follow.
    static BOOL CanAttach(const CWaveformView& pane, CZant32Doc& doc, int nAttach);
    // The cursors follow that trace (the differential ones switch the differential traces on).
    static void SetAttach(CWaveformView& pane, CZant32Doc& doc, int nAttach);

    // Clearscreen: the current test's measurement reset, without a question and without
    // marking the board changed.
    static BOOL CanClearscreen(CZant32Doc& doc);
    static void Clearscreen(CZant32Doc& doc);

    // Save Reference (administrator; question 253 when a reference would be replaced): the
    // measured waveform becomes the reference and the measurement is reset.
    static BOOL CanSaveReference(CZant32Doc& doc);
    static void SaveReference(SWaveformCommandContext& ctx);
    // Delete Reference (administrator; question 253 every time).
    static BOOL CanDeleteReference(CZant32Doc& doc);
    static void DeleteReference(SWaveformCommandContext& ctx);

    // The overlay ring: its limit, and the newest waveform removed.
    static BOOL IsOverlayLimit(const CZant32Doc& doc, int nLimit);
    static BOOL CanDeleteLastOverlay(const CZant32Doc& doc);
    static void DeleteLastOverlay(CZant32Doc& doc);

    // Installs the Waveform and View menus' handlers and rules on the frame's registry.
    static void Install(CMainFrame& frame, CZant32App& app, CZant32Doc& doc);
};
