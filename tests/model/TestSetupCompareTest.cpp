/*
 * Checks how CTestSetup grades a change of settings, as a severity from 0 (no difference) to 3,
 * and what becomes of a stored measurement. One table of single-setting edits, SettingCases(),
 * feeds both a comparison test and an AssignSettings test, so a row added there runs through
 * Compare, CompareSelectedGroups and AssignSettings. The multi-edit tests cover
 * CopySelectedGroups, where a mask with one entry per edit group picks what is taken from a
 * template setup. They pin the returned severity, the copied values and whether the reference
 * waveform stays valid.
 */
#include "model/HorizontalUnit.h"
#include "model/TestEditGroup.h"
#include "model/TestSetup.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using Mask = std::vector<BOOL>;

// The mask is indexed by group number, so Only({EditGroupLayer}) is TRUE at that one index.
// Listing a group twice changes nothing. The numbers must lie in 0 to kTestEditGroupCount - 1, as
// operator[] does not check them.
Mask Only(std::initializer_list<int> groups)
{
    Mask mask(kTestEditGroupCount, FALSE);
    for (const int g : groups)
        mask[static_cast<std::size_t>(g)] = TRUE;
    return mask;
}

// The complement of Only({group}): a difference confined to that group must disappear under this
// mask.
Mask AllBut(int group)
{
    Mask mask(kTestEditGroupCount, TRUE);
    mask[static_cast<std::size_t>(group)] = FALSE;
    return mask;
}

// A test that holds a measurement: a measured and a reference waveform and a result.
CTestSetup Measured()
{
    CTestSetup test(FALSE);
    test.m_wfMeasured.GetArray()[10] = 50.0;
    test.m_wfMeasured.m_bValid = TRUE;
    test.m_wfReference.GetArray()[10] = 51.0;
    test.m_wfReference.m_bValid = TRUE;
    // The result is set by hand, without Evaluate(), because the tests only ask whether these
    // flags survive an operation.
    test.m_Result.m_bHasResult = TRUE;
    test.m_Result.m_nStatus = StatusPass;
    return test;
}

struct SettingCase
{
    const char* name;
    // The edit must move the setting away from its value in a new CTestSetup(FALSE), or both
    // severities would be 0.
    std::function<void(CTestSetup&)> change;
    int compare; // severity of Compare
    int group;   // the edit group of the setting
    int grouped; // severity of CompareSelectedGroups with that group alone
};

// The two severities of a row differ where a group is graded apart from its single setting. The
// nominal is 1 alone but 3 through its group, and the unbalance switch is 2 alone but 1 through
// the tolerance group. For the region end, which starts at 7.0, 8.0 keeps the full scale (1) and
// 9.5 needs a new one (2), while the horizontal group gives 2 for both. Showing ohms counts 1 in
// Compare and 0 in its group.
const std::vector<SettingCase>& SettingCases()
{
    // Built on the first call and shared by the tests, which read it through a const reference.
    static const std::vector<SettingCase> cases = {
        {"description", [](CTestSetup& t) { t.m_strDescription = "x"; }, 1, EditGroupDescription, 1},
        {"layer", [](CTestSetup& t) { t.m_strLayer = "L2"; }, 1, EditGroupLayer, 1},
        {"nominal", [](CTestSetup& t) { t.m_dNominalZ = 55.0; }, 1, EditGroupNominalZ, 3},
        {"velocity", [](CTestSetup& t) { t.m_dVP = 0.7; }, 3, EditGroupVP, 3},
        {"unit", [](CTestSetup& t) { t.m_nHorizontalUnits = HU_MILLIMETRES; }, 3, EditGroupHorizontal, 3},
        {"probe", [](CTestSetup& t) { t.m_dProbeLength = 5.0; }, 3, EditGroupHorizontal, 3},
        {"type", [](CTestSetup& t) { t.m_nTestType = TypeDifferential; }, 3, EditGroupTypeChannels, 3},
        {"channels", [](CTestSetup& t) { t.m_nChannelSetup = 2; }, 1, EditGroupTypeChannels, 1},
        {"window", [](CTestSetup& t) { t.m_dWindowWidth = 10.0; }, 2, EditGroupHorizontal, 2},
        {"unbalance switch", [](CTestSetup& t) { t.m_bDiffUnbalanceEnable = FALSE; }, 2, EditGroupTolerance, 1},
        {"region end, same scale", [](CTestSetup& t) { t.m_dTestTo = 8.0; }, 1, EditGroupHorizontal, 2},
        {"region end, new scale", [](CTestSetup& t) { t.m_dTestTo = 9.5; }, 2, EditGroupHorizontal, 2},
        {"region start", [](CTestSetup& t) { t.m_dTestFrom = 2.0; }, 1, EditGroupHorizontal, 2},
        {"ohms shown", [](CTestSetup& t) { t.m_bTolOhmsSelected = TRUE; }, 1, EditGroupTolerance, 0},
        {"tolerance", [](CTestSetup& t) { t.m_dTolPlus = 12.0; }, 1, EditGroupTolerance, 1},
        {"max - min", [](CTestSetup& t) { t.m_dDeltaOhmsMax = 3.0; }, 1, EditGroupTolerance, 1},
        {"intermediate", [](CTestSetup& t) { t.m_dIntermediateTolMinus = 9.0; }, 1, EditGroupTolerance, 1},
        {"scale", [](CTestSetup& t) { t.m_nVerticalScale = 1; }, 1, EditGroupVerticalScale, 1},
        {"group", [](CTestSetup& t) { t.m_nGroupSpreadIndex = 2; }, 1, EditGroupSpread, 1},
        {"method", [](CTestSetup& t) { t.m_nTestMethod = MethodAverage; }, 1, EditGroupMethod, 1},
        {"loss method", [](CTestSetup& t) { t.m_nLossCompensationMethod = LossUser; }, 1, EditGroupLossComp, 1},
        {"loss start", [](CTestSetup& t) { t.m_dLossStartDist = 1.0; }, 1, EditGroupLossComp, 1},
        {"loss slope", [](CTestSetup& t) { t.m_fLossCompensation = 0.5; }, 1, EditGroupLossComp, 1},
        {"crosstalk", [](CTestSetup& t) { t.m_dBackCrosstalkLimit = 0.2; }, 1, EditGroupCrosstalk, 1},
        {"crosstalk test", [](CTestSetup& t) { t.m_bBackCrosstalkLimitTest = TRUE; }, 1, EditGroupCrosstalk, 1},
        {"point 2", [](CTestSetup& t) { t.m_dLPEAt_2 = 8.0; }, 1, EditGroupLPE, 1},
        {"regression", [](CTestSetup& t) { t.m_dLPERegressionEnd = 4.0; }, 1, EditGroupLPE, 1},
        {"structure", [](CTestSetup& t) { t.m_nStructureNumber = 12; }, 1, EditGroupStructure, 1},
        {"autorun", [](CTestSetup& t) { t.m_bAutorunNextTest = TRUE; }, 1, EditGroupAutorun, 1},
    };
    return cases;
}

} // namespace

TEST(SetupComparison, SeverityOfEachSettingAloneAndInItsGroup)
{
    const CTestSetup base(FALSE);
    for (const SettingCase& c : SettingCases())
    {
        CTestSetup edited(FALSE);
        c.change(edited);
        EXPECT_EQ(base.Compare(edited), c.compare) << c.name;
        // Compare has to be symmetric, so the edited setup is also used as the left side.
        EXPECT_EQ(edited.Compare(base), c.compare) << c.name;
        // The temporary mask lives until the end of the full expression, so the pointer from
        // data() stays valid during the call.
        EXPECT_EQ(base.CompareSelectedGroups(edited, Only({c.group}).data()), c.grouped) << c.name;
        // With the setting's own group masked out nothing may be left, which proves that no second
        // group looks at the same setting.
        EXPECT_EQ(base.CompareSelectedGroups(edited, AllBut(c.group).data()), 0) << c.name;
    }
}

TEST(SetupComparison, NearlyEqualDoublesAndRunTimeStateAreNoDifference)
{
    const CTestSetup base(FALSE);
    CTestSetup near(FALSE);
    // Offsets up to 0.00009 have to count as equal. They sit on settings of several groups, so the
    // tolerance is tested in both comparison functions.
    near.m_dNominalZ += 0.00005;
    near.m_dVP -= 0.00005;
    near.m_dTestTo += 0.00009;
    near.m_dTolPlus += 0.00005;
    EXPECT_EQ(base.Compare(near), 0);
    EXPECT_EQ(base.CompareSelectedGroups(near, Mask(kTestEditGroupCount, TRUE).data()), 0);

    // The waveforms, the result, the selection, the version and the spare slots all differ from
    // base here, and none of them is a setting to Compare.
    CTestSetup state = Measured();
    state.m_bSelected = TRUE;
    state.m_dVersion = 20.0;
    state.m_nSpare[3] = 7;
    state.m_dSpare[1] = 2.5;
    EXPECT_EQ(base.Compare(state), 0);
    EXPECT_EQ(base.Compare(CTestSetup(base)), 0);

    // Assigned from base rather than added to near, so the offset is 0.0001 and not 0.00015. The
    // velocity is still 0.00005 off and would raise the severity to 3 if it counted, so the 1
    // comes from the nominal.
    near.m_dNominalZ = base.m_dNominalZ + 0.0001;
    EXPECT_EQ(base.Compare(near), 1);
}

TEST(SetupComparison, AssignSettingsClearsTheMeasurementOnlyFromSeverityTwo)
{
    for (const SettingCase& c : SettingCases())
    {
        CTestSetup test = Measured();
        // This setup has no measurement of its own. If AssignSettings copied its waveforms or
        // result, the rows of severity 1 would lose theirs and fail below.
        CTestSetup edited(FALSE);
        c.change(edited);
        EXPECT_EQ(test.AssignSettings(edited), c.compare) << c.name;
        // The settings must be taken over whatever the severity is, also where the measurement is
        // dropped.
        EXPECT_EQ(test.Compare(edited), 0) << c.name;
        // Example: "tolerance" has severity 1, so result and waveforms stay; "window" has severity
        // 2, so all three are cleared.
        const bool bCleared = c.compare >= 2;
        EXPECT_EQ(test.m_Result.IsUntested() != FALSE, bCleared) << c.name;
        EXPECT_EQ(test.m_wfMeasured.m_bValid == FALSE, bCleared) << c.name;
        EXPECT_EQ(test.m_wfReference.m_bValid == FALSE, bCleared) << c.name;
    }
}

TEST(SetupComparison, AssignSettingsTakesTheLossStartAsItStandsAndKeepsTheIdentity)
{
    CTestSetup test(FALSE);
    CTestSetup source(FALSE);
    source.m_dLossStartDist = 2.0; // without loss compensation
    source.m_bSelected = TRUE;
    const int nId = test.m_nTestID;
    // The severity is 1 for the loss start alone: the selection flag of source neither counts nor
    // is copied.
    EXPECT_EQ(test.AssignSettings(source), 1);
    EXPECT_DOUBLE_EQ(test.m_dLossStartDist, 2.0);
    EXPECT_EQ(test.m_nTestID, nId);
    EXPECT_EQ(test.m_bSelected, FALSE);
}

TEST(SetupMultiEdit, SeverityFollowsTheChosenGroups)
{
    struct Case
    {
        int group;
        int severity;
        // Kept as a column of its own because severity does not settle it: in a later test the
        // unbalance switch gives 2 and leaves the reference valid, while a new full scale gives 2
        // and clears it.
        bool referenceCleared;
    };
    const Case cases[] = {
        {EditGroupTypeChannels, 3, true}, {EditGroupVerticalScale, 1, false}, {EditGroupTolerance, 1, false},
        {EditGroupSpread, 1, false},      {EditGroupMethod, 1, false},        {EditGroupLossComp, 1, false},
        {EditGroupVP, 3, true},           {EditGroupHorizontal, 3, true},     {EditGroupLayer, 1, false},
        {EditGroupNominalZ, 3, true},     {EditGroupDescription, 1, false},   {EditGroupCrosstalk, 1, false},
        {EditGroupLPE, 1, false},         {EditGroupStructure, 1, false},     {EditGroupAutorun, 1, false},
    };
    // The template holds the same values: a chosen group counts all the same.
    const CTestSetup source(FALSE);
    for (const Case& c : cases)
    {
        CTestSetup test = Measured();
        EXPECT_EQ(test.CopySelectedGroups(source, Only({c.group}).data()), c.severity) << c.group;
        EXPECT_EQ(test.m_wfReference.m_bValid == FALSE, c.referenceCleared) << c.group;
        EXPECT_EQ(test.m_wfMeasured.m_bValid, TRUE) << c.group; // left to the caller
        EXPECT_EQ(test.m_Result.IsUntested(), FALSE) << c.group;
    }

    CTestSetup test = Measured();
    CTestSetup other(FALSE);
    other.m_strDescription = "other";
    const CTestSetup before = test;
    // With no group chosen the differing description is neither graded nor copied.
    EXPECT_EQ(test.CopySelectedGroups(other, Mask(kTestEditGroupCount, FALSE).data()), 0);
    EXPECT_EQ(test.Compare(before), 0);
    EXPECT_EQ(test.m_wfReference.m_bValid, TRUE);
}

// Values are changed in many groups at once, so the overall severity is the highest among them,
// here 3, and not a sum.
TEST(SetupMultiEdit, GroupsCopyTheirSettings)
{
    CTestSetup source(FALSE);
    source.m_nTestType = TypeDifferential;
    source.m_nChannelSetup = 0x0C;
    source.m_nVerticalScale = 4;
    source.m_dTolPlus = 20.0;
    source.m_bTolOhmsSelected = TRUE;
    source.m_nGroupSpreadIndex = 3;
    source.m_dVP = 0.5;
    source.m_nHorizontalUnits = HU_MILLIMETRES;
    source.m_dTestFrom = 50.0;
    source.m_dTestTo = 120.0;
    source.m_dProbeLength = 100.0;
    source.m_strLayer = "L5";
    source.m_strDescription = "template";
    source.m_dNominalZ = 85.0;
    source.m_bBackCrosstalkLimitTest = TRUE;
    source.m_nStructureNumber = 111;
    source.m_bAutorunNextTest = TRUE;

    CTestSetup test(FALSE);
    EXPECT_EQ(test.CopySelectedGroups(source, Mask(kTestEditGroupCount, TRUE).data()), 3);
    // Compare looks at the settings of all groups, so a group that failed to copy one of the
    // changed values would show here.
    EXPECT_EQ(test.Compare(source), 0);

    // The same template through a single group: the type and description differ in source too and
    // must stay at their defaults.
    CTestSetup layerOnly(FALSE);
    EXPECT_EQ(layerOnly.CopySelectedGroups(source, Only({EditGroupLayer}).data()), 1);
    EXPECT_EQ(layerOnly.m_strLayer, "L5");
    EXPECT_EQ(layerOnly.m_strDescription, "");
    EXPECT_EQ(layerOnly.m_nTestType, TypeSingleEnded);
}

TEST(SetupMultiEdit, MethodGroupTakesTheRegionAlongOnlyToOrFromLPE)
{
    CTestSetup lpe(FALSE);
    lpe.m_nTestMethod = MethodLPE;
    lpe.m_dTestFrom = 0.5;
    lpe.m_dTestTo = 1.5;
    lpe.m_dLPERegressionStart = 1.0;
    lpe.m_dLPERegressionEnd = 8.0;
    lpe.m_dLossStartDist = 0.25;

    CTestSetup absolute(FALSE);
    // The method group also brings the region, the regression limits and the loss start when the
    // template is an LPE test. The severity stays 1 because the end moves from 7.0 to the
    // regression end 8.0, which keeps the full scale.
    EXPECT_EQ(absolute.CopySelectedGroups(lpe, Only({EditGroupMethod}).data()), 1);
    EXPECT_EQ(absolute.m_nTestMethod, MethodLPE);
    EXPECT_DOUBLE_EQ(absolute.m_dTestFrom, 0.5);
    EXPECT_DOUBLE_EQ(absolute.m_dTestTo, 1.5);
    EXPECT_DOUBLE_EQ(absolute.m_dLPERegressionEnd, 8.0);
    EXPECT_DOUBLE_EQ(absolute.m_dLossStartDist, 0.25);

    CTestSetup average(FALSE);
    average.m_nTestMethod = MethodAverage;
    average.m_dTestFrom = 2.0;
    CTestSetup target(FALSE);
    EXPECT_EQ(target.CopySelectedGroups(average, Only({EditGroupMethod}).data()), 1);
    EXPECT_EQ(target.m_nTestMethod, MethodAverage);
    // Neither side is an LPE test, so the target keeps its own start of 3.0 instead of the
    // template's 2.0.
    EXPECT_DOUBLE_EQ(target.m_dTestFrom, 3.0);

    // With the horizontal group as well the region is the template's either way.
    CTestSetup both(FALSE);
    // The severity of 3 comes from the horizontal group; the method group alone gave 1 above.
    EXPECT_EQ(both.CopySelectedGroups(average, Only({EditGroupMethod, EditGroupHorizontal}).data()), 3);
    EXPECT_DOUBLE_EQ(both.m_dTestFrom, 2.0);
}

TEST(SetupMultiEdit, LossCompensationAndLaunchPointsExcludeEachOther)
{
    CTestSetup source(FALSE);
    source.m_nLossCompensationMethod = LossNormalized;
    source.m_fLossCompensation = 0.5;
    source.m_dLPEAt_1 = 2.0;
    source.m_dLPEZ_2 = 45.0;

    CTestSetup lpeTarget = Measured();
    lpeTarget.m_nTestMethod = MethodLPE;
    // An LPE test does not accept loss compensation. The group is skipped although it was chosen,
    // so it adds no severity and the call returns 0.
    EXPECT_EQ(lpeTarget.CopySelectedGroups(source, Only({EditGroupLossComp}).data()), 0);
    EXPECT_EQ(lpeTarget.m_nLossCompensationMethod, LossDefault);
    EXPECT_DOUBLE_EQ(lpeTarget.m_fLossCompensation, 0.0);

    CTestSetup userTarget = Measured();
    userTarget.m_nLossCompensationMethod = LossUser;
    // The reverse case: a target with loss compensation keeps its own launch points, 1.0 and 50.0.
    EXPECT_EQ(userTarget.CopySelectedGroups(source, Only({EditGroupLPE}).data()), 0);
    EXPECT_DOUBLE_EQ(userTarget.m_dLPEAt_1, 1.0);
    EXPECT_DOUBLE_EQ(userTarget.m_dLPEZ_2, 50.0);

    // The loss group, applied first, decides about the launch points.
    CTestSetup plain(FALSE);
    // The loss group switches the compensation on first, so the launch points are then refused as
    // for userTarget. The severity of 1 is the loss group's.
    EXPECT_EQ(plain.CopySelectedGroups(source, Only({EditGroupLossComp, EditGroupLPE}).data()), 1);
    EXPECT_EQ(plain.m_nLossCompensationMethod, LossNormalized);
    EXPECT_DOUBLE_EQ(plain.m_dLPEAt_1, 1.0);
}

TEST(SetupMultiEdit, ANewFullScaleOrUnbalanceSwitchNeedsANewMeasurement)
{
    // Launch points that move the end of an LPE test to another full scale.
    CTestSetup points(FALSE);
    // The second point has to be enabled for its position to matter; here it moves the end out to
    // 12.0.
    points.m_bLPEEnable_2 = TRUE;
    points.m_dLPEAt_2 = 12.0;
    CTestSetup lpe = Measured();
    lpe.m_nTestMethod = MethodLPE;
    // A precondition of the case: without this starting scale the 15.0 expected below would not
    // prove a change.
    ASSERT_DOUBLE_EQ(lpe.GetFullScale(HU_INCHES), 2.5);
    EXPECT_EQ(lpe.CopySelectedGroups(points, Only({EditGroupLPE}).data()), 2);
    EXPECT_DOUBLE_EQ(lpe.GetFullScale(HU_INCHES), 15.0);
    EXPECT_EQ(lpe.m_wfReference.m_bValid, FALSE);

    // The method to LPE: the end is now the regression region's.
    CTestSetup lpeTemplate(FALSE);
    lpeTemplate.m_nTestMethod = MethodLPE;
    lpeTemplate.m_dLPERegressionEnd = 4.0;
    CTestSetup absolute = Measured();
    // The end goes from the region's 7.0 to the regression end 4.0, which falls into another full
    // scale. That raises the method group from its usual 1 to 2 and invalidates the reference.
    EXPECT_EQ(absolute.CopySelectedGroups(lpeTemplate, Only({EditGroupMethod}).data()), 2);
    EXPECT_EQ(absolute.m_wfReference.m_bValid, FALSE);

    // Launch points that keep the full scale keep the grade of the group.
    CTestSetup near(FALSE);
    // Moving the first point from 1.0 to 1.5 stays within the full scale of 2.5.
    near.m_dLPEAt_1 = 1.5;
    CTestSetup same = Measured();
    same.m_nTestMethod = MethodLPE;
    EXPECT_EQ(same.CopySelectedGroups(near, Only({EditGroupLPE}).data()), 1);
    EXPECT_EQ(same.m_wfReference.m_bValid, TRUE);

    // The unbalance switch is graded as a single edit grades it.
    CTestSetup off(FALSE);
    off.m_bDiffUnbalanceEnable = FALSE;
    CTestSetup on = Measured();
    // CopySelectedGroups returns 2 here, although CompareSelectedGroups gives 1 for the same
    // switch in SettingCases(). The full scale is unchanged, and the reference stays valid.
    EXPECT_EQ(on.CopySelectedGroups(off, Only({EditGroupTolerance}).data()), 2);
    EXPECT_EQ(on.m_wfReference.m_bValid, TRUE);
    CTestSetup tolerance(FALSE);
    tolerance.m_dTolPlus = 20.0;
    CTestSetup unchanged = Measured();
    EXPECT_EQ(unchanged.CopySelectedGroups(tolerance, Only({EditGroupTolerance}).data()), 1);
}
