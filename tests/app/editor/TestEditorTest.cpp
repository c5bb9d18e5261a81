// The test setup editor driven through its methods and its controls (found by their dialog
// ids), on the offscreen platform, with the emulated instrument for Autoscale.
#include "AppTestSupport.h"

#include "app/dialogs/HotlinkInfoDlg.h"
#include "app/settings/OperatorPermissions.h"
#include "app/editor/StructureSelectorDlg.h"
#include "app/editor/TestEditor.h"
#include "app/images/SIStructureImages.h"
#include "emulator/LineModel.h"
#include "foundation/Archive.h"
#include "foundation/controls/DoubleEdit.h"
#include "foundation/controls/HotLink.h"
#include "foundation/controls/RoundColouredBtn.h"
#include "instrument/VidoZ9i.h"
#include "model/OrvinSIStructures.h"
#include "model/TestSetup.h"
#include "model/ZSpread.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace zant::test;

namespace
{

// Serializes the test into an archive and returns the raw buffer. Comparing two such strings
// compares the stored form byte for byte, so a double that differs only in its last bit still
// counts as a difference.
std::string Bytes(CTestSetup& t)
{
    CArchive ar("board.zif");
    t.Serialize(ar);
    return ar.GetBuffer();
}

// Grants every permission. The permission tests take this object and set a single entry of m_Flags
// to 0, so whatever then differs in the editor comes from that one flag.
COperatorPermissions Admin()
{
    COperatorPermissions p;
    p.SetAll(TRUE);
    return p;
}

// Fixture shared by the editor tests. It owns what the editor receives by pointer besides the test
// itself: the group list, the administrator permissions and the remembered window position. Those
// members therefore outlive any editor a test body creates. The message prompt passed along comes
// from the base class, where tests read back the messages.
class TestEditorTest : public CAppTest
{
protected:
    TestEditorTest()
    {
        // Five groups, of which only 0 and 2 have names. The unnamed ones are left out of the
        // editor's list, so list position and stored group index differ: "Inner" is list entry 1
        // but group index 2.
        m_groups.resize(5);
        m_groups[0].m_strName = "Outer";
        m_groups[0].m_dSpreadLimit = 2.5;
        m_groups[2].m_strName = "Inner";
        m_groups[2].m_dSpreadLimit = 4.25;
    }

    // Builds an editor on t and runs its initialisation directly, without a modal loop, so the
    // test can go on driving it. The editor writes into t itself on OnOK, so t must outlive the
    // returned object. A null pPermissions opens the editor read-only, and a null pInstrument
    // leaves Autoscale disabled.
    std::unique_ptr<CTestEditor> Open(CTestSetup& t, const COperatorPermissions* pPermissions, BOOL bMulti = FALSE,
                                      CZantUSB* pInstrument = nullptr, int nChannels = 4)
    {
        auto e = std::make_unique<CTestEditor>(&t, &m_groups, &Images(), pInstrument, pPermissions, nChannels, bMulti,
                                               &m_position, m_prompt);
        e->OnInitDialog();
        return e;
    }

    static CSIStructureImages& Images()
    {
        // Function-local static: the images are created at the first call and the same object
        // serves all later editors and selector dialogs.
        static CSIStructureImages images;
        return images;
    }

    COperatorPermissions m_admin = Admin();
    std::vector<CZSpread> m_groups;
    QPoint m_position;
};

CDoubleEdit* Field(CTestEditor& e, int id)
{
    return e.Get<CDoubleEdit>(id);
}

// Reads the visible text of a control whatever its class, trying label, line edit, button and
// combo box in turn. A widget of another class, or a null pointer, fails all four casts and gives
// "?", which no test expects, so a wrong id shows up as a failed comparison.
std::string Text(CTestEditor& e, int id)
{
    QWidget* w = e.Ctl(id);
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().toStdString();
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText().toStdString();
    return "?";
}

bool Checked(CTestEditor& e, int id)
{
    return e.Get<QAbstractButton>(id)->isChecked();
}

bool Enabled(CTestEditor& e, int id)
{
    return e.Ctl(id)->isEnabled();
}

bool Shown(CTestEditor& e, int id)
{
    // isHidden reports the control's own state. isVisible would also be false for controls that
    // are meant to be shown, as long as the dialog window itself has not been shown, and Open does
    // not show it.
    return !e.Ctl(id)->isHidden();
}

// What a user does: click (nothing happens on a disabled control), type, pick.
void Click(CTestEditor& e, int id)
{
    e.Get<QAbstractButton>(id)->click();
}

void Type(CTestEditor& e, int id, const char* text)
{
    auto* f = e.Get<QLineEdit>(id);
    // Selecting everything first makes the typed keys replace the old text: "10" typed over "5.00"
    // leaves "10" instead of being inserted into it. Sending key events, rather than setting the
    // text, takes the path of real input through the field.
    f->selectAll();
    QTest::keyClicks(f, text);
}

void Pick(CTestEditor& e, int id, int index)
{
    auto* c = e.Get<QComboBox>(id);
    c->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user. It
    // is emitted by hand here so that handlers connected to it run as they would after a real
    // pick.
    Q_EMIT c->activated(index);
}

void PickText(CTestEditor& e, int id, const char* text)
{
    const int i = e.Get<QComboBox>(id)->findText(text);
    // A fatal assertion leaves only this helper. The calling test is marked as failed but carries
    // on with the old selection, so later failures in it may just follow from this one.
    ASSERT_GE(i, 0) << text;
    Pick(e, id, i);
}

// A test in the form the editor itself stores.
CTestSetup Stored()
{
    CTestSetup t(FALSE);
    // The description must not be empty, because the editor names an empty one after the impedance
    // on OK and the round trip would no longer be exact.
    t.m_strDescription = "Trace A";
    t.m_strLayer = "L3";
    // -1 is what the editor stores while the crosstalk limit is switched off. With another value
    // here, saving an untouched test would already change it.
    t.m_dBackCrosstalkLimit = -1.0;
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Loading and saving

TEST_F(TestEditorTest, StoredTestsRoundTripExactly)
{
    struct Case
    {
        const char* name;
        std::function<void(CTestSetup&)> make;
    };
    // Each case changes a stored test into another form the editor must leave alone. The values
    // have to obey the saving rules already, such as a forward region, equal tolerances in
    // intermediate mode and a known width; otherwise OnOK would normalise them and the comparison
    // would fail.
    const Case cases[] = {
        {"absolute, inches, percent", [](CTestSetup&) {}},
        {"average, feet, ohms display, fixed width",
         [](CTestSetup& t)
         {
             t.m_nTestMethod = MethodAverage;
             t.m_nHorizontalUnits = HU_FEET;
             t.m_dTestFrom = 0.3;
             t.m_dTestTo = 0.9;
             t.m_dProbeLength = 0.39;
             // The width has to be an entry of the list for feet and lie beyond the region end of
             // 0.9. An unknown width, or one the region exceeds, is reset to 0 on saving.
             t.m_dWindowWidth = 1.2;
             t.m_dNominalZ = 47.3;
             t.m_bTolOhmsSelected = TRUE;
             // A value that the display cannot hold: 7.777 % of 47.3 ohms is 3.6785 ohms, shown as
             // 3.68. Converting that text back would give about 7.780 %, so the case passes only
             // if an untouched field returns its original number.
             t.m_dTolPlus = t.m_dTolMinus = 7.777;
             t.m_nVerticalScale = 4;
         }},
        {"envelope, millimetres",
         [](CTestSetup& t)
         {
             t.m_nTestMethod = MethodEnvelope;
             t.m_nHorizontalUnits = HU_MILLIMETRES;
             t.m_dTestFrom = 10.0;
             t.m_dTestTo = 55.0;
             t.m_dProbeLength = 119.0;
             t.m_dTolPlus = 5.0;
             t.m_dTolMinus = 12.5;
             t.m_bTolOhmsSelected = TRUE;
         }},
        {"LPE, ns, second point",
         [](CTestSetup& t)
         {
             t.m_nTestMethod = MethodLPE;
             t.m_nHorizontalUnits = HU_NS;
             // With LPE the two region fields hold the regression region, and the test region is
             // stored as zeros. Other numbers here would be cleared on OK.
             t.m_dTestFrom = t.m_dTestTo = 0.0;
             t.m_dLPERegressionStart = 0.4;
             t.m_dLPERegressionEnd = 1.6;
             t.m_dLPEAt_1 = 0.1;
             // The second point may stay enabled because the method is LPE; the other methods
             // switch it off on saving.
             t.m_bLPEEnable_2 = TRUE;
             t.m_dLPEAt_2 = 1.8;
             t.m_dLPEZ_2 = 48.0;
             t.m_dProbeLength = 0.21;
         }},
        {"LPE off, user loss, metres",
         [](CTestSetup& t)
         {
             t.m_nHorizontalUnits = HU_METRES;
             t.m_dTestFrom = 0.01;
             t.m_dTestTo = 0.123;
             t.m_dProbeLength = 0.119;
             // Slope and start distance survive only together with a loss method that uses them.
             // User loss uses both, while without a method both are stored as 0.
             t.m_nLossCompensationMethod = LossUser;
             t.m_fLossCompensation = 0.5;
             t.m_dLossStartDist = 0.02;
             // The LPE distances are kept even though the method is not LPE. Only the regression
             // region and the second point's enable flag are cleared for other methods.
             t.m_dLPEAt_1 = 0.003;
             t.m_dLPEAt_2 = 0.2;
         }},
        {"differential, ps, ohms display, crosstalk, group, max-min",
         [](CTestSetup& t)
         {
             t.m_nTestType = TypeDifferential;
             // The channel setup is a bit mask with one bit per channel: 12 is 4 + 8, the pair Ch3
             // & Ch4.
             t.m_nChannelSetup = 12;
             t.m_nStructureNumber = 122;
             t.m_dNominalZ = 90.0;
             t.m_nHorizontalUnits = HU_PS;
             t.m_dTestFrom = 300.0;
             t.m_dTestTo = 1700.0;
             t.m_dProbeLength = 210.0;
             t.m_dLPEAt_1 = 100.0;
             t.m_dLPEAt_2 = 2000.0;
             t.m_bTolOhmsSelected = TRUE;
             t.m_dTolPlus = 8.0;
             // Plus and minus differ by far more than 0.0001, so the editor opens them unlocked
             // and has to carry both numbers separately.
             t.m_dTolMinus = 11.0;
             t.m_bDiffUnbalanceEnable = TRUE;
             t.m_dDifferentialUnbalance = 15.0;
             t.m_bBackCrosstalkLimitTest = TRUE;
             // Stored as a fraction but edited in percent: a typed 25 is saved as 0.25. The
             // untouched 0.07 must come back without passing through that conversion.
             t.m_dBackCrosstalkLimit = 0.07;
             // Must name a group that exists in the fixture. Index 2 does, while index 1 is
             // unnamed and would be saved as -1.
             t.m_nGroupSpreadIndex = 2;
             t.m_dDeltaOhmsMax = 3.5;
             t.m_bAutorunNextTest = TRUE;
         }},
        {"groundless, intermediate, normalized loss, user velocity",
         [](CTestSetup& t)
         {
             t.m_nTestType = TypeGroundlessDifferential;
             // A groundless differential test selects one channel, not a pair, so the mask holds a
             // single bit: 8 is the fourth channel.
             t.m_nChannelSetup = 8;
             t.m_nStructureNumber = 111;
             t.m_dNominalZ = 100.0;
             t.m_bIntermediateToleranceActive = TRUE;
             // Intermediate mode keeps one pass and one fail threshold for both directions, so
             // plus must equal minus in both pairs for the test to come back unchanged.
             t.m_dTolPlus = t.m_dTolMinus = 10.0;
             t.m_dIntermediateTolPlus = t.m_dIntermediateTolMinus = 14.0;
             t.m_nLossCompensationMethod = LossNormalized;
             t.m_dLossStartDist = 0.5;
             t.m_dVP = 0.7;
             t.m_bDiffUnbalanceEnable = FALSE;
             t.m_dDifferentialUnbalance = 12.5;
         }},
    };
    for (const Case& c : cases)
    {
        CTestSetup original = Stored();
        c.make(original);
        // The editor works on a copy, which leaves the original as the reference. No control is
        // touched before OnOK, so a difference can come only from loading and saving.
        CTestSetup edited(original);
        auto e = Open(edited, &m_admin);
        e->OnOK();
        EXPECT_EQ(edited.Compare(original), 0) << c.name;
        // Untouched fields give back the exact values, not their printed texts.
        EXPECT_EQ(Bytes(edited), Bytes(original)) << c.name;
    }
}

TEST_F(TestEditorTest, TestsOutsideTheEditorsFormAreNormalisedOnOK)
{
    struct Case
    {
        const char* name;
        std::function<void(CTestSetup&)> make;
        std::function<void(const CTestSetup&)> check;
    };
    // Each case starts from a value the editor would not store itself, opens the test and confirms
    // it without an edit. The checks therefore describe what loading and saving alone do to older
    // or foreign data.
    const Case cases[] = {
        {"plus and minus within 0.0001 are locked together",
         [](CTestSetup& t) { t.m_dTolPlus = 10.0, t.m_dTolMinus = 10.00005; },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_dTolMinus, 10.0); }},
        {"intermediate: minus becomes the pass threshold",
         [](CTestSetup& t)
         {
             t.m_bIntermediateToleranceActive = TRUE;
             t.m_dTolPlus = 10.0, t.m_dTolMinus = 8.0;
             t.m_dIntermediateTolPlus = 12.0, t.m_dIntermediateTolMinus = 13.0;
         },
         [](const CTestSetup& t)
         {
             // The plus side wins in both pairs: pass was +10/-8 and becomes 10 both ways, fail
             // was +12/-13 and becomes 12 both ways.
             EXPECT_EQ(t.m_dTolMinus, 10.0);
             EXPECT_EQ(t.m_dIntermediateTolPlus, 12.0);
             EXPECT_EQ(t.m_dIntermediateTolMinus, 12.0);
         }},
        {"intermediate is switched off with Envelope",
         [](CTestSetup& t) { t.m_nTestMethod = MethodEnvelope, t.m_bIntermediateToleranceActive = TRUE; },
         [](const CTestSetup& t) { EXPECT_FALSE(t.m_bIntermediateToleranceActive); }},
        {"LPE keeps only the regression region",
         [](CTestSetup& t)
         {
             t.m_nTestMethod = MethodLPE;
             t.m_dLPERegressionStart = 1.0, t.m_dLPERegressionEnd = 2.0;
         },
         [](const CTestSetup& t)
         {
             // The test region of the stored test is replaced by zeros, since under LPE the region
             // fields were loaded from and saved to the regression values 1.0 and 2.0.
             EXPECT_EQ(t.m_dTestFrom, 0.0);
             EXPECT_EQ(t.m_dTestTo, 0.0);
             EXPECT_EQ(t.m_dLPERegressionStart, 1.0);
             EXPECT_EQ(t.m_dLPERegressionEnd, 2.0);
         }},
        {"other methods clear the regression region and the second point",
         [](CTestSetup& t) { t.m_dLPERegressionStart = 1.0, t.m_dLPERegressionEnd = 2.0, t.m_bLPEEnable_2 = TRUE; },
         [](const CTestSetup& t)
         {
             EXPECT_EQ(t.m_dLPERegressionStart, 0.0);
             EXPECT_EQ(t.m_dLPERegressionEnd, 0.0);
             EXPECT_FALSE(t.m_bLPEEnable_2);
         }},
        {"loss start and slope without their method",
         [](CTestSetup& t) { t.m_dLossStartDist = 0.5, t.m_fLossCompensation = 0.3; },
         [](const CTestSetup& t)
         {
             EXPECT_EQ(t.m_dLossStartDist, 0.0);
             EXPECT_EQ(t.m_fLossCompensation, 0.0);
         }},
        {"crosstalk off stores -1", [](CTestSetup& t) { t.m_dBackCrosstalkLimit = 0.1; },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_dBackCrosstalkLimit, -1.0); }},
        {"a backwards region is stored forwards", [](CTestSetup& t) { t.m_dTestFrom = 7.0, t.m_dTestTo = 3.0; },
         [](const CTestSetup& t)
         {
             // Start and end are exchanged, not clamped: 7 to 3 becomes 3 to 7. LPE regression
             // values are the exception and keep the order in which they were entered.
             EXPECT_EQ(t.m_dTestFrom, 3.0);
             EXPECT_EQ(t.m_dTestTo, 7.0);
         }},
        {"a region beyond the fixed width resets the width",
         [](CTestSetup& t) { t.m_dWindowWidth = 5.0, t.m_dTestTo = 7.0; },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_dWindowWidth, 0.0); }},
        {"a width the list does not hold is automatic", [](CTestSetup& t) { t.m_dWindowWidth = 8.1; },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_dWindowWidth, 0.0); }},
        {"an empty description names the impedance",
         [](CTestSetup& t) { t.m_strDescription.clear(), t.m_dNominalZ = 42.5; },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_strDescription, "42.50 Test"); }},
        {"a velocity factor within 0.0001 of 0.66 is 0.66", [](CTestSetup& t) { t.m_dVP = 0.66005; },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_dVP, 0.66); }},
        {"a method outside 0 to 3 is stored as 0", [](CTestSetup& t) { t.m_nTestMethod = 7; },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_nTestMethod, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestSetup t = Stored();
        c.make(t);
        auto e = Open(t, &m_admin);
        e->OnOK();
        c.check(t);
    }
}

TEST_F(TestEditorTest, ValuesNoControlCanShowAreStoredBack)
{
    CTestSetup t = Stored();
    // None of these three has an entry in its list. The channel mask 5 is 1 + 4, two channels,
    // while the single-ended list offers one channel per entry.
    t.m_nHorizontalUnits = 9;
    t.m_nVerticalScale = 11;
    t.m_nChannelSetup = 5;
    const CTestSetup original(t);
    auto e = Open(t, &m_admin);
    // An index of -1 means the box shows no selection. Saving must then fall back on the loaded
    // value; writing the index itself would store -1.
    EXPECT_EQ(e->Get<QComboBox>(1019)->currentIndex(), -1);
    EXPECT_EQ(e->Get<QComboBox>(1021)->currentIndex(), -1);
    EXPECT_EQ(e->Get<QComboBox>(1370)->currentIndex(), -1);
    EXPECT_EQ(e->GetChannelMask(), 5);
    e->OnOK();
    EXPECT_EQ(t.m_nHorizontalUnits, 9);
    EXPECT_EQ(t.m_nVerticalScale, 11);
    EXPECT_EQ(t.m_nChannelSetup, 5);

    // A pick of the user's is stored.
    CTestSetup u(original);
    auto f = Open(u, &m_admin);
    Pick(*f, 1021, 1);
    // The list position becomes a mask on saving: index 2 is the third channel, so 1 shifted left
    // by 2 gives 4. The vertical scale above is stored as the index itself.
    Pick(*f, 1370, 2);
    f->OnOK();
    EXPECT_EQ(u.m_nVerticalScale, 1);
    EXPECT_EQ(u.m_nChannelSetup, 4);
}

TEST_F(TestEditorTest, ReadOnlyShowsEverythingDisabledAndWritesNothing)
{
    CTestSetup t = Stored();
    t.m_dTolMinus = 10.00005;      // would be locked together
    t.m_dBackCrosstalkLimit = 0.1; // would become -1
    t.m_dTestFrom = 7.0;           // would be swapped
    t.m_dTestTo = 3.0;
    t.m_strDescription.clear(); // would be named
    // Taken after all the odd values are in place, so the final comparison proves that none of the
    // normalisations noted above has run.
    const std::string before = Bytes(t);
    // The null permissions pointer is what makes the editor read-only.
    auto e = Open(t, nullptr, FALSE, nullptr);
    EXPECT_TRUE(e->windowTitle().endsWith(" - Read Only")) << e->windowTitle().toStdString();
    for (int id : {1016, 1002, 1014, 1019, 1028, 1031, 1032, 1030, 1234, 1233, 1235, 1370, 1021, 1640, 1018, 1165,
                   1166, 1015, 1017, 1655, 1046, 1602, 1354, 1029, 1443, 1467, 1468, 1025, 1026, 1027, 1020, 1022,
                   1045, 1023, 1033, 1039, 1040, 1471, 1042, 1043, 1469, 1538, 1336, 1334, 1498, 1665, 1073, 1455})
        EXPECT_FALSE(Enabled(*e, id)) << id;
    Click(*e, 1073);
    // Called directly, not through a button, so the handler itself must refuse to write when the
    // editor is read-only; the disabled controls alone would not prevent it.
    e->OnOK();
    EXPECT_EQ(Bytes(t), before);
}

TEST_F(TestEditorTest, SavingBranches)
{
    struct Case
    {
        const char* name;
        std::function<void(CTestSetup&)> make;
        std::function<void(CTestEditor&)> edit;
        std::function<void(const CTestSetup&)> check;
    };
    // Each case prepares a stored test, operates the controls of the open editor and checks what
    // OnOK wrote. Together they cover the ways the same few fields are interpreted under different
    // methods and display modes.
    const Case cases[] = {
        {"locked: both tolerances from the first field", [](CTestSetup& t) { t.m_dTolPlus = t.m_dTolMinus = 5.0; },
         [](CTestEditor& e) { Type(e, 1015, "10"); },
         [](const CTestSetup& t)
         {
             EXPECT_EQ(t.m_dTolPlus, 10.0);
             EXPECT_EQ(t.m_dTolMinus, 10.0);
         }},
        {"intermediate: pass and fail thresholds", [](CTestSetup&) {},
         [](CTestEditor& e)
         {
             // The mode has to be switched before typing, because the two fields change their
             // meaning with it: plus and minus before the click, pass and fail thresholds after
             // it.
             Click(e, 1640);
             Type(e, 1015, "10");
             Type(e, 1017, "15");
         },
         [](const CTestSetup& t)
         {
             EXPECT_TRUE(t.m_bIntermediateToleranceActive);
             EXPECT_EQ(t.m_dTolPlus, 10.0);
             EXPECT_EQ(t.m_dTolMinus, 10.0);
             EXPECT_EQ(t.m_dIntermediateTolPlus, 15.0);
             EXPECT_EQ(t.m_dIntermediateTolMinus, 15.0);
         }},
        {"ohms display: typed ohms stored as percent",
         [](CTestSetup& t) { t.m_bTolOhmsSelected = TRUE, t.m_dTolMinus = 4.0; },
         [](CTestEditor& e) { Type(e, 1015, "5"); },
         [](const CTestSetup& t)
         {
             // The stored tolerance is always a percentage here: 5 ohms of the nominal 50 ohms is
             // 10 %. Only the field that was typed in is converted.
             EXPECT_DOUBLE_EQ(t.m_dTolPlus, 10.0);
             EXPECT_EQ(t.m_dTolMinus, 4.0); // untouched: exact
         }},
        {"ohms display: typed unbalance cut to two decimals",
         [](CTestSetup& t)
         {
             // Typed 1.23 ohms of 70 ohms is 1.757 %. The stored value is truncated to 1.75, where
             // rounding would have given 1.76. A nominal impedance of 50 gives 2.46 exactly and
             // would not tell the two apart.
             t.m_nTestType = TypeDifferential, t.m_nChannelSetup = 3, t.m_dNominalZ = 70.0;
             t.m_bTolOhmsSelected = TRUE;
         },
         [](CTestEditor& e) { Type(e, 1354, "1.23"); },
         [](const CTestSetup& t) { EXPECT_DOUBLE_EQ(t.m_dDifferentialUnbalance, 1.75); }}, // 1.757 cut
        {"ohms display: untouched unbalance keeps its percent",
         [](CTestSetup& t)
         {
             // 15 % of 90 ohms is shown as 13.50. The edit step only reads the field, so saving
             // must return the loaded percentage instead of calculating it from the text.
             t.m_nTestType = TypeDifferential, t.m_nChannelSetup = 3, t.m_dNominalZ = 90.0;
             t.m_bTolOhmsSelected = TRUE, t.m_dDifferentialUnbalance = 15.0;
         },
         [](CTestEditor& e) { EXPECT_EQ(Text(e, 1354), "13.50"); },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_dDifferentialUnbalance, 15.0); }},
        {"envelope: band and window as they are",
         [](CTestSetup& t) { t.m_nTestMethod = MethodEnvelope, t.m_bTolOhmsSelected = TRUE; },
         [](CTestEditor& e)
         {
             // With Envelope the first field is a band in ohms and the second a window in
             // horizontal units. Neither is a percentage, so 5 stays 5 although the ohms display
             // is selected; the usual conversion would store 10.
             Type(e, 1015, "5");
             Type(e, 1017, "2.5");
         },
         [](const CTestSetup& t)
         {
             EXPECT_EQ(t.m_dTolPlus, 5.0);
             EXPECT_EQ(t.m_dTolMinus, 2.5);
         }},
        {"crosstalk switched on", [](CTestSetup& t) { t.m_nTestType = TypeDifferential, t.m_nChannelSetup = 3; },
         [](CTestEditor& e)
         {
             // The field offers 10.0 although the stored limit is -1, the mark for switched off.
             // The box must be checked for the typed limit to be stored at all, and 25 percent is
             // then saved as 0.25.
             EXPECT_EQ(Text(e, 1538), "10.0");
             Click(e, 1469);
             Type(e, 1538, "25");
         },
         [](const CTestSetup& t)
         {
             EXPECT_TRUE(t.m_bBackCrosstalkLimitTest);
             EXPECT_EQ(t.m_dBackCrosstalkLimit, 0.25);
         }},
        {"a region typed backwards on a fixed width",
         [](CTestSetup& t) { t.m_dWindowWidth = 5.0, t.m_dTestFrom = 1.0, t.m_dTestTo = 2.0; },
         [](CTestEditor& e)
         {
             // After sorting, the region is 3 to 7. Its end lies beyond the fixed width of 5, so
             // the width falls back to 0, which means automatic.
             Type(e, 1028, "7");
             Type(e, 1031, "3");
         },
         [](const CTestSetup& t)
         {
             EXPECT_EQ(t.m_dTestFrom, 3.0);
             EXPECT_EQ(t.m_dTestTo, 7.0);
             EXPECT_EQ(t.m_dWindowWidth, 0.0);
         }},
        {"LPE: the fields are the regression region, not swapped", [](CTestSetup& t) { t.m_nTestMethod = MethodLPE; },
         [](CTestEditor& e)
         {
             // The same two fields as in the case above, but under LPE they are written to the
             // regression values in the order typed, 5 then 2, and the test region is saved as 0
             // to 0.
             Type(e, 1028, "5");
             Type(e, 1031, "2");
         },
         [](const CTestSetup& t)
         {
             EXPECT_EQ(t.m_dLPERegressionStart, 5.0);
             EXPECT_EQ(t.m_dLPERegressionEnd, 2.0);
             EXPECT_EQ(t.m_dTestFrom, 0.0);
             EXPECT_EQ(t.m_dTestTo, 0.0);
         }},
        {"typed numbers are clamped to their range", [](CTestSetup&) {},
         [](CTestEditor& e)
         {
             // Typing may leave a number outside the range in the field; the limit takes effect by
             // the time of saving. 300 becomes the upper limit of 250.
             Type(e, 1014, "300");
             Type(e, 1027, "1.5");
             // The factor is typed before the user-defined option is chosen. Choosing it must take
             // over the typed text, limited from 1.5 to 0.99, and not bring back the loaded
             // factor.
             Click(e, 1026);
         },
         [](const CTestSetup& t)
         {
             EXPECT_EQ(t.m_dNominalZ, 250.0);
             EXPECT_EQ(t.m_dVP, 0.99);
         }},
        {"an empty description is named after the impedance", [](CTestSetup&) {},
         [](CTestEditor& e)
         {
             e.Get<QLineEdit>(1016)->clear();
             // The generated name is built from the impedance being saved, 42.5, not from the one
             // the test was opened with.
             Type(e, 1014, "42.5");
         },
         [](const CTestSetup& t) { EXPECT_EQ(t.m_strDescription, "42.50 Test"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestSetup t = Stored();
        c.make(t);
        auto e = Open(t, &m_admin);
        c.edit(*e);
        e->OnOK();
        c.check(t);
    }
}

TEST_F(TestEditorTest, UnitChangesConvertEveryHorizontalField)
{
    struct Case
    {
        int nFrom;
        int nTo;
        double dFactor; // a distance in nTo per one in nFrom
    };
    // Every pair stays within lengths or within times, so a constant factor is enough. Going from
    // a length to a time also involves the velocity factor and is tested separately.
    const Case cases[] = {
        {HU_INCHES, HU_MILLIMETRES, 25.4},   {HU_FEET, HU_INCHES, 12.0},         {HU_NS, HU_PS, 1000.0},
        {HU_METRES, HU_MILLIMETRES, 1000.0}, {HU_MILLIMETRES, HU_METRES, 0.001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nFrom) + " to " + std::to_string(c.nTo));
        CTestSetup t = Stored();
        t.m_nHorizontalUnits = c.nFrom;
        // These are sums of powers of two and exactly representable, so the exact comparisons
        // after the return trip are not disturbed by rounding in the inputs.
        t.m_dTestFrom = 0.25, t.m_dTestTo = 0.5, t.m_dProbeLength = 0.125;
        t.m_dLPEAt_1 = 0.0625, t.m_dLPEAt_2 = 0.75;
        t.m_nLossCompensationMethod = LossUser, t.m_fLossCompensation = 0.5, t.m_dLossStartDist = 0.375;
        std::vector<double> widths;
        CTestSetup::GetRangeTable(widths, c.nFrom);
        // Taken from the table of the starting unit, so the list does hold it. The later "Default"
        // then results from the change of units and not from a width the editor failed to
        // recognise.
        t.m_dWindowWidth = widths.back();
        const CTestSetup original(t);
        auto e = Open(t, &m_admin);
        // The position in the units list is the unit constant itself, so the constant can be used
        // as the index.
        Pick(*e, 1019, c.nTo);
        EXPECT_EQ(e->Get<QComboBox>(1030)->currentIndex(), 0); // "Default"
        EXPECT_EQ(Text(*e, 1034), CTestSetup::GetUnitString(c.nTo, FALSE));
        EXPECT_EQ(Text(*e, 1432), CTestSetup::GetUnitString(c.nTo, TRUE));
        EXPECT_EQ(Text(*e, 1024), CTestSetup::GetLossPerUnitString(c.nTo));
        EXPECT_EQ(Field(*e, 1023)->m_strFormat, CTestSetup::GetLossPerUnitNumberFormat(c.nTo));
        EXPECT_EQ(Field(*e, 1028)->m_strFormat, CConvert::GetFormat(c.nTo));
        // The limit of the region end follows the unit. Dividing by 1.11 keeps it about 10 % below
        // the longest range, for example at 90.1 for a range of 100.
        EXPECT_DOUBLE_EQ(Field(*e, 1031)->m_dRangeMax, CTestSetup::GetMaxRange(c.nTo) / 1.11);
        e->OnOK();
        EXPECT_EQ(t.m_nHorizontalUnits, c.nTo);
        EXPECT_DOUBLE_EQ(t.m_dTestFrom, 0.25 * c.dFactor);
        EXPECT_DOUBLE_EQ(t.m_dTestTo, 0.5 * c.dFactor);
        EXPECT_DOUBLE_EQ(t.m_dProbeLength, 0.125 * c.dFactor);
        EXPECT_DOUBLE_EQ(t.m_dLPEAt_1, 0.0625 * c.dFactor);
        EXPECT_DOUBLE_EQ(t.m_dLPEAt_2, 0.75 * c.dFactor);
        EXPECT_DOUBLE_EQ(t.m_dLossStartDist, 0.375 * c.dFactor);
        // For example 0.5 ohms per inch becomes 0.5 / 25.4, about 0.0197 ohms per millimetre.
        EXPECT_DOUBLE_EQ(t.m_fLossCompensation, 0.5 / c.dFactor); // ohms per unit: the inverse way
        EXPECT_EQ(t.m_dWindowWidth, 0.0);

        // There and back again, untouched: the stored values exactly.
        CTestSetup u(original);
        auto f = Open(u, &m_admin);
        Pick(*f, 1019, c.nTo);
        // The way back must restore the loaded numbers instead of multiplying by the factor and
        // its inverse, which can miss the original in the last digits. The loss slope is held to
        // the same rule.
        Pick(*f, 1019, c.nFrom);
        f->OnOK();
        EXPECT_EQ(u.m_dTestFrom, 0.25);
        EXPECT_EQ(u.m_dProbeLength, 0.125);
        EXPECT_EQ(u.m_fLossCompensation, 0.5);
    }
}

TEST_F(TestEditorTest, TimeUnitsConvertWithTheVelocityFactor)
{
    CTestSetup t = Stored();
    t.m_nHorizontalUnits = HU_INCHES;
    t.m_dVP = 0.5;
    t.m_dTestFrom = 1.0;
    t.m_dTestTo = 2.0;
    auto e = Open(t, &m_admin);
    Pick(*e, 1019, HU_NS);
    e->OnOK();
    // Round trip: 2 x 0.0254 m / (0.5 c).
    EXPECT_NEAR(t.m_dTestTo, 2.0 * 2.0 * 0.0254 / (0.5 * 299792459.0) * 1e9, 1e-12);
    EXPECT_EQ(t.m_nHorizontalUnits, HU_NS);
}

TEST_F(TestEditorTest, EnvelopeWindowConvertsLikeADistance)
{
    CTestSetup t = Stored();
    t.m_nTestMethod = MethodEnvelope;
    t.m_dTolPlus = 5.0;
    // In an Envelope test the minus tolerance holds the window, a distance in horizontal units,
    // while the plus tolerance holds the band in ohms. A change of units may therefore convert
    // only this one.
    t.m_dTolMinus = 0.5; // inches
    auto e = Open(t, &m_admin);
    EXPECT_EQ(Text(*e, 1473), "Inches");
    Pick(*e, 1019, HU_MILLIMETRES);
    EXPECT_EQ(Text(*e, 1473), "Millimetres");
    // Millimetres are shown here without decimals, so 12.7 appears as 13. The stored value checked
    // below is still 12.7, which shows that saving uses the converted number and not its text.
    EXPECT_EQ(Text(*e, 1017), "13");
    e->OnOK();
    EXPECT_DOUBLE_EQ(t.m_dTolMinus, 12.7);
    EXPECT_EQ(t.m_dTolPlus, 5.0);
}

// ---------------------------------------------------------------------------------------
// Field rules

TEST_F(TestEditorTest, TypeSwitchesRestoreImpedanceAndStructureMemories)
{
    CTestSetup t = Stored();
    // Starts at zero to make the switch visible: changing to differential puts in 15.00, and
    // changing back to single-ended returns to 0.00.
    t.m_dDifferentialUnbalance = 0.0;
    auto e = Open(t, &m_admin);
    EXPECT_FALSE(Enabled(*e, 1469));
    EXPECT_FALSE(Shown(*e, 1354));
    // Single-ended and differential tests each remember their own impedance for as long as the
    // editor is open. The 47 typed here must return after the detour through differential, and the
    // 85 typed there must not replace it.
    Type(*e, 1014, "47");
    Click(*e, 1233);
    EXPECT_EQ(Text(*e, 1370), "Ch3 & Ch4");
    // With four channels the switch to differential selects the pair Ch3 & Ch4, mask 4 + 8.
    EXPECT_EQ(e->GetChannelMask(), 12);
    EXPECT_EQ(Text(*e, 1354), "15.00");
    EXPECT_EQ(Text(*e, 1014), "100.00");
    // The impedance of the first LPE point is tied to the nominal impedance and changes with it.
    EXPECT_EQ(Text(*e, 1039), "100.00");
    EXPECT_EQ(e->m_nStructureNumber, 111);
    EXPECT_TRUE(Enabled(*e, 1469));
    EXPECT_TRUE(Shown(*e, 1354));
    Type(*e, 1014, "85");
    Click(*e, 1234);
    EXPECT_EQ(Text(*e, 1014), "47.00");
    EXPECT_EQ(e->m_nStructureNumber, 11);
    EXPECT_EQ(Text(*e, 1370), "Ch1");
    EXPECT_EQ(Text(*e, 1354), "0.00");
    EXPECT_FALSE(Enabled(*e, 1469));
    Click(*e, 1235);
    // Groundless differential shares its impedance memory with differential: the 85 typed under
    // differential appears here, not the 47 of the single-ended type.
    EXPECT_EQ(Text(*e, 1014), "85.00");
    EXPECT_TRUE(Shown(*e, 1630));
    // One entry per channel, because a groundless test uses a single channel and not a pair.
    EXPECT_EQ(e->Get<QComboBox>(1370)->count(), 4);

    // A differential test switched to single-ended and back keeps its own structure.
    CTestSetup d = Stored();
    d.m_nTestType = TypeDifferential;
    d.m_nChannelSetup = 3;
    d.m_nStructureNumber = 122;
    d.m_dNominalZ = 95.0;
    auto f = Open(d, &m_admin);
    Click(*f, 1234);
    // This editor opened on a differential test, so there is no single-ended memory to restore.
    // The switch falls back on 50 ohms and structure 11, and returning brings back the loaded 122
    // and 95.
    EXPECT_EQ(Text(*f, 1014), "50.00");
    EXPECT_EQ(f->m_nStructureNumber, 11);
    Click(*f, 1233);
    EXPECT_EQ(f->m_nStructureNumber, 122);
    EXPECT_EQ(Text(*f, 1014), "95.00");

    // With two channels the pair list holds Ch1 & Ch2 alone.
    CTestSetup s = Stored();
    auto g = Open(s, &m_admin, FALSE, nullptr, 2);
    Click(*g, 1233);
    EXPECT_EQ(g->Get<QComboBox>(1370)->count(), 1);
    // 1 + 2, the only pair two channels allow. The default of Ch3 & Ch4 used with four channels
    // does not exist here.
    EXPECT_EQ(g->GetChannelMask(), 3);
}

TEST_F(TestEditorTest, ToleranceDisplayModes)
{
    CTestSetup t = Stored();
    t.m_dTolPlus = t.m_dTolMinus = 10.0;
    t.m_dIntermediateTolPlus = t.m_dIntermediateTolMinus = 12.0;
    auto e = Open(t, &m_admin);
    EXPECT_EQ(Text(*e, 1472), "Plus");
    // The label gives the tolerance in the other unit: 10 % of the nominal 50 ohms is 5.00 ohms.
    // In ohms display the two change places.
    EXPECT_EQ(Text(*e, 1163), "% (5.00 Ohms)");
    EXPECT_TRUE(Checked(*e, 1018));
    // Equal tolerances open locked together, so the second field can be read but takes no input of
    // its own.
    EXPECT_TRUE(Field(*e, 1017)->isReadOnly());
    Click(*e, 1640);
    EXPECT_EQ(Text(*e, 1472), "Pass Threshold");
    EXPECT_EQ(Text(*e, 1473), "Fail Threshold");
    EXPECT_EQ(Text(*e, 1015), "10.00");
    EXPECT_EQ(Text(*e, 1017), "12.00");
    EXPECT_TRUE(Checked(*e, 1018));
    // Intermediate mode applies each threshold in both directions, so the lock is held on and
    // cannot be released until the mode is left.
    EXPECT_FALSE(Enabled(*e, 1018));
    Click(*e, 1640);
    EXPECT_TRUE(Enabled(*e, 1018));

    // Ohms and back.
    Click(*e, 1166);
    EXPECT_EQ(Text(*e, 1015), "5.00");
    EXPECT_EQ(Text(*e, 1163), "Ohms (10.00%)");
    EXPECT_EQ(Text(*e, 1167), "Ohms");
    Click(*e, 1165);
    EXPECT_EQ(Text(*e, 1015), "10.00");
    EXPECT_EQ(Text(*e, 1163), "% (5.00 Ohms)");

    // Envelope: the band in Ohms whatever the display.
    Click(*e, 1640);
    CTestSetup env = Stored();
    env.m_nTestMethod = MethodEnvelope;
    env.m_dTolPlus = 5.0;
    env.m_bTolOhmsSelected = FALSE;
    auto f = Open(env, &m_admin);
    EXPECT_EQ(Text(*f, 1015), "5.00");
    EXPECT_EQ(Text(*f, 1472), "Ohms");
    EXPECT_EQ(Text(*f, 1473), "Inches");
    // The choice of percent or ohms, the intermediate mode and the lock have no meaning for a band
    // in ohms combined with a window in distance, so Envelope disables all four.
    for (int id : {1165, 1166, 1640, 1018})
        EXPECT_FALSE(Enabled(*f, id)) << id;
    EXPECT_FALSE(Shown(*f, 1163));
    // Intermediate on and then Envelope chosen: Intermediate goes off.
    Click(*f, 1443);
    Click(*f, 1640);
    EXPECT_TRUE(Checked(*f, 1640));
    Click(*f, 1467);
    EXPECT_FALSE(Checked(*f, 1640));
}

TEST_F(TestEditorTest, LossCompensationAndLPERules)
{
    CTestSetup t = Stored();
    t.m_nTestMethod = MethodAverage;
    auto e = Open(t, &m_admin);
    EXPECT_FALSE(Shown(*e, 1023));
    Click(*e, 1022);
    EXPECT_TRUE(Shown(*e, 1023));
    EXPECT_TRUE(Shown(*e, 1033));
    // The two loss methods need different fields: the first one a slope and a start distance, this
    // one only the start distance.
    Click(*e, 1045);
    EXPECT_FALSE(Shown(*e, 1023));
    EXPECT_TRUE(Shown(*e, 1033));
    EXPECT_FALSE(Enabled(*e, 1040));
    Click(*e, 1468); // LPE
    // Choosing LPE forces loss compensation off and disables both methods, which also hides the
    // start distance left visible by the previous choice.
    EXPECT_TRUE(Checked(*e, 1020));
    EXPECT_FALSE(Shown(*e, 1033));
    EXPECT_FALSE(Enabled(*e, 1022));
    EXPECT_FALSE(Enabled(*e, 1045));
    EXPECT_TRUE(Enabled(*e, 1040));
    EXPECT_TRUE(Enabled(*e, 1471));
    EXPECT_FALSE(Enabled(*e, 1042));
    // Stays disabled even under LPE, because the first point takes its impedance from the nominal
    // one.
    EXPECT_FALSE(Enabled(*e, 1039));
    Click(*e, 1471);
    EXPECT_TRUE(Enabled(*e, 1042));
    EXPECT_TRUE(Enabled(*e, 1043));
    // The region fields are relabelled because the same edit controls now hold the regression
    // region. Leaving LPE restores the old label, as checked below.
    EXPECT_EQ(Text(*e, 1674), "LPE Regression Start");
    Click(*e, 1467);
    EXPECT_FALSE(Enabled(*e, 1040));
    EXPECT_EQ(Text(*e, 1674), "Test From");
}

TEST_F(TestEditorTest, RegressionWarning)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* width; // display width entry
        bool bWarning;
    };
    // The warning depends on the regression length as a share of the displayed width and appears
    // strictly below 20 %. "Default" is first resolved to the width the region end would select:
    // 0.5 to 1 on 2.5 is exactly 20 % and passes, while 1 to 1.4 on 2.5 is 16 % and warns.
    const Case cases[] = {
        {"0.2", "0.5", "10.00", true},  // 3 %
        {"2", "5", "10.00", false},     // 30 %
        {"1", "1.4", "Default", true},  // 1.4 takes the 2.5 width: 16 %
        {"0.5", "1", "Default", false}, // 1.0 takes 2.5: 20 % is not below 20
        {"4.5", "5", "Default", true},  // 5.0 takes 7.5: 6.7 %
        {"3", "5", "Default", false},   // 26.7 %
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.width);
        CTestSetup t = Stored();
        t.m_nTestMethod = MethodLPE;
        t.m_dLPEAt_1 = 0.1;
        auto e = Open(t, &m_admin);
        // The width is chosen first, so the state checked below must have followed the typing in
        // the region fields and not just the choice of width.
        PickText(*e, 1030, c.width);
        Type(*e, 1028, c.from);
        Type(*e, 1031, c.to);
        EXPECT_EQ(Shown(*e, 1623), c.bWarning);
        EXPECT_EQ(Shown(*e, 1624), c.bWarning);
    }
    // Other methods never warn.
    CTestSetup t = Stored();
    // The same numbers as the first case above, 3 % of the width, which would warn under LPE.
    t.m_dTestFrom = 0.2, t.m_dTestTo = 0.5, t.m_dWindowWidth = 10.0;
    auto e = Open(t, &m_admin);
    EXPECT_FALSE(Shown(*e, 1623));
}

TEST_F(TestEditorTest, VelocityFactorAndMaxMin)
{
    CTestSetup t = Stored();
    t.m_dVP = 0.5;
    auto e = Open(t, &m_admin);
    EXPECT_TRUE(Checked(*e, 1026));
    EXPECT_TRUE(Shown(*e, 1027));
    // The dielectric constant follows from the velocity factor as 1 / VP squared: 1 / 0.25 is
    // 4.00. For 0.66 it is 1 / 0.4356, shown below as 2.30.
    EXPECT_EQ(Text(*e, 1627), "4.00");
    Click(*e, 1025);
    EXPECT_FALSE(Shown(*e, 1027));
    EXPECT_EQ(Text(*e, 1627), "2.30");
    EXPECT_FALSE(Shown(*e, 1046));
    Click(*e, 1655);
    EXPECT_TRUE(Shown(*e, 1046));
    Type(*e, 1046, "3.5");
    e->OnOK();
    // Choosing the standard option stores 0.66 and discards the 0.5 the test was opened with.
    EXPECT_EQ(t.m_dVP, 0.66);
    EXPECT_EQ(t.m_dDeltaOhmsMax, 3.5);
}

TEST_F(TestEditorTest, Groups)
{
    CTestSetup t = Stored();
    t.m_nGroupSpreadIndex = 2;
    auto e = Open(t, &m_admin);
    auto* list = e->Get<QComboBox>(1334);
    ASSERT_EQ(list->count(), 2); // the empty groups are left out
    EXPECT_EQ(Text(*e, 1334), "Inner");
    EXPECT_EQ(Text(*e, 1350), "4.25");
    EXPECT_TRUE(Checked(*e, 1336));
    EXPECT_TRUE(Enabled(*e, 1334));
    Click(*e, 1336);
    EXPECT_EQ(Text(*e, 1350), "");
    EXPECT_FALSE(Enabled(*e, 1334));
    // Checking the box again starts from the first list entry. The earlier choice "Inner" is not
    // remembered, so the group saved below is index 0.
    Click(*e, 1336);
    EXPECT_EQ(Text(*e, 1334), "Outer");
    EXPECT_EQ(Text(*e, 1350), "2.50");
    e->OnOK();
    EXPECT_EQ(t.m_nGroupSpreadIndex, 0);

    // A group index the board does not have opens with no group.
    CTestSetup u = Stored();
    // Index 1 lies within the list of five, but that group has no name and counts as absent.
    // Saving turns it into -1, no group.
    u.m_nGroupSpreadIndex = 1;
    auto f = Open(u, &m_admin);
    EXPECT_FALSE(Checked(*f, 1336));
    f->OnOK();
    EXPECT_EQ(u.m_nGroupSpreadIndex, -1);

    // A board without groups explains where they are set up.
    m_groups.clear();
    CTestSetup v = Stored();
    auto g = Open(v, &m_admin);
    Click(*g, 1336);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_NE(m_prompt.m_messages[0].find("No Groups are programmed"), std::string::npos);
    // The click checked the box, so the handler has to take the check back after showing its
    // message.
    EXPECT_FALSE(Checked(*g, 1336));
    EXPECT_FALSE(Enabled(*g, 1334));
}

TEST_F(TestEditorTest, StructureShownChosenAndUnknown)
{
    CTestSetup t = Stored();
    t.m_nStructureNumber = 9999;
    auto e = Open(t, &m_admin);
    EXPECT_EQ(Text(*e, 1637), "???");
    e->SetStructure(22);
    EXPECT_EQ(Text(*e, 1637), "Embedded Microstrip 1B1A");
    EXPECT_FALSE(e->m_bmpStructure.isNull());
    e->SetStructure(9998);
    EXPECT_EQ(e->m_nStructureNumber, 22);

    // Cancel in the selector changes nothing; OK applies the choice.
    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& s = dynamic_cast<CStructureSelectorDlg&>(d);
            s.ShowStructure(12);
            return false;
        });
    Click(*e, 1498);
    EXPECT_EQ(e->m_nStructureNumber, 22);
    m_dialogs.Then(
        [](QDialog& d)
        {
            auto& s = dynamic_cast<CStructureSelectorDlg&>(d);
            // The selector opens with the filter that suits the current structure, and 22 is a
            // single-ended one.
            EXPECT_TRUE(s.m_pSingleEnded->isChecked());
            s.ShowStructure(12);
            return true;
        });
    Click(*e, 1498);
    EXPECT_EQ(e->m_nStructureNumber, 12);
    e->OnOK();
    EXPECT_EQ(t.m_nStructureNumber, 12);
}

TEST_F(TestEditorTest, InformationIconsOpenTheirTextsWithoutOutsideLinks)
{
    struct Case
    {
        int id;
        const char* title;
    };
    const Case cases[] = {{1630, "Groundless Differential..."},
                          {1631, "LPE Information..."},
                          {1632, "Probe Lengths"},
                          {1633, "Tolerance Information"},
                          {1634, "DC Resistance Compensation"}};
    CTestSetup t = Stored();
    t.m_nTestType = TypeGroundlessDifferential;
    auto e = Open(t, &m_admin);
    for (const Case& c : cases)
    {
        std::string title;
        // Starts as true, with title and text empty, so that all three expectations fail if no
        // dialog opens and the handler never runs.
        bool bLink = true;
        std::string text;
        m_dialogs.Then(
            [&](QDialog& d)
            {
                auto& info = dynamic_cast<CHotlinkInfoDlg&>(d);
                title = info.windowTitle().toStdString();
                bLink = !info.m_link->isHidden();
                text = info.m_strText;
                return true;
            });
        Click(*e, c.id);
        EXPECT_EQ(title, c.title);
        EXPECT_FALSE(bLink) << c.id;
        EXPECT_FALSE(text.empty()) << c.id;
    }
}

// ---------------------------------------------------------------------------------------
// Permissions and multi-item mode

TEST_F(TestEditorTest, EachPermissionLocksExactlyItsControlsForGood)
{
    struct Case
    {
        int nFlag;
        std::vector<int> controls;
        int nToggle; // 0: none of its own
    };
    using P = COperatorPermissions;
    // For each permission: the controls it locks and the multi-item toggle of its group. Region
    // start, region end, probe length and display width have no toggle of their own, since the
    // units toggle switches the whole horizontal group.
    const Case cases[] = {
        {P::EditDescription, {1016}, 1436},
        {P::EditLayer, {1002}, 1437},
        {P::EditImpedance, {1014}, 1438},
        {P::EditTestTo, {1031}, 0},
        {P::EditTestFrom, {1028}, 0},
        {P::EditProbeLength, {1032}, 0},
        {P::EditUnits, {1019}, 1439},
        {P::EditDisplayWidth, {1030, 1455}, 0},
        {P::EditLossCompensation, {1020, 1022, 1045, 1023, 1033}, 1440},
        {P::EditVp, {1025, 1026, 1027}, 1441},
        {P::EditTestMethod, {1029, 1443, 1467, 1468}, 1442},
        {P::EditProbenChannel, {1234, 1233, 1235, 1370, 1498}, 1447},
        {P::EditTolerance, {1165, 1166, 1018, 1640, 1655, 1602, 1015, 1017, 1354, 1046}, 1444},
        {P::EditVerticalScale, {1021}, 1445},
        {P::EditGroup, {1336, 1334}, 1446},
        {P::EditBackCrosstalk, {1469, 1538}, 1451},
        {P::EditLPE, {1471, 1039, 1042, 1040, 1043}, 1452},
        {P::EditAutorunNext, {1665}, 1453},
    };
    // A connected instrument is needed so that the Autoscale button is enabled for the
    // administrator. Without one it would be disabled in both editors and its lock could not be
    // seen.
    auto emu = UseEmulator(true);
    CVidoZ9i zant;
    ASSERT_TRUE(zant.Initialize());
    // A differential LPE test with every optional part on, so that the rules enable the most.
    CTestSetup base = Stored();
    base.m_nTestType = TypeDifferential;
    base.m_nChannelSetup = 3;
    base.m_nTestMethod = MethodLPE;
    base.m_bLPEEnable_2 = TRUE;
    base.m_bBackCrosstalkLimitTest = TRUE;
    base.m_dBackCrosstalkLimit = 0.1;
    base.m_nGroupSpreadIndex = 0;
    base.m_dDeltaOhmsMax = 2.0;
    base.m_dVP = 0.6;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(P::kValueNames[c.nFlag]);
        COperatorPermissions restricted = Admin();
        restricted.m_Flags[static_cast<std::size_t>(c.nFlag)] = 0;
        const std::set<int> locked(c.controls.begin(), c.controls.end());
        // Two separate copies, so that the administrator's and the operator's editor start from
        // equal data and cannot affect each other.
        CTestSetup a(base), r(base);
        auto admin = Open(a, &m_admin, FALSE, &zant);
        auto op = Open(r, &restricted, FALSE, &zant);
        EXPECT_TRUE(op->windowTitle().endsWith("Operator Access ( Restricted )"));
        // Run again after each stage, because a lock has to survive the rules that enable controls
        // and the loading of defaults, not just the opening of the dialog.
        auto compare = [&](const char* when)
        {
            for (int id : c.controls)
                EXPECT_FALSE(Enabled(*op, id)) << id << " " << when;
        };
        // Every other control as the administrator finds it.
        for (int id = 1000; id < 1700; ++id)
        {
            // Skips ids without a control, the controls this permission locks and the green toggle
            // buttons. Each remaining control must be enabled or disabled exactly as for the
            // administrator, so a permission that locks too much fails as well.
            if (op->Ctl(id) != nullptr && locked.count(id) == 0 &&
                qobject_cast<CRoundColouredBtn*>(op->Ctl(id)) == nullptr)
            {
                EXPECT_EQ(Enabled(*op, id), Enabled(*admin, id)) << id;
            }
        }
        compare("on opening");
        // The rules that enable controls leave the locked ones disabled.
        for (int id : {1233, 1234, 1233, 1029, 1468, 1022, 1469, 1469, 1471, 1602, 1336, 1336, 1640, 1640, 1026})
            Click(*op, id);
        compare("after the rules");
        Click(*op, 1073);
        compare("after Defaults");
        if (c.nFlag == P::EditTestMethod)
            EXPECT_TRUE(Checked(*op, 1468)); // Defaults does not reach the method
        CTestSetup m(base);
        auto multi = Open(m, &restricted, TRUE, &zant);
        if (c.nToggle != 0)
        {
            EXPECT_TRUE(multi->Ctl(c.nToggle)->isHidden());
            // The toggle is hidden from this operator, but click() still reaches a hidden button
            // as long as it is enabled. Together with the toggles clicked below, this checks that
            // no toggle gives the locked controls back.
            Click(*multi, c.nToggle);
        }
        for (int id : CTestEditor::kToggleIds)
            if (id != c.nToggle)
                Click(*multi, id);
        for (int id : c.controls)
            EXPECT_FALSE(Enabled(*multi, id)) << id << " with every toggle on";
        multi->OnOK();
        for (int g = 0; g < kTestEditGroupCount; ++g)
            if (CTestEditor::kToggleIds[static_cast<std::size_t>(g)] == c.nToggle)
            {
                // The group must be reported as not edited. The flags in m_bEditGroup decide what
                // is copied into the other selected tests, so a flag left on would carry a
                // forbidden group along.
                EXPECT_FALSE(multi->m_bEditGroup[g]);
            }
    }
}

TEST_F(TestEditorTest, WithoutTolerancesTheUnbalanceStaysLockedOnADifferentialSwitch)
{
    COperatorPermissions op = Admin();
    op.m_Flags[COperatorPermissions::EditTolerance] = 0;
    CTestSetup t = Stored();
    auto e = Open(t, &op);
    // The switch shows the unbalance controls and would normally enable them. The missing
    // tolerance permission has to win over that rule.
    Click(*e, 1233);
    EXPECT_TRUE(Shown(*e, 1602));
    EXPECT_FALSE(Enabled(*e, 1602));
    EXPECT_FALSE(Enabled(*e, 1354));
}

TEST_F(TestEditorTest, DefaultsKeepTheGroupsTheOperatorMayNotEdit)
{
    // The saved default test is what "Defaults" loads.
    CTestSetup saved = Stored();
    saved.m_strDescription = "Saved default";
    saved.m_dNominalZ = 60.0;
    saved.m_strLayer = "Top";
    // Stored where the editor looks when Defaults is clicked.
    saved.SaveToRegistry(nullptr);
    COperatorPermissions op = Admin();
    op.m_Flags[COperatorPermissions::EditLayer] = 0;
    CTestSetup t = Stored();
    t.m_strDescription = "Mine";
    t.m_strLayer = "L7";
    auto e = Open(t, &op);
    Click(*e, 1073);
    EXPECT_EQ(Text(*e, 1016), "Saved default");
    EXPECT_EQ(Text(*e, 1014), "60.00");
    // The layer keeps the test's own "L7" and not the saved "Top", because loading defaults must
    // not get round a missing permission. Description and impedance, which are permitted, do
    // change.
    EXPECT_EQ(Text(*e, 1002), "L7");

    // The default-test page loads the built-in defaults.
    CTestSetup u = Stored();
    auto f = Open(u, &m_admin);
    // The saved default with 60 ohms still exists at this point, so 50.00 and an empty description
    // below prove that it was not consulted.
    f->m_bDefaultsFromRegistry = FALSE;
    Click(*f, 1073);
    EXPECT_EQ(Text(*f, 1014), "50.00");
    EXPECT_EQ(Text(*f, 1016), "");
}

TEST_F(TestEditorTest, MultiItemModeStartsWithEveryGroupOff)
{
    CTestSetup t = Stored();
    auto e = Open(t, &m_admin, TRUE);
    EXPECT_EQ(e->windowTitle().toStdString(), "Multiple Test List Item Edit - Administrator Access ( Full )");
    EXPECT_TRUE(Shown(*e, 1450));
    EXPECT_EQ(Text(*e, 1450), "Use Green buttons to select & deselect fields to edit");
    // Covers the fields of every group and the Defaults button. Even with full permissions nothing
    // can be edited until its group is switched on.
    for (int id : {1016, 1002, 1165, 1166, 1018, 1019, 1020, 1022, 1045, 1025, 1026, 1029, 1443, 1467, 1468, 1336,
                   1334, 1021, 1370, 1234, 1233, 1235, 1030, 1455, 1602, 1471, 1073, 1469, 1498, 1640, 1655, 1665,
                   1014, 1015, 1017, 1354, 1028, 1031, 1032, 1027, 1039, 1040, 1042, 1043, 1538, 1046})
        EXPECT_FALSE(Enabled(*e, id)) << id;
    for (int id : CTestEditor::kToggleIds)
        EXPECT_EQ(Shown(*e, id), id != 1451) << id; // no crosstalk for a single-ended test
    e->OnOK();
    for (BOOL b : e->m_bEditGroup)
        EXPECT_FALSE(b);

    // Single-item mode shows no toggles and no hint.
    CTestSetup u = Stored();
    auto f = Open(u, &m_admin);
    EXPECT_FALSE(Shown(*f, 1450));
    for (int id : CTestEditor::kToggleIds)
        EXPECT_FALSE(Shown(*f, id));
    EXPECT_EQ(f->windowTitle().toStdString(), "Test Setup Editor - Administrator Access ( Full )");
}

TEST_F(TestEditorTest, SwitchedOffGroupsPutTheEditedTestBack)
{
    struct Case
    {
        int nGroup;
        std::function<void(CTestEditor&)> edit;
        std::vector<int> fields; // texts compared before and after
        std::vector<int> checks; // check states compared
        bool bWholeTest = true;  // nothing else changed either (a type switch also sets the impedance)
    };
    // Each case switches one group on, edits it and switches it off again; the controls must then
    // show the test as it was opened. The listed ids include dependent displays such as unit
    // labels and the dielectric constant, which have to go back as well.
    const Case cases[] = {
        {EditGroupTypeChannels, [](CTestEditor& e) { Click(e, 1233); }, {1370}, {1234, 1233}, false},
        {EditGroupVerticalScale, [](CTestEditor& e) { Pick(e, 1021, 5); }, {1021}, {}},
        {EditGroupTolerance,
         [](CTestEditor& e)
         {
             // Changes the unit, the lock, both numbers and the max-min box in one go, because a
             // change of unit or lock also rewrites the numbers and the restore has to undo all of
             // it together.
             Click(e, 1166);
             Click(e, 1018);
             Type(e, 1015, "3");
             Type(e, 1017, "4");
             Click(e, 1655);
         },
         {1015, 1017, 1354, 1167},
         {1165, 1166, 1018, 1655}},
        {EditGroupSpread, [](CTestEditor& e) { Click(e, 1336); }, {1334, 1350}, {1336}},
        {EditGroupMethod, [](CTestEditor& e) { Click(e, 1468); }, {1674}, {1029, 1443, 1468}},
        {EditGroupVP, [](CTestEditor& e) { Click(e, 1026), Type(e, 1027, "0.5"); }, {1627}, {1025, 1026}},
        {EditGroupHorizontal,
         [](CTestEditor& e)
         {
             Type(e, 1028, "2");
             // The units change between two typed values, so every distance has been converted
             // once when the group is switched off. The restore has to bring back unit, labels and
             // numbers, not just the two fields that were typed in.
             Pick(e, 1019, HU_MILLIMETRES);
             Type(e, 1032, "9");
         },
         {1019, 1028, 1031, 1032, 1030, 1034, 1036},
         {}},
        {EditGroupLayer, [](CTestEditor& e) { Type(e, 1002, "X"); }, {1002}, {}},
        {EditGroupNominalZ, [](CTestEditor& e) { Type(e, 1014, "75"); }, {1014, 1039}, {}},
        {EditGroupDescription, [](CTestEditor& e) { Type(e, 1016, "Other"); }, {1016}, {}},
        {EditGroupAutorun, [](CTestEditor& e) { Click(e, 1665); }, {}, {1665}},
        {EditGroupStructure, [](CTestEditor& e) { e.SetStructure(12); }, {1637}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nGroup);
        CTestSetup t = Stored();
        t.m_nGroupSpreadIndex = 2;
        // Unequal values open the tolerances unlocked, so the lock clicked in the tolerance case
        // is a real change. The minus value of 11 is checked after saving in every case.
        t.m_dTolPlus = 9.0;
        t.m_dTolMinus = 11.0;
        auto e = Open(t, &m_admin, TRUE);
        std::vector<std::string> texts;
        std::vector<bool> checks;
        for (int id : c.fields)
            texts.push_back(Text(*e, id));
        for (int id : c.checks)
            checks.push_back(Checked(*e, id));
        const int toggle = CTestEditor::kToggleIds[static_cast<std::size_t>(c.nGroup)];
        Click(*e, toggle);
        EXPECT_TRUE(e->Get<CRoundColouredBtn>(toggle)->m_bState);
        c.edit(*e);
        Click(*e, toggle);
        EXPECT_FALSE(e->Get<CRoundColouredBtn>(toggle)->m_bState);
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(Text(*e, c.fields[i]), texts[i]) << c.fields[i];
        for (std::size_t i = 0; i < c.checks.size(); ++i)
            EXPECT_EQ(Checked(*e, c.checks[i]), checks[i]) << c.checks[i];
        // Copied just before saving, so the comparison shows that OnOK writes nothing new once the
        // group is off again.
        const CTestSetup before(t);
        e->OnOK();
        EXPECT_FALSE(e->m_bEditGroup[c.nGroup]);
        if (c.bWholeTest)
        {
            EXPECT_EQ(t.Compare(before), 0);
        }
        EXPECT_EQ(t.m_dTolMinus, 11.0);
    }
}

TEST_F(TestEditorTest, SwitchedOnGroupsAreReportedAndEditable)
{
    CTestSetup t = Stored();
    // The crosstalk toggle is offered for a differential test but not for a single-ended one.
    t.m_nTestType = TypeDifferential;
    t.m_nChannelSetup = 3;
    auto e = Open(t, &m_admin, TRUE);
    EXPECT_TRUE(Shown(*e, 1451));
    Click(*e, 1441); // velocity factor
    for (int id : {1025, 1026, 1027})
        EXPECT_TRUE(Enabled(*e, id)) << id;
    Click(*e, 1026);
    Type(*e, 1027, "0.7");
    // With the LPE group off a method change leaves the LPE points disabled.
    Click(*e, 1442);
    Click(*e, 1468);
    // Two conditions must both hold: the method must be LPE and the LPE group must be switched on.
    // The second one is still missing here.
    EXPECT_FALSE(Enabled(*e, 1040));
    EXPECT_FALSE(Enabled(*e, 1471));
    Click(*e, 1452);
    EXPECT_TRUE(Enabled(*e, 1040));
    // The loss fields follow the loss group.
    Click(*e, 1029);
    EXPECT_FALSE(Enabled(*e, 1022));
    Click(*e, 1440);
    EXPECT_TRUE(Enabled(*e, 1022));
    Click(*e, 1451);
    EXPECT_TRUE(Enabled(*e, 1469));
    e->OnOK();
    EXPECT_DOUBLE_EQ(t.m_dVP, 0.7);
    std::vector<int> on;
    for (int g = 0; g < kTestEditGroupCount; ++g)
        if (e->m_bEditGroup[g])
            on.push_back(g);
    // Reported in ascending group order, not in the order of the clicks. The loss group is
    // included although none of its values was changed: the toggle counts, not the edit.
    EXPECT_EQ(on,
              (std::vector<int>{EditGroupMethod, EditGroupLossComp, EditGroupVP, EditGroupCrosstalk, EditGroupLPE}));

    // The mask drives the copy into other tests.
    CTestSetup other = Stored();
    other.m_dVP = 0.5;
    other.m_strDescription = "Other";
    // Only groups marked in the mask are copied. The velocity factor arrives as 0.7, while
    // description and test type stay as they were because their groups are off.
    other.CopySelectedGroups(t, e->m_bEditGroup);
    EXPECT_DOUBLE_EQ(other.m_dVP, 0.7);
    EXPECT_EQ(other.m_strDescription, "Other");
    EXPECT_EQ(other.m_nTestType, TypeSingleEnded);
}

// ---------------------------------------------------------------------------------------
// Instrument: status line and Autoscale

class TestEditorInstrumentTest : public TestEditorTest
{
protected:
    // Channel 1: the probe and a 50-ohm coupon of dDelay with the given end.
    void UseCoupon(double dDelay, CLineModel::EndKind nEnd)
    {
        CEmulatorConfig config = CEmulatorConfig::FiftyOhmCoupons();
        config.m_Model.SetLine(1, CLineModel::Coupon(50.0, dDelay, nEnd));
        CZant32App::InstallEmulatedInstrument();
        m_emu = config.CreateInstrument(static_cast<std::int64_t>(std::time(nullptr)));
        // Installed after the general setup, so that the driver created next talks to m_emu. The
        // tests depend on that, because they read the received commands and the relay and LED
        // states from this object.
        CEmulatedInstrument::InstallAsBackend(m_emu);
        m_zant = std::make_unique<CVidoZ9i>();
        ASSERT_TRUE(m_zant->Initialize());
    }

    static CTestSetup CouponTest()
    {
        CTestSetup t = Stored();
        // Working in nanoseconds lets the expected width be compared directly with the delays of
        // the coupon.
        t.m_nHorizontalUnits = HU_NS;
        t.m_dProbeLength = 0.21;
        t.m_dTestFrom = 0.1;
        t.m_dTestTo = 0.4;
        return t;
    }

    // The relay and LED commands the emulator received, in order.
    std::vector<std::string> ChannelCommands() const
    {
        std::vector<std::string> out;
        for (const auto& cmd : m_emu->m_commands)
            if (cmd.size() >= 2 && (cmd[0] == CTDRUSB::kRelays || cmd[0] == CTDRUSB::kLeds))
                out.push_back(std::string(cmd[0] == CTDRUSB::kRelays ? "relays " : "leds ") + std::to_string(cmd[1]));
        return out;
    }

    std::shared_ptr<CEmulatedInstrument> m_emu;
    // Declared after m_emu and therefore destroyed before it, so the emulated instrument is still
    // there while the driver is being closed.
    std::unique_ptr<CVidoZ9i> m_zant;
};

TEST_F(TestEditorInstrumentTest, AutoscaleSelectsTheFirstWidthBeyondTheTrace)
{
    // The sweep ends 20.48 ns after the pulse; the cable takes 9.2 ns, the probe 0.21 ns.
    UseCoupon(0.5e-9, CLineModel::endOpen);
    CTestSetup t = CouponTest();
    auto e = Open(t, &m_admin, FALSE, m_zant.get());
    // rfind with position 0 returns 0 only if the text begins with "Sn", so this is a test for the
    // start of the status line.
    EXPECT_EQ(Text(*e, 1601).rfind("Sn", 0), 0u) << Text(*e, 1601);
    ASSERT_TRUE(Enabled(*e, 1455));
    // Drops the commands sent during initialisation and opening, so that the list below belongs to
    // Autoscale alone.
    m_emu->m_commands.clear();
    Click(*e, 1455);
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_prompt.m_messages[0].rfind("Place Probe on Trace", 0), 0u);
    // 0.60 is the first width in the list that reaches beyond that end.
    EXPECT_EQ(Text(*e, 1030), "0.60"); // the trace ends about 0.5 ns behind the probe
    // The relay and LED of channel 1 go on for the measurement and off after it, and the LED is
    // then lit again to mark the selected channel. The final state must be no relay closed and LED
    // 1 on.
    EXPECT_EQ((ChannelCommands()), (std::vector<std::string>{"relays 1", "leds 1", "relays 0", "leds 0", "leds 1"}));
    EXPECT_EQ(m_emu->m_byRelays, 0);
    EXPECT_EQ(m_emu->m_byLeds, 1);
    e->OnOK();
    EXPECT_DOUBLE_EQ(t.m_dWindowWidth, 0.6);
}

TEST_F(TestEditorInstrumentTest, AutoscaleWithoutAnEdgeChoosesDefault)
{
    // A matched end reflects nothing, so the trace shows no edge that would mark its end.
    UseCoupon(0.5e-9, CLineModel::endMatched);
    CTestSetup t = CouponTest();
    // A fixed width to begin with, so that the change to "Default" can be seen. Starting from
    // automatic, an Autoscale that did nothing would pass as well.
    t.m_dWindowWidth = 5.0;
    auto e = Open(t, &m_admin, FALSE, m_zant.get());
    EXPECT_EQ(Text(*e, 1030), "5.00");
    Click(*e, 1455);
    EXPECT_EQ(Text(*e, 1030), "Default");
    // The relay must be released on this path too, not only when a width was found.
    EXPECT_EQ(m_emu->m_byRelays, 0);
}

TEST_F(TestEditorInstrumentTest, NoInstrumentNoAutoscale)
{
    CTestSetup t = CouponTest();
    auto e = Open(t, &m_admin, FALSE, nullptr);
    EXPECT_FALSE(Enabled(*e, 1455));
    EXPECT_EQ(Text(*e, 1601).rfind("No TDR Found  V", 0), 0u) << Text(*e, 1601);
    // Called directly, past the disabled button. The handler itself has to return before it asks
    // the user to place the probe.
    e->OnAutoscale();
    EXPECT_TRUE(m_prompt.m_messages.empty());

    // An instrument that is not connected: nothing either.
    auto emu = UseEmulator(false);
    CVidoZ9i zant;
    EXPECT_FALSE(zant.Initialize());
    auto f = Open(t, &m_admin, FALSE, &zant);
    EXPECT_FALSE(Enabled(*f, 1455));
    f->OnAutoscale();
    EXPECT_TRUE(m_prompt.m_messages.empty());
    EXPECT_EQ(Text(*f, 1030), "Default");
}

TEST_F(TestEditorInstrumentTest, HorizontalToggleGovernsAutoscale)
{
    UseCoupon(2.5e-9, CLineModel::endOpen);
    CTestSetup t = CouponTest();
    auto e = Open(t, &m_admin, TRUE, m_zant.get());
    EXPECT_FALSE(Enabled(*e, 1455));
    // Autoscale sets the display width, so it belongs to the horizontal group and follows that
    // toggle in both directions.
    Click(*e, 1439);
    EXPECT_TRUE(Enabled(*e, 1455));
    Click(*e, 1439);
    EXPECT_FALSE(Enabled(*e, 1455));
}

// ---------------------------------------------------------------------------------------
// Structure selector

TEST_F(TestEditorTest, StructureSelectorFiltersAndCounts)
{
    struct Case
    {
        int nStart;
        int nChecked; // 1320 All, 1468 Single Ended, 1469 Differential
    };
    // The filter chosen at the start follows the type of the given structure. Number 0 opens as
    // single-ended, and an unknown number falls back to All with no name and no picture.
    const Case cases[] = {{0, 1468}, {11, 1468}, {111, 1469}, {9999, 1320}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nStart);
        CStructureSelectorDlg d(Images(), c.nStart);
        d.OnInitDialog();
        EXPECT_TRUE(d.findChild<QRadioButton*>(QString::number(c.nChecked))->isChecked());
        if (c.nStart == 9999)
        {
            EXPECT_TRUE(d.m_pName->text().isEmpty());
            EXPECT_TRUE(d.m_bmpPicture.isNull());
        }
    }
    CStructureSelectorDlg d(Images(), 0);
    d.OnInitDialog();
    for (QRadioButton* filter : {d.m_pAll, d.m_pSingleEnded, d.m_pDifferential})
    {
        filter->click();
        const int n = d.m_pList->topLevelItemCount();
        EXPECT_EQ(d.m_pCount->text().toStdString(), std::to_string(n) + " images loaded...");
        ASSERT_GT(n, 1);
        EXPECT_EQ(d.m_pList->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 0); // row 0 always listed
        EXPECT_TRUE(d.m_pList->topLevelItem(0)->text(1).isEmpty());
        // Starts at 1 because row 0 has no type and is listed under every filter; it would fail
        // the type checks below.
        for (int i = 1; i < n; ++i)
        {
            const std::string type = d.m_pList->topLevelItem(i)->text(1).toStdString();
            if (filter == d.m_pSingleEnded)
            {
                EXPECT_EQ(type, "Single Ended");
            }
            if (filter == d.m_pDifferential)
            {
                EXPECT_EQ(type, "Differential");
            }
            EXPECT_FALSE(d.m_pList->topLevelItem(i)->icon(0).isNull());
        }
        if (filter == d.m_pAll)
        {
            EXPECT_EQ(n, g_nSIStructureCount);
        }
    }
    // Selecting an item shows it and makes it the choice.
    d.m_pList->setCurrentItem(d.m_pList->topLevelItem(3));
    const int chosen = d.m_pList->topLevelItem(3)->data(0, Qt::UserRole).toInt();
    EXPECT_EQ(d.m_nStructure, chosen);
    EXPECT_EQ(d.m_pName->text().toStdString(), COrvinSIStructures::GetStructureName(chosen));
    EXPECT_FALSE(d.m_pPicture->pixmap().isNull());
}

// ---------------------------------------------------------------------------------------
// Placement

TEST_F(TestEditorTest, PlacementFromTheRememberedPosition)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        QPoint remembered;
        bool bMoved;
    };
    // The remembered position is used only if the point 100 pixels right of and below it is on the
    // screen. From 150 before the corner that point lies 50 inside; from 50 before the corner it
    // lies 50 outside.
    const Case cases[] = {
        {QPoint(120, 80), true},
        {screen.bottomRight() - QPoint(150, 150), true},
        {screen.bottomRight() - QPoint(50, 50), false}, // its point plus (100, 100) is outside
        {QPoint(-500, 40), false},
    };
    for (const Case& c : cases)
    {
        CTestSetup t = Stored();
        m_position = c.remembered;
        auto e =
            std::make_unique<CTestEditor>(&t, &m_groups, &Images(), nullptr, &m_admin, 4, FALSE, &m_position, m_prompt);
        const QPoint initial = e->pos();
        e->OnInitDialog();
        EXPECT_EQ(e->pos(), c.bMoved ? c.remembered : initial) << c.remembered.x() << "," << c.remembered.y();
        e->move(200, 150);
        // Closing by Cancel must record the position as well, because the position is independent
        // of whether the edits are kept.
        e->reject();
        EXPECT_EQ(m_position, QPoint(200, 150)); // taken back on closing
    }
}
