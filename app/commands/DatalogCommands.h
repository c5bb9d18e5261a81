#pragma once
// The Datalog menu's work that runs a dialog: the board information before a board is logged
// and the administrator's correction of a logged line.
#include "foundation/Types.h"

#include <string>
#include <vector>

class CDatalogInfo;
class CDatalogLine;
class CMainFrame;
class CZant32App;
class CZant32Doc;
class QWidget;

class CDatalogCommands
{
public:
    // The information dialog on info with the station's settings (duplicate check, user-field
    // captions, pass and fail colours); TRUE on OK.
    static BOOL AskBoardInformation(const CZant32App& app, CDatalogInfo& info, std::vector<CDatalogLine>& lines,
                                    const std::string& boardPath);
    // The line editor on logged line index, for the administrator (the access check of the
    // document's host); the edited line replaces it in the file and in memory.
    // shownColumnIds: the datalog pane's shown columns in pane order ("Result" comes first).
    static void EditDatalogLine(CZant32Doc& doc, int index, QWidget* parent = nullptr,
                                const std::vector<UINT>& shownColumnIds = {});

    // Installs the Datalog menu's handlers and rules on the frame's registry.
    static void Install(CMainFrame& frame, CZant32App& app, CZant32Doc& doc);
};
