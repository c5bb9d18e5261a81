#pragma once
// What the board document asks of the program around it. The application implements it; a
// document made without one (tests, tools) gets the answers of a station with no application:
// no access beyond what needs none, no datalog folder of its own, every question cancelled.
// The document keeps no pointer above app/document/: whatever it needs from the station
// (settings values, the instrument, questions to the user) comes through here.
#include "app/document/BoardArchive.h"
#include "app/document/DatalogColumns.h"
#include "foundation/Types.h"

#include <string>
#include <vector>

class CDatalogInfo;
class CDatalogLine;
class CTestSetup;
class CZant32Doc;

class IDocumentHost
{
public:
    // The password check of an access level (AccessLevel.h); TRUE when it is granted.
    virtual BOOL CheckAccessLevel(int nLevel) = 0;
    // The board was emptied (new board, or before a file is read): the probe wants verifying.
    virtual void OnBoardEmptied() = 0;
    // A board was read: it asks for the import information, and it carries notes to show.
    virtual void OnBoardLoaded(BOOL bNeedsImportInformation, BOOL bHasNotes) = 0;
    // Shows the test's channels on the instrument (all off for nullptr).
    virtual void SelectTestChannel(CTestSetup* pTest) = 0;
    // The station's datalog folder; empty: the board's own folder.
    virtual std::string GetDatalogFolder() const = 0;
    // The station's user-field captions and date format, as datalog columns name them.
    virtual ColumnCaptions GetColumnCaptions() const = 0;
    virtual std::string GetStationID() const = 0;
    // The colour of a colour item of the station's scheme (the panes paint with it).
    virtual COLORREF GetColour(UINT itemId) const = 0;
    // Whether the end of a board without autolog asks before its waveforms are cleared.
    virtual BOOL ConfirmsWaveformClear() const = 0;
    // Starts an empty board through the program (the batch conversion leaves one behind);
    // bClearPending: nothing is left pending after it.
    virtual void StartNewBoard(BOOL bClearPending) = 0;
    // Prints every test of the board, one page each, on the station's printer; the waveform
    // pane draws the pages and the user hears of a printer that fails.
    virtual void PrintAllTests() = 0;

    // --- questions to the user ----------------------------------------------------------
    // The board information before a board is logged; TRUE on OK. lines: the board's datalog
    // (for the duplicate check), boardPath: the board file.
    virtual BOOL AskBoardInformation(CDatalogInfo& info, std::vector<CDatalogLine>& lines,
                                     const std::string& boardPath) = 0;
    // Delete or rename the datalog oldName (newName: the name a rename gives it).
    virtual CBoardArchive::DatalogChoice AskDatalogBeforeSave(const std::string& oldName, const std::string& newName) = 0;
    // The notes saved with a waveform file (Cancel: none).
    virtual std::string AskWaveformNotes() = 0;
    // Save As of a board that has no name yet (the answer Yes to saving its changes): the
    // program's one save-file picker, then the save. FALSE when cancelled or not saved.
    virtual BOOL SaveUntitledBoard(CZant32Doc& doc) = 0;

protected:
    ~IDocumentHost() = default;
};
