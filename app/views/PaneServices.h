#pragma once
// What a list pane is given by the main window that makes it: the station's access check and
// settings, its colours, font and status pictures, and the roads to the main window's own
// commands. A pane reaches the program through nothing else, so a test gives it its own.
#include "app/document/DatalogColumns.h"
#include "foundation/Types.h"

#include <functional>
#include <string>

class CAppPrinter;
class CStatusImageList;
class QAction;
class QFont;

struct SPaneServices
{
    // The access level check (1 operator, 2 administrator); may ask for the password.
    std::function<BOOL(int nLevel)> checkAccessLevel;
    // The current colour of a scheme item (by the string id of its name).
    std::function<COLORREF(UINT nItemId)> getColour;
    // The user-interface font and the status pictures (may be null: Qt's defaults, none).
    const QFont* pFont = nullptr;
    const CStatusImageList* pImageList = nullptr;
    // The user-field captions and the date format, as the settings hold them now.
    std::function<ColumnCaptions()> getCaptions;
    // Whether deleting tests asks first (setting "ConfirmSetupDelete").
    std::function<bool()> confirmSetupDelete;
    // The Test command's road with all its checks.
    std::function<void()> startTest;
    // The main window's command of an id (nullptr when it has none) for the context menus.
    std::function<QAction*(UINT nId)> frameCommand;
    // Runs the enable and tick rules of the main window's commands.
    std::function<void()> updateCommands;
    // The application's printer (nullptr: none), and the printout that the preview's print
    // and Ctrl+P print (0 waveform, 1 datalog, 2 test list).
    std::function<CAppPrinter*()> getPrinter;
    std::function<void(int nPane)> setPrintPane;
    // For the printed page: the station's identifier and the instrument's serial number text.
    std::function<std::string()> getStationId;
    std::function<std::string()> getInstrumentSerial;
};
