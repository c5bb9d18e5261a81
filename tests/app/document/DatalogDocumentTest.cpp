// The board document reads its datalog: every record line with its board ID, an old one
// upgraded on the way, none created for a board that has none.
#include "AppTestSupport.h"

#include "app/document/Zant32Doc.h"
#include "foundation/FilePath.h"

#include <gtest/gtest.h>

using zant::test::CAppTest;
using zant::test::CTempDir;
using zant::test::ReadFile;
using zant::test::WriteFile;

namespace
{

class DatalogDocument : public CAppTest
{
protected:
    CTempDir m_dir;
    CZant32Doc m_doc;
};

const std::string kData = std::string(ZANT_TEST_DATA_DIR) + "/datalog/";

} // namespace

TEST_F(DatalogDocument, ABoardReadsItsDatalogAndAnOldOneIsUpgraded)
{
    m_doc.SetPathName(m_dir.File("coupon.zif"));
    m_doc.m_DatalogLines.resize(3);
    m_doc.LoadDatalogFile();
    EXPECT_TRUE(m_doc.m_DatalogLines.empty());
    EXPECT_FALSE(CFilePath::Exists(m_dir.File("coupon.zlf"))) << "reading creates no datalog";

    WriteFile(m_dir.File("coupon.zlf"), ReadFile(kData + "v18.05.zlf"));
    m_doc.LoadDatalogFile();
    ASSERT_EQ(m_doc.m_DatalogLines.size(), 4u);
    EXPECT_EQ(m_doc.m_DatalogLines[0].m_nBoardID, 3);
    EXPECT_EQ(m_doc.m_DatalogLines[2].m_nBoardID, 0);
    EXPECT_EQ(m_doc.m_DatalogLines[3].m_nBoardID, 5);
    EXPECT_EQ(m_doc.m_DatalogLines[3].GetField(CDatalogLine::kFields), "0000");
    EXPECT_EQ(ReadFile(m_dir.File("coupon.zlf")).substr(0, 17), "Version | 21.11 |");

    // Another file by its path.
    WriteFile(m_dir.File("other.zlf"), ReadFile(kData + "v17.10.expected.zlf"));
    m_doc.LoadDatalogFile(m_dir.File("other.zlf").c_str());
    EXPECT_EQ(m_doc.m_DatalogLines.size(), 4u);
    EXPECT_TRUE(m_prompt.m_messages.empty());
}
