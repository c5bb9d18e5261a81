// Old datalogs are brought to the current layout on their first open: every version a step
// starts from, kept as a file of that version and the file it must become.
#include "app/document/DatalogUpgrade.h"
#include "app/document/DatalogFile.h"
#include "foundation/FilePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using zant::test::CScriptedPrompt;
using zant::test::CTempDir;
using zant::test::ReadFile;
using zant::test::WriteFile;

namespace
{

const std::string kData = std::string(ZANT_TEST_DATA_DIR) + "/datalog/";

int Separators(const std::string& line)
{
    return static_cast<int>(std::count(line.begin(), line.end(), '|'));
}

} // namespace

TEST(DatalogUpgrade, EveryOldVersionBecomesItsGoldenFile)
{
    const char* const versions[] = {"1.10", "1.20", "1.30",  "1.40",  "1.50",  "1.60",  "1.80",  "1.90",
                                    "1.91", "2.00", "14.11", "15.01", "17.05", "17.10", "18.05"};
    ColumnCaptions captions;
    captions.m_strDateFormat = "%d/%m/%y";
    for (const char* v : versions)
    {
        CTempDir dir;
        CScriptedPrompt prompt;
        const std::string path = dir.File("board.zlf");
        WriteFile(path, ReadFile(kData + "v" + v + ".zlf"));
        {
            CDatalogFile file;
            file.m_Captions = captions;
            ASSERT_TRUE(file.OpenDatalog(path.c_str())) << v;
            EXPECT_EQ(file.m_nNextID, 6) << v;
            EXPECT_EQ(file.CountLines(), 4) << v;
        }
        EXPECT_EQ(ReadFile(path), ReadFile(kData + "v" + v + ".expected.zlf")) << v;
        EXPECT_TRUE(prompt.m_messages.empty()) << v;
        EXPECT_FALSE(CFilePath::Exists(dir.File("board.old")));

        // Upgraded once: the second open leaves the file as it is.
        const std::string upgraded = ReadFile(path);
        CDatalogFile again;
        ASSERT_TRUE(again.OpenDatalog(path.c_str()));
        again.Close();
        EXPECT_EQ(ReadFile(path), upgraded) << v;
    }
}

TEST(DatalogUpgrade, A1805LineLosesElevenFieldsAndGainsTwo)
{
    std::string line = "4 |";
    for (int i = 2; i <= 76; ++i)
        line += "f" + std::to_string(i) + "|";
    line += "0000|0000|";
    ASSERT_EQ(Separators(line), 78);
    CDatalogUpgrade::UpgradeLine(line, 18.05);
    EXPECT_EQ(Separators(line), 69);
    EXPECT_EQ(CDatalogLine::FieldView(line, 51), "f51");
    EXPECT_EQ(CDatalogLine::FieldView(line, 52), "0.0");
    EXPECT_EQ(CDatalogLine::FieldView(line, 53), "0.0");
    EXPECT_EQ(CDatalogLine::FieldView(line, 54), "f53");
    EXPECT_EQ(CDatalogLine::FieldView(line, 67), "f75");
    EXPECT_EQ(CDatalogLine::FieldView(line, 68), "0000");

    std::string empty;
    CDatalogUpgrade::UpgradeLine(empty, 0.0);
    EXPECT_EQ(empty, "");
    std::string current = line;
    CDatalogUpgrade::UpgradeLine(current, 21.11);
    EXPECT_EQ(current, line);
}

TEST(DatalogUpgrade, DerivedFieldsOf1705And171ComeFromTheSameRecord)
{
    // A 14.11 line: Structure (field 11) and Even Mode (field 23) decide the new fields.
    struct Case
    {
        const char* structure;
        const char* even;
        const char* structNumber;
        const char* common;
    };
    const Case cases[] = {
        {"0", "0.00", "11", "0.00"},
        {"1", "120.50", "111", "60.25"},
        {"2", "399.98", "111", "199.99"},
        {"1", "400.00", "111", "400.00"},
        {"2147483647", "n/a", "111", "0.00"},
    };
    for (const Case& c : cases)
    {
        std::string line = "2 |";
        for (int i = 2; i <= 64; ++i)
            line += (i == 11 ? c.structure : i == 23 ? c.even : "v") + std::string("|");
        line += "0000|0000|";
        ASSERT_EQ(Separators(line), 66);
        CDatalogUpgrade::UpgradeLine(line, 15.01);
        ASSERT_EQ(Separators(line), 69);
        // Where the chain of steps leaves them in a line of this age: the structure number in
        // field 62, the common-mode value in field 66 (board ID counted).
        EXPECT_EQ(CDatalogLine::FieldView(line, 62), c.structNumber) << c.structure;
        EXPECT_EQ(CDatalogLine::FieldView(line, 66), c.common) << c.even;
    }
}
