// How much an edit of a test's settings matters for the measurement the test holds, and the
// edits themselves: all settings from an edited copy, or chosen groups of settings from the
// template of a multi-test edit.
#include "model/TestSetup.h"

#include "model/Calculations.h"
#include "model/TestEditGroup.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace
{

using DoubleMember = double CTestSetup::*;
using IntMember = int CTestSetup::*; // BOOL settings too
using TextMember = std::string CTestSetup::*;
using Member = std::variant<DoubleMember, IntMember, TextMember>;

// Doubles closer than this are the same setting.
constexpr double kSameValue = 1e-4;

struct SettingRef
{
    Member member;
    int nSeverity; // of a difference in this setting; 0: copied but never compared
};

bool Differs(const CTestSetup& a, const CTestSetup& b, const Member& member)
{
    return std::visit(
        [&](auto m)
        {
            using T = std::remove_cvref_t<decltype(a.*m)>;
            if constexpr (std::is_same_v<T, double>)
                return CCalculations::IsWithin(a.*m, b.*m, kSameValue) == FALSE;
            else
                return a.*m != b.*m;
        },
        member);
}

void CopySetting(CTestSetup& to, const CTestSetup& from, const Member& member)
{
    std::visit([&](auto m) { to.*m = from.*m; }, member);
}

// The highest severity among the settings that differ; 0 when none does.
int HighestDifference(const CTestSetup& a, const CTestSetup& b, const std::vector<SettingRef>& settings)
{
    int nSeverity = EditUnchanged;
    for (const SettingRef& s : settings)
    {
        if (s.nSeverity > nSeverity && Differs(a, b, s.member))
            nSeverity = s.nSeverity;
    }
    return nSeverity;
}

void CopySettings(CTestSetup& to, const CTestSetup& from, const std::vector<SettingRef>& settings)
{
    for (const SettingRef& s : settings)
        CopySetting(to, from, s.member);
}

// Every setting that an edit of a single test compares and copies, with its severity.
const std::vector<SettingRef> kAllSettings = {
    {&CTestSetup::m_dVP, EditRemeasureSetup},
    {&CTestSetup::m_nHorizontalUnits, EditRemeasureSetup},
    {&CTestSetup::m_dProbeLength, EditRemeasureSetup},
    {&CTestSetup::m_nTestType, EditRemeasureSetup},
    {&CTestSetup::m_dWindowWidth, EditRemeasure},
    {&CTestSetup::m_bDiffUnbalanceEnable, EditRemeasure},
    {&CTestSetup::m_strDescription, EditReevaluate},
    {&CTestSetup::m_dNominalZ, EditReevaluate},
    {&CTestSetup::m_strLayer, EditReevaluate},
    {&CTestSetup::m_dTolMinus, EditReevaluate},
    {&CTestSetup::m_dTolPlus, EditReevaluate},
    {&CTestSetup::m_fLossCompensation, EditReevaluate},
    {&CTestSetup::m_nTestMethod, EditReevaluate},
    {&CTestSetup::m_nVerticalScale, EditReevaluate},
    {&CTestSetup::m_nChannelSetup, EditReevaluate},
    {&CTestSetup::m_nGroupSpreadIndex, EditReevaluate},
    {&CTestSetup::m_dDifferentialUnbalance, EditReevaluate},
    {&CTestSetup::m_dLossStartDist, EditReevaluate},
    {&CTestSetup::m_bBackCrosstalkLimitTest, EditReevaluate},
    {&CTestSetup::m_dBackCrosstalkLimit, EditReevaluate},
    {&CTestSetup::m_bLPEEnable_2, EditReevaluate},
    {&CTestSetup::m_dLPEAt_1, EditReevaluate},
    {&CTestSetup::m_dLPEZ_2, EditReevaluate},
    {&CTestSetup::m_dLPEAt_2, EditReevaluate},
    {&CTestSetup::m_nStructureNumber, EditReevaluate},
    {&CTestSetup::m_nLossCompensationMethod, EditReevaluate},
    {&CTestSetup::m_bIntermediateToleranceActive, EditReevaluate},
    {&CTestSetup::m_dIntermediateTolPlus, EditReevaluate},
    {&CTestSetup::m_dIntermediateTolMinus, EditReevaluate},
    {&CTestSetup::m_dDeltaOhmsMax, EditReevaluate},
    {&CTestSetup::m_dTestFrom, EditReevaluate},
    {&CTestSetup::m_dTestTo, EditReevaluate},
    {&CTestSetup::m_dLPERegressionStart, EditReevaluate},
    {&CTestSetup::m_dLPERegressionEnd, EditReevaluate},
    {&CTestSetup::m_bTolOhmsSelected, EditReevaluate},
    {&CTestSetup::m_bAutorunNextTest, EditReevaluate},
};

// The settings of each edit group with the severity of a difference in a group comparison.
// The method group compares the method alone; the settings it takes along when the method
// changes to or from LPE are those of kLPERegionSettings.
const std::vector<SettingRef> kGroupSettings[kTestEditGroupCount] = {
    /* EditGroupTypeChannels */
    {{&CTestSetup::m_nTestType, EditRemeasureSetup}, {&CTestSetup::m_nChannelSetup, EditReevaluate}},
    /* EditGroupVerticalScale */ {{&CTestSetup::m_nVerticalScale, EditReevaluate}},
    /* EditGroupTolerance */
    {{&CTestSetup::m_dTolPlus, EditReevaluate},
     {&CTestSetup::m_dTolMinus, EditReevaluate},
     {&CTestSetup::m_dDifferentialUnbalance, EditReevaluate},
     {&CTestSetup::m_bDiffUnbalanceEnable, EditReevaluate},
     {&CTestSetup::m_bIntermediateToleranceActive, EditReevaluate},
     {&CTestSetup::m_dIntermediateTolPlus, EditReevaluate},
     {&CTestSetup::m_dIntermediateTolMinus, EditReevaluate},
     {&CTestSetup::m_dDeltaOhmsMax, EditReevaluate},
     {&CTestSetup::m_bTolOhmsSelected, EditUnchanged}},
    /* EditGroupSpread */ {{&CTestSetup::m_nGroupSpreadIndex, EditReevaluate}},
    /* EditGroupMethod */ {{&CTestSetup::m_nTestMethod, EditReevaluate}},
    /* EditGroupLossComp */
    {{&CTestSetup::m_nLossCompensationMethod, EditReevaluate},
     {&CTestSetup::m_dLossStartDist, EditReevaluate},
     {&CTestSetup::m_fLossCompensation, EditReevaluate}},
    /* EditGroupVP */ {{&CTestSetup::m_dVP, EditRemeasureSetup}},
    /* EditGroupHorizontal */
    {{&CTestSetup::m_nHorizontalUnits, EditRemeasureSetup},
     {&CTestSetup::m_dTestFrom, EditRemeasure},
     {&CTestSetup::m_dTestTo, EditRemeasure},
     {&CTestSetup::m_dProbeLength, EditRemeasureSetup},
     {&CTestSetup::m_dWindowWidth, EditRemeasure}},
    /* EditGroupLayer */ {{&CTestSetup::m_strLayer, EditReevaluate}},
    /* EditGroupNominalZ */ {{&CTestSetup::m_dNominalZ, EditRemeasureSetup}},
    /* EditGroupDescription */ {{&CTestSetup::m_strDescription, EditReevaluate}},
    /* EditGroupCrosstalk */
    {{&CTestSetup::m_bBackCrosstalkLimitTest, EditReevaluate}, {&CTestSetup::m_dBackCrosstalkLimit, EditReevaluate}},
    /* EditGroupLPE */
    {{&CTestSetup::m_bLPEEnable_2, EditReevaluate},
     {&CTestSetup::m_dLPEAt_1, EditReevaluate},
     {&CTestSetup::m_dLPEZ_2, EditReevaluate},
     {&CTestSetup::m_dLPEAt_2, EditReevaluate},
     {&CTestSetup::m_dLPERegressionStart, EditReevaluate},
     {&CTestSetup::m_dLPERegressionEnd, EditReevaluate}},
    /* EditGroupStructure */ {{&CTestSetup::m_nStructureNumber, EditReevaluate}},
    /* EditGroupAutorun */ {{&CTestSetup::m_bAutorunNextTest, EditReevaluate}},
};

// What a change of method to or from LPE takes along: the region, the regression region and
// the loss compensation, which LPE uses differently.
const std::vector<SettingRef> kLPERegionSettings = {
    {&CTestSetup::m_dTestFrom, EditReevaluate},
    {&CTestSetup::m_dTestTo, EditReevaluate},
    {&CTestSetup::m_dLPERegressionStart, EditReevaluate},
    {&CTestSetup::m_dLPERegressionEnd, EditReevaluate},
    {&CTestSetup::m_nLossCompensationMethod, EditReevaluate},
    {&CTestSetup::m_dLossStartDist, EditReevaluate},
    {&CTestSetup::m_fLossCompensation, EditReevaluate},
};

// The order in which a multi-test edit applies the groups.
constexpr int kCopyOrder[kTestEditGroupCount] = {
    EditGroupTypeChannels, EditGroupVerticalScale, EditGroupTolerance, EditGroupSpread,
    EditGroupMethod,       EditGroupLossComp,      EditGroupVP,        EditGroupHorizontal,
    EditGroupLayer,        EditGroupDescription,   EditGroupNominalZ,  EditGroupCrosstalk,
    EditGroupLPE,          EditGroupStructure,     EditGroupAutorun,
};

// The severity of copying a group, whatever the values: these groups change what was
// measured, every other one only how it is judged.
int CopySeverity(int nGroup)
{
    switch (nGroup)
    {
    case EditGroupTypeChannels:
    case EditGroupVP:
    case EditGroupHorizontal:
    case EditGroupNominalZ:
        return EditRemeasureSetup;
    default:
        return EditReevaluate;
    }
}

bool IsLPE(const CTestSetup& test)
{
    return test.m_nTestMethod == MethodLPE;
}

void ClearMeasurement(CTestSetup& test)
{
    test.m_wfReference.SetKind(CWaveform::kindSingle);
    test.m_wfMeasured.SetKind(CWaveform::kindSingle);
    test.m_Result.Clear();
}

} // namespace

int CTestSetup::Compare(const CTestSetup& other) const
{
    int nSeverity = HighestDifference(*this, other, kAllSettings);
    if (nSeverity < EditRemeasure && GetFullScale(m_nHorizontalUnits) != other.GetFullScale(other.m_nHorizontalUnits))
        nSeverity = EditRemeasure;
    return nSeverity;
}

int CTestSetup::AssignSettings(const CTestSetup& source)
{
    const int nSeverity = Compare(source);
    CopySettings(*this, source, kAllSettings);
    if (nSeverity >= EditRemeasure)
        ClearMeasurement(*this);
    return nSeverity;
}

int CTestSetup::CompareSelectedGroups(const CTestSetup& other, const BOOL mask[kTestEditGroupCount]) const
{
    int nSeverity = EditUnchanged;
    for (int nGroup = 0; nGroup < kTestEditGroupCount; ++nGroup)
    {
        if (mask[nGroup] != FALSE)
            nSeverity = std::max(nSeverity, HighestDifference(*this, other, kGroupSettings[nGroup]));
    }
    return nSeverity;
}

int CTestSetup::CopySelectedGroups(const CTestSetup& source, const BOOL mask[kTestEditGroupCount])
{
    const double dFullScaleBefore = GetFullScale(m_nHorizontalUnits);
    const BOOL bUnbalanceBefore = m_bDiffUnbalanceEnable;
    int nSeverity = EditUnchanged;
    for (const int nGroup : kCopyOrder)
    {
        if (mask[nGroup] == FALSE)
            continue;
        // Loss compensation and the launch points exclude each other: a test keeps what its
        // method, or its loss compensation, as it now stands relies on.
        if (nGroup == EditGroupLossComp && IsLPE(*this))
            continue;
        if (nGroup == EditGroupLPE && m_nLossCompensationMethod != LossDefault)
            continue;
        if (nGroup == EditGroupMethod && IsLPE(*this) != IsLPE(source))
            CopySettings(*this, source, kLPERegionSettings);
        CopySettings(*this, source, kGroupSettings[nGroup]);
        nSeverity = std::max(nSeverity, CopySeverity(nGroup));
    }

    // A copy that moves the samples (a new full scale) or switches the unbalance check needs
    // a new measurement, as the same change made in the editor does.
    const bool bFullScaleChanged = GetFullScale(m_nHorizontalUnits) != dFullScaleBefore;
    if (bFullScaleChanged || m_bDiffUnbalanceEnable != bUnbalanceBefore)
        nSeverity = std::max<int>(nSeverity, EditRemeasure);
    if (nSeverity == EditRemeasureSetup || bFullScaleChanged)
        m_wfReference.SetKind(CWaveform::kindSingle);
    return nSeverity;
}
