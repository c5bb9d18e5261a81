// Test setup records of versions 14.8 to 21.11: the writer byte for byte, the readers of each
// version with their derivations, the snapshot rule and damaged records.
#include "model/TestSetupArchive.h"

#include "TestSetupRecords.h"
#include "foundation/Archive.h"
#include "model/TestSetup.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zant::test;

namespace
{

// A record of version 14.8, 14.11, 15.01, 16.07 or 17.05. The measured waveform is written
// when nMeasured > 0 and the version carries one; run D of 17.05 takes run C's values.
std::string RecordOlder(double dVersion, const SRecord& r, int nLPEEnable1 = 0, int nMeasured = 0,
                        double dIgnored = 1234.5)
{
    // The order of the writes is the record layout. Each later version appends to the earlier one:
    // four doubles after 14.8, the measured waveform from 16.07 and a longer block in 17.05.
    CBytes b;
    b.F64(dVersion);
    RunA(b, r);
    RunB(b, r);
    Waveform(b, 1);
    // The double between the flags and the LPE values is read and dropped, so it must be present
    // to keep the following fields in place.
    b.I32(nLPEEnable1).I32(r.lpe2).F64(dIgnored).F64(r.lpeAt1).F64(r.lpeZ2).F64(r.lpeAt2);
    // Exact comparison works because callers pass the same literals; a version that is slightly
    // off has to be patched into the finished bytes.
    if (dVersion != 14.8)
        b.F64(dIgnored).F64(-dIgnored).F64(dIgnored).F64(dIgnored);
    // A record meant for a snapshot path needs nMeasured above 0 from 16.07 on, since the reader
    // then expects this waveform. For other paths it has to be left out.
    if (dVersion >= 16.07 && nMeasured > 0)
        Waveform(b, nMeasured);
    if (dVersion == 17.05)
    {
        b.I32(r.structure).I32(r.lossMethod).I32(r.interActive).F64(r.interPlus).F64(r.interMinus);
        b.F64(dIgnored).F64(dIgnored).F64(dIgnored).F64(dIgnored);
        // Autorun and the ohm tolerance take the places of integer slots 3 and 4, so the spare
        // values jump from 2 to 5. In the same way deltaMax stands where double slot 4 would be.
        b.I32(r.spare[0]).I32(r.spare[1]).I32(r.spare[2]).I32(r.autorun).I32(r.tolOhms);
        for (int i = 5; i < 10; ++i)
            b.I32(r.spare[i]);
        b.F64(r.dspare[0]).F64(r.dspare[1]).F64(r.dspare[2]).F64(r.dspare[3]).F64(r.deltaMax);
    }
    return b.Get();
}

// What a new setup holds after loading RecordOlder(dVersion, r) with no LPE flag set.
SRecord ExpectedOlder(double dVersion, const SRecord& r)
{
    SRecord e = r;
    // Resets all run C members to their defaults first; the members that an older record does
    // carry are put back one by one below.
    e.KeepRunC(SRecord::DefaultRunC());
    e.lpe2 = r.lpe2;
    e.lpeAt1 = r.lpeAt1;
    e.lpeZ2 = r.lpeZ2;
    e.lpeAt2 = r.lpeAt2;
    if (dVersion == 17.05)
    {
        e.structure = r.structure;
        e.lossMethod = r.lossMethod;
        e.interActive = r.interActive;
        e.interPlus = r.interPlus;
        e.interMinus = r.interMinus;
        e.autorun = r.autorun;
        e.tolOhms = r.tolOhms;
        e.deltaMax = r.deltaMax;
        // Slots 3 and 4 are left at their defaults, because their places in the record hold
        // autorun and the ohm tolerance.
        for (int i : {0, 1, 2, 5, 6, 7, 8, 9})
            e.spare[i] = r.spare[i];
        for (int i = 0; i < 4; ++i)
            e.dspare[i] = r.dspare[i];
    }
    else
    {
        // These versions store neither value. The structure follows from the type, 111 for type 2
        // and 11 for the others, and the loss method is 1 only for a loss above zero.
        e.structure = r.type == 2 ? 111 : 11;
        e.lossMethod = r.loss > 0.0 ? 1 : 0;
    }
    return e;
}

// A record whose LPE flags are clear, so that its test region is kept.
SRecord PlainRecord()
{
    SRecord r;
    r.lpe2 = 0;
    return r;
}

// A single-ended test whose measured trace of 40 to 42.5 ohms over the region evaluates.
SRecord MeasurableRecord()
{
    SRecord r = PlainRecord();
    r.type = 1;
    r.channels = 1;
    r.method = 1;
    r.z = 40.0;
    return r;
}

void ExpectEvaluated(const CTestSetup& ts)
{
    ASSERT_EQ(ts.m_Result.m_bHasResult, TRUE);
    // Evaluating a copy leaves the loaded setup untouched. Equal numbers show that its result
    // belongs to the values it holds now, not to an earlier state.
    CTestSetup check(ts);
    check.Evaluate();
    EXPECT_EQ(ts.m_Result.m_nStatus, check.m_Result.m_nStatus);
    EXPECT_EQ(ts.m_Result.m_dMean, check.m_Result.m_dMean);
    EXPECT_EQ(ts.m_Result.m_dMax, check.m_Result.m_dMax);
    EXPECT_EQ(ts.m_Result.m_dSlope, check.m_Result.m_dSlope);
    EXPECT_EQ(ts.m_Result.m_dCompensationSlope, check.m_Result.m_dCompensationSlope);
}

// The size of a waveform record written by Waveform().
constexpr std::size_t kWaveformBytes = 4 * 4 + 1 + 7 + 4 * 2 + 251 * 8;

constexpr double kOlderVersions[] = {14.8, 14.11, 15.01, 16.07, 17.05};

} // namespace

// ---------------------------------------------------------------------------------------
// Writer

TEST(TestSetupArchive, DefaultSetupIsStoredByteForByte)
{
    CBytes record;
    const SRecord d = SRecord::Defaults();
    // The version 21.11 as the bit pattern of a double, so the expected bytes do not depend on a
    // decimal conversion.
    record.U64(0x40351C28F5C28F5CULL);
    RunA(record, d);
    RunB(record, d);
    EmptyWaveform(record);
    RunC(record, d);

    CTestSetup ts;
    const std::string board = Stored(ts, "board.zif");
    // The snapshot is 4372 - 2339 = 2033 bytes longer, one empty waveform: the terms of
    // kWaveformBytes without the 7.
    EXPECT_EQ(board.size(), 2339u);
    EXPECT_EQ(board, record.Get());

    // Appended to the same buffer, because a snapshot is the board record with the measured
    // waveform behind it.
    EmptyWaveform(record);
    const std::string snapshot = Stored(ts, "board.snap");
    EXPECT_EQ(snapshot.size(), 4372u);
    EXPECT_EQ(snapshot, record.Get());
}

TEST(TestSetupArchive, EveryMemberIsStoredInRecordOrder)
{
    const SRecord r;
    CTestSetup ts;
    r.ApplyTo(ts);
    // The two waveforms get different contents, so storing the wrong one, or both in the wrong
    // order, changes the bytes.
    ts.m_wfReference = MakeWaveform(1);
    ts.m_wfMeasured = MakeWaveform(2);
    EXPECT_EQ(Stored(ts, "/data/boards/b.zif"), Record21_11(r, 1));
    EXPECT_EQ(Stored(ts, "/data/boards/b.zvf"), Record21_11(r, 1));
    // Only this path adds waveform 2, and its capital letter shows that case does not matter.
    EXPECT_EQ(Stored(ts, "/data/boards/b.Snap"), Record21_11(r, 1, 2));
}

// ---------------------------------------------------------------------------------------
// Version 21.11

TEST(TestSetupArchive, RoundTripKeepsEveryMember)
{
    // A loss start distance without a loss method is kept too, although assignment drops it.
    for (int nLossMethod : {0, 2})
    {
        SCOPED_TRACE(nLossMethod);
        SRecord r;
        r.lossMethod = nLossMethod;
        CTestSetup source;
        r.ApplyTo(source);
        source.m_wfReference = MakeWaveform(1);
        source.m_wfMeasured = MakeWaveform(2);
        // Gives the source a result, which must not reach the loaded setup: a .zif record brings
        // no measurement, so the target comes back untested.
        source.Evaluate();

        CTestSetup loaded;
        // The test ID belongs to the object and not to the record, so loading must leave it as it
        // was.
        const int nID = loaded.m_nTestID;
        LoadWhole(loaded, Stored(source, "board.zif"));
        ExpectRecord(loaded, r);
        ExpectTrace(loaded.m_wfReference, 1);
        ExpectEmpty(loaded.m_wfMeasured);
        EXPECT_EQ(loaded.m_Result.IsUntested(), TRUE);
        EXPECT_EQ(loaded.m_nTestID, nID);
        // Storing again also covers stored members that the field by field comparison might leave
        // out.
        EXPECT_EQ(Stored(loaded, "board.zif"), Stored(source, "board.zif"));
    }
}

TEST(TestSetupArchive, SnapshotBringsBackTheMeasurementAndEvaluatesIt)
{
    const SRecord r = MeasurableRecord();
    CTestSetup measured;
    LoadWhole(measured, Record21_11(r, 1, 2), "C:\\Boards\\run 4.SNAP");
    ExpectRecord(measured, r);
    ExpectTrace(measured.m_wfMeasured, 2);
    ExpectEvaluated(measured);

    // A test that was never measured comes back untested.
    CBytes b;
    b.Raw(Record21_11(r, 1));
    // A snapshot holds a waveform record even when nothing was measured; without it the load would
    // run past the end.
    EmptyWaveform(b);
    CTestSetup unmeasured;
    LoadWhole(unmeasured, b.Get(), "run 4.snap");
    EXPECT_EQ(unmeasured.m_Result.IsUntested(), TRUE);
}

TEST(TestSetupArchive, SnapshotValuesAreEvaluatedAsStored)
{
    // A loss compensation that starts far before the trace applies over the whole trace.
    SRecord r = MeasurableRecord();
    r.lossMethod = LossUser;
    r.loss = 0.01;
    // A finite but extreme distance, to show that loading neither limits it nor lets it spoil the
    // evaluation.
    r.lossStart = -1e300;
    CTestSetup ts;
    LoadWhole(ts, Record21_11(r, 1, 2), "b.snap");
    EXPECT_EQ(ts.m_dLossStartDist, -1e300);
    ExpectEvaluated(ts);
}

TEST(TestSetupArchive, SnapshotIsDecidedByTheExtensionAlone)
{
    struct Case
    {
        const char* path;
        BOOL bSnapshot;
    };
    // Only the text after the last dot of the last path part counts, and both slash and backslash
    // end a folder name. So ".snap" alone is a snapshot, while "snap" without a dot or a folder
    // called "old.snap" is not.
    const Case cases[] = {
        {"board.snap", TRUE},
        {"BOARD.SNAP", TRUE},
        {"/a/b/Board.sNaP", TRUE},
        {"C:\\boards\\x.snap", TRUE},
        {".snap", TRUE},
        {"board.snap.zif", FALSE},
        {"board.zif", FALSE},
        {"board.snapshot", FALSE},
        {"snap", FALSE},
        {"/a/old.snap/board", FALSE},
        {"C:\\old.snap\\b.zvf", FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTestSetupArchive::IsSnapshotArchive(CArchive(c.path)), c.bSnapshot) << c.path;

    // A snapshot read under another name stops before its measured waveform.
    CArchive ar(Record21_11(MeasurableRecord(), 1, 2), "board.zif");
    CTestSetup ts;
    ts.Serialize(ar);
    // The unread rest is exactly one waveform, so the reader stopped cleanly at the end of the
    // board record.
    EXPECT_EQ(ar.BytesRemaining(), kWaveformBytes);
    ExpectEmpty(ts.m_wfMeasured);
}

TEST(TestSetupArchive, RecordsFollowEachOtherInAList)
{
    SRecord first;
    SRecord second = PlainRecord();
    second.desc = "second";
    CBytes b;
    // Versions are mixed within one list, so each element has to choose its layout from its own
    // version number.
    b.Raw(Record21_11(first, 1, 2)).Raw(RecordOlder(16.07, second, 0, 3)).Raw(Record21_11(second, 2, 1));
    // A marker behind the last record. Reading it back intact proves that the three elements
    // together took exactly their own bytes.
    b.U32(0xDEADBEEF);

    CTestSetup list[3];
    // The snapshot name applies to the whole archive, so all three records must carry a measured
    // waveform.
    CArchive ar(b.Get(), "list.snap");
    CTestSetupArchive::SerializeElements(ar, list, 3);
    EXPECT_EQ(ar.ReadDWord(), 0xDEADBEEFu);
    EXPECT_EQ(list[0].m_strDescription, first.desc);
    ExpectTrace(list[1].m_wfMeasured, 3);
    ExpectTrace(list[2].m_wfReference, 2);
    ExpectTrace(list[2].m_wfMeasured, 1);
}

// ---------------------------------------------------------------------------------------
// Versions 14.8 to 17.05

TEST(TestSetupArchive, OlderVersionsLoadWithTheirDerivations)
{
    struct Case
    {
        int nType;
        double dLoss;
    };
    // Type 2 leads to structure 111 and the others to 11; 0.5 and 0.25 switch the loss method on,
    // while 0 and -0.25 do not. For 17.05 both come from the record, whatever the type and loss
    // are.
    const Case cases[] = {{1, 0.5}, {2, 0.0}, {3, -0.25}, {2, 0.25}};
    for (double dVersion : kOlderVersions)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << dVersion << " type " << c.nType << " loss " << c.dLoss);
            SRecord r = PlainRecord();
            r.type = c.nType;
            r.loss = c.dLoss;
            CTestSetup ts;
            LoadWhole(ts, RecordOlder(dVersion, r));
            ExpectRecord(ts, ExpectedOlder(dVersion, r));
            ExpectTrace(ts.m_wfReference, 1);
            ExpectEmpty(ts.m_wfMeasured);
        }
    }
}

TEST(TestSetupArchive, OlderVersionsMoveTheLPERegionOutOfTheTestRegion)
{
    struct Case
    {
        int nLPEEnable1;
        int nLPEEnable2;
    };
    for (double dVersion : kOlderVersions)
    {
        // Either flag is enough, and any nonzero value counts as set, as -1 and 7 show.
        for (const Case c : {Case{1, 0}, Case{0, 1}, Case{-1, 7}})
        {
            SCOPED_TRACE(testing::Message() << dVersion << " flags " << c.nLPEEnable1 << ", " << c.nLPEEnable2);
            SRecord r = PlainRecord();
            r.lpe2 = c.nLPEEnable2;
            r.from = 3.0;
            r.to = 7.0;
            CTestSetup ts;
            LoadWhole(ts, RecordOlder(dVersion, r, c.nLPEEnable1));
            SRecord e = ExpectedOlder(dVersion, r);
            // A set flag turns the test into an LPE test: 3 and 7 move to the LPE region, and the
            // test region is left at 0 to 0.
            e.method = MethodLPE;
            e.regStart = 3.0;
            e.regEnd = 7.0;
            e.from = 0.0;
            e.to = 0.0;
            ExpectRecord(ts, e);
        }
    }
}

TEST(TestSetupArchive, OlderVersionsKeepWhatTheyDoNotCarry)
{
    // A target that already holds other values keeps them; 17.05 leaves int slots 3 and 4
    // and double slot 4, which it read into the members that replaced them.
    const SRecord before;
    for (double dVersion : kOlderVersions)
    {
        SCOPED_TRACE(dVersion);
        SRecord r = PlainRecord();
        r.interPlus = 21.0;
        r.deltaMax = 9.75;
        // Values from -1 to -10, distinct per slot, so a value that lands in the wrong slot is
        // recognised.
        for (int i = 0; i < 10; ++i)
            r.spare[i] = -1 - i;
        for (double& d : r.dspare)
            d = -8.0;
        CTestSetup ts;
        // Fills the target beforehand; in a new setup, a kept value could not be told from a
        // default.
        before.ApplyTo(ts);
        LoadWhole(ts, RecordOlder(dVersion, r));
        SRecord e = ExpectedOlder(dVersion, r);
        // No LPE flag is set in this record, so nothing is moved into the LPE region and the
        // target's own limits stay.
        e.regStart = before.regStart;
        e.regEnd = before.regEnd;
        if (dVersion != 17.05)
        {
            SRecord kept = before;
            // The derived structure replaces the one the target held, whereas the loss method is
            // expected to stay as the target had it.
            kept.structure = e.structure;
            kept.lossMethod = before.lossMethod;
            kept.lpe2 = e.lpe2;
            kept.lpeAt1 = e.lpeAt1;
            kept.lpeZ2 = e.lpeZ2;
            kept.lpeAt2 = e.lpeAt2;
            e.KeepRunC(kept);
        }
        else
        {
            e.spare[3] = before.spare[3];
            e.spare[4] = before.spare[4];
            e.dspare[4] = before.dspare[4];
        }
        ExpectRecord(ts, e);
    }
}

TEST(TestSetupArchive, OlderSnapshotsCarryAMeasurementFrom16_07On)
{
    for (double dVersion : kOlderVersions)
    {
        SCOPED_TRACE(dVersion);
        SRecord r = MeasurableRecord();
        r.loss = 0.5;
        CTestSetup ts;
        // A waveform is requested for each version, but RecordOlder writes it only from 16.07 on.
        LoadWhole(ts, RecordOlder(dVersion, r, 0, 2), "board.snap");
        // Separates 14.8, 14.11 and 15.01 from 16.07 and 17.05. For the first group even a
        // snapshot name must not make the reader look for a waveform.
        if (dVersion < 16.0)
        {
            ExpectEmpty(ts.m_wfMeasured);
            EXPECT_EQ(ts.m_Result.IsUntested(), TRUE);
            continue;
        }
        ExpectTrace(ts.m_wfMeasured, 2);
        ExpectEvaluated(ts);
        if (dVersion == 16.07)
        {
            // Evaluated after the loss method was derived.
            EXPECT_EQ(ts.m_nLossCompensationMethod, LossUser);
            // A slope of 0 would mean the evaluation ran while the loss method was still unset.
            // Version 17.05 is left out because it stores its loss method.
            EXPECT_NE(ts.m_Result.m_dCompensationSlope, 0.0);
        }
    }
}

TEST(TestSetupArchive, IgnoredValuesChangeNothingAnd14_11Equals15_01)
{
    const SRecord r = PlainRecord();
    CTestSetup a, b, c;
    LoadWhole(a, RecordOlder(14.11, r, 0, 0, 1.0));
    LoadWhole(b, RecordOlder(14.11, r, 0, 0, -777.25));
    std::string v15 = RecordOlder(14.11, r);
    CBytes version;
    version.F64(15.01);
    // Only the first eight bytes, the version, are replaced; the body stays that of 14.11.
    v15.replace(0, 8, version.Get());
    LoadWhole(c, v15);
    // Comparing stored snapshots covers the complete records in one step, with the measured
    // waveform included.
    EXPECT_EQ(Stored(a, "x.snap"), Stored(b, "x.snap"));
    EXPECT_EQ(Stored(a, "x.snap"), Stored(c, "x.snap"));
}

TEST(TestSetupArchive, VersionsMatchWithinTheTolerance)
{
    const SRecord r = PlainRecord();
    struct Case
    {
        double dStored;
        double dLayout;
    };
    // The offsets stay below 0.0001 and lie on both sides of the nominal version.
    for (const Case c : {Case{16.07 + 0.00005, 16.07}, Case{16.07 - 0.00009, 16.07}, Case{21.11 + 0.00009, 21.11},
                         Case{14.8 + 0.00001, 14.8}})
    {
        SCOPED_TRACE(c.dStored);
        // Built with the nominal version and stamped afterwards, because RecordOlder chooses its
        // blocks by exact comparison.
        std::string bytes = c.dLayout == 21.11 ? Record21_11(r) : RecordOlder(c.dLayout, r);
        CBytes version;
        version.F64(c.dStored);
        bytes.replace(0, 8, version.Get());
        CTestSetup ts;
        LoadWhole(ts, bytes);
        // A loaded setup carries the current version, not the one found in the record.
        EXPECT_EQ(ts.m_dVersion, 21.11);
        EXPECT_EQ(ts.m_strLayer, r.layer);
    }
}

// ---------------------------------------------------------------------------------------
// Damaged records

TEST(TestSetupArchive, ShortRecordsOfEveryFamilyFailAndKeepTheTarget)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* path;
    };
    const SRecord r = MeasurableRecord();
    // The 17.05 record has its first LPE flag set and a measured waveform, so it takes the longest
    // path of the older layouts.
    const Case cases[] = {
        {"21.11", Record21_11(r), "b.zif"},
        {"21.11 snapshot", Record21_11(r, 1, 2), "b.snap"},
        {"14.8", RecordOlder(14.8, r), "b.zif"},
        {"15.01", RecordOlder(15.01, r), "b.zif"},
        {"17.05 snapshot", RecordOlder(17.05, r, 1, 2), "b.snap"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectEveryCutFails(c.bytes, c.path);
    }
}

TEST(TestSetupArchive, UnknownVersionsFailWithoutReadingOn)
{
    // 21.1102 lies 0.0002 away, just outside the tolerance. 14.08 and 16.7 look like 14.8 and
    // 16.07 but are different numbers, and NaN equals nothing.
    for (double dVersion : {21.1102, 2.0, 14.0, 14.08, 16.7, 0.0, -21.11, 1e300, std::nan("")})
    {
        SCOPED_TRACE(dVersion);
        CBytes b;
        b.F64(dVersion);
        // The body behind the version is complete and valid, so the version alone can cause the
        // failure.
        b.Raw(Record21_11(SRecord()).substr(8));
        ExpectLoadFails(b.Get(), "b.zif", CArchiveException::badSchema);
    }
}

TEST(TestSetupArchive, AbsurdLengthsFailBeforeAllocating)
{
    const SRecord r;
    // Skips the version, the single length byte and the description, so that each prefix can take
    // the place of the description's length.
    const std::string rest = Record21_11(r).substr(8 + 1 + r.desc.size());
    const std::string prefixes[] = {
        std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7) + std::string(8, '\x7F'),                  // 64-bit length
        std::string("\xFF\xFF\xFF\xFE\xFF\xFF\xFF", 7),                                           // 32-bit length
        std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 11) + std::string(8, '\x40'), // wide
    };
    for (const std::string& prefix : prefixes)
    {
        CBytes b;
        b.F64(21.11).Raw(prefix).Raw(rest);
        // The error must be the end of the data, not a lack of memory: the length is checked
        // against what is left before space is reserved.
        ExpectLoadFails(b.Get(), "b.zif", CArchiveException::endOfFile);
    }
}

TEST(TestSetupArchive, ADamagedWaveformFailsTheWholeRecord)
{
    const SRecord r = MeasurableRecord();
    std::string bytes = Record21_11(r, 1, 2);
    // The version of the measured waveform record, the first value after run C.
    const std::size_t pos = bytes.size() - kWaveformBytes;
    bytes[pos] = 103;
    CTestSetup ts;
    CArchive ar(bytes, "b.snap");
    EXPECT_THROW(CTestSetupArchive::Serialize(ts, ar), CArchiveException);
    // The reference waveform and the description were read without error before the damage, yet
    // the target shows neither. A record may be taken over only once all of it has been read.
    ExpectEmpty(ts.m_wfReference);
    EXPECT_EQ(ts.m_strDescription, "");
}
