/*
 * Exercises the line-based XML reader on a small exchange text, on a file with an unclosed comment
 * and on a missing file. FindElement leaves the file at the line it found, so the read that
 * follows takes its value from there. A search with TRUE as its last argument starts again at the
 * beginning of the file, one with FALSE goes on from the current position. To fetch several
 * elements of one block, a test saves GetPosition after finding the block and seeks back before
 * each search.
 */
#include "foundation/OrvinXMLFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using zant::test::CScriptedPrompt;
using zant::test::CTempDir;
using zant::test::WriteFile;

namespace
{

// An exchange file in the line dialect: a header, two setups, comments of one and of several
// lines, Windows and Unix line ends.
const char kExchange[] = "<OrvinXML>\r\n"
                         "  <Header>\r\n"
                         "    <Title>Coupon 7</Title>\r\n"
                         "    <Notes>first\r\n"
                         "second</Notes>\r\n"
                         "  </Header>\r\n"
                         "  <!-- <Setup> in a comment line -->\r\n"
                         "  <!-- a comment that opens here\r\n"
                         "  <Setup>\r\n"
                         "    <Impedance>99</Impedance>\r\n"
                         "  and closes here -->\n"
                         "  <Setup>\r\n"
                         "    <Impedance>50.5</Impedance>\r\n"
                         "    <Layer>  L3 </Layer>\r\n"
                         "    <Empty></Empty>\r\n"
                         "    <Tolerance>10 percent</Tolerance>\r\n"
                         "  </Setup>\r\n"
                         "  <Setup>\r\n"
                         "    <Impedance>100</Impedance>\r\n"
                         "    <Name>a</b</Name>\r\n"
                         "  </Setup>\r\n"
                         "</OrvinXML>\r\n";

// Members are destroyed in reverse order, so m_file goes before the directory that holds its file.
struct XmlFixture : testing::Test
{
    XmlFixture()
    {
        WriteFile(m_dir.File("x.xml"), kExchange);
        // The ASSERT macros return from their function and cannot be used in a constructor, so a
        // failed open is only recorded here and the test body still runs.
        EXPECT_TRUE(m_file.OpenWithRetry(m_dir.File("x.xml").c_str(), 0));
    }

    CTempDir m_dir;
    COrvinXMLFile m_file;
};

} // namespace

TEST_F(XmlFixture, ElementsOfABlockInAnyOrder)
{
    ASSERT_TRUE(m_file.FindElement("Setup", nullptr, 1, TRUE));
    const auto block = m_file.GetPosition();

    double z = 0;
    ASSERT_TRUE(m_file.FindElement("Impedance", "Setup", 1, FALSE));
    std::string line;
    EXPECT_TRUE(m_file.ReadElementText(line, nullptr));
    EXPECT_EQ(line, "50.5");

    m_file.Seek(static_cast<std::int64_t>(block), CStdioFile::begin);
    ASSERT_TRUE(m_file.FindElement("Impedance", "Setup", 1, FALSE));
    EXPECT_TRUE(m_file.ReadDouble(z, "Impedance"));
    EXPECT_DOUBLE_EQ(z, 50.5);

    struct Case
    {
        const char* tag;
        const char* value;
    };
    // Blanks around a value are kept, and an empty element makes the read return FALSE while still
    // replacing "stale" with "".
    const Case cases[] = {{"Tolerance", "10 percent"}, {"Layer", "  L3 "}, {"Empty", ""}};
    for (const auto& c : cases)
    {
        m_file.Seek(static_cast<std::int64_t>(block), CStdioFile::begin);
        ASSERT_TRUE(m_file.FindElement(c.tag, "Setup", 1, FALSE)) << c.tag;
        std::string value = "stale";
        EXPECT_EQ(m_file.ReadElementText(value, c.tag), *c.value != '\0') << c.tag;
        EXPECT_EQ(value, c.value) << c.tag;
    }

    int tolerance = -1;
    m_file.Seek(static_cast<std::int64_t>(block), CStdioFile::begin);
    ASSERT_TRUE(m_file.FindElement("Tolerance", "Setup", 1, FALSE));
    // The number is taken from the start of the text, so "10 percent" gives 10.
    EXPECT_TRUE(m_file.ReadInt(tolerance, nullptr));
    EXPECT_EQ(tolerance, 10);

    m_file.Seek(static_cast<std::int64_t>(block), CStdioFile::begin);
    ASSERT_TRUE(m_file.FindElement("Empty", "Setup", 1, FALSE));
    // Starts away from 0 to show that a failed read overwrites the variable instead of leaving it
    // as it was.
    z = 7;
    EXPECT_FALSE(m_file.ReadDouble(z, "Empty"));
    EXPECT_EQ(z, 0.0);
}

TEST_F(XmlFixture, AValueMaySpanLinesWhenReadByItsTag)
{
    ASSERT_TRUE(m_file.FindElement("Notes", "Header", 1, TRUE));
    std::string notes;
    EXPECT_TRUE(m_file.ReadElementText(notes, "Notes"));
    // The Windows line end inside the value is kept, although ReadString returns its lines without
    // one.
    EXPECT_EQ(notes, "first\r\nsecond");

    // Title stands before Notes, so this search works only because TRUE takes it back to the
    // beginning.
    ASSERT_TRUE(m_file.FindElement("Title", "Header", 1, TRUE));
    std::string title;
    EXPECT_TRUE(m_file.ReadElementText(title, "Title"));
    EXPECT_EQ(title, "Coupon 7");
}

TEST_F(XmlFixture, CommentsHideWholeLinesAndSearchesStayInTheirBlock)
{
    // The setups inside comments do not count: the first found holds 50.5, the second 100.
    ASSERT_TRUE(m_file.FindElement("Setup", nullptr, 2, TRUE));
    int z = 0;
    ASSERT_TRUE(m_file.FindElement("Impedance", "Setup", 1, FALSE));
    EXPECT_TRUE(m_file.ReadInt(z));
    EXPECT_EQ(z, 100);

    // A third setup does not exist: FALSE, and the file is at its end.
    EXPECT_FALSE(m_file.FindElement("Setup", nullptr, 3, TRUE));
    std::string line;
    EXPECT_FALSE(m_file.ReadString(line));

    // Bounded by the first setup, the second's element is not reached.
    ASSERT_TRUE(m_file.FindElement("Setup", nullptr, 1, TRUE));
    EXPECT_FALSE(m_file.FindElement("Name", "Setup", 1, FALSE));
    // After the failed bounded search the next line is a setup's opening line; the failed
    // unbounded search above left nothing to read.
    ASSERT_TRUE(m_file.ReadString(line));
    EXPECT_EQ(line, "  <Setup>");
}

TEST_F(XmlFixture, ValuesAreTakenLiterally)
{
    ASSERT_TRUE(m_file.FindElement("Name", nullptr, 1, TRUE));
    const auto at = m_file.GetPosition();
    std::string value;
    EXPECT_TRUE(m_file.ReadElementText(value, nullptr));
    EXPECT_EQ(value, "a"); // cut at the first "</"
    m_file.Seek(static_cast<std::int64_t>(at), CStdioFile::begin);
    // Given the tag, the read ends at the full "</Name>", so the stray "</b" stays in the value.
    EXPECT_TRUE(m_file.ReadElementText(value, "Name"));
    EXPECT_EQ(value, "a</b");

    struct Case
    {
        const char* text;
        const char* tag;
        const char* value;
    };
    // A missing closing tag lets the value run to the end of the text, while a missing opening tag
    // gives "". Without a tag name the value starts after the first tag's ">". Entities such as
    // &amp; are not decoded.
    const Case cases[] = {
        {"<Z>5</Z>", "Z", "5"}, {"<Z>5", "Z", "5"},       {"5</Z>", "Z", ""},
        {"<Y>5</Y>", "Z", ""},  {"no tags", nullptr, ""}, {"<a>b", nullptr, "b"},
        {"</a>", nullptr, ""},  {"<Z></Z>", "Z", ""},     {"<Z> 1 &amp; 2 </Z>", "Z", " 1 &amp; 2 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COrvinXMLFile::ExtractElementText(c.text, c.tag), c.value) << c.text;
    EXPECT_EQ(COrvinXMLFile::OpenTag("Setup"), "<Setup>");
}

TEST(OrvinXMLFile, AFileEndingInACommentEndsEveryRead)
{
    CTempDir dir;
    // The comment is never closed, so it hides the B line as well and only the first line can be
    // read.
    WriteFile(dir.File("c.xml"), "<A>1</A>\n<!-- open\n<B>2</B>\n");
    COrvinXMLFile file;
    ASSERT_TRUE(file.OpenWithRetry(dir.File("c.xml").c_str()));
    std::string line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "<A>1</A>");
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_FALSE(file.FindElement("B", nullptr, 1, TRUE));
    std::string value;
    EXPECT_FALSE(file.ReadElementText(value, "B"));
}

TEST(OrvinXMLFile, AFileThatCannotBeOpenedIsReportedWithItsCause)
{
    // Must exist before the open below, since it collects the message that the failed open shows.
    CScriptedPrompt prompt;
    CTempDir dir;
    COrvinXMLFile file;
    EXPECT_FALSE(file.OpenWithRetry(dir.File("missing.xml").c_str(), 0));
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0],
              "Unable to access File :-\n\n'" + dir.File("missing.xml") + "'\n\nClosing attempt !Err Reported - 2");
    EXPECT_FALSE(file.IsOpen());
}
