// The import of XML test-list exchange files: header, notes, blocks, the trace it writes and
// where (and whether) the board archive is saved.
#include "AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/PendingAction.h"
#include "app/Zant32App.h"
#include "app/settings/PasswordStore.h"
#include "app/document/RecentFileList.h"
#include "app/document/XmlTestListImport.h"
#include "app/document/Zant32Doc.h"
#include "foundation/FilePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace zant::test;

namespace
{

// The number in the description lets a test check that the blocks arrive in file order.
std::string Block(int n)
{
    return "  <Setup>\r\n    <Description>Coupon " + std::to_string(n) +
           "</Description>\r\n    <Impedance>50</Impedance>\r\n    <TestFrom>3</TestFrom>\r\n"
           "    <TestTo>7</TestTo>\r\n  </Setup>\r\n";
}

// Binary mode leaves the \r\n line ends as they are, since the expected texts contain them. A file
// that cannot be opened gives an empty string.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class XmlTestListImportTest : public CAppTest
{
protected:
    XmlTestListImportTest() : m_xml(m_settings.Dir().File("list.xml")) {}

    // An exchange file of the header lines (none: no header) and n blocks.
    void WriteXml(const std::vector<std::string>& header, int nBlocks, const std::string& path = "")
    {
        std::string text = "<OrvinXML>\r\n";
        if (!header.empty())
        {
            text += "  <Header>\r\n";
            // Each entry gets its own line and an indent of four spaces. An element spread over
            // two entries therefore contains a line break and that indent, which the notes test
            // relies on.
            for (const std::string& line : header)
                text += "    " + line + "\r\n";
            text += "  </Header>\r\n";
        }
        for (int n = 1; n <= nBlocks; ++n)
            text += Block(n);
        WriteFile(path.empty() ? m_xml : path, text + "</OrvinXML>\r\n");
    }
    std::string File(const std::string& name) const { return m_settings.Dir().File(name); }

    std::string m_xml;
    CZant32App m_app; // the document's host: its save asks for the administrator level
    // Declared after m_app because it takes its address; members are destroyed in reverse order,
    // so the document goes before its host.
    CZant32Doc m_doc{&m_app};
};

} // namespace

TEST_F(XmlTestListImportTest, HeaderInAnyOrderNotesOverLinesAndTheTrace)
{
    const std::string trace = File("import.txt");
    WriteXml({"<Notes>first line", "second line</Notes>", "<PartNumber>PN-7</PartNumber>",
              "<DebugFilePath>" + trace + "</DebugFilePath>", "<Customer>Acme</Customer>",
              "<RevisionNumber>C</RevisionNumber>", "<BoardType>Coupon</BoardType>",
              "<TargetFilePath>" + File("out/board.xml") + "</TargetFilePath>"},
             2);
    std::filesystem::create_directories(File("out"));
    // Older text in the trace file, which must be gone after the import: the trace is started
    // afresh and not appended to.
    WriteFile(trace, "an earlier import\r\n");

    CXmlTestListImport import;
    ASSERT_TRUE(import.Read(m_xml));
    EXPECT_EQ(import.m_strCustomer, "Acme");
    EXPECT_EQ(import.m_strBoardType, "Coupon");
    EXPECT_EQ(import.m_strPartNumber, "PN-7");
    EXPECT_EQ(import.m_strRevisionNumber, "C");
    // The line break and the indent inside the element are part of the notes; the importer does
    // not trim or join the lines.
    EXPECT_EQ(import.m_strNotes, "first line\r\n    second line");
    ASSERT_EQ(import.m_Tests.size(), 2u);
    EXPECT_EQ(import.m_Tests[1]->m_strDescription, "Coupon 2");
    // The header names board.xml; the folder and the name are kept, and the extension becomes that
    // of a board.
    EXPECT_EQ(import.m_strTargetPath, File("out/board.zif"));
    EXPECT_EQ(import.m_strTracePath, trace);
    import.Trace("Saving '" + import.m_strTargetPath + "'...OK");
    import.Close();

    // The trace starts empty, with a blank line; the header lines in the order the importer
    // looks for them, whatever their order in the file.
    const std::string text = Read(trace);
    const std::string head = "\r\nReading from '" + m_xml + "'\r\nRead '" + File("out/board.xml") +
                             "' from <TargetFilePath>\r\nRead 'Acme' from <Customer>\r\n"
                             "Read 'Coupon' from <BoardType>\r\nRead 'PN-7' from <PartNumber>\r\n"
                             "Read 'C' from <RevisionNumber>\r\nRead 'first line\r\n    second line' from <Notes>\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // Only the beginning and the end of the trace are compared, so the text for the single tests
    // between them may vary. Trace adds the line end itself, as the call above passes none.
    const std::string tail =
        "CZant32Doc::LoadZantXMLFile() 2 tests read...\r\n\r\nSaving '" + File("out/board.zif") + "'...OK\r\n";
    // Has to stop the test here: with a shorter text the unsigned subtraction below would wrap and
    // substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(XmlTestListImportTest, WithoutHeaderTheTestsComeAndNoTraceIsWritten)
{
    WriteXml({}, 3);
    CXmlTestListImport import;
    ASSERT_TRUE(import.Read(m_xml));
    EXPECT_EQ(import.m_Tests.size(), 3u);
    EXPECT_FALSE(import.m_bHeaderFound);
    EXPECT_TRUE(import.m_strTracePath.empty());
    // Without a target in the file, the board goes next to the exchange file under the same name.
    EXPECT_EQ(import.m_strTargetPath, File("list.zif"));
}

// A full path keeps its folder and name and gets the extension .zif, unless it has it already in
// any case. A Windows path gives only its file name, placed in the folder of the exchange file:
// C:\Boards\b.zif becomes /boards/in/b.zif. A value that is relative or has no file name is
// dropped altogether, name included, and the exchange file's own name is used.
TEST_F(XmlTestListImportTest, TheTargetRule)
{
    const std::string xml = "/boards/in/list.xml";
    struct Case
    {
        const char* name;
        bool bFound;
        std::string value;
        std::string target;
    };
    const Case cases[] = {
        {"absent", false, "", "/boards/in/list.zif"},
        {"complete with another extension", true, "/boards/out/b.xml", "/boards/out/b.zif"},
        {"extension in capitals", true, "/boards/out/b.ZIF", "/boards/out/b.ZIF"},
        {"without folder", true, "b.zif", "/boards/in/list.zif"},
        {"relative folder", true, "out/b.zif", "/boards/in/list.zif"},
        {"Windows path", true, "C:\\Boards\\b.zif", "/boards/in/b.zif"},
        {"folder only", true, "/boards/out/", "/boards/in/list.zif"},
    };
    // The rule works on the text of the paths alone, so none of these folders has to exist.
    for (const Case& c : cases)
        EXPECT_EQ(CXmlTestListImport::DecideTarget(c.bFound, c.value, xml), c.target) << c.name;
}

TEST_F(XmlTestListImportTest, TheTraceIsWrittenOnlyWhereItCannotHarm)
{
    // Has an accepted extension, so that only the check for a regular file can refuse it; the same
    // goes for the link and the FIFO.
    std::filesystem::create_directories(File("folder.txt"));
    WriteFile(File("kept.txt"), "not to be emptied");
    ASSERT_EQ(::symlink(File("kept.txt").c_str(), File("link.txt").c_str()), 0);
    // Opening a FIFO for writing normally waits for a reader, so an importer that did not refuse
    // it could hang here.
    ASSERT_EQ(::mkfifo(File("fifo.txt").c_str(), 0600), 0);
    CFilePath data;
    // A relative trace name goes to the application data folder, and only its last part is used:
    // sub/relative.txt becomes relative.txt there. A Windows path is treated differently and ends
    // up beside the exchange file.
    data.SetToAppDataFolder();
    struct Case
    {
        const char* name;
        std::string value;
        std::string written; // empty: no trace
    };
    const Case cases[] = {
        {"absolute", File("trace.TXT"), File("trace.TXT")},
        {"log file", File("trace.log"), File("trace.log")},
        {"relative name", "sub/relative.txt", data.m_strDrive + data.m_strDir + "relative.txt"},
        {"Windows path", "D:\\logs\\win.txt", File("win.txt")},
        {"another extension", File("trace.zif"), ""},
        {"no extension", File("trace"), ""},
        {"missing folder", File("missing/trace.txt"), ""},
        {"symbolic link", File("link.txt"), ""},
        {"FIFO", File("fifo.txt"), ""},
        {"folder", File("folder.txt"), ""},
        {"the exchange file itself", File("list.txt"), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The exchange file is named .txt here, an extension allowed for a trace, so that in the
        // last case only its being the file under import can rule it out.
        const std::string xml = File("list.txt");
        WriteXml({"<DebugFilePath>" + c.value + "</DebugFilePath>"}, 1, xml);
        CXmlTestListImport import;
        ASSERT_TRUE(import.Read(xml));
        EXPECT_EQ(import.m_strTracePath, c.written);
        EXPECT_EQ(import.m_Tests.size(), 1u); // the import goes on either way
        import.Close();
        // The 15 characters are the line break and "Reading from " with its space, which every
        // trace starts with.
        if (!c.written.empty())
            EXPECT_EQ(Read(c.written).substr(0, 15), "\r\nReading from ");
    }
    // Writing through the link would have emptied this file, so its text is checked as well as the
    // missing trace path.
    EXPECT_EQ(Read(File("kept.txt")), "not to be emptied");
    // The loop rewrites list.txt for each case. The case that names it as its own trace comes
    // last, so what is checked here is the file as that import left it.
    EXPECT_NE(Read(File("list.txt")).find("<Setup>"), std::string::npos);
}

TEST_F(XmlTestListImportTest, TheDocumentSavesTheImportAsItsBoard)
{
    WriteXml({"<Customer>Acme</Customer>", "<Notes>see me</Notes>"}, 2);
    // With this setting on and notes in the file, the import has to leave the request to show the
    // board details pending.
    CAppSettings::SetDWORD("ShowNotesOnFileLoad", 1);
    m_doc.LoadZantXMLFile(m_xml.c_str());
    EXPECT_EQ(m_doc.GetPathName(), File("list.zif"));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetTestCount(), 2);
    EXPECT_EQ(m_doc.m_nCurrentTest, 0);
    EXPECT_EQ(m_doc.m_strCustomer, "Acme");
    EXPECT_EQ(m_app.GetPendingAction(), PendingShowBoardDetails);
    EXPECT_TRUE(std::filesystem::is_regular_file(File("list.zif")));
    EXPECT_EQ(CRecentFileList::GetFileToReopen(), File("list.zif"));

    // The saved board opens with its tests.
    CZant32Doc opened;
    // Opened in a second document, so that the tests must come from the saved file and not from
    // the one that imported them.
    ASSERT_TRUE(opened.OnOpenDocument(File("list.zif")));
    EXPECT_EQ(opened.GetTestCount(), 2);
    EXPECT_EQ(opened.m_strNotes, "see me");
}

// The imported tests stay in the document whether or not the save succeeds. After a failure the
// document has no path and counts as changed, so the work can still be saved under another name.
TEST_F(XmlTestListImportTest, ABoardIsNeverReplacedWithoutAskingAndAFailedSaveLeavesTheTestsUntitled)
{
    const std::string trace = File("trace.txt");
    WriteXml({"<DebugFilePath>" + trace + "</DebugFilePath>"}, 1);
    struct Case
    {
        const char* name;
        bool bExisting;
        bool bFolder;
        int answer;
        bool bAdminRefused;
        bool bSaved;
    };
    const Case cases[] = {
        {"existing, Yes", true, false, IDYES, false, true},
        {"existing, No", true, false, IDNO, false, false},
        {"target is a folder", false, true, 0, false, false},
        {"administrator refused", false, false, 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the file or the folder that the case before left at the target; remove_all
        // handles both.
        std::filesystem::remove_all(File("list.zif"));
        if (c.bExisting)
            WriteFile(File("list.zif"), "old board");
        if (c.bFolder)
            std::filesystem::create_directories(File("list.zif"));
        // With a password stored and the access level at none, the save has to ask for the
        // administrator, and no answer is scripted for that. An empty value means there is no
        // password.
        CAppSettings::SetString(CPasswordStore::kAdminValue, c.bAdminRefused ? CPasswordStore::Hash("boss") : "");
        m_app.m_nAccessLevel = AccessNone;
        m_prompt.m_messages.clear();
        m_prompt.m_types.clear();
        m_prompt.m_answers.clear();
        if (c.answer != 0)
            m_prompt.m_answers.push_back(c.answer);
        m_doc.OnNewDocument();
        // Gives the document an earlier path. Were it still there after a failed save, a later
        // save would write the imported tests over that other board.
        m_doc.SetPathName(File("previous.zif"));

        m_doc.LoadZantXMLFile(m_xml.c_str());
        if (c.bExisting)
        {
            ASSERT_FALSE(m_prompt.m_types.empty());
            // The second button is the default, so pressing Enter without reading keeps the
            // existing board.
            EXPECT_EQ(m_prompt.m_types[0], static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
            EXPECT_NE(m_prompt.m_messages[0].find(File("list.zif")), std::string::npos);
        }
        EXPECT_EQ(m_doc.GetTestCount(), 1);
        const std::string text = Read(trace);
        if (c.bSaved)
        {
            EXPECT_EQ(m_doc.GetPathName(), File("list.zif"));
            EXPECT_FALSE(m_doc.IsModified());
            EXPECT_NE(text.find("Saving '" + File("list.zif") + "'...OK"), std::string::npos);
        }
        else
        {
            EXPECT_EQ(m_doc.GetPathName(), "");
            EXPECT_TRUE(m_doc.IsModified());
            EXPECT_TRUE(m_doc.m_bTestListChanged);
            EXPECT_NE(text.find("Failure to save '" + File("list.zif") + "'..."), std::string::npos);
            // Answering No must leave the old file byte for byte, and not just skip the message of
            // success.
            if (c.bExisting)
                EXPECT_EQ(Read(File("list.zif")), "old board");
        }
    }
}

TEST_F(XmlTestListImportTest, AChangedBoardIsOfferedFirstAndAMissingFileChangesNothing)
{
    WriteXml({}, 1);
    CTestSetup test(FALSE);
    test.m_strDescription = "unsaved";
    m_doc.AddTest(test);
    m_doc.SetModified(TRUE, TRUE);
    // Cancel at the question about the unsaved board stops the import before anything is read or
    // written, so there is one message and no list.zif.
    m_prompt.m_answers = {IDCANCEL};
    m_doc.LoadZantXMLFile(m_xml.c_str());
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(m_doc.GetTest(0).m_strDescription, "unsaved");
    EXPECT_FALSE(std::filesystem::exists(File("list.zif")));

    m_prompt.m_messages.clear();
    // No gives up the unsaved changes, yet the old test must survive, because the document may be
    // emptied only once the new file has been read.
    m_prompt.m_answers = {IDNO};
    const std::string missing = File("missing.xml");
    m_doc.LoadZantXMLFile(missing.c_str());
    ASSERT_FALSE(m_prompt.m_messages.empty());
    // The question about the unsaved board may come first, so the failure is looked for in the
    // last message.
    EXPECT_EQ(m_prompt.m_messages.back(), "Failed to open file -\n'" + missing + "'.");
    EXPECT_EQ(m_doc.GetTest(0).m_strDescription, "unsaved");
}
