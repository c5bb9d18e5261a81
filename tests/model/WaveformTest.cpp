/*
 * Checks how a waveform's kind decides which arrays it owns, how those arrays become display data,
 * and how a waveform is stored and loaded. Helpers fill traces with recognisable samples and build
 * the expected bytes by hand, so a change of field order or size shows up as a byte difference.
 * Loading is checked for the current record layout and the older ones. A load that fails has to
 * leave the target waveform as it was.
 */
#include "model/Waveform.h"
#include "foundation/Archive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using zant::test::CBytes;

namespace
{

// A stored trace takes 2008 bytes, which at eight bytes per double makes 251 points.
constexpr int N = CWaveform::kPoints;

// A trace whose samples differ from each other and from every other trace of a test.
double Sample(int nTrace, int i)
{
    // Steps of a quarter are exact in binary, so samples can be compared with ==. The last offset
    // is 250 * 0.25 = 62.5, far below 1000, so two traces share no value.
    return nTrace * 1000.0 + i * 0.25;
}

// Returns the same buffer so that calls can be nested. The innermost call writes first:
// AppendTrace(AppendTrace(b, 1), 2) stores trace 1 and then trace 2.
CBytes& AppendTrace(CBytes& b, int nTrace)
{
    for (int i = 0; i < N; ++i)
        b.F64(Sample(nTrace, i));
    return b;
}

// Stops at the first differing sample instead of reporting hundreds. The assertion leaves this
// helper but not the calling test, which goes on with its next check.
void ExpectTrace(const double* p, int nTrace, const char* what)
{
    for (int i = 0; i < N; ++i)
        ASSERT_EQ(p[i], Sample(nTrace, i)) << what << " sample " << i;
}

void FillTrace(double* p, int nTrace)
{
    for (int i = 0; i < N; ++i)
        p[i] = Sample(nTrace, i);
}

// A kind-1 waveform with every field set, to check what a load keeps or replaces.
CWaveform MakeDifferential()
{
    CWaveform wf;
    double *a, *b, *e;
    // Must come before the fields are set: the new waveform is of kind 0, so this call switches it
    // to kind 1 and resets every field assigned below.
    wf.GetDiffArrays(a, b, e);
    FillTrace(a, 1);
    FillTrace(b, 2);
    FillTrace(e, 3);
    wf.m_bValid = TRUE;
    wf.m_nSerialNumber = 4711;
    wf.m_strSystem = "Station 3";
    wf.m_nCalStatus = CWaveform::calExpired;
    return wf;
}

// Compares array contents rather than pointers. The display buffer is left out, so tests that care
// about it compare it themselves.
void ExpectSameWaveform(const CWaveform& a, const CWaveform& b)
{
    EXPECT_EQ(a.m_nKind, b.m_nKind);
    EXPECT_EQ(a.m_bValid, b.m_bValid);
    EXPECT_EQ(a.m_nSerialNumber, b.m_nSerialNumber);
    EXPECT_EQ(a.m_strSystem, b.m_strSystem);
    EXPECT_EQ(a.m_nCalStatus, b.m_nCalStatus);
    EXPECT_EQ(*a.m_pWaveA, *b.m_pWaveA);
    // Once both sides are known to agree on which arrays exist, testing the pointer of a alone is
    // enough before both are dereferenced.
    ASSERT_EQ(a.m_pWaveB != nullptr, b.m_pWaveB != nullptr);
    ASSERT_EQ(a.m_pWaveEven != nullptr, b.m_pWaveEven != nullptr);
    if (a.m_pWaveB)
    {
        EXPECT_EQ(*a.m_pWaveB, *b.m_pWaveB);
    }
    if (a.m_pWaveEven)
    {
        EXPECT_EQ(*a.m_pWaveEven, *b.m_pWaveEven);
    }
}

// Takes the starting waveform by value, so a test can load over a filled one and see which old
// fields survive. The check for remaining bytes catches a load that stops before the end of its
// record.
CWaveform Load(const std::string& bytes, CWaveform wf = CWaveform())
{
    CArchive ar(bytes, "board.zvf");
    wf.Serialize(ar);
    EXPECT_EQ(ar.BytesRemaining(), 0u);
    return wf;
}

} // namespace

TEST(Waveform, NewWaveformIsAnEmptySingleTrace)
{
    CWaveform wf;
    EXPECT_EQ(wf.m_nKind, 0);
    EXPECT_EQ(wf.m_bValid, FALSE);
    EXPECT_EQ(wf.m_pWaveB, nullptr);
    EXPECT_EQ(wf.m_pWaveEven, nullptr);
    for (double v : *wf.m_pWaveA)
        ASSERT_EQ(v, 0.0);

    // An archive built from a name alone collects what is written to it; one built from bytes, as
    // in Load, is read from.
    CArchive ar("board.zvf");
    wf.Serialize(ar);
    // In order: version, kind, valid flag, serial number, the length byte of the empty text, two
    // status words and one zeroed trace.
    const std::string expected =
        CBytes().U32(102).I32(0).I32(0).I32(0).U8(0).I32(0).I32(0).Raw(std::string(2008, '\0')).Get();
    EXPECT_EQ(ar.GetBuffer(), expected);
}

TEST(Waveform, KindsHaveTheirArrays)
{
    // Kind 2 has the even array but no B array. Unknown kinds keep their number and get the first
    // array alone.
    const struct
    {
        int kind;
        bool b;
        bool even;
    } kinds[] = {{0, false, false}, {1, true, true},   {2, false, true},
                 {3, false, false}, {7, false, false}, {-2, false, false}};
    for (const auto& k : kinds)
    {
        CWaveform wf(k.kind);
        EXPECT_EQ(wf.m_nKind, k.kind);
        ASSERT_NE(wf.m_pWaveA, nullptr);
        EXPECT_EQ(wf.m_pWaveB != nullptr, k.b) << k.kind;
        EXPECT_EQ(wf.m_pWaveEven != nullptr, k.even) << k.kind;
    }
}

TEST(Waveform, GettersSwitchKindOnlyWhenItDiffers)
{
    CWaveform wf = MakeDifferential();
    double *a, *b, *e;
    // The kind already matches, so this returns the existing arrays with their contents and keeps
    // the other fields.
    wf.GetDiffArrays(a, b, e);
    EXPECT_EQ(wf.m_nSerialNumber, 4711);
    ExpectTrace(a, 1, "A");
    ExpectTrace(b, 2, "B");
    ExpectTrace(e, 3, "even");

    // Asking a differential acquisition for a single trace resets it.
    double* p = wf.GetArray();
    EXPECT_EQ(wf.m_nKind, 0);
    EXPECT_EQ(wf.m_bValid, FALSE);
    EXPECT_EQ(wf.m_nSerialNumber, 0);
    EXPECT_EQ(wf.m_strSystem, "");
    EXPECT_EQ(wf.m_nCalStatus, 0);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(wf.m_pWaveB, nullptr);

    // A single trace asked for the differential arrays gets three zeroed ones.
    FillTrace(p, 5);
    // Set again so that the reset caused by the next call can be seen in the flag.
    wf.m_bValid = TRUE;
    wf.GetDiffArrays(a, b, e);
    EXPECT_EQ(wf.m_bValid, FALSE);
    EXPECT_EQ(a[100], 0.0);
    EXPECT_EQ(b[100], 0.0);
    EXPECT_EQ(e[100], 0.0);

    double *a2, *e2;
    wf.GetKind2Arrays(a2, e2);
    EXPECT_EQ(wf.m_nKind, 2);
    FillTrace(a2, 6);
    wf.m_nSerialNumber = 3;
    // A repeated request for the same kind must not clear the samples and serial number just set.
    wf.GetKind2Arrays(a2, e2);
    EXPECT_EQ(wf.m_nSerialNumber, 3);
    ExpectTrace(a2, 6, "kind 2");
    wf.GetKind3Array(a2);
    EXPECT_EQ(wf.m_nKind, 3);
    EXPECT_EQ(wf.m_pWaveEven, nullptr);
}

// Unlike the getters, SetKind clears everything even when the kind stays the same, so calling it
// on a filled waveform discards the data.
TEST(Waveform, SetKindResetsAlsoForTheSameKind)
{
    CWaveform wf = MakeDifferential();
    wf.SetKind(1);
    EXPECT_EQ(wf.m_bValid, FALSE);
    EXPECT_EQ(wf.m_nSerialNumber, 0);
    EXPECT_EQ(wf.m_strSystem, "");
    EXPECT_EQ(wf.m_nCalStatus, 0);
    EXPECT_EQ((*wf.m_pWaveB)[7], 0.0);
}

// One sample position: a value from each of the three arrays and the display value they should
// combine to.
struct DiffCase
{
    double a;
    double b;
    double even;
    double expected;
};

TEST(Waveform, DifferentialDisplayCombinesOddAndEvenWaves)
{
    const double nd = CWaveform::kNoData;
    // In the second row 40 gives (40 - 50) / (40 + 50) = -1/9, doubled to -2/9, and the even 60
    // gives 10 / 110 = 1/11. With r = -31/99 the result is 100 * (1 + r) / (1 - r) = 100 * 68 /
    // 130, about 52.3. A marker in a or b passes through as the marker, while results that cannot
    // be used become 100000.
    const DiffCase cases[] = {
        {50.0, 50.0, 50.0, 100.0},
        {40.0, 40.0, 60.0, 6800.0 / 130.0}, // r = -2/9 - 1/11 = -31/99
        {nd, 50.0, 50.0, nd},
        {50.0, nd, 50.0, nd},
        {nd, nd, nd, nd},
        {50.0, 50.0, -50.0, 100000.0},  // rho of the even wave is not finite
        {150.0, 150.0, 50.0, 100000.0}, // r = 1
        {-50.0, 50.0, 50.0, 100000.0},  // square root of a negative product
        {50.0, 50.0, nd, 100000.0},     // the even wave's marker is not skipped: Z < 0
        {0.0, 0.0, 50.0, 100000.0},     // Z = 0 is not above 0
    };
    CWaveform wf;
    double *a, *b, *e;
    wf.GetDiffArrays(a, b, e);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    {
        a[i] = cases[i].a;
        b[i] = cases[i].b;
        e[i] = cases[i].even;
    }
    // Without an argument the result goes into the waveform's own display buffer, and the returned
    // pointer refers to that buffer.
    const double* d = wf.GetDisplayData();
    EXPECT_EQ(d, wf.m_pDisplay->data());
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_NEAR(d[i], cases[i].expected, 1e-9) << "case " << i;

    CWaveform::Trace out{};
    // The overload with a caller's buffer also works on a const waveform and must agree exactly
    // with the values computed above.
    static_cast<const CWaveform&>(wf).GetDisplayData(out);
    for (int i = 0; i < N; ++i)
        ASSERT_EQ(out[i], d[i]) << i;
}

TEST(Waveform, OtherKindsDisplayTheFirstArrayOrNothing)
{
    // The no-data marker is copied like any other sample. Kind 2 gets different values in its even
    // array, so mixing them into the display would show.
    for (int kind : {0, 2, 3})
    {
        CWaveform wf(kind);
        FillTrace(wf.m_pWaveA->data(), 4);
        (*wf.m_pWaveA)[9] = CWaveform::kNoData;
        if (wf.m_pWaveEven)
            FillTrace(wf.m_pWaveEven->data(), 8);
        CWaveform::Trace out{};
        EXPECT_EQ(wf.GetDisplayData(out.data()), out.data());
        EXPECT_EQ(out, *wf.m_pWaveA) << kind;
    }
    // An unknown kind writes nothing, so the caller's buffer keeps its old contents. The fill
    // value makes a stray write at either end visible.
    for (int kind : {7, -1})
    {
        CWaveform wf(kind);
        FillTrace(wf.m_pWaveA->data(), 4);
        CWaveform::Trace out;
        out.fill(-1.5);
        wf.GetDisplayData(out.data());
        EXPECT_EQ(out[0], -1.5) << kind;
        EXPECT_EQ(out[N - 1], -1.5) << kind;
    }
}

TEST(Waveform, CopyCarriesEverythingIncludingTheDisplayBuffer)
{
    CWaveform src = MakeDifferential();
    // Computes the display data first, so the buffer comparison below covers calculated values.
    src.GetDisplayData();
    const CWaveform copy(src);
    ExpectSameWaveform(copy, src);
    EXPECT_EQ(*copy.m_pDisplay, *src.m_pDisplay);
    // The copy owns separate arrays; sharing them would let a change to one waveform alter the
    // other.
    EXPECT_NE(copy.m_pWaveA.get(), src.m_pWaveA.get());

    // Starts as a kind with one array, so the assignment has to create the B and even arrays too.
    CWaveform dst(3);
    dst = src;
    ExpectSameWaveform(dst, src);
    EXPECT_EQ(*dst.m_pDisplay, *src.m_pDisplay);
    // Self-assignment must not release or clear the arrays before they are copied.
    dst = dst;
    ExpectSameWaveform(dst, src);
}

TEST(Waveform, CalStatusTexts)
{
    // Status numbers without a text of their own, here 5 and -1, read the same as status 1.
    const struct
    {
        int status;
        const char* text;
    } cases[] = {
        {0, "Calibration Valid"},         {1, "Hardware Cal not valid"},          {2, "Warming up"},
        {3, "Calibration out of date !"}, {4, "Selftest failed - Cal not valid"}, {5, "Hardware Cal not valid"},
        {-1, "Hardware Cal not valid"}};
    for (const auto& c : cases)
    {
        CWaveform wf;
        wf.m_nCalStatus = c.status;
        EXPECT_EQ(wf.GetCalStatusString(), c.text) << c.status;
    }
}

TEST(Waveform, StoresTheArraysOfItsKind)
{
    const struct
    {
        int kind;
        std::size_t traces;
    } kinds[] = {{0, 1}, {1, 3}, {2, 2}, {3, 1}, {7, 1}};
    for (const auto& k : kinds)
    {
        CWaveform wf(k.kind);
        FillTrace(wf.m_pWaveA->data(), 1);
        if (wf.m_pWaveB)
            FillTrace(wf.m_pWaveB->data(), 2);
        if (wf.m_pWaveEven)
            FillTrace(wf.m_pWaveEven->data(), 3);
        wf.m_bValid = TRUE;
        wf.m_nSerialNumber = 1234;
        wf.m_strSystem = "Z";
        wf.m_nCalStatus = 2;

        CArchive ar("board.zvf");
        wf.Serialize(ar);
        CBytes expected;
        // The status is written twice, the second time as the word that version 102 loads.
        expected.U32(102).I32(k.kind).I32(1).I32(1234).Str("Z").I32(2).I32(2);
        AppendTrace(expected, 1);
        // Arrays follow in the order A, B, even, with absent ones left out entirely. A kind-2
        // record therefore holds traces 1 and 3 back to back, and the kind in the header tells the
        // reader how many to expect.
        if (wf.m_pWaveB)
            AppendTrace(expected, 2);
        if (wf.m_pWaveEven)
            AppendTrace(expected, 3);
        // 16 fixed bytes, the text "Z" with its length, two status words, the arrays
        EXPECT_EQ(ar.GetBuffer().size(), 26 + 2008 * k.traces) << k.kind;
        EXPECT_EQ(ar.GetBuffer(), expected.Get()) << k.kind;

        ExpectSameWaveform(Load(ar.GetBuffer()), wf);
    }
}

TEST(Waveform, LoadsVersion102AsWritten)
{
    CBytes b;
    // The two status words differ on purpose, so taking the wrong one would give 9 instead of 3.
    b.U32(102).I32(1).I32(1).I32(77).Str("Bench").I32(9).I32(3);
    AppendTrace(AppendTrace(AppendTrace(b, 1), 2), 3);
    const CWaveform wf = Load(b.Get());
    EXPECT_EQ(wf.m_nKind, 1);
    EXPECT_EQ(wf.m_bValid, 1);
    EXPECT_EQ(wf.m_nSerialNumber, 77);
    EXPECT_EQ(wf.m_strSystem, "Bench");
    EXPECT_EQ(wf.m_nCalStatus, 3); // the first status word is an old copy
    ExpectTrace(wf.m_pWaveA->data(), 1, "A");
    ExpectTrace(wf.m_pWaveB->data(), 2, "B");
    ExpectTrace(wf.m_pWaveEven->data(), 3, "even");
}

TEST(Waveform, LoadsVersion101WithItsCalibrationFlag)
{
    // Version 101 stores a flag instead of a status: any nonzero value, even -5, becomes status 0,
    // and zero becomes status 1.
    const struct
    {
        std::int32_t flag;
        int status;
    } cases[] = {{1, 0}, {0, 1}, {-5, 0}};
    for (const auto& c : cases)
    {
        CBytes b;
        b.U32(101).I32(2).I32(1).I32(5).Str("Old system").I32(c.flag);
        AppendTrace(AppendTrace(b, 4), 5);
        // Loads over a kind-1 waveform, so its B array has to disappear when the record turns out
        // to be of kind 2.
        const CWaveform wf = Load(b.Get(), MakeDifferential());
        EXPECT_EQ(wf.m_nKind, 2);
        EXPECT_EQ(wf.m_nCalStatus, c.status) << c.flag;
        EXPECT_EQ(wf.m_strSystem, "Old system");
        EXPECT_EQ(wf.m_nSerialNumber, 5);
        EXPECT_EQ(wf.m_pWaveB, nullptr);
        ExpectTrace(wf.m_pWaveA->data(), 4, "A");
        ExpectTrace(wf.m_pWaveEven->data(), 5, "even");
    }
}

TEST(Waveform, LoadsVersion100WithoutTextOrStatus)
{
    CBytes b;
    // This layout goes straight from the serial number to the arrays. The text and status of the
    // waveform loaded over must be reset, not kept, which the checks for "" and 0 confirm.
    b.U32(100).I32(0).I32(1).I32(99);
    AppendTrace(b, 6);
    const CWaveform wf = Load(b.Get(), MakeDifferential());
    EXPECT_EQ(wf.m_nKind, 0);
    EXPECT_EQ(wf.m_bValid, 1);
    EXPECT_EQ(wf.m_nSerialNumber, 99);
    EXPECT_EQ(wf.m_strSystem, "");
    EXPECT_EQ(wf.m_nCalStatus, 0);
    EXPECT_EQ(wf.m_pWaveB, nullptr);
    EXPECT_EQ(wf.m_pWaveEven, nullptr);
    ExpectTrace(wf.m_pWaveA->data(), 6, "A");
}

// The oldest layout has no version word: its first word is the valid flag itself, so 0 and 1
// cannot serve as version numbers. It carries no kind either, so the target keeps its kind, text,
// status and other arrays, unlike with version 100.
TEST(Waveform, LegacyRecordReplacesOnlyFlagSerialAndFirstArray)
{
    for (std::uint32_t flag : {0u, 1u})
    {
        CBytes b;
        b.U32(flag).I32(321);
        AppendTrace(b, 7);
        const CWaveform wf = Load(b.Get(), MakeDifferential());
        EXPECT_EQ(wf.m_nKind, 1);
        EXPECT_EQ(wf.m_bValid, static_cast<BOOL>(flag));
        EXPECT_EQ(wf.m_nSerialNumber, 321);
        EXPECT_EQ(wf.m_strSystem, "Station 3");
        EXPECT_EQ(wf.m_nCalStatus, CWaveform::calExpired);
        ExpectTrace(wf.m_pWaveA->data(), 7, "A");
        ExpectTrace(wf.m_pWaveB->data(), 2, "B");
        ExpectTrace(wf.m_pWaveEven->data(), 3, "even");
    }
}

// An unknown kind is not an error on loading. The number is kept and one array is read, which
// matches what storing such a waveform writes.
TEST(Waveform, LoadedRecordOfUnknownKindKeepsOneArray)
{
    CBytes b;
    b.U32(102).I32(9).I32(1).I32(1).Str("").I32(0).I32(0);
    AppendTrace(b, 1);
    const CWaveform wf = Load(b.Get());
    EXPECT_EQ(wf.m_nKind, 9);
    EXPECT_EQ(wf.m_pWaveB, nullptr);
    EXPECT_EQ(wf.m_pWaveEven, nullptr);
    ExpectTrace(wf.m_pWaveA->data(), 1, "A");
}

// A whole record of each version, to be cut short or damaged below.
std::string FullRecord(std::uint32_t version)
{
    CBytes b;
    switch (version)
    {
    // Versions 0 and 1 stand for the layout without a version word, which holds a single array and
    // so returns early. The others are of kind 1 and need three arrays.
    case 0:
    case 1:
        b.U32(version).I32(8);
        return AppendTrace(b, 1).Get();
    case 100:
        b.U32(100).I32(1).I32(1).I32(8);
        break;
    case 101:
        b.U32(101).I32(1).I32(1).I32(8).Str("sys").I32(1);
        break;
    default:
        b.U32(102).I32(1).I32(1).I32(8).Str("sys").I32(0).I32(0);
        break;
    }
    return AppendTrace(AppendTrace(AppendTrace(b, 1), 2), 3).Get();
}

TEST(Waveform, DamagedRecordThrowsAndLeavesTheWaveformAsItWas)
{
    std::vector<std::string> records;
    for (std::uint32_t v : {0u, 1u, 100u, 101u, 102u})
    {
        // A full legacy record has 4 + 4 + 2008 = 2016 bytes, so the fourth cut leaves 3 bytes,
        // not even a whole first word. For version 102 it leaves 6052 - 2013 = 4039 bytes, five
        // short of where the last array begins.
        const std::string full = FullRecord(v);
        // Cut inside the fixed fields, inside the first array, inside the last array, and
        // one byte short of the end.
        for (std::size_t cut : {std::size_t(2), std::size_t(10), std::size_t(40), full.size() - 2008 - 5,
                                full.size() - 3, full.size() - 1})
            records.push_back(full.substr(0, cut));
    }
    // A system text longer than what remains.
    records.push_back(CBytes().U32(102).I32(0).I32(1).I32(8).U8(0xFF).U16(0xFFFE).Raw("abc").Get());
    // Versions this program does not know.
    for (std::uint32_t v : {2u, 99u, 103u, 0xFFFFFFFFu})
    {
        // Apart from its version the record has the complete 102 layout, so the version alone must
        // cause the exception.
        CBytes b;
        b.U32(v).I32(0).I32(1).I32(8).Str("").I32(0).I32(0);
        records.push_back(AppendTrace(b, 1).Get());
    }
    // A kind whose arrays are not all there: a kind-1 header followed by one array.
    {
        CBytes b;
        b.U32(102).I32(1).I32(1).I32(8).Str("").I32(0).I32(0);
        // The first array can be read in full here and the failure comes at the second. Loading
        // therefore must not change the waveform until everything has been read.
        records.push_back(AppendTrace(b, 1).Get());
    }

    const CWaveform before = MakeDifferential();
    // The first 30 records come in groups of six, one per version. Record 20 is thus version 101
    // (20 / 6 = 3) cut to 40 bytes (20 % 6 = 2).
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        // A fresh copy for each record keeps one failed load from influencing the next check.
        CWaveform wf = before;
        CArchive ar(records[i], "board.zvf");
        EXPECT_THROW(wf.Serialize(ar), CArchiveException) << "record " << i;
        ExpectSameWaveform(wf, before);
    }
}

// Records carry no separators, so each load must consume exactly its own bytes or the next one
// starts in the wrong place. Different kinds give the two records different lengths.
TEST(Waveform, ArrayOfWaveformsReadsBackInOrder)
{
    CArchive out("board.zvf");
    CWaveform first = MakeDifferential();
    CWaveform second(2);
    FillTrace(second.m_pWaveA->data(), 9);
    first.Serialize(out);
    second.Serialize(out);

    CArchive in(out.GetBuffer(), "board.zvf");
    // Both start as kind 0 and take their kind, and with it their arrays, from the record.
    CWaveform a;
    CWaveform b;
    a.Serialize(in);
    b.Serialize(in);
    ExpectSameWaveform(a, first);
    ExpectSameWaveform(b, second);
    EXPECT_EQ(in.BytesRemaining(), 0u);
}
