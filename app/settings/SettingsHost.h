#pragma once
// What the settings sheet needs of the application: the access level and the password prompt,
// the values the application read at start-up and keeps, and the steps that apply changed
// settings (the instrument made anew, the datalog read again, the remote link restarted, the
// panes refreshed). The application implements it; tests give a recording one.
#include "foundation/Types.h"

#include <functional>
#include <string>

class CColorListArr;
class COperatorPermissions;
class CTestSetup;

class ISettingsHost
{
public:
    // The application's values that the sheet edits, as it holds them.
    struct SCurrentValues
    {
        BOOL bDemonstrationMode = FALSE;
        std::string strStationID;
        std::string strLogfileDir;
        std::string strUserField[4];
        BOOL bDupeCheckSerialNumbers = TRUE;
        BOOL bConfirmSetupDelete = FALSE;
        BOOL bConfirmWaveformClear = FALSE;
        BOOL bBeepOnPass = FALSE;
        std::string strBeepPassWavFile;
        BOOL bBeepOnFail = FALSE;
        std::string strBeepFailWavFile;
        double dDelayBeforeAutoAdvance = 0.0;
        std::string strTestfileDir;
        std::string strWaveformDir;
    };

    virtual ~ISettingsHost() = default;

    virtual int GetAccessLevel() const = 0;
    virtual void SetAccessLevel(int level) = 0;
    // The password prompt; FALSE only when cancelled.
    virtual BOOL CheckPassword(UINT promptId) = 0;

    virtual SCurrentValues GetCurrentValues() const = 0;
    virtual void SetCurrentValues(const SCurrentValues& values) = 0;

    // Makes the instrument object of the model anew and connects it.
    virtual void RecreateInstrument(const std::string& model) = 0;
    // The date format of the datalog, from "UserDateFormat".
    virtual void LoadUserDateFormat() = 0;
    virtual const CColorListArr& GetColourScheme() const = 0;
    virtual void SetColourScheme(const CColorListArr& scheme) = 0;
    virtual int GetProbeLogMode() const = 0;
    // The probe-verification countdown from the settings.
    virtual void LoadProbeLogSettings() = 0;
    // The document reads its datalog again.
    virtual void ReloadDatalog() = 0;
    virtual COperatorPermissions& GetOperatorPermissions() = 0;
    // Remote control stopped and started from the settings.
    virtual void RestartRemoteControl() = 0;
    virtual void UpdateHardwareWarning() = 0;
    // Every pane of the document with the hint.
    virtual void UpdateAllViews(int hint) = 0;
    // The program's own folder, ending in "/".
    virtual std::string GetExeDirectory() const = 0;
    // The editor of the default test: TRUE when it closed with OK. Empty when there is none.
    virtual std::function<bool(CTestSetup&)> GetDefaultTestEditor() = 0;
};
