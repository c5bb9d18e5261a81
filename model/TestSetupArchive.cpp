/*
 * Writes a test setup as one archive record and reads records back, including those of older
 * versions. A record starts with its version number; loading looks that number up in an ordered
 * table and hands a working copy of the setup to the matching reader. The readers are put together
 * from shared runs of fields, so the order of fields in Store and in the runs forms the file
 * format and must change together. Older readers also convert settings that used to be kept
 * elsewhere. The target is assigned only after its reader has returned.
 */
#include "model/TestSetupArchive.h"

#include "foundation/Archive.h"
#include "foundation/FilePath.h"
#include "foundation/Numbers.h"
#include "model/Calculations.h"
#include "model/LegacyTestSetupArchive.h"
#include "model/TestSetup.h"
#include "platform/TextEncoding.h"

#include <cstdint>
#include <iterator>

namespace
{

using ReadRecord = void (*)(CTestSetup&, CArchive&);

// The lambdas in the table capture nothing, so they convert to plain function pointers; each wraps
// the setup in a short-lived reader object for one call.
struct VersionReader
{
    double dVersion;
    ReadRecord pRead;
};

// Every accepted version in the order in which a stored version is matched; the first within
// the tolerance decides. 14.8 and 14.11 are two different versions.
const VersionReader kReaders[] = {
    {1.2, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV1_2(ar); }},
    {1.3, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV1_3(ar); }},
    {1.4, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV1_4(ar); }},
    {1.5, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV1_5(ar); }},
    {1.6, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV1_6(ar); }},
    {1.7, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV1_7(ar); }},
    {1.8, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV1_8(ar); }},
    {1.9, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV1_9(ar); }},
    {2.1, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV2_1(ar); }},
    {2.2, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV2_2(ar); }},
    {2.3, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV2_3(ar); }},
    {2.4, [](CTestSetup& ts, CArchive& ar) { CLegacyTestSetupArchive(ts).ReadV2_4(ar); }},
    {14.8, [](CTestSetup& ts, CArchive& ar) { CTestSetupArchive(ts).ReadV14_8(ar); }},
    {14.11, [](CTestSetup& ts, CArchive& ar) { CTestSetupArchive(ts).ReadV14_11(ar); }},
    {15.01, [](CTestSetup& ts, CArchive& ar) { CTestSetupArchive(ts).ReadV15_01(ar); }},
    {16.07, [](CTestSetup& ts, CArchive& ar) { CTestSetupArchive(ts).ReadV16_07(ar); }},
    {17.05, [](CTestSetup& ts, CArchive& ar) { CTestSetupArchive(ts).ReadV17_05(ar); }},
    {21.11, [](CTestSetup& ts, CArchive& ar) { CTestSetupArchive(ts).ReadV21_11(ar); }},
};

// Returns null when no entry matches, which Load turns into a bad-schema failure.
ReadRecord FindReader(double dVersion)
{
    for (const VersionReader& r : kReaders)
    {
        if (CCalculations::IsWithin(dVersion, r.dVersion, CTestSetupArchive::kVersionTolerance))
            return r.pRead;
    }
    return nullptr;
}

} // namespace

void CTestSetup::Serialize(CArchive& ar)
{
    CTestSetupArchive::Serialize(*this, ar);
}

void CTestSetupArchive::Serialize(CTestSetup& setup, CArchive& ar)
{
    if (ar.IsStoring())
        Store(setup, ar);
    else
        Load(setup, ar);
}

// The count is not stored, so the caller must load with the same nCount it stored with. Elements
// are finished one by one: if the third record fails, the first two are already loaded.
void CTestSetupArchive::SerializeElements(CArchive& ar, CTestSetup* pElements, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        Serialize(pElements[i], ar);
}

// The file extension alone, compared without regard to case, decides whether a record carries a
// measured waveform. Writing and reading must therefore agree on it, or the next read starts at
// the wrong byte.
BOOL CTestSetupArchive::IsSnapshotArchive(const CArchive& ar)
{
    const CFilePath path(ar.GetFilePath());
    return zant::platform::EqualNoCaseAscii(path.m_strExt, ".snap") ? TRUE : FALSE;
}

// The fields go out in the 21.11 layout whatever m_dVersion says, so that member has to hold the
// current version here; Load sets it again after reading an old record.
void CTestSetupArchive::Store(CTestSetup& ts, CArchive& ar)
{
    ar << ts.m_dVersion << ts.m_strDescription << ts.m_dNominalZ << ts.m_strLayer;

    ar << ts.m_dTolMinus << ts.m_dTolPlus << ts.m_dVP << ts.m_fLossCompensation;
    // The braces fix the stored width at 32 bits and make the compiler reject a narrowing
    // conversion.
    ar << std::int32_t{ts.m_nTestMethod} << std::int32_t{ts.m_nHorizontalUnits} << std::int32_t{ts.m_nVerticalScale};
    ar << ts.m_dProbeLength << ts.m_dTestFrom << ts.m_dTestTo;
    ar << std::int32_t{ts.m_nTestType} << std::int32_t{ts.m_nChannelSetup} << std::int32_t{ts.m_nGroupSpreadIndex};
    ar << ts.m_dDifferentialUnbalance << ts.m_dLossStartDist << ts.m_dBackCrosstalkLimit;
    ar << std::int32_t{ts.m_bBackCrosstalkLimitTest} << ts.m_dWindowWidth << std::int32_t{ts.m_bDiffUnbalanceEnable};

    ts.m_wfReference.Serialize(ar);

    ar << std::int32_t{ts.m_bLPEEnable_2} << ts.m_dLPEAt_1 << ts.m_dLPEZ_2 << ts.m_dLPEAt_2;
    ar << ts.m_dLPERegressionStart << ts.m_dLPERegressionEnd;
    ar << std::int32_t{ts.m_nStructureNumber} << std::int32_t{ts.m_nLossCompensationMethod};
    ar << std::int32_t{ts.m_bIntermediateToleranceActive} << ts.m_dIntermediateTolPlus << ts.m_dIntermediateTolMinus;
    ar << std::int32_t{ts.m_bAutorunNextTest} << std::int32_t{ts.m_bTolOhmsSelected} << ts.m_dDeltaOhmsMax;
    // The array lengths, ten ints and five doubles, are part of the format. A new setting can take
    // over a slot without shifting the fields after it.
    for (int n : ts.m_nSpare)
        ar << std::int32_t{n};
    for (double d : ts.m_dSpare)
        ar << d;

    // The result itself is not written; loading evaluates the waveform again.
    if (IsSnapshotArchive(ar))
        ts.m_wfMeasured.Serialize(ar);
}

void CTestSetupArchive::Load(CTestSetup& target, CArchive& ar)
{
    // Read into a copy, so that a record that fails half way leaves the target as it was.
    // Assignment drops the loss start distance of a setup without a loss method; a record
    // brings it back as stored.
    CTestSetup ts(target);
    ts.m_dLossStartDist = target.m_dLossStartDist;

    // The copy started from the target's values, so a setting that an old record does not carry
    // keeps what the copy holds. A 16.07 record, for example, leaves the intermediate tolerances
    // alone.
    ts.m_dVersion = ar.ReadDouble();
    const ReadRecord pRead = FindReader(ts.m_dVersion);
    // Fail must not return, since pRead is called right after it.
    if (pRead == nullptr)
        ar.Fail(CArchiveException::badSchema, zant::Format("unknown test setup record version %.4f", ts.m_dVersion));
    pRead(ts, ar);
    // By now the settings are in their current form, so the next Store labels the record
    // correctly.
    ts.m_dVersion = CTestSetup::kCurrentVersion;

    target = ts;
    target.m_dLossStartDist = ts.m_dLossStartDist;
}

void CTestSetupArchive::ReadRunA(CTestSetup& ts, CArchive& ar)
{
    ar >> ts.m_strDescription >> ts.m_dNominalZ >> ts.m_strLayer;
}

// Only TypeDifferential gives 111; TypeGroundlessDifferential gets 11 like a single-ended test.
void CTestSetupArchive::DeriveStructureNumber(CTestSetup& ts)
{
    ts.m_nStructureNumber = ts.m_nTestType == TypeDifferential ? 111 : 11;
}

// A slope of 0.5 selects LossUser, while zero or a negative slope leaves the method as it was.
void CTestSetupArchive::DeriveLossCompensationMethod(CTestSetup& ts)
{
    if (ts.m_fLossCompensation > 0.0)
        ts.m_nLossCompensationMethod = LossUser;
}

// The full length is requested before the first byte is consumed. nBytes must not be negative,
// because the cast would make it a huge size.
void CTestSetupArchive::Skip(CArchive& ar, int nBytes)
{
    ar.Require(static_cast<std::size_t>(nBytes));
    for (int i = 0; i < nBytes; ++i)
        ar.ReadByte();
}

// Shared by the readers from 14.8 to 21.11, so a change here alters how the older records are read
// too.
void CTestSetupArchive::ReadRunB(CArchive& ar)
{
    ar >> m_ts.m_dTolMinus >> m_ts.m_dTolPlus >> m_ts.m_dVP >> m_ts.m_fLossCompensation;
    ar >> m_ts.m_nTestMethod >> m_ts.m_nHorizontalUnits >> m_ts.m_nVerticalScale;
    ar >> m_ts.m_dProbeLength >> m_ts.m_dTestFrom >> m_ts.m_dTestTo;
    ar >> m_ts.m_nTestType >> m_ts.m_nChannelSetup >> m_ts.m_nGroupSpreadIndex;
    ar >> m_ts.m_dDifferentialUnbalance >> m_ts.m_dLossStartDist >> m_ts.m_dBackCrosstalkLimit;
    ar >> m_ts.m_bBackCrosstalkLimitTest >> m_ts.m_dWindowWidth >> m_ts.m_bDiffUnbalanceEnable;
}

void CTestSetupArchive::ReadRunC(CArchive& ar)
{
    ar >> m_ts.m_bLPEEnable_2 >> m_ts.m_dLPEAt_1 >> m_ts.m_dLPEZ_2 >> m_ts.m_dLPEAt_2;
    ar >> m_ts.m_dLPERegressionStart >> m_ts.m_dLPERegressionEnd;
    ar >> m_ts.m_nStructureNumber >> m_ts.m_nLossCompensationMethod;
    ar >> m_ts.m_bIntermediateToleranceActive >> m_ts.m_dIntermediateTolPlus >> m_ts.m_dIntermediateTolMinus;
    ar >> m_ts.m_bAutorunNextTest >> m_ts.m_bTolOhmsSelected >> m_ts.m_dDeltaOhmsMax;
    for (int& n : m_ts.m_nSpare)
        ar >> n;
    for (double& d : m_ts.m_dSpare)
        ar >> d;
}

// The run of 17.05 in which the reserved slots were first used: int slots 3 and 4 and double
// slot 4 held what became the autorun flag, the tolerance entry in ohms and the delta limit.
void CTestSetupArchive::ReadRunD(CArchive& ar)
{
    ar >> m_ts.m_nStructureNumber >> m_ts.m_nLossCompensationMethod;
    ar >> m_ts.m_bIntermediateToleranceActive >> m_ts.m_dIntermediateTolPlus >> m_ts.m_dIntermediateTolMinus;
    Skip(ar, 4 * 8);
    ar >> m_ts.m_nSpare[0] >> m_ts.m_nSpare[1] >> m_ts.m_nSpare[2];
    ar >> m_ts.m_bAutorunNextTest >> m_ts.m_bTolOhmsSelected;
    // Three ints, the two flags and these five fill the ten int slots. m_nSpare[3], m_nSpare[4]
    // and m_dSpare[4] are not set by this run.
    for (int i = 5; i < 10; ++i)
        ar >> m_ts.m_nSpare[i];
    for (int i = 0; i < 4; ++i)
        ar >> m_ts.m_dSpare[i];
    ar >> m_ts.m_dDeltaOhmsMax;
}

// Reads 14.8 to 17.05 in one pass, with the layout switching optional blocks on. The comparison
// with >= needs the OlderLayout values to ascend with the version.
void CTestSetupArchive::ReadOlder(CArchive& ar, OlderLayout layout)
{
    ReadRunA(m_ts, ar);
    ReadRunB(ar);
    m_ts.m_wfReference.Serialize(ar);

    // The switch for launch point 1 has no member of its own now; it only helps decide below
    // whether the method becomes LPE.
    std::int32_t nLPEEnable1 = 0;
    ar >> nLPEEnable1 >> m_ts.m_bLPEEnable_2;
    Skip(ar, 8);
    ar >> m_ts.m_dLPEAt_1 >> m_ts.m_dLPEZ_2 >> m_ts.m_dLPEAt_2;

    if (layout != layout14_8)
        Skip(ar, 4 * 8);
    // In these layouts the measured waveform stands before run D, whereas a 21.11 record has it at
    // the end.
    const bool bMeasured = layout >= layout16_07 && IsSnapshotArchive(ar);
    if (bMeasured)
        m_ts.m_wfMeasured.Serialize(ar);
    if (layout == layout17_05)
        ReadRunD(ar);

    // A 17.05 record brings both values in run D, and deriving them would overwrite what was
    // stored.
    if (layout != layout17_05)
    {
        DeriveStructureNumber(m_ts);
        DeriveLossCompensationMethod(m_ts);
    }
    // These versions kept the LPE regression region in the test region.
    if (nLPEEnable1 != 0 || m_ts.m_bLPEEnable_2 != 0)
    {
        // With a stored region of 3.0 to 7.0, the regression region becomes 3.0 to 7.0 and the
        // test region 0.0 to 0.0. The bounds must be copied before they are cleared.
        m_ts.m_nTestMethod = MethodLPE;
        m_ts.m_dLPERegressionStart = m_ts.m_dTestFrom;
        m_ts.m_dLPERegressionEnd = m_ts.m_dTestTo;
        m_ts.m_dTestFrom = 0.0;
        m_ts.m_dTestTo = 0.0;
    }
    // Evaluation waits until the conversions are done, because the limits depend on the test
    // method, which may just have become LPE.
    if (bMeasured)
        m_ts.Evaluate();
}

void CTestSetupArchive::ReadV14_8(CArchive& ar)
{
    ReadOlder(ar, layout14_8);
}

void CTestSetupArchive::ReadV14_11(CArchive& ar)
{
    ReadOlder(ar, layout14_11);
}

// 15.01 has the same field layout as 14.11, so it passes that layout on purpose.
void CTestSetupArchive::ReadV15_01(CArchive& ar)
{
    ReadOlder(ar, layout14_11);
}

void CTestSetupArchive::ReadV16_07(CArchive& ar)
{
    ReadOlder(ar, layout16_07);
}

void CTestSetupArchive::ReadV17_05(CArchive& ar)
{
    ReadOlder(ar, layout17_05);
}

// Mirrors Store field for field after the version number, and needs no derived values. The
// waveform comes last, so it can be evaluated as soon as it is read.
void CTestSetupArchive::ReadV21_11(CArchive& ar)
{
    ReadRunA(m_ts, ar);
    ReadRunB(ar);
    m_ts.m_wfReference.Serialize(ar);
    ReadRunC(ar);
    if (IsSnapshotArchive(ar))
    {
        m_ts.m_wfMeasured.Serialize(ar);
        m_ts.Evaluate();
    }
}
