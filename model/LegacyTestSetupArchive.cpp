/*
 * Reads a family of related record layouts with a single routine: each public reader only names
 * its version, and Read compares that version to decide which values are present. The order of the
 * extractions is the layout itself, so moving one shifts everything after it. Once the waveform is
 * in, the values a version lacks are worked out from those already read.
 */
#include "model/LegacyTestSetupArchive.h"

#include "foundation/Archive.h"
#include "foundation/RegWrap.h"
#include "model/Convert.h"
#include "model/HorizontalUnit.h"
#include "model/TestSetup.h"
#include "model/TestSetupArchive.h"

#include <cstdint>

namespace
{
constexpr const char* kSettingsKey = kZantSettingsKey;
} // namespace

void CLegacyTestSetupArchive::ReadV1_2(CArchive& ar)
{
    Read(ar, v1_2);
}

void CLegacyTestSetupArchive::ReadV1_3(CArchive& ar)
{
    Read(ar, v1_3);
}

void CLegacyTestSetupArchive::ReadV1_4(CArchive& ar)
{
    Read(ar, v1_4);
}

void CLegacyTestSetupArchive::ReadV1_5(CArchive& ar)
{
    Read(ar, v1_5);
}

void CLegacyTestSetupArchive::ReadV1_6(CArchive& ar)
{
    Read(ar, v1_6);
}

void CLegacyTestSetupArchive::ReadV1_7(CArchive& ar)
{
    Read(ar, v1_7);
}

void CLegacyTestSetupArchive::ReadV1_8(CArchive& ar)
{
    Read(ar, v1_8);
}

void CLegacyTestSetupArchive::ReadV1_9(CArchive& ar)
{
    Read(ar, v1_9);
}

void CLegacyTestSetupArchive::ReadV2_1(CArchive& ar)
{
    Read(ar, v2_1);
}

void CLegacyTestSetupArchive::ReadV2_2(CArchive& ar)
{
    Read(ar, v2_2);
}

void CLegacyTestSetupArchive::ReadV2_3(CArchive& ar)
{
    Read(ar, v2_3);
}

void CLegacyTestSetupArchive::ReadV2_4(CArchive& ar)
{
    Read(ar, v2_4);
}

void CLegacyTestSetupArchive::Read(CArchive& ar, Version version)
{
    CTestSetupArchive::ReadRunA(m_ts, ar);

    // Up to 1.4 the test type and channels were two flags in the middle run.
    const bool bFlags = version <= v1_4;
    // Both flags stay 0 for versions that don't store them.
    std::int32_t nDifferential = 0;
    std::int32_t nSecondChannel = 0;
    ar >> m_ts.m_dTolMinus >> m_ts.m_dTolPlus >> m_ts.m_dVP >> m_ts.m_fLossCompensation;
    ar >> m_ts.m_nTestMethod;
    // The two flags are not adjacent in the record: this one precedes the units, the other follows
    // the test range, hence two checks of bFlags.
    if (bFlags)
        ar >> nDifferential;
    ar >> m_ts.m_nHorizontalUnits >> m_ts.m_nVerticalScale;
    ar >> m_ts.m_dProbeLength >> m_ts.m_dTestFrom >> m_ts.m_dTestTo;
    if (bFlags)
    {
        ar >> nSecondChannel;
        // Skips 12 bytes for 1.3, 16 for 1.4 and none for 1.2.
        CTestSetupArchive::Skip(ar, version == v1_3 ? 3 * 4 : version == v1_4 ? 4 * 4 : 0);
    }
    else
    {
        CTestSetupArchive::Skip(ar, 4 * 4);
        ar >> m_ts.m_nTestType >> m_ts.m_nChannelSetup;
        if (version >= v1_6)
        {
            ar >> m_ts.m_nGroupSpreadIndex;
            CTestSetupArchive::Skip(ar, 4);
        }
        if (version >= v1_7)
            ar >> m_ts.m_dDifferentialUnbalance;
    }

    // Each version keeps the tail of the one before and adds to it, so the checks rely on the enum
    // order. A 2.1 record reads the text, the loss start distance and the crosstalk limit with its
    // switch, then stops.
    if (version >= v1_8)
    {
        // Still has to be read, to move the archive on to the next value.
        ar.ReadString(); // unused text
        if (version >= v1_9)
            ar >> m_ts.m_dLossStartDist;
        if (version >= v2_1)
            ar >> m_ts.m_dBackCrosstalkLimit >> m_ts.m_bBackCrosstalkLimitTest;
        if (version >= v2_2)
            CTestSetupArchive::Skip(ar, 8);
        if (version >= v2_3)
            ar >> m_ts.m_dWindowWidth;
        if (version >= v2_4)
            ar >> m_ts.m_bDiffUnbalanceEnable;
    }

    m_ts.m_wfReference.Serialize(ar);

    if (bFlags)
    {
        m_ts.m_nTestType = nDifferential != 0 ? TypeDifferential : TypeSingleEnded;
        // The differential flag outweighs the second-channel flag. As channel masks, 3 is channels
        // 1 and 2, 2 is channel 2 and 1 is channel 1.
        m_ts.m_nChannelSetup = nDifferential != 0 ? 3 : nSecondChannel != 0 ? 2 : 1;
    }
    // Needs the units, probe length and velocity factor read above.
    if (version <= v1_9)
        AdjustLegacyProbeLength();
    // Has to follow the flag handling, which sets the test type for the oldest versions.
    CTestSetupArchive::DeriveStructureNumber(m_ts);
    CTestSetupArchive::DeriveLossCompensationMethod(m_ts);
}

void CLegacyTestSetupArchive::AdjustLegacyProbeLength()
{
    double dInches = 0.0;
    double dSeconds = 0.0;
    CRegWrap reg(kSettingsKey, HKEY_CURRENT_USER);
    reg.ReadDouble(kInchAdjustmentValue, &dInches, 0.0);
    reg.ReadDouble(kTimeAdjustmentValue, &dSeconds, 0.0);

    CConvert conv;
    conv.m_dVp = m_ts.m_dVP;
    const double p = m_ts.m_dProbeLength;
    double dNew = 0.0;
    switch (m_ts.m_nHorizontalUnits)
    {
    case HU_FEET:
        dNew = (p - 3.25) + conv.Convert(dInches, HU_INCHES, HU_FEET);
        break;
    case HU_INCHES:
        dNew = (p - 39.0) + conv.Convert(dInches, HU_INCHES, HU_INCHES);
        break;
    case HU_METRES:
        // A stored 1.5 m with a 2 inch setting gives 0.512 + 0.0508 = 0.5628 m.
        dNew = (p - 0.988) + conv.Convert(dInches, HU_INCHES, HU_METRES);
        break;
    case HU_MILLIMETRES:
        dNew = (p - 988.0) + conv.Convert(dInches, HU_INCHES, HU_MILLIMETRES);
        break;
    case HU_NS:
        // The setting is in seconds, so it is scaled to the unit of the test: 1e-10 adds 0.1 ns.
        dNew = (p - 9.46) + dSeconds * 1e9;
        break;
    case HU_PS:
        dNew = (p - 9460.0) + dSeconds * 1e12;
        break;
    default:
        break;
    }
    // A stored 2.0 feet with no adjustment gives -1.25 and becomes 0; NaN fails the comparison and
    // becomes 0 as well.
    m_ts.m_dProbeLength = dNew > 0.0 ? dNew : 0.0;
}
