/*
 * Fills a set of callbacks and pointers through which the waveform pane reaches the application
 * and the main window. The callbacks hold references and read the current values at each call, so
 * both objects must outlive the returned services.
 */
#include "app/WaveformPaneFactory.h"

#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "foundation/FileVersionInfo.h"

SWaveformPaneServices CWaveformPaneFactory::MakeServices(CZant32App& app, CMainFrame& frame)
{
    SWaveformPaneServices s;
    s.getColour = [&app](UINT id) { return app.GetColour(id); };
    // Unlike the callbacks, this pointer is taken once: the fonts must exist by now and must not
    // be replaced while the services are in use.
    s.pFont = app.m_pFont.get();
    s.pPrinter = &app.GetPrinter();
    s.getStationId = [&app] { return app.m_strStationID; };
    s.getHardwareWarning = [&app] { return app.m_strHardwareWarning; };
    s.isDemonstrationMode = [&app] { return app.m_bDemonstrationMode; };
    // The same serial text as the list printouts: the station's.
    s.getInstrumentSerialText = [&frame] { return frame.m_Station.GetSerialNumberText(); };
    s.checkAccessLevel = [&app](int nLevel) { return app.CheckAccessLevel(nLevel); };
    s.getFrameCommand = [&frame](UINT id) { return frame.GetCommand(id); };
    s.setPrintPane = [&frame](int pane) { frame.m_nPrintPane = pane; };
    s.strProductVersion = CFileVersionInfo().GetProductVersion();
    return s;
}
