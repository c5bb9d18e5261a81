/*
 * Builds the bytes of test setup records and checks what a CTestSetup holds after loading them.
 * One SRecord serves both sides: RunA, RunB and RunC write its members in stored order, and
 * ExpectRecord compares a loaded setup with the same values. Waveforms are named by a trace
 * number, from which the encoder, MakeWaveform and ExpectTrace derive identical samples. For
 * failing loads, MakeTarget fills a setup, Stored takes its bytes beforehand, and
 * LoadFailsAndKeeps compares them again afterwards.
 */
#pragma once
// An encoder of test setup records of every version, written from the record layouts alone
// (never with the archive code under test), and the values the fixtures carry.
#include "foundation/Archive.h"
#include "model/TestSetup.h"
#include "model/TestSetupArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zant::test
{

// Every member that a record of some version carries.
struct SRecord
{
    // run A
    std::string desc = "Clock pair, layer 3";
    // Apart from loss, the initial values differ from those of Defaults(), so a member that a load
    // leaves at its default fails in ExpectRecord.
    double z = 85.0;
    std::string layer = "L3 inner";
    // run B
    double tolMinus = 7.5;
    // Unequal to tolMinus, so that reading the two in the wrong order is noticed.
    double tolPlus = 8.5;
    double vp = 0.52;
    double loss = 0.0;
    int method = 0;
    int units = 3; // millimetres
    int vscale = 4;
    double probe = 120.0;
    double from = 31.0;
    double to = 77.0;
    int type = 2;
    int channels = 12;
    int group = 4;
    double diffUnb = 9.0;
    double lossStart = 2.5;
    double bxLimit = 0.3;
    int bxTest = 1;
    double window = 150.0;
    int diffEnable = 0;
    // run C
    int lpe2 = 1;
    double lpeAt1 = 2.0;
    double lpeZ2 = 48.0;
    double lpeAt2 = 60.0;
    double regStart = 5.0;
    double regEnd = 25.0;
    int structure = 222;
    int lossMethod = 2;
    int interActive = 1;
    double interPlus = 14.0;
    double interMinus = 13.0;
    int autorun = 1;
    int tolOhms = 1;
    double deltaMax = 3.5;
    // The slots all hold different numbers, so a shifted or swapped slot shows up by its index.
    int spare[10] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
    double dspare[5] = {0.5, 1.5, 2.5, 3.5, 4.5};

    // The values of a newly constructed setup.
    static SRecord Defaults()
    {
        // Starts from the sample values above and overwrites them one by one. A member added to
        // SRecord must be set here or in DefaultRunC() too, or its sample value would pass for a
        // default.
        SRecord r;
        r.desc = "";
        r.z = 50.0;
        r.layer = "";
        r.tolMinus = 10.0;
        r.tolPlus = 10.0;
        r.vp = 0.66;
        r.loss = 0.0;
        r.method = 1;
        r.units = 1;
        r.vscale = 2;
        r.probe = 4.7;
        r.from = 3.0;
        r.to = 7.0;
        r.type = 1;
        r.channels = 1;
        r.group = -1;
        r.diffUnb = 15.0;
        r.lossStart = 0.0;
        r.bxLimit = 0.1;
        r.bxTest = 0;
        r.window = 0.0;
        r.diffEnable = 1;
        // Run C has its defaults in one place, DefaultRunC(), and is copied over from there.
        r.KeepRunC(SRecord::DefaultRunC());
        return r;
    }
    static SRecord DefaultRunC()
    {
        // Only the members of run C get defaults; runs A and B still hold the sample values. The
        // returned record is therefore meant as an argument of KeepRunC().
        SRecord r;
        r.lpe2 = 0;
        r.lpeAt1 = 1.0;
        r.lpeZ2 = 50.0;
        r.lpeAt2 = 9.0;
        r.regStart = 0.0;
        r.regEnd = 0.0;
        r.structure = 11;
        r.lossMethod = 0;
        r.interActive = 0;
        r.interPlus = 12.0;
        r.interMinus = 12.0;
        r.autorun = 0;
        r.tolOhms = 0;
        r.deltaMax = 0.0;
        for (int& n : r.spare)
            n = 0;
        for (double& d : r.dspare)
            d = 0.0;
        return r;
    }
    // Takes every member of run C from other.
    void KeepRunC(const SRecord& o)
    {
        // Runs A and B of this record stay as they are, so a record can combine its own first two
        // runs with another's run C.
        lpe2 = o.lpe2;
        lpeAt1 = o.lpeAt1;
        lpeZ2 = o.lpeZ2;
        lpeAt2 = o.lpeAt2;
        regStart = o.regStart;
        regEnd = o.regEnd;
        structure = o.structure;
        lossMethod = o.lossMethod;
        interActive = o.interActive;
        interPlus = o.interPlus;
        interMinus = o.interMinus;
        autorun = o.autorun;
        tolOhms = o.tolOhms;
        deltaMax = o.deltaMax;
        for (int i = 0; i < 10; ++i)
            spare[i] = o.spare[i];
        for (int i = 0; i < 5; ++i)
            dspare[i] = o.dspare[i];
    }

    // Writes straight into the members and touches neither the waveforms, the result, the test ID
    // nor the version.
    void ApplyTo(CTestSetup& ts) const
    {
        ts.m_strDescription = desc;
        ts.m_dNominalZ = z;
        ts.m_strLayer = layer;
        ts.m_dTolMinus = tolMinus;
        ts.m_dTolPlus = tolPlus;
        ts.m_dVP = vp;
        ts.m_fLossCompensation = loss;
        ts.m_nTestMethod = method;
        ts.m_nHorizontalUnits = units;
        ts.m_nVerticalScale = vscale;
        ts.m_dProbeLength = probe;
        ts.m_dTestFrom = from;
        ts.m_dTestTo = to;
        ts.m_nTestType = type;
        ts.m_nChannelSetup = channels;
        ts.m_nGroupSpreadIndex = group;
        ts.m_dDifferentialUnbalance = diffUnb;
        ts.m_dLossStartDist = lossStart;
        ts.m_dBackCrosstalkLimit = bxLimit;
        ts.m_bBackCrosstalkLimitTest = bxTest;
        ts.m_dWindowWidth = window;
        ts.m_bDiffUnbalanceEnable = diffEnable;
        ts.m_bLPEEnable_2 = lpe2;
        ts.m_dLPEAt_1 = lpeAt1;
        ts.m_dLPEZ_2 = lpeZ2;
        ts.m_dLPEAt_2 = lpeAt2;
        ts.m_dLPERegressionStart = regStart;
        ts.m_dLPERegressionEnd = regEnd;
        ts.m_nStructureNumber = structure;
        ts.m_nLossCompensationMethod = lossMethod;
        ts.m_bIntermediateToleranceActive = interActive;
        ts.m_dIntermediateTolPlus = interPlus;
        ts.m_dIntermediateTolMinus = interMinus;
        ts.m_bAutorunNextTest = autorun;
        ts.m_bTolOhmsSelected = tolOhms;
        ts.m_dDeltaOhmsMax = deltaMax;
        for (int i = 0; i < 10; ++i)
            ts.m_nSpare[i] = spare[i];
        for (int i = 0; i < 5; ++i)
            ts.m_dSpare[i] = dspare[i];
    }
};

// Doubles are compared exactly, since a stored value must come back bit for bit. The probe length
// is the exception and may differ by a few units in the last place.
inline void ExpectRecord(const CTestSetup& ts, const SRecord& r)
{
    // Expected whatever the version of the loaded record: r has no version member to compare with.
    EXPECT_EQ(ts.m_dVersion, 21.11);
    EXPECT_EQ(ts.m_strDescription, r.desc);
    EXPECT_EQ(ts.m_dNominalZ, r.z);
    EXPECT_EQ(ts.m_strLayer, r.layer);
    EXPECT_EQ(ts.m_dTolMinus, r.tolMinus);
    EXPECT_EQ(ts.m_dTolPlus, r.tolPlus);
    EXPECT_EQ(ts.m_dVP, r.vp);
    EXPECT_EQ(ts.m_fLossCompensation, r.loss);
    EXPECT_EQ(ts.m_nTestMethod, r.method);
    EXPECT_EQ(ts.m_nHorizontalUnits, r.units);
    EXPECT_EQ(ts.m_nVerticalScale, r.vscale);
    EXPECT_DOUBLE_EQ(ts.m_dProbeLength, r.probe);
    EXPECT_EQ(ts.m_dTestFrom, r.from);
    EXPECT_EQ(ts.m_dTestTo, r.to);
    EXPECT_EQ(ts.m_nTestType, r.type);
    EXPECT_EQ(ts.m_nChannelSetup, r.channels);
    EXPECT_EQ(ts.m_nGroupSpreadIndex, r.group);
    EXPECT_EQ(ts.m_dDifferentialUnbalance, r.diffUnb);
    EXPECT_EQ(ts.m_dLossStartDist, r.lossStart);
    EXPECT_EQ(ts.m_dBackCrosstalkLimit, r.bxLimit);
    EXPECT_EQ(ts.m_bBackCrosstalkLimitTest, r.bxTest);
    EXPECT_EQ(ts.m_dWindowWidth, r.window);
    EXPECT_EQ(ts.m_bDiffUnbalanceEnable, r.diffEnable);
    EXPECT_EQ(ts.m_bLPEEnable_2, r.lpe2);
    EXPECT_EQ(ts.m_dLPEAt_1, r.lpeAt1);
    EXPECT_EQ(ts.m_dLPEZ_2, r.lpeZ2);
    EXPECT_EQ(ts.m_dLPEAt_2, r.lpeAt2);
    EXPECT_EQ(ts.m_dLPERegressionStart, r.regStart);
    EXPECT_EQ(ts.m_dLPERegressionEnd, r.regEnd);
    EXPECT_EQ(ts.m_nStructureNumber, r.structure);
    EXPECT_EQ(ts.m_nLossCompensationMethod, r.lossMethod);
    EXPECT_EQ(ts.m_bIntermediateToleranceActive, r.interActive);
    EXPECT_EQ(ts.m_dIntermediateTolPlus, r.interPlus);
    EXPECT_EQ(ts.m_dIntermediateTolMinus, r.interMinus);
    EXPECT_EQ(ts.m_bAutorunNextTest, r.autorun);
    EXPECT_EQ(ts.m_bTolOhmsSelected, r.tolOhms);
    EXPECT_EQ(ts.m_dDeltaOhmsMax, r.deltaMax);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ts.m_nSpare[i], r.spare[i]) << "int slot " << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ts.m_dSpare[i], r.dspare[i]) << "double slot " << i;
}

// Sample i of the trace numbered nTrace (0: all zero).
inline double TraceSample(int nTrace, int i)
{
    // Trace 1 runs from 41.0 at sample 0 to 43.5 at sample 250. The encoder and the checks both
    // call this function, so exact comparison of the samples is possible.
    return nTrace == 0 ? 0.0 : 40.0 + nTrace + 0.01 * i;
}

// A waveform record of version 102 holding one trace.
inline CBytes& Waveform(CBytes& b, int nTrace, int nValid = 1, const std::string& system = "Bench 2")
{
    // The version comes first, and the serial number is derived from the trace: 9001 for trace 1,
    // but 0 for trace 0.
    b.U32(102).I32(0).I32(nValid).I32(nTrace == 0 ? 0 : 9000 + nTrace).Str(system).I32(0).I32(0);
    // The count is written out instead of taken from CWaveform::kPoints, so a change of that
    // constant does not alter the encoded bytes. The samples take 251 * 8 = 2008 bytes.
    for (int i = 0; i < 251; ++i)
        b.F64(TraceSample(nTrace, i));
    return b;
}

// The waveform record of a new setup.
inline CBytes& EmptyWaveform(CBytes& b)
{
    // Trace 0 gives zero samples and serial number 0; the valid flag and the system name have to
    // be passed, as their defaults describe a measured waveform.
    return Waveform(b, 0, 0, "");
}

inline CBytes& RunA(CBytes& b, const SRecord& r)
{
    return b.Str(r.desc).F64(r.z).Str(r.layer);
}

// The fields carry no tags, so order and width are the whole format: moving a call or turning an
// I32 into an F64 shifts everything behind it.
inline CBytes& RunB(CBytes& b, const SRecord& r)
{
    b.F64(r.tolMinus).F64(r.tolPlus).F64(r.vp).F64(r.loss);
    b.I32(r.method).I32(r.units).I32(r.vscale);
    b.F64(r.probe).F64(r.from).F64(r.to);
    b.I32(r.type).I32(r.channels).I32(r.group);
    b.F64(r.diffUnb).F64(r.lossStart).F64(r.bxLimit);
    return b.I32(r.bxTest).F64(r.window).I32(r.diffEnable);
}

inline CBytes& RunC(CBytes& b, const SRecord& r)
{
    // The switches (lpe2, interActive, autorun, tolOhms) are written as 32-bit integers, like the
    // counts and codes around them.
    b.I32(r.lpe2).F64(r.lpeAt1).F64(r.lpeZ2).F64(r.lpeAt2).F64(r.regStart).F64(r.regEnd);
    b.I32(r.structure).I32(r.lossMethod).I32(r.interActive).F64(r.interPlus).F64(r.interMinus);
    b.I32(r.autorun).I32(r.tolOhms).F64(r.deltaMax);
    for (int n : r.spare)
        b.I32(n);
    for (double d : r.dspare)
        b.F64(d);
    return b;
}

// A version 21.11 record; nMeasured > 0 appends the measured waveform of a snapshot.
inline std::string Record21_11(const SRecord& r, int nReference = 1, int nMeasured = 0)
{
    // The reference waveform stands between runs B and C and is written in every case. With
    // nReference 0 it is a valid waveform of zeros, which is not the same as EmptyWaveform().
    CBytes b;
    b.F64(21.11);
    RunA(b, r);
    RunB(b, r);
    Waveform(b, nReference);
    RunC(b, r);
    if (nMeasured > 0)
        Waveform(b, nMeasured);
    return b.Get();
}

// A waveform as Waveform(nTrace) encodes it.
inline CWaveform MakeWaveform(int nTrace)
{
    // Needs nTrace of at least 1: for trace 0 the encoder writes serial number 0, while this sets
    // 9000.
    CWaveform wf;
    double* p = wf.GetArray();
    for (int i = 0; i < CWaveform::kPoints; ++i)
        p[i] = TraceSample(nTrace, i);
    wf.m_bValid = TRUE;
    wf.m_nSerialNumber = 9000 + nTrace;
    wf.m_strSystem = "Bench 2";
    return wf;
}

inline void ExpectTrace(const CWaveform& wf, int nTrace)
{
    // Asserted before the samples are read; a failure leaves this function, not the calling test.
    ASSERT_EQ(wf.m_nKind, CWaveform::kindSingle);
    EXPECT_EQ(wf.m_bValid, TRUE);
    EXPECT_EQ(wf.m_nSerialNumber, 9000 + nTrace);
    EXPECT_EQ(wf.m_strSystem, "Bench 2");
    // ASSERT stops at the first wrong sample instead of reporting up to 251 of them.
    for (int i = 0; i < CWaveform::kPoints; ++i)
        ASSERT_EQ((*wf.m_pWaveA)[i], TraceSample(nTrace, i)) << "sample " << i;
}

inline void ExpectEmpty(const CWaveform& wf)
{
    EXPECT_EQ(wf.m_nKind, CWaveform::kindSingle);
    EXPECT_EQ(wf.m_bValid, FALSE);
    EXPECT_EQ(wf.m_nSerialNumber, 0);
    // A value-initialised Trace holds zeros, so the whole array is compared in one step.
    EXPECT_EQ(*wf.m_pWaveA, CWaveform::Trace{});
}

// Serialize works in both directions: an archive made from a path alone collects bytes, and one
// made from bytes and a path is read. The callers in this header pass "before.snap" to get the
// snapshot form, which includes the measured waveform.
inline std::string Stored(CTestSetup& ts, const std::string& path)
{
    CArchive ar(path);
    ts.Serialize(ar);
    return ar.GetBuffer();
}

// Loads one record into ts and checks that it was read to its last byte.
inline void LoadWhole(CTestSetup& ts, const std::string& bytes, const std::string& path = "board.zif")
{
    CArchive ar(bytes, path);
    ts.Serialize(ar);
    // Bytes left over would mean that a field was skipped or read too narrow, even if the values
    // compared happen to match.
    EXPECT_EQ(ar.BytesRemaining(), 0u);
}

// A target that holds values of its own, so that a failed load that touched it shows.
inline void MakeTarget(CTestSetup& ts)
{
    SRecord::Defaults().ApplyTo(ts);
    ts.m_strDescription = "kept";
    ts.m_dLossStartDist = 6.5;
    // Trace 5 differs from the default reference trace 1 of Record21_11(), so samples taken over
    // from such a record would be noticed.
    ts.m_wfMeasured = MakeWaveform(5);
    // Comes after the settings and the waveform are in place; the mean in the result is one of the
    // values LoadFailsAndKeeps compares.
    ts.Evaluate();
}

// Loads bytes into ts, which must fail with the cause and leave ts as before (its stored
// snapshot form) with its identity and result.
inline testing::AssertionResult LoadFailsAndKeeps(CTestSetup& ts, const std::string& before, const std::string& bytes,
                                                  const std::string& path, CArchiveException::Cause cause)
{
    // The caller must have taken before from this same ts in its present state. ID and mean are
    // noted here, ahead of the load, to be compared directly.
    const int nID = ts.m_nTestID;
    const double dMean = ts.m_Result.m_dMean;
    CArchive ar(bytes, path);
    try
    {
        ts.Serialize(ar);
        // Reached when Serialize returns normally, which is itself the failure. Exceptions of
        // other types are not caught and pass on to the test.
        return testing::AssertionFailure() << "loaded " << bytes.size() << " bytes";
    }
    catch (const CArchiveException& e)
    {
        if (e.m_cause != cause)
            return testing::AssertionFailure() << bytes.size() << " bytes: cause " << e.m_cause << ", " << e.what();
    }
    // Storing the target again compares its settings and waveforms in one step, as bytes.
    if (Stored(ts, "before.snap") != before || ts.m_nTestID != nID || ts.m_dVersion != 21.11 ||
        ts.m_Result.m_dMean != dMean)
        return testing::AssertionFailure() << bytes.size() << " bytes: the target changed";
    return testing::AssertionSuccess();
}

inline void ExpectLoadFails(const std::string& bytes, const std::string& path, CArchiveException::Cause cause)
{
    CTestSetup ts;
    MakeTarget(ts);
    // Stored() is evaluated as an argument, before LoadFailsAndKeeps starts loading, so it
    // captures the untouched target.
    EXPECT_TRUE(LoadFailsAndKeeps(ts, Stored(ts, "before.snap"), bytes, path, cause));
}

// Every cut of the record fails with end of file and keeps the target. Inside the sample
// arrays of the waveform records (found by their first two samples) one cut in 61 is enough:
// an array is checked whole before it is read.
inline void ExpectEveryCutFails(const std::string& bytes, const std::string& path)
{
    std::vector<bool> inTrace(bytes.size(), false);
    for (int nTrace = 1; nTrace <= 5; ++nTrace)
    {
        CBytes start;
        start.F64(TraceSample(nTrace, 0)).F64(TraceSample(nTrace, 1));
        // The search resumes one byte after each match, so a trace that occurs twice, as both
        // reference and measured waveform, is found both times.
        for (std::size_t pos = bytes.find(start.Get()); pos != std::string::npos;
             pos = bytes.find(start.Get(), pos + 1))
        {
            // Marking starts at pos + 1, so the cut right in front of the samples is still tested.
            // For each match up to 2007 positions are marked, of which about 33 remain as cuts.
            for (std::size_t i = pos + 1; i < pos + 251 * 8 && i < bytes.size(); ++i)
                inTrace[i] = true;
        }
    }
    // One target serves all cuts. That works because each successful check has shown it unchanged,
    // and ASSERT_TRUE ends the loop at the first that fails.
    CTestSetup ts;
    MakeTarget(ts);
    const std::string before = Stored(ts, "before.snap");
    // Runs from the empty input to one byte short of the full record; the complete record is left
    // out because it would load.
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        if (inTrace[n] && n % 61 != 0)
            continue;
        ASSERT_TRUE(LoadFailsAndKeeps(ts, before, bytes.substr(0, n), path, CArchiveException::endOfFile));
    }
}

} // namespace zant::test
