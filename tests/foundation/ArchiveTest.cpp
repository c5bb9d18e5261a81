/*
 * Pins down the byte format of CArchive in both directions, together with its handling of files.
 * Expected or damaged streams are put together by hand with CBytes, so an error made alike in
 * writing and reading can't hide. In memory, values go into one archive, and its buffer is
 * compared or handed to a second archive for reading. The file tests save to a temporary folder,
 * load again and check which failures throw.
 */
#include "foundation/Archive.h"
#include "foundation/FileException.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using zant::test::CBytes;

TEST(Archive, StoresValuesLittleEndianWithoutGaps)
{
    CArchive ar("x.zif");
    // Each value takes just its own size: 8, 4, 2 and 1 bytes, then the string with a length byte
    // of 2 before its text. The -2 is stored as 0xFFFFFFFE.
    ar << 21.11 << std::int32_t(-2) << WORD(0x1234) << BYTE(7) << std::string("ab");
    const std::string expected =
        CBytes().U64(0x40351C28F5C28F5Cull).U32(0xFFFFFFFEu).U16(0x1234).U8(7).U8(2).Raw("ab").Get();
    EXPECT_EQ(ar.GetBuffer(), expected);
}

// A string length and the exact bytes that must stand before a string of that length.
struct PrefixCase
{
    std::size_t length;
    std::string prefix;
};

TEST(Archive, StringPrefixFollowsLength)
{
    // The lengths sit on both sides of each limit. 255 can't use one byte because 0xFF announces a
    // 16-bit length. 65534 can't use 16 bits because 0xFFFE marks wide text, so it moves on to the
    // 32-bit form behind 0xFFFF.
    const PrefixCase cases[] = {
        {0, CBytes().U8(0).Get()},
        {254, CBytes().U8(254).Get()},
        {255, CBytes().U8(0xFF).U16(255).Get()},
        {65533, CBytes().U8(0xFF).U16(65533).Get()},
        {65534, CBytes().U8(0xFF).U16(0xFFFF).U32(65534).Get()},
    };
    for (const auto& c : cases)
    {
        CArchive ar("x");
        ar.WriteString(std::string(c.length, 'a'));
        EXPECT_EQ(ar.GetBuffer().substr(0, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(ar.GetBuffer().size(), c.prefix.size() + c.length);
        CArchive in(ar.GetBuffer(), "x");
        EXPECT_EQ(in.ReadString().size(), c.length);
        // Nothing may be left over, which shows that the reader consumed the same prefix form that
        // was written.
        EXPECT_EQ(in.BytesRemaining(), 0u);
    }
}

TEST(Archive, ReadsEveryPrefixFormIncludingWideAnd64Bit)
{
    {
        // A 32-bit length of 0xFFFFFFFF announces a 64-bit one. The reader accepts a long form
        // even for a length as small as 3.
        CArchive in(CBytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFFu).U64(3).Raw("abc").Get(), "x");
        EXPECT_EQ(in.ReadString(), "abc");
    }
    {
        // Wide form: marker, then the length in UTF-16 units, then two bytes each.
        CArchive in(CBytes().U8(0xFF).U16(0xFFFE).U8(3).U16('H').U16(0x20AC).U16(0x4E2D).Get(), "x");
        // Wide text is converted to code page 1252: U+20AC becomes 0x80, while U+4E2D has no place
        // there and becomes a question mark.
        EXPECT_EQ(in.ReadString(), "H\x80?");
    }
}

TEST(Archive, DamagedStreamsThrowBeforeAllocating)
{
    const std::string damaged[] = {
        CBytes().U8(5).Raw("abc").Get(),                                  // string cut short
        CBytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFFu).U64(~0ull).Get(),  // absurd 64-bit length
        CBytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFF).U32(0x7FFFFFFF).Get(),  // absurd wide length
        CBytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFE).Get(),         // marker twice
        CBytes().U8(0xFF).Get(),                                          // prefix cut short
    };
    for (const auto& bytes : damaged)
    {
        CArchive in(bytes, "x");
        EXPECT_THROW(in.ReadString(), CArchiveException);
    }
    // The count claims 1000000 elements of at least 8 bytes, but only 8 bytes follow, so it must
    // be refused before a caller sizes a container by it.
    CArchive counts(CBytes().U16(0xFFFF).U32(1000000).U64(0).Get(), "x");
    EXPECT_THROW(counts.ReadCount(8), CArchiveException);
    CArchive shortDouble(CBytes().U32(1).Get(), "x");
    EXPECT_THROW(shortDouble.ReadDouble(), CArchiveException);
}

TEST(Archive, CountsUseSixteenBitsOrMarkerAndThirtyTwo)
{
    CArchive ar("x");
    ar.WriteCount(3);
    ar.WriteCount(0xFFFF);
    // 3 fits into 16 bits. 0xFFFF would fit too, but it is the marker itself, so it is written as
    // the marker and then in 32 bits.
    EXPECT_EQ(ar.GetBuffer(), CBytes().U16(3).U16(0xFFFF).U32(0xFFFF).Get());
    CArchive in(ar.GetBuffer(), "x");
    EXPECT_EQ(in.ReadCount(0), 3u);
    // No bytes are left behind this count. An element size of 0 means that it isn't checked
    // against the rest of the stream.
    EXPECT_EQ(in.ReadCount(0), 0xFFFFu);
}

TEST(Archive, SavesAtomicallyAndKnowsItsPath)
{
    zant::test::CTempDir dir;
    const std::string path = dir.File("board.snap");
    zant::test::WriteFile(path, "old");
    CArchive ar(path);
    ar << std::int32_t(1);
    ar.SaveToFile();
    EXPECT_EQ(zant::test::ReadFile(path), CBytes().U32(1).Get());
    CArchive in = CArchive::OpenForLoading(path);
    EXPECT_EQ(in.GetFilePath(), path);
    EXPECT_EQ(in.ReadInt(), 1);
    EXPECT_THROW(CArchive::OpenForLoading(dir.File("missing.zif")), CFileException);
    // Saving doesn't create missing folders; it throws.
    CArchive bad(dir.File("no/such/folder/x.zif"));
    EXPECT_THROW(bad.SaveToFile(), CFileException);
}

TEST(Archive, AFileLargerThanTheLimitIsRefusedWithoutBeingRead)
{
    zant::test::CTempDir dir;
    const std::string path = dir.File("huge.snap");
    zant::test::WriteFile(path, "");
    // Sparse: it takes no room on the disk.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(CArchive::kMaxFileBytes + 1)), 0);
    // Written out instead of EXPECT_THROW because the error code matters: EFBIG shows that the
    // size limit stopped the opening, and not a missing file or a lack of rights.
    try
    {
        CArchive::OpenForLoading(path);
        ADD_FAILURE() << "a file over the limit was opened";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_lOsError, EFBIG);
    }
}
