#pragma once
// The outer structure of an XML test-list exchange file: the board header texts, the setup
// blocks as tests, the optional import trace the header asks for and the board archive the
// tests are to be saved as. The document empties itself, saves, lists the file and tells the
// panes; this part reads and decides only, and writes nothing but the trace.
//
// The file's paths are outside input. A trace is written only to a ".txt" or ".log" file in a
// folder that exists, never through a symbolic link, only into a regular file and never into
// the exchange file itself; anything else is no trace, and the import goes on. A path written
// on Windows (a drive letter or a backslash) counts as its file name in the exchange file's
// folder; a relative trace name lands in the per-user data folder.
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/OrvinXMLFile.h"
#include "foundation/Types.h"
#include "model/TestSetup.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CXmlTestListImport
{
public:
    // Applied to every path the file names before it is used (the program passes none; the
    // fuzz target keeps every path inside its own folder).
    using PathMap = std::function<std::string(const std::string&)>;

    CXmlTestListImport() = default;
    ~CXmlTestListImport(); // closes both files

    CXmlTestListImport(const CXmlTestListImport&) = delete;
    CXmlTestListImport& operator=(const CXmlTestListImport&) = delete;

    // Opens the exchange file (with the reader's retries) and reads header, trace and tests,
    // and decides the target. FALSE, with nothing read, when the file cannot be opened.
    BOOL Read(const std::string& xmlPath, const PathMap& map = {});
    // One line into the trace, when it is open.
    void Trace(const std::string& line);
    // Closes the exchange file and the trace.
    void Close();
    bool IsTraceOpen() const { return m_trace.IsOpen(); }

    // The value of a path in the file: a Windows path (drive letter or backslash) becomes its
    // file name in the folder of xmlPath; others stay as they are.
    static std::string LocalPath(const std::string& value, const std::string& xmlPath);
    // The board archive the tests go to: a complete path (absolute, with a file name) with the
    // extension ".zif", else the exchange file's own path with ".zif". bFound: the header named
    // one.
    static std::string DecideTarget(bool bFound, const std::string& value, const std::string& xmlPath);
    // The trace file of the value, or empty when it may not be used (extension, folder).
    static std::string DecideTracePath(const std::string& value, const std::string& xmlPath);

    std::string m_strCustomer;
    std::string m_strBoardType;
    std::string m_strPartNumber;
    std::string m_strRevisionNumber;
    std::string m_strNotes;
    bool m_bHeaderFound = false;
    std::vector<std::unique_ptr<CTestSetup>> m_Tests;
    std::string m_strTargetPath; // decided, mapped
    std::string m_strTracePath;  // the trace written, empty when none

private:
    // Empties and opens the trace at path under the rules above; FALSE leaves it closed.
    bool OpenTrace(const std::string& path, const std::string& xmlPath);
    void ReadHeader(const std::string& xmlPath, const PathMap& map);
    // Rest-of-line value of the tag inside the header, found from the header's position.
    bool FindHeaderValue(std::uint64_t headerPos, const char* tag, bool bMultiLine, std::string& value);

    // The trace takes the descriptor that was opened and checked here.
    class CTraceFile : public COrvinDebugTextFile
    {
    public:
        using CStdioFile::Attach;
    };

    COrvinXMLFile m_file;
    CTraceFile m_trace;
};
