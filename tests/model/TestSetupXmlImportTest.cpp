/*
 * Checks how CTestSetup reads numbered setup blocks from an XML exchange file. Each import starts
 * from the saved default test, replaces what the block's elements name, and then limits or rejects
 * values according to the unit, type and impedance of the finished test. ImportAll and
 * ImportSetups walk through the kept file of five blocks, while OneBlock and ImportOne build a
 * small file around the few elements a case needs. The fixture redirects the settings store for
 * each test, since a default test saved elsewhere would change every expectation about absent
 * elements.
 */
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/OrvinXMLFile.h"
#include "model/HorizontalUnit.h"
#include "model/TestSetup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using zant::test::CTempDir;
using zant::test::ReadFile;
using zant::test::WriteFile;

namespace
{

// The folder holds setups.xml with five blocks and setups.log, the log text expected from
// importing them.
const std::string kData = std::string(ZANT_TEST_DATA_DIR) + "/xmlimport/";

// The importer's loop: blocks 1, 2, 3 ... into one reused test, a copy kept after every TRUE.
std::vector<CTestSetup> ImportAll(COrvinXMLFile& file, COrvinDebugTextFile& log)
{
    std::vector<CTestSetup> tests;
    CTestSetup test(FALSE);
    // The first number without a block returns FALSE and ends the loop. The kept copies follow the
    // rules of copying a test, so a loss start does not survive in one without loss compensation.
    for (int n = 1; test.LoadFromXMLFile(file, "Setup", n, log); ++n)
        tests.push_back(test);
    return tests;
}

// An exchange file of one block holding the given elements, one per line.
std::string OneBlock(const std::vector<std::pair<std::string, std::string>>& elements)
{
    // Elements are written in the order given, which lets a case put a dependent element before
    // the one it depends on. Values go in unescaped, so they must not contain markup characters.
    std::string xml = "<OrvinXML>\r\n  <Setup>\r\n";
    for (const auto& [tag, value] : elements)
        xml += "    <" + tag + ">" + value + "</" + tag + ">\r\n";
    return xml + "  </Setup>\r\n</OrvinXML>\r\n";
}

// Each test starts from a settings store of its own, with no saved default test.
struct ImportFixture : testing::Test
{
    ImportFixture()
    {
        // The text is copied at once, because the following setenv may invalidate the pointer that
        // getenv returned. A variable that was not set is remembered as an empty string.
        const char* previous = std::getenv("ZANT_REGISTRY_FILE");
        m_strPreviousSettings = previous != nullptr ? previous : "";
        ::setenv("ZANT_REGISTRY_FILE", m_dir.File("settings.reg").c_str(), 1);
    }
    // Runs before the members are destroyed, so the variable no longer names a file in m_dir when
    // that folder object goes away.
    ~ImportFixture() override { ::setenv("ZANT_REGISTRY_FILE", m_strPreviousSettings.c_str(), 1); }

    // Imports block 1 of a file holding the elements; the log is not open.
    CTestSetup ImportOne(const std::vector<std::pair<std::string, std::string>>& elements)
    {
        const std::string path = m_dir.File("one.xml");
        WriteFile(path, OneBlock(elements));
        COrvinXMLFile file;
        // EXPECT is used because the fatal ASSERT macros return without a value and cannot stand
        // in a function that returns a test.
        EXPECT_TRUE(file.OpenWithRetry(path.c_str(), 0));
        CTestSetup test(FALSE);
        COrvinDebugTextFile log;
        EXPECT_TRUE(test.LoadFromXMLFile(file, "Setup", 1, log));
        return test;
    }

    // Opens the kept exchange file of several setup blocks.
    void OpenSetups(COrvinXMLFile& file) { ASSERT_TRUE(file.OpenWithRetry((kData + "setups.xml").c_str(), 0)); }

    // All blocks of the kept exchange file, imported with the log as given.
    std::vector<CTestSetup> ImportSetups(COrvinDebugTextFile& log)
    {
        // A failed ASSERT in OpenSetups leaves only that function, and the import goes on without
        // an open file. Callers therefore check for five tests before they index the result.
        COrvinXMLFile file;
        OpenSetups(file);
        return ImportAll(file, log);
    }

    // A log as the importer keeps it, without time stamps so that it can be compared.
    void OpenLog(COrvinDebugTextFile& log)
    {
        // Order matters: the path must be set before the file is cleared, and clearing comes
        // before opening because the log is opened for appending.
        log.m_bTimestamp = FALSE;
        log.SetFilePath(m_dir.File("import.txt").c_str());
        log.ClearFile();
        ASSERT_TRUE(log.OpenForAppend());
    }

    CTempDir m_dir;
    std::string m_strPreviousSettings;
};

} // namespace

TEST_F(ImportFixture, LogOfEveryElementMatchesTheKeptLog)
{
    COrvinDebugTextFile log;
    OpenLog(log);
    const std::vector<CTestSetup> tests = ImportSetups(log);
    // Closed before the comparison, so that everything logged has reached the file that is read
    // next.
    log.Close();
    EXPECT_EQ(tests.size(), 5u);
    EXPECT_EQ(ReadFile(m_dir.File("import.txt")), ReadFile(kData + "setups.log"));
}

TEST_F(ImportFixture, EveryElementReplacesItsSetting)
{
    COrvinDebugTextFile log;
    const std::vector<CTestSetup> tests = ImportSetups(log);
    ASSERT_EQ(tests.size(), 5u);

    const CTestSetup& t = tests[0];
    EXPECT_EQ(t.m_strDescription, "L3 single 50R");
    EXPECT_EQ(t.m_strLayer, "L3");
    EXPECT_DOUBLE_EQ(t.m_dNominalZ, 50.5);
    EXPECT_DOUBLE_EQ(t.m_dVP, 0.7);
    EXPECT_EQ(t.m_nTestMethod, MethodAverage);
    EXPECT_EQ(t.m_nHorizontalUnits, HU_INCHES);
    EXPECT_DOUBLE_EQ(t.m_dProbeLength, 4.5);
    EXPECT_DOUBLE_EQ(t.m_dTestFrom, 2.0);
    EXPECT_DOUBLE_EQ(t.m_dTestTo, 6.0);
    EXPECT_DOUBLE_EQ(t.m_dWindowWidth, 40.0);
    EXPECT_DOUBLE_EQ(t.m_dTolPlus, 12.0);
    EXPECT_DOUBLE_EQ(t.m_dTolMinus, 8.0);
    EXPECT_EQ(t.m_nTestType, TypeSingleEnded);
    EXPECT_EQ(t.m_nChannelSetup, 0x02);
    EXPECT_EQ(t.m_nVerticalScale, 1);
    EXPECT_EQ(t.m_bDiffUnbalanceEnable, TRUE);
    // 99.9 is still accepted as a limit, while 100 is rejected in favour of the default 15.
    EXPECT_DOUBLE_EQ(t.m_dDifferentialUnbalance, 99.9);
    EXPECT_EQ(t.m_nLossCompensationMethod, LossUser);
    // Survives the copy into the list because the block also selects LossUser.
    EXPECT_DOUBLE_EQ(t.m_dLossStartDist, 1.5);
    EXPECT_DOUBLE_EQ(t.m_fLossCompensation, 0.25);
    EXPECT_DOUBLE_EQ(t.m_dLPEAt_1, 1.5);
    EXPECT_EQ(t.m_bLPEEnable_2, TRUE);
    EXPECT_DOUBLE_EQ(t.m_dLPEZ_2, 45.0);
    EXPECT_DOUBLE_EQ(t.m_dLPEAt_2, 8.0);
    EXPECT_DOUBLE_EQ(t.m_dLPERegressionStart, 1.0);
    EXPECT_DOUBLE_EQ(t.m_dLPERegressionEnd, 5.0);
    EXPECT_EQ(t.m_nStructureNumber, 12);
}

// An absent element normally leaves the value of the default test. Method, display width and the
// unbalance check are the exceptions: they are set to Absolute, 0 and FALSE whatever the default
// test holds.
TEST_F(ImportFixture, EmptyBlockGivesTheDefaultTestWithItsThreeExceptions)
{
    COrvinXMLFile file;
    OpenSetups(file);
    COrvinDebugTextFile log;
    CTestSetup test(FALSE);
    // Block 1 first: nothing of it may carry over into block 2.
    ASSERT_TRUE(test.LoadFromXMLFile(file, "Setup", 1, log));
    ASSERT_TRUE(test.LoadFromXMLFile(file, "Setup", 2, log));

    CTestSetup expected(FALSE);
    // The fixture's store is empty, so this gives the defaults of a load and not those of the
    // constructor, which differ in two settings.
    expected.LoadFromRegistry(nullptr);
    expected.m_nTestMethod = MethodAbsolute;
    expected.m_dWindowWidth = 0.0;
    expected.m_bDiffUnbalanceEnable = FALSE;
    EXPECT_EQ(test.Compare(expected), 0);
    EXPECT_EQ(test.m_nTestMethod, MethodAbsolute);
    EXPECT_DOUBLE_EQ(test.m_dWindowWidth, 0.0);
    EXPECT_EQ(test.m_bDiffUnbalanceEnable, FALSE);
    EXPECT_DOUBLE_EQ(test.m_dTestFrom, 3.0); // absent values are not limited
}

TEST_F(ImportFixture, ValuesAreHeldWithinTheLimitsOfTheTestsUnit)
{
    COrvinDebugTextFile log;
    const std::vector<CTestSetup> tests = ImportSetups(log);
    ASSERT_EQ(tests.size(), 5u);

    // Out-of-range values are treated in two ways. Probe length and test positions are moved to
    // the nearest limit, here 22 ns, the largest range of the unit. Launch points and their
    // impedance are dropped, and the default stays.
    const CTestSetup& ns = tests[2];
    EXPECT_DOUBLE_EQ(ns.m_dNominalZ, 0.1); // "abc" reads as 0
    EXPECT_DOUBLE_EQ(ns.m_dVP, 0.33);
    EXPECT_EQ(ns.m_nTestMethod, MethodLPE); // trimmed keyword
    EXPECT_EQ(ns.m_nHorizontalUnits, HU_NS);
    EXPECT_DOUBLE_EQ(ns.m_dProbeLength, 22.0);
    EXPECT_DOUBLE_EQ(ns.m_dTestFrom, -20.0);
    EXPECT_DOUBLE_EQ(ns.m_dTestTo, 22.0);
    EXPECT_DOUBLE_EQ(ns.m_dWindowWidth, 0.0); // 5.5 ns is no range
    // 5 ohms of the limited impedance of 0.1 ohms would be 5000 percent, so the result is held at
    // 99. The impedance must be limited before the ohms are converted.
    EXPECT_DOUBLE_EQ(ns.m_dTolPlus, 99.0);    // 5 ohms of 0.1 ohms
    EXPECT_DOUBLE_EQ(ns.m_dTolMinus, 99.0);   // the percent element wins over the ohms one
    EXPECT_EQ(ns.m_nTestType, TypeDifferential);
    EXPECT_EQ(ns.m_nChannelSetup, 0x0C);
    EXPECT_EQ(ns.m_nVerticalScale, 2); // 15 ohms per division is no entry
    EXPECT_EQ(ns.m_bDiffUnbalanceEnable, FALSE);
    EXPECT_DOUBLE_EQ(ns.m_dLossStartDist, 0.0); // a copy without loss compensation has no start
    // The maximum slope for nanoseconds, not the 5.0 that applies to inches: the limit follows the
    // unit of the block.
    EXPECT_NEAR(ns.m_fLossCompensation, 19.4747, 1e-4);
    EXPECT_DOUBLE_EQ(ns.m_dLPEAt_1, 1.0); // 22 is not strictly inside
    EXPECT_EQ(ns.m_bLPEEnable_2, FALSE);  // "True"
    EXPECT_DOUBLE_EQ(ns.m_dLPEZ_2, 50.0); // 250 is not strictly inside
    EXPECT_DOUBLE_EQ(ns.m_dLPEAt_2, 21.0);
    EXPECT_DOUBLE_EQ(ns.m_dLPERegressionStart, 2.0); // swapped
    EXPECT_DOUBLE_EQ(ns.m_dLPERegressionEnd, 6.0);
    EXPECT_EQ(ns.m_nStructureNumber, 0);
    EXPECT_EQ(ns.m_nLossCompensationMethod, LossDefault); // LPE wins
    EXPECT_NEAR(ns.m_fLossCompensation, 19.4747, 1e-4);   // kept as imported

    const CTestSetup& empty = tests[3];
    EXPECT_DOUBLE_EQ(empty.m_dNominalZ, 50.0);
    EXPECT_EQ(empty.m_nTestMethod, MethodAbsolute); // no text selects Envelope
    EXPECT_EQ(empty.m_nHorizontalUnits, HU_INCHES); // "mm" names no unit
    // The block gives the two ends in reverse order. They are exchanged instead of rejected, so
    // the start is not beyond the end after an import.
    EXPECT_DOUBLE_EQ(empty.m_dTestFrom, 3.0);       // swapped
    EXPECT_DOUBLE_EQ(empty.m_dTestTo, 8.0);
    EXPECT_DOUBLE_EQ(empty.m_dWindowWidth, 0.0);
    EXPECT_DOUBLE_EQ(empty.m_dTolPlus, 10.0);
    EXPECT_DOUBLE_EQ(empty.m_dTolMinus, 5.0);
    EXPECT_EQ(empty.m_nTestType, TypeGroundlessDifferential);
    EXPECT_EQ(empty.m_nChannelSetup, 0x01);
    EXPECT_EQ(empty.m_bDiffUnbalanceEnable, FALSE);
    EXPECT_EQ(empty.m_nLossCompensationMethod, LossNormalized);
    EXPECT_EQ(empty.m_bLPEEnable_2, FALSE); // a leading blank
    EXPECT_EQ(empty.m_nStructureNumber, 111);

    const CTestSetup& pair = tests[4];
    EXPECT_EQ(pair.m_strLayer, ""); // the element stands in a comment
    EXPECT_EQ(pair.m_nHorizontalUnits, HU_METRES);
    EXPECT_EQ(pair.m_nTestType, TypeDifferential);
    EXPECT_EQ(pair.m_nChannelSetup, 0x03); // no channels named: the pair 1+2
    // Accepted because the block is in metres: a display width must match an entry in the range
    // table of the test's own unit.
    EXPECT_DOUBLE_EQ(pair.m_dWindowWidth, 1.4);
    EXPECT_EQ(pair.m_nStructureNumber, 10002);
}

// A missing block must change nothing but the file position. The search has run through the whole
// file by then, which is why the position equals the length.
TEST_F(ImportFixture, MissingBlockLeavesTestAndLogAndEndsAtTheFileEnd)
{
    COrvinXMLFile file;
    OpenSetups(file);
    COrvinDebugTextFile log;
    OpenLog(log);
    CTestSetup test(FALSE);
    test.m_strDescription = "kept";
    test.m_dNominalZ = 75.0;
    // The copy has an identity of its own, so the comparison with 0 below also relies on Compare
    // leaving the identity out.
    const CTestSetup before = test;

    EXPECT_FALSE(test.LoadFromXMLFile(file, "Setup", 6, log));
    EXPECT_EQ(test.Compare(before), 0);
    EXPECT_EQ(test.m_strDescription, "kept");
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    log.Close();
    EXPECT_EQ(ReadFile(m_dir.File("import.txt")), "");
}

// The import goes back to the opening line of the block it has read, so a caller can read the same
// block again line by line. Block 3 is used to show that it is not simply the start of the file.
TEST_F(ImportFixture, FileStandsAtTheBlockAfterTheImport)
{
    COrvinXMLFile file;
    OpenSetups(file);
    COrvinDebugTextFile log;
    CTestSetup test(FALSE);
    ASSERT_TRUE(test.LoadFromXMLFile(file, "Setup", 3, log));
    std::string line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "    <Setup>");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "        <Description>limits in ns</Description>");
}

TEST_F(ImportFixture, KeywordsAreMatchedByTheirBeginning)
{
    struct Case
    {
        const char* tag;
        const char* text;
        // A pointer to member lets one table check different integer settings. The double table
        // further down works the same way.
        int CTestSetup::*member;
        int expected;
    };
    // A text matches when it starts with the keyword, so "Averaged" and "Picoseconds" are
    // accepted, while "LP" and "Diff" stop short of theirs. "User" fails because the keyword
    // begins with "Loss". Without a match, units, type and compensation keep the default.
    const Case cases[] = {
        {"HorizontalUnits", "Feet", &CTestSetup::m_nHorizontalUnits, HU_FEET},
        {"HorizontalUnits", "Millimetres", &CTestSetup::m_nHorizontalUnits, HU_MILLIMETRES},
        {"HorizontalUnits", "Picoseconds", &CTestSetup::m_nHorizontalUnits, HU_PS},
        {"HorizontalUnits", "Seconds", &CTestSetup::m_nHorizontalUnits, HU_SECONDS},
        {"HorizontalUnits", "inches", &CTestSetup::m_nHorizontalUnits, HU_INCHES}, // case matters: kept
        {"TestMethod", "Averaged", &CTestSetup::m_nTestMethod, MethodAverage},
        {"TestMethod", "LP", &CTestSetup::m_nTestMethod, MethodAbsolute},
        {"TestType", "Ground", &CTestSetup::m_nTestType, TypeGroundlessDifferential},
        {"TestType", "Single", &CTestSetup::m_nTestType, TypeSingleEnded},
        {"TestType", "Diff", &CTestSetup::m_nTestType, TypeSingleEnded}, // too short: kept
        {"DCResistanceCompensation", "LossNorm", &CTestSetup::m_nLossCompensationMethod, LossNormalized},
        {"DCResistanceCompensation", "User", &CTestSetup::m_nLossCompensationMethod, LossDefault},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportOne({{c.tag, c.text}}).*c.member, c.expected) << c.tag << " " << c.text;
}

// The type decides how the channel digits are read. Single ended takes the first digit: "12" gives
// channel 1 and "7" gives bit 6, 0x40. Differential takes the fixed pair that contains the first
// digit: "3" gives 3+4, 0x0C, and "13" gives 1+2. Without a digit the first channel or pair is
// used.
TEST_F(ImportFixture, ChannelsFollowTheTestType)
{
    struct Case
    {
        const char* type;
        const char* channels;
        int expected;
    };
    const Case cases[] = {
        {"Single Ended", "12", 0x01}, {"Single Ended", "7", 0x40},       {"Groundless", "", 0x01},
        {"Differential", "3", 0x0C},  {"Differential", "2", 0x03},       {"Differential", "78", 0xC0},
        {"Differential", "13", 0x03}, {"Differential", "Ch none", 0x03}, {"Groundless", "56", 0x01},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportOne({{"TestType", c.type}, {"ChannelSelection", c.channels}}).m_nChannelSetup, c.expected)
            << c.type << " " << c.channels;
}

TEST_F(ImportFixture, NumberLimitsAndRanges)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> elements;
        double CTestSetup::*member;
        double expected;
    };
    // Several rows put an element before the one it depends on. 5 ohms come before the impedance
    // of 50 and still give 10 percent, and a start of -30 comes before the nanoseconds that limit
    // it to -20. The values must therefore be judged after the whole block is read.
    const Case cases[] = {
        {{{"Impedance", "0"}}, &CTestSetup::m_dNominalZ, 0.1},
        {{{"Impedance", "1000"}}, &CTestSetup::m_dNominalZ, 250.0},
        {{{"Impedance", "nan"}}, &CTestSetup::m_dNominalZ, 0.1},
        {{{"Impedance", "75 Ohms"}}, &CTestSetup::m_dNominalZ, 75.0},
        {{{"DisplayWidth", "40.00005"}}, &CTestSetup::m_dWindowWidth, 40.00005},
        {{{"DisplayWidth", "40.0001"}}, &CTestSetup::m_dWindowWidth, 0.0},
        {{{"TolerancePlus", "150"}}, &CTestSetup::m_dTolPlus, 99.0},
        {{{"TolerancePlus", "-1"}}, &CTestSetup::m_dTolPlus, 0.0},
        {{{"TolerancePlusOhms", "5"}, {"Impedance", "50"}}, &CTestSetup::m_dTolPlus, 10.0},
        {{{"ToleranceMinusOhms", "5"}, {"Impedance", "25"}}, &CTestSetup::m_dTolMinus, 20.0},
        {{{"DifferentialUnbalanceWarningLimit", "99.9"}}, &CTestSetup::m_dDifferentialUnbalance, 99.9},
        {{{"DifferentialUnbalanceWarningLimit", "100"}}, &CTestSetup::m_dDifferentialUnbalance, 15.0},
        {{{"HorizontalUnits", "Inches"}, {"TestFrom", "-100"}}, &CTestSetup::m_dTestFrom, -77.90},
        {{{"DCResistanceStart", "-30"}, {"HorizontalUnits", "Nano"}, {"DCResistanceCompensation", "LossUser"}},
         &CTestSetup::m_dLossStartDist,
         -20.0},
        {{{"DCResistanceOhms", "6"}}, &CTestSetup::m_fLossCompensation, 5.0},
        {{{"DCResistanceOhms", "-1"}}, &CTestSetup::m_fLossCompensation, 0.0},
        {{{"LPEP1Distance", "99.99"}}, &CTestSetup::m_dLPEAt_1, 99.99},
        {{{"LPEP1Distance", "100"}}, &CTestSetup::m_dLPEAt_1, 1.0},
        {{{"LPEP2Impedance", "0.1"}}, &CTestSetup::m_dLPEZ_2, 50.0},
        {{{"LPERegressionEnd", "-500"}}, &CTestSetup::m_dLPERegressionEnd, 0.0}, // swapped with the start
        {{{"LPERegressionEnd", "-500"}}, &CTestSetup::m_dLPERegressionStart, -500.0},
    };
    // The tolerance of 0.005 is needed for rounded expectations such as -77.90 inches. That is the
    // lower limit of -20 ns converted at velocity factor 0.66, about 1.979 m.
    for (const Case& c : cases)
        EXPECT_NEAR(ImportOne(c.elements).*c.member, c.expected, 0.005)
            << c.elements.front().first << " " << c.elements.front().second;
}

TEST_F(ImportFixture, VerticalScaleUnbalanceAndStructure)
{
    // The element gives ohms per division and the setting is a table index: 1 ohm is index 5 and
    // 50 ohms index 0. There is no entry for 3 ohms, so the default index 2 stays.
    EXPECT_EQ(ImportOne({{"VerticalScale", "1"}}).m_nVerticalScale, 5);
    EXPECT_EQ(ImportOne({{"VerticalScale", "50"}}).m_nVerticalScale, 0);
    EXPECT_EQ(ImportOne({{"VerticalScale", "3"}}).m_nVerticalScale, 2);
    EXPECT_EQ(ImportOne({{"DifferentialUnbalanceWarningLimit", "0.11"}}).m_bDiffUnbalanceEnable, TRUE);
    // Text that is no number reads as 0, and a limit of 0 switches the unbalance check off, while
    // 0.11 switches it on.
    EXPECT_EQ(ImportOne({{"DifferentialUnbalanceWarningLimit", "abc"}}).m_bDiffUnbalanceEnable, FALSE);
    EXPECT_EQ(ImportOne({{"StructureNumber", "8335"}}).m_nStructureNumber, 8335);
    EXPECT_EQ(ImportOne({{"StructureNumber", "-4"}}).m_nStructureNumber, 0);
    // Matched by its beginning like the other keywords, and case matters here too: "True" in block
    // 3 does not enable the point.
    EXPECT_EQ(ImportOne({{"LPEP2Enable", "TRUEly"}}).m_bLPEEnable_2, TRUE);
}

// Ohms become a percentage by dividing by the nominal impedance, which is impossible at 0. The
// tolerances of the saved default test then stay.
TEST_F(ImportFixture, ToleranceInOhmsOverASavedNominalOfZeroKeepsItsDefault)
{
    // A saved default test of 0 ohms with tolerances of 7 and 6 %.
    CTestSetup zero(FALSE);
    zero.m_dNominalZ = 0.0;
    zero.m_dTolPlus = 7.0;
    zero.m_dTolMinus = 6.0;
    // Saved under the default name in the fixture's own store, which is where the import takes its
    // starting values from.
    zero.SaveToRegistry(nullptr);

    const CTestSetup test = ImportOne({{"TolerancePlusOhms", "5"}, {"ToleranceMinusOhms", "abc"}});
    // The saved 0 is not raised to the minimum of 0.1, because limits apply only to values the
    // block contains.
    EXPECT_DOUBLE_EQ(test.m_dNominalZ, 0.0);
    EXPECT_DOUBLE_EQ(test.m_dTolPlus, 7.0);
    EXPECT_DOUBLE_EQ(test.m_dTolMinus, 6.0);
}

// Nothing remembered about the blocks of the old contents may survive reopening, neither their
// positions nor the earlier finding that block 2 does not exist.
TEST_F(ImportFixture, BlocksOfAChangedFileAreReadAgain)
{
    // The same file object reads a file that is then replaced by a longer one.
    const std::string path = m_dir.File("changing.xml");
    WriteFile(path, OneBlock({{"Description", "first"}}));
    COrvinDebugTextFile log;
    CTestSetup test(FALSE);
    {
        COrvinXMLFile file;
        ASSERT_TRUE(file.OpenWithRetry(path.c_str(), 0));
        ASSERT_TRUE(test.LoadFromXMLFile(file, "Setup", 1, log));
        EXPECT_EQ(test.m_strDescription, "first");
        EXPECT_FALSE(test.LoadFromXMLFile(file, "Setup", 2, log));
        file.Close();
        // The new contents hold two complete documents one after the other. Blocks are counted
        // through the whole file and not per root element, so "third" is block 2.
        WriteFile(path, OneBlock({{"Description", "second one"}}) + OneBlock({{"Description", "third"}}));
        ASSERT_TRUE(file.OpenWithRetry(path.c_str(), 0));
        ASSERT_TRUE(test.LoadFromXMLFile(file, "Setup", 2, log));
        EXPECT_EQ(test.m_strDescription, "third");
    }
}
