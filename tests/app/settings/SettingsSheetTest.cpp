// The settings sheet and its pages: what each page opens with and writes back, the order of
// the steps after OK, passwords, folders, the import adjustments and first use.
#include "AppTestSupport.h"
#include "remote/RemoteTestServer.h"
#include "testloop/TestLoopFixture.h"

#include "app/AccessLevel.h"
#include "app/AppSettings.h"
#include "app/MainFrame.h"
#include "app/settings/OperatorPermissions.h"
#include "app/settings/PasswordStore.h"
#include "app/settings/PswdValidate.h"
#include "app/document/Zant32Doc.h"
#include "app/settings/ConfigP1.h"
#include "app/settings/ConfigP10.h"
#include "app/settings/ConfigP11.h"
#include "app/settings/ConfigP2.h"
#include "app/settings/ConfigP3.h"
#include "app/settings/ConfigP5.h"
#include "app/settings/ConfigP6.h"
#include "app/settings/ConfigP7.h"
#include "app/settings/ConfigP8.h"
#include "app/settings/ConfigSheet.h"
#include "app/settings/SettingsHost.h"
#include "app/colours/ColorListArr.h"
#include "app/settings/ConfigP4.h"
#include "foundation/controls/DoubleEdit.h"
#include "model/TestSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace zant::test;

namespace
{

// Records what the sheet asks of the application.
class CRecordingHost : public ISettingsHost
{
public:
    // The level is a plain member, so a test chooses who is at the station before the sheet opens.
    int GetAccessLevel() const override { return m_nLevel; }
    // The change is both applied and recorded, so a test can check the final level as well as its
    // place among the other steps.
    void SetAccessLevel(int level) override
    {
        m_nLevel = level;
        m_calls.push_back("level " + std::to_string(level));
    }
    BOOL CheckPassword(UINT promptId) override
    {
        // Recorded before the outcome is decided, so refused prompts are in the list too.
        m_calls.push_back("password " + std::to_string(promptId));
        if (!m_bPasswordOk)
            return FALSE;
        // The granted level may be lower than the one needed although the result is TRUE. The
        // sheet must therefore look at the level again after a confirmed prompt.
        m_nLevel = m_nLevelGranted;
        return TRUE;
    }
    SCurrentValues GetCurrentValues() const override { return m_values; }
    // Not recorded: storing the values leaves no entry in m_calls, so the expected step lists
    // below do not contain it.
    void SetCurrentValues(const SCurrentValues& values) override { m_values = values; }
    void RecreateInstrument(const std::string& model) override { m_calls.push_back("instrument " + model); }
    void LoadUserDateFormat() override { m_calls.push_back("date format"); }
    const CColorListArr& GetColourScheme() const override { return m_colours; }
    void SetColourScheme(const CColorListArr& scheme) override
    {
        m_colours = scheme;
        m_calls.push_back("colours");
    }
    // The mode in force in the program, kept apart from the stored "ProbeLogMode". Tests that look
    // at the countdown step set both to the same value first.
    int GetProbeLogMode() const override { return m_nProbeLogMode; }
    void LoadProbeLogSettings() override { m_calls.push_back("probe log"); }
    void ReloadDatalog() override { m_calls.push_back("datalog"); }
    // Hands out the object itself, not a copy, so what the sheet changes can be read from
    // m_permissions afterwards.
    COperatorPermissions& GetOperatorPermissions() override { return m_permissions; }
    void RestartRemoteControl() override { m_calls.push_back("remote"); }
    void UpdateHardwareWarning() override { m_calls.push_back("hardware warning"); }
    void UpdateAllViews(int hint) override { m_calls.push_back("hint " + std::to_string(hint)); }
    std::string GetExeDirectory() const override { return m_strExeDir; }
    // An empty function means that no editor exists, and the General page then disables its
    // button.
    std::function<bool(CTestSetup&)> GetDefaultTestEditor() override { return m_editor; }

    // Administrator from the start, so that tests which are not about access get the sheet without
    // a password prompt.
    int m_nLevel = AccessAdministrator;
    int m_nLevelGranted = AccessAdministrator;
    bool m_bPasswordOk = true;
    SCurrentValues m_values;
    CColorListArr m_colours;
    int m_nProbeLogMode = 0;
    COperatorPermissions m_permissions;
    std::string m_strExeDir;
    std::function<bool(CTestSetup&)> m_editor;
    // One text per recorded step in the order of the calls; comparing the whole vector checks
    // order, repetition and absence at once.
    std::vector<std::string> m_calls;
};

class SettingsSheetTest : public CAppTest
{
protected:
    SettingsSheetTest()
    {
        // The trailing slash is part of the value: tests append names such as "Testfiles" and
        // "Lang" directly to it.
        m_host.m_strExeDir = m_settings.Dir().File("exe") + "/";
        std::filesystem::create_directories(m_host.m_strExeDir);
        // The host needs a filled colour scheme, as the sheet reads it through GetColourScheme.
        m_host.m_colours.LoadFromRegistry(CColorListArr::SchemeSubkey("Default").c_str(), false);
    }

    // The sheet once: each page named in pages shown, then answer run on the sheet; true: OK.
    bool RunSheet(const std::vector<std::string>& pages, const std::function<void(CConfigSheet&)>& answer = {},
                  bool bOk = true)
    {
        // Queued before OnConfig, which runs the dialog and returns only after it has closed.
        // Pages and answer are captured by copy, so the queued function does not depend on the
        // caller's temporaries.
        m_dialogs.Then(
            [=](QDialog& dlg)
            {
                auto& sheet = dynamic_cast<CConfigSheet&>(dlg);
                // Pages are found by their tab text. A name without a tab is passed over silently,
                // which lets AllPages name the language page even when the sheet has none.
                for (const std::string& page : pages)
                    for (int i = 0; i < sheet.PageCount(); ++i)
                        if (sheet.m_pTabs->tabText(i).toStdString() == page)
                            sheet.ShowPage(i);
                if (answer)
                    answer(sheet);
                // Cancel makes OnConfig return FALSE, so RunSheet is also false for a sheet that
                // was opened and dismissed.
                return bOk;
            });
        return CConfigSheet::OnConfig(m_host, nullptr) != FALSE;
    }

    // Every page of the sheet shown (the language page when it exists).
    static std::vector<std::string> AllPages()
    {
        return {"General", "Datalog",    "Prompts",          "Colors", "Language",
                "Paths",   "Probe Test", "Edit Permissions", "TCPIP",  "Import"};
    }

    CRecordingHost m_host;
};

// The stored values of a station that has them all set, as the export format writes them.
const char* const kStoredValues = "\"DemonstrationMode\"=dword:00000001\r\n"
                                  "\"AttachedHardwareModel\"=\"VIDOZ9i Vu2\"\r\n"
                                  "\"UserDateFormat\"=dword:00000002\r\n"
                                  "\"ShowNotesOnFileLoad\"=dword:00000000\r\n"
                                  "\"SetupOnNewFile\"=dword:00000000\r\n"
                                  "\"RelayEOLWarningPercent\"=dword:00000007\r\n"
                                  "\"CalDueWarningDaya\"=dword:0000000c\r\n"
                                  "\"ProbeLogDir\"=\"/data/probes/\"\r\n"
                                  "\"ProbeLogMode\"=dword:00000002\r\n"
                                  "\"ProbeLogMinutes\"=dword:0000005b\r\n"
                                  "\"TCPIPEnabled\"=dword:00000001\r\n"
                                  "\"EnableTCPIPDbgFile\"=dword:00000001\r\n"
                                  "\"TCPIPPort\"=dword:00001234\r\n"
                                  "\"TCPIPID\"=\"LINE_7\"\r\n"
                                  "\"TCPIPServer\"=\"controller.local\"\r\n"
                                  "\"HorizInchAdjFileImport\"=\"0.123456\"\r\n"
                                  "\"HorizTimeAdjFileImport\"=\"1.23456e-10\"\r\n"
                                  "\"DefaultMetric\"=dword:00000001\r\n";

} // namespace

TEST_F(SettingsSheetTest, AnUntouchedOkWritesBackWhatEveryPageOpenedWith)
{
    // The values come from two sources: the stored settings written here, and the host's current
    // values filled in below. An OK has to bring both into the settings unchanged.
    m_settings.Write(kStoredValues);
    ISettingsHost::SCurrentValues& v = m_host.m_values;
    v.bDemonstrationMode = TRUE;
    v.strStationID = "Bench 3";
    v.strLogfileDir = "/data/logs/";
    // Fields 1 and 3 are filled and field 2 is left empty, so a shift by one or a skipped empty
    // field would be noticed.
    v.strUserField[0] = "Operator";
    v.strUserField[2] = "Lot";
    v.bDupeCheckSerialNumbers = FALSE;
    v.bConfirmSetupDelete = TRUE;
    v.bConfirmWaveformClear = TRUE;
    v.bBeepOnPass = TRUE;
    v.strBeepPassWavFile = "/sounds/pass.wav";
    v.bBeepOnFail = FALSE;
    // Writing back the displayed text would store 0.4, so the page must keep the exact number
    // while its field is untouched.
    v.dDelayBeforeAutoAdvance = 0.37; // shown as 0.4
    v.strTestfileDir = "/data/boards/";
    v.strWaveformDir = "/data/waves/";
    m_host.m_permissions.SetAll(TRUE);
    // One flag differs from all others; a page that wrote back all on or all off would be found
    // out.
    m_host.m_permissions.m_Flags[COperatorPermissions::EditVp] = 0;
    // A copy is needed because v refers to the host's own values, which the sheet replaces on OK.
    const ISettingsHost::SCurrentValues before = v;

    // The second round opens with what the first one wrote, so any drift from repeated saving
    // would appear as well.
    for (bool bShown : {false, true})
    {
        SCOPED_TRACE(bShown ? "every page shown" : "only the first page shown");
        ASSERT_TRUE(RunSheet(bShown ? AllPages() : std::vector<std::string>{"General"}));
        // The defaults given to the getters differ from the expected values. A setting that was
        // not written therefore fails instead of passing by its default.
        EXPECT_EQ(CAppSettings::GetDWORD("DemonstrationMode", 7), 1u);
        EXPECT_EQ(CAppSettings::GetString("AttachedHardwareModel", ""), "VIDOZ9i Vu2");
        EXPECT_EQ(CAppSettings::GetString("StationID", ""), "Bench 3");
        EXPECT_EQ(CAppSettings::GetString("LogfileDir", ""), "/data/logs/");
        EXPECT_EQ(CAppSettings::GetString("UserField1", ""), "Operator");
        // The empty field must be stored as an empty text; the default "x" would come back if it
        // were missing.
        EXPECT_EQ(CAppSettings::GetString("UserField2", "x"), "");
        EXPECT_EQ(CAppSettings::GetString("UserField3", ""), "Lot");
        EXPECT_EQ(CAppSettings::GetDWORD("UserDateFormat", 7), 2u);
        EXPECT_EQ(CAppSettings::GetDWORD("DupeCheckSerialNumbers", 7), 0u);
        EXPECT_EQ(CAppSettings::GetDWORD("ConfirmSetupDelete", 7), 1u);
        EXPECT_EQ(CAppSettings::GetDWORD("ShowNotesOnFileLoad", 7), 0u);
        EXPECT_EQ(CAppSettings::GetDWORD("SetupOnNewFile", 7), 0u);
        EXPECT_EQ(CAppSettings::GetString("BeepPassWavFile", ""), "/sounds/pass.wav");
        EXPECT_DOUBLE_EQ(CAppSettings::GetDouble("DelayBeforeAutoAdvance", 9.0), 0.37);
        EXPECT_EQ(CAppSettings::GetDWORD("RelayEOLWarningPercent", 0), 7u);
        EXPECT_EQ(CAppSettings::GetDWORD("CalDueWarningDaya", 0), 12u);
        EXPECT_EQ(CAppSettings::GetString("TestfileDir", ""), "/data/boards/");
        EXPECT_EQ(CAppSettings::GetString("WaveformDir", ""), "/data/waves/");
        EXPECT_EQ(CAppSettings::GetString("ProbeLogDir", ""), "/data/probes/");
        EXPECT_EQ(CAppSettings::GetDWORD("ProbeLogMode", 0), 2u);
        // 0x5b is 91 minutes, more than an hour: the page works with hours and minutes, and 1 × 60
        // + 31 must come together again.
        EXPECT_EQ(CAppSettings::GetDWORD("ProbeLogMinutes", 0), 91u);
        // The port is stored as hexadecimal 1234, which is 4660 in decimal. Mixing the two
        // notations would change the value.
        EXPECT_EQ(CAppSettings::GetDWORD("TCPIPPort", 0), 0x1234u);
        EXPECT_EQ(CAppSettings::GetString("TCPIPID", ""), "LINE_7");
        EXPECT_EQ(CAppSettings::GetString("TCPIPServer", ""), "controller.local");
        EXPECT_EQ(CAppSettings::GetDWORD("EnableTCPIPDbgFile", 0), 1u);
        // The import page shows millimetres and nanoseconds, rounded: untouched, the stored
        // values stay exactly as they were.
        EXPECT_DOUBLE_EQ(CAppSettings::GetDouble("HorizInchAdjFileImport", 0.0), 0.123456);
        EXPECT_DOUBLE_EQ(CAppSettings::GetDouble("HorizTimeAdjFileImport", 0.0), 1.23456e-10);
        // The permission object in the host is checked directly, with one cleared flag and one set
        // flag, so neither direction can be lost.
        EXPECT_EQ(m_host.m_permissions.m_Flags[COperatorPermissions::EditVp], 0u);
        EXPECT_EQ(m_host.m_permissions.m_Flags[COperatorPermissions::EditLayer], 1u);
        // The host's live values must survive as well as the stored ones, since the program goes
        // on working with them after the sheet has closed.
        EXPECT_EQ(m_host.m_values.strStationID, before.strStationID);
        EXPECT_DOUBLE_EQ(m_host.m_values.dDelayBeforeAutoAdvance, before.dDelayBeforeAutoAdvance);
        EXPECT_EQ(m_host.m_values.strTestfileDir, before.strTestfileDir);
        EXPECT_EQ(m_host.m_values.strUserField[0], before.strUserField[0]);
    }
}

TEST_F(SettingsSheetTest, TheStepsAfterOkRunInTheirOrderAndAnythingElseDiscards)
{
    // Stored mode and running mode are made equal, so an OK without changes finds no reason to set
    // the countdown again.
    m_settings.Write("\"ProbeLogMode\"=dword:00000001\r\n");
    m_host.m_nProbeLogMode = 1;
    // The sheet is cancelled after a change on the Datalog page. Neither a step nor a stored value
    // may result, and the default "none" shows that the station name was not written at all.
    ASSERT_FALSE(RunSheet(
        {"General", "Datalog"}, [](CConfigSheet& s) { s.m_pDatalog->m_pStationID->setText("changed"); }, false));
    EXPECT_TRUE(m_host.m_calls.empty());
    EXPECT_EQ(CAppSettings::GetString("StationID", "none"), "none");

    // Nothing changed: the instrument is still made anew and remote control restarted, and
    // the countdown is left alone.
    ASSERT_TRUE(RunSheet({}));
    // The first entry names the model used when none is stored. The views are told last, after the
    // instrument, the datalog and remote control are in their new state.
    const std::vector<std::string> expected = {"instrument VIDOZ9i", "date format", "datalog", "remote",
                                               "hardware warning",   "hint 0",      "hint 8"};
    EXPECT_EQ(m_host.m_calls, expected);

    // A changed mode or period sets the countdown again, after the folders.
    m_host.m_calls.clear();
    // Only the minutes are changed and the mode stays 1, so a new period alone has to bring the
    // "probe log" step.
    ASSERT_TRUE(RunSheet({"Probe Test"}, [](CConfigSheet& s) { s.m_pProbeTest->m_pMinutes->setText("90"); }));
    const std::vector<std::string> withCountdown = {
        "instrument VIDOZ9i", "date format", "probe log", "datalog", "remote", "hardware warning", "hint 0", "hint 8"};
    EXPECT_EQ(m_host.m_calls, withCountdown);
    // 2 hours and 90 minutes: the minutes are taken modulo 60.
    EXPECT_EQ(CAppSettings::GetDWORD("ProbeLogMinutes", 0), 150u);
}

TEST_F(SettingsSheetTest, WhoMayOpenTheSheet)
{
    // An operator is below the level the sheet asks for, so OnConfig has to call CheckPassword
    // before it opens anything.
    m_host.m_nLevel = AccessOperator;
    m_host.m_bPasswordOk = false;
    EXPECT_FALSE(CConfigSheet::OnConfig(m_host, nullptr));
    EXPECT_TRUE(m_prompt.m_messages.empty()); // a cancel opens nothing and says nothing
    EXPECT_TRUE(m_dialogs.m_shown.empty());

    m_host.m_bPasswordOk = true;
    // The password is now accepted but grants just the operator level. The sheet stays closed, and
    // this time the refusal is explained by a message.
    m_host.m_nLevelGranted = AccessOperator;
    EXPECT_FALSE(CConfigSheet::OnConfig(m_host, nullptr));
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0].substr(0, 38), "The password that you entered will not");
    EXPECT_TRUE(m_dialogs.m_shown.empty());
    // The list holds the two password requests and nothing else, so none of the steps that follow
    // an OK ran for a refused user.
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"password 474", "password 474"}));
}

TEST_F(SettingsSheetTest, PasswordsNeverShowTheStoredValueAndChangeOnlyWhenEdited)
{
    // The hash is kept in a variable because each call of Hash draws a new salt. Comparing with
    // this exact text later tells whether the password was stored again.
    const std::string adminHash = CPasswordStore::Hash("boss");
    CAppSettings::SetString(CPasswordStore::kAdminValue, adminHash);
    CAppSettings::SetString(CPasswordStore::kOperatorValue, CPasswordStore::Hash("worker"));

    // Untouched: placeholder shown, nothing stored anew, and the log-off box shown and honoured.
    m_host.m_nLevel = AccessAdministrator;
    ASSERT_TRUE(RunSheet({"General"},
                         [](CConfigSheet& s)
                         {
                             // The field holds a fixed text in place of the password. Saving that
                             // text as if it had been typed would replace the real password, hence
                             // the check on the stored hash below.
                             EXPECT_EQ(s.m_pGeneral->m_pAdminPassword->text().toStdString(),
                                       CConfigP1::kPasswordStandIn);
                             // isVisibleTo asks whether the widget would show if the page did, so
                             // the answer does not depend on the window being on screen.
                             EXPECT_FALSE(s.m_pGeneral->m_pAdminConfirm->isVisibleTo(s.m_pGeneral));
                             EXPECT_TRUE(s.m_pGeneral->m_pLogoffOnExit->isVisibleTo(s.m_pGeneral));
                         }));
    EXPECT_EQ(CAppSettings::GetString(CPasswordStore::kAdminValue, ""), adminHash);
    // The log-off box was not touched and still took effect: the level fell from administrator to
    // none when the sheet closed with OK.
    EXPECT_EQ(m_host.m_nLevel, AccessNone);

    struct Case
    {
        const char* name;
        const char* typed;
        const char* confirm;
        const char* accepted; // the password afterwards (null: none)
        bool bMessage;
    };
    // In the second row the blanks around " newboss " are cut off, so it equals its confirmation.
    // In the third row both fields are empty and therefore agree, which removes the password
    // instead of reporting a mismatch.
    const Case cases[] = {
        {"mismatch keeps the old one", "newboss", "", "boss", true},
        {"typed with its confirmation", " newboss ", "newboss", "newboss", false},
        {"emptied with an empty confirmation removes it", "", "", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row starts from the same password, an empty message list and the administrator
        // level; the row before may have changed the password, and an OK may have logged the user
        // off.
        CAppSettings::SetString(CPasswordStore::kAdminValue, adminHash);
        m_prompt.m_messages.clear();
        m_host.m_nLevel = AccessAdministrator;
        ASSERT_TRUE(RunSheet({"General", "Datalog"},
                             [&](CConfigSheet& s)
                             {
                                 s.m_pGeneral->m_pAdminPassword->setText(c.typed);
                                 // Qt sends textEdited for typing but not for setText, so the
                                 // signal is sent by hand. It tells the page that the password was
                                 // edited and makes the confirmation field appear.
                                 emit s.m_pGeneral->m_pAdminPassword->textEdited(c.typed);
                                 EXPECT_TRUE(s.m_pGeneral->m_pAdminConfirm->isVisibleTo(s.m_pGeneral));
                                 s.m_pGeneral->m_pAdminConfirm->setText(c.confirm);
                                 // A change on another page shows that a password mismatch does
                                 // not hold up the rest of the sheet: the station name is stored
                                 // in every row.
                                 s.m_pDatalog->m_pStationID->setText("saved anyway");
                             }));
        const std::string stored = CAppSettings::GetString(CPasswordStore::kAdminValue, "");
        EXPECT_NE(stored.find("boss"), 0u); // never the text itself
        if (c.accepted)
            EXPECT_TRUE(CPasswordStore::Matches(stored, c.accepted));
        else
            EXPECT_TRUE(stored.empty());
        // The mismatch must be reported exactly once, and the two accepted changes must pass
        // without a message.
        ASSERT_EQ(m_prompt.m_messages.size(), c.bMessage ? 1u : 0u);
        if (c.bMessage)
            EXPECT_EQ(m_prompt.m_messages[0].substr(0, 50), "Administrator Password and Confirmation do not mat");
        EXPECT_EQ(CAppSettings::GetString("StationID", ""), "saved anyway");
        // The operator's password lies beside the edited one and must still match after each
        // change to the administrator's.
        EXPECT_TRUE(CPasswordStore::Matches(CAppSettings::GetString(CPasswordStore::kOperatorValue, ""), "worker"));
    }
}

TEST_F(SettingsSheetTest, GeneralPageModelListAndTheDefaultTestEditor)
{
    // This model is not in the page's list, so the page has to fall back to another one without
    // storing that choice before OK.
    m_settings.Write("\"AttachedHardwareModel\"=\"VIDOZ7\"\r\n");
    // Without an editor the button is disabled.
    ASSERT_TRUE(RunSheet(
                    {"General"}, [](CConfigSheet& s) { EXPECT_FALSE(s.m_pGeneral->m_pEditDefault->isEnabled()); },
                    false) == false);

    // An unknown model shows the option model and is replaced by it; the default test edited
    // is stored at once although the sheet is cancelled.
    int nEdited = 0;
    // The editor changes the test it is given and returns true to accept the change. The counter
    // shows that one click called it once.
    m_host.m_editor = [&](CTestSetup& test)
    {
        ++nEdited;
        test.m_strDescription = "edited default";
        return true;
    };
    RunSheet(
        {"General"},
        [](CConfigSheet& s)
        {
            EXPECT_EQ(s.m_pGeneral->m_pModel->currentText().toStdString(), "VIDOZ9i Vu2");
            ASSERT_TRUE(s.m_pGeneral->m_pEditDefault->isEnabled());
            // click() runs the connected slot before it returns, so the default test is edited
            // while the sheet is still open.
            s.m_pGeneral->m_pEditDefault->click();
        },
        false);
    EXPECT_EQ(nEdited, 1);
    // A setup constructed with TRUE starts from the stored default test, so the new description
    // shows that the edit was saved despite the cancel.
    EXPECT_EQ(CTestSetup(TRUE).m_strDescription, "edited default");
    // The model follows the ordinary rule: the replacement was on display, but the cancelled sheet
    // did not store it.
    EXPECT_EQ(CAppSettings::GetString("AttachedHardwareModel", ""), "VIDOZ7");
    // An OK without touching the list is enough to replace the unknown model by the one displayed.
    ASSERT_TRUE(RunSheet({"General"}));
    EXPECT_EQ(CAppSettings::GetString("AttachedHardwareModel", ""), "VIDOZ9i Vu2");
}

TEST_F(SettingsSheetTest, DatalogFolderAndUserFieldsAreRememberedWhileSwitchedOff)
{
    m_host.m_values.strLogfileDir = "/data/logs/";
    m_host.m_values.strUserField[1] = "Shift";
    // This is the folder the picker will return. It has no trailing slash; the page adds one
    // before it shows and stores the folder.
    m_prompt.m_files = {"/data/other"};
    ASSERT_TRUE(RunSheet({"Datalog"},
                         [](CConfigSheet& s)
                         {
                             CConfigP2& p = *s.m_pDatalog;
                             EXPECT_TRUE(p.m_pCustom->isChecked());
                             // Default empties the visible field and disables Browse, but the page
                             // keeps the folder in case Custom is chosen again.
                             p.m_pDefault->click();
                             EXPECT_TRUE(p.m_pFolder->text().isEmpty());
                             EXPECT_FALSE(p.m_pBrowse->isEnabled());
                             p.m_pCustom->click(); // the remembered folder, then the picker
                             EXPECT_EQ(p.m_pFolder->text().toStdString(), "/data/other/");
                             p.m_pFieldBox[1]->click();
                             EXPECT_TRUE(p.m_pField[1]->text().isEmpty());
                             // Ticking the box again brings back the text it had before. The third
                             // click switches the field off for good, so an empty text must be
                             // stored and not the remembered one.
                             p.m_pFieldBox[1]->click();
                             EXPECT_EQ(p.m_pField[1]->text().toStdString(), "Shift");
                             p.m_pFieldBox[1]->click();
                         }));
    EXPECT_EQ(CAppSettings::GetString("LogfileDir", ""), "/data/other/");
    // The index in the array starts at 0 and the stored names start at 1, so m_pField[1] belongs
    // to "UserField2".
    EXPECT_EQ(CAppSettings::GetString("UserField2", "x"), "");

    // The second run opens with the custom folder from the first. Choosing Default stores an empty
    // text, and the remembered folder must not slip back in.
    ASSERT_TRUE(RunSheet({"Datalog"}, [](CConfigSheet& s) { s.m_pDatalog->m_pDefault->click(); }));
    EXPECT_EQ(CAppSettings::GetString("LogfileDir", "x"), "");
}

TEST_F(SettingsSheetTest, PathsPageDefaultsAndCustomFolders)
{
    // The default test-file folder with either separator opens as "Default".
    m_host.m_values.strTestfileDir = m_host.m_strExeDir + "Testfiles";
    // The three folders open in different states: test files equal the default folder, waveforms
    // are custom, and the probe log has nothing stored and so opens as default.
    m_host.m_values.strWaveformDir = "/data/waves/";
    m_prompt.m_files = {"/data/boards"};
    ASSERT_TRUE(RunSheet({"Paths"},
                         [](CConfigSheet& s)
                         {
                             CConfigP6& p = *s.m_pPaths;
                             EXPECT_TRUE(p.m_pDefault[CConfigP6::TestFiles]->isChecked());
                             EXPECT_TRUE(p.m_pCustom[CConfigP6::Waveforms]->isChecked());
                             EXPECT_TRUE(p.m_pDefault[CConfigP6::ProbeLog]->isChecked());
                             // Going to Default and back opens the picker again, so the old
                             // waveform folder is replaced by the one the picker returns.
                             p.m_pDefault[CConfigP6::Waveforms]->click();
                             EXPECT_TRUE(p.m_pEdit[CConfigP6::Waveforms]->text().isEmpty());
                             p.m_pCustom[CConfigP6::Waveforms]->click(); // remembered, then the picker
                             EXPECT_EQ(p.m_pEdit[CConfigP6::Waveforms]->text().toStdString(), "/data/boards/");
                         }));
    // The two defaults are stored differently: the test-file folder as its full path with a slash
    // added, the probe log folder as an empty text.
    EXPECT_EQ(CAppSettings::GetString("TestfileDir", ""), m_host.m_strExeDir + "Testfiles/");
    EXPECT_EQ(CAppSettings::GetString("WaveformDir", ""), "/data/boards/");
    EXPECT_EQ(CAppSettings::GetString("ProbeLogDir", "x"), "");
    // The running program must use the new folder at once, so the host's values are checked
    // besides the stored setting.
    EXPECT_EQ(m_host.m_values.strWaveformDir, "/data/boards/");
}

TEST_F(SettingsSheetTest, PromptsPageBeepsDelayAndWarnings)
{
    CRecordingSoundSink sounds;
    // The sink takes the place of real sound output and records what would be played. It is a
    // local object, so it has to be taken out again before the test ends.
    CSoundPlayer::SetSink(&sounds);
    // Passing starts without a beep and failing with one, so the test can switch one on and the
    // other off in the same run.
    m_host.m_values.bBeepOnFail = TRUE;
    m_host.m_values.strBeepFailWavFile = "/sounds/fail.wav";
    m_prompt.m_files = {"/sounds/pass.wav"};
    ASSERT_TRUE(RunSheet({"Prompts"},
                         [](CConfigSheet& s)
                         {
                             CConfigP3& p = *s.m_pPrompts;
                             EXPECT_FALSE(p.m_pPassBrowse->isEnabled());
                             p.m_pBeepOnPass->click();
                             // The picker returns the queued file, and the page plays it as a
                             // sample. The list checked below holds this one sound, so ticking the
                             // boxes plays nothing.
                             p.m_pPassBrowse->click(); // chosen and played once
                             EXPECT_EQ(p.m_pPassFile->text().toStdString(), "/sounds/pass.wav");
                             p.m_pBeepOnFail->click(); // off: its file goes
                             EXPECT_TRUE(p.m_pFailFile->text().isEmpty());
                             EXPECT_FALSE(p.m_pDelay->isEnabled());
                             // Ticking the box enables the field and fills in 0.2, as no delay was
                             // set before. That value is stored although nothing was typed.
                             p.m_pDelayBox->click();
                             EXPECT_EQ(p.m_pDelay->text().toStdString(), "0.2");
                             p.m_pRelayBox->click(); // the 10 % it opened with, switched off
                         }));
    CSoundPlayer::SetSink(nullptr);
    EXPECT_EQ(sounds.m_calls, (std::vector<std::string>{"file /sounds/pass.wav"}));
    EXPECT_EQ(CAppSettings::GetString("BeepPassWavFile", ""), "/sounds/pass.wav");
    EXPECT_EQ(CAppSettings::GetDWORD("BeepOnFail", 7), 0u);
    EXPECT_EQ(CAppSettings::GetString("BeepFailWavFile", "x"), "");
    EXPECT_DOUBLE_EQ(CAppSettings::GetDouble("DelayBeforeAutoAdvance", 0.0), 0.2);
    // Switching the warning off is stored as 0, not by removing the value; the default 7 would
    // reveal a missing one.
    EXPECT_EQ(CAppSettings::GetDWORD("RelayEOLWarningPercent", 7), 0u);
    // Nothing was stored for this warning and the test leaves it alone, so 30 is the value the
    // page opened with and wrote back.
    EXPECT_EQ(CAppSettings::GetDWORD("CalDueWarningDaya", 7), 30u);
}

TEST_F(SettingsSheetTest, ImportPageKeepsInchesAndSecondsWhateverItShows)
{
    m_settings.Write("\"DefaultMetric\"=dword:00000001\r\n");
    ASSERT_TRUE(RunSheet({"Import"},
                         [](CConfigSheet& s)
                         {
                             CConfigP11& p = *s.m_pImport;
                             EXPECT_EQ(p.m_pDistanceUnit->text().toStdString(), "Millimetres");
                             // 127 mm / 25.4 = 5 inches, shown with two decimals as 5.00. Back in
                             // millimetres it is 127 again, so changing the unit converts the
                             // value and does not lose any of it.
                             p.m_pDistance->setText("127");
                             p.m_pDistance->Commit();
                             p.m_pInches->click();
                             EXPECT_EQ(p.m_pDistance->text().toStdString(), "5.00");
                             p.m_pMillimetres->click();
                             EXPECT_EQ(p.m_pDistance->text().toStdString(), "127");
                             // Negative adjustments are allowed. The field is in nanoseconds and
                             // the setting in seconds, so -2.5 is stored as -2.5e-9.
                             p.m_pTime->setText("-2.5");
                         }));
    EXPECT_NEAR(CAppSettings::GetDouble("HorizInchAdjFileImport", 0.0), 5.0, 1e-9);
    // The tolerance has to be far smaller than the value itself; with the 1e-9 used for inches,
    // quite wrong times would pass.
    EXPECT_NEAR(CAppSettings::GetDouble("HorizTimeAdjFileImport", 0.0), -2.5e-9, 1e-18);
    EXPECT_EQ(CAppSettings::GetDWORD("DefaultMetric", 7), 1u);

    // Shown again in millimetres; a page never shown writes nothing.
    CAppSettings::SetDouble("HorizInchAdjFileImport", 1.0);
    ASSERT_TRUE(RunSheet({"General"}));
    EXPECT_DOUBLE_EQ(CAppSettings::GetDouble("HorizInchAdjFileImport", 0.0), 1.0);
    ASSERT_TRUE(
        RunSheet({"Import"}, [](CConfigSheet& s) { EXPECT_EQ(s.m_pImport->m_pDistance->text().toStdString(), "25"); }));
}

TEST_F(SettingsSheetTest, TcpipPageClampsThePortAndShowsTheRealDebugFile)
{
    ASSERT_TRUE(RunSheet({"TCPIP"},
                         [this](CConfigSheet& s)
                         {
                             CConfigP10& p = *s.m_pTcpip;
                             // The label must name the file in its real folder, so the "<Exe Dir>"
                             // marker may not be left in the text.
                             EXPECT_EQ(p.m_pDebugName->text().toStdString().find("<Exe Dir>"), std::string::npos);
                             EXPECT_NE(p.m_pDebugName->text().toStdString().find("VidoZ9iTCPIP.txt"),
                                       std::string::npos);
                             // The name has its text but stays hidden, as the debug file is not
                             // switched on in this test.
                             EXPECT_FALSE(p.m_pDebugName->isVisibleTo(&p));
                             // 70000 is above the largest port, 65535. The sheet still closes with
                             // OK and stores the limit, with a beep as the sign that the entry was
                             // changed.
                             p.m_pPort->setText("70000");
                             // Reset as the last step inside the sheet, so the one beep counted
                             // afterwards comes from closing it with OK.
                             m_prompt.m_nBeeps = 0;
                         }));
    EXPECT_EQ(CAppSettings::GetDWORD("TCPIPPort", 0), 65535u);
    EXPECT_EQ(m_prompt.m_nBeeps, 1);
}

TEST_F(SettingsSheetTest, LanguagePageOnlyWithALanguageFolder)
{
    int pages = 0;
    RunSheet(
        {}, [&](CConfigSheet& s) { pages = s.PageCount(); }, false);
    // Without a "Lang" folder the sheet has nine pages, and the language page is left out
    // altogether.
    EXPECT_EQ(pages, 9);

    // The folder has to exist before the sheet opens, because the set of pages is settled by the
    // time the answer function runs.
    std::filesystem::create_directories(m_host.m_strExeDir + "Lang");
    WriteFile(m_host.m_strExeDir + "Lang/german.lng", "");
    ASSERT_TRUE(RunSheet({"Language"},
                         [&](CConfigSheet& s)
                         {
                             pages = s.PageCount();
                             ASSERT_NE(s.m_pLanguage, nullptr);
                             // The list holds English, which needs no file, and one entry for the
                             // file found. An empty file is enough to be listed, and "german.lng"
                             // appears as "German".
                             EXPECT_EQ(s.m_pLanguage->m_pList->count(), 2);
                             EXPECT_EQ(s.m_pLanguage->m_pList->currentText().toStdString(), "English");
                             s.m_pLanguage->m_pList->setCurrentIndex(s.m_pLanguage->m_pList->findText("German"));
                         }));
    EXPECT_EQ(pages, 10);
    EXPECT_EQ(CAppSettings::GetString("Language", ""), "German");
    // The new language is stored and the user gets one message about the change.
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0].substr(0, 22), "The change in language");
}

TEST_F(SettingsSheetTest, PermissionsPageLeavesTheExtrapolationRight)
{
    m_host.m_permissions.SetAll(FALSE);
    // This right is set while all others are cleared, so a page that rebuilt the flags from its
    // boxes alone would lose it.
    m_host.m_permissions.m_Flags[COperatorPermissions::EditLPE] = 1;
    ASSERT_TRUE(RunSheet({"Edit Permissions"},
                         [](CConfigSheet& s)
                         {
                             // The array keeps a slot for this right but holds a null pointer
                             // there. Code that walks through the boxes has to test for null.
                             EXPECT_EQ(s.m_pPermissions->m_pBoxes[COperatorPermissions::EditLPE], nullptr);
                             s.m_pPermissions->m_pBoxes[COperatorPermissions::EditGroup]->click();
                         }));
    EXPECT_EQ(m_host.m_permissions.m_Flags[COperatorPermissions::EditGroup], 1u);
    EXPECT_EQ(m_host.m_permissions.m_Flags[COperatorPermissions::EditLPE], 1u);
    // A fresh object that loads from the settings shows that the change was saved, not just made
    // in the host's object.
    COperatorPermissions stored;
    stored.Load();
    EXPECT_EQ(stored.m_Flags[COperatorPermissions::EditGroup], 1u);
}

// --- the sheet in the program --------------------------------------------------------------

class SettingsProgramTest : public TestLoopFixture
{
};

TEST_F(SettingsProgramTest, OkWithABoardOpenMakesTheInstrumentAnewAndATestRuns)
{
    AddTests({CouponTest("after the sheet")});
    // The sheet is confirmed without touching a page, as the instrument is made anew on every OK,
    // changed or not.
    m_dialogs.Then([](QDialog&) { return true; });
    m_app.OnConfig();
    EXPECT_EQ(m_dialogs.m_shown, (std::vector<std::string>{"CConfigSheet"}));
    // The instrument is fetched after the sheet has closed, since a pointer taken earlier would
    // refer to the one that was replaced.
    ASSERT_NE(m_app.GetInstrument(), nullptr);
    // A complete test run with the board that was open all along shows that it works with the new
    // instrument.
    Test();
    EXPECT_EQ(Doc().GetTest(0).m_Result.GetStatus(), StatusPass);
}

TEST_F(SettingsProgramTest, TheRemoteLinkReconnectsWithTheSheetsValues)
{
    // The pump handles Qt events, so the station's timers run in this same thread while the server
    // waits. Without it the station could not connect during Accept.
    CRemoteTestServer server{[] { QCoreApplication::processEvents(); }};
    // Off at the start, so the click in the sheet turns the link on; if it were on already, the
    // same click would turn it off.
    CAppSettings::SetDWORD("TCPIPEnabled", 0);
    m_dialogs.Then(
        [&](QDialog& dlg)
        {
            auto& sheet = dynamic_cast<CConfigSheet&>(dlg);
            // The page is found through its widget here, not by its title as in RunSheet.
            sheet.ShowPage(sheet.m_pTabs->indexOf(sheet.m_pTcpip));
            sheet.m_pTcpip->m_pEnabled->click();
            sheet.m_pTcpip->m_pServer->setText("127.0.0.1");
            // The port was picked by the system when the server was built, so it has to be asked
            // for and carried into the sheet as text.
            sheet.m_pTcpip->m_pPort->setText(QString::number(server.Port()));
            return true;
        });
    m_app.OnConfig();
    // The server has been listening since it was built, so a connection made before this call
    // waits in its queue and is not lost. Accept gives up after its default five seconds.
    EXPECT_TRUE(server.Accept());
}

TEST_F(SettingsSheetTest, FirstUseOpensTheSheetOnceWhateverItsOutcome)
{
    m_settings.Write("\"UserIsAVirgin\"=dword:00000001\r\n");
    CZant32App app;
    app.m_bShowSplash = false;
    app.m_bShowWindow = false;
    app.m_bSingleInstance = false;
    ASSERT_TRUE(app.InitInstance({"Zant32"}));
    // InitInstance opened the sheet by itself, before any command was given. No answer was queued
    // for it.
    EXPECT_EQ(m_dialogs.m_shown, (std::vector<std::string>{"CConfigSheet"}));
    // The flag is cleared whatever the sheet returned; otherwise it would open again at every
    // start.
    EXPECT_EQ(CAppSettings::GetDWORD("UserIsAVirgin", 7), 0u);
    // The first program is shut down before the second is built, as on a real restart. What the
    // two have in common is the stored settings.
    app.ExitInstance();
    CZant32App again;
    again.m_bShowSplash = false;
    again.m_bShowWindow = false;
    again.m_bSingleInstance = false;
    ASSERT_TRUE(again.InitInstance({"Zant32"}));
    // The list still holds the sheet of the first start, so a size of 1 means that the second
    // start opened nothing.
    EXPECT_EQ(m_dialogs.m_shown.size(), 1u);
}

TEST_F(SettingsProgramTest, AStoredPortOutsideSixteenBitsLeavesTheLinkOff)
{
    CAppSettings::SetDWORD("TCPIPEnabled", 1);
    CAppSettings::SetString("TCPIPServer", "127.0.0.1");
    // 65536 + 2000 is 67536, which cut to sixteen bits would be 2000, a valid port. The range must
    // therefore be checked on the full number, before it is narrowed.
    for (DWORD port : {0u, 65536u + 2000u})
    {
        CAppSettings::SetDWORD("TCPIPPort", port);
        // The link is stopped first so that a timer left running from an earlier start cannot be
        // taken for the result of this one.
        Frame().StopTCPIP();
        Frame().StartTCPIP();
        EXPECT_FALSE(Frame().m_timerRemote.isActive()) << port;
    }
    // The largest valid port marks the upper edge. The timer starts although no server was set up
    // here, so an active link does not mean a connected one.
    CAppSettings::SetDWORD("TCPIPPort", 65535);
    Frame().StartTCPIP();
    EXPECT_TRUE(Frame().m_timerRemote.isActive());
    // Stopped again so that the remote timer does not go on ticking while the fixture is taken
    // down.
    Frame().StopTCPIP();
}
