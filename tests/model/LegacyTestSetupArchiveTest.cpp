// Test setup records of versions 1.2 to 2.4: each layout, the derived type, channels,
// structure and loss method, the probe-length correction with its two settings, and damaged
// records.
#include "model/LegacyTestSetupArchive.h"

#include "TestSetupRecords.h"
#include "foundation/Archive.h"
#include "foundation/RegWrap.h"
#include "model/TestSetup.h"
#include "model/TestSetupArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace zant::test;

namespace
{

constexpr const char* kSettingsKey = "Software\\Orvin\\Orvin VIDOZ9i\\Settings";
// Ascending, and in step with the size tables in RecordLegacy: a version added here needs an entry
// at the same index in both. The versions are compared with == in places, which is exact because
// the same literals are used throughout.
constexpr double kVersions[] = {1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.1, 2.2, 2.3, 2.4};

// What a legacy record holds besides the members of SRecord.
struct SLegacy
{
    // Any nonzero value means differential, negative ones included, and it then outweighs
    // nSecondChannel.
    int nDifferential = 0;  // up to 1.4
    int nSecondChannel = 0; // up to 1.4
    std::string text = "probe cable 3";
    // Writes the text with two bytes per character; this matters from 1.8 on, where the text first
    // appears.
    bool bWideText = false;
    char fill = 0x5A; // every ignored byte
};

// Appends nBytes copies of the fill byte and returns the same buffer, so calls can be chained. A
// count of 0 appends nothing, which 1.2 relies on.
CBytes& Fill(CBytes& b, int nBytes, const SLegacy& x)
{
    return b.Raw(std::string(static_cast<std::size_t>(nBytes), x.fill));
}

// Builds the bytes of one record as version v lays them out: version, leading fields, a middle
// part of fixed size per version, from 1.8 on a text and a tail, and last the waveform. The order
// of the calls is the file layout, so moving one breaks the loads. v must be one of kVersions,
// since it selects the expected sizes.
std::string RecordLegacy(double v, const SRecord& r, const SLegacy& x = SLegacy())
{
    CBytes b;
    b.F64(v);
    RunA(b, r);
    // Counting starts after RunA because the strings written there vary in length.
    const std::size_t nMiddleStart = b.Size();
    b.F64(r.tolMinus).F64(r.tolPlus).F64(r.vp).F64(r.loss).I32(r.method);
    if (v <= 1.4)
    {
        b.I32(x.nDifferential).I32(r.units).I32(r.vscale).F64(r.probe).F64(r.from).F64(r.to);
        b.I32(x.nSecondChannel);
        Fill(b, v == 1.3 ? 12 : v == 1.4 ? 16 : 0, x);
    }
    else
    {
        b.I32(r.units).I32(r.vscale).F64(r.probe).F64(r.from).F64(r.to);
        Fill(b, 16, x);
        // From 1.5 on type and channels are stored outright, in place of the two flags.
        b.I32(r.type).I32(r.channels);
        if (v >= 1.6)
            Fill(b.I32(r.group), 4, x);
        if (v >= 1.7)
            b.F64(r.diffUnb);
    }
    const std::size_t nMiddle = b.Size() - nMiddleStart;
    // Sizes written out by hand, as a check on the branches above. For 1.5: 36 bytes up to the
    // method, 32 for units to region end, 16 ignored and 8 for type and channels make 92.
    const std::size_t kMiddle[] = {76, 88, 92, 92, 100, 108, 108, 108, 108, 108, 108, 108};
    const std::size_t kTail[] = {0, 0, 0, 0, 0, 0, 0, 8, 20, 28, 36, 40};
    const std::size_t nIndex =
        static_cast<std::size_t>(std::find(std::begin(kVersions), std::end(kVersions), v) - kVersions);
    EXPECT_EQ(nMiddle, kMiddle[nIndex]) << v;
    if (v >= 1.8)
    {
        if (x.bWideText)
        {
            // Archive form of a wide string: the escape byte 0xFF, the marker 0xFFFE, then the
            // character count. The count fits one byte only below 0xFF, which would itself be read
            // as an escape.
            b.U8(0xFF).U16(0xFFFE).U8(static_cast<std::uint8_t>(x.text.size()));
            // The cast to an unsigned byte keeps a char above 0x7F from being sign-extended into a
            // different 16-bit value.
            for (char c : x.text)
                b.U16(static_cast<std::uint8_t>(c));
        }
        else
        {
            b.Str(x.text);
        }
        const std::size_t nTailStart = b.Size();
        // The tail only grows: each later version appends to the one before, so 2.2 has 8 + 12 + 8
        // = 28 bytes.
        if (v >= 1.9)
            b.F64(r.lossStart);
        if (v >= 2.1)
            b.F64(r.bxLimit).I32(r.bxTest);
        if (v >= 2.2)
            Fill(b, 8, x);
        if (v >= 2.3)
            b.F64(r.window);
        if (v >= 2.4)
            b.I32(r.diffEnable);
        EXPECT_EQ(b.Size() - nTailStart, kTail[nIndex]) << v;
    }
    Waveform(b, 1);
    return b.Get();
}

// A record whose values differ from a new setup's, in inches so that the probe correction
// is easy to follow.
SRecord LegacyRecord()
{
    SRecord r;
    r.units = 1;
    r.probe = 43.7;
    r.loss = 0.0;
    return r;
}

// What a new setup holds after loading RecordLegacy(v, r) with no flags set, but for the
// probe length of versions up to 1.9.
SRecord ExpectedLegacy(double v, const SRecord& r, const SLegacy& x = SLegacy())
{
    // Starting from the defaults means that a field the version does not store is expected at its
    // default, such as lossStart in 1.8.
    const SRecord d = SRecord::Defaults();
    SRecord e = d;
    e.desc = r.desc;
    e.z = r.z;
    e.layer = r.layer;
    e.tolMinus = r.tolMinus;
    e.tolPlus = r.tolPlus;
    e.vp = r.vp;
    e.loss = r.loss;
    e.method = r.method;
    e.units = r.units;
    e.vscale = r.vscale;
    e.probe = r.probe;
    e.from = r.from;
    e.to = r.to;
    if (v <= 1.4)
    {
        e.type = x.nDifferential != 0 ? 2 : 1;
        // Channel values are bit masks: 3 is channels 1 and 2 together, 2 is channel 2 alone.
        e.channels = x.nDifferential != 0 ? 3 : x.nSecondChannel != 0 ? 2 : 1;
    }
    else
    {
        e.type = r.type;
        e.channels = r.channels;
    }
    if (v >= 1.6)
        e.group = r.group;
    if (v >= 1.7)
        e.diffUnb = r.diffUnb;
    if (v >= 1.9)
        e.lossStart = r.lossStart;
    if (v >= 2.1)
    {
        e.bxLimit = r.bxLimit;
        e.bxTest = r.bxTest;
    }
    if (v >= 2.3)
        e.window = r.window;
    if (v >= 2.4)
        e.diffEnable = r.diffEnable;
    // The structure is not stored but follows from the type: exactly 2 gives 111, and any other
    // value, even an unknown one such as 9, gives 11.
    e.structure = e.type == 2 ? 111 : 11;
    e.lossMethod = r.loss > 0.0 ? 1 : 0;
    return e;
}

// The two settings of the probe correction, removed again at the end of each test.
class LegacyTestSetupArchive : public testing::Test
{
protected:
    // Runs after a failed assertion too, so no adjustment leaks into the next test.
    void TearDown() override { SetAdjustments(0.0, 0.0); }

    // Deletes both values before writing, so 0 means that the value is absent, not that a zero is
    // stored, and nothing stays from an earlier call.
    static void SetAdjustments(double dInches, double dSeconds)
    {
        CRegWrap reg(kSettingsKey, HKEY_CURRENT_USER);
        reg.DeleteValue(CLegacyTestSetupArchive::kInchAdjustmentValue);
        reg.DeleteValue(CLegacyTestSetupArchive::kTimeAdjustmentValue);
        if (dInches != 0.0)
            reg.WriteDouble("HorizInchAdjFileImport", dInches);
        if (dSeconds != 0.0)
            reg.WriteDouble("HorizTimeAdjFileImport", dSeconds);
    }
};

} // namespace

TEST_F(LegacyTestSetupArchive, EveryVersionLoadsItsLayout)
{
    const SRecord r = LegacyRecord();
    for (double v : kVersions)
    {
        SCOPED_TRACE(v);
        CTestSetup ts;
        LoadWhole(ts, RecordLegacy(v, r), v < 2.0 ? "old.snap" : "old.zif");
        SRecord e = ExpectedLegacy(v, r);
        // 43.7 inches less the fixed 39 leaves 4.7; no adjustment is set here.
        if (v < 2.0)
            e.probe = 4.7;
        ExpectRecord(ts, e);
        ExpectTrace(ts.m_wfReference, 1);
        // No measurement and no evaluation, in a snapshot too.
        ExpectEmpty(ts.m_wfMeasured);
        EXPECT_EQ(ts.m_Result.IsUntested(), TRUE);
    }
}

TEST_F(LegacyTestSetupArchive, IgnoredValuesChangeNothing)
{
    const SRecord r = LegacyRecord();
    for (double v : kVersions)
    {
        SCOPED_TRACE(v);
        SLegacy a;
        SLegacy b;
        // Bytes of 0xFF read as -1 in an integer and as NaN in a double, so a loader that used an
        // ignored field would be likely to show it.
        b.fill = static_cast<char>(0xFF);
        b.text = "";
        SLegacy wide;
        wide.bWideText = true;
        CTestSetup ta, tb, tw;
        LoadWhole(ta, RecordLegacy(v, r, a));
        LoadWhole(tb, RecordLegacy(v, r, b));
        // Below 1.8 no text is written, so this record equals the first one there; the wide form
        // is exercised from 1.8 on.
        LoadWhole(tw, RecordLegacy(v, r, wide));
        EXPECT_EQ(Stored(ta, "x.snap"), Stored(tb, "x.snap"));
        EXPECT_EQ(Stored(ta, "x.snap"), Stored(tw, "x.snap"));
    }
}

TEST_F(LegacyTestSetupArchive, TypeAndChannelsComeFromTheFlagsUpTo1_4)
{
    struct Case
    {
        int nDifferential;
        int nSecondChannel;
        int nType;
        int nChannels;
        int nStructure;
    };
    // The second flag alone selects channel 2 instead of channel 1, not both.
    const Case cases[] = {
        {0, 0, 1, 1, 11}, {0, 7, 1, 2, 11}, {1, 0, 2, 3, 111}, {1, 7, 2, 3, 111}, {-5, 1, 2, 3, 111},
    };
    for (double v : {1.2, 1.3, 1.4})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << v << " flags " << c.nDifferential << ", " << c.nSecondChannel);
            SLegacy x;
            x.nDifferential = c.nDifferential;
            x.nSecondChannel = c.nSecondChannel;
            CTestSetup ts;
            LoadWhole(ts, RecordLegacy(v, LegacyRecord(), x));
            EXPECT_EQ(ts.m_nTestType, c.nType);
            EXPECT_EQ(ts.m_nChannelSetup, c.nChannels);
            EXPECT_EQ(ts.m_nStructureNumber, c.nStructure);
        }
    }
}

TEST_F(LegacyTestSetupArchive, LaterVersionsTakeTypeChannelsAndUnitsAsStored)
{
    struct Case
    {
        int nType;
        int nChannels;
        int nUnits;
        int nStructure;
    };
    // Out-of-range values load unchanged; an unknown unit before 2.1 gives probe length 0.
    const Case cases[] = {{3, 6, 1, 11}, {2, 3, 1, 111}, {9, 0x1FF, 9, 11}, {0, -1, -3, 11}};
    // 1.5 is the first version with stored type and channels, 1.9 the last with the probe
    // correction, and 2.4 the newest layout.
    for (double v : {1.5, 1.9, 2.4})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << v << " type " << c.nType << " unit " << c.nUnits);
            SRecord r = LegacyRecord();
            r.type = c.nType;
            r.channels = c.nChannels;
            r.units = c.nUnits;
            CTestSetup ts;
            LoadWhole(ts, RecordLegacy(v, r));
            EXPECT_EQ(ts.m_nTestType, c.nType);
            EXPECT_EQ(ts.m_nChannelSetup, c.nChannels);
            EXPECT_EQ(ts.m_nHorizontalUnits, c.nUnits);
            EXPECT_EQ(ts.m_nStructureNumber, c.nStructure);
            if (c.nUnits == 9 || c.nUnits == -3)
            {
                EXPECT_EQ(ts.m_dProbeLength, v < 2.0 ? 0.0 : 43.7);
            }
        }
    }
}

TEST_F(LegacyTestSetupArchive, ProbeLengthIsCorrectedUpTo1_9)
{
    struct Case
    {
        double v;
        int nUnits;
        double dProbe;
        double dInches;
        double dSeconds;
        double dExpected;
    };
    // The expected value is the probe length less a fixed amount per unit, plus the adjustment
    // converted to that unit, and never below 0. The fixed amounts are not conversions of each
    // other: 39 inches would be 990.6 mm, yet 988 is taken off. In the second row 43.7 - 39 + 0.5
    // = 5.2; in the fifth, 6 inches add 0.5 feet. An unknown unit or a NaN length gives 0.
    const Case cases[] = {
        {1.9, 1, 43.7, 0.0, 0.0, 4.7},
        {1.9, 1, 43.7, 0.5, 0.0, 5.2},
        {1.9, 3, 1107.0, 1.0, 0.0, 1107.0 - 988.0 + 25.4},
        {1.7, 4, 10.67, 0.0, 1e-10, 10.67 - 9.46 + 0.1},
        {1.2, 0, 4.0, 6.0, 0.0, 4.0 - 3.25 + 0.5},
        {1.5, 2, 1.5, 1.0, 0.0, 1.5 - 0.988 + 0.0254},
        {1.6, 5, 10000.0, 0.0, 2e-11, 10000.0 - 9460.0 + 20.0},
        {1.3, 1, 43.7, 0.0, 1e-9, 4.7},           // a time does not move a length
        {1.8, 4, 10.67, 10.0, 0.0, 10.67 - 9.46}, // nor a length a time
        {1.4, 1, 30.0, 0.0, 0.0, 0.0},
        {1.4, 1, 39.0, 0.0, 0.0, 0.0},
        {1.8, 6, 43.7, 0.0, 0.0, 0.0},
        {1.9, 1, std::nan(""), 0.0, 0.0, 0.0},
        {2.1, 1, 43.7, 0.5, 1e-10, 43.7},
        {2.4, 4, 10.67, 0.5, 1e-10, 10.67},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.v << " unit " << c.nUnits << " probe " << c.dProbe);
        // Must come before the load, which is when the correction is applied.
        SetAdjustments(c.dInches, c.dSeconds);
        SRecord r = LegacyRecord();
        r.units = c.nUnits;
        r.probe = c.dProbe;
        CTestSetup ts;
        LoadWhole(ts, RecordLegacy(c.v, r));
        EXPECT_NEAR(ts.m_dProbeLength, c.dExpected, 1e-9);
        EXPECT_GE(ts.m_dProbeLength, 0.0);
    }
}

TEST_F(LegacyTestSetupArchive, APositiveSlopeSelectsTheUserLossMethod)
{
    for (double v : {1.2, 1.7, 2.4})
    {
        for (double dLoss : {0.25, 0.0, -0.25, std::nan("")})
        {
            SCOPED_TRACE(testing::Message() << v << " loss " << dLoss);
            SRecord r = LegacyRecord();
            r.loss = dLoss;
            CTestSetup ts;
            LoadWhole(ts, RecordLegacy(v, r));
            // NaN > 0.0 is false, so a NaN slope is treated like zero and negative ones.
            EXPECT_EQ(ts.m_nLossCompensationMethod, dLoss > 0.0 ? LossUser : LossDefault);
        }
    }
}

TEST_F(LegacyTestSetupArchive, DamagedRecordsFailAndKeepTheTarget)
{
    SLegacy wide;
    wide.bWideText = true;
    for (double v : {1.2, 1.4, 1.5, 1.8, 2.2, 2.4})
    {
        SCOPED_TRACE(v);
        // 1.8 carries the wide text so that cuts can also fall inside its marker and two-byte
        // characters.
        ExpectEveryCutFails(RecordLegacy(v, LegacyRecord(), v == 1.8 ? wide : SLegacy()), "old.zif");
    }

    // An unused text that claims more than the record holds.
    std::string bytes = RecordLegacy(1.8, LegacyRecord());
    // Offset of the text's length byte: 8 for the version, a length byte and desc, 8 more, a
    // length byte and layer, then the 108-byte middle part. It holds while desc and layer are
    // short enough for one length byte each; the assertion below catches a shift.
    const std::size_t pos = 8 + 1 + LegacyRecord().desc.size() + 8 + 1 + LegacyRecord().layer.size() + 108;
    ASSERT_EQ(static_cast<unsigned char>(bytes[pos]), SLegacy().text.size());
    // 0xFF and then 0xFFFF escape to a 32-bit length, here 0x7FFFFFF0 in little-endian order,
    // about two billion characters. The load has to end with endOfFile.
    bytes.replace(pos, 1, std::string("\xFF\xFF\xFF\xF0\xFF\xFF\x7F", 7));
    ExpectLoadFails(bytes, "old.zif", CArchiveException::endOfFile);
}
