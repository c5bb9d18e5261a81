#pragma once
// The binary archive of the board, snapshot and waveform files: values one after the other
// with no gaps, least significant byte first; doubles as 8-byte IEEE numbers; counted
// strings; list counts of 16 bits, or 0xFFFF followed by 32 bits.
//
// An archive works on a byte buffer and knows the path of the file it stands for (in-memory
// archives too), because some records decide what they hold by the file's extension. Loading
// never reads past the end: a short stream, or a length or count that claims more than the
// bytes that remain, throws CArchiveException.
#include "foundation/ArchiveException.h"
#include "foundation/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CArchive
{
public:
    enum Mode
    {
        load,
        store,
    };

    // A storing archive that collects its bytes in memory for the file at path.
    explicit CArchive(std::string path);
    // A loading archive over the given bytes of the file at path.
    CArchive(std::string bytes, std::string path);

    // The largest board, snapshot or waveform file the program opens: far above any real board
    // (a snapshot of 1000 measured differential tests is about 8.4 MB), small enough that
    // reading one never exhausts the memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t{128} << 20;

    // Reads the whole file into a loading archive; throws CFileException when it cannot, or
    // (errno EFBIG, nothing read) when the file holds more than kMaxFileBytes.
    static CArchive OpenForLoading(const std::string& path);
    // Writes what was stored to the archive's file atomically (temporary file in the same
    // folder, flush, rename); throws CFileException when it cannot, the old file untouched.
    void SaveToFile() const;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    const std::string& GetFilePath() const { return m_strPath; }
    void SetFilePath(std::string path) { m_strPath = std::move(path); }

    // Stored bytes (storing) or the whole input (loading).
    const std::string& GetBuffer() const { return m_buffer; }
    std::size_t GetPosition() const { return m_pos; }
    std::size_t BytesRemaining() const { return m_buffer.size() - m_pos; }

    // Storing. Each value is appended whole; Reserve makes room for n more bytes at once.
    void Reserve(std::size_t n);
    void WriteByte(BYTE v);
    void WriteWord(WORD v);
    void WriteDWord(DWORD v);
    void WriteInt(std::int32_t v);
    void WriteInt64(std::int64_t v);
    void WriteDouble(double v);
    // count doubles one after the other, as WriteDouble would store each, in one append.
    void WriteDoubles(const double* values, std::size_t count);
    void WriteBytes(std::string_view bytes);
    void WriteString(std::string_view text);   // counted string, ANSI
    void WriteCount(std::size_t count);        // list count

    // Loading; each throws CArchiveException(endOfFile) when the stream holds too little.
    BYTE ReadByte();
    WORD ReadWord();
    DWORD ReadDWord();
    std::int32_t ReadInt();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    double ReadDouble();
    std::string ReadBytes(std::size_t n);
    // A counted string in any of its prefix forms, the wide form converted to Windows-1252.
    std::string ReadString();
    // A list count; minBytesEach is the least size of one element, so that a count that
    // cannot fit in the remaining bytes fails before anything is allocated.
    std::size_t ReadCount(std::size_t minBytesEach);

    // Throws CArchiveException(endOfFile) unless n bytes remain.
    void Require(std::size_t n) const;
    // Throws CArchiveException with the cause and a message naming the file.
    [[noreturn]] void Fail(CArchiveException::Cause cause, const std::string& what) const;

    // Operators in the style of the record code: ar << m_dVersion, ar >> m_dVersion.
    CArchive& operator<<(double v) { WriteDouble(v); return *this; }
    CArchive& operator<<(std::int32_t v) { WriteInt(v); return *this; }
    CArchive& operator<<(DWORD v) { WriteDWord(v); return *this; }
    CArchive& operator<<(WORD v) { WriteWord(v); return *this; }
    CArchive& operator<<(BYTE v) { WriteByte(v); return *this; }
    CArchive& operator<<(const std::string& v) { WriteString(v); return *this; }
    CArchive& operator>>(double& v) { v = ReadDouble(); return *this; }
    CArchive& operator>>(std::int32_t& v) { v = ReadInt(); return *this; }
    CArchive& operator>>(DWORD& v) { v = ReadDWord(); return *this; }
    CArchive& operator>>(WORD& v) { v = ReadWord(); return *this; }
    CArchive& operator>>(BYTE& v) { v = ReadByte(); return *this; }
    CArchive& operator>>(std::string& v) { v = ReadString(); return *this; }

private:
    std::uint64_t ReadLengthPrefix(bool& wide);

    Mode m_mode;
    std::string m_strPath;
    std::string m_buffer;
    std::size_t m_pos = 0;
};
