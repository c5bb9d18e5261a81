#pragma once
// What the waveform pane uses of the program, handed to it at construction: the scheme's
// colours, the interface font, the printer, the station's texts and flags, the instrument's
// serial text and the main window's commands. Every member may be left empty: the pane then
// goes without it (tests give only what they look at).
#include "foundation/Types.h"

#include <functional>
#include <string>

class CAppPrinter;
class QAction;
class QFont;

struct SWaveformPaneServices
{
    // The current colour of the scheme item with string id itemId.
    std::function<COLORREF(UINT itemId)> getColour;
    const QFont* pFont = nullptr; // the interface font, not owned
    CAppPrinter* pPrinter = nullptr;
    std::function<std::string()> getStationId;
    std::function<std::string()> getHardwareWarning;
    std::function<BOOL()> isDemonstrationMode;
    // The instrument's serial number text (empty when it reports none).
    std::function<std::string()> getInstrumentSerialText;
    // TRUE when the access level satisfies nLevel, after a prompt when needed.
    std::function<BOOL(int nLevel)> checkAccessLevel;
    // The main window's action of a command (nullptr: the item is shown disabled).
    std::function<QAction*(UINT id)> getFrameCommand;
    // The main window remembers which pane printed last (0 the waveform pane).
    std::function<void(int pane)> setPrintPane;
    std::string strProductVersion; // "%02u.%02u.%02u.%02u"
};
