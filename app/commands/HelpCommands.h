#pragma once
// The Help menu: the user guide, the web site, the update check and the about box.
#include <functional>
#include <string>

class CMainFrame;
class CZant32App;
class QUrl;

class CHelpCommands
{
public:
    static void Install(CMainFrame& frame, CZant32App& app);
    // Opens the user guide in the program's folder; a missing guide gives message 494 with
    // code 2, a guide no program opened code 31.
    static void OnHelpTopics(const std::string& exeDir);
};
