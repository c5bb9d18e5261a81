/*
 * Reads an XML test list into header texts, a target board path and a list of tests, and can write
 * a trace of what it found. Read drives it: it drops the previous tests, opens the file, lets
 * ReadHeader take the header values and then loads Setup blocks until one fails. The trace path is
 * looked up first, so that the values after it can be logged. An optional map function may replace
 * the trace and target paths. After a successful Read both files stay open until Close, the next
 * Read or the destructor.
 */
#include "app/document/XmlTestListImport.h"

#include "foundation/FilePath.h"
#include "foundation/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsWindowsPath(const std::string& value)
{
    // "C:list.zif" counts by its drive letter, "a\b" by its backslash, and "/tmp/a.zif" not at
    // all.
    const bool bDrive = value.size() >= 2 && value[1] == ':' && std::isalpha(static_cast<unsigned char>(value[0]));
    return bDrive || value.find('\\') != std::string::npos;
}

std::string Folder(const std::string& path)
{
    const CFilePath p(path);
    return p.m_strDrive + p.m_strDir;
}

// A path "names a file completely": absolute, with a file name.
bool IsCompleteFile(const CFilePath& p)
{
    return p.m_strDrive.empty() && !p.m_strDir.empty() && p.m_strDir.front() == '/' && !p.m_strFname.empty();
}

} // namespace

CXmlTestListImport::~CXmlTestListImport()
{
    Close();
}

std::string CXmlTestListImport::LocalPath(const std::string& value, const std::string& xmlPath)
{
    if (!IsWindowsPath(value))
        return value;
    // Only the name and extension are kept: "C:\Jobs\A.zif" named in "/in/list.xml" becomes
    // "/in/A.zif".
    const CFilePath p(value);
    return Folder(xmlPath) + p.m_strFname + p.m_strExt;
}

std::string CXmlTestListImport::DecideTarget(bool bFound, const std::string& value, const std::string& xmlPath)
{
    // A missing value starts as an empty path, which fails the completeness test below and ends as
    // the XML file's own name: "/in/list.xml" gives "/in/list.zif". A bare file name ends the same
    // way, while "/out/a.txt" becomes "/out/a.zif".
    CFilePath target(bFound ? LocalPath(value, xmlPath) : std::string());
    if (Lower(target.m_strExt) != ".zif")
        target.m_strExt = ".zif";
    if (!IsCompleteFile(target))
    {
        target.SetPath(xmlPath);
        target.m_strExt = ".zif";
    }
    return target.GetPath();
}

std::string CXmlTestListImport::DecideTracePath(const std::string& value, const std::string& xmlPath)
{
    CFilePath trace(LocalPath(value, xmlPath));
    const std::string ext = Lower(trace.m_strExt);
    if (trace.m_strFname.empty() || (ext != ".txt" && ext != ".log"))
        return std::string();
    if (!IsCompleteFile(trace))
    {
        // Like every log of the program: in the per-user data folder, which is the program's
        // own and made when missing.
        CFilePath data;
        data.SetToAppDataFolder();
        trace.m_strDrive = data.m_strDrive;
        trace.m_strDir = data.m_strDir;
        CFilePath::CreateDirectories(trace.GetPath().c_str());
    }
    return trace.GetPath();
}

bool CXmlTestListImport::OpenTrace(const std::string& path, const std::string& xmlPath)
{
    if (path.empty())
        return false;
    struct stat folder
    {
    };
    // O_CREAT makes a file but no folder, so the folder must exist already.
    if (::stat(Folder(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return false;
    struct stat st
    {
    };
    // A path that does not exist yet passes, since lstat then fails; the open below creates the
    // file.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return false; // a link, a folder, a FIFO, a device
    // No link is followed and a FIFO cannot block the open; what was opened is checked again.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat opened
    {
    };
    struct stat xml
    {
    };
    const bool bRegular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    // Device and inode identify the file itself, so the XML file is recognised under another name
    // too, such as a hard link.
    const bool bIsXml =
        ::stat(xmlPath.c_str(), &xml) == 0 && xml.st_dev == opened.st_dev && xml.st_ino == opened.st_ino;
    // Truncation stands last in the chain, so a file that turns out to be the XML list, or that is
    // locked elsewhere, keeps its content.
    if (!bRegular || bIsXml || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0)
    {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_trace.SetFilePath(path.c_str());
    m_trace.Attach(fd, CStdioFile::modeReadWrite, path);
    m_trace.m_bTimestamp = FALSE;
    return true;
}

void CXmlTestListImport::Trace(const std::string& line)
{
    // Without an open trace this does nothing, so callers need not ask first.
    if (m_trace.IsOpen())
        m_trace.WriteRawLine(line.c_str(), 1);
}

void CXmlTestListImport::Close()
{
    m_file.Abort();
    m_trace.Abort();
}

bool CXmlTestListImport::FindHeaderValue(std::uint64_t headerPos, const char* tag, bool bMultiLine, std::string& value)
{
    value.clear();
    // Each lookup starts again at the header, so the elements may stand in any order.
    m_file.Seek(static_cast<std::int64_t>(headerPos), CStdioFile::begin);
    if (!m_file.FindElement(tag, "Header", 1, FALSE))
        return false;
    m_file.ReadElementText(value, bMultiLine ? tag : nullptr);
    return true;
}

void CXmlTestListImport::ReadHeader(const std::string& xmlPath, const PathMap& map)
{
    if (!m_file.FindElement("Header", nullptr, 1, TRUE))
        return;
    m_bHeaderFound = true;
    const std::uint64_t headerPos = m_file.GetPosition();
    auto traceRead = [this](const std::string& value, const char* tag)
    {
        // The trace ends each "\n" with CR LF itself: notes go in with bare line feeds.
        std::string text = value;
        // After the erase, at points to the line feed and the search goes on from there; a lone CR
        // stays.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        Trace(zant::Format("Read '%s' from %s", text.c_str(), COrvinXMLFile::OpenTag(tag).c_str()));
    };

    std::string value;
    if (FindHeaderValue(headerPos, "DebugFilePath", false, value))
    {
        std::string path = DecideTracePath(value, xmlPath);
        if (!path.empty() && map)
            path = map(path);
        if (OpenTrace(path, xmlPath))
        {
            // Set only once the trace is open, so an empty m_strTracePath means that there is
            // none.
            m_strTracePath = path;
            m_trace.WriteBlankLines(1);
            Trace(zant::Format("Reading from '%s'", xmlPath.c_str()));
        }
    }

    std::string target;
    const bool bTarget = FindHeaderValue(headerPos, "TargetFilePath", false, target);
    if (bTarget)
        traceRead(target, "TargetFilePath");
    m_strTargetPath = DecideTarget(bTarget, target, xmlPath);

    const std::pair<const char*, std::string*> texts[] = {{"Customer", &m_strCustomer},
                                                          {"BoardType", &m_strBoardType},
                                                          {"PartNumber", &m_strPartNumber},
                                                          {"RevisionNumber", &m_strRevisionNumber},
                                                          {"Notes", &m_strNotes}};
    // Only the notes are read as multi-line text.
    for (const auto& [tag, member] : texts)
        if (FindHeaderValue(headerPos, tag, member == &m_strNotes, *member))
            traceRead(*member, tag);
    // The lookups leave the position wherever the last one ended; going back gives the Setup
    // search a fixed start.
    m_file.Seek(static_cast<std::int64_t>(headerPos), CStdioFile::begin);
}

BOOL CXmlTestListImport::Read(const std::string& xmlPath, const PathMap& map)
{
    Close();
    m_Tests.clear();
    m_strTracePath.clear();
    m_bHeaderFound = false;
    for (std::string* s : {&m_strCustomer, &m_strBoardType, &m_strPartNumber, &m_strRevisionNumber, &m_strNotes})
        s->clear();
    if (!m_file.OpenWithRetry(xmlPath.c_str(), CStdioFile::modeRead))
        return FALSE;

    // Set before ReadHeader, which returns early when there is no header.
    m_strTargetPath = DecideTarget(false, std::string(), xmlPath);
    ReadHeader(xmlPath, map);
    if (map)
        m_strTargetPath = map(m_strTargetPath);

    // A fresh test per block, each from the registry's default test, until one is missing or
    // rejected.
    for (int n = 1;; ++n)
    {
        auto test = std::make_unique<CTestSetup>(FALSE);
        // Blocks count from 1 and the first failure ends the import: if the third of five is
        // rejected, two tests remain and Read still returns TRUE.
        if (!test->LoadFromXMLFile(m_file, "Setup", n, m_trace))
            break;
        m_Tests.push_back(std::move(test));
    }
    Trace(zant::Format("CZant32Doc::LoadZantXMLFile() %i tests read...\n", static_cast<int>(m_Tests.size())));
    Trace(std::string());
    return TRUE;
}
