/*
 * Checks a spread group's comparison, assignment and stored form. Groups are built by hand, then
 * passed through Serialize on an archive that either collects bytes or reads given ones. Expected
 * bytes come from CBytes, so the layout is checked without trusting the archive's own encoding.
 * Loading must be all or nothing: a record that throws leaves name, limit and version as they
 * were.
 */
#include "model/ZSpread.h"
#include "foundation/Archive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using zant::test::CBytes;

TEST(TestGroup, NewGroupIsEmptyAndClearEmptiesIt)
{
    CZSpread g;
    EXPECT_EQ(g.IsEmpty(), TRUE);
    EXPECT_EQ(g.m_dVersion, 1.0);
    g.m_strName = "A";
    EXPECT_EQ(g.IsEmpty(), FALSE);
    g.m_strName.clear();
    // A limit alone, with no name, already makes the group count as filled.
    g.m_dSpreadLimit = 0.5;
    EXPECT_EQ(g.IsEmpty(), FALSE);
    g.m_strName = "A";
    g.Clear();
    EXPECT_EQ(g.IsEmpty(), TRUE);
}

TEST(TestGroup, DifferenceIgnoresCaseOfNamesButNotLimits)
{
    CZSpread a;
    a.m_strName = "Group A";
    a.m_dSpreadLimit = 10.0;
    CZSpread b = a;
    b.m_strName = "group a";
    EXPECT_EQ(a != b, FALSE);
    b.m_dSpreadLimit = 10.0001;
    EXPECT_EQ(a != b, TRUE);
    b = a;
    b.m_strName = "Group B";
    EXPECT_EQ(a != b, TRUE);
}

TEST(TestGroup, AssignmentKeepsTheOwnVersion)
{
    CZSpread src;
    src.m_strName = "X";
    src.m_dSpreadLimit = 2.5;
    src.m_dVersion = 7.0;
    // Declared first and assigned afterwards, since CZSpread dst = src would run the copy
    // constructor instead of operator=.
    CZSpread dst;
    dst = src;
    EXPECT_EQ(dst.m_strName, "X");
    EXPECT_EQ(dst.m_dSpreadLimit, 2.5);
    EXPECT_EQ(dst.m_dVersion, 1.0);
}

TEST(TestGroup, RecordIsVersionNameLimit)
{
    CZSpread g;
    g.m_strName = "Lines";
    g.m_dSpreadLimit = 2.5;
    CArchive ar("board.zif");
    g.Serialize(ar);
    // For "Lines" this is 8 + 1 + 5 + 8 = 22 bytes.
    EXPECT_EQ(ar.GetBuffer(), CBytes().F64(1.0).Str("Lines").F64(2.5).Get());
}

TEST(TestGroup, LoadsRecordsOfVersionOneWithinItsHundredths)
{
    const double versions[] = {1.0, 1.009, 1.0000001};
    for (double v : versions)
    {
        CArchive ar(CBytes().F64(v).Str("Diff 100").F64(7.5).U32(0xDEADBEEF).Get(), "board.zif");
        CZSpread g;
        g.Serialize(ar);
        EXPECT_EQ(g.m_strName, "Diff 100") << v;
        EXPECT_EQ(g.m_dSpreadLimit, 7.5) << v;
        // The version read only decides whether the record is accepted; 1.009 is not carried into
        // the group.
        EXPECT_EQ(g.m_dVersion, 1.0) << v;
        EXPECT_EQ(ar.BytesRemaining(), 4u) << v; // what follows stays for the next reader
    }
}

TEST(TestGroup, UnknownVersionOrShortRecordThrowsAndLeavesTheGroup)
{
    // 0.999 and 1.01 sit just outside the accepted range. NaN compares false with everything, so a
    // check made only of "too low" and "too high" would let it pass.
    const std::string records[] = {
        CBytes().F64(0.999).Str("X").F64(1.0).Get(),
        CBytes().F64(1.01).Str("X").F64(1.0).Get(),
        CBytes().F64(2.0).Str("X").F64(1.0).Get(),
        CBytes().F64(std::numeric_limits<double>::quiet_NaN()).Str("X").F64(1.0).Get(),
        CBytes().F64(1e300).Str("X").F64(1.0).Get(),
        CBytes().F64(1.0).Str("X").Raw("\x01\x02\x03").Get(), // limit cut short
        CBytes().F64(1.0).U8(200).Raw("short").Get(),         // name longer than the record
        CBytes().U32(0).Get(),                                // version cut short
    };
    for (const auto& bytes : records)
    {
        CArchive ar(bytes, "board.zif");
        CZSpread g;
        g.m_strName = "Kept";
        g.m_dSpreadLimit = 3.0;
        EXPECT_THROW(g.Serialize(ar), CArchiveException);
        EXPECT_EQ(g.m_strName, "Kept");
        EXPECT_EQ(g.m_dSpreadLimit, 3.0);
        EXPECT_EQ(g.m_dVersion, 1.0);
    }
}

TEST(TestGroup, StoreAndLoadRoundTrip)
{
    CZSpread g;
    // CBytes::Str stops at 254 characters, so this length is checked by reading back the archive's
    // own output.
    g.m_strName = std::string(300, 'n'); // longer names take the wider length prefix
    g.m_dSpreadLimit = 0.125;
    CArchive out("board.zif");
    g.Serialize(out);
    CArchive in(out.GetBuffer(), "board.zif");
    CZSpread back;
    back.Serialize(in);
    EXPECT_EQ(back.m_strName, g.m_strName);
    EXPECT_EQ(back.m_dSpreadLimit, 0.125);
    EXPECT_EQ(in.BytesRemaining(), 0u);
}
