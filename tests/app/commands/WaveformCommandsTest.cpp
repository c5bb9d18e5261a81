// The Waveform and View menus' commands in the program: their enabled and ticked states from
// the document and the waveform pane, the access checks, the display states in the settings
// file, the cursor attachment, references and overlays, Save Waveform's name, and the Board
// menu's snap and slope commands on the pane's cursors.
#include "CommandsTestSupport.h"

#include "app/AccessLevel.h"
#include "app/AppSettings.h"
#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/commands/CommandIds.h"
#include "app/commands/FileCommands.h"
#include "app/commands/WaveformCommands.h"
#include "app/document/Zant32Doc.h"
#include "app/plot/WaveformWnd.h"
#include "app/views/WaveformView.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Records each hint with the number of the board's waiting datalog lines at that moment.
class CHintRecorder : public IDocumentPane
{
public:
    // Stores the hint together with the line count, or -1 while no document is attached. The pair
    // lets a test prove order: {HintCurrentTest, 0} after Clearscreen means the lines had been
    // rebuilt before the hint went out.
    void OnDocumentUpdate(IDocumentPane*, int nHint, const CUpdateHintObject*) override
    {
        m_hints.push_back({nHint, m_pDoc ? static_cast<int>(m_pDoc->m_BoardLines.size()) : -1});
    }
    CZant32Doc* GetPaneDocument() const override { return m_pDoc; }
    void SetPaneDocument(CZant32Doc* pDoc) override { m_pDoc = pDoc; }
    // The recorder claims to be no pane class, so a lookup by class cannot take it for one of the
    // program's panes.
    bool IsPaneOf(const QMetaObject&) const override { return false; }
    void OnInitialUpdate() override {}
    // Not owned; it is null until SetPaneDocument is called.
    CZant32Doc* m_pDoc = nullptr;
    // First is the hint, second the number of waiting lines, in order of arrival.
    std::vector<std::pair<int, int>> m_hints;
};

// Runs the program for each test and drives its own waveform pane. A test sets up the document
// with Board, calls Listen once the setup is over, then triggers menu actions and looks at the
// document, the pane, the prompt and the recorded hints.
class WaveformCommandsTest : public CCommandsTest
{
protected:
    WaveformCommandsTest()
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // cannot be used in a constructor. The pane is read from the frame only after the start.
        EXPECT_TRUE(StartProgram());
        m_pane = m_frame->m_pWaveformView;
        // Administrator access lets the commands run without a password prompt; the test of
        // refused access lowers it itself.
        m_app.m_nAccessLevel = AccessAdministrator;
    }
    // The recorder is a member of this class and is destroyed before the base fixture, so the
    // document must let go of it here. This also runs for tests that never called Listen, so
    // RemoveView has to accept a pane that was not added.
    ~WaveformCommandsTest() override { m_doc->RemoveView(&m_recorder); }

    // A measured ramp of 40 + i * 0.01 ohms (both odd waves and the even wave of a
    // differential test), evaluated.
    static void Measure(CTestSetup& t)
    {
        // The test type is read here, so a caller that wants a differential waveform must set
        // m_nTestType before calling Measure. The same goes for any other setting that Evaluate
        // should take into account.
        const bool bDifferential = t.m_nTestType == TypeDifferential;
        t.m_wfMeasured.SetKind(bDifferential ? CWaveform::kindDifferential : CWaveform::kindSingle);
        // The kind is set before the traces are fetched, and a trace the waveform does not have
        // comes back null and is skipped. Point 0 becomes 40.0 and point 7 becomes 40.07, values
        // later tests rely on.
        for (CWaveform::Trace* trace : {t.m_wfMeasured.m_pWaveA.get(), t.m_wfMeasured.m_pWaveB.get(),
                                        t.m_wfMeasured.m_pWaveEven.get()})
            if (trace)
                for (int i = 0; i < CWaveform::kPoints; ++i)
                    (*trace)[static_cast<std::size_t>(i)] = 40.0 + i * 0.01;
        // The points were written directly, so the waveform is marked valid by hand before it is
        // evaluated.
        t.m_wfMeasured.m_bValid = TRUE;
        t.Evaluate();
        // Later checks that a command made the test untested mean something only if it starts out
        // with a result.
        EXPECT_FALSE(t.m_Result.IsUntested());
    }
    // One test on the board, current and selected, as make() leaves it.
    CTestSetup& Board(const std::function<void(CTestSetup&)>& make = {}, int nTests = 1)
    {
        // Starts from an empty document on each call, so a reference returned by an earlier call
        // must not be used afterwards. nTests has to be at least 1, since test 0 is selected and
        // returned.
        m_doc->DeleteContents();
        for (int i = 0; i < nTests; ++i)
        {
            CTestSetup t;
            t.m_strDescription = "T" + std::to_string(i);
            if (make)
                make(t);
            // Added only after make has run, so the document receives the finished test. The
            // caller gets the document's test 0 back, not this local one.
            m_doc->AddTest(t);
        }
        m_doc->SelectTest(0);
        // Brings the waiting lines in step with the results make produced; one measured test gives
        // one line.
        m_doc->RebuildBoardDatalogLines();
        // Both flags are cleared last, after the calls that build the board, so that a flag found
        // set later comes from the command under test.
        m_doc->SetModifiedFlag(FALSE);
        m_doc->m_bTestListChanged = FALSE;
        return m_doc->GetTest(0);
    }
    void Listen()
    {
        // The hints are cleared after AddView, so anything sent while the recorder is being
        // attached does not count. Call this after the setup, or the setup's own hints would be
        // recorded too.
        m_doc->AddView(&m_recorder);
        m_recorder.m_hints.clear();
    }

    // Belongs to the frame; the fixture only borrows it.
    CWaveformView* m_pane = nullptr;
    CHintRecorder m_recorder;
};

} // namespace

// Goes through a table of document and pane states and compares one menu action per row. Each row
// starts from the same board and pane settings, so rows can be added or reordered freely.
TEST_F(WaveformCommandsTest, EnabledAndTickedStatesFollowTheDocumentAndThePane)
{
    // Stops here if the frame has no waveform pane, since the loop below dereferences the pointer.
    ASSERT_NE(m_pane, nullptr);
    using Make = std::function<void(CTestSetup&)>;
    // An empty function: Board tests it before calling, so the tests stay untested.
    const Make none;
    const Make measured = [](CTestSetup& t) { Measure(t); };
    const Make waveformOnly = [](CTestSetup& t)
    {
        // Clearing only the result leaves the waveform valid. This separates Clearscreen and Save
        // Waveform, which need just a waveform, from Save Reference, which needs a result as well.
        Measure(t);
        t.m_Result.Clear(); // a waveform, no result
    };
    const Make differential = [](CTestSetup& t)
    {
        // Set before Measure, which chooses the kind of waveform and the traces to fill from it.
        t.m_nTestType = TypeDifferential;
        Measure(t);
    };
    const Make withReference = [](CTestSetup& t)
    {
        Measure(t);
        t.m_wfReference = t.m_wfMeasured;
    };
    const Make lpe = [](CTestSetup& t)
    {
        t.m_nTestMethod = MethodLPE;
        Measure(t);
    };
    const Make lossCompensated = [](CTestSetup& t)
    {
        t.m_nLossCompensationMethod = LossUser;
        Measure(t);
    };
    using Pane = std::function<void(CWaveformView&, CZant32Doc&)>;
    const Pane plain = [](CWaveformView&, CZant32Doc&) {};
    const Pane milliRho = [](CWaveformView& p, CZant32Doc&) { p.SetMilliRho(TRUE); };
    const Pane noVCursors = [](CWaveformView& p, CZant32Doc&) { p.SetVCursors(FALSE); };
    // The loop builds two tests per row, so selecting all of them gives the two selected tests
    // that disable Delete Reference.
    const Pane twoSelected = [](CWaveformView&, CZant32Doc& d) { d.SelectAllTests(TRUE); };
    const Pane noTest = [](CWaveformView&, CZant32Doc& d)
    {
        // The selection is dropped and the current index set to -1, which stands for no current
        // test.
        d.SelectAllTests(FALSE);
        d.m_nCurrentTest = -1;
    };
    struct Case
    {
        const char* what;
        Make make;
        Pane pane;
        UINT id;
        bool bEnabled;
        int checked; // -1: not checked either way, 0/1 ticked
    };
    // A disabled action can still carry a tick: with the V-cursors hidden, Default is disabled but
    // stays ticked, because the attachment itself has not changed. Several rows share a setup to
    // show which commands react to it and which do not.
    const Case cases[] = {
        {"no current test", none, noTest, ID_WAVEFORM_CLEARSCREEN, false, -1},
        {"no current test", none, noTest, ID_WAVEFORM_SAVE_REFERENCE, false, -1},
        {"no current test", none, noTest, ID_WAVEFORM_SAVE_WAVEFORM, false, -1},
        {"no current test", none, noTest, ID_WAVEFORM_REFERENCE, false, 0},
        {"no current test", none, noTest, ID_WAVEFORM_DEFAULT, true, 1},
        {"untested", none, plain, ID_WAVEFORM_CLEARSCREEN, false, -1},
        {"untested", none, plain, ID_WAVEFORM_SAVE_REFERENCE, false, -1},
        {"untested", none, plain, ID_WAVEFORM_SAVE_WAVEFORM_AS_CSV, false, -1},
        {"waveform without result", waveformOnly, plain, ID_WAVEFORM_CLEARSCREEN, true, -1},
        {"waveform without result", waveformOnly, plain, ID_WAVEFORM_SAVE_WAVEFORM, true, -1},
        {"waveform without result", waveformOnly, plain, ID_WAVEFORM_SAVE_REFERENCE, false, -1},
        {"measured", measured, plain, ID_WAVEFORM_SAVE_REFERENCE, true, -1},
        {"measured", measured, plain, ID_WAVEFORM_SAVE_WAVEFORM_AS_CSV, true, -1},
        {"measured", measured, plain, ID_WAVEFORM_DELETE_REFERENCE, false, -1},
        {"measured", measured, plain, ID_WAVEFORM_REFERENCE, false, 0},
        {"measured single-ended", measured, plain, ID_WAVEFORM_SHOW_DIFFERENTIAL_WAVEFORMS, false, 0},
        {"measured single-ended", measured, plain, ID_WAVEFORM_DIFFERENTIAL_A, false, 0},
        {"measured single-ended", measured, plain, ID_WAVEFORM_REGRESSION, false, 0},
        {"measured single-ended", measured, plain, ID_WAVEFORM_RAW, false, 0},
        {"differential", differential, plain, ID_WAVEFORM_SHOW_DIFFERENTIAL_WAVEFORMS, true, 0},
        {"differential", differential, plain, ID_WAVEFORM_DIFFERENTIAL_A, true, 0},
        {"differential", differential, plain, ID_WAVEFORM_DIFFERENTIAL_EVEN, true, 0},
        {"differential in mRho", differential, milliRho, ID_WAVEFORM_SHOW_DIFFERENTIAL_WAVEFORMS, false, 0},
        {"differential in mRho", differential, milliRho, ID_WAVEFORM_DIFFERENTIAL_B, false, 0},
        {"differential in mRho", differential, milliRho, ID_WAVEFORM_DEFAULT, true, 1},
        {"differential in mRho", differential, milliRho, ID_VIEW_DISPLAY_IN_MRHO, true, 1},
        {"differential, V-cursors hidden", differential, noVCursors, ID_WAVEFORM_DIFFERENTIAL_A, false, 0},
        {"differential, V-cursors hidden", differential, noVCursors, ID_WAVEFORM_DEFAULT, false, 1},
        {"differential, V-cursors hidden", differential, noVCursors, ID_VIEW_V_CURSORS, true, 0},
        {"reference, one selected", withReference, plain, ID_WAVEFORM_DELETE_REFERENCE, true, -1},
        {"reference, one selected", withReference, plain, ID_WAVEFORM_REFERENCE, true, 0},
        {"reference in mRho", withReference, milliRho, ID_WAVEFORM_REFERENCE, false, 0},
        {"reference, two selected", withReference, twoSelected, ID_WAVEFORM_DELETE_REFERENCE, false, -1},
        {"LPE", lpe, plain, ID_WAVEFORM_REGRESSION, true, 0},
        {"LPE", lpe, plain, ID_WAVEFORM_RAW, false, 0},
        {"loss compensated", lossCompensated, plain, ID_WAVEFORM_RAW, true, 0},
        {"loss compensated in mRho", lossCompensated, milliRho, ID_WAVEFORM_RAW, false, 0},
        {"any", none, plain, ID_VIEW_READOUT, true, 1},
        {"any", none, plain, ID_VIEW_H_CURSORS, true, 0},
        {"any", none, plain, ID_VIEW_GRATICULE, true, 0},
        {"any", none, plain, ID_WAVEFORM_VIEW_REFERENCES, true, 1},
        {"any", none, plain, ID_WAVEFORM_OFF, true, 1},
        {"any", none, plain, ID_WAVEFORM_5000, true, 0},
        {"no overlay", none, plain, ID_WAVEFORM_DELETE_LAST_OVERLAY_WAVEFORM, false, -1},
        {"limit 20, one overlay", measured,
         [](CWaveformView&, CZant32Doc& d)
         {
             // The limit has to be raised first, as the loop has just set it to 0 and the overlay
             // would find no room.
             d.SetOverlayWaveformLimit(20);
             d.AddOverlayWaveform(d.GetTest(0).m_wfMeasured, d.GetTest(0).m_nTestID);
         },
         ID_WAVEFORM_DELETE_LAST_OVERLAY_WAVEFORM, true, -1},
        {"limit 20", none, [](CWaveformView&, CZant32Doc& d) { d.SetOverlayWaveformLimit(20); }, ID_WAVEFORM_20, true, 1},
        {"limit 20", none, [](CWaveformView&, CZant32Doc& d) { d.SetOverlayWaveformLimit(20); }, ID_WAVEFORM_OFF, true, 0},
        {"limit 5000", none, [](CWaveformView&, CZant32Doc& d) { d.SetOverlayWaveformLimit(5000); }, ID_WAVEFORM_5000, true, 1},
        {"cursors on Differential B", differential,
         [](CWaveformView& p, CZant32Doc&) { p.SetVCursorAttach(CWaveformCommands::AttachDiffB); },
         ID_WAVEFORM_DIFFERENTIAL_B, true, 1},
        {"cursors on Differential B", differential,
         [](CWaveformView& p, CZant32Doc&) { p.SetVCursorAttach(CWaveformCommands::AttachDiffB); },
         ID_WAVEFORM_DEFAULT, true, 0},
    };
    for (const Case& c : cases)
    {
        Board(c.make, 2);
        // The document and the pane live on from row to row, so all states the rows touch are put
        // back here. A limit of 0 is the Off setting and also drops overlays left by an earlier
        // row.
        m_doc->SetOverlayWaveformLimit(0);
        m_pane->SetVCursors(TRUE);
        m_pane->SetHCursors(FALSE);
        m_pane->SetReadout(TRUE);
        m_pane->SetGraticule(FALSE);
        m_pane->SetMilliRho(FALSE);
        m_pane->SetDisplayReferences(TRUE);
        m_pane->SetShowDifferential(FALSE);
        m_pane->SetVCursorAttach(0);
        // Runs after the resets, which would otherwise undo what the row sets.
        c.pane(*m_pane, *m_doc);
        QAction& a = Shown(c.id);
        EXPECT_EQ(a.isEnabled(), c.bEnabled) << c.what << " " << c.id;
        // A command without a ticked state must still read as unticked, so -1 and 0 both expect
        // false and only 1 expects a tick.
        if (c.checked < 0)
            EXPECT_FALSE(a.isChecked()) << c.what << " " << c.id;
        else
            EXPECT_EQ(a.isChecked(), c.checked == 1) << c.what << " " << c.id;
    }
    // The plot's context menu has the overlay limits but 5000.
    const auto menu = m_pane->BuildContextMenu(CWaveformView::kMenuPlot);
    // Searches the menu and its submenus depth first. The type is written out because the lambda
    // calls itself through the captured variable, which auto would not allow. An action without
    // data yields 0, which matches neither id looked for.
    std::function<bool(const QMenu&, UINT)> holds = [&](const QMenu& m, UINT id)
    {
        for (QAction* a : m.actions())
            if ((a->menu() && holds(*a->menu(), id)) || a->data().toUInt() == id)
                return true;
        return false;
    };
    EXPECT_TRUE(holds(*menu, ID_WAVEFORM_50));
    EXPECT_FALSE(holds(*menu, ID_WAVEFORM_5000));
    // The command may be absent from the frame or present but disabled; both pass.
    const QAction* composite = m_frame->GetCommand(ID_WAVEFORM_SAVE_TO_COMPOSITE_REFERENCE);
    EXPECT_TRUE(composite == nullptr || !composite->isEnabled()) << "keeps no handler";
}

// Each display command must flip its state, write its own value and send one hint; a fresh view
// then reads the values back.
TEST_F(WaveformCommandsTest, DisplayStatesInTheSettingsFile)
{
    Board([](CTestSetup& t) { Measure(t); });
    // Known starting states, saved to the file, so that each trigger flips in a known direction:
    // the readout goes from shown to hidden and writes 0, the H-cursors from hidden to shown and
    // write 1.
    m_pane->SetVCursors(TRUE);
    m_pane->SetHCursors(FALSE);
    m_pane->SetReadout(TRUE);
    m_pane->SetGraticule(FALSE);
    m_pane->SetDisplayReferences(TRUE);
    m_pane->SaveSettings();
    Listen();
    struct Step
    {
        UINT id;
        const char* value; // the settings value it writes (nullptr: none)
        DWORD written;
    };
    const Step steps[] = {
        {ID_VIEW_READOUT, "ReadoutState", 0},      {ID_VIEW_V_CURSORS, "VCursorState", 0},
        {ID_VIEW_H_CURSORS, "HCursorState", 1},    {ID_VIEW_GRATICULE, "GraticuleState", 1},
        {ID_WAVEFORM_VIEW_REFERENCES, "DisplayReferences", 0},
    };
    for (const Step& s : steps)
    {
        m_recorder.m_hints.clear();
        Shown(s.id).trigger();
        // The default of 99 is a number no state writes, so a missing value cannot pass for 0 or
        // 1.
        EXPECT_EQ(CAppSettings::GetDWORD(s.value, 99), s.written) << s.value;
        // Exactly one hint per command, and an ASSERT because the next line indexes the list.
        ASSERT_EQ(m_recorder.m_hints.size(), 1U) << s.value;
        EXPECT_EQ(m_recorder.m_hints[0].first, HintCurrentTest);
    }
    // Millirho is not kept: switching it writes nothing (a readout state not yet saved stays
    // out of the file).
    m_pane->SetReadout(TRUE);
    Shown(ID_VIEW_DISPLAY_IN_MRHO).trigger();
    EXPECT_TRUE(m_pane->IsMilliRho());
    // The pane now shows the readout while the file still holds 0 from the first step. Had
    // millirho saved the settings, this would read 1.
    EXPECT_EQ(CAppSettings::GetDWORD("ReadoutState", 99), 0U);
    EXPECT_EQ(CAppSettings::GetDWORD("DisplayInMRho", 99), 99U);

    // The next start: the kept states come back, millirho off and references on.
    CWaveformView next;
    // A second view loads its states from the file here, without restarting the program.
    next.OnInitialUpdate();
    EXPECT_FALSE(next.IsReadout());
    EXPECT_FALSE(next.IsVCursors());
    EXPECT_TRUE(next.IsHCursors());
    EXPECT_TRUE(next.IsGraticule());
    EXPECT_FALSE(next.IsMilliRho());
    // The last step wrote 0 for DisplayReferences, yet a new view starts with references shown,
    // whatever the file says.
    EXPECT_TRUE(next.IsDisplayReferences());
}

TEST_F(WaveformCommandsTest, AttachmentsAndTheDifferentialTraces)
{
    Board(
        [](CTestSetup& t)
        {
            t.m_nTestType = TypeDifferential;
            Measure(t);
        });
    // The attachment commands are enabled only with the V-cursors shown and millirho off.
    m_pane->SetVCursors(TRUE);
    m_pane->SetMilliRho(FALSE);
    Listen();
    Shown(ID_WAVEFORM_DIFFERENTIAL_A).trigger();
    EXPECT_EQ(m_pane->GetVCursorAttach(), CWaveformCommands::AttachDiffA);
    EXPECT_TRUE(m_pane->IsShowDifferential()) << "choosing a differential trace shows them";
    Shown(ID_WAVEFORM_DIFFERENTIAL_B).trigger();
    EXPECT_EQ(m_pane->GetVCursorAttach(), CWaveformCommands::AttachDiffB);
    EXPECT_TRUE(Shown(ID_WAVEFORM_SHOW_DIFFERENTIAL_WAVEFORMS).isChecked());

    const DWORD kept = CAppSettings::GetDWORD("VCursorState", 99);
    // The pane is set to the opposite of the file. With 1 in the file, or nothing at all (99), the
    // pane gets FALSE, and a save by the next command would write 0 and fail the comparison with
    // kept.
    m_pane->SetVCursors(kept ? FALSE : TRUE); // not saved: a save would show in the file
    Shown(ID_WAVEFORM_SHOW_DIFFERENTIAL_WAVEFORMS).trigger();
    EXPECT_FALSE(m_pane->IsShowDifferential());
    EXPECT_EQ(m_pane->GetVCursorAttach(), CWaveformCommands::AttachDefault) << "back on the default trace";
    EXPECT_EQ(CAppSettings::GetDWORD("VCursorState", 99), kept) << "the differential display is not kept";
    // Needed before the next step: with the V-cursors hidden the attachment commands are disabled,
    // and a disabled QAction ignores trigger.
    m_pane->SetVCursors(TRUE);

    Shown(ID_WAVEFORM_DIFFERENTIAL_EVEN).trigger();
    Shown(ID_WAVEFORM_DEFAULT).trigger();
    EXPECT_EQ(m_pane->GetVCursorAttach(), CWaveformCommands::AttachDefault);
    EXPECT_TRUE(m_pane->IsShowDifferential()) << "the default trace leaves the differential traces shown";
    for (const auto& [hint, lines] : m_recorder.m_hints)
        EXPECT_EQ(hint, HintCurrentTest);
    // Five commands were triggered: A, B, Show Differential, Even and Default. The direct
    // SetVCursors calls must therefore send no hint of their own.
    EXPECT_EQ(m_recorder.m_hints.size(), 5U);
    // Attachment and trace display belong to the pane, so they leave the document unmodified.
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(WaveformCommandsTest, ClearscreenAndSaveReferenceRebuildTheWaitingLinesBeforeTheHint)
{
    CTestSetup& test = Board([](CTestSetup& t) { Measure(t); });
    // The starting count is 1, which is what gives the 0 recorded below its meaning.
    ASSERT_EQ(m_doc->m_BoardLines.size(), 1U);
    Listen();
    Shown(ID_WAVEFORM_CLEARSCREEN).trigger();
    EXPECT_TRUE(test.m_Result.IsUntested());
    EXPECT_FALSE(test.m_wfMeasured.m_bValid);
    ASSERT_EQ(m_recorder.m_hints.size(), 1U);
    // A hint sent before the lines were rebuilt would have been recorded with 1 instead of 0.
    EXPECT_EQ(m_recorder.m_hints[0], std::make_pair(static_cast<int>(HintCurrentTest), 0));
    EXPECT_FALSE(m_doc->IsModified()) << "Clearscreen leaves the board unchanged";
    EXPECT_TRUE(m_prompt.m_messages.empty()) << "no question";

    // Save Reference without a reference: no question; the measurement becomes the reference.
    Measure(test);
    // Puts the count back to 1 after the new measurement; otherwise the 0 expected after Save
    // Reference would prove nothing.
    m_doc->RebuildBoardDatalogLines();
    // Read beforehand, because the command leaves the test untested and the measurement can no
    // longer be relied on for comparison.
    const double first = test.m_wfMeasured.GetArray()[7];
    m_recorder.m_hints.clear();
    Shown(ID_WAVEFORM_SAVE_REFERENCE).trigger();
    EXPECT_TRUE(m_prompt.m_messages.empty());
    EXPECT_TRUE(test.m_wfReference.m_bValid);
    EXPECT_DOUBLE_EQ(test.m_wfReference.GetArray()[7], first);
    EXPECT_TRUE(test.m_Result.IsUntested());
    ASSERT_EQ(m_recorder.m_hints.size(), 1U);
    EXPECT_EQ(m_recorder.m_hints[0], std::make_pair(static_cast<int>(HintCurrentTest), 0));
    // A new reference changes the board's data, so the document is modified, while the list of
    // tests stays as it was.
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_FALSE(m_doc->m_bTestListChanged);
}

TEST_F(WaveformCommandsTest, ReferenceQuestionsAnsweredNoAndRefusedAccessChangeNothing)
{
    CTestSetup& test = Board(
        [](CTestSetup& t)
        {
            Measure(t);
            t.m_wfReference = t.m_wfMeasured;
            // Marks the old reference: the measurement starts at 40.0, so a first point of 99.0
            // shows that the reference was not replaced.
            t.m_wfReference.GetArray()[0] = 99.0;
        });
    Listen();
    struct Case
    {
        const char* what;
        UINT id;
        int access;
        int answer; // 0: no question expected
    };
    const Case cases[] = {
        {"save, answered No", ID_WAVEFORM_SAVE_REFERENCE, AccessAdministrator, IDNO},
        {"delete, answered No", ID_WAVEFORM_DELETE_REFERENCE, AccessAdministrator, IDNO},
        {"save, refused", ID_WAVEFORM_SAVE_REFERENCE, AccessOperator, 0},
        {"delete, refused", ID_WAVEFORM_DELETE_REFERENCE, AccessOperator, 0},
    };
    for (const Case& c : cases)
    {
        m_app.m_nAccessLevel = c.access; // the password prompt is cancelled
        m_prompt.m_messages.clear();
        m_prompt.m_types.clear();
        // An answer is queued only where a question is expected, so no answer is left over for the
        // next row.
        if (c.answer)
            m_prompt.m_answers.push_back(c.answer);
        m_recorder.m_hints.clear();
        Shown(c.id).trigger();
        if (c.answer)
        {
            ASSERT_EQ(m_prompt.m_messages.size(), 1U) << c.what;
            EXPECT_EQ(m_prompt.m_messages[0], LoadStr(IDS_REFERENCE_WAVEFORM_S_WILL));
            // Save and Delete ask the same question, with No as the default button.
            EXPECT_EQ(m_prompt.m_types[0], static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
        }
        EXPECT_TRUE(test.m_wfReference.m_bValid) << c.what;
        EXPECT_DOUBLE_EQ(test.m_wfReference.GetArray()[0], 99.0) << c.what;
        EXPECT_FALSE(test.m_Result.IsUntested()) << c.what;
        // A command that is declined or refused must not even redraw the panes.
        EXPECT_TRUE(m_recorder.m_hints.empty()) << c.what;
        EXPECT_FALSE(m_doc->IsModified()) << c.what;
    }

    // Delete asks even right after a save, and Yes drops the reference.
    m_app.m_nAccessLevel = AccessAdministrator;
    m_prompt.m_messages.clear();
    // One Yes for replacing the reference and one for deleting it.
    m_prompt.m_answers = {IDYES, IDYES};
    Shown(ID_WAVEFORM_SAVE_REFERENCE).trigger();
    EXPECT_EQ(m_prompt.m_messages.size(), 1U) << "a reference is replaced";
    // The first point is now the measurement's 40.0.
    EXPECT_NE(test.m_wfReference.GetArray()[0], 99.0);
    Shown(ID_WAVEFORM_DELETE_REFERENCE).trigger();
    EXPECT_EQ(m_prompt.m_messages.size(), 2U);
    EXPECT_FALSE(test.m_wfReference.m_bValid);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_FALSE(m_doc->m_bTestListChanged);
}

TEST_F(WaveformCommandsTest, OverlayLimitsAndTheNewestOverlayDeleted)
{
    CTestSetup& test = Board([](CTestSetup& t) { Measure(t); });
    Shown(ID_WAVEFORM_5).trigger();
    // The limit must be set before any overlay is added, since it fixes the size of the ring.
    EXPECT_EQ(m_doc->m_nOverlayLimit, 5);
    auto add = [&](double tag)
    {
        // Each overlay is a copy of the measurement with its first point replaced by a tag, by
        // which it is recognised later.
        CWaveform wf = test.m_wfMeasured;
        wf.GetArray()[0] = tag;
        m_doc->AddOverlayWaveform(wf, test.m_nTestID);
    };
    auto tags = [&]
    {
        // The order of the places in the ring is not the order of age, so the tags are compared
        // sorted. A multiset also keeps duplicates, so an overlay stored twice would show.
        std::multiset<double> s;
        for (CWaveform& wf : m_doc->m_Overlays)
            s.insert(wf.GetArray()[0]);
        return s;
    };
    for (int k = 0; k < 7; ++k)
        add(k); // the ring wraps: 5 and 6 took the places of 0 and 1
    ASSERT_EQ(tags(), (std::multiset<double>{2, 3, 4, 5, 6}));
    // Attached only now, so that filling the ring adds nothing to the hints counted below.
    Listen();
    Shown(ID_WAVEFORM_DELETE_LAST_OVERLAY_WAVEFORM).trigger();
    // After seven additions the places hold 5, 6, 2, 3, 4. The newest, 6, sits in the second
    // place, so removing whatever is in the last place would wrongly take 4.
    EXPECT_EQ(tags(), (std::multiset<double>{2, 3, 4, 5})) << "the newest went";
    ASSERT_EQ(m_recorder.m_hints.size(), 1U);
    EXPECT_EQ(m_recorder.m_hints[0].first, HintCurrentTest);
    // 7 fills the place that 6 left, and 8 then pushes out 2.
    add(7);
    add(8); // the ring is full again: the oldest goes
    EXPECT_EQ(tags(), (std::multiset<double>{3, 4, 5, 7, 8}));
    Shown(ID_WAVEFORM_DELETE_LAST_OVERLAY_WAVEFORM).trigger();
    EXPECT_EQ(tags(), (std::multiset<double>{3, 4, 5, 7}));

    Shown(ID_WAVEFORM_5000).trigger();
    EXPECT_EQ(m_doc->m_nOverlayLimit, 5000);
    // Raising the limit keeps the four overlays there are; lowering it to 2 below trims them to
    // fit.
    EXPECT_EQ(m_doc->GetOverlayWaveformCount(), 4);
    Shown(ID_WAVEFORM_2).trigger();
    EXPECT_EQ(m_doc->GetOverlayWaveformCount(), 2);
    Shown(ID_WAVEFORM_OFF).trigger();
    EXPECT_EQ(m_doc->GetOverlayWaveformCount(), 0);
    EXPECT_FALSE(Shown(ID_WAVEFORM_DELETE_LAST_OVERLAY_WAVEFORM).isEnabled());
}

TEST_F(WaveformCommandsTest, SnapAndSlopeUseThePanesCursors)
{
    CTestSetup& test = Board(
        [](CTestSetup& t)
        {
            t.m_nHorizontalUnits = 5; // ps: no full-scale change from a region in ns terms
            Measure(t);
        });
    m_pane->SetVCursors(TRUE);
    // Brings the pane and its plot up to date with the new board before the cursors are placed.
    m_doc->UpdateAllViews(nullptr, HintCurrentTest);
    CWaveformWnd& plot = *m_pane->GetPlot();
    const double fullScale = test.GetFullScale(test.m_nHorizontalUnits);
    // V1 is put to the right of V2 on purpose: the range must still come back in ascending order,
    // with low taken from V2.
    plot.SetCursorValue(0.6 * fullScale, CWaveformWnd::kV1);
    plot.SetCursorValue(0.2 * fullScale, CWaveformWnd::kV2);
    int low = 0;
    int high = 0;
    // The range is in thousandths of the full scale, so the cursors give about 200 and 600.
    m_pane->GetCursorRange(0, &low, &high);
    ASSERT_LT(low, high);

    Shown(ID_BOARD_SNAP_TEST_LIMITS_TO_CURSOR).trigger();
    // A low of 200 makes the lower limit 0.2 of the full scale, in the test's own horizontal
    // units.
    EXPECT_NEAR(test.m_dTestFrom, low / 1000.0 * fullScale, 1e-9);
    EXPECT_NEAR(test.m_dTestTo, high / 1000.0 * fullScale, 1e-9);
    EXPECT_FALSE(test.m_Result.IsUntested()) << "re-evaluated, not reset";

    // Snap Percent through its dialog (defaults taken).
    m_dialogs.Then([](QDialog&) { return true; });
    Shown(ID_BOARD_SNAP_TEST_LIMITS_TO_PERCENT).trigger();
    ASSERT_EQ(m_dialogs.m_shown.size(), 1U);
    EXPECT_EQ(m_dialogs.m_shown[0], "CPercentLimitsDlg");

    // Hidden vertical cursors: Snap is disabled; the slope offers to switch them on, exactly
    // as View/V-Cursors does.
    Shown(ID_VIEW_V_CURSORS).trigger();
    EXPECT_FALSE(Shown(ID_BOARD_SNAP_TEST_LIMITS_TO_CURSOR).isEnabled());
    EXPECT_FALSE(Shown(ID_BOARD_SNAP_TEST_LIMITS_TO_PERCENT).isEnabled());
    ASSERT_TRUE(Shown(ID_BOARD_CALC_AND_APPLY_SLOPE_OF).isEnabled());
    m_prompt.m_messages.clear();
    m_prompt.m_answers = {IDYES};
    Shown(ID_BOARD_CALC_AND_APPLY_SLOPE_OF).trigger();
    // A single question: after Yes the command only switches the cursors on, and the slope takes a
    // second call.
    ASSERT_EQ(m_prompt.m_messages.size(), 1U);
    EXPECT_EQ(m_prompt.m_messages[0], LoadStr(IDS_CURSOR_POSITION_IS_REQUIRED));
    EXPECT_TRUE(m_pane->IsVCursors());
    EXPECT_EQ(CAppSettings::GetDWORD("VCursorState", 99), 1U);

    // With them shown: the start position is the pane's lower cursor; declined, nothing stored.
    m_pane->GetCursorRange(0, &low, &high);
    m_prompt.m_messages.clear();
    m_prompt.m_answers = {IDNO};
    const int method = test.m_nLossCompensationMethod;
    Shown(ID_BOARD_CALC_AND_APPLY_SLOPE_OF).trigger();
    ASSERT_EQ(m_prompt.m_messages.size(), 1U);
    // Builds the expected text from the same string resource the command uses, with the lower
    // cursor converted from thousandths to the test's units.
    const std::string start = zant::Format(LoadStr(IDS_START_POSITION_AT_FIRST).c_str(), low * fullScale / 1000.0,
                                           CTestSetup::GetUnitString(test.m_nHorizontalUnits, TRUE).c_str());
    // Looked for inside the message, which may hold more than the start position.
    EXPECT_NE(m_prompt.m_messages[0].find(start), std::string::npos) << m_prompt.m_messages[0];
    EXPECT_EQ(test.m_nLossCompensationMethod, method);
}

TEST_F(WaveformCommandsTest, SaveWaveformSuggestsTheNextNumberedNameAndWritesAZvf)
{
    CTempDir dir;
    // Occupies the first numbered name; the content lets the test see later that the file was not
    // overwritten.
    WriteFile(dir.File("Waveform1.zvf"), "taken");
    // Three sources in order: the configured folder, then the folder of the board's file, then the
    // given fallback. The result ends in a slash, so a file name can be appended directly.
    EXPECT_EQ(CFileCommands::WaveformFolder("", dir.File("Lot12.zif"), "/tests"), dir.Path() + "/");
    EXPECT_EQ(CFileCommands::WaveformFolder("/waves", dir.File("Lot12.zif"), "/tests"), "/waves/");
    EXPECT_EQ(CFileCommands::WaveformFolder("", "", "/tests"), "/tests/");
    // Number 1 is taken, so the first free one is 2.
    EXPECT_EQ(CFileCommands::SuggestWaveformName(dir.Path() + "/"), dir.File("Waveform2.zvf"));

    Board([](CTestSetup& t) { Measure(t); });
    // With the configured folder cleared on the next line, the suggestion has to come from the
    // board's path.
    m_doc->SetPathName(dir.File("Lot12.zif"));
    m_app.m_strWaveformDir.clear();
    // The name chosen in the dialog has no suffix, so the command has to add it.
    m_prompt.m_files = {dir.File("coupon")};
    m_prompt.m_filters.clear();
    Shown(ID_WAVEFORM_SAVE_WAVEFORM).trigger();
    ASSERT_EQ(m_prompt.m_filters.size(), 1U);
    EXPECT_EQ(m_prompt.m_filters[0], LoadStr(IDS_ORVIN_ZANT_WAVEFORM_FILES));
    EXPECT_EQ(m_prompt.m_titles[0], "Enter Waveform filename");
    EXPECT_EQ(m_prompt.m_suggested[0], dir.File("Waveform2.zvf")) << "in the board's folder";
    ASSERT_TRUE(std::filesystem::exists(dir.File("coupon.zvf"))) << "the suffix the name lacked";
    EXPECT_EQ(ReadFile(dir.File("Waveform1.zvf")), "taken");

    // Cancel writes nothing.
    m_prompt.m_files = {""};
    Shown(ID_WAVEFORM_SAVE_WAVEFORM).trigger();
    // The first save went to coupon.zvf, so the suggested name is still free and would exist only
    // if the cancelled save had written it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("Waveform2.zvf")));
}
