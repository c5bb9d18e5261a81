// A test run that a remote test command asked for: the controller (the test's server on a
// loopback port, served by the frame's own remote link) gets its reply as soon as the run's
// result is stored, and whatever the run then asks is asked at the station, not answered by
// default. The operator's prompt notes for every box whether the reply was already out.
#include "TestLoopFixture.h"

#include "remote/RemoteTestServer.h"

#include "app/AccessLevel.h"
#include "app/AppSettings.h"
#include "app/procedures/ProbeVerifyDlg.h"
#include "app/remote/RemoteSettings.h"
#include "app/settings/PasswordStore.h"
#include "app/settings/PswdValidate.h"
#include "app/views/WaveformView.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace std::chrono_literals;
using namespace zant::test;

namespace
{

class TestLoopRemoteTest : public TestLoopFixture
{
protected:
    // The operator at the station: answers the boxes and pickers from its queues, and keeps
    // with each box whether the controller had its reply by the time it opened.
    class COperatorPrompt : public IPrompt
    {
    public:
        explicit COperatorPrompt(TestLoopRemoteTest& test) : m_test(test), m_pPrevious(&CPrompt::Get())
        {
            CPrompt::Install(this);
        }
        ~COperatorPrompt() override { CPrompt::Install(m_pPrevious); }
        int MessageBox(const std::string& text, const std::string&, unsigned type) override
        {
            m_boxes.push_back({text, m_test.ReplyArrived()});
            if (m_answers.empty())
                return DefaultAnswer(type);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        bool BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                           std::string& chosen) override
        {
            chosen = m_strFile;
            return !chosen.empty();
        }
        bool BrowseForFolder(const std::string&, std::string&) override { return false; }

        struct SBox
        {
            std::string text;
            bool bReplyOut;
        };
        std::vector<SBox> m_boxes;
        std::deque<int> m_answers;
        std::string m_strFile;

    private:
        TestLoopRemoteTest& m_test;
        IPrompt* m_pPrevious;
    };

    TestLoopRemoteTest()
    {
        CRemoteSettings settings;
        settings.m_strID = "ZANT_1";
        settings.m_dwPort = static_cast<DWORD>(m_server.Port());
        settings.m_strServer = "127.0.0.1";
        EXPECT_TRUE(Frame().m_Station.Control().StartTCPIP(settings));
        EXPECT_TRUE(m_server.Accept());
    }
    ~TestLoopRemoteTest() override { Frame().StopTCPIP(); }

    // The station's remote tick and what it leads to; nothing while a run is under way (the
    // prompt and the dialogs read the controller's side from inside the run).
    void Pump()
    {
        if (m_bInPump)
            return;
        m_bInPump = true;
        m_app.RequestPendingAction(PendingRemoteCommand);
        RunPending();
        m_bInPump = false;
    }

    // Whether the controller has had a reply line by now (waiting a little for it).
    bool ReplyArrived()
    {
        if (m_replies.empty())
            if (auto line = m_server.ReadLine(2s))
                m_replies.push_back(*line);
        return !m_replies.empty();
    }

    // Sends a command line and serves it with everything it leads to; the replies that came.
    std::vector<std::string> Serve(const std::string& line)
    {
        m_replies.clear();
        m_server.SendRaw(line + "\n");
        // A box of the run may have taken the reply already.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (m_replies.empty() && std::chrono::steady_clock::now() < deadline)
            if (auto reply = m_server.ReadLine(50ms))
                m_replies.push_back(*reply);
        while (auto more = m_server.ReadLine(300ms))
            m_replies.push_back(*more);
        return m_replies;
    }

    static std::string NoResult(const std::string& command, const std::string& description)
    {
        return "ZANT_1|" + command + "|NoError||1|" + description + "|Error|Error|Error|Error";
    }

    CRemoteTestServer m_server{[this] { Pump(); }};
    bool m_bInPump = false;
    std::vector<std::string> m_replies;
    COperatorPrompt m_operator{*this};
};

} // namespace

TEST_F(TestLoopRemoteTest, ADueVerificationRepliesFirstAndRunsWithTheStationsPrompt)
{
    AddTests({CouponTest("Line A")});
    m_app.m_nProbeLogMode = 1;
    m_app.m_bProbeVerifyDue = TRUE;
    CAppSettings::SetString(CPasswordStore::kAdminValue, CPasswordStore::Hash("Boss"));
    m_app.m_nAccessLevel = AccessNone;

    bool bReplyBeforeDialog = false;
    bool bStationPrompt = false;
    m_dialogs.Then(
        [&](QDialog& dlg)
        {
            bReplyBeforeDialog = ReplyArrived();
            bStationPrompt = &CPrompt::Get() == &m_operator;
            dynamic_cast<CProbeVerifyDlg&>(dlg).m_pAppend->click();
            return false;
        });
    // The append asks for the administrator; a wrong password is refused with a message.
    m_dialogs.Then(
        [](QDialog& dlg)
        {
            dynamic_cast<CPswdValidate&>(dlg).m_pPassword->setText("guess");
            return true;
        });

    EXPECT_EQ(Serve("ZANTTest"), std::vector<std::string>{NoResult("ZANTTest", "Line A")});
    EXPECT_EQ(m_dialogs.m_shown, (std::vector<std::string>{"CProbeVerifyDlg", "CPswdValidate"}));
    EXPECT_TRUE(bReplyBeforeDialog);
    EXPECT_TRUE(bStationPrompt);
    ASSERT_EQ(m_operator.m_boxes.size(), 1u);
    EXPECT_EQ(m_operator.m_boxes[0].text, LoadStr(IDS_THE_PASSWORD_THAT_YOU));
    EXPECT_EQ(Doc().GetTestCount(), 1);
    EXPECT_FALSE(Doc().GetTest(0).m_Result.m_bHasResult);
    EXPECT_EQ(m_app.m_nPendingAction, PendingNone);
    EXPECT_FALSE(Frame().TestLoop().m_bTestBusy);
    EXPECT_FALSE(m_app.m_bProbeVerifyDue);

    // Nothing is due now: the next remote test is measured and replied with its result.
    const std::vector<std::string> replies = Serve("ZANTTest");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].rfind("ZANT_1|ZANTTest|NoError||1|Line A|Pass|", 0), 0u) << replies[0];
    EXPECT_EQ(m_dialogs.m_shown.size(), 2u);
}

TEST_F(TestLoopRemoteTest, QuestionsOfTheRunAreAskedAtTheStationAfterTheReply)
{
    // Each question answered against its default answer (Yes) at the station.
    CTestSetup envelope = CouponTest("Envelope");
    envelope.m_nTestMethod = MethodEnvelope;
    const std::string pair = WriteFlatWaveformFile("pair.zvf", 50.0, 55.0, 100.0);
    CTestSetup unbalanced = CouponTest("Pair", TypeDifferential);
    unbalanced.m_bDiffUnbalanceEnable = TRUE;
    unbalanced.m_dDifferentialUnbalance = 0.01;
    unbalanced.m_dNominalZ = 55.0; // the pair's display trace of this file reads 55.6 ohms
    struct Case
    {
        CTestSetup test;
        bool bDemonstration; // the waveform of a file, picked at the station
        UINT question;       // the string of the question
    };
    const Case cases[] = {
        {envelope, false, IDS_ENVELOPE_TEST_REQUIRES_A},
        {unbalanced, true, IDS_DIFFERENTIAL_TEST_UNBALANCE_WARNING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.test.m_strDescription);
        Doc().m_Tests.clear();
        Doc().SetModified(FALSE, FALSE);
        AddTests({c.test, CouponTest("next")});
        m_app.m_bDemonstrationMode = c.bDemonstration ? TRUE : FALSE;
        m_operator.m_strFile = c.bDemonstration ? pair : "";
        m_operator.m_boxes.clear();
        m_operator.m_answers = {IDNO};
        Frame().TestLoop().m_nAutoAdvance = 2;
        Frame().m_pWaveformView->SetShowDifferential(FALSE);

        const std::vector<std::string> replies = Serve("ZANTTest");
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].rfind("ZANT_1|ZANTTest|NoError||1|" + c.test.m_strDescription + "|", 0), 0u) << replies[0];
        ASSERT_EQ(m_operator.m_boxes.size(), 1u);
        const std::string& asked = m_operator.m_boxes[0].text;
        const std::string question = LoadStr(c.question);
        EXPECT_EQ(asked.substr(0, 30), question.substr(0, 30));
        EXPECT_TRUE(m_operator.m_boxes[0].bReplyOut);
        // The operator's No stands: no reference taken, no source traces, the advance follows.
        EXPECT_FALSE(Doc().GetTest(0).m_wfReference.m_bValid);
        EXPECT_FALSE(Doc().IsModified());
        EXPECT_FALSE(Frame().m_pWaveformView->IsShowDifferential());
        EXPECT_EQ(Doc().m_nCurrentTest, 1);
    }
}
