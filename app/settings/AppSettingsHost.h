/*
 * Lets the settings sheet work on the running program through an interface, without knowing the
 * application class. The usual path is GetCurrentValues, edit, SetCurrentValues, followed by the
 * calls that make a change take effect, such as restarting the link or refreshing the views.
 */
#pragma once
// The application's side of the settings sheet: ISettingsHost over the application object,
// its document and its main window, which it is given.
#include "app/settings/SettingsHost.h"

class CZant32App;

class CAppSettingsHost : public ISettingsHost
{
public:
    explicit CAppSettingsHost(CZant32App& app) : m_app(app) {}

    int GetAccessLevel() const override;
    void SetAccessLevel(int level) override;
    BOOL CheckPassword(UINT promptId) override;
    SCurrentValues GetCurrentValues() const override;
    void SetCurrentValues(const SCurrentValues& values) override;
    void RecreateInstrument(const std::string& model) override;
    void LoadUserDateFormat() override;
    const CColorListArr& GetColourScheme() const override;
    void SetColourScheme(const CColorListArr& scheme) override;
    int GetProbeLogMode() const override;
    void LoadProbeLogSettings() override;
    void ReloadDatalog() override;
    COperatorPermissions& GetOperatorPermissions() override;
    void RestartRemoteControl() override;
    void UpdateHardwareWarning() override;
    void UpdateAllViews(int hint) override;
    std::string GetExeDirectory() const override;
    std::function<bool(CTestSetup&)> GetDefaultTestEditor() override;

private:
    // Held by reference and not owned: the application must outlive this object.
    CZant32App& m_app;
};
