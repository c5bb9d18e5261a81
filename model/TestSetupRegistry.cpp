// A test setup kept in the settings store as a named setup: one key, one value per setting.
#include "model/TestSetup.h"

#include "foundation/StringTable.h"
#include "model/CH.h"
#include "model/HorizontalUnit.h"
#include "model/VDU.h"

#include "foundation/RegWrap.h"

#include <iterator>

namespace
{

// The unit named by a stored "Horizontal" text. The names are those of the string table; a
// text stored while other language texts were loaded is also taken by its built-in name, so
// a language change never turns a test kept in inches into one read in seconds.
CHDU ParseHorizontalName(const std::string& strName)
{
    // A name the constructor does not recognise also comes out as seconds, so seconds alone does
    // not prove a match. The next test therefore accepts any other unit at once, but seconds only
    // when the text is the name of seconds itself.
    CHDU hdu(strName);
    if (hdu.m_nUnit != CHDU::seconds || strName == CHDU::GetUnitName(CHDU::seconds))
        return hdu;
    // The position in this list becomes the unit number passed to CHDU, so the order must follow
    // the unit numbering: "Inches" stands at index 6 and gives CHDU(6). Reordering the list would
    // read stored tests in the wrong unit.
    static constexpr const char* kBuiltInNames[] = {"Seconds", "ns", "ps", "Metres", "Millimetres", "Feet", "Inches"};
    for (int i = 0; i < static_cast<int>(std::size(kBuiltInNames)); ++i)
    {
        if (strName == kBuiltInNames[i])
            return CHDU(i);
    }
    // Neither set of names matched, so the unit stays at seconds.
    return hdu;
}

// The stored number is returned as it is, not reduced to 0 or 1: a stored 2 comes back as 2. Test
// such a setting against FALSE, not for equality with TRUE.
BOOL ReadBool(CRegWrap& reg, const char* pszName, BOOL bDefault)
{
    DWORD dw = static_cast<DWORD>(bDefault);
    reg.ReadDWORD(pszName, &dw, static_cast<DWORD>(bDefault));
    return static_cast<BOOL>(dw);
}

// Negative numbers survive the trip through the unsigned DWORD: -1, the default of
// m_nGroupSpreadIndex, is held as 0xFFFFFFFF and cast back to -1.
int ReadInt(CRegWrap& reg, const char* pszName, int nDefault)
{
    DWORD dw = static_cast<DWORD>(nDefault);
    reg.ReadDWORD(pszName, &dw, static_cast<DWORD>(nDefault));
    return static_cast<int>(dw);
}

double ReadDouble(CRegWrap& reg, const char* pszName, double dDefault)
{
    double d = dDefault;
    reg.ReadDouble(pszName, &d, dDefault);
    return d;
}

std::string ReadText(CRegWrap& reg, const char* pszName, const std::string& strDefault)
{
    std::string str;
    reg.ReadString(pszName, str, strDefault.c_str());
    return str;
}

} // namespace

void CTestSetup::LoadFromRegistry(const char* pszName)
{
    CRegWrap reg(GetRegistryKeyPath(pszName).c_str(), HKEY_CURRENT_USER);
    // Every value from one read of the key.
    reg.TakeSnapshot();
    // The XML import calls this overload directly with a snapshot it keeps, so that every block of
    // a file starts from the same stored values without reading the key again.
    LoadFromRegistry(reg);
}

// Replaces all the settings listed here; a value missing from the key takes the default given in
// its line. Numbers are assigned as stored, without limits. The order of the lines matters, since
// some defaults are computed from settings read earlier.
void CTestSetup::LoadFromRegistry(CRegWrap& reg)
{
    // Must come first: the fallbacks for "Horizontal" and "ChannelSetup" are the unit and channels
    // that the object holds at that moment.
    SetDefaults();
    // The m_dVersion value that SaveToRegistry writes is not consulted; a loaded setup counts as
    // current.
    m_dVersion = kCurrentVersion;
    m_strDescription = ReadText(reg, "m_strDescription", "");
    m_dNominalZ = ReadDouble(reg, "m_dNominalZ", 50.0);
    m_strLayer = ReadText(reg, "m_strLayer", "");
    m_dTolMinus = ReadDouble(reg, "m_dTolMinus", 10.0);
    m_dTolPlus = ReadDouble(reg, "m_dTolPlus", 10.0);
    m_dVP = ReadDouble(reg, "m_dVP", 0.66);
    m_fLossCompensation = ReadDouble(reg, "m_fLossCompensation", 0.0);
    m_nTestMethod = ReadInt(reg, "m_nTestMethod", MethodAbsolute);
    // The unit has to be in place before the launch point defaults below, which are fractions of
    // the full scale in that unit.
    SetHorizontalUnits(ParseHorizontalName(ReadText(reg, "Horizontal", CHDU::GetUnitName(GetHDU().m_nUnit))));
    m_nVerticalScale = 2; // "Vertical" always holds ohms: the scale itself is not kept
    m_dProbeLength = ReadDouble(reg, "m_dProbeLength", 4.7);
    m_dTestFrom = ReadDouble(reg, "m_dTestFrom", 3.0);
    m_dTestTo = ReadDouble(reg, "m_dTestTo", 7.0);
    m_nTestType = ReadInt(reg, "m_nTestType", TypeSingleEnded);
    // Channels are stored by name and turned back into a mask. The default mask takes the same
    // route, through its name.
    m_nChannelSetup = static_cast<int>(CCH(ReadText(reg, "ChannelSetup", CCH(m_nChannelSetup).GetName())).m_dwMask);
    m_nGroupSpreadIndex = ReadInt(reg, "m_nGroupSpreadIndex", -1);
    m_dDifferentialUnbalance = ReadDouble(reg, "m_dDifferentialUnbalance", 15.0);
    m_dLossStartDist = ReadDouble(reg, "m_dLossStartDist", 0.0);
    m_dBackCrosstalkLimit = ReadDouble(reg, "m_dBackCrosstalkLimit", 0.1);
    m_bBackCrosstalkLimitTest = ReadBool(reg, "m_bBackCrosstalkLimitTest", FALSE);
    m_dWindowWidth = ReadDouble(reg, "m_dWindowWidth", 0.0);
    m_bDiffUnbalanceEnable = ReadBool(reg, "m_bDiffUnbalanceEnable", FALSE);
    m_bLPEEnable_2 = ReadBool(reg, "m_bLPEEnable_2", FALSE);
    // Without stored launch points the two lie symmetrically, a tenth of the full scale from
    // either end: a full scale of 20 gives 2 and 18. The second default uses the first point as
    // just read, so a stored first point of 5 gives 15.
    m_dLPEAt_1 = ReadDouble(reg, "m_dLPEAt_1", GetFullScale(m_nHorizontalUnits) / 10.0);
    m_dLPEZ_2 = ReadDouble(reg, "m_dLPEZ_2", 50.0);
    m_dLPEAt_2 = ReadDouble(reg, "m_dLPEAt_2", GetFullScale(m_nHorizontalUnits) - m_dLPEAt_1);
    m_dLPERegressionStart = ReadDouble(reg, "m_dLPERegressionStart", 0.0);
    m_dLPERegressionEnd = ReadDouble(reg, "m_dLPERegressionEnd", 0.0);
    // Relies on the test type read above: 111 for a differential test, 11 for the others,
    // groundless differential included.
    m_nStructureNumber = ReadInt(reg, "m_nStructureNumber", m_nTestType == TypeDifferential ? 111 : 11);
    m_nLossCompensationMethod = ReadInt(reg, "m_nLossCompensationMethod", LossDefault);
    m_bIntermediateToleranceActive = ReadBool(reg, "m_bIntermediateToleranceActive", FALSE);
    m_dIntermediateTolPlus = ReadDouble(reg, "m_dIntermediateTolPlus", 10.0);
    m_dIntermediateTolMinus = ReadDouble(reg, "m_dIntermediateTolMinus", 12.0);
    m_dDeltaOhmsMax = ReadDouble(reg, "m_dDeltaOhmsMax", 0.0);
    m_bTolOhmsSelected = ReadBool(reg, "m_bTolOhmsSelected", FALSE);
    m_bAutorunNextTest = ReadBool(reg, "m_bAutorunNextTest", FALSE);
}

// Value names must match those in LoadFromRegistry letter for letter. A setting added on one side
// only would silently load as its default.
void CTestSetup::SaveToRegistry(const char* pszName) const
{
    CRegWrap reg(GetRegistryKeyPath(pszName).c_str(), HKEY_CURRENT_USER);
    // Counterpart of ReadInt and ReadBool: the cast keeps the bit pattern, so negative values
    // return unchanged.
    const auto writeInt = [&](const char* pszValue, int n) { reg.WriteDWORD(pszValue, static_cast<DWORD>(n)); };
    reg.WriteDouble("m_dVersion", m_dVersion);
    reg.WriteString("m_strDescription", m_strDescription.c_str());
    reg.WriteDouble("m_dNominalZ", m_dNominalZ);
    reg.WriteString("m_strLayer", m_strLayer.c_str());
    reg.WriteDouble("m_dTolMinus", m_dTolMinus);
    reg.WriteDouble("m_dTolPlus", m_dTolPlus);
    reg.WriteDouble("m_dVP", m_dVP);
    reg.WriteDouble("m_fLossCompensation", m_fLossCompensation);
    writeInt("m_nTestMethod", m_nTestMethod);
    // Written in the language loaded now, which may differ from the one in use at load;
    // ParseHorizontalName bridges that with its built-in names.
    reg.WriteString("Horizontal", CHDU::GetUnitName(GetHDU().m_nUnit).c_str());
    // Not read back: a load sets the vertical scale to 2, whichever scale this test has.
    reg.WriteString("Vertical", CVDU::GetUnitName(CVDU::ohms).c_str());
    reg.WriteDouble("m_dProbeLength", m_dProbeLength);
    reg.WriteDouble("m_dTestFrom", m_dTestFrom);
    reg.WriteDouble("m_dTestTo", m_dTestTo);
    writeInt("m_nTestType", m_nTestType);
    reg.WriteString("ChannelSetup", CCH(m_nChannelSetup).GetName().c_str());
    writeInt("m_nGroupSpreadIndex", m_nGroupSpreadIndex);
    reg.WriteDouble("m_dDifferentialUnbalance", m_dDifferentialUnbalance);
    reg.WriteDouble("m_dLossStartDist", m_dLossStartDist);
    reg.WriteDouble("m_dBackCrosstalkLimit", m_dBackCrosstalkLimit);
    writeInt("m_bBackCrosstalkLimitTest", m_bBackCrosstalkLimitTest);
    reg.WriteDouble("m_dWindowWidth", m_dWindowWidth);
    writeInt("m_bDiffUnbalanceEnable", m_bDiffUnbalanceEnable);
    writeInt("m_bLPEEnable_2", m_bLPEEnable_2);
    reg.WriteDouble("m_dLPEAt_1", m_dLPEAt_1);
    reg.WriteDouble("m_dLPEZ_2", m_dLPEZ_2);
    reg.WriteDouble("m_dLPEAt_2", m_dLPEAt_2);
    reg.WriteDouble("m_dLPERegressionStart", m_dLPERegressionStart);
    reg.WriteDouble("m_dLPERegressionEnd", m_dLPERegressionEnd);
    writeInt("m_nStructureNumber", m_nStructureNumber);
    writeInt("m_nLossCompensationMethod", m_nLossCompensationMethod);
    writeInt("m_bIntermediateToleranceActive", m_bIntermediateToleranceActive);
    reg.WriteDouble("m_dIntermediateTolPlus", m_dIntermediateTolPlus);
    reg.WriteDouble("m_dIntermediateTolMinus", m_dIntermediateTolMinus);
    reg.WriteDouble("m_dDeltaOhmsMax", m_dDeltaOhmsMax);
    writeInt("m_bTolOhmsSelected", m_bTolOhmsSelected);
    writeInt("m_bAutorunNextTest", m_bAutorunNextTest);
}
