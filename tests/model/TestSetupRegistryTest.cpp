/*
 * Exercises how a CTestSetup is saved to and loaded from the settings store, down to the text each
 * value is stored as. The loading tests go through Loaded, which reads a named setup into a fresh
 * object, while SetupKey opens the same key directly to plant or inspect one stored value. Loading
 * fills absent values with defaults, some of which depend on values read earlier in the same load,
 * so those tests plant a value first and then load. The tests use different key names, because
 * stored values outlive the object that wrote them.
 */
#include "foundation/RegWrap.h"
#include "foundation/StringTable.h"
#include "model/HorizontalUnit.h"
#include "model/TestSetup.h"

#include <gtest/gtest.h>

namespace
{

// A settings-store object on the key of a named setup, to write or inspect single values.
struct SetupKey
{
    // Takes the path from the same function the class offers, so the key follows any change of the
    // layout. The name "RoundTrip" opens the key that SaveToRegistry("RoundTrip") wrote.
    explicit SetupKey(const char* pszName) : reg(CTestSetup::GetRegistryKeyPath(pszName).c_str(), HKEY_CURRENT_USER) {}
    CRegWrap reg;
};

// The description is filled before the load, so a load that skipped an absent value would return
// "left over" instead of the empty default.
CTestSetup Loaded(const char* pszName)
{
    CTestSetup t;
    t.m_strDescription = "left over";
    t.LoadFromRegistry(pszName);
    return t;
}

} // namespace

// Loading nothing is not the same as constructing: a constructed test has the unbalance check TRUE
// and an intermediate plus tolerance of 12.0, while the load gives FALSE and 10.0.
TEST(TestSetupRegistry, NeverSavedSetupGivesTheDefaultsWithTwoDifferences)
{
    const CTestSetup loaded = Loaded("NeverSaved");
    CTestSetup expected;
    expected.m_bDiffUnbalanceEnable = FALSE;
    expected.m_dIntermediateTolPlus = 10.0;
    EXPECT_EQ(loaded.m_strDescription, "");
    EXPECT_EQ(loaded.m_bDiffUnbalanceEnable, FALSE);
    EXPECT_EQ(loaded.m_dIntermediateTolPlus, 10.0);
    EXPECT_EQ(loaded.m_dIntermediateTolMinus, 12.0);
    EXPECT_EQ(loaded.m_nHorizontalUnits, HU_INCHES);
    EXPECT_EQ(loaded.m_nChannelSetup, 1);
    EXPECT_EQ(loaded.m_nGroupSpreadIndex, -1);
    // The launch points follow from the default full scale of 10 inches: a tenth is 1.0 and the
    // rest is 9.0.
    EXPECT_EQ(loaded.m_dLPEAt_1, 1.0);
    EXPECT_EQ(loaded.m_dLPEAt_2, 9.0);
    EXPECT_EQ(loaded.m_nStructureNumber, 11);
    EXPECT_EQ(loaded.m_dBackCrosstalkLimit, 0.1);
    EXPECT_EQ(loaded.m_dVP, 0.66);
    EXPECT_EQ(loaded.m_dProbeLength, 4.7);
}

// Values are chosen away from the load defaults where possible, such as a VP of 0.55 against 0.66,
// so a setting missing from either the save or the load comes back visibly wrong.
TEST(TestSetupRegistry, SaveThenLoadRestoresEverySetting)
{
    CTestSetup t;
    t.m_dVersion = 20.5;
    t.m_strDescription = "Stripline 50R";
    t.m_dNominalZ = 75.0;
    t.m_strLayer = "L4";
    t.m_dTolMinus = 8.0;
    t.m_dTolPlus = 9.0;
    t.m_dVP = 0.55;
    t.m_fLossCompensation = 0.25;
    t.m_nTestMethod = MethodLPE;
    t.m_nHorizontalUnits = HU_MILLIMETRES;
    t.m_nVerticalScale = 4;
    t.m_dProbeLength = 120.0;
    t.m_dTestFrom = 40.0;
    t.m_dTestTo = 160.0;
    t.m_nTestType = TypeDifferential;
    t.m_nChannelSetup = 0x0C;
    t.m_nGroupSpreadIndex = -1;
    t.m_dDifferentialUnbalance = 12.5;
    // Needs the loss method set further down: assigning a test without loss compensation resets
    // this distance to 0.
    t.m_dLossStartDist = 20.0;
    t.m_dBackCrosstalkLimit = 0.25;
    t.m_bBackCrosstalkLimitTest = 7; // a BOOL keeps its number
    t.m_dWindowWidth = 250.0;
    t.m_bDiffUnbalanceEnable = TRUE;
    t.m_bLPEEnable_2 = TRUE;
    t.m_dLPEAt_1 = 15.0;
    t.m_dLPEZ_2 = 55.0;
    t.m_dLPEAt_2 = 200.0;
    t.m_dLPERegressionStart = 30.0;
    t.m_dLPERegressionEnd = 90.0;
    t.m_nStructureNumber = 112;
    t.m_nLossCompensationMethod = LossNormalized;
    t.m_bIntermediateToleranceActive = TRUE;
    t.m_dIntermediateTolPlus = 14.0;
    t.m_dIntermediateTolMinus = 13.0;
    t.m_dDeltaOhmsMax = 3.5;
    t.m_bTolOhmsSelected = TRUE;
    t.m_bAutorunNextTest = TRUE;
    t.m_nSpare[0] = 5; // never stored
    t.SaveToRegistry("RoundTrip");

    const CTestSetup r = Loaded("RoundTrip");
    // The 20.5 does reach the store, as the text check below shows, but a loaded test carries the
    // current 21.11 and not the stored number.
    EXPECT_EQ(r.m_dVersion, 21.11);
    EXPECT_EQ(r.m_strDescription, t.m_strDescription);
    EXPECT_EQ(r.m_dNominalZ, t.m_dNominalZ);
    EXPECT_EQ(r.m_strLayer, t.m_strLayer);
    EXPECT_EQ(r.m_dTolMinus, t.m_dTolMinus);
    EXPECT_EQ(r.m_dTolPlus, t.m_dTolPlus);
    EXPECT_EQ(r.m_dVP, t.m_dVP);
    EXPECT_EQ(r.m_fLossCompensation, t.m_fLossCompensation);
    EXPECT_EQ(r.m_nTestMethod, t.m_nTestMethod);
    EXPECT_EQ(r.m_nHorizontalUnits, t.m_nHorizontalUnits);
    EXPECT_EQ(r.m_nVerticalScale, 2); // not kept
    EXPECT_EQ(r.m_dProbeLength, t.m_dProbeLength);
    EXPECT_EQ(r.m_dTestFrom, t.m_dTestFrom);
    EXPECT_EQ(r.m_dTestTo, t.m_dTestTo);
    EXPECT_EQ(r.m_nTestType, t.m_nTestType);
    EXPECT_EQ(r.m_nChannelSetup, t.m_nChannelSetup);
    EXPECT_EQ(r.m_nGroupSpreadIndex, -1);
    EXPECT_EQ(r.m_dDifferentialUnbalance, t.m_dDifferentialUnbalance);
    EXPECT_EQ(r.m_dLossStartDist, t.m_dLossStartDist);
    EXPECT_EQ(r.m_dBackCrosstalkLimit, t.m_dBackCrosstalkLimit);
    EXPECT_EQ(r.m_bBackCrosstalkLimitTest, 7);
    EXPECT_EQ(r.m_dWindowWidth, t.m_dWindowWidth);
    EXPECT_EQ(r.m_bDiffUnbalanceEnable, TRUE);
    EXPECT_EQ(r.m_bLPEEnable_2, TRUE);
    EXPECT_EQ(r.m_dLPEAt_1, t.m_dLPEAt_1);
    EXPECT_EQ(r.m_dLPEZ_2, t.m_dLPEZ_2);
    EXPECT_EQ(r.m_dLPEAt_2, t.m_dLPEAt_2);
    EXPECT_EQ(r.m_dLPERegressionStart, t.m_dLPERegressionStart);
    EXPECT_EQ(r.m_dLPERegressionEnd, t.m_dLPERegressionEnd);
    EXPECT_EQ(r.m_nStructureNumber, t.m_nStructureNumber);
    EXPECT_EQ(r.m_nLossCompensationMethod, t.m_nLossCompensationMethod);
    EXPECT_EQ(r.m_bIntermediateToleranceActive, TRUE);
    EXPECT_EQ(r.m_dIntermediateTolPlus, t.m_dIntermediateTolPlus);
    EXPECT_EQ(r.m_dIntermediateTolMinus, t.m_dIntermediateTolMinus);
    EXPECT_EQ(r.m_dDeltaOhmsMax, t.m_dDeltaOhmsMax);
    EXPECT_EQ(r.m_bTolOhmsSelected, TRUE);
    EXPECT_EQ(r.m_bAutorunNextTest, TRUE);
    EXPECT_EQ(r.m_nSpare[0], 0);

    // The stored forms.
    SetupKey key("RoundTrip");
    std::string str;
    key.reg.ReadString("Horizontal", str, "");
    EXPECT_EQ(str, "Millimetres");
    // The vertical entry holds a unit word and not the scale index, which is why index 4 came back
    // as the default 2 above.
    key.reg.ReadString("Vertical", str, "");
    EXPECT_EQ(str, "Ohms");
    key.reg.ReadString("ChannelSetup", str, "");
    // Mask 0x0C has bits 2 and 3 set, and bit 0 stands for channel 1, so the text names channels 3
    // and 4.
    EXPECT_EQ(str, "Ch34");
    key.reg.ReadString("m_dVP", str, "");
    // Doubles are stored as text in exponent form with six decimals, which makes seven significant
    // digits.
    EXPECT_EQ(str, "5.500000e-01");
    key.reg.ReadString("m_dVersion", str, "");
    EXPECT_EQ(str, "2.050000e+01");
    DWORD dw = 0;
    key.reg.ReadDWORD("m_nGroupSpreadIndex", &dw, 0);
    // The index -1 is stored as an unsigned 32-bit value with all bits set and turns back into -1
    // on loading.
    EXPECT_EQ(dw, 0xFFFFFFFFu);
}

TEST(TestSetupRegistry, DoublesKeepSevenDigits)
{
    CTestSetup t;
    t.m_dNominalZ = 50.123456789;
    t.SaveToRegistry("Digits");
    // The stored text is 5.012346e+01, and parsing it gives the same double as the literal, so an
    // exact comparison works. Other exact round trips need values of at most seven digits.
    EXPECT_EQ(Loaded("Digits").m_dNominalZ, 50.12346);
}

TEST(TestSetupRegistry, StoredTextsOfUnitsAndChannels)
{
    struct Case
    {
        const char* pszHorizontal;
        const char* pszChannels;
        int nUnit;
        int nMask;
    };
    const Case cases[] = {
        {"Feet", "None", HU_FEET, 0},   {"ns", "Ch34", HU_NS, 0x0C},
        {"feet", "Ch1", HU_SECONDS, 1}, // names compare exactly: no unit is seconds
        {"Seconds", "", HU_SECONDS, 0}, {"Inches", "Ch9", HU_INCHES, 0},
    };
    for (const Case& c : cases)
    {
        // Every row reuses one key. Both values are overwritten before each load, so nothing of
        // the row before can show through.
        SetupKey key("Texts");
        key.reg.WriteString("Horizontal", c.pszHorizontal);
        key.reg.WriteString("ChannelSetup", c.pszChannels);
        const CTestSetup t = Loaded("Texts");
        EXPECT_EQ(t.m_nHorizontalUnits, c.nUnit) << c.pszHorizontal;
        EXPECT_EQ(t.m_nChannelSetup, c.nMask) << c.pszChannels;
    }
}

// The unit is stored as a word in the language in use. Loading accepts both the current
// translation and the English word, so a store written before a language change stays readable.
TEST(TestSetupRegistry, UnitStoredUnderAnotherLanguageStillReads)
{
    SetupKey key("Language");
    key.reg.WriteString("Horizontal", "Inches");
    CStringTable::SetOverrides({{137, "Zoll"}, {138, "Fuss"}});
    const CTestSetup english = Loaded("Language");
    key.reg.WriteString("Horizontal", "Fuss");
    const CTestSetup translated = Loaded("Language");
    // Saving writes the translated word: feet goes out as "Fuss" while the overrides are active.
    CTestSetup saved;
    saved.m_nHorizontalUnits = HU_FEET;
    saved.SaveToRegistry("Language");
    std::string str;
    key.reg.ReadString("Horizontal", str, "");
    // The overrides are shared by the whole process, so they are cleared before the checks and
    // cannot reach later tests.
    CStringTable::SetOverrides({});
    EXPECT_EQ(english.m_nHorizontalUnits, HU_INCHES);
    EXPECT_EQ(translated.m_nHorizontalUnits, HU_FEET);
    EXPECT_EQ(str, "Fuss");
}

// A missing structure number gets its default from the test type: type 2 gives 111, types 1 and 3
// give 11. The type must therefore be read first.
TEST(TestSetupRegistry, DefaultsThatDependOnValuesReadBefore)
{
    struct Case
    {
        DWORD nType;
        int nStructure;
    };
    for (const Case& c : {Case{2, 111}, Case{3, 11}, Case{1, 11}})
    {
        SetupKey key("Derived");
        key.reg.WriteDWORD("m_nTestType", c.nType);
        EXPECT_EQ(Loaded("Derived").m_nStructureNumber, c.nStructure) << c.nType;
    }
    // The launch points default to a tenth and the rest of the full scale as read so far.
    SetupKey key("Scale");
    // Only the test end is stored. It must be read before the launch points: 20.0 times 1.11 is
    // 22.2, the scale becomes 22.5, a tenth is 2.25 and the rest 20.25.
    key.reg.WriteDouble("m_dTestTo", 20.0);
    const CTestSetup t = Loaded("Scale");
    EXPECT_EQ(t.GetFullScale(HU_INCHES), 22.5); // 22.2 rounded up to the list
    EXPECT_EQ(t.m_dLPEAt_1, 2.25);
    EXPECT_EQ(t.m_dLPEAt_2, 20.25);
}

TEST(TestSetupRegistry, NewTestsStartFromTheSavedDefaultTest)
{
    CTestSetup saved;
    saved.m_dNominalZ = 90.0;
    saved.m_strLayer = "Top";
    // A null name stands for "DefaultTest", as the last check confirms. The constructor reads that
    // setup when given TRUE and keeps the built-in values when given FALSE.
    saved.SaveToRegistry(nullptr);
    const CTestSetup fresh(TRUE);
    EXPECT_EQ(fresh.m_dNominalZ, 90.0);
    EXPECT_EQ(fresh.m_strLayer, "Top");
    const CTestSetup plain(FALSE);
    EXPECT_EQ(plain.m_dNominalZ, 50.0);
    EXPECT_EQ(Loaded("DefaultTest").m_strLayer, "Top");
}
