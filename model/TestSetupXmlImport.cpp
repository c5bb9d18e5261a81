// The import of one "Setup" block of an XML exchange file, written by stack-up and coupon
// design programs, into a test: every element replaces one setting of the saved default test,
// held within limits that follow from the test's own units, and every decision goes into the
// import log. Once the block is found nothing in it stops the import.
#include "model/TestSetup.h"

#include "foundation/Numbers.h"
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/OrvinXMLFile.h"
#include "foundation/RegWrap.h"
#include "foundation/StringTable.h"
#include "model/CH.h"
#include "model/Calculations.h"
#include "model/HorizontalUnit.h"
#include "model/OrvinSIStructures.h"
#include "model/XMLLineIndex.h"
#include "resources/StringIds.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct Keyword
{
    const char* pszText;
    int nValue;
};

constexpr Keyword kMethodKeywords[] = {{"Average", MethodAverage}, {"Absolute", MethodAbsolute}, {"LPE", MethodLPE}};
constexpr Keyword kUnitKeywords[] = {
    {"Feet", HU_FEET}, {"Inches", HU_INCHES}, {"Metre", HU_METRES},  {"Millimetres", HU_MILLIMETRES},
    {"Nano", HU_NS},   {"Pico", HU_PS},       {"Second", HU_SECONDS}};
constexpr Keyword kTypeKeywords[] = {
    {"Single", TypeSingleEnded}, {"Differ", TypeDifferential}, {"Ground", TypeGroundlessDifferential}};
constexpr Keyword kLossKeywords[] = {{"Default", LossDefault}, {"LossUser", LossUser}, {"LossNorm", LossNormalized}};

// The first keyword that the text begins with; FALSE when none does.
template <std::size_t N> BOOL MatchKeyword(const std::string& strText, const Keyword (&keywords)[N], int& nValue)
{
    for (const Keyword& k : keywords)
    {
        if (strText.rfind(k.pszText, 0) == 0)
        {
            nValue = k.nValue;
            return TRUE;
        }
    }
    return FALSE;
}

std::string TrimBlanks(const std::string& strText)
{
    const auto first = strText.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return strText.substr(first, strText.find_last_not_of(" \t") - first + 1);
}

std::string MethodName(int nMethod)
{
    switch (nMethod)
    {
    case MethodAverage:
        return LoadStr(IDS_AVERAGE_283);
    case MethodAbsolute:
        return LoadStr(IDS_ABSOLUTE);
    case MethodEnvelope:
        return LoadStr(IDS_ENVELOPE);
    case MethodLPE:
        return LoadStr(IDS_LPE);
    default:
        return LoadStr(IDS_UNKNOWN_VALUE);
    }
}

const char* FlagName(BOOL bFlag)
{
    return bFlag != FALSE ? "TRUE" : "FALSE";
}

double Limit(double dValue, double dLow, double dHigh)
{
    return dValue < dLow ? dLow : (dValue > dHigh ? dHigh : dValue);
}

// An element of the block: whether its line was found, and its value text.
struct SElement
{
    bool bFound = false;
    std::string strText;
};

// A number element: found, read (a value that is not empty) and the number (0 when not read).
struct SNumber
{
    bool bFound = false;
    bool bRead = false;
    double dValue = 0.0;
};

// The elements of one block, found in the lines of the file read once, and the import log.
class CSetupBlock
{
public:
    CSetupBlock(const CXMLLineIndex& index, int nBlockLine, const char* pszBlockTag, COrvinDebugTextFile& log)
        : m_index(index), m_nBlockLine(nBlockLine), m_pszBlockTag(pszBlockTag), m_log(log)
    {
    }

    // The element's value: the text of its line between the first ">" and the first "</".
    SElement Text(const char* pszTag) const
    {
        SElement e;
        const int nLine = m_index.FindFrom(m_nBlockLine, pszTag, m_pszBlockTag);
        if (nLine >= 0)
        {
            e.bFound = true;
            e.strText = COrvinXMLFile::ExtractElementText(m_index.Line(nLine).c_str(), nullptr);
        }
        return e;
    }

    // A text that is no number reads as 0; so does "nan", which no limit could hold.
    SNumber Number(const char* pszTag) const { return Value(pszTag, false); }
    SNumber Integer(const char* pszTag) const { return Value(pszTag, true); }

    // The block's log lines are collected and written together once the block is done.
    void WriteLog() const
    {
        if (m_log.IsOpen())
            m_log.WriteLines(m_vecLog, 1);
        m_vecLog.clear();
    }

    void Log(const std::string& strLine) const
    {
        if (m_log.IsOpen())
            m_vecLog.push_back(strLine);
    }

private:
    SNumber Value(const char* pszTag, bool bInteger) const
    {
        const SElement e = Text(pszTag);
        SNumber n;
        n.bFound = e.bFound;
        n.bRead = !e.strText.empty();
        if (n.bRead)
            n.dValue = bInteger ? zant::AtoI(e.strText) : zant::AtoF(e.strText);
        if (std::isnan(n.dValue))
            n.dValue = 0.0;
        return n;
    }

    const CXMLLineIndex& m_index;
    int m_nBlockLine;
    const char* m_pszBlockTag;
    COrvinDebugTextFile& m_log;
    mutable std::vector<std::string> m_vecLog;
};

std::string Tag(const char* pszTag)
{
    return COrvinXMLFile::OpenTag(pszTag);
}

// How a number element is held: limited into the range, taken only strictly inside it, or
// taken as it is.
enum class Bound
{
    clamp,
    inside,
    none,
};

// The line of a number element found; bNoDash for the elements whose line has no dash.
std::string FoundNumberLine(const SNumber& n, const char* pszTag, double dInForce, bool bNoDash)
{
    if (bNoDash)
        return zant::Format("Read '%1.2f' from %s using %1.2f", n.dValue, Tag(pszTag).c_str(), dInForce);
    return zant::Format("Read '%1.2f' from %s - using %1.2f", n.dValue, Tag(pszTag).c_str(), dInForce);
}

void ImportText(const CSetupBlock& block, const char* pszTag, std::string& strTarget)
{
    const SElement e = block.Text(pszTag);
    if (!e.bFound)
    {
        block.Log(zant::Format("'%s' not found, using default '%s'", Tag(pszTag).c_str(), strTarget.c_str()));
        return;
    }
    if (!e.strText.empty())
        strTarget = e.strText;
    block.Log(
        zant::Format("Read '%s' from %s - using '%s'", e.strText.c_str(), Tag(pszTag).c_str(), strTarget.c_str()));
}

void ImportNumber(const CSetupBlock& block, const char* pszTag, double& dTarget, Bound bound, double dLow, double dHigh,
                  bool bNoDash = false)
{
    const SNumber n = block.Number(pszTag);
    if (!n.bFound)
    {
        block.Log(zant::Format("'%s' not found, using default '%1.2f'", Tag(pszTag).c_str(), dTarget));
        return;
    }
    if (bound == Bound::inside)
    {
        if (n.bRead && dLow < n.dValue && n.dValue < dHigh)
            dTarget = n.dValue;
    }
    else
    {
        if (n.bRead)
            dTarget = n.dValue;
        if (bound == Bound::clamp)
            dTarget = Limit(dTarget, dLow, dHigh);
    }
    block.Log(FoundNumberLine(n, pszTag, dTarget, bNoDash));
}

// A keyword element: the trimmed text matched against the keywords; a text that matches none
// leaves the setting. Logged with the name of the setting in force.
template <std::size_t N, typename NameOf>
void ImportKeyword(const CSetupBlock& block, const char* pszTag, const Keyword (&keywords)[N], int& nTarget,
                   NameOf nameOf)
{
    const SElement e = block.Text(pszTag);
    if (!e.bFound)
    {
        block.Log(zant::Format("'%s' not found, using default '%s'", Tag(pszTag).c_str(), nameOf().c_str()));
        return;
    }
    const std::string strKey = TrimBlanks(e.strText);
    MatchKeyword(strKey, keywords, nTarget);
    block.Log(zant::Format("Read '%s' from %s - using %s", strKey.c_str(), Tag(pszTag).c_str(), nameOf().c_str()));
}

// A tolerance in percent, or else one in ohms converted to percent of the nominal impedance;
// either is then held within 0 to 99 %.
void ImportTolerance(const CSetupBlock& block, const char* pszPercentTag, const char* pszOhmsTag, double dNominalZ,
                     double& dTarget)
{
    const SNumber percent = block.Number(pszPercentTag);
    if (percent.bFound)
    {
        if (percent.bRead)
            dTarget = percent.dValue;
        dTarget = Limit(dTarget, 0.0, 99.0);
        block.Log(zant::Format("Read '%1.2f%%' from %s - using %1.2f%%", percent.dValue, Tag(pszPercentTag).c_str(),
                               dTarget));
        return;
    }
    const SNumber ohms = block.Number(pszOhmsTag);
    if (ohms.bFound)
    {
        // A saved default of 0 ohms has no percent: the tolerance keeps its default.
        if (ohms.bRead && dNominalZ != 0.0 && std::isfinite(dNominalZ))
            dTarget = ohms.dValue / dNominalZ * 100.0;
        dTarget = Limit(dTarget, 0.0, 99.0);
        block.Log(
            zant::Format("Read '%1.2f Ohms' from %s - using %1.2f%%", ohms.dValue, Tag(pszOhmsTag).c_str(), dTarget));
        return;
    }
    block.Log(zant::Format("'%s' or '%s' not found, using default '%1.2f%%'", Tag(pszPercentTag).c_str(),
                           Tag(pszOhmsTag).c_str(), dTarget));
}

// The channel set of a test type: one channel for a single-ended or groundless test, a pair
// for a differential one (channels 1 and 2 when the text names none).
CCH ChannelsForType(const CCH& read, int nTestType)
{
    if ((nTestType == TypeSingleEnded || nTestType == TypeGroundlessDifferential) && read.GetCount() != 1)
        return CCH(1);
    if (nTestType == TypeDifferential && read.IsDiffPair() == FALSE)
    {
        const CCH pair = read.GetPair();
        return pair.m_dwMask != 0 ? pair : CCH(3);
    }
    return read;
}

template <typename T> void SwapWhenReversed(const CSetupBlock& block, T& low, T& high, const char* pszLine)
{
    if (high < low)
    {
        std::swap(low, high);
        block.Log(pszLine);
    }
}

} // namespace

BOOL CTestSetup::LoadFromXMLFile(COrvinXMLFile& file, const char* pszBlockTag, int nNumber, COrvinDebugTextFile& log)
{
    if (!file.IsOpen() || pszBlockTag == nullptr)
        return FALSE;
    // The lines are read once per file and searched in memory; the first block of a file
    // always reads them afresh.
    CXMLLineIndex& index = CXMLLineIndex::Of(file, nNumber <= 1);
    const int nBlockLine = index.FindNth(pszBlockTag, nNumber);
    if (nBlockLine < 0)
    {
        file.SeekToEnd();
        return FALSE;
    }

    // The saved default test is read from the settings once per import (with the index: at
    // the first block, or for another file), each block starts from those values.
    thread_local const COrvinXMLFile* pDefaultsFile = nullptr;
    thread_local CRegWrap defaults(GetRegistryKeyPath(nullptr).c_str(), HKEY_CURRENT_USER);
    if (nNumber <= 1 || pDefaultsFile != &file || defaults.GetSnapshot() == nullptr)
    {
        defaults.SetKeyPath(GetRegistryKeyPath(nullptr).c_str());
        defaults.TakeSnapshot();
        pDefaultsFile = &file;
    }
    LoadFromRegistry(defaults);
    const CSetupBlock block(index, nBlockLine, pszBlockTag, log);
    if (log.IsOpen())
    {
        log.WriteBlankLines(1);
        block.Log(zant::Format("Reading setup #%i", nNumber));
    }

    ImportText(block, "Description", m_strDescription);
    ImportText(block, "Layer", m_strLayer);
    ImportNumber(block, "Impedance", m_dNominalZ, Bound::clamp, 0.1, 250.0);
    ImportNumber(block, "VP", m_dVP, Bound::clamp, 0.33, 0.99);

    // An absent or unknown method is Absolute: no text selects Envelope.
    m_nTestMethod = MethodAbsolute;
    ImportKeyword(block, "TestMethod", kMethodKeywords, m_nTestMethod, [this] { return MethodName(m_nTestMethod); });
    ImportKeyword(block, "HorizontalUnits", kUnitKeywords, m_nHorizontalUnits,
                  [this] { return CHDU::GetUnitName(GetHDU().m_nUnit); });

    // Horizontal values lie from 20 ns before the launch to the largest range of the unit.
    const double dLower = ConvertHorizontal(-20.0, HU_NS, m_nHorizontalUnits, m_dVP);
    const double dUpper = GetMaxRange(m_nHorizontalUnits);

    ImportNumber(block, "ProbeLength", m_dProbeLength, Bound::clamp, dLower, dUpper);
    ImportNumber(block, "TestFrom", m_dTestFrom, Bound::clamp, dLower, dUpper);
    ImportNumber(block, "TestTo", m_dTestTo, Bound::clamp, dLower, dUpper, true);
    SwapWhenReversed(block, m_dTestFrom, m_dTestTo, "m_dTestTo < m_dTestFrom - Attempting to Fix error !");

    // The window width is automatic unless the file names one of the unit's ranges.
    m_dWindowWidth = 0.0;
    const SNumber width = block.Number("DisplayWidth");
    if (width.bFound)
    {
        std::vector<double> ranges;
        GetRangeTable(ranges, m_nHorizontalUnits);
        for (const double dRange : ranges)
        {
            if (width.bRead && CCalculations::IsWithin(width.dValue, dRange, 1e-4) != FALSE)
                m_dWindowWidth = width.dValue;
        }
        block.Log(FoundNumberLine(width, "DisplayWidth", m_dWindowWidth, true));
    }
    else
    {
        block.Log(zant::Format("'%s' not found, using default", Tag("DisplayWidth").c_str()));
    }

    ImportTolerance(block, "TolerancePlus", "TolerancePlusOhms", m_dNominalZ, m_dTolPlus);
    ImportTolerance(block, "ToleranceMinus", "ToleranceMinusOhms", m_dNominalZ, m_dTolMinus);
    ImportKeyword(block, "TestType", kTypeKeywords, m_nTestType, [this] { return GetTestTypeString(); });

    const SElement channels = block.Text("ChannelSelection");
    if (channels.bFound)
    {
        m_nChannelSetup = static_cast<int>(ChannelsForType(CCH(channels.strText), m_nTestType).m_dwMask);
        block.Log(zant::Format("Read '%s' from %s - using %s", channels.strText.c_str(),
                               Tag("ChannelSelection").c_str(), CCH(m_nChannelSetup).GetName().c_str()));
    }
    else
    {
        block.Log(zant::Format("'%s' not found, using default '%s'", Tag("ChannelSelection").c_str(),
                               CCH(m_nChannelSetup).GetName().c_str()));
    }

    const SNumber scale = block.Integer("VerticalScale");
    if (scale.bFound)
    {
        const int nOhmsPerDiv = static_cast<int>(scale.dValue);
        SetVerticalScale(nOhmsPerDiv);
        block.Log(zant::Format("Read '%i' from %s - using %i", nOhmsPerDiv, Tag("VerticalScale").c_str(),
                               GetVerticalScaleOhmsPerDiv(m_nVerticalScale)));
    }
    else
    {
        block.Log(zant::Format("'%s' not found, using default '%i'", Tag("VerticalScale").c_str(),
                               GetVerticalScaleOhmsPerDiv(m_nVerticalScale)));
    }

    // The unbalance check is on only for a limit the file gives above 0.1 and up to 99.9 %.
    const SNumber unbalance = block.Number("DifferentialUnbalanceWarningLimit");
    m_bDiffUnbalanceEnable = FALSE;
    if (unbalance.bRead && unbalance.dValue > 0.1 && unbalance.dValue <= 99.9)
    {
        m_dDifferentialUnbalance = unbalance.dValue;
        m_bDiffUnbalanceEnable = TRUE;
    }
    block.Log(zant::Format("Read '%1.2f' from %s - using %1.2f%%", unbalance.dValue,
                           Tag("DifferentialUnbalanceWarningLimit").c_str(), m_dDifferentialUnbalance));

    ImportKeyword(block, "DCResistanceCompensation", kLossKeywords, m_nLossCompensationMethod,
                  [this] { return GetLossCompensationMethodString(); });
    ImportNumber(block, "DCResistanceStart", m_dLossStartDist, Bound::clamp, dLower, dUpper);
    ImportNumber(block, "DCResistanceOhms", m_fLossCompensation, Bound::clamp, 0.0,
                 GetMaxLossCompensation(m_nHorizontalUnits));
    ImportNumber(block, "LPEP1Distance", m_dLPEAt_1, Bound::inside, dLower, dUpper);

    const SElement lpe2 = block.Text("LPEP2Enable");
    if (lpe2.bFound)
    {
        m_bLPEEnable_2 = lpe2.strText.rfind("TRUE", 0) == 0 ? TRUE : FALSE;
        block.Log(zant::Format("Read '%s' from %s - using %s", lpe2.strText.c_str(), Tag("LPEP2Enable").c_str(),
                               FlagName(m_bLPEEnable_2)));
    }
    else
    {
        block.Log(
            zant::Format("'%s' not found, using default '%s'", Tag("LPEP2Enable").c_str(), FlagName(m_bLPEEnable_2)));
    }

    ImportNumber(block, "LPEP2Impedance", m_dLPEZ_2, Bound::inside, 0.1, 250.0);
    ImportNumber(block, "LPEP2Distance", m_dLPEAt_2, Bound::inside, dLower, dUpper);
    ImportNumber(block, "LPERegressionStart", m_dLPERegressionStart, Bound::none, 0.0, 0.0, true);
    ImportNumber(block, "LPERegressionEnd", m_dLPERegressionEnd, Bound::none, 0.0, 0.0, true);
    SwapWhenReversed(block, m_dLPERegressionStart, m_dLPERegressionEnd,
                     "m_dLPERegressionEnd < m_dLPERegressionStart - Attempting to Fix error !");

    // A structure the catalogue does not hold becomes the empty structure.
    const SNumber structure = block.Integer("StructureNumber");
    if (structure.bFound)
    {
        if (structure.bRead)
            m_nStructureNumber = static_cast<int>(structure.dValue);
        SIStructureInfo row{};
        if (COrvinSIStructures::LookupStructure(m_nStructureNumber, row) == FALSE)
            m_nStructureNumber = 0;
        block.Log(zant::Format("Read '%i' from %s - using %s (%i)", static_cast<int>(structure.dValue),
                               Tag("StructureNumber").c_str(),
                               COrvinSIStructures::GetStructureName(m_nStructureNumber).c_str(), m_nStructureNumber));
    }
    else
    {
        block.Log(zant::Format("'%s' not found, using default '%s(%i)'", Tag("StructureNumber").c_str(),
                               COrvinSIStructures::GetStructureName(m_nStructureNumber).c_str(), m_nStructureNumber));
    }

    if (m_nTestMethod == MethodLPE && m_nLossCompensationMethod != LossDefault)
    {
        m_nLossCompensationMethod = LossDefault;
        block.Log("LPE and DC Resistance Compensation mutually exclusive, LPE wins!...");
    }

    block.WriteLog();
    file.Seek(static_cast<std::int64_t>(index.Offset(nBlockLine)), CStdioFile::begin);
    return TRUE;
}
