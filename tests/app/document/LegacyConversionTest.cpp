/*
 * Checks how boards in old formats are brought to the current one: the probe-length correction and
 * the channel move are tried on test lists in memory, then as options of a whole-folder conversion
 * in a temporary folder. TestsIn builds the lists, and ReadBoard loads a converted file back, so
 * the folder tests judge what was really written. Where the code may ask or tell the operator
 * something, a CScriptedPrompt has to be set up before the call, because it supplies the answers
 * and records the messages.
 */
#include "BoardFileRecords.h"
#include "app/document/BoardArchive.h"
#include "app/document/LegacyBoardConverter.h"
#include "foundation/Archive.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zant::test;

namespace
{

CLegacyBoardConverter::TestList TestsIn(const std::vector<std::pair<int, double>>& unitsAndLengths)
{
    CLegacyBoardConverter::TestList tests;
    for (const auto& [nUnit, dLength] : unitsAndLengths)
    {
        auto ts = std::make_unique<CTestSetup>(FALSE);
        ts->m_nHorizontalUnits = nUnit;
        ts->m_dProbeLength = dLength;
        tests.push_back(std::move(ts));
    }
    return tests;
}

CBoardContent ReadBoard(const std::string& path)
{
    CBoardContent c;
    CArchive ar = CArchive::OpenForLoading(path);
    // EXPECT and not ASSERT, because a fatal GoogleTest check returns without a value and cannot
    // stand in a function that returns one. A wrong version still fails the calling test, with the
    // path in its message.
    EXPECT_EQ(CBoardArchive::Load(c, ar), 16.07) << path;
    return c;
}

} // namespace

TEST(LegacyConversion, ProbeLengthCorrectionByUnit)
{
    // Each expected value is the length less an amount that depends on the unit: 4.7 - 1.3 = 3.4
    // for unit 1, 500 - 310 = 190 for unit 5. Zero is no lower limit, as 20 - 32 = -12 for unit 3
    // shows.
    const struct
    {
        int unit;
        double length;
        double expected;
    } cases[] = {
        {1, 4.7, 3.4},
        {3, 20.0, -12.0},
        {0, 1.0, 0.9},
        {2, 0.1, 0.07},
        {4, 1.0, 0.69},
        {5, 500.0, 190.0},
        {6, 1e-9, 1e-9 - 3.1e-10},
        // An unknown unit: 310 ps at a velocity factor of 0.66, in metres.
        {9, 1.0, 1.0 - 310e-12 * 0.66 * 299792459.0 / 2.0},
    };
    for (const auto& c : cases)
    {
        auto tests = TestsIn({{c.unit, c.length}});
        CLegacyBoardConverter::UpdateProbeLengths(tests);
        // The tolerance grows with the expected value but never drops below 1e-12, so 190 allows
        // 1.9e-10. For unit 6 that minimum applies and is still about 300 times smaller than the
        // correction of 3.1e-10.
        EXPECT_NEAR(tests[0]->m_dProbeLength, c.expected, 1e-12 * std::max(1.0, std::abs(c.expected))) << c.unit;
    }
}

TEST(LegacyConversion, ImportQuestionCorrectsOnlyOnYes)
{
    for (const int answer : {IDYES, IDNO})
    {
        CScriptedPrompt prompt;
        prompt.m_answers = {answer};
        auto tests = TestsIn({{1, 4.7}, {3, 20.0}});
        EXPECT_EQ(CLegacyBoardConverter::PromptImportInformation(tests), answer == IDYES ? TRUE : FALSE);
        EXPECT_DOUBLE_EQ(tests[0]->m_dProbeLength, answer == IDYES ? 3.4 : 4.7);
        ASSERT_EQ(prompt.m_messages.size(), 1u);
        // With start position 0, rfind can match only at the beginning, which makes this a
        // starts-with test.
        EXPECT_EQ(prompt.m_messages[0].rfind("Import information \x96 this ZANT testfile", 0), 0u);
        EXPECT_EQ(prompt.m_types[0], unsigned{MB_YESNO | MB_ICONEXCLAMATION});
    }
}

TEST(LegacyConversion, OnlyTestsOnExactlyChannelsOneAndTwoMove)
{
    auto tests = TestsIn({{1, 1.0}, {1, 1.0}, {1, 1.0}, {1, 1.0}});
    // Only 0x03 is channels 1 and 2 and nothing else; it moves up two bits to 0x0C. 0x07 has a
    // further channel, 0x01 lacks one and 0x30 is another pair, so these stay and the count is 1.
    const int masks[] = {0x03, 0x07, 0x01, 0x30};
    for (int i = 0; i < 4; ++i)
        tests[i]->m_nChannelSetup = masks[i];
    EXPECT_EQ(CLegacyBoardConverter::MoveChannels12To34(tests), 1);
    EXPECT_EQ(tests[0]->m_nChannelSetup, 0x0C);
    EXPECT_EQ(tests[1]->m_nChannelSetup, 0x07);
    EXPECT_EQ(tests[2]->m_nChannelSetup, 0x01);
    EXPECT_EQ(tests[3]->m_nChannelSetup, 0x30);
}

TEST(LegacyConversion, BatchConvertsGoodBoardsAndNamesTheOthers)
{
    CTempDir dir;
    const std::string src = dir.Path() + "/";
    SBoardFixture f = SBoardFixture::Typical();
    f.tests = {SBoardFixture::TestRecord("inches", 2, 0x03, 0, 1, 4.7),
               SBoardFixture::TestRecord("mm", 1, 0x07, 0, 3, 20.0)};
    // The same fixture under two versions, so that only the version can explain why one board is
    // corrected and the other is not.
    const std::string old = OldBoard("2.0", f);
    const std::string current = OldBoard("14.08", f);
    WriteFile(src + "old.zif", old);
    WriteFile(src + "UPPER.ZIF", old);
    WriteFile(src + "current.zif", current);
    WriteFile(src + "damaged.zif", old.substr(0, 300));
    WriteFile(src + "future.zif", Board16_07(f, 17.5));
    WriteFile(src + "notes.txt", "not a board");

    CScriptedPrompt prompt;
    const auto report = CLegacyBoardConverter::ConvertFolder(src, TRUE, TRUE, 1765000000);
    const std::string target = src + "Converted/";
    EXPECT_EQ(report.m_strTargetFolder, target);
    // Both lists are in byte order, with capitals before small letters, and UPPER.ZIF shows that
    // the case of the extension does not matter.
    EXPECT_EQ(report.m_Converted, (std::vector<std::string>{src + "UPPER.ZIF", src + "current.zif", src + "old.zif"}));
    EXPECT_EQ(report.m_Failed, (std::vector<std::string>{src + "damaged.zif", src + "future.zif"}));
    // The unknown version told the operator; the damaged file is only in the report.
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0],
              src + "future.zif\n\nUnable to load File Version V17.50\nCurrent Version is V16.07");

    // Nothing stands in for the files that failed; the sources are untouched.
    EXPECT_FALSE(std::filesystem::exists(target + "damaged.zif"));
    EXPECT_FALSE(std::filesystem::exists(target + "future.zif"));
    EXPECT_FALSE(std::filesystem::exists(target + "notes.txt"));
    EXPECT_EQ(ReadFile(src + "old.zif"), old);

    // An old board gets the probe correction, a 14.08 one does not; both move channels.
    const CBoardContent converted = ReadBoard(target + "old.zif");
    ASSERT_EQ(converted.m_Tests.size(), 2u);
    EXPECT_DOUBLE_EQ(converted.m_Tests[0]->m_dProbeLength, 3.4);
    EXPECT_DOUBLE_EQ(converted.m_Tests[1]->m_dProbeLength, -12.0);
    EXPECT_EQ(converted.m_Tests[0]->m_nChannelSetup, 0x0C);
    EXPECT_EQ(converted.m_Tests[1]->m_nChannelSetup, 0x07);
    EXPECT_EQ(converted.m_strExtraHeader, f.extra);
    EXPECT_EQ(converted.m_Groups.size(), 5u);
    EXPECT_EQ(converted.m_Timestamp, 1765000000);
    const CBoardContent kept = ReadBoard(target + "current.zif");
    EXPECT_DOUBLE_EQ(kept.m_Tests[0]->m_dProbeLength, 4.7);
    EXPECT_EQ(kept.m_Tests[0]->m_nChannelSetup, 0x0C);

    // Failed files are listed by name alone, while the two folders keep their full path and
    // trailing slash.
    EXPECT_EQ(CLegacyBoardConverter::FormatReport(report),
              "3 files converted from legacy format\n\nSource Folder:-\n" + src + "\n\nTarget Folder:-\n" + target +
                  "\n\n2 files could not be converted:\ndamaged.zif\nfuture.zif");
}

TEST(LegacyConversion, BatchWithoutOptionsOnlyRewritesTheFormat)
{
    CTempDir dir;
    const std::string src = dir.Path() + "/";
    SBoardFixture f = SBoardFixture::Typical();
    f.tests = {SBoardFixture::TestRecord("inches", 2, 0x03, 0, 1, 4.7)};
    WriteFile(src + "old.zif", OldBoard("1.2", f));
    CScriptedPrompt prompt;
    // The folder comes without its trailing slash here, and the result must still land in
    // Converted below it.
    const auto report = CLegacyBoardConverter::ConvertFolder(dir.Path(), FALSE, FALSE, 1765000000);
    ASSERT_EQ(report.m_Converted.size(), 1u);
    const CBoardContent c = ReadBoard(src + "Converted/old.zif");
    EXPECT_DOUBLE_EQ(c.m_Tests[0]->m_dProbeLength, 4.7);
    EXPECT_EQ(c.m_Tests[0]->m_nChannelSetup, 0x03);
    EXPECT_TRUE(prompt.m_messages.empty());
}

TEST(LegacyConversion, FolderWithoutBoardsStillGetsItsTargetFolder)
{
    CTempDir dir;
    CScriptedPrompt prompt;
    // With nothing to convert the call still succeeds: the target folder is made and the report
    // counts 0 files.
    const auto report = CLegacyBoardConverter::ConvertFolder(dir.Path() + "/", TRUE, TRUE, 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Converted")));
    EXPECT_TRUE(report.m_Converted.empty());
    EXPECT_TRUE(report.m_Failed.empty());
    EXPECT_EQ(CLegacyBoardConverter::FormatReport(report).rfind("0 files converted from legacy format", 0), 0u);
}
