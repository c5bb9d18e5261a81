/*
 * Holds the settings of one impedance test together with its measured and reference traces, and
 * judges the measured trace against them. A new waveform goes through Evaluate, which
 * loss-compensates the display traces, maps the test region to samples, computes statistics and a
 * regression line, and combines single statuses into one. Positions become samples through the
 * full scale, which is derived from the settings on demand, so moving a region end or launch point
 * can change which samples are judged. m_Result reflects the settings at the last evaluation; the
 * setters of units, vertical scale and loss compensation do not renew it.
 */
#include "model/TestSetup.h"

#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/RegWrap.h"
#include "model/CH.h"
#include "model/Calculations.h"
#include "model/Convert.h"
#include "model/HorizontalUnit.h"
#include "model/TDRCalculations.h"
#include "model/TestLimitsFinder.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

constexpr const char* kSettingsKey = kZantSettingsKey;

// The selectable full scales, stored as exact doubles and scaled per unit.
constexpr double kFeetRanges[] = {0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0,
                                  2.2, 2.4, 2.6, 2.8, 3.0, 4.0, 5.0, 6.0, 7.0};
// The range tables must stay in ascending order: RangeCovering returns the first entry that is
// large enough, and the last entry serves as the unit's maximum.
constexpr double kInchRanges[] = {2.5,  5.0,  7.5,  10.0, 12.5, 15.0, 17.5, 20.0, 22.5, 25.0,
                                  27.5, 30.0, 32.5, 35.0, 37.5, 40.0, 45.0, 50.0, 75.0, 100.0};
constexpr double kMillimetreRanges[] = {65,  100, 150, 200, 250,  300,  350,  400,  450,  500,
                                        600, 700, 800, 900, 1000, 1200, 1400, 1600, 1800, 2000};
constexpr double kPicosecondRanges[] = {600,  1000,  2000,  3000,  4000,  5000,  6000,  7000, 8000,
                                        9000, 10000, 12000, 14000, 16000, 18000, 20000, 22000};

// A view of one of the static tables with a factor, so units of the same kind share a table: in
// metres the entry 250 reads as 0.25. Entry does no range check and must not be called on the
// empty list.
struct RangeList
{
    const double* pValues;
    int nCount;
    double dFactor;

    double Entry(int i) const { return dFactor * pValues[i]; }
};

template <std::size_t N> constexpr RangeList MakeList(const double (&values)[N], double dFactor)
{
    return {values, static_cast<int>(N), dFactor};
}

// The range list of a unit; empty for an unknown unit.
RangeList GetRangeList(int nUnit)
{
    switch (nUnit)
    {
    case HU_FEET:
        return MakeList(kFeetRanges, 1.0);
    case HU_INCHES:
        return MakeList(kInchRanges, 1.0);
    case HU_METRES:
        return MakeList(kMillimetreRanges, 0.001);
    case HU_MILLIMETRES:
        return MakeList(kMillimetreRanges, 1.0);
    case HU_NS:
        return MakeList(kPicosecondRanges, 0.001);
    case HU_PS:
        return MakeList(kPicosecondRanges, 1.0);
    case HU_SECONDS:
        return MakeList(kPicosecondRanges, 1e-12);
    default:
        return {nullptr, 0, 1.0};
    }
}

// A unit the range lists know: an unknown code falls back to inches, as its display does.
int KnownUnit(int nUnit)
{
    return nUnit >= HU_FEET && nUnit <= HU_SECONDS ? nUnit : HU_INCHES;
}

// The first range of the unit that covers dLength with 11 % to spare, else the largest.
double RangeCovering(double dLength, int nUnit)
{
    // A region ending at 7 inches needs 7.77 with the margin and gets the 10 inch range. The known
    // unit keeps the list from being empty, which the fallback to the last entry relies on.
    const RangeList list = GetRangeList(KnownUnit(nUnit));
    const double dNeeded = dLength * 1.11;
    for (int i = 0; i < list.nCount; ++i)
    {
        if (list.Entry(i) >= dNeeded)
            return list.Entry(i);
    }
    return list.Entry(list.nCount - 1);
}

constexpr int kOhmsPerDiv[] = {50, 20, 10, 5, 2, 1};
constexpr int kOhmsPerDivCount = static_cast<int>(std::size(kOhmsPerDiv));

struct LossUnitRow
{
    UINT nTextId;
    const char* pszFormat;
};

// A unit without a row of its own gets the feet text and an empty format, which FormatLossPerUnit
// takes as "print no number".
LossUnitRow GetLossUnitRow(int nUnit)
{
    switch (nUnit)
    {
    case HU_FEET:
        return {144, "%1.1f"};
    case HU_INCHES:
        return {157, "%1.2f"};
    case HU_METRES:
        return {143, "%1.1f"};
    case HU_MILLIMETRES:
        return {156, "%1.4f"};
    case HU_NS:
        return {145, "%1.3f"};
    case HU_PS:
        return {155, "%1.5f"};
    default:
        return {144, ""};
    }
}

// A value with the loss-per-unit format of a unit: the number, a blank and the unit text.
std::string FormatLossPerUnit(double dValue, int nUnit)
{
    const LossUnitRow row = GetLossUnitRow(nUnit);
    const std::string strNumber = *row.pszFormat != '\0' ? zant::Format(row.pszFormat, dValue) : std::string();
    return strNumber + " " + LoadStr(row.nTextId);
}

// Puts the arguments in place of the text's "%s" markers in order, leaving every other
// character as it is, so a translated text can never act as a format.
std::string SubstituteTexts(const std::string& strText, std::initializer_list<std::string> args)
{
    // Once the arguments are used up, further markers are copied as they stand. There is no
    // escape: "%%s" becomes a percent sign followed by the argument.
    std::string strOut;
    auto it = args.begin();
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        if (strText[i] == '%' && i + 1 < strText.size() && strText[i + 1] == 's' && it != args.end())
        {
            strOut += *it++;
            ++i;
            continue;
        }
        strOut += strText[i];
    }
    return strOut;
}

// The text of an enumeration value from its consecutive string ids; "???" for other values.
std::string EnumText(int nValue, int nFirst, std::initializer_list<UINT> ids)
{
    // The ids must be listed in the order of the enumeration, starting with the text for nFirst.
    const int nIndex = nValue - nFirst;
    if (nIndex < 0 || nIndex >= static_cast<int>(ids.size()))
        return LoadStr(IDS_UNKNOWN_VALUE);
    return LoadStr(ids.begin()[nIndex]);
}

CConvert ConverterFor(double dVp)
{
    CConvert conv;
    conv.m_dVp = dVp;
    return conv;
}

// A sample index on the trace from a position, truncated and kept inside 0 .. 250.
int SampleIndex(double dPosition, double dFullScale)
{
    // At full scale 10, position 5 gives 125.5 and so sample 125, while position 10 would give 251
    // and is held at 250. CTestLimitsFinder rounds to the nearest sample instead, so the two can
    // differ by one.
    return std::clamp(zant::TruncToInt(dPosition * CTestSetup::kPoints / dFullScale), 0, CTestSetup::kPoints - 1);
}

bool IsEvaluableKind(int nKind)
{
    // Relies on the evaluable kinds having consecutive codes from kindSingle to kindCombined.
    return nKind >= CWaveform::kindSingle && nKind <= CWaveform::kindCombined;
}

double Cap(double v)
{
    // The argument order matters for NaN: the comparison is then false and std::min returns its
    // first argument, so a NaN reading counts as an open line.
    return std::min(CTestSetup::kOpenLineOhms, v);
}

// A range that does not fit the trace gives 0, as CalcStatistics sets it.
double MeanOf(const double* a, int nStart, int nCount)
{
    double dMean = 0.0;
    double dStdDev = 0.0;
    double dMax = 0.0;
    double dMin = 0.0;
    CTestSetup::CalcStatistics(a, CTestSetup::kPoints, nStart, nCount, dMean, dStdDev, dMax, dMin);
    return dMean;
}

} // namespace

int CTestSetup::s_nNextTestID = 1;

// Each object takes the next number. The defaults are set in either case, so the members have
// values before the stored default test is read.
CTestSetup::CTestSetup(BOOL bLoadDefault) : m_nTestID(s_nNextTestID++)
{
    SetDefaults();
    if (bLoadDefault != FALSE)
        LoadFromRegistry(kDefaultTestName);
}

// A copy is a test of its own with a new id; the assignment copies the rest and leaves m_nTestID
// alone.
CTestSetup::CTestSetup(const CTestSetup& other) : m_nTestID(s_nNextTestID++)
{
    *this = other;
}

// Assigning keeps this object's id. The members are copied one by one, so a new setting must be
// added here as well as to SetDefaults, or copies will silently lack it.
CTestSetup& CTestSetup::operator=(const CTestSetup& other)
{
    if (this == &other)
        return *this;
    m_dVersion = other.m_dVersion;
    m_bSelected = other.m_bSelected;
    m_strDescription = other.m_strDescription;
    m_dNominalZ = other.m_dNominalZ;
    m_strLayer = other.m_strLayer;
    m_dTolMinus = other.m_dTolMinus;
    m_dTolPlus = other.m_dTolPlus;
    m_dVP = other.m_dVP;
    m_fLossCompensation = other.m_fLossCompensation;
    // Under LossDefault the start distance is dropped, so a copy can differ from its source here:
    // if the copy is later switched to another method, compensation begins at position 0.
    m_dLossStartDist = other.m_nLossCompensationMethod == LossDefault ? 0.0 : other.m_dLossStartDist;
    m_nTestMethod = other.m_nTestMethod;
    m_nHorizontalUnits = other.m_nHorizontalUnits;
    m_nVerticalScale = other.m_nVerticalScale;
    m_dProbeLength = other.m_dProbeLength;
    m_dTestFrom = other.m_dTestFrom;
    m_dTestTo = other.m_dTestTo;
    m_wfReference = other.m_wfReference;
    m_nTestType = other.m_nTestType;
    m_nChannelSetup = other.m_nChannelSetup;
    m_nGroupSpreadIndex = other.m_nGroupSpreadIndex;
    m_dDifferentialUnbalance = other.m_dDifferentialUnbalance;
    m_dBackCrosstalkLimit = other.m_dBackCrosstalkLimit;
    m_bBackCrosstalkLimitTest = other.m_bBackCrosstalkLimitTest;
    m_bDiffUnbalanceEnable = other.m_bDiffUnbalanceEnable;
    m_dWindowWidth = other.m_dWindowWidth;
    m_bLPEEnable_2 = other.m_bLPEEnable_2;
    m_dLPEAt_1 = other.m_dLPEAt_1;
    m_dLPEZ_2 = other.m_dLPEZ_2;
    m_dLPEAt_2 = other.m_dLPEAt_2;
    m_dLPERegressionStart = other.m_dLPERegressionStart;
    m_dLPERegressionEnd = other.m_dLPERegressionEnd;
    m_nStructureNumber = other.m_nStructureNumber;
    m_nLossCompensationMethod = other.m_nLossCompensationMethod;
    m_bIntermediateToleranceActive = other.m_bIntermediateToleranceActive;
    m_dIntermediateTolPlus = other.m_dIntermediateTolPlus;
    m_dIntermediateTolMinus = other.m_dIntermediateTolMinus;
    m_bAutorunNextTest = other.m_bAutorunNextTest;
    m_bTolOhmsSelected = other.m_bTolOhmsSelected;
    m_dDeltaOhmsMax = other.m_dDeltaOhmsMax;
    std::copy(std::begin(other.m_nSpare), std::end(other.m_nSpare), std::begin(m_nSpare));
    std::copy(std::begin(other.m_dSpare), std::end(other.m_dSpare), std::begin(m_dSpare));
    m_wfMeasured = other.m_wfMeasured;
    // The result travels with the traces and settings it was computed from, so a copy needs no new
    // evaluation.
    m_Result = other.m_Result;
    return *this;
}

void CTestSetup::SetDefaults()
{
    m_dVersion = kCurrentVersion;
    m_bSelected = FALSE;
    m_strDescription.clear();
    m_dNominalZ = 50.0;
    m_strLayer.clear();
    m_dTolMinus = 10.0;
    m_dTolPlus = 10.0;
    m_dVP = 0.66;
    m_fLossCompensation = 0.0;
    m_dLossStartDist = 0.0;
    m_nTestMethod = MethodAbsolute;
    m_nHorizontalUnits = HU_INCHES;
    m_nVerticalScale = 2;
    m_dProbeLength = 4.7;
    m_dTestFrom = 3.0;
    m_dTestTo = 7.0;
    m_nTestType = TypeSingleEnded;
    m_nChannelSetup = 1;
    m_nGroupSpreadIndex = -1;
    m_dDifferentialUnbalance = 15.0;
    m_dBackCrosstalkLimit = 0.1;
    m_bBackCrosstalkLimitTest = FALSE;
    m_bDiffUnbalanceEnable = TRUE;
    m_dWindowWidth = 0.0;
    m_bLPEEnable_2 = FALSE;
    // GetFullScale reads the velocity factor, unit, method, region end and window width, so those
    // must be set above. The default region end of 7 inches selects the 10 inch range, which puts
    // the launch points at 1 and 9 inches.
    m_dLPEAt_1 = GetFullScale(HU_INCHES) / 10.0;
    m_dLPEZ_2 = 50.0;
    m_dLPEAt_2 = GetFullScale(m_nHorizontalUnits) - m_dLPEAt_1;
    m_dLPERegressionStart = 0.0;
    m_dLPERegressionEnd = 0.0;
    m_nStructureNumber = 11;
    m_nLossCompensationMethod = LossDefault;
    m_bIntermediateToleranceActive = FALSE;
    m_dIntermediateTolPlus = 12.0;
    m_dIntermediateTolMinus = 12.0;
    m_bAutorunNextTest = FALSE;
    m_bTolOhmsSelected = FALSE;
    m_dDeltaOhmsMax = 0.0;
    std::fill(std::begin(m_nSpare), std::end(m_nSpare), 0);
    std::fill(std::begin(m_dSpare), std::end(m_dSpare), 0.0);
    m_Result.Clear();
    m_wfMeasured.SetKind(CWaveform::kindSingle);
    m_wfReference.SetKind(CWaveform::kindSingle);
}

// ---------------------------------------------------------------------------------------
// Full scale, ranges and positions

double CTestSetup::GetFullScale(int nUnit) const
{
    const CConvert conv = ConverterFor(m_dVP);
    // A window width other than 0 overrides the range tables and is used as it is, without the 11
    // % margin.
    if (CCalculations::IsWithin(m_dWindowWidth, 0.0, 1e-15) == FALSE)
        return conv.Convert(m_dWindowWidth, m_nHorizontalUnits, nUnit);

    double dEnd = m_dTestTo;
    if (m_nTestMethod == MethodLPE)
    {
        // The trace must reach the farthest position the launch-point method uses. With the
        // regression ending at 6 inches and an enabled second point at 9, the need is 9.99 and the
        // 10 inch range is chosen. A disabled second point does not count.
        dEnd = std::max(m_dLPERegressionEnd, m_dLPEAt_1);
        if (m_bLPEEnable_2 != FALSE && m_dLPEAt_2 >= dEnd)
            dEnd = m_dLPEAt_2;
    }
    return conv.Convert(RangeCovering(dEnd, m_nHorizontalUnits), m_nHorizontalUnits, nUnit);
}

void CTestSetup::GetRangeTable(std::vector<double>& ranges, int nUnit)
{
    // An unknown unit leaves the list empty here, whereas GetMaxRange falls back to inches.
    ranges.clear();
    const RangeList list = GetRangeList(nUnit);
    for (int i = 0; i < list.nCount; ++i)
        ranges.push_back(list.Entry(i));
}

double CTestSetup::GetRangeForLength(double dLength, int nUnit, int nTargetUnit, double dVp)
{
    return ConvertHorizontal(RangeCovering(dLength, nUnit), nUnit, nTargetUnit, dVp);
}

double CTestSetup::GetMaxRange(int nUnit)
{
    const RangeList list = GetRangeList(KnownUnit(nUnit));
    return list.Entry(list.nCount - 1);
}

int CTestSetup::DistanceToIndex(double x, int nUnit, int n) const
{
    const int nIndex = zant::TruncToInt(n * x / GetFullScale(nUnit));
    // Written with min and max rather than std::clamp because n may be 0: the upper bound is then
    // -1, below the lower one, and the result is 0.
    return std::max(0, std::min(nIndex, n - 1));
}

double CTestSetup::ConvertHorizontal(double dValue, int nFromUnit, int nToUnit, double dVp)
{
    return ConverterFor(dVp).Convert(dValue, nFromUnit, nToUnit);
}

// ---------------------------------------------------------------------------------------
// Units and texts

CHDU CTestSetup::GetHDU() const
{
    return CHDU(CHDU::FromHorizontalUnit(m_nHorizontalUnits));
}

void CTestSetup::SetHorizontalUnits(const CHDU& hdu)
{
    // A negative code means that the unit has no counterpart, and the present one stays. Stored
    // positions and lengths are not converted: their numbers are read in the new unit from then
    // on.
    const int nUnit = CHDU::ToHorizontalUnit(hdu.m_nUnit);
    if (nUnit >= 0)
        m_nHorizontalUnits = nUnit;
}

std::string CTestSetup::GetUnitString(int nUnit, BOOL bShort)
{
    static constexpr UINT kLong[] = {138, 137, 139, 140, 142, 141};
    static constexpr UINT kShort[] = {170, 169, 171, 172, 173, 174};
    // The unit code indexes the tables directly, so a new unit needs an entry in both before this
    // check may let it through.
    if (nUnit < HU_FEET || nUnit > HU_PS)
        return std::string();
    return LoadStr(bShort != FALSE ? kShort[nUnit] : kLong[nUnit]);
}

std::string CTestSetup::FormatHorizontal(double dValue) const
{
    return ConverterFor(m_dVP).Format(dValue, m_nHorizontalUnits, m_nHorizontalUnits) + " " +
           GetUnitString(m_nHorizontalUnits, TRUE);
}

std::string CTestSetup::GetTestTypeString() const
{
    return EnumText(m_nTestType, TypeSingleEnded, {IDS_SINGLE_ENDED, IDS_DIFFERENTIAL, IDS_GROUNDLESS_DIFFERENTIAL});
}

std::string CTestSetup::GetLossCompensationMethodString() const
{
    return EnumText(m_nLossCompensationMethod, LossDefault, {IDS_DEFAULT_445, IDS_USER, IDS_NORMALIZED});
}

std::string CTestSetup::GetChannelDigits() const
{
    // Bit n of the mask shows as digit n + 1 in its own place, so the text has the same length for
    // every mask. A mask of 5 sets the first and third places and begins "1-3".
    std::string strDigits(CCH::kChannels, '-');
    for (int n = 0; n < CCH::kChannels; ++n)
    {
        if ((static_cast<DWORD>(m_nChannelSetup) >> n) & 1u)
            strDigits[n] = static_cast<char>('1' + n);
    }
    return strDigits;
}

// ---------------------------------------------------------------------------------------
// Limits

double CTestSetup::LowerLimitAround(double dZ) const
{
    if (m_nTestMethod == MethodEnvelope)
        return dZ + m_dTolMinus * 0.5;
    // The tolerance is a percentage of dZ: 10 at 50 ohms gives a lower limit of 45.
    return dZ - dZ * m_dTolMinus / 100.0;
}

double CTestSetup::UpperLimitAround(double dZ) const
{
    if (m_nTestMethod == MethodEnvelope)
        return dZ + m_dTolPlus * 0.5;
    return dZ + dZ * m_dTolPlus / 100.0;
}

bool CTestSetup::HasIntermediateBand() const
{
    // The envelope method uses the tolerance fields as a window length and a band in ohms, so a
    // second band in percent has no place there.
    return m_bIntermediateToleranceActive != FALSE && m_nTestMethod != MethodEnvelope;
}

double CTestSetup::LowerIntermediateAround(double dZ) const
{
    return dZ - dZ * m_dIntermediateTolMinus / 100.0;
}

double CTestSetup::UpperIntermediateAround(double dZ) const
{
    return dZ + dZ * m_dIntermediateTolPlus / 100.0;
}

double CTestSetup::GetUpperLimit() const
{
    return UpperLimitAround(m_dNominalZ);
}

double CTestSetup::GetLowerLimit() const
{
    return LowerLimitAround(m_dNominalZ);
}

double CTestSetup::GetUpperIntermediateLimit() const
{
    // 0.0 stands for "no intermediate band" and is not a limit to compare with.
    return HasIntermediateBand() ? UpperIntermediateAround(m_dNominalZ) : 0.0;
}

double CTestSetup::GetLowerIntermediateLimit() const
{
    return HasIntermediateBand() ? LowerIntermediateAround(m_dNominalZ) : 0.0;
}

double CTestSetup::GetLPEUpperLimit(BOOL bPoint1) const
{
    // The launch-point limits exist for the LPE method alone; under other methods they read 0.0.
    return m_nTestMethod == MethodLPE ? UpperLimitAround(LPENominal(bPoint1)) : 0.0;
}

double CTestSetup::GetLPELowerLimit(BOOL bPoint1) const
{
    return m_nTestMethod == MethodLPE ? LowerLimitAround(LPENominal(bPoint1)) : 0.0;
}

double CTestSetup::GetLPEUpperIntermediateLimit(BOOL bPoint1) const
{
    return m_nTestMethod == MethodLPE && HasIntermediateBand() ? UpperIntermediateAround(LPENominal(bPoint1)) : 0.0;
}

double CTestSetup::GetLPELowerIntermediateLimit(BOOL bPoint1) const
{
    return m_nTestMethod == MethodLPE && HasIntermediateBand() ? LowerIntermediateAround(LPENominal(bPoint1)) : 0.0;
}

double CTestSetup::LPENominal(BOOL bPoint1) const
{
    // The first launch point is judged against the test's own nominal impedance, the second
    // against a separate one.
    return bPoint1 != FALSE ? m_dNominalZ : m_dLPEZ_2;
}

int CTestSetup::BandStatus(double v, double dZ) const
{
    // Both comparisons are strict, so a value exactly on a limit is outside. At 50 ohms with 10 %
    // and an intermediate 12 %, 44.5 misses the pass band above 45 but lies above 44 and is
    // intermediate; without the second band it fails. A NaN fails.
    if (LowerLimitAround(dZ) < v && v < UpperLimitAround(dZ))
        return StatusPass;
    if (HasIntermediateBand() && LowerIntermediateAround(dZ) < v && v < UpperIntermediateAround(dZ))
        return StatusIntermediate;
    return StatusFail;
}

// ---------------------------------------------------------------------------------------
// Loss compensation entry

std::string CTestSetup::GetLossPerUnitString(int nUnit)
{
    return LoadStr(GetLossUnitRow(nUnit).nTextId);
}

std::string CTestSetup::GetLossPerUnitNumberFormat(int nUnit)
{
    return GetLossUnitRow(nUnit).pszFormat;
}

std::string CTestSetup::GetLossPerUnitFormat(int nUnit)
{
    return GetLossPerUnitNumberFormat(nUnit) + " " + GetLossPerUnitString(nUnit);
}

std::string CTestSetup::FormatLossCompensation() const
{
    return FormatLossPerUnit(m_fLossCompensation, m_nHorizontalUnits);
}

double CTestSetup::GetMaxLossCompensation(int nUnit)
{
    // The limit is 60 ohms per foot. A sixtieth of a foot is 0.2 inch, so per inch it is 5. The
    // fixed factor 0.66 makes the limit in time units independent of the test's own velocity
    // factor.
    return 1.0 / ConvertHorizontal(1.0 / 60.0, HU_FEET, nUnit, 0.66);
}

BOOL CTestSetup::SetLossCompensation(double dSlope, int nUnit, BOOL bWarn)
{
    // The slope is limited in the unit it was entered in and converted afterwards. For a test in
    // inches, 12 ohms per foot means 1/12 foot or 1 inch per ohm, so 1 ohm per inch is stored.
    // There is no lower bound.
    const double dMax = GetMaxLossCompensation(nUnit);
    BOOL bResult = TRUE;
    if (dSlope > dMax)
    {
        // FALSE reports that the value was cut down, not that it was refused: the maximum is
        // stored all the same.
        bResult = FALSE;
        if (bWarn != FALSE)
        {
            CPrompt::Message(SubstituteTexts(LoadStr(IDS_COMPENSATION_OF_IS_TOO),
                                             {FormatLossPerUnit(dSlope, nUnit), FormatLossPerUnit(dMax, nUnit)}),
                             MB_ICONEXCLAMATION);
        }
        // Replaced after the message, which shows the entered value beside the limit.
        dSlope = dMax;
    }
    // The length per ohm is converted, so a slope of 0 stays 0.
    m_fLossCompensation = 1.0 / ConvertHorizontal(1.0 / dSlope, nUnit, m_nHorizontalUnits, 0.66);
    return bResult;
}

// ---------------------------------------------------------------------------------------
// Vertical scale and settings key

int CTestSetup::GetVerticalScaleOhmsPerDiv(int nIndex)
{
    // An index outside the table takes the nearest end; the default index 2 is 10 ohms per
    // division.
    return kOhmsPerDiv[std::clamp(nIndex, 0, kOhmsPerDivCount - 1)];
}

BOOL CTestSetup::SetVerticalScale(int nOhmsPerDiv)
{
    for (int i = 0; i < kOhmsPerDivCount; ++i)
    {
        if (kOhmsPerDiv[i] == nOhmsPerDiv)
        {
            m_nVerticalScale = i;
            return TRUE;
        }
    }
    // A value that is not in the table leaves the scale as it was.
    return FALSE;
}

std::string CTestSetup::GetRegistryKeyPath(const char* pszName)
{
    return std::string(kSettingsKey) + "\\" + (pszName != nullptr ? pszName : kDefaultTestName);
}

// ---------------------------------------------------------------------------------------
// Evaluation

int CTestSetup::CombineStatus(int a, int b)
{
    // Untested outranks even a failure, so one missing check leaves the whole test untested. The
    // order of these tests matters; taking the larger code would let a pass hide an untested part.
    if (a == StatusUntested || b == StatusUntested)
        return StatusUntested;
    if (a == StatusFail || b == StatusFail)
        return StatusFail;
    if (a == StatusPass && b == StatusPass)
        return StatusPass;
    return StatusIntermediate;
}

void CTestSetup::CalcStatistics(const double* a, int nSize, int nStart, int nCount, double& dMean, double& dStdDev,
                                double& dMax, double& dMin)
{
    dMean = 0.0;
    dStdDev = 0.0;
    // Set before the range check, so a range that does not fit still reports its first sample, if
    // that exists, as maximum and minimum, with mean and deviation 0.
    dMax = dMin = (nStart >= 0 && nStart < nSize) ? a[nStart] : 0.0;
    if (nCount < 1 || nStart < 0 || nStart + nCount > nSize)
        return;
    double dSum = 0.0;
    for (int i = nStart; i < nStart + nCount; ++i)
    {
        dSum += a[i];
        dMax = std::max(dMax, a[i]);
        dMin = std::min(dMin, a[i]);
    }
    dMean = dSum / nCount;
    double dSquares = 0.0;
    for (int i = nStart; i < nStart + nCount; ++i)
        dSquares += (dMean - a[i]) * (dMean - a[i]);
    // Divides by n, not n - 1: samples 48, 50 and 52 have mean 50, squares adding up to 8 and a
    // deviation of about 1.63.
    dStdDev = std::sqrt(dSquares / nCount);
}

// Source and destination may be the same array, as they are in Evaluate: the slope is measured
// before anything is written, and each output uses just the input at its own index.
double CTestSetup::ApplyLossCompensation(const double* pSource, double* pDestination) const
{
    const double dFullScale = GetFullScale(m_nHorizontalUnits);
    const double dStartPs = ConvertHorizontal(m_dLossStartDist, m_nHorizontalUnits, HU_PS, m_dVP);
    // A start beyond the trace leaves it unchanged. A negative one means that the first sample
    // already carries a correction: with nStart -251 it loses 251 steps.
    const int nStart = zant::TruncToInt(dStartPs / GetFullScale(HU_PS) * kPoints);
    const double dSlope = m_nLossCompensationMethod == LossNormalized
                              ? CTestLimitsFinder::SlopeBetween(pSource, dFullScale, m_dTestFrom, m_dTestTo)
                              : m_fLossCompensation;
    // Converts ohms per unit to ohms per sample: a slope of 1 over a full scale of 10 takes about
    // 0.04 off per sample, or 9.96 ohms at the last sample when the start is 0.
    const double dStep = dFullScale * dSlope / kPoints;
    // The distance from the start in double: a stored start far before the trace is valid.
    for (int i = 0; i < kPoints; ++i)
        pDestination[i] = i >= nStart ? pSource[i] - (static_cast<double>(i) - nStart) * dStep : pSource[i];
    return dSlope;
}

namespace
{

// A double-ended queue of sample indexes in a fixed array: each index enters once, so the
// trace's length is room enough and nothing is allocated.
class CIndexQueue
{
public:
    bool Empty() const { return m_nHead == m_nTail; }
    // Front and Back must not be called on an empty queue; neither checks.
    int Front() const { return m_nIndex[m_nHead]; }
    int Back() const { return m_nIndex[m_nTail - 1]; }
    void PopFront() { ++m_nHead; }
    void PopBack() { --m_nTail; }
    void PushBack(int n) { m_nIndex[m_nTail++] = n; }

private:
    // Left uninitialised, because just the entries between m_nHead and m_nTail are read and
    // PushBack has written those.
    std::array<int, CTestSetup::kPoints> m_nIndex;
    int m_nHead = 0;
    int m_nTail = 0;
};

// Keeps in q the indexes whose values may still become the window's extreme: before(a, b)
// when a value at a makes one at b useless (b never outlives a newer, better value).
template <class Before> void PushExtreme(CIndexQueue& q, int n, const double* pValue, Before before)
{
    // An equal value is dropped too, so the newest of several equals stays. The front is therefore
    // the extreme: for a minimum, the values 50, 47 and 49 leave 47 and 49.
    while (!q.Empty() && !before(pValue[q.Back()], pValue[n]))
        q.PopBack();
    q.PushBack(n);
}

} // namespace

BOOL CTestSetup::CheckEnvelope() const
{
    const double dFullScalePs = GetFullScale(HU_PS);
    const auto toIndex = [&](double x)
    { return SampleIndex(ConvertHorizontal(x, m_nHorizontalUnits, HU_PS, m_dVP), dFullScalePs); };
    const int i0 = toIndex(m_dTestFrom);
    const int i1 = toIndex(m_dTestTo);
    // A window wider than the trace is the whole region (and never overflows i + h).
    const int w = std::min(
        zant::TruncToInt(ConvertHorizontal(m_dTolMinus, m_nHorizontalUnits, HU_PS, m_dVP) * kPoints / dFullScalePs),
        4 * kPoints);
    // The window reaches h samples to either side. A window of 1 inch on a 10 inch full scale is
    // 25 samples, so h is 12; a window shorter than two samples compares each sample with its own
    // reference alone.
    const int h = w / 2;
    const double dHalfBand = m_dTolPlus * 0.5;
    // Both display traces must have been prepared by Evaluate before this call; the pointers are
    // used unchecked.
    const double* pRef = m_wfReference.m_pDisplay->data();
    const double* pMeasured = m_wfMeasured.m_pDisplay->data();

    // A sample is inside when some reference value of its window lies within half the band.
    const auto insideByScan = [&](int i, int lo, int hi)
    {
        for (int j = lo; j <= hi; ++j)
        {
            if (pRef[j] - dHalfBand < pMeasured[i] && pMeasured[i] < pRef[j] + dHalfBand)
                return true;
        }
        return false;
    };
    // A NaN compares false with everything and would push good indexes out of the queues, and
    // infinite values spoil the steps, so one such reference value sends the whole region to the
    // scan.
    bool bFinite = true;
    for (int j = i0; j <= i1 && bFinite; ++j)
        bFinite = std::isfinite(pRef[j]);

    // The window's minimum, maximum and largest step between neighbours, slid along in one
    // pass. Outside [min - band/2, max + band/2] no reference value is near; within half the
    // band of the minimum or maximum that one is. Between them, when no step of the window
    // is as large as the band, the reference passes every level closer than half the band
    // (with a margin far beyond rounding); only otherwise are the window's values scanned.
    CIndexQueue qMin;
    CIndexQueue qMax;
    CIndexQueue qStep;
    std::array<double, kPoints> step{};
    const double dTwiceHalf = 2.0 * dHalfBand;
    int nNext = i0;
    for (int i = i0; i <= i1; ++i)
    {
        const int lo = std::max(i - h, i0);
        const int hi = std::min(i + h, i1);
        // A negative window length makes lo exceed hi. The scan then finds nothing and the check
        // fails.
        if (!bFinite || lo > hi)
        {
            if (!insideByScan(i, lo, hi))
                return FALSE;
            continue;
        }
        // hi never moves back, so each reference sample enters the queues once for the whole
        // region.
        for (; nNext <= hi; ++nNext)
        {
            PushExtreme(qMin, nNext, pRef, [](double a, double b) { return a < b; });
            PushExtreme(qMax, nNext, pRef, [](double a, double b) { return a > b; });
            if (nNext > i0)
            {
                // The step is stored under the index of its left sample, so it belongs to the
                // window exactly while that index is at least lo and the right sample is at most
                // hi.
                step[static_cast<std::size_t>(nNext - 1)] = std::fabs(pRef[nNext] - pRef[nNext - 1]);
                PushExtreme(qStep, nNext - 1, step.data(), [](double a, double b) { return a > b; });
            }
        }
        // No check for empty is needed here: hi was the last index pushed, so it is still queued,
        // and it is not below lo. The step queue can be empty when the window is a single sample.
        while (qMin.Front() < lo)
            qMin.PopFront();
        while (qMax.Front() < lo)
            qMax.PopFront();
        while (!qStep.Empty() && qStep.Front() < lo)
            qStep.PopFront();

        const double m = pMeasured[i];
        const double dMin = pRef[qMin.Front()];
        const double dMax = pRef[qMax.Front()];
        // With a window from 48 to 52 and a band of 4, 54 or more and 46 or less fail at once.
        // Exactly 50 lies on the edge of both end bands; it passes if the largest step is 1, but a
        // direct jump from 48 to 52 sends it to the scan, which rejects it. A measured NaN also
        // ends in the scan and fails.
        if (m >= dMax + dHalfBand || m <= dMin - dHalfBand)
            return FALSE;
        if ((dMax - dHalfBand < m && m < dMax + dHalfBand) || (dMin - dHalfBand < m && m < dMin + dHalfBand))
            continue;
        const double dStep = qStep.Empty() ? 0.0 : step[static_cast<std::size_t>(qStep.Front())];
        const double dMargin = 1e-12 * (std::fabs(dMin) + std::fabs(dMax) + std::fabs(dHalfBand));
        if (dMin <= m && m <= dMax && dTwiceHalf - dStep > dMargin)
            continue;
        if (!insideByScan(i, lo, hi))
            return FALSE;
    }
    return TRUE;
}

// Stores the trace and evaluates it at once, so the result belongs to the new trace.
void CTestSetup::SetMeasuredWaveform(const CWaveform& wf)
{
    m_wfMeasured = wf;
    Evaluate();
}

void CTestSetup::Evaluate()
{
    CTestResult& r = m_Result;
    // Cleared first, so each early return below leaves the test untested instead of showing an
    // older result.
    r.Clear();
    const bool bEnvelope = m_nTestMethod == MethodEnvelope;
    if (m_wfMeasured.m_bValid == FALSE || !IsEvaluableKind(m_wfMeasured.m_nKind))
        return;
    if (bEnvelope && (m_wfReference.m_bValid == FALSE || !IsEvaluableKind(m_wfReference.m_nKind)))
        return;

    double* pDisplay = m_wfMeasured.GetDisplayData();
    if (m_nLossCompensationMethod != LossDefault)
        r.m_dCompensationSlope = ApplyLossCompensation(pDisplay, pDisplay);
    if (bEnvelope)
    {
        double* pRef = m_wfReference.GetDisplayData();
        // Under LossNormalized the reference is levelled with its own slope; the result records
        // just the slope applied to the measured trace.
        if (m_nLossCompensationMethod != LossDefault)
            ApplyLossCompensation(pRef, pRef);
    }
    const bool bDifferential = m_nTestType == TypeDifferential;
    // A single trace cannot serve a differential test. The compensation slope is already filled in
    // at this point, so callers must go by m_bHasResult.
    if (bDifferential && m_wfMeasured.m_nKind == CWaveform::kindSingle)
        return;

    const double dFullScale = GetFullScale(m_nHorizontalUnits);
    const bool bLPE = m_nTestMethod == MethodLPE;
    const int nStart = SampleIndex(bLPE ? m_dLPERegressionStart : m_dTestFrom, dFullScale);
    const int nEnd = SampleIndex(bLPE ? m_dLPERegressionEnd : m_dTestTo, dFullScale);
    // Both ends belong to the region: 3 to 7 inches on a 10 inch full scale is samples 75 to 175,
    // or 101 samples.
    const int nCount = nEnd - nStart + 1;
    if (nCount < 1)
        return; // a region without samples checks nothing

    CalcStatistics(pDisplay, kPoints, nStart, nCount, r.m_dMean, r.m_dStdDev, r.m_dMax, r.m_dMin);
    r.m_bHasResult = TRUE;
    r.m_dDelta = r.m_dMax - r.m_dMin;

    // The regression works in sample indexes; its scratch arrays are kept between calls.
    thread_local std::vector<double> x(kPoints);
    thread_local std::vector<double> y(kPoints);
    // Sized to the region, so that samples of an earlier, longer region do not enter the fit.
    x.resize(static_cast<std::size_t>(nCount));
    y.resize(static_cast<std::size_t>(nCount));
    for (int k = 0; k < nCount; ++k)
    {
        x[k] = nStart + k;
        y[k] = pDisplay[nStart + k];
    }
    CTDRCalculations::LinearRegression(x, y, r.m_dSlope, r.m_dIntercept);
    // The standard error divides by the number of points less two, so it needs at least three.
    if (nCount > 2)
    {
        r.m_dR2 = CTDRCalculations::CorrelationR2(x, y);
        r.m_dStdError = CTDRCalculations::StdErrorOfFit(x, y, r.m_dSlope, r.m_dIntercept);
    }
    // Turns ohms per sample into ohms per horizontal unit: 0.02 on a full scale of 10 becomes
    // about 0.5. This must follow the fit quality above, which needs the slope that matches the
    // index values in x.
    r.m_dSlope /= dFullScale / kPoints;

    if (bLPE)
    {
        // Index 0 is position 0, so the intercept needs no conversion: 50 ohms with a slope of 0.5
        // gives 50.5 at position 1.
        r.m_dLPE1 = r.m_dSlope * m_dLPEAt_1 + r.m_dIntercept;
        r.m_nLPE1Status = BandStatus(r.m_dLPE1, m_dNominalZ);
        if (m_bLPEEnable_2 != FALSE)
        {
            r.m_dLPE2 = r.m_dSlope * m_dLPEAt_2 + r.m_dIntercept;
            r.m_nLPE2Status = BandStatus(r.m_dLPE2, m_dLPEZ_2);
        }
    }

    // Capped after the difference and the launch-point statuses were formed from the full values.
    // The mean, maximum and minimum are judged below from their capped values.
    r.m_dMean = Cap(r.m_dMean);
    r.m_dStdDev = Cap(r.m_dStdDev);
    r.m_dMax = Cap(r.m_dMax);
    r.m_dMin = Cap(r.m_dMin);
    r.m_dLPE1 = Cap(r.m_dLPE1);
    r.m_dLPE2 = Cap(r.m_dLPE2);
    r.m_dDelta = Cap(r.m_dDelta);

    // Runs after the capping, since it compares the mean with the open-line value, and before the
    // overall status, which may need the crosstalk status.
    if (bDifferential)
        EvaluateDifferential(nStart, nCount);

    r.m_nMeanStatus = BandStatus(r.m_dMean, m_dNominalZ);
    r.m_nMaxStatus = BandStatus(r.m_dMax, m_dNominalZ);
    r.m_nMinStatus = BandStatus(r.m_dMin, m_dNominalZ);
    r.m_nStdDevStatus = StatusPass;
    r.m_nDeltaStatus = StatusPass;
    // A limit within 0.0001 of 0 switches this check off.
    if (CCalculations::IsWithin(m_dDeltaOhmsMax, 0.0, 1e-4) == FALSE && r.m_dDelta > m_dDeltaOhmsMax)
        r.m_nDeltaStatus = StatusFail;

    // The method decides which statuses count: the launch-point method leaves out the max - min
    // check, and an unknown method stays untested.
    switch (m_nTestMethod)
    {
    case MethodAverage:
        r.m_nStatus = CombineStatus(r.m_nMeanStatus, r.m_nDeltaStatus);
        break;
    case MethodAbsolute:
        r.m_nStatus = CombineStatus(CombineStatus(r.m_nMaxStatus, r.m_nMinStatus), r.m_nDeltaStatus);
        break;
    case MethodEnvelope:
        r.m_nStatus = CombineStatus(CheckEnvelope() != FALSE ? StatusPass : StatusFail, r.m_nDeltaStatus);
        break;
    case MethodLPE:
        r.m_nStatus = m_bLPEEnable_2 != FALSE ? CombineStatus(r.m_nLPE1Status, r.m_nLPE2Status) : r.m_nLPE1Status;
        break;
    default:
        break;
    }
    // A test that is not differential has no crosstalk status and so ends untested.
    if (m_bBackCrosstalkLimitTest != FALSE)
        r.m_nStatus = CombineStatus(r.m_nStatus, r.m_nCrosstalkStatus);
}

void CTestSetup::EvaluateDifferential(int nStart, int nCount)
{
    CTestResult& r = m_Result;
    // Kind 1 holds both odd waves and the even wave; kind 2 one combined trace (standing for
    // both odd waves) with the even wave; kind 3 the combined trace alone.
    const double* pA = m_wfMeasured.m_pWaveA->data();
    const double* pB = m_wfMeasured.m_nKind == CWaveform::kindDifferential ? m_wfMeasured.m_pWaveB->data() : pA;
    const double* pEven = m_wfMeasured.m_pWaveEven ? m_wfMeasured.m_pWaveEven->data() : nullptr;

    // These means come from the separate waves, which the loss compensation of the display trace
    // does not touch.
    const double dMeanA = MeanOf(pA, nStart, nCount);
    const double dMeanB = MeanOf(pB, nStart, nCount);
    // The odd-mode value is half the differential mean, 50 for 100 ohms; an open line keeps the
    // open-line value instead of half of it.
    r.m_dOdd = r.m_dMean < kOpenLineOhms ? r.m_dMean * 0.5 : kOpenLineOhms;
    r.m_nOddStatus = StatusPass;
    if (pEven != nullptr)
    {
        r.m_dEven = Cap(MeanOf(pEven, nStart, nCount));
        r.m_nEvenStatus = StatusPass;
    }

    // With either line open the comparison is skipped and the unbalance is set to 100 percent.
    // Crosstalk is computed just when the test asks for it and an even wave exists; otherwise it
    // stays 0.
    if (dMeanA < kOpenLineOhms && dMeanB < kOpenLineOhms)
    {
        r.m_dUnbalance = CCalculations::PercentDifference(dMeanA, dMeanB);
        if (m_bBackCrosstalkLimitTest != FALSE && pEven != nullptr)
            r.m_dCrosstalk = CCalculations::HalfRhoDifference(r.m_dOdd, r.m_dEven, dMeanA, dMeanB);
    }
    else
    {
        r.m_dUnbalance = 100.0; // either line open
    }

    // Without an even wave the crosstalk cannot be measured: a test that asks for it stays
    // untested rather than passing unchecked.
    r.m_nCrosstalkStatus = StatusPass;
    if (m_bBackCrosstalkLimitTest != FALSE)
    {
        if (pEven == nullptr)
            r.m_nCrosstalkStatus = StatusUntested;
        else if (r.m_dCrosstalk > m_dBackCrosstalkLimit)
            r.m_nCrosstalkStatus = StatusFail;
    }
    // A value equal to the unbalance limit fails, while crosstalk equal to its limit passes.
    r.m_nUnbalanceStatus = r.m_dUnbalance >= m_dDifferentialUnbalance ? StatusFail : StatusPass;
}

// ---------------------------------------------------------------------------------------
// Test region

BOOL CTestSetup::AutosetTestLimits()
{
    if (m_wfMeasured.m_bValid == FALSE || !IsEvaluableKind(m_wfMeasured.m_nKind))
        return FALSE;
    const double dFullScale = GetFullScale(m_nHorizontalUnits);
    // A local trace receives the display data, so the search runs without the loss compensation
    // that Evaluate applies.
    CWaveform::Trace display{};
    m_wfMeasured.GetDisplayData(display);
    double dFrom = m_dTestFrom;
    double dTo = m_dTestTo;
    if (CTestLimitsFinder().FindTestRegion(display.data(), dFullScale, dFrom, dTo) == FALSE)
        return FALSE;
    m_dTestFrom = dFrom;
    m_dTestTo = dTo;
    // The new region may change the full scale and with it the measurement window.
    m_wfMeasured.SetKind(CWaveform::kindSingle);
    m_wfReference.SetKind(CWaveform::kindSingle);
    // The old result was for the old region, so the test counts as untested until the next
    // evaluation.
    m_Result.Clear();
    return TRUE;
}

BOOL CTestSetup::GetRegionSlope(double& dSlope) const
{
    dSlope = 0.0;
    if (m_wfMeasured.m_bValid == FALSE || !IsEvaluableKind(m_wfMeasured.m_nKind))
        return FALSE;
    CWaveform::Trace display{};
    m_wfMeasured.GetDisplayData(display);
    // The slope is in ohms per horizontal unit of the test, the same unit in which
    // m_fLossCompensation is kept.
    dSlope = CTestLimitsFinder::SlopeBetween(display.data(), GetFullScale(m_nHorizontalUnits), m_dTestFrom, m_dTestTo);
    return TRUE;
}
