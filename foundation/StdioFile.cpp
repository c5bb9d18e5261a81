/*
 * Runs a buffered text file on a POSIX descriptor wrapped in a C stream. Opening does the locking
 * and truncating on the bare descriptor and wraps it last, after which the stream owns it. Reading
 * and writing share one position, and m_lastOp records the direction so that a change of it can be
 * prepared. Open reports failure by its result, while the later operations throw a CFileException
 * that carries the path. With no file open they do nothing or return zero or false.
 */
#include "foundation/StdioFile.h"

#include "foundation/FileException.h"
#include "foundation/FilePath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CStdioFile::~CStdioFile()
{
    // Close may throw, which would end the program from a destructor, so the error is dropped
    // here.
    Abort();
}

bool CStdioFile::Open(const std::string& path, UINT flags, int* pCause)
{
    // The old file goes first, so a failed Open leaves the object closed.
    Abort();
    const UINT access = flags & 0x3;
    int oflags = O_CLOEXEC;
    const char* mode = "rb";
    if (access == modeWrite || access == modeReadWrite)
    {
        // fopen has no write-only mode that keeps the content; "r+" serves both.
        oflags |= O_RDWR;
        mode = "r+b";
    }
    else
        oflags |= O_RDONLY;
    if (flags & modeCreate)
        oflags |= O_CREAT;

    auto fail = [&](int err)
    {
        // EWOULDBLOCK is what a non-blocking flock returns when another holder has the lock.
        if (pCause != nullptr)
            *pCause = (err == EWOULDBLOCK) ? CFileException::sharingViolation : CFileException::CauseFromErrno(err);
        return false;
    };

    const std::string native = CFilePath::NativePath(path);
    const int fd = ::open(native.c_str(), oflags, 0666);
    if (fd < 0)
        return fail(errno);
    struct stat st;
    // A directory can be opened for reading without an error, so it has to be turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    {
        ::close(fd);
        return fail(EISDIR);
    }
    if ((flags & shareExclusive) != 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    // Truncate only once the lock is ours, never under another holder's feet.
    if ((flags & modeCreate) != 0 && (flags & modeNoTruncate) == 0 && ::ftruncate(fd, 0) != 0)
    {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    // From here fclose also closes the descriptor, and with it releases the lock.
    std::FILE* f = ::fdopen(fd, mode);
    if (f == nullptr)
    {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    m_pFile = f;
    m_lastOp = LastOp::none;
    m_strFilePath = path;
    return true;
}

// Owns fd from the call on, even when it throws. The current file is given up only after fdopen
// has succeeded.
void CStdioFile::Attach(int fd, UINT flags, const std::string& path)
{
    const UINT access = flags & 0x3;
    std::FILE* f = ::fdopen(fd, access == modeRead ? "rb" : "r+b");
    if (f == nullptr)
    {
        const int err = errno;
        ::close(fd);
        ThrowErrno(err, "Cannot open file");
    }
    Abort();
    m_pFile = f;
    m_lastOp = LastOp::none;
    m_strFilePath = path;
}

void CStdioFile::Close()
{
    if (m_pFile == nullptr)
        return;
    std::FILE* f = m_pFile;
    // Cleared before the result is known: the stream is gone even when fclose fails, so it must
    // not be closed again after the throw.
    m_pFile = nullptr;
    if (std::fclose(f) != 0)
        ThrowErrno(errno, "Cannot write file");
}

void CStdioFile::Abort()
{
    if (m_pFile != nullptr)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

// The seek by zero keeps the position and only satisfies the rule for changing direction. Call it
// before each transfer, or a read right after a write is undefined.
void CStdioFile::PrepareFor(LastOp op)
{
    // The C library needs a flush or a seek between reading and writing.
    if (m_lastOp != LastOp::none && m_lastOp != op)
        std::fseek(m_pFile, 0, SEEK_CUR);
    m_lastOp = op;
}

bool CStdioFile::ReadString(std::string& line)
{
    line.clear();
    if (m_pFile == nullptr)
        return false;
    PrepareFor(LastOp::read);
    int c = std::getc(m_pFile);
    // False only when not one character is left; a last line without a line feed is still
    // returned, and an empty line gives true with an empty text.
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n')
    {
        line.push_back(static_cast<char>(c));
        c = std::getc(m_pFile);
    }
    // Only a CR directly before the line feed goes; one at the very end of the file stays in the
    // line.
    if (c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

void CStdioFile::WriteString(const std::string& text)
{
    if (m_pFile == nullptr)
        return;
    PrepareFor(LastOp::write);
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text)
    {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    // Flushing each time makes a full disk show up in this call and not in a later one.
    if (std::fwrite(out.data(), 1, out.size(), m_pFile) != out.size() || std::fflush(m_pFile) != 0)
        ThrowErrno(errno, "Cannot write file");
}

std::uint64_t CStdioFile::GetPosition() const
{
    if (m_pFile == nullptr)
        return 0;
    const off_t pos = ::ftello(m_pFile);
    return pos < 0 ? 0 : static_cast<std::uint64_t>(pos);
}

std::uint64_t CStdioFile::Seek(std::int64_t offset, SeekPosition from)
{
    if (m_pFile == nullptr)
        return 0;
    const int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
    if (::fseeko(m_pFile, static_cast<off_t>(offset), whence) != 0)
        ThrowErrno(errno, "Cannot seek in file");
    // A seek already allows either direction next, so PrepareFor has nothing to do.
    m_lastOp = LastOp::none;
    return GetPosition();
}

std::uint64_t CStdioFile::GetLength() const
{
    if (m_pFile == nullptr)
        return 0;
    // fstat sees only bytes that have reached the descriptor, so buffered ones would be missing
    // from the size.
    if (m_lastOp == LastOp::write)
        std::fflush(m_pFile);
    struct stat st;
    if (::fstat(::fileno(m_pFile), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

void CStdioFile::SetLength(std::uint64_t length)
{
    if (m_pFile == nullptr)
        return;
    // Bytes still buffered would otherwise be written after the cut and lengthen the file again.
    Flush();
    if (::ftruncate(::fileno(m_pFile), static_cast<off_t>(length)) != 0)
        ThrowErrno(errno, "Cannot set the file length");
    // With the position at 150 and a new length of 100, the next write would leave a gap of zeros,
    // so it moves back to 100.
    if (GetPosition() > length)
        Seek(static_cast<std::int64_t>(length), begin);
}

void CStdioFile::Flush()
{
    // Standard C leaves fflush undefined after input, hence the test of the last operation.
    if (m_pFile != nullptr && m_lastOp == LastOp::write && std::fflush(m_pFile) != 0)
        ThrowErrno(errno, "Cannot write file");
}

void CStdioFile::ThrowErrno(int err, const char* what) const
{
    throw CFileException(CFileException::CauseFromErrno(err), err, std::string(what) + " '" + m_strFilePath + "'",
                         m_strFilePath);
}
