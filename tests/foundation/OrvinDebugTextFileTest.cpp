/*
 * Checks the text log: where its file goes, how lines are built and filtered, and how they are
 * found and removed again. WriteLine opens and closes the file by itself when it isn't open, while
 * the calls between OpenForAppend and Close share one opening. Most tests use a fixture with its
 * own folder and no time stamps, so that the file can be compared byte by byte. Line removal goes
 * through a temporary file beside the log, and the last tests cover its failure and a log held
 * open by another object.
 */
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/FileException.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <sys/stat.h>

using zant::test::CScriptedPrompt;
using zant::test::CTempDir;
using zant::test::ReadFile;
using zant::test::WriteFile;

namespace
{

// A log in a temporary folder without time stamps, so lines can be compared byte by byte.
struct LogFixture : testing::Test
{
    LogFixture()
    {
        m_file.m_Path.SetPath(m_dir.File("log.txt"));
        m_file.m_bTimestamp = FALSE;
    }
    std::string Content() const { return ReadFile(m_dir.File("log.txt")); }

    // Declared before m_file and so destroyed after it: the folder outlives the log object that
    // works in it.
    CTempDir m_dir;
    COrvinDebugTextFile m_file;
};

} // namespace

TEST(OrvinDebugTextFile, PathsWithoutAFolderGoIntoTheDataFolder)
{
    const std::string data = std::string(std::getenv("APPDATA")) + "/Orvin/VIDOZ9i/";
    EXPECT_EQ(COrvinDebugTextFile::ResolvePath(CFilePath()).GetPath(), data + "Dbg.txt");
    EXPECT_EQ(COrvinDebugTextFile::ResolvePath(CFilePath("CalPtLog.txt")).GetPath(), data + "CalPtLog.txt");
    // A relative folder is dropped and only the name is kept, with .txt added. An absolute folder,
    // as in the next case, is respected.
    EXPECT_EQ(COrvinDebugTextFile::ResolvePath(CFilePath("sub\\x")).GetPath(), data + "x.txt");
    EXPECT_EQ(COrvinDebugTextFile::ResolvePath(CFilePath("/tmp/logs/")).GetPath(), "/tmp/logs/Dbg.txt");

    // Writing creates the folder; the line has the stamp, then the text, then CR LF.
    COrvinDebugTextFile file;
    file.WriteLine("hello");
    const std::string written = ReadFile(data + "Dbg.txt");
    // The pattern has to match the whole file, so it must hold this one line only. As lines are
    // appended, a Dbg.txt from before would make this fail.
    EXPECT_TRUE(std::regex_match(written, std::regex(R"(\d\d-[A-Z][a-z]{2}-\d\d \d\d:\d\d:\d\d hello\r\n)")))
        << written;
    EXPECT_FALSE(file.IsOpen());
}

TEST(OrvinDebugTextFile, TimeStampUsesEnglishMonthsWhateverTheLocale)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::string stamp = COrvinDebugTextFile::TimeStamp();
    // Put back before the check, so that a failure can't leave the other tests with a foreign
    // locale.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(std::regex_match(
        stamp, std::regex(R"(\d\d-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d\d \d\d:\d\d:\d\d )")))
        << stamp;
}

TEST_F(LogFixture, PrefixSuffixAndLineEnds)
{
    struct Case
    {
        const char* prefix;
        const char* suffix;
        const char* text;
        const char* expected;
    };
    // A line end in the text isn't doubled. With a suffix it splits the output instead: x and a
    // line end with the suffix ; give A:x, then ; on a line of its own.
    const Case cases[] = {
        {"A:", "", "x", "A:x\r\n"},         {"A:", "", "x\n", "A:x\r\n"}, {"A:", ";", "x", "A:x;\r\n"},
        {"A:", ";", "x\n", "A:x\r\n;\r\n"}, {"", "", "", "\r\n"},
    };
    for (const auto& c : cases)
    {
        // WriteLine appends, so each case needs an emptied file.
        m_file.ClearFile();
        m_file.m_strPrefix = c.prefix;
        m_file.m_strSuffix = c.suffix;
        m_file.WriteLine(c.text);
        EXPECT_EQ(Content(), c.expected) << c.text;
    }
}

TEST_F(LogFixture, VerbosityDropsLinesAboveIt)
{
    // The verbosity starts at 4: a line of level 5 is dropped and one of level 4 is still written.
    m_file.WriteLine("five", 5);
    EXPECT_FALSE(CFilePath::Exists(m_dir.File("log.txt"))); // not even opened
    m_file.WriteLine("four", 4);
    ASSERT_TRUE(m_file.OpenForAppend());
    m_file.WriteLines({"a", "", "b"}, 1);
    m_file.WriteRawLine("hidden", 9);
    m_file.WriteBlankLines(2);
    m_file.Close();
    // The expected text is four from the single call, then a, an empty line and b, then the two
    // blank lines. The level 9 line is missing.
    EXPECT_EQ(Content(), "four\r\na\r\n\r\nb\r\n\r\n\r\n");

    // Blank lines obey the verbosity as well; at 0 they are dropped even though the file is open.
    m_file.m_nVerbosity = 0;
    ASSERT_TRUE(m_file.OpenForAppend());
    m_file.WriteBlankLines(3);
    m_file.Close();
    EXPECT_EQ(Content(), "four\r\na\r\n\r\nb\r\n\r\n\r\n");
}

TEST_F(LogFixture, AppendKeepsWhatIsThereAndClearEmpties)
{
    WriteFile(m_dir.File("log.txt"), "old\r\n");
    m_file.WriteLine("new");
    EXPECT_EQ(Content(), "old\r\nnew\r\n");
    m_file.ClearFile();
    EXPECT_EQ(Content(), "");
}

TEST(OrvinDebugTextFile, GetFieldTakesNumberedFields)
{
    struct Case
    {
        const char* line;
        int n;
        BOOL withSeparator;
        BOOL trim;
        const char* expected;
    };
    // Fields count from 1, and a number of 0 or past the end gives an empty text. The separator is
    // returned only if asked for, and blanks around a field stay unless trim is set.
    const Case cases[] = {
        {"a|b|c", 1, FALSE, FALSE, "a"},     {"a|b|c", 2, FALSE, FALSE, "b"},  {"a|b|c", 2, TRUE, FALSE, "b|"},
        {"a|b|c", 3, FALSE, FALSE, "c"},     {"a|b|c|", 3, FALSE, FALSE, "c"}, {"a|b|c", 4, FALSE, FALSE, ""},
        {"a|b|c", 9, FALSE, FALSE, ""},      {"a|b|c", 0, FALSE, FALSE, ""},   {"a| b |c", 2, FALSE, TRUE, "b"},
        {"a| b |c", 2, FALSE, FALSE, " b "}, {"", 1, FALSE, FALSE, ""},        {"a||c", 2, FALSE, FALSE, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COrvinDebugTextFile::GetField(c.line, c.n, '|', c.withSeparator, c.trim), c.expected)
            << c.line << " field " << c.n;
}

TEST_F(LogFixture, FindLineAndFindNthLine)
{
    // The line before the last ends in a bare LF and the last has no line end, so both forms are
    // covered.
    WriteFile(m_dir.File("log.txt"), "head\r\nKEY=1\r\n[x] one\r\nstop\r\n[x] two\r\nlast\n[x] three");
    ASSERT_TRUE(m_file.OpenForRead());

    EXPECT_EQ(m_file.FindNthLine("[x]", 2, TRUE), "[x] two");
    // The count starts at the top of the file on each call, not where the previous search stopped;
    // otherwise there would be no third match left.
    EXPECT_EQ(m_file.FindNthLine("[x]", 3, TRUE), "[x] three");
    EXPECT_EQ(m_file.FindNthLine("[x]", 4, TRUE), "");
    EXPECT_EQ(m_file.FindNthLine("[x]", 0, TRUE), "");
    EXPECT_EQ(m_file.FindNthLine("[X]", 1, TRUE), "");
    EXPECT_EQ(m_file.FindNthLine("Key", 1, FALSE), "KEY=1");

    // From the current position; a stop key ends the search, and the position can be kept.
    m_file.SeekToBegin();
    // The line stop comes before [x] two, and the stop key matches it without regard to case, so
    // the search ends with nothing.
    EXPECT_EQ(m_file.FindLine("two", FALSE, FALSE, "STOP"), "");
    EXPECT_EQ(m_file.FindLine("two", FALSE, FALSE, nullptr), "[x] two");
    const auto pos = m_file.GetPosition();
    // With both flags TRUE the line is found but the position is put back, so the next read still
    // returns last.
    EXPECT_EQ(m_file.FindLine("three", TRUE, TRUE, nullptr), "[x] three");
    EXPECT_EQ(m_file.GetPosition(), pos);
    std::string next;
    ASSERT_TRUE(m_file.ReadString(next));
    EXPECT_EQ(next, "last");
    m_file.Close();
}

TEST_F(LogFixture, RemoveMatchingLinesReplacesTheFileKeepingOrder)
{
    const std::string header = "Date|Ch|Z|Cal|Serial|\r\n";
    // The serials 7 and 77 show whether whole fields are compared: a search for part of the text
    // would also remove d4.
    WriteFile(m_dir.File("log.txt"), header + "d1|1|50|ok|7|\r\nd2|2|50|ok|8|\r\nd3|1|51|bad|7|\r\nd4|3|50|ok|77|\r\n");
    // A file of the old temporary name is someone else's and stays as it is.
    WriteFile(m_dir.File("log.tmp"), "keep me");

    ASSERT_TRUE(m_file.OpenForAppend());
    // The arguments after the separator are pairs of field number and value, and a line must match
    // all of them. Serial 7 exists, but not on channel 9, so nothing goes.
    EXPECT_EQ(m_file.RemoveMatchingLines('|', 5, "7", 2, "9"), 0);
    // Removes d1 and d3. The file is open for appending again afterwards, which the next write
    // relies on.
    EXPECT_EQ(m_file.RemoveMatchingLines('|', 5, "7"), 2);
    EXPECT_TRUE(m_file.IsOpen());
    m_file.WriteRawLine("d5|4|50|ok|9|");
    m_file.Close();
    EXPECT_EQ(Content(), header + "d2|2|50|ok|8|\r\nd4|3|50|ok|77|\r\nd5|4|50|ok|9|\r\n");
    EXPECT_EQ(ReadFile(m_dir.File("log.tmp")), "keep me");

    ASSERT_TRUE(m_file.OpenForAppend());
    EXPECT_EQ(m_file.RemoveMatchingLines('|', 2, "3", 3, "50", 4, "ok"), 1);
    m_file.Close();
    EXPECT_EQ(Content(), header + "d2|2|50|ok|8|\r\nd5|4|50|ok|9|\r\n");

    std::vector<std::string> left;
    CFilePath::FindFiles(left, (m_dir.Path() + "/").c_str());
    // The two are log.txt and the log.tmp made above.
    EXPECT_EQ(left.size(), 2u); // no temporary file stays behind
}

TEST(OrvinDebugTextFile, RemoveMatchingLinesThatCannotReplaceTheFileThrowsAndKeepsIt)
{
    // The folder moves away while the file is open: no temporary file can be made beside it.
    CTempDir dir;
    ::mkdir(dir.File("sub").c_str(), 0777);
    WriteFile(dir.File("sub/log.txt"), "a|1|\r\nb|2|\r\n");
    COrvinDebugTextFile file;
    file.m_Path.SetPath(dir.File("sub/log.txt"));
    ASSERT_TRUE(file.OpenForAppend());
    ASSERT_EQ(::rename(dir.File("sub").c_str(), dir.File("moved").c_str()), 0);
    // The open file still works after the folder was renamed, but its path no longer leads
    // anywhere, so the replacement fails. The old file has to stay open and unchanged.
    EXPECT_THROW(file.RemoveMatchingLines('|', 2, "1"), CFileException);
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_EQ(ReadFile(dir.File("moved/log.txt")), "a|1|\r\nb|2|\r\n");
}

TEST_F(LogFixture, AnOpenIsExclusiveAndAFailedOneIsReported)
{
    // Takes the messages that would otherwise be shown to the user, so that they can be counted
    // and compared.
    CScriptedPrompt prompt;
    ASSERT_TRUE(m_file.OpenForAppend());

    COrvinDebugTextFile other;
    other.m_Path = m_file.m_Path;
    other.m_bTimestamp = FALSE;
    // The failure is reported through the prompt and not thrown. The line itself is lost: only
    // free is in the file at the end.
    other.WriteLine("blocked"); // four tries, then the message
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0], "Failed to open file -\n'" + m_dir.File("log.txt") + "'");
    EXPECT_EQ(prompt.m_types[0], static_cast<unsigned>(MB_OK));

    m_file.Close();
    other.WriteLine("free");
    EXPECT_EQ(Content(), "free\r\n");
}
