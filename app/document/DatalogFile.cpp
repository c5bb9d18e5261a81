#include "app/document/DatalogFile.h"

#include "app/document/DatalogUpgrade.h"
#include "foundation/FileException.h"
#include "foundation/FilePath.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr UINT kIdsUnableToAccess = 185;
constexpr UINT kIdsCorrupted = 186;
constexpr UINT kIdsNewerVersion = 12001;
constexpr UINT kIdsCannotRewrite = 12002;
constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kMaxVersionShown = 20;  // characters of a version field a message shows

// Reads a file line by line in large blocks through a descriptor of its own; the lines come
// without their line ends. The datalog's own handle keeps the exclusive lock meanwhile.
class CLineScanner
{
public:
    explicit CLineScanner(const std::string& path)
        : m_fd(::open(CFilePath::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd < 0)
            m_nError = errno;
    }
    ~CLineScanner()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CLineScanner(const CLineScanner&) = delete;
    CLineScanner& operator=(const CLineScanner&) = delete;

    // The next line; false at the end of the file or on a read error (see Error).
    bool Next(std::string_view& line)
    {
        for (;;)
        {
            const char* begin = m_buf.data() + m_nPos;
            const std::size_t avail = m_nEnd - m_nPos;
            const void* nl = avail != 0 ? std::memchr(begin, '\n', avail) : nullptr;
            if (nl != nullptr)
            {
                std::size_t len = static_cast<const char*>(nl) - begin;
                m_nPos += len + 1;
                if (len != 0 && begin[len - 1] == '\r')
                    --len;
                line = std::string_view(begin, len);
                return true;
            }
            if (m_bEof)
            {
                if (avail == 0)
                    return false;
                m_nPos = m_nEnd;
                line = std::string_view(begin, avail);
                return true;
            }
            Fill();
        }
    }
    // Counts the remaining lines without keeping them.
    int CountRest()
    {
        int count = 0;
        std::string_view line;
        while (count < INT_MAX && Next(line))
            ++count;
        return count;
    }
    int Error() const { return m_nError; }

private:
    void Fill()
    {
        // Keep the unfinished line, grow only when one line outgrows the block.
        const std::size_t keep = m_nEnd - m_nPos;
        if (m_buf.size() < kChunk)
            m_buf.resize(kChunk);
        if (keep != 0 && m_nPos != 0)
            std::memmove(m_buf.data(), m_buf.data() + m_nPos, keep);
        m_nPos = 0;
        m_nEnd = keep;
        if (m_buf.size() - m_nEnd < kChunk / 2)
            m_buf.resize(m_buf.size() * 2);
        if (m_fd < 0)
        {
            m_bEof = true;
            return;
        }
        for (;;)
        {
            const ssize_t r = ::read(m_fd, m_buf.data() + m_nEnd, m_buf.size() - m_nEnd);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                m_nError = errno;
            if (r <= 0)
                m_bEof = true;
            else
                m_nEnd += static_cast<std::size_t>(r);
            return;
        }
    }

    int m_fd;
    int m_nError = 0;
    std::vector<char> m_buf;
    std::size_t m_nPos = 0;
    std::size_t m_nEnd = 0;
    bool m_bEof = false;
};

// Buffered writing to a descriptor; the first error is kept and ends the writing.
class CBlockWriter
{
public:
    explicit CBlockWriter(int fd) : m_fd(fd) { m_buf.reserve(kChunk + 4096); }
    void Write(std::string_view text)
    {
        m_buf.append(text);
        FlushWhenFull();
    }
    void FlushWhenFull()
    {
        if (m_buf.size() >= kChunk)
            Flush();
    }
    std::string& Buffer() { return m_buf; }
    void Flush()
    {
        std::size_t done = 0;
        while (m_nError == 0 && done < m_buf.size())
        {
            const ssize_t w = ::write(m_fd, m_buf.data() + done, m_buf.size() - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                m_nError = errno;
            else
                done += static_cast<std::size_t>(w);
        }
        m_buf.clear();
    }
    int Error() const { return m_nError; }

private:
    int m_fd;
    int m_nError = 0;
    std::string m_buf;
};

int BoardIdOf(std::string_view line)
{
    const std::string_view field = CDatalogLine::FieldView(line, 1);
    char buf[32];
    const std::size_t n = std::min(field.size(), sizeof(buf) - 1);
    std::memcpy(buf, field.data(), n);
    buf[n] = '\0';
    // A longer field is a number of more digits than an int holds: it saturates anyway.
    return zant::AtoI(buf);
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// True for an optional sign, digits and an optional fraction: the only form a version has.
bool IsDecimal(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    int digits = 0;
    bool bPoint = false;
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !bPoint)
            bPoint = true;
        else
            return false;
    }
    return digits != 0;
}

void Message(UINT id, const std::string& a, const std::string& b = std::string())
{
    CPrompt::Message(zant::Format(LoadStr(id).c_str(), a.c_str(), b.c_str()), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CDatalogFile::~CDatalogFile()
{
    try
    {
        Close();
    }
    catch (...)
    {
        Abort();
    }
}

std::string CDatalogFile::FormatHeader(int nNextID)
{
    std::string header =
        zant::Format("Version %c %2.2f %c Next ID %c %i %c", CDatalogLine::kSeparator, kVersion,
                     CDatalogLine::kSeparator, CDatalogLine::kSeparator, nNextID, CDatalogLine::kSeparator);
    header.resize(kHeaderWidth, ' ');
    return header;
}

BOOL CDatalogFile::ParseHeader(std::string_view line, double& dVersion, int& nNextID)
{
    if (line.size() != static_cast<std::size_t>(kHeaderWidth))
        return FALSE;
    const std::string_view version = Trimmed(CDatalogLine::FieldView(line, 2));
    dVersion = IsDecimal(version) ? zant::AtoF(std::string(version)) : std::nan("");
    // An ID is a whole number from 1 to the largest int; anything else marks a damaged field.
    const std::string_view next = Trimmed(CDatalogLine::FieldView(line, 4));
    const bool bDigits = !next.empty() && next.size() <= 10 &&
                         std::all_of(next.begin(), next.end(), [](char c) { return c >= '0' && c <= '9'; });
    const long long nId = bDigits ? zant::AtoLL(std::string(next).c_str()) : 0;
    nNextID = nId >= 1 && nId <= INT_MAX ? static_cast<int>(nId) : 0;
    return TRUE;
}

void CDatalogFile::ParseRecord(std::string_view line, CDatalogLine& out)
{
    out.m_bSelected = FALSE;
    if (line.empty())
    {
        out.m_nBoardID = 0;
        out.m_strText.clear();
        return;
    }
    out.m_nBoardID = BoardIdOf(line);
    const std::size_t bar = line.find(CDatalogLine::kSeparator);
    if (bar == std::string_view::npos)
        out.m_strText.clear();
    else
        out.m_strText.assign(line.substr(bar + 1));
}

void CDatalogFile::AppendRecordLine(std::string& out, int nBoardID, std::string_view text)
{
    char prefix[24];
    const int n = std::snprintf(prefix, sizeof(prefix), "%i %c", nBoardID, CDatalogLine::kSeparator);
    out.append(prefix, static_cast<std::size_t>(n));
    const std::size_t start = out.size();
    out.append(text);
    // A line end inside a text would split the record in two.
    for (std::size_t i = start; i < out.size(); ++i)
    {
        if (out[i] == '\r' || out[i] == '\n')
            out[i] = ' ';
    }
    out += "\r\n";
}

BOOL CDatalogFile::OpenExclusive(const std::string& path, int tries)
{
    for (int i = 0; i < tries; ++i)
    {
        if (Open(path, modeReadWrite | modeCreate | modeNoTruncate | shareExclusive | typeText))
            return TRUE;
        if (i + 1 < tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
    return FALSE;
}

BOOL CDatalogFile::OpenDatalog(const char* path)
{
    const std::string strPath = path != nullptr ? path : "";
    m_bChecked = false;
    if (strPath.empty() || !OpenExclusive(strPath, kOpenTries))
    {
        Message(kIdsUnableToAccess, strPath);
        return FALSE;
    }
    if (!ValidateHeader())
    {
        // Closed without touching the header line: the file is not ours to relabel.
        Abort();
        m_bChecked = false;
        return FALSE;
    }
    return TRUE;
}

bool CDatalogFile::ReadFirstLine(std::string& line) const
{
    line.clear();
    const int fd = ::open(CFilePath::NativePath(GetFilePath()).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[kHeaderWidth + 2];
    std::size_t got = 0;
    while (got < sizeof(buf))
    {
        const ssize_t r = ::pread(fd, buf + got, sizeof(buf) - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    std::string_view head(buf, got);
    const std::size_t nl = head.find('\n');
    if (nl != std::string_view::npos)
    {
        head = head.substr(0, nl);
        if (!head.empty() && head.back() == '\r')
            head.remove_suffix(1);
    }
    // Without a line end within 252 bytes the line is longer than a header line (or the
    // file ends there); either way its length tells.
    line.assign(head);
    return true;
}

BOOL CDatalogFile::ValidateHeader()
{
    if (!IsOpen())
        return FALSE;
    if (GetLength() == 0)
    {
        SeekToBegin();
        WriteHeaderLines();
        m_bChecked = true;
        UpdateHeader();
        return TRUE;
    }
    std::string first;
    double dVersion = 0.0;
    int nNextID = 0;
    if (!ReadFirstLine(first) || !ParseHeader(first, dVersion, nNextID))
        return StartOver();
    if (std::isnan(dVersion) || dVersion > kVersion)
    {
        // Another station with a newer program may still be writing it; a version that is not
        // a number is no layout this program knows either, and is never upgraded.
        const std::string version(Trimmed(CDatalogLine::FieldView(first, 2)).substr(0, kMaxVersionShown));
        Message(kIdsNewerVersion, GetFilePath(), std::isnan(dVersion) ? version : zant::Format("%.2f", dVersion));
        return FALSE;
    }
    // An upgrade that could not be written has left the datalog as it was (and said why).
    if (dVersion != kVersion && !Upgrade(&dVersion))
        return FALSE;
    m_nNextID = nNextID;
    m_bChecked = true;
    m_bRecordsScanned = false;
    if (nNextID == 0)
    {
        // A damaged Next ID: the records tell which IDs are taken, and the header is mended.
        if (!TakeNextIdPastRecords())
            return FALSE;
        UpdateHeader();
    }
    return TRUE;
}

BOOL CDatalogFile::StartOver()
{
    const std::string path = GetFilePath();
    Abort();
    CFilePath oldPath(path);
    oldPath.SetExt("old");
    const std::string moved = oldPath.GetUniquePath();
    if (::rename(CFilePath::NativePath(path).c_str(), CFilePath::NativePath(moved).c_str()) != 0)
    {
        // Never write a new header over a datalog that could not be moved aside.
        Message(kIdsCannotRewrite, path, std::strerror(errno));
        return FALSE;
    }
    if (!OpenExclusive(path, 1))
    {
        Message(kIdsUnableToAccess, path);
        return FALSE;
    }
    SeekToBegin();
    WriteHeaderLines();
    m_bChecked = true;
    Message(kIdsCorrupted, path, moved);
    return TRUE;
}

void CDatalogFile::WriteHeaderLines()
{
    std::string text(kHeaderWidth, ' ');
    text += '\n';
    text += CDatalogColumns::BuildColumnLine(m_Captions);
    text += '\n';
    m_nNextID = 1;
    WriteString(text);
}

void CDatalogFile::UpdateHeader()
{
    if (!IsOpen())
        return;
    if (GetLength() == 0)
    {
        SeekToBegin();
        WriteHeaderLines();
    }
    SeekToBegin();
    WriteString(FormatHeader(m_nNextID));
    Flush();
}

void CDatalogFile::Close()
{
    if (IsOpen() && m_bChecked)
        UpdateHeader();
    m_bChecked = false;
    CStdioFile::Close();
}

void CDatalogFile::AppendBoard(std::span<CDatalogLine> lines)
{
    if (!IsOpen())
        return;
    std::string out;
    // A last line cut short by a crash must not swallow the first record of this board.
    const std::uint64_t length = GetLength();
    if (length != 0)
    {
        char last = '\n';
        const int fd = ::open(CFilePath::NativePath(GetFilePath()).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
        {
            if (::pread(fd, &last, 1, static_cast<off_t>(length - 1)) != 1)
                last = '\n';
            ::close(fd);
        }
        if (last != '\n')
            out += "\r\n";
    }
    // The header's Next ID may lag behind the records (a crash between appending a board and
    // rewriting the header): the new board never takes an ID the file already holds.
    if (!m_bRecordsScanned && !TakeNextIdPastRecords())
    {
        const int err = errno != 0 ? errno : EIO;
        throw CFileException(CFileException::CauseFromErrno(err), err, "Cannot read file '" + GetFilePath() + "'",
                             GetFilePath());
    }
    for (CDatalogLine& line : lines)
    {
        AppendRecordLine(out, m_nNextID, line.m_strText);
        line.m_nBoardID = m_nNextID;
    }
    // WriteString writes each line feed as CR LF: hand it bare line feeds.
    std::string text;
    text.reserve(out.size());
    for (char c : out)
    {
        if (c != '\r')
            text += c;
    }
    SeekToEnd();
    try
    {
        WriteString(text);
        Flush();
    }
    catch (const CFileException&)
    {
        // No half board stays behind: what did not fit is dropped and the file cut back to
        // what it held. The datalog is closed then, its header as it was.
        const std::string path = GetFilePath();
        Abort();
        m_bChecked = false;
        if (::truncate(CFilePath::NativePath(path).c_str(), static_cast<off_t>(length)) != 0)
        {
            // Nothing more can be done for it; the caller hears of the failure.
        }
        for (CDatalogLine& line : lines)
            line.m_nBoardID = 0;
        throw;
    }
    if (m_nNextID < INT_MAX)
        ++m_nNextID;
}

bool CDatalogFile::TakeNextIdPastRecords()
{
    Flush();
    CLineScanner scan(GetFilePath());
    std::string_view line;
    int nHighest = 0;
    for (int i = 0; scan.Next(line); ++i)
    {
        if (i >= 2 && !line.empty())
            nHighest = std::max(nHighest, BoardIdOf(line));
    }
    if (scan.Error() != 0)
    {
        errno = scan.Error();
        return false;
    }
    m_nNextID = std::max(m_nNextID, nHighest < INT_MAX ? nHighest + 1 : INT_MAX);
    m_bRecordsScanned = true;
    return true;
}

int CDatalogFile::CountLines()
{
    if (!IsOpen())
        return 0;
    Flush();
    CLineScanner scan(GetFilePath());
    std::string_view line;
    for (int i = 0; i < 2; ++i)
    {
        if (!scan.Next(line))
            return 0;
    }
    return scan.CountRest();
}

int CDatalogFile::ReadLines(std::vector<CDatalogLine>& lines)
{
    if (!IsOpen())
        return static_cast<int>(lines.size());
    const int count = CountLines();
    const std::size_t oldSize = lines.size();
    // With room for the boards logged after the file is opened: the first of them does not
    // move every record read (a million of them take tens of milliseconds to move).
    const std::size_t total = oldSize + static_cast<std::size_t>(count);
    lines.reserve(total + total / 16 + 64);
    CLineScanner scan(GetFilePath());
    std::string_view line;
    if (scan.Next(line) && scan.Next(line))
    {
        for (int i = 0; i < count && scan.Next(line); ++i)
        {
            CDatalogLine& out = lines.emplace_back();
            ParseRecord(line, out);
        }
    }
    if (scan.Error() != 0)
    {
        lines.resize(oldSize);
        throw CFileException(CFileException::CauseFromErrno(scan.Error()), scan.Error(),
                             "Cannot read file '" + GetFilePath() + "'", GetFilePath());
    }
    return static_cast<int>(lines.size());
}

template <class Each> BOOL CDatalogFile::Rewrite(bool bNewColumnLine, Each&& each)
{
    const std::string path = GetFilePath();
    Flush();
    std::string tempPath;
    const int fd = zant::platform::CreateTempBeside(CFilePath::NativePath(path), tempPath);
    if (fd < 0)
    {
        Message(kIdsCannotRewrite, path, std::strerror(errno));
        return FALSE;
    }
    CBlockWriter out(fd);
    CLineScanner scan(path);
    std::string_view line;
    bool bChanged = bNewColumnLine;
    std::string headerLines = FormatHeader(m_nNextID) + "\r\n";
    if (bNewColumnLine)
        headerLines += CDatalogColumns::BuildColumnLine(m_Captions) + "\r\n";
    out.Write(headerLines);
    for (int i = 0; i < 2 && scan.Next(line); ++i)
    {
        if (i == 1 && !bNewColumnLine)
        {
            out.Write(line);
            out.Write("\r\n");
        }
    }
    while (out.Error() == 0 && scan.Next(line))
    {
        each(line, out.Buffer(), bChanged);
        out.FlushWhenFull();
    }
    out.Flush();
    const int err = scan.Error() != 0 ? scan.Error() : out.Error();
    if (err != 0 || !bChanged)
    {
        zant::platform::DiscardTempFile(fd, tempPath);
        if (err != 0)
            Message(kIdsCannotRewrite, path, std::strerror(err));
        return err == 0 ? TRUE : FALSE;
    }
    const int commitErr = zant::platform::CommitTempFile(fd, tempPath, CFilePath::NativePath(path));
    if (commitErr != 0)
    {
        Message(kIdsCannotRewrite, path, std::strerror(commitErr));
        return FALSE;
    }
    return ReopenAfterRewrite();
}

BOOL CDatalogFile::ReopenAfterRewrite()
{
    // The handle held the replaced file: the header of the new one is already written.
    const std::string path = GetFilePath();
    const int nNextID = m_nNextID;
    Abort();
    if (!OpenExclusive(path, kOpenTries))
    {
        m_bChecked = false;
        Message(kIdsUnableToAccess, path);
        return FALSE;
    }
    m_nNextID = nNextID;
    m_bChecked = true;
    return TRUE;
}

BOOL CDatalogFile::DeleteBoards(const std::vector<int>& ids)
{
    if (!IsOpen())
        return FALSE;
    std::vector<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return Rewrite(false,
                   [&](std::string_view line, std::string& out, bool& bChanged)
                   {
                       if (std::binary_search(sorted.begin(), sorted.end(), BoardIdOf(line)))
                       {
                           bChanged = true;
                           return;
                       }
                       out.append(line);
                       out += "\r\n";
                   });
}

BOOL CDatalogFile::ReplaceLine(const CDatalogLine& line, int boardId, int n)
{
    if (!IsOpen() || n < 1)
        return FALSE;
    bool bReplaced = false;
    const BOOL ok = Rewrite(false,
                            [&](std::string_view record, std::string& out, bool& bChanged)
                            {
                                if (!bReplaced && !record.empty() && BoardIdOf(record) == boardId && --n == 0)
                                {
                                    AppendRecordLine(out, boardId, line.m_strText);
                                    bReplaced = bChanged = true;
                                    return;
                                }
                                out.append(record);
                                out += "\r\n";
                            });
    return ok && bReplaced ? TRUE : FALSE;
}

BOOL CDatalogFile::Upgrade(double* pFromVersion)
{
    const double dFrom = pFromVersion != nullptr ? *pFromVersion : 0.0;
    std::string first;
    double dVersion = 0.0;
    int nNextID = 0;
    if (!ReadFirstLine(first))
        return FALSE;
    ParseHeader(first, dVersion, nNextID);
    m_nNextID = nNextID;
    std::string scratch;
    return Rewrite(true,
                   [&](std::string_view line, std::string& out, bool&)
                   {
                       if (!line.empty())
                       {
                           scratch.assign(line);
                           CDatalogUpgrade::UpgradeLine(scratch, dFrom);
                           out += scratch;
                       }
                       out += "\r\n";
                   });
}

BOOL CDatalogFile::LoadBoardLines(const std::string& path, std::vector<CDatalogLine>& lines,
                                  const ColumnCaptions& captions)
{
    std::vector<CDatalogLine>().swap(lines);
    if (path.empty() || !CFilePath::Exists(path))
        return TRUE;
    CDatalogFile file;
    file.m_Captions = captions;
    if (!file.OpenDatalog(path.c_str()))
        return FALSE;
    std::vector<CDatalogLine> read;
    try
    {
        file.ReadLines(read);
        file.Close();
    }
    catch (const CFileException&)
    {
        file.Abort();
        Message(kIdsUnableToAccess, path);
        return FALSE;
    }
    lines.swap(read);
    return TRUE;
}
