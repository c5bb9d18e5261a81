#pragma once
// Fills a plot's display model from one test and the operator's display choices: axes with
// the limited vertical offset, time scale, readout rows, limits, traces (millirho display or
// loss compensation), overlays, launch-point bars and the structure picture. The waveform
// pane runs it on every update; the set-up wizard fills its own plot with it.
#include "foundation/Types.h"
#include "model/Waveform.h"

#include <string>
#include <vector>

class CTestSetup;
class CWaveformWnd;

class CWaveformDisplaySetup
{
public:
    // What the operator chose to see. The set-up writes back the limited offset and, in the
    // millirho display, switches the differential display off.
    struct Choices
    {
        BOOL bVCursors = FALSE;
        BOOL bHCursors = FALSE;
        BOOL bReadout = FALSE;
        BOOL bGraticule = FALSE;
        BOOL bMilliRho = FALSE;
        BOOL bDisplayReferences = TRUE;
        BOOL bShowDifferential = FALSE;
        int nVCursorAttach = 0;
        BOOL bUnitOverride = FALSE;
        int nUnitOverride = 0;
        BOOL bScaleOverride = FALSE;
        int nScaleOverride = 0;
        int nVerticalOffset = 0;
    };

    // What the station adds to every display.
    struct Station
    {
        std::string strHardwareWarning;
        BOOL bDemonstrationMode = FALSE;
        COLORREF crWaveformBackground = RGB(0, 0, 0);
    };

    // Rebuilds plot's model for pTest (nullptr: the empty frame). pOverlays are the earlier
    // runs of the test with identity nOverlayTestId (nullptr or empty: none); copies holds the
    // converted or compensated copies the plot is given (only the shown trace of each, as a
    // single record; emptied when none are needed) and must outlive its next drawing.
    // The plot is repainted afterwards.
    static void Apply(CWaveformWnd& plot, const CTestSetup* pTest, const std::vector<CWaveform>* pOverlays,
                      int nOverlayTestId, Choices& choices, const Station& station, std::vector<CWaveform>& copies);

    // The shown unit's label format and text ("in", "%2.2f" ...).
    static std::string UnitText(int nUnit);
    // The vertical range of a nominal at an Ohms-per-division scale: the offset limited to
    // its allowed range (written back), bottom and top in Ohms.
    static void VerticalRange(double dNominal, int nOhmsPerDiv, int& nOffset, double& dMin, double& dMax);
};
