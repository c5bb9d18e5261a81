#pragma once
// One launch-point bar of the plot: its position and its pass and intermediate limits.
#include "foundation/Types.h"

struct PlotLPEBar
{
    BOOL m_bShown = FALSE;
    double m_dLower = 0.0; // pass limits, y units
    double m_dUpper = 0.0;
    double m_dUpperIntermediate = 0.0; // intermediate limits, y units
    double m_dLowerIntermediate = 0.0;
    double m_dX = 0.0; // position, x units
};
