/*
 * Writes, searches and edits a text file line by line, completing the path with defaults and
 * repeating opens that fail. WriteLine and ClearFile wrap their work in OpenForAppend and Close,
 * whereas WriteRawLine, WriteLines and the Find methods need a file the caller has opened. Written
 * text passes through BuildLine, which draws on the shared prefix, suffix and time stamp settings.
 * RemoveMatchingLines selects lines through GetField, swaps in a rewritten file and leaves the
 * object attached to it.
 */
#include "foundation/OrvinDebugTextFile.h"

#include "foundation/FileException.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "platform/AtomicFile.h"
#include "platform/TextEncoding.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// The pause follows each failed try, so an open that keeps failing holds the caller for about 4 x
// 250 ms = 1 s before the message.
constexpr int kOpenTries = 4;
constexpr auto kRetryPause = std::chrono::milliseconds(250);

// Null becomes empty text, as building a std::string from a null pointer is undefined.
std::string Text(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Creates the folder and every missing parent; failures show up when the file is opened.
void MakeFolders(const std::string& folder)
{
    std::string level;
    for (std::size_t i = 0; i < folder.size(); ++i)
    {
        // The path grows by one character at a time, and a folder is made at each slash after the
        // first character and at the end: "/a/b" tries "/a/" and then "/a/b". A level that exists
        // just fails, which is ignored.
        level += folder[i];
        if ((folder[i] == '/' && i > 0) || i + 1 == folder.size())
            ::mkdir(level.c_str(), 0777);
    }
}

void WriteAll(int fd, const std::string& data, const std::string& path)
{
    const char* p = data.data();
    std::size_t n = data.size();
    while (n > 0)
    {
        // One write may take only part of the data or be interrupted by a signal; the loop goes on
        // with the rest or tries again.
        const ssize_t w = ::write(fd, p, n);
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            // Kept before the message is built, since allocating strings may change errno.
            const int err = errno;
            throw CFileException(CFileException::CauseFromErrno(err), err, "Cannot write file '" + path + "'", path);
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

} // namespace

COrvinDebugTextFile::~COrvinDebugTextFile()
{
    Abort();
}

void COrvinDebugTextFile::SetFilePath(const char* path)
{
    m_Path.SetPath(path);
}

void COrvinDebugTextFile::Close()
{
    CStdioFile::Close();
}

CFilePath COrvinDebugTextFile::ResolvePath(const CFilePath& path)
{
    CFilePath resolved(path);
    if (!resolved.IsComplete())
    {
        CFilePath dataFolder;
        dataFolder.SetToAppDataFolder();
        // Drive and folder are replaced together, so a relative folder in the given path is
        // dropped, not appended.
        resolved.m_strDrive = dataFolder.m_strDrive;
        resolved.m_strDir = dataFolder.m_strDir;
    }
    if (resolved.m_strFname.empty())
        resolved.m_strFname = "Dbg";
    if (resolved.m_strExt.empty())
        resolved.m_strExt = ".txt";
    return resolved;
}

BOOL COrvinDebugTextFile::OpenWithRetry(const char* path, UINT openFlags)
{
    const std::string name = Text(path);
    bool opened = false;
    for (int attempt = 0; attempt < kOpenTries && !opened; ++attempt)
    {
        opened = Open(name, openFlags);
        if (!opened)
            std::this_thread::sleep_for(kRetryPause);
    }
    if (!opened)
    {
        CPrompt::Message(zant::Format("Failed to open file -\n'%s'", name.c_str()), MB_OK);
        return FALSE;
    }
    if ((openFlags & 0x3) != modeRead)
        SeekToEnd();
    return TRUE;
}

BOOL COrvinDebugTextFile::OpenForRead()
{
    if (IsOpen())
        return TRUE;
    return OpenWithRetry(ResolvePath(m_Path).GetPath().c_str(), modeRead | shareExclusive | typeText);
}

BOOL COrvinDebugTextFile::OpenForAppend()
{
    // An open file is taken with the mode and position it has; the move to the end belongs to a
    // fresh open.
    if (IsOpen())
        return TRUE;
    const CFilePath resolved = ResolvePath(m_Path);
    MakeFolders(CFilePath::NativePath(resolved.m_strDrive + resolved.m_strDir));
    // One open that creates a missing file and keeps an existing one, so a file that appears
    // between a test and the open is never cut.
    return OpenWithRetry(resolved.GetPath().c_str(),
                         modeCreate | modeNoTruncate | modeReadWrite | shareExclusive | typeText);
}

std::string COrvinDebugTextFile::TimeStamp()
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    // The month comes from the table, as strftime's %b would follow the locale. tm_year counts
    // from 1900, so the year 2031 is 131 and prints as 31.
    return zant::Format("%02d-%s-%02d %02d:%02d:%02d ", t.tm_mday, kMonths[t.tm_mon % 12], t.tm_year % 100, t.tm_hour,
                        t.tm_min, t.tm_sec);
}

std::string COrvinDebugTextFile::BuildLine(const char* text) const
{
    std::string line = m_bTimestamp ? TimeStamp() : std::string();
    line += m_strPrefix;
    line += Text(text);
    line += m_strSuffix;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    return line;
}

void COrvinDebugTextFile::WriteRawLine(const char* text, int level)
{
    if (level > m_nVerbosity)
        return;
    WriteString(BuildLine(text));
}

void COrvinDebugTextFile::WriteLines(const std::vector<std::string>& lines, int level)
{
    if (level > m_nVerbosity || lines.empty())
        return;
    // One write for them all: a log of many short lines costs a system call per batch.
    std::string text;
    for (const std::string& line : lines)
        text += BuildLine(line.c_str());
    WriteString(text);
}

void COrvinDebugTextFile::WriteBlankLines(int count)
{
    for (int i = 0; i < count; ++i)
        WriteRawLine("", 1);
}

void COrvinDebugTextFile::WriteLine(const char* text, int level)
{
    // The level is tested before the open, so a dropped line neither creates the file nor waits
    // for it. The Close below also ends an open made earlier by the caller.
    if (level > m_nVerbosity || !OpenForAppend())
        return;
    WriteRawLine(text, level);
    Close();
}

void COrvinDebugTextFile::ClearFile()
{
    if (!OpenForAppend())
        return;
    SetLength(0);
    Close();
}

std::string COrvinDebugTextFile::GetField(const char* line, int n, char separator, BOOL withSeparator, BOOL trim)
{
    std::string text = Text(line);
    // Closes a last field that has no separator of its own: "a|b" becomes "a|b|". A line already
    // ended gets no second one, which would count as a further empty field.
    if (text.empty() || text.back() != separator)
        text += separator;
    if (n < 1)
        return std::string();
    // The field runs from after separator n - 1 to separator n.
    std::size_t start = 0;
    int count = 0;
    std::string field;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != separator)
            continue;
        ++count;
        // For "A|7|x" and n = 2 the separator at 1 sets start to 2 and the one at 3 ends the
        // field, giving "7". For n = 1 this branch is not reached, as count is already 1, and
        // start keeps its 0.
        if (count == n - 1)
            start = i + 1;
        else if (count == n)
        {
            field = text.substr(start, i - start + (withSeparator ? 1 : 0));
            break;
        }
    }
    if (trim)
    {
        std::size_t b = 0;
        std::size_t e = field.size();
        while (b < e && IsBlank(field[b]))
            ++b;
        while (e > b && IsBlank(field[e - 1]))
            --e;
        field = field.substr(b, e - b);
    }
    return field;
}

std::string COrvinDebugTextFile::FindLine(const char* key, BOOL caseSensitive, BOOL restorePosition,
                                          const char* stopKey)
{
    const std::uint64_t start = GetPosition();
    std::string wanted = Text(key);
    std::string stop = Text(stopKey);
    if (!caseSensitive)
    {
        wanted = zant::platform::LowerAscii(wanted);
        stop = zant::platform::LowerAscii(stop);
    }
    std::string found;
    std::string line;
    while (ReadString(line))
    {
        const std::string compared = caseSensitive ? line : zant::platform::LowerAscii(line);
        if (compared.find(wanted) != std::string::npos)
        {
            found = line;
            break;
        }
        // Tested after the key, so a line holding both counts as found. An empty stop key must be
        // left out, as find reports empty text at position 0 of any line.
        if (!stop.empty() && compared.find(stop) != std::string::npos)
            break;
    }
    if (restorePosition)
        Seek(static_cast<std::int64_t>(start), begin);
    return found;
}

std::string COrvinDebugTextFile::FindNthLine(const char* key, int n, BOOL caseSensitive)
{
    if (!IsOpen())
        return std::string();
    SeekToBegin();
    std::string found;
    for (int i = 0; i < n; ++i)
    {
        // The position is not restored, so each search goes on behind the previous hit.
        found = FindLine(key, caseSensitive, FALSE, nullptr);
        if (found.empty())
            break;
    }
    return found;
}

int COrvinDebugTextFile::RemoveMatchingLines(char separator, int firstField, const char* firstValue, int secondField,
                                             const char* secondValue, int thirdField, const char* thirdValue)
{
    if (!OpenForAppend())
        return 0;
    const std::string path = CFilePath::NativePath(GetFilePath());

    // The kept lines, each ended by CR LF as the file writes them.
    std::string kept;
    int removed = 0;
    SeekToBegin();
    std::string line;
    while (ReadString(line))
    {
        // Values are compared whole, including case and blanks: "K|3|x" matches "K" in field 1 and
        // "3" in field 2. A null value equals an empty or absent field.
        const bool matches =
            GetField(line.c_str(), firstField, separator) == Text(firstValue) &&
            (secondField == 0 || GetField(line.c_str(), secondField, separator) == Text(secondValue)) &&
            (thirdField == 0 || GetField(line.c_str(), thirdField, separator) == Text(thirdValue));
        if (matches)
            ++removed;
        else
            kept += line + "\r\n";
    }

    // The new content goes to a fresh temporary file beside this one, locked like it, and is
    // renamed over it in one step; the lock passes on to the new file without a gap.
    std::string tempPath;
    const int fd = zant::platform::CreateTempBeside(path, tempPath);
    if (fd < 0)
    {
        const int err = errno;
        throw CFileException(CFileException::CauseFromErrno(err), err, "Cannot create a file beside '" + path + "'",
                             path);
    }
    int keepFd = -1;
    try
    {
        ::flock(fd, LOCK_EX | LOCK_NB);
        WriteAll(fd, kept, tempPath);
        // dup shares the open file description and with it the flock lock, so the lock lasts while
        // keepFd is open, even once fd is closed.
        keepFd = ::dup(fd);
        if (keepFd < 0)
        {
            const int err = errno;
            throw CFileException(CFileException::CauseFromErrno(err), err, "Cannot replace '" + path + "'", path);
        }
    }
    catch (...)
    {
        // The original file is still untouched here; dropping the temporary one and rethrowing
        // leaves it so.
        zant::platform::DiscardTempFile(fd, tempPath);
        throw;
    }
    const int err = zant::platform::CommitTempFile(fd, tempPath, path);
    if (err != 0)
    {
        ::close(keepFd);
        throw CFileException(CFileException::CauseFromErrno(err), err, "Cannot replace '" + path + "'", path);
    }
    // After the rename the descriptor opened at the start still refers to the replaced file. The
    // object must move to keepFd, or later writes would miss the new file.
    Attach(keepFd, modeReadWrite, GetFilePath());
    SeekToEnd();
    return removed;
}
