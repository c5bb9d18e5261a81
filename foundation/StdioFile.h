#pragma once
// The buffered line file under the program's text files. Files are opened in binary: a line
// feed written becomes CR LF on disk and a CR before a line feed is dropped on reading, so
// the byte offsets of GetPosition and Seek are exact. An open "without sharing" holds an
// exclusive advisory lock on the file until it is closed.
#include "foundation/Types.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CStdioFile
{
public:
    // Open flags as the callers combine them.
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition
    {
        begin = 0,
        current = 1,
        end = 2,
    };

    CStdioFile() = default;
    virtual ~CStdioFile();
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // Opens path. On failure returns false and, when pCause is given, stores the
    // CFileException cause there (an exclusive lock held elsewhere is a sharing violation).
    bool Open(const std::string& path, UINT flags, int* pCause = nullptr);
    // Flushes and closes an open file; throws CFileException when the flush fails.
    virtual void Close();
    // Closes without reporting anything.
    void Abort();
    bool IsOpen() const { return m_pFile != nullptr; }

    // The next line without its line end; false at the end of the file.
    virtual bool ReadString(std::string& line);
    // Writes text, each line feed as CR LF; throws CFileException on a write error.
    void WriteString(const std::string& text);

    std::uint64_t GetPosition() const;
    std::uint64_t Seek(std::int64_t offset, SeekPosition from);
    void SeekToBegin() { Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    std::uint64_t GetLength() const;
    void SetLength(std::uint64_t length);
    void Flush();

    virtual void SetFilePath(const char* path) { m_strFilePath = path != nullptr ? path : ""; }
    const std::string& GetFilePath() const { return m_strFilePath; }

protected:
    // Takes over an open descriptor (already locked as wanted) in place of the open file.
    void Attach(int fd, UINT flags, const std::string& path);

private:
    enum class LastOp
    {
        none,
        read,
        write,
    };
    void PrepareFor(LastOp op);
    [[noreturn]] void ThrowErrno(int err, const char* what) const;

    std::FILE* m_pFile = nullptr;
    LastOp m_lastOp = LastOp::none;
    std::string m_strFilePath;
};
