#pragma once
// The services of the waveform pane, taken from the application and its main window.
#include "app/views/WaveformPaneServices.h"

class CMainFrame;
class CZant32App;

class CWaveformPaneFactory
{
public:
    static SWaveformPaneServices MakeServices(CZant32App& app, CMainFrame& frame);
};
