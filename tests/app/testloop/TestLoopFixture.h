#pragma once
// The program with its board document and main frame on an emulated instrument: 50-ohm
// coupons of 4 ns behind a 210 ps probe on every channel, a fresh settings file and a
// temporary folder per test, a scripted prompt, dialogs answered by the test, the sounds
// and the hints recorded.
#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "app/SoundPlayer.h"
#include "app/Zant32App.h"
#include "app/document/DatalogUpdateHint.h"
#include "app/document/WaveformFile.h"
#include "app/document/Zant32Doc.h"
#include "app/views/ZantView.h"
#include "emulator/EmulatedInstrument.h"
#include "emulator/EmulatorConfig.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"
#include "model/TestSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zant::test
{

// Records the signals instead of sounding them.
class CRecordingSoundSink : public CSoundPlayer::ISink
{
public:
    CRecordingSoundSink() { CSoundPlayer::SetSink(this); }
    ~CRecordingSoundSink() override { CSoundPlayer::SetSink(nullptr); }
    void PlaySoundFile(const std::string& path) override { m_calls.push_back("file " + path); }
    void Beep(int hz, int ms) override { m_calls.push_back("beep " + std::to_string(hz) + " " + std::to_string(ms)); }
    std::vector<std::string> m_calls;
};

// A pane that keeps every hint it was sent, with the datalog hint's content.
class CHintRecorder : public CZantView
{
public:
    struct SHint
    {
        int nHint;
        bool bDatalogHint;
        CDatalogUpdateHint datalog;
    };
    void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint) override
    {
        CZantView::OnUpdate(pSender, nHint, pHint);
        const auto* p = dynamic_cast<const CDatalogUpdateHint*>(pHint);
        m_hints.push_back({nHint, p != nullptr, p ? *p : CDatalogUpdateHint()});
    }
    int Count(int nHint) const
    {
        int n = 0;
        for (const SHint& h : m_hints)
            n += h.nHint == nHint ? 1 : 0;
        return n;
    }
    std::vector<SHint> m_hints;
};

class TestLoopFixture : public CApplicationFirst, public testing::Test
{
public:
    // A single-ended test (or a pair of channels 1 and 2 for the differential types): 2.51 ns
    // at 10 ps a point, region 0.5 to 2 ns, 50 ohms (100 differential) +-10 %.
    static CTestSetup CouponTest(const std::string& description, int nType = TypeSingleEnded)
    {
        CTestSetup t(FALSE);
        t.m_strDescription = description;
        t.m_nHorizontalUnits = 4;
        t.m_dWindowWidth = 2.51;
        t.m_dProbeLength = 0.21;
        t.m_dTestFrom = 0.5;
        t.m_dTestTo = 2.0;
        t.m_nChannelSetup = nType == TypeSingleEnded ? 1 : 3;
        t.m_nTestType = nType;
        t.m_dNominalZ = nType == TypeSingleEnded ? 50.0 : 100.0;
        t.m_bBackCrosstalkLimitTest = FALSE;
        t.m_bDiffUnbalanceEnable = FALSE;
        return t;
    }

protected:
    TestLoopFixture()
    {
        m_app.m_bShowSplash = false;
        m_app.m_bShowWindow = false;
        m_app.m_bSingleInstance = false;
        EXPECT_TRUE(m_app.InitInstance({"Zant32"}));
        UseInstrument(false);
        m_app.m_strLogfileDir.clear();
        m_app.m_bDemonstrationMode = FALSE;
        m_app.m_dDelayBeforeAutoAdvance = 0.0;
        m_app.m_nProbeLogMode = 0;
        Doc().SetPathName(m_dir.File("Board.zif"));
        m_recorder.SetDocument(&Doc());
        m_prompt.m_messages.clear();
        CMainFrame::SetMinimumDurationsHeld(false);
    }
    ~TestLoopFixture() override
    {
        CMainFrame::SetMinimumDurationsHeld(true);
        m_recorder.SetDocument(nullptr);
        m_app.ExitInstance();
        // The program's other tests find the default emulated instrument again.
        static const std::shared_ptr<CEmulatedInstrument> s_default =
            CEmulatorConfig::FiftyOhmCoupons().CreateInstrument(static_cast<std::int64_t>(std::time(nullptr)));
        CEmulatedInstrument::InstallAsBackend(s_default);
    }

    // An emulated instrument of the standard or option model, with a matching object on it.
    void UseInstrument(bool bVu2, bool bObjectVu2 = false)
    {
        CEmulatorConfig config = CEmulatorConfig::FiftyOhmCoupons();
        config.m_bVu2 = bVu2;
        m_pDevice = config.CreateInstrument(static_cast<std::int64_t>(std::time(nullptr)));
        // The program's instrument object of the chosen model, on this emulated instrument.
        CEmulatedInstrument::InstallAsBackend(m_pDevice);
        m_app.CreateInstrument(CZantHardwareStatus::GetModelName(bObjectVu2 ? 9 : 7).c_str());
        m_pZant = m_app.GetInstrument();
        ASSERT_NE(m_pZant, nullptr);
        ASSERT_TRUE(m_pZant->Initialize());
    }

    CZant32Doc& Doc() { return *m_app.GetDocument(); }
    CMainFrame& Frame() { return *m_app.GetMainFrame(); }

    // Appends tests and makes the first current.
    void AddTests(const std::vector<CTestSetup>& tests)
    {
        for (const CTestSetup& t : tests)
            Doc().AddTest(t);
        Doc().SelectTest(0);
    }

    // Carries out pending actions until none is left (at most n).
    int RunPending(int n = 100)
    {
        int runs = 0;
        while (m_app.m_nPendingAction != PendingNone && runs < n)
        {
            m_app.OnIdle();
            ++runs;
        }
        return runs;
    }

    // The Test command, then everything it leads to.
    void Test()
    {
        Frame().OnBoardTest();
        RunPending();
    }

    // A waveform file in the test's folder holding test with its measured waveform.
    std::string WriteWaveformFile(const std::string& name, CTestSetup& test)
    {
        const std::string path = m_dir.File(name);
        std::vector<CWaveform> none;
        EXPECT_TRUE(CWaveformFile::Write(path, test, "notes", CWaveformFile::CBoardHeader{}, none));
        return path;
    }

    // A waveform file of flat traces: one of a ohms, or a differential one of odd waves a and
    // b and even wave even.
    std::string WriteFlatWaveformFile(const std::string& name, double a, double b = 0.0, double even = 0.0)
    {
        const bool bPair = b != 0.0;
        CTestSetup test = CouponTest("flat", bPair ? TypeDifferential : TypeSingleEnded);
        test.m_wfMeasured = CWaveform(bPair ? CWaveform::kindDifferential : CWaveform::kindSingle);
        CWaveform& wf = test.m_wfMeasured;
        for (int i = 0; i < CWaveform::kPoints; ++i)
        {
            (*wf.m_pWaveA)[i] = a;
            if (bPair)
            {
                (*wf.m_pWaveB)[i] = b;
                (*wf.m_pWaveEven)[i] = even;
            }
        }
        wf.m_bValid = TRUE;
        return WriteWaveformFile(name, test);
    }

    static std::vector<std::string> ReadLines(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    CFreshSettings m_settings;
    CTempDir m_dir;
    CScriptedPrompt m_prompt;
    CDialogScript m_dialogs;
    CRecordingSoundSink m_sounds;
    CZant32App m_app;
    std::shared_ptr<CEmulatedInstrument> m_pDevice;
    CZantUSB* m_pZant = nullptr; // the program's instrument object
    CHintRecorder m_recorder;
};

} // namespace zant::test
