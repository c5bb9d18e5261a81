#pragma once
// The Utilities menu: the settings sheet, log-off and the instrument procedures.
class CMainFrame;
class CZant32App;
class CZant32Doc;

class CUtilitiesCommands
{
public:
    static void Install(CMainFrame& frame, CZant32App& app, CZant32Doc& doc);
};
