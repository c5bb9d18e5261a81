/*
 * Keeps an archive as a byte buffer in memory and touches the disk only in OpenForLoading and
 * SaveToFile. Writers append to m_buffer; readers take bytes at m_pos and advance it, after
 * Require has confirmed the mode and the remaining length. The stream carries no type tags, so
 * values must be read in the order and with the types they were written. Bad content raises
 * CArchiveException, disk trouble CFileException.
 */
#include "foundation/Archive.h"

#include "foundation/FileException.h"
#include "platform/AtomicFile.h"
#include "platform/TextEncoding.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <type_traits>

CArchive::CArchive(std::string path) : m_mode(store), m_strPath(std::move(path)) {}

CArchive::CArchive(std::string bytes, std::string path)
    : m_mode(load), m_strPath(std::move(path)), m_buffer(std::move(bytes))
{
}

CArchive CArchive::OpenForLoading(const std::string& path)
{
    std::string bytes;
    const int err = zant::platform::ReadWholeFile(path, bytes, kMaxFileBytes);
    if (err == EFBIG)
        throw CFileException(CFileException::CauseFromErrno(err), err, "Too large to open: " + path, path);
    if (err != 0)
        throw CFileException(CFileException::CauseFromErrno(err), err, "Cannot read " + path, path);
    return CArchive(std::move(bytes), path);
}

// Nothing written reaches the disk before this call. The buffer is left as it is, so saving can be
// repeated after a failure.
void CArchive::SaveToFile() const
{
    const int err = zant::platform::WriteFileAtomically(m_strPath, m_buffer);
    if (err != 0)
        throw CFileException(CFileException::CauseFromErrno(err), err, "Cannot write " + m_strPath, m_strPath);
}

// Does not return: callers rely on the throw to stop them before they touch the buffer.
void CArchive::Fail(CArchiveException::Cause cause, const std::string& what) const
{
    throw CArchiveException(cause, what, m_strPath);
}

// n is compared with what is left instead of being added to m_pos, so a huge n cannot wrap around.
// Reading exactly to the end is allowed.
void CArchive::Require(std::size_t n) const
{
    if (m_mode != load)
        Fail(CArchiveException::writeOnly, "archive is storing");
    if (n > BytesRemaining())
        Fail(CArchiveException::endOfFile, "unexpected end of archive");
}

namespace
{

// Appends an unsigned value as its bytes, least significant first, in one append.
template <class T> void AppendLittleEndian(std::string& buffer, T v)
{
    // Both branches below give the same bytes, 0x0102 as 02 01, so files do not depend on the
    // machine.
    static_assert(std::is_unsigned_v<T>);
    char bytes[sizeof(T)];
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(bytes, &v, sizeof v);
    else
    {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<char>(static_cast<unsigned char>(v >> (8 * i)));
    }
    buffer.append(bytes, sizeof bytes);
}

} // namespace

// n is the room wanted on top of what is already stored.
void CArchive::Reserve(std::size_t n) { m_buffer.reserve(m_buffer.size() + n); }

void CArchive::WriteByte(BYTE v) { m_buffer.push_back(static_cast<char>(v)); }

void CArchive::WriteWord(WORD v) { AppendLittleEndian(m_buffer, v); }

void CArchive::WriteDWord(DWORD v) { AppendLittleEndian(m_buffer, v); }

void CArchive::WriteInt(std::int32_t v) { WriteDWord(static_cast<DWORD>(v)); }

void CArchive::WriteInt64(std::int64_t v) { AppendLittleEndian(m_buffer, static_cast<std::uint64_t>(v)); }

void CArchive::WriteDouble(double v) { AppendLittleEndian(m_buffer, std::bit_cast<std::uint64_t>(v)); }

// Gives the same bytes as WriteDouble on each value. The count is not stored; the reader has to
// know it from elsewhere.
void CArchive::WriteDoubles(const double* values, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little)
        m_buffer.append(reinterpret_cast<const char*>(values), count * sizeof(double));
    else
    {
        Reserve(count * sizeof(double));
        for (std::size_t i = 0; i < count; ++i)
            WriteDouble(values[i]);
    }
}

void CArchive::WriteBytes(std::string_view bytes) { m_buffer.append(bytes); }

void CArchive::WriteString(std::string_view text)
{
    // The prefix grows with the length: 254 is one byte, 300 is FF 2C 01. 0xFFFE is kept out of
    // the two-byte form because ReadLengthPrefix takes it as the wide marker, so 65534 is written
    // as FF FF FF FE FF 00 00.
    const std::uint64_t n = text.size();
    if (n < 255)
        WriteByte(static_cast<BYTE>(n));
    else if (n < 0xFFFE)
    {
        WriteByte(0xFF);
        WriteWord(static_cast<WORD>(n));
    }
    else if (n < 0xFFFFFFFFull)
    {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<DWORD>(n));
    }
    else
    {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(0xFFFFFFFFu);
        WriteInt64(static_cast<std::int64_t>(n));
    }
    WriteBytes(text);
}

void CArchive::WriteCount(std::size_t count)
{
    // Here 0xFFFE is an ordinary count; only 0xFFFF announces the four-byte form.
    if (count < 0xFFFF)
        WriteWord(static_cast<WORD>(count));
    else
    {
        WriteWord(0xFFFF);
        WriteDWord(static_cast<DWORD>(count));
    }
}

BYTE CArchive::ReadByte()
{
    Require(1);
    return static_cast<BYTE>(m_buffer[m_pos++]);
}

WORD CArchive::ReadWord()
{
    Require(2);
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_pos);
    m_pos += 2;
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD CArchive::ReadDWord()
{
    Require(4);
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_pos);
    m_pos += 4;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

std::int32_t CArchive::ReadInt() { return static_cast<std::int32_t>(ReadDWord()); }

std::uint64_t CArchive::ReadUInt64()
{
    // Asks for all eight bytes first, so a cut-off value fails before its low half is consumed.
    // Separate statements fix the order of the two reads.
    Require(8);
    const std::uint64_t lo = ReadDWord();
    const std::uint64_t hi = ReadDWord();
    return lo | (hi << 32);
}

std::int64_t CArchive::ReadInt64() { return static_cast<std::int64_t>(ReadUInt64()); }

double CArchive::ReadDouble()
{
    const std::uint64_t bits = ReadUInt64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string CArchive::ReadBytes(std::size_t n)
{
    Require(n);
    std::string s = m_buffer.substr(m_pos, n);
    m_pos += n;
    return s;
}

std::uint64_t CArchive::ReadLengthPrefix(bool& wide)
{
    wide = false;
    for (;;)
    {
        // FF FE FF 03 reads as wide with length 3: the marker sends the loop round once more for
        // the real prefix. A second marker fails, so there are at most two rounds.
        const BYTE b = ReadByte();
        if (b < 0xFF)
            return b;
        const WORD w = ReadWord();
        if (w == 0xFFFE)
        {
            if (wide)
                Fail(CArchiveException::badIndex, "malformed string length");
            wide = true;  // the wide marker: a length prefix of the same kind follows
            continue;
        }
        if (w < 0xFFFF)
            return w;
        const DWORD d = ReadDWord();
        if (d < 0xFFFFFFFFu)
            return d;
        return ReadUInt64();
    }
}

std::string CArchive::ReadString()
{
    bool wide = false;
    const std::uint64_t n = ReadLengthPrefix(wide);
    const std::uint64_t bytes = wide ? n * 2 : n;
    // The wide length is tested by division because n * 2 may wrap. Both tests come before any
    // allocation, so a false length cannot ask for more memory than the archive justifies.
    if ((wide && n > BytesRemaining() / 2) || bytes > BytesRemaining())
        Fail(CArchiveException::endOfFile, "string longer than the archive");
    if (!wide)
        return ReadBytes(static_cast<std::size_t>(n));
    std::u16string units(static_cast<std::size_t>(n), u'\0');
    for (auto& u : units)
        u = static_cast<char16_t>(ReadWord());
    return zant::platform::Utf16ToCp1252(units);
}

std::size_t CArchive::ReadCount(std::size_t minBytesEach)
{
    std::uint64_t count = ReadWord();
    if (count == 0xFFFF)
        count = ReadDWord();
    // Stops a false count before the caller sizes a list by it: 1000 items of at least 8 bytes
    // with 4000 bytes left fail, as only 500 fit. A minBytesEach of 0 skips the test.
    if (minBytesEach > 0 && count > BytesRemaining() / minBytesEach)
        Fail(CArchiveException::endOfFile, "list count larger than the archive");
    return static_cast<std::size_t>(count);
}
