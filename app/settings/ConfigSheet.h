#pragma once
// The settings sheet "Config..": who may open it, its pages in order with their starting
// values, and after OK the write-back and application of every setting in a fixed order.
// Anything but OK discards the pages' changes (a default test saved from the "General" page
// stays saved). The application reaches it through ISettingsHost only.
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"

#include <string>
#include <vector>

class CConfigP1;
class CConfigP2;
class CConfigP3;
class CConfigP4;
class CConfigP5;
class CConfigP6;
class CConfigP7;
class CConfigP8;
class CConfigP10;
class CConfigP11;
class ISettingsHost;
class QTabWidget;

class CConfigSheet : public CZantDialog
{
    Q_OBJECT
public:
    // Utilities/Config...: the administrator's password first (a cancel opens nothing, a
    // level short of it shows 154), then the sheet. TRUE when it closed with OK.
    static BOOL OnConfig(ISettingsHost& host, QWidget* parent);
    // First use: the sheet once, whatever its outcome; "UserIsAVirgin" is 0 afterwards.
    static void RunFirstUse(ISettingsHost& host, QWidget* parent);

    CConfigSheet(ISettingsHost& host, QWidget* parent);
    ~CConfigSheet() override;

    // The pages with their starting values (settings and the host's current values).
    void FillPages();
    // The sheet shown; after OK the write-back. IDOK or IDCANCEL.
    int Run();
    // OK: each page that was shown takes its controls' values.
    void OnOK() override;
    // The 13 steps after OK, in their order.
    void WriteBack();
    // Shows the page at index (running its first-time set-up).
    void ShowPage(int index);
    int PageCount() const;

    CConfigP1* m_pGeneral = nullptr;
    CConfigP2* m_pDatalog = nullptr;
    CConfigP3* m_pPrompts = nullptr;
    CConfigP4* m_pColours = nullptr;
    CConfigP5* m_pLanguage = nullptr; // null when there is no language folder
    CConfigP6* m_pPaths = nullptr;
    CConfigP7* m_pProbeTest = nullptr;
    CConfigP8* m_pPermissions = nullptr;
    CConfigP10* m_pTcpip = nullptr;
    CConfigP11* m_pImport = nullptr;
    QTabWidget* m_pTabs = nullptr;

private:
    void OnTabShown(int index);

    ISettingsHost& m_host;
    bool m_bColoursShown = false;
    // What the pages opened with, for the steps that act only on a change.
    int m_nOpenedProbeMinutes = 0;
    DWORD m_dwStoredProbeMinutes = 0;
    std::string m_strStoredLanguage;
};
