#pragma once
// What the program's tests share: the Qt application, a fresh settings file per test, a
// scripted prompt, and a dialog runner that answers for the dialogs a test expects.
#include "support/QtTestApp.h"
#include "support/TestSupport.h"

#include "app/ModalRunner.h"
#include "app/Zant32App.h"
#include "app/dialogs/ZantDialog.h"
#include "emulator/EmulatedInstrument.h"
#include "emulator/EmulatorConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zant::test
{

// A fresh settings file for the length of a test (the previous one is named again after it).
// Remote control is switched off in it unless a test's values switch it on, so no test's
// program reaches out to a controller on this machine; and first use is over unless a test's
// values say otherwise, so the first-use settings sheet opens only where a test asks for it.
class CFreshSettings
{
public:
    CFreshSettings() : m_strPath(m_dir.File("Zant32.reg"))
    {
        const char* old = std::getenv("ZANT_REGISTRY_FILE");
        m_strOld = old ? old : "";
        ::setenv("ZANT_REGISTRY_FILE", m_strPath.c_str(), 1);
        Write("");
    }
    ~CFreshSettings() { ::setenv("ZANT_REGISTRY_FILE", m_strOld.c_str(), 1); }
    CFreshSettings(const CFreshSettings&) = delete;
    CFreshSettings& operator=(const CFreshSettings&) = delete;

    const std::string& Path() const { return m_strPath; }
    const CTempDir& Dir() const { return m_dir; }

    // Writes the settings file in the export format; body holds the lines after the header.
    void Write(const std::string& settingsValues, const std::string& more = "") const
    {
        const std::string remoteOff =
            settingsValues.find("\"TCPIPEnabled\"") == std::string::npos ? "\"TCPIPEnabled\"=dword:00000000\r\n" : "";
        const std::string usedBefore = settingsValues.find("\"UserIsAVirgin\"") == std::string::npos
                                           ? "\"UserIsAVirgin\"=dword:00000000\r\n"
                                           : "";
        WriteFile(m_strPath, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvin\\Orvin VIDOZ9i\\Settings]\r\n" +
                                 remoteOff + usedBefore + settingsValues + "\r\n" + more);
    }

private:
    CTempDir m_dir;
    std::string m_strPath;
    std::string m_strOld;
};

// Answers the dialogs: each queued answer gets the dialog, may fill it and returns whether
// it is accepted (true: OK through the dialog's own OnOK). With none queued: Cancel.
class CDialogScript
{
public:
    using Answer = std::function<bool(QDialog&)>;

    CDialogScript()
    {
        CModalRunner::SetHandler(
            [this](QDialog& dlg)
            {
                m_shown.push_back(dlg.metaObject()->className());
                if (m_answers.empty())
                    return static_cast<int>(QDialog::Rejected);
                Answer answer = std::move(m_answers.front());
                m_answers.erase(m_answers.begin());
                if (!answer(dlg))
                    return static_cast<int>(QDialog::Rejected);
                dlg.accept();
                return dlg.result();
            });
    }
    ~CDialogScript() { CModalRunner::SetHandler({}); }

    void Then(Answer answer) { m_answers.push_back(std::move(answer)); }
    void Clear() { m_answers.clear(); }
    std::vector<std::string> m_shown;

private:
    std::vector<Answer> m_answers;
};

// Runs the event loop until done() or the time is up.
inline bool SpinUntil(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline void Spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The emulated instrument the program finds from now on: the commissioned one with 50-ohm
// coupons, unplugged when asked.
inline std::shared_ptr<CEmulatedInstrument> UseEmulator(bool bPlugged = true, int nCalDueDaysAgo = -1)
{
    CZant32App::InstallEmulatedInstrument(); // the program's own set-up is done first, once
    auto emu = CEmulatorConfig::FiftyOhmCoupons().CreateInstrument(static_cast<std::int64_t>(std::time(nullptr)));
    if (!bPlugged)
        emu->SetFault(CEmulatedInstrument::kUnplugged);
    CEmulatedInstrument::InstallAsBackend(emu);
    return emu;
}

// The fixture of the program's tests.
// The station around a document under test, without an application: access is granted (the
// administrator level without passwords), values are plain members, the questions go to the
// dialog script like the program's own, and what the document told is recorded.
class CTestDocumentHost : public IDocumentHost
{
public:
    BOOL CheckAccessLevel(int) override { return m_bAccess; }
    void OnBoardEmptied() override { m_bBoardEmptied = TRUE; }
    void OnBoardLoaded(BOOL, BOOL) override {}
    void SelectTestChannel(CTestSetup*) override {}
    std::string GetDatalogFolder() const override { return m_strDatalogFolder; }
    ColumnCaptions GetColumnCaptions() const override { return m_Captions; }
    std::string GetStationID() const override { return m_strStationID; }
    COLORREF GetColour(UINT) const override { return 0; }
    BOOL ConfirmsWaveformClear() const override { return FALSE; }
    void StartNewBoard(BOOL) override {}
    void PrintAllTests() override { ++m_nPrintAllTests; }
    BOOL AskBoardInformation(CDatalogInfo&, std::vector<CDatalogLine>&, const std::string&) override { return FALSE; }
    CBoardArchive::DatalogChoice AskDatalogBeforeSave(const std::string&, const std::string&) override
    {
        return CBoardArchive::datalogCancel;
    }
    std::string AskWaveformNotes() override { return {}; }
    BOOL SaveUntitledBoard(CZant32Doc&) override { return FALSE; }

    BOOL m_bAccess = TRUE;
    BOOL m_bBoardEmptied = FALSE;
    int m_nPrintAllTests = 0; // print-all requests the document made
    std::string m_strDatalogFolder;
    std::string m_strStationID;
    ColumnCaptions m_Captions;
};

class CAppTest : public CApplicationFirst, public testing::Test
{
protected:
    CFreshSettings m_settings;
    std::shared_ptr<CEmulatedInstrument> m_emulator = UseEmulator(false); // no instrument unless a test plugs one
    CScriptedPrompt m_prompt;
    CDialogScript m_dialogs;
};

} // namespace zant::test
